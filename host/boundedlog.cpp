/*
 * Keeps a running byte count beside the open file, so Append can choose between writing and
 * rotating before it touches the disk.
 */
#include "boundedlog.h"

#include <cstdio>

namespace host {

BoundedLog::BoundedLog(std::string path, size_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes < 2 ? 2 : maxBytes) {
    Open("abe");
}

void BoundedLog::Open(const char* mode) {
    file_.reset(std::fopen(path_.c_str(), mode));
    size_ = 0;
    if (file_ && std::fseek(file_.get(), 0, SEEK_END) == 0) {
        const long at = std::ftell(file_.get());
        size_ = at > 0 ? static_cast<size_t>(at) : 0;
    }
}

void BoundedLog::Append(const std::string& line) {
    // With maxBytes_ at 10, a 15-character line becomes 9 characters plus the feed: exactly 10
    // bytes, which fits a fresh file.
    const std::string text = line.substr(0, maxBytes_ - 1) + "\n";
    if (size_ > 0 && size_ + text.size() > maxBytes_) {
        file_.reset();
        std::rename(path_.c_str(), (path_ + ".1").c_str());
        Open("wbe");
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
