/*
 * Passes content through one shared cipher when the file name asks for it, and straight through
 * otherwise. WriteContent seals in memory before it touches the target, and ReadContent unseals a
 * local buffer before moving it out, so a cipher failure changes neither the old file nor the
 * caller's output.
 */
#include "io/sealed.h"

#include "duo_config.h"
#include "io/pixmap.h"
#include "storage/crypt.h"

namespace tool {

namespace {

// The comparison is case-sensitive, and a path that is just ".cpt" does not count as sealed.
bool IsSealedName(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".cpt") == 0;
}

// Built on the first call and reused, so the key is set up once.
const Crypt::bf& ContentCipher() {
    static const Crypt::bf cipher(duo_config::kContentKey, sizeof(duo_config::kContentKey));
    return cipher;
}

}  // namespace

std::vector<uint8_t> SealContent(const std::vector<uint8_t>& plain) {
    const int n = int(plain.size());
    // The sealed length is needed first to size the buffer that Encrypt fills.
    const int length = ContentCipher().GetEncryptLength(n);
    if (length < 0) {
        return {};
    }
    std::vector<uint8_t> sealed(size_t(length), 0);
    int outLen = 0;
    ContentCipher().Encrypt(plain.data(), n, sealed.data(), outLen);
    if (outLen != length) {
        return {};
    }
    return sealed;
}

bool UnsealContent(std::vector<uint8_t>& bytes) {
    // Deciphers in place and returns the plain length, to which the vector is then cut. On failure
    // the vector is emptied, so no half-deciphered bytes remain.
    const int n = ContentCipher().Decrypt(bytes.data(), int(bytes.size()));
    if (n < 0) {
        bytes.clear();
        return false;
    }
    bytes.resize(size_t(n));
    return true;
}

bool WriteContent(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!IsSealedName(path)) {
        return WriteFileBytes(path, bytes);
    }
    const std::vector<uint8_t> sealed = SealContent(bytes);
    return !sealed.empty() && WriteFileBytes(path, sealed);
}

bool WriteContentText(const std::string& path, const std::string& text) {
    return WriteContent(path, std::vector<uint8_t>(text.begin(), text.end()));
}

bool ReadContent(const std::string& path, std::vector<uint8_t>& out) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes) || (IsSealedName(path) && !UnsealContent(bytes))) {
        return false;
    }
    out = std::move(bytes);
    return true;
}

}  // namespace tool
