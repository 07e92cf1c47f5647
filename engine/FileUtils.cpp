#include "engine/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "engine/Alert.h"

namespace engine {

namespace {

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
    return defaultRoot_ + WithSlash(searchPath);
}

std::string FileUtils::FullPathForFilename(const std::string& name) const {
    if (name.empty()) {
        return "";
    }
    if (IsAbsolutePath(name)) {
        return name;
    }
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

bool FileUtils::ReadRaw(const std::string& name, std::vector<uint8_t>& out) const {
    out.clear();
    const std::string path = FullPathForFilename(name);
    if (path.empty()) {
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    // Straight into the buffer, sized once from the file's length when it has one; a file
    // that grows meanwhile (or reports no size) is read on in chunks.
    constexpr size_t kChunk = 65536;
    struct stat info {};
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        out.reserve(static_cast<size_t>(info.st_size) + 1);
    }
    bool ok = true;
    for (;;) {
        const size_t have = out.size();
        const size_t want = std::max(out.capacity() - have, kChunk);
        out.resize(have + want);
        const size_t got = std::fread(out.data() + have, 1, want, file);
        out.resize(have + got);
        if (got < want) {
            break;
        }
    }
    if (std::ferror(file) != 0) {
        ok = false;
        out.clear();
    }
    std::fclose(file);
    return ok;
}

std::vector<uint8_t> FileUtils::GetDataFromFile(const std::string& name) const {
    std::vector<uint8_t> data;
    if (!ReadRaw(name, data)) {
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
