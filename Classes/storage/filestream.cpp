/*
 * Moves whole files between disk and memory streams. Readers load, and for sealed files decipher,
 * in the constructor and then rewind; writers hand over their buffer in Close, which their
 * destructors also call, with closed_ limiting each object to one attempt.
 */
#include "storage/filestream.h"

#include <climits>

#include "engine/FileUtils.h"
#include "storage/atomicfile.h"
#include "storage/crypt.h"

namespace {

// The whole file as the platform reads it; empty when it is missing, unreadable or larger
// than maxBytes. Missing files are expected (a first run has no save), so they are not
// reported.
std::vector<uint8_t> ReadWhole(const std::string& name, size_t maxBytes) {
    auto& files = engine::FileUtils::Instance();
    if (!files.IsFileExist(name)) {
        return {};
    }
    std::vector<uint8_t> data = files.GetDataFromFile(name, maxBytes);
    // Callers cast the size to int, and maxBytes alone could allow more.
    if (data.size() > static_cast<size_t>(INT_MAX)) {
        return {};
    }
    return data;
}

std::vector<uint8_t> KeyOrDefault(const void* key, unsigned len) {
    if (key == nullptr || len == 0) {
        return Crypt::DefaultKey();
    }
    const auto* bytes = static_cast<const uint8_t*>(key);
    return std::vector<uint8_t>(bytes, bytes + len);
}

}  // namespace

IFStream::IFStream(const std::string& name, size_t maxBytes) {
    const std::vector<uint8_t> data = ReadWhole(name, maxBytes);
    if (!data.empty()) {
        Write(data.data(), static_cast<int>(data.size()));
        Beg();
    }
}

OFStream::OFStream(const std::string& name) : name_(name) {}

OFStream::~OFStream() {
    // Runs before the MemoryStream base is destroyed, so the buffer is still there to write.
    Close();
}

bool OFStream::Close() {
    if (closed_) {
        return false;
    }
    // Set before the write, so the destructor does not repeat a failed attempt.
    closed_ = true;
    return fund::WriteFileAtomically(name_, GetBuf(), static_cast<size_t>(Size()));
}

IFileStream::IFileStream(const std::string& name, const void* key, unsigned len, size_t maxBytes) {
    std::vector<uint8_t> data = ReadWhole(name, maxBytes);
    if (data.empty()) {
        return;
    }
    const std::vector<uint8_t> usedKey = KeyOrDefault(key, len);
    const Crypt::bf cipher(usedKey.data(), static_cast<unsigned>(usedKey.size()));
    const int n = cipher.Decrypt(data.data(), static_cast<int>(data.size()));
    // A rejected file (-1) and an empty payload (0) both leave the stream empty.
    if (n > 0) {
        Write(data.data(), n);
        Beg();
    }
}

OFileStream::OFileStream(const std::string& name, const void* key, unsigned len) : name_(name) {
    if (key != nullptr && len > 0) {
        const auto* bytes = static_cast<const uint8_t*>(key);
        // Copied because the caller's key may be gone by Close. An empty key_ stands for the
        // default key, fetched only then.
        key_.assign(bytes, bytes + len);
    }
}

OFileStream::~OFileStream() {
    Close();
}

bool OFileStream::Close() {
    if (closed_) {
        return false;
    }
    closed_ = true;
    std::string path = engine::FileUtils::Instance().FullPathForFilename(name_);
    if (path.empty()) {
        path = name_;
    }
    const std::vector<uint8_t> key = key_.empty() ? Crypt::DefaultKey() : key_;
    const Crypt::bf cipher(key.data(), static_cast<unsigned>(key.size()));
    // 100 bytes seal to 104, and an empty stream still to 8. A size too large to seal ends here,
    // with the old file untouched.
    const int sealedSize = cipher.GetEncryptLength(Size());
    if (sealedSize < 0) {
        return false;
    }
    std::vector<uint8_t> sealed(static_cast<size_t>(sealedSize), 0);
    int outLen = 0;
    cipher.Encrypt(GetBuf(), Size(), sealed.data(), outLen);
    return fund::WriteFileAtomically(path, sealed.data(), sealed.size());
}
