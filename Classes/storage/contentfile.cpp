/*
 * Plugs deciphering into the engine's file reads: the installed hook receives a name and its
 * bytes, checks the suffix, and decrypts in place with one cipher that is keyed once. Bytes that
 * fail the checks come back empty.
 */
#include "storage/contentfile.h"

#include <climits>
#include <string_view>

#include "duo_config.h"
#include "engine/FileUtils.h"
#include "storage/crypt.h"

namespace fund {

namespace {

const Crypt::bf& ContentCipher() {
    static const Crypt::bf cipher(duo_config::kContentKey, sizeof duo_config::kContentKey);
    return cipher;
}

}  // namespace

bool IsContentFileName(const std::string& name) {
    static constexpr std::string_view kSuffix = ".cpt";
    return name.size() > kSuffix.size() && name.ends_with(kSuffix);
}

void DecipherContentFile(const std::string& name, std::vector<uint8_t>& data) {
    if (!IsContentFileName(name)) {
        return;
    }
    // Decrypt takes its length as an int, which a larger size would not fit.
    if (data.size() > static_cast<size_t>(INT_MAX)) {
        data.clear();
        return;
    }
    const int n = ContentCipher().Decrypt(data.data(), static_cast<int>(data.size()));
    if (n < 0) {
        data.clear();
        return;
    }
    // Drops checksum, fill and length byte: 16 sealed bytes may shrink to 6.
    data.resize(static_cast<size_t>(n));
}

void InstallContentFileReader() {
    engine::FileUtils::Instance().SetReadHook(&DecipherContentFile);
}

}  // namespace fund
