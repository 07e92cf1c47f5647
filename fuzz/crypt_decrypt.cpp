// Crypt::bf::Decrypt on arbitrary bytes: any length, any content. The first byte picks one
// of a few keys so both the content key and short user keys are exercised. An accepted
// input must reseal to the same bytes apart from the unchecked zero fill.
#include <cstdint>
#include <cstring>
#include <vector>

#include "duo_config.h"
#include "storage/crypt.h"

namespace {

const Crypt::bf& CipherFor(uint8_t selector) {
    static const Crypt::bf content(duo_config::kContentKey, sizeof duo_config::kContentKey);
    static const Crypt::bf user("player\0", 7);
    static const Crypt::bf zero("\0", 1);
    switch (selector % 3) {
        case 0:
            return content;
        case 1:
            return user;
        default:
            return zero;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const Crypt::bf& cipher = CipherFor(data[0]);
    std::vector<uint8_t> buffer(data + 1, data + size);
    const int len = static_cast<int>(buffer.size());
    const int n = cipher.Decrypt(buffer.data(), len);
    // An empty input is the empty payload without any seal to compare.
    if (n < 0 || len == 0) {
        return 0;
    }
    if (n > len || cipher.GetEncryptLength(n) != len) {
        __builtin_trap();
    }
    std::vector<uint8_t> resealed(static_cast<size_t>(len), 0);
    int outLen = 0;
    cipher.Encrypt(buffer.data(), n, resealed.data(), outLen);
    std::vector<uint8_t> original(data + 1, data + size);
    cipher.DecryptData(resealed.data(), static_cast<unsigned>(len));
    cipher.DecryptData(original.data(), static_cast<unsigned>(len));
    // Payload, CRC and length byte agree; the fill between them is not part of the format.
    if (std::memcmp(resealed.data(), original.data(), static_cast<size_t>(n) + 2) != 0 ||
        resealed.back() != original.back()) {
        __builtin_trap();
    }
    return 0;
}
