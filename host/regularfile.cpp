/*
 * Reads a whole file into memory, judging its type and size twice: first by path, then on the
 * descriptor that was really opened. The read loop then counts the bytes that arrive, because the
 * reported size is only a snapshot. Every failure leaves the output empty.
 */
#include "regularfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {

namespace {

// Closes the descriptor on every return path. Copying is deleted because two owners would close
// the same number twice.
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

}  // namespace

FileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string& bytes) {
    bytes.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // ENOTDIR means that a parent in the path is not a folder, so the file cannot exist.
        return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    }
    if (const FileRead kind = Classify(info, maxBytes); kind != FileRead::Ok) {
        return kind;
    }
    // Checked again on the opened file: the name may have been swapped in between.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0) {
        return FileRead::Unreadable;
    }
    if (const FileRead kind = Classify(info, maxBytes); kind != FileRead::Ok) {
        return kind;
    }
    // A file that grows while it is read still stops one byte past the cap.
    char chunk[65536];
    while (true) {
        const ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        // A signal came before any byte was read, so trying again loses nothing.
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
        // Tested before appending, so bytes never holds more than maxBytes.
        if (bytes.size() + static_cast<size_t>(got) > maxBytes) {
            bytes.clear();
            return FileRead::TooLarge;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

}  // namespace host
