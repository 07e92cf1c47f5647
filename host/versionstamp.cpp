/*
 * Turns a stamp into two lines of text and back, and picks the header that serves as validator.
 * Both directions apply the same plain-line check, which keeps line breaks out of the fields and
 * so makes the split at the first break unambiguous.
 */
#include "versionstamp.h"

#include <algorithm>

#include "storage/atomicfile.h"
#include "storage/regularfile.h"

namespace host {

namespace {

// Addresses the game asks for are far shorter; anything longer is not a stamp.
constexpr size_t kMaxStampBytes = 8192;

bool IsPlainLine(const std::string& text) {
    return !text.empty() && std::none_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative; without the cast they would count
        // as below 0x20 and be refused.
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    });
}

}  // namespace

bool VersionStamp::IsEntityTag() const {
    return validator.starts_with("\"") || validator.starts_with("W/\"");
}

std::string PickValidator(const std::string& etag, const std::string& lastModified) {
    // A weak tag is passed over because If-Range needs a strong validator.
    if (!etag.empty() && !etag.starts_with("W/")) {
        return etag;
    }
    return lastModified;
}

bool ReadVersionStamp(const std::string& path, VersionStamp& stamp) {
    stamp = {};
    std::string bytes;
    if (fund::ReadRegularFile(path, kMaxStampBytes, bytes) != fund::FileRead::Ok ||
        !bytes.ends_with('\n')) {
        return false;
    }
    const size_t split = bytes.find('\n');
    VersionStamp read{bytes.substr(0, split), bytes.substr(split + 1)};
    read.validator.pop_back();
    // Surplus lines end here: a further break stays inside validator, and 0x0A is below 0x20.
    if (!IsPlainLine(read.address) || !IsPlainLine(read.validator)) {
        return false;
    }
    stamp = std::move(read);
    return true;
}

bool WriteVersionStamp(const std::string& path, const VersionStamp& stamp) {
    if (!IsPlainLine(stamp.address) || !IsPlainLine(stamp.validator)) {
        return false;
    }
    const std::string bytes = stamp.address + "\n" + stamp.validator + "\n";
    return fund::WriteFileAtomically(path, bytes.data(), bytes.size());
}

}  // namespace host
