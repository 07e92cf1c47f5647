/*
 * LoadOrCreateUserId tries the kept file first and stops there when it holds a usable identifier;
 * otherwise it draws a fresh one, stores it and only then hands it out. The helpers share no
 * state, so the order of steps lives in that one function.
 */
#include "userid.h"

#include <cstdint>
#include <cstdio>

#include "cfile.h"
#include "storage/atomicfile.h"
#include "storage/regularfile.h"

namespace host {

namespace {

constexpr size_t kIdBytes = 16;

bool IsWellFormedId(const std::string& text) {
    if (text.size() != kIdBytes * 2) {
        return false;
    }
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!hex) {
            return false;
        }
    }
    return true;
}

std::string ReadKeptId(const std::string& path) {
    // The identifier and a line break; anything much longer is not a kept identifier.
    constexpr size_t kMaxFileBytes = 256;
    std::string text;
    if (fund::ReadRegularFile(path, kMaxFileBytes, text) != fund::FileRead::Ok) {
        return {};
    }
    // Strips each trailing line break, so a file ending in "\r\n" or in no break at all is
    // accepted too; a trailing space stays and fails the check.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return IsWellFormedId(text) ? text : std::string();
}

bool MakeId(std::string& id) {
    File random(std::fopen("/dev/urandom", "rb"));
    uint8_t bytes[kIdBytes];
    if (!random || std::fread(bytes, 1, sizeof bytes, random.get()) != sizeof bytes) {
        return false;
    }
    static const char kDigits[] = "0123456789abcdef";
    id.clear();
    // High half first: 0xA7 becomes "a7", so 16 bytes give the 32 digits IsWellFormedId asks for.
    for (uint8_t b : bytes) {
        id += kDigits[b >> 4];
        id += kDigits[b & 0x0F];
    }
    return true;
}

bool KeepId(const std::string& path, const std::string& id) {
    const std::string line = id + "\n";
    return fund::WriteFileAtomically(path, line.data(), line.size());
}

}  // namespace

bool LoadOrCreateUserId(const std::string& storageDir, std::string& userId, std::string& error) {
    const std::string path = storageDir + "/" + kUserIdFileName;
    userId = ReadKeptId(path);
    if (!userId.empty()) {
        return true;
    }
    std::string fresh;
    if (!MakeId(fresh)) {
        error = "cannot read /dev/urandom to make a user identifier";
        return false;
    }
    if (!KeepId(path, fresh)) {
        error = "cannot write the user identifier to " + path;
        return false;
    }
    // Set only once the file is written: on either failure userId stays empty, and the caller gets
    // no identifier that the next run could not find.
    userId = fresh;
    return true;
}

}  // namespace host
