#include "engine/FileUtils.h"

#include <sys/stat.h>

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
    bool ok = true;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        out.insert(out.end(), chunk, chunk + got);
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
