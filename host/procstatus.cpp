/*
 * Reads a /proc file whole and picks single figures out of its text.
 */
#include "procstatus.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

std::string ReadProcFile(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "re")) {
        char chunk[4096];
        // Files in /proc report size 0, so reading goes on until a read returns nothing.
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
            text.append(chunk, n);
        }
        std::fclose(file);
    }
    return text;
}

long StatusKiB(const std::string& status, const char* name) {
    const size_t at = status.find(name);
    // strtol skips the blanks and stops before the unit.
    return at == std::string::npos
               ? -1
               : std::strtol(status.c_str() + at + std::strlen(name), nullptr, 10);
}

}  // namespace host
