/*
 * Finds resource files by name and reads them whole. A read goes from GetStringFromFile or
 * GetDataFromFile through ReadRaw, which resolves the name and calls ReadWholeFile; the read hook
 * then runs on the bytes, and only after a successful read. The root, search paths and hook are
 * shared by all callers without a lock, so set them before other threads use the instance.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "engine/Alert.h"

namespace engine {

namespace {

// Empty stays empty: with no root set, a slash added to an empty search path would send the lookup
// to the top of the file system.
std::string WithSlash(const std::string& dir) {
    if (dir.empty() || dir.back() == '/') {
        return dir;
    }
    return dir + "/";
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

FileUtils& FileUtils::Instance() {
    static FileUtils instance;
    return instance;
}

// The one empty entry makes the root itself searched; with an empty list no relative name would be
// found.
FileUtils::FileUtils() : searchPaths_{""} {}

void FileUtils::SetDefaultResourceRoot(const std::string& dir) {
    defaultRoot_ = WithSlash(dir);
}

void FileUtils::SetSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
}

void FileUtils::AddSearchPath(const std::string& path, bool front) {
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
}

bool FileUtils::IsAbsolutePath(const std::string& name) {
    return !name.empty() && name[0] == '/';
}

std::string FileUtils::ResolveSearchPath(const std::string& searchPath) const {
    if (IsAbsolutePath(searchPath)) {
        return WithSlash(searchPath);
    }
    // With root "/app/", the search path "img" gives "/app/img/" and "" gives "/app/".
    return defaultRoot_ + WithSlash(searchPath);
}

std::string FileUtils::FullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return "";
    }
    if (IsAbsolutePath(name)) {
        return name;
    }
    // The first match wins, so a file in an earlier path hides one of the same name in a later
    // path.
    for (const auto& searchPath : searchPaths_) {
        const std::string candidate = ResolveSearchPath(searchPath) + name;
        if (IsRegularFile(candidate)) {
            return candidate;
        }
    }
    return "";
}

bool FileUtils::IsFileExist(const std::string& name) const {
    if (IsAbsolutePath(name)) {
        return IsRegularFile(name);
    }
    return !FullPathForFilename(name).empty();
}

bool FileUtils::ReadRaw(const std::string& name, std::vector<uint8_t>& out, size_t maxBytes) const {
    out.clear();
    const std::string path = FullPathForFilename(name);
    return !path.empty() && ReadWholeFile(path, out, maxBytes);
}

bool FileUtils::ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                              size_t maxBytes) {
    out.clear();
    if (!IsRegularFile(path)) {
        return false;
    }
    // Not blocking on open: the name may have turned into a FIFO since the test above.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    // Checks the opened descriptor, since the path may by now lead to another file than the one
    // tested above.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
              static_cast<unsigned long long>(info.st_size) <= maxBytes;
    // Straight into the buffer, sized once from the file's length; a file that grows
    // meanwhile is read on in chunks, and refused once it passes the cap.
    constexpr size_t kChunk = 65536;
    // The spare byte lets one read reach the end: a file of 100000 bytes is asked for at least
    // 100001, and the short count ends the loop without a second read.
    if (ok && info.st_size > 0) {
        out.reserve(static_cast<size_t>(info.st_size) + 1);
    }
    while (ok) {
        const size_t have = out.size();
        const size_t want = std::max(out.capacity() - have, kChunk);
        out.resize(have + want);
        const ssize_t got = ::read(fd, out.data() + have, want);
        // Drops the unfilled tail. After a failed read the length is back at have, so an
        // interrupted read is retried at the same place.
        out.resize(have + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        ok = got >= 0 && out.size() <= maxBytes;
        if (!ok || static_cast<size_t>(got) < want) {
            break;
        }
    }
    ::close(fd);
    if (!ok) {
        out.clear();
    }
    return ok;
}

std::vector<uint8_t> FileUtils::GetDataFromFile(const std::string& name) const {
    return GetDataFromFile(name, kNoSizeLimit);
}

std::vector<uint8_t> FileUtils::GetDataFromFile(const std::string& name, size_t maxBytes) const {
    std::vector<uint8_t> data;
    // An empty file counts as read: it raises no alert, and the hook is still called, with no
    // bytes.
    if (!ReadRaw(name, data, maxBytes)) {
        if (popupNotify_) {
            ShowAlert("Get data from file(" + name + ") failed!", "Notification");
        }
        return data;
    }
    if (readHook_) {
        readHook_(name, data);
    }
    return data;
}

std::string FileUtils::GetStringFromFile(const std::string& name) const {
    const std::vector<uint8_t> data = GetDataFromFile(name);
    return std::string(data.begin(), data.end());
}

void FileUtils::SetWritablePath(const std::string& dir) {
    writablePath_ = WithSlash(dir);
}

}  // namespace engine
