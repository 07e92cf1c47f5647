// Unpacks a downloaded zip archive into an empty staging folder, treating the archive as
// hostile: every entry is checked before anything is written, and the archive is refused
// whole when one entry is bad. Refused are entry names that are empty, absolute, hold a
// backslash, a ":" (drive letters), a control byte, an empty, "." or ".." component, or lie
// outside the expected top folder; symbolic links and every other kind of entry that is
// neither a plain file nor a folder; encrypted entries; duplicate names; more entries or
// more uncompressed bytes than the limits allow; and entries whose data does not match
// their declared size or checksum. Files are created fresh (never through an existing
// link), so nothing can land outside the staging folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

struct ArchiveLimits {
    int maxEntries = 4096;
    // The sum of the uncompressed sizes; a package of 128 levels is far below it.
    uint64_t maxBytes = uint64_t{512} << 20;
    // Flush every file and folder to the disk before reporting success, so a crash right
    // after the swap cannot leave empty files behind. Off only where nothing must survive.
    bool durable = true;
};

// What an entry name becomes below the staging folder. prefix is the top folder every
// entry must sit in ("" for none, else "Name/"); the prefix folder's own entry gives an
// empty path. False when the name is refused.
bool EntryPathFor(const std::string& name, const std::string& prefix, std::string& path,
                  bool& isFolder);

// Unpacks the archive at zipPath, or the archive held in memory, into folder, which must
// exist and be empty. On failure returns false with a one-line reason; what was written
// stays in folder, for the caller to remove with it.
bool ExtractArchiveFile(const std::string& zipPath, const std::string& prefix,
                        const std::string& folder, const ArchiveLimits& limits, std::string& error);
bool ExtractArchiveBytes(const void* data, size_t size, const std::string& prefix,
                         const std::string& folder, const ArchiveLimits& limits,
                         std::string& error);

}  // namespace host
