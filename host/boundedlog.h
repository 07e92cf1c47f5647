// A log file that cannot grow without end: once a line would take it past its limit, the
// file becomes "<name>.1" (replacing the previous one) and a fresh file starts, so the two
// together never hold more than twice the limit. Lines are appended and flushed one at a
// time. Owned by whoever writes it, on one thread.
#pragma once

#include <cstddef>
#include <string>

#include "cfile.h"

namespace host {

class BoundedLog {
public:
    BoundedLog(std::string path, size_t maxBytes);

    // Whether the file could be opened; a log that cannot write drops its lines.
    bool IsOpen() const { return static_cast<bool>(file_); }
    // Appends the line and a line feed; a line longer than the limit is cut to it.
    void Append(const std::string& line);

private:
    void Open(bool truncate);

    std::string path_;
    size_t maxBytes_;
    File file_;
    size_t size_ = 0;
};

}  // namespace host
