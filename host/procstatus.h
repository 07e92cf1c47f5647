// Reading the kernel's account of a process (/proc/PID/status), for the memory figures the
// headless scripts report.
#pragma once

#include <string>

namespace host {

// The whole of a /proc file; empty when it cannot be read (the process has gone).
std::string ReadProcFile(const std::string& path);
// A "Name:   1234 kB" line of a status text, in KiB; -1 where there is none.
long StatusKiB(const std::string& status, const char* name);

}  // namespace host
