#include "boundedlog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "engine/Log.h"
#include "storage/regularfile.h"

namespace host {

BoundedLog::BoundedLog(std::string path, size_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes < 2 ? 2 : maxBytes) {
    Open(false);
}

// A folder, a device or a FIFO where the log should be is never written to (nor waited on):
// the log then drops its lines, and says so once.
void BoundedLog::Open(bool truncate) {
    file_.reset();
    size_ = 0;
    fund::FileRead result = fund::FileRead::Ok;
    const int fd = fund::OpenRegularFileForAppending(path_, truncate, result);
    if (fd < 0) {
        if (result != fund::FileRead::Missing && result != fund::FileRead::Unreadable) {
            DUO_LOGW("host", "the log %s is %s: its lines are dropped", path_.c_str(),
                     fund::Describe(result));
        }
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        size_ = static_cast<size_t>(info.st_size);
    }
    file_.reset(::fdopen(fd, "ab"));
    if (!file_) {
        ::close(fd);
        size_ = 0;
    }
}

void BoundedLog::Append(const std::string& line) {
    const std::string text = line.substr(0, maxBytes_ - 1) + "\n";
    if (size_ > 0 && size_ + text.size() > maxBytes_) {
        file_.reset();
        std::rename(path_.c_str(), (path_ + ".1").c_str());
        Open(true);
    }
    if (!file_) {
        return;
    }
    if (std::fwrite(text.data(), 1, text.size(), file_.get()) == text.size()) {
        size_ += text.size();
    }
    std::fflush(file_.get());
}

}  // namespace host
