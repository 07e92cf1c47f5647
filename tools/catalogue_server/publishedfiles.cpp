#include "publishedfiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace catalogue {

namespace {

// Reading a small file is tried again when it changed meanwhile, this many times.
constexpr int kReadTries = 3;

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameVersion(const FileVersion& version, const struct stat& st) {
    return version.device == st.st_dev && version.inode == st.st_ino &&
           version.facts.size == static_cast<uint64_t>(st.st_size) &&
           SameTime(version.modified, st.st_mtim) && SameTime(version.changed, st.st_ctim);
}

std::shared_ptr<FileVersion> Describe(const struct stat& st) {
    auto version = std::make_shared<FileVersion>();
    version->device = st.st_dev;
    version->inode = st.st_ino;
    version->modified = st.st_mtim;
    version->changed = st.st_ctim;
    version->facts = {static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec)};
    version->etag = MakeETag(version->facts);
    version->lastModified = FormatHttpDate(version->facts.mtime);
    return version;
}

bool ReadAll(int fd, std::string& bytes) {
    size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + have, bytes.size() - have, static_cast<off_t>(have));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        have += static_cast<size_t>(n);
    }
    return true;
}

// The whole of an open small file, as one version: null when it kept changing.
std::shared_ptr<const FileVersion> ReadVersion(int fd, struct stat st) {
    for (int attempt = 0; attempt < kReadTries; ++attempt) {
        auto version = Describe(st);
        version->cached = true;
        version->bytes.resize(version->facts.size);
        const bool read = ReadAll(fd, version->bytes);
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            return nullptr;
        }
        if (read && SameVersion(*version, st)) {
            return version;
        }
    }
    return nullptr;
}

}  // namespace

PublishedFiles::PublishedFiles(std::string root, size_t fileLimit, size_t budget)
    : root_(std::move(root)), fileLimit_(fileLimit), budget_(budget) {}

PublishedFiles::Lookup PublishedFiles::Open(const std::string& name, PublishedFile& file) {
    // The root has no links (it is the canonical path) and the name has no '/', so the
    // last step is the only one that could be a link, and lstat and O_NOFOLLOW refuse it.
    const std::string path = root_ + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Forget(name);
        return Lookup::Missing;
    }
    if (auto kept = Find(name, st)) {
        file.version = std::move(kept);
        return Lookup::Found;
    }
    // Non-blocking, should a FIFO take the file's place after the look above.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd) {
        return errno == EMFILE || errno == ENFILE ? Lookup::Busy : Lookup::Missing;
    }
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return Lookup::Missing;
    }
    if (static_cast<uint64_t>(st.st_size) > fileLimit_) {
        file.version = Describe(st);
        file.fd = std::move(fd);
        return Lookup::Found;
    }
    auto version = ReadVersion(fd.Get(), st);
    if (!version) {
        return Lookup::Busy;
    }
    Remember(name, version);
    file.version = std::move(version);
    return Lookup::Found;
}

std::shared_ptr<const FileVersion> PublishedFiles::Find(const std::string& name,
                                                        const struct stat& st) {
    std::lock_guard lock(mutex_);
    const auto it = kept_.find(name);
    return it != kept_.end() && SameVersion(*it->second, st) ? it->second : nullptr;
}

void PublishedFiles::Remember(const std::string& name,
                              const std::shared_ptr<const FileVersion>& version) {
    std::lock_guard lock(mutex_);
    auto& slot = kept_[name];
    const size_t old = slot ? slot->bytes.size() : 0;
    if (keptBytes_ - old + version->bytes.size() > budget_) {
        // Over the budget the file is still answered, from this read, but not kept; nor
        // is the older version it replaces.
        keptBytes_ -= old;
        kept_.erase(name);
        return;
    }
    keptBytes_ = keptBytes_ - old + version->bytes.size();
    slot = version;
}

void PublishedFiles::Forget(const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto it = kept_.find(name);
    if (it != kept_.end()) {
        keptBytes_ -= it->second->bytes.size();
        kept_.erase(it);
    }
}

}  // namespace catalogue
