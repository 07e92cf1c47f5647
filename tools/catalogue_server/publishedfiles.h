// The files of the published folder as requests see them. A small file is kept in memory,
// keyed by what identifies one version of it (device, inode, size, modification and change
// times), so the package list is read once and not for every request; a large one is
// opened for each request and sent from that descriptor. Either way one answer carries one
// version: publishing renames a new file into place, which leaves the version being sent
// (its inode) whole, and an entry never outlives a change of its file.
//
// Shared by every serving thread.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "httpanswer.h"
#include "uniquefd.h"

namespace catalogue {

// One version of a published file, with its validators ready for the answer's headers.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified = {};
    struct timespec changed = {};
    FileFacts facts;
    std::string etag;
    std::string lastModified;
    bool cached = false;
    std::string bytes;  // the whole file when cached
};

struct PublishedFile {
    std::shared_ptr<const FileVersion> version;
    UniqueFd fd;  // open for this answer when the version is not cached
};

class PublishedFiles {
public:
    enum class Lookup {
        Found,
        Missing,  // no regular file of that name (a link, a folder, a FIFO: missing too)
        Busy,     // out of descriptors, or the file kept changing while it was read
    };

    // Files up to fileLimit bytes are kept, while all kept files fit in budget bytes.
    PublishedFiles(std::string root, size_t fileLimit, size_t budget);
    Lookup Open(const std::string& name, PublishedFile& file);

private:
    std::shared_ptr<const FileVersion> Find(const std::string& name, const struct stat& st);
    void Remember(const std::string& name, const std::shared_ptr<const FileVersion>& version);
    void Forget(const std::string& name);

    std::string root_;
    size_t fileLimit_;
    size_t budget_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const FileVersion>> kept_;
    size_t keptBytes_ = 0;
};

}  // namespace catalogue
