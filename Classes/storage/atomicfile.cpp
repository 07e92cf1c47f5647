#include "storage/atomicfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "engine/Log.h"

namespace fund {

namespace {

constexpr const char* kTemporaryMark = ".tmp.";
constexpr size_t kRandomPart = 6;  // what mkstemp puts in place of "XXXXXX"

std::atomic<WriteStepHook> gStepHook{nullptr};

void Reached(WriteStep step) {
    if (const WriteStepHook hook = gStepHook.load()) {
        hook(step);
    }
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is durable only once its folder's entry reaches the disk.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool IsRandomChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Which folders this process has cleared, and since when it writes. Kept per process id:
// a forked child is a new process with temporaries of its own.
struct Sweeps {
    std::mutex mutex;
    pid_t pid = 0;
    std::filesystem::file_time_type firstWrite;
    std::set<std::string> folders;
};

Sweeps& TheSweeps() {
    static Sweeps sweeps;
    return sweeps;
}

// A temporary's name: path, the mark, then random letters and digits.
bool RandomTemporaryName(const std::string& path, std::vector<char>& name) {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kRandomPart];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        return false;
    }
    std::string text = path + kTemporaryMark;
    for (const unsigned char b : bytes) {
        text += kChars[b % (sizeof kChars - 1)];
    }
    name.assign(text.begin(), text.end());
    name.push_back('\0');
    return true;
}

// An unnamed file in the folder, locked before it is given its name: no sweep of another
// process can ever find it unlocked. -1 where the file system or /proc cannot do it.
int CreateLockedBeforeNamed(const std::string& path, std::vector<char>& name) {
    const int fd = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    if (::flock(fd, LOCK_EX) == 0) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        constexpr int kAttempts = 8;
        for (int attempt = 0; attempt < kAttempts && RandomTemporaryName(path, name); ++attempt) {
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.data(), AT_SYMLINK_FOLLOW) == 0) {
                return fd;
            }
            if (errno != EEXIST) {
                break;
            }
        }
    }
    ::close(fd);
    return -1;
}

// Creates and locks a temporary beside path; -1 when none can be made. Where the file cannot
// be locked before it has a name, a sweep of another process may remove it between the two
// steps, which the lock then shows: try again.
int CreateLockedTemporary(const std::string& path, std::vector<char>& name) {
    if (const int fd = CreateLockedBeforeNamed(path, name); fd >= 0) {
        return fd;
    }
    constexpr int kAttempts = 3;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::string pattern = path + kTemporaryMark + std::string(kRandomPart, 'X');
        name.assign(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

}  // namespace

// A live writer holds its file locked from just after creating it until it is done with it;
// one that died holds nothing. So a file that can be locked is nobody's any more.
bool RemoveUnlessLocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    const bool removed = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

bool IsTemporaryName(const std::string& fileName) {
    const size_t markLength = std::strlen(kTemporaryMark);
    if (fileName.size() <= markLength + kRandomPart) {
        return false;
    }
    const size_t mark = fileName.size() - kRandomPart - markLength;
    if (fileName.compare(mark, markLength, kTemporaryMark) != 0) {
        return false;
    }
    for (size_t i = fileName.size() - kRandomPart; i < fileName.size(); ++i) {
        if (!IsRandomChar(fileName[i])) {
            return false;
        }
    }
    return true;
}

int RemoveStaleTemporaries(const std::string& folder, std::filesystem::file_time_type olderThan) {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entryError;
        if (!IsTemporaryName(it->path().filename().string()) || it->is_symlink(entryError) ||
            !it->is_regular_file(entryError)) {
            continue;
        }
        const fs::file_time_type written = fs::last_write_time(it->path(), entryError);
        if (!entryError && written < olderThan && RemoveUnlessLocked(it->path().string())) {
            ++removed;
        }
    }
    if (removed > 0) {
        DUO_LOGD("storage", "removed %d temporaries left by an earlier run in %s", removed,
                 folder.c_str());
    }
    return removed;
}

void RemoveStaleTemporariesOnce(const std::string& folder) {
    Sweeps& sweeps = TheSweeps();
    const std::lock_guard<std::mutex> lock(sweeps.mutex);
    if (sweeps.pid != ::getpid()) {
        sweeps.pid = ::getpid();
        sweeps.firstWrite = std::filesystem::file_time_type::clock::now();
        sweeps.folders.clear();
    }
    const std::string key = std::filesystem::path(folder).lexically_normal().string();
    if (sweeps.folders.insert(key).second) {
        RemoveStaleTemporaries(key, sweeps.firstWrite);
    }
}

void SetWriteStepHook(WriteStepHook hook) {
    gStepHook.store(hook);
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty() || path.back() == '/') {
        return false;
    }
    const std::string folder = FolderOf(path);
    RemoveStaleTemporariesOnce(folder);
    std::vector<char> name;
    const int fd = CreateLockedTemporary(path, name);
    if (fd < 0) {
        DUO_LOGD("storage", "cannot create a temporary beside %s: %s", path.c_str(),
                 std::strerror(errno));
        return false;
    }
    Reached(WriteStep::Created);
    // mkstemp creates 0600; a replaced file keeps its mode, a new one gets 0644.
    struct stat old {};
    ::fchmod(fd, ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    bool ok = WriteAll(fd, static_cast<const uint8_t*>(data), size);
    if (ok) {
        Reached(WriteStep::Written);
        ok = ::fsync(fd) == 0;
    }
    if (ok) {
        Reached(WriteStep::Synced);
        // Renamed while still open, so that the lock covers the temporary to its end.
        ok = ::rename(name.data(), path.c_str()) == 0;
    }
    if (ok) {
        Reached(WriteStep::Renamed);
        ::close(fd);
        Reached(WriteStep::Closed);
        SyncFolder(folder);
        return true;
    }
    DUO_LOGD("storage", "writing %s failed: %s", path.c_str(), std::strerror(errno));
    ::unlink(name.data());
    ::close(fd);
    return false;
}

}  // namespace fund
