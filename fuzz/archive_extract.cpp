// host::ExtractArchiveBytes on any bytes, as a downloaded archive: whatever it accepts or
// refuses, it writes nothing outside its staging folder, makes no link and stays within its
// limits. The first byte chooses between a package archive (entries under "Pack/") and one
// without a top folder.
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "archiveextractor.h"

namespace {

namespace fs = std::filesystem;

// A private folder for the whole run, removed when the fuzzer exits.
struct RunFolder {
    RunFolder() {
        char pattern[] = "/tmp/fuzz_archive_extract_XXXXXX";
        const char* made = ::mkdtemp(pattern);
        if (made == nullptr) {
            __builtin_trap();
        }
        path = made;
    }
    ~RunFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& Root() {
    static const RunFolder folder;
    return folder.path;
}

// Only the staging folder may exist beside where it was made.
void CheckNothingBeside(const std::string& root) {
    int names = 0;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.path().filename() != "staging") {
            __builtin_trap();
        }
        ++names;
    }
    if (names != 1) {
        __builtin_trap();
    }
}

void CheckStaging(const std::string& staging, const host::ArchiveLimits& limits) {
    uint64_t bytes = 0;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(staging)) {
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status) || !(fs::is_regular_file(status) || fs::is_directory(status))) {
            __builtin_trap();
        }
        if (fs::is_regular_file(status)) {
            bytes += entry.file_size();
            ++files;
        }
    }
    if (bytes > limits.maxBytes || files > limits.maxEntries) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string prefix = (data[0] & 1) != 0 ? "" : "Pack/";
    const std::string& root = Root();
    const std::string staging = root + "/staging";
    std::error_code ec;
    fs::remove_all(staging, ec);
    fs::create_directory(staging, ec);
    host::ArchiveLimits limits;
    limits.maxEntries = 64;
    limits.maxBytes = 1 << 20;
    limits.durable = false;
    std::string error;
    host::ExtractArchiveBytes(data + 1, size - 1, prefix, staging, limits, error);
    CheckNothingBeside(root);
    CheckStaging(staging, limits);
    return 0;
}
