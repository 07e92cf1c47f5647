// What identifies the version of a body a download holds: the address it came from and the
// server's validator for it (the ETag, else Last-Modified). Kept in a small file of its own
// beside the download's files, in two lines, written crash-safely. A stamp beside an
// unfinished body lets the next download of that address ask for the rest (Range with
// If-Range); one beside what a finished download unpacked lets the next fetch of the same
// address be conditional (If-None-Match or If-Modified-Since).
#pragma once

#include <string>

namespace host {

struct VersionStamp {
    std::string address;
    std::string validator;
    // An ETag ("..." or W/"..."), rather than a date.
    bool IsEntityTag() const;
};

// The validator of an answer's headers: a strong ETag, else Last-Modified, else "".
std::string PickValidator(const std::string& etag, const std::string& lastModified);

// False (and stamp empty) for a missing, unreadable or damaged file.
bool ReadVersionStamp(const std::string& path, VersionStamp& stamp);
// False when it cannot be written (or holds line breaks); the old file then stays.
bool WriteVersionStamp(const std::string& path, const VersionStamp& stamp);

}  // namespace host
