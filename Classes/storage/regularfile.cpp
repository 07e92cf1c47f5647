#include "storage/regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fund {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

FileRead Classify(const struct stat& info, size_t maxBytes) {
    if (S_ISDIR(info.st_mode)) {
        return FileRead::Folder;
    }
    if (!S_ISREG(info.st_mode)) {
        return FileRead::NotRegular;
    }
    if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        return FileRead::TooLarge;
    }
    return FileRead::Ok;
}

// What is at path before it is opened: a special file is never opened at all (opening a
// device can act on it). Absent is fine for a file about to be made.
FileRead Look(const std::string& path, size_t maxBytes, bool absentIsFine) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return absentIsFine && errno == ENOENT ? FileRead::Ok : FileRead::Missing;
        }
        return FileRead::Unreadable;
    }
    return Classify(info, maxBytes);
}

// Opens without blocking (a FIFO swapped in since the look must not hang the open) and
// checks again on the opened file.
int OpenChecked(const std::string& path, int flags, size_t maxBytes, FileRead& result) {
    Descriptor file(::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644));
    struct stat info {};
    if (file.Get() < 0) {
        result = errno == ENXIO ? FileRead::NotRegular : FileRead::Unreadable;
        return -1;
    }
    if (::fstat(file.Get(), &info) != 0) {
        result = FileRead::Unreadable;
        return -1;
    }
    result = Classify(info, maxBytes);
    return result == FileRead::Ok ? file.Release() : -1;
}

}  // namespace

const char* Describe(FileRead result) {
    switch (result) {
        case FileRead::Ok:
            return "read";
        case FileRead::Missing:
            return "missing";
        case FileRead::Folder:
            return "a folder";
        case FileRead::NotRegular:
            return "not a regular file";
        case FileRead::TooLarge:
            return "too large";
        case FileRead::Unreadable:
            break;
    }
    return "unreadable";
}

FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    if (const FileRead kind = Look(path, maxBytes, false); kind != FileRead::Ok) {
        return kind;
    }
    FileRead result = FileRead::Ok;
    const Descriptor file(OpenChecked(path, O_RDONLY, maxBytes, result));
    if (file.Get() < 0) {
        return result;
    }
    // A file that grows while it is read still stops one byte past the cap.
    char chunk[65536];
    while (true) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            bytes.clear();
            return FileRead::Unreadable;
        }
        if (got == 0) {
            return FileRead::Ok;
        }
        if (bytes.size() + static_cast<size_t>(got) > maxBytes) {
            bytes.clear();
            return FileRead::TooLarge;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

int OpenRegularFileForAppending(const std::string& path, bool truncate, FileRead& result) {
    constexpr size_t kAnySize = static_cast<size_t>(-1);
    result = Look(path, kAnySize, true);
    if (result != FileRead::Ok) {
        return -1;
    }
    const int flags = O_WRONLY | O_APPEND | O_CREAT | (truncate ? O_TRUNC : 0);
    Descriptor file(OpenChecked(path, flags, kAnySize, result));
    if (file.Get() < 0) {
        return -1;
    }
    // Writes to a regular file never wait anyway; the flag goes so a full disk reports as
    // one, not as a retry.
    const int status = ::fcntl(file.Get(), F_GETFL);
    if (status < 0 || ::fcntl(file.Get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        result = FileRead::Unreadable;
        return -1;
    }
    return file.Release();
}

}  // namespace fund
