#include "storage/folderswap.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fund {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool CopyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    return std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, ec) && !ec;
}

bool CarryFile(const std::string& source, const std::string& target, std::string& error) {
    if (::link(source.c_str(), target.c_str()) != 0 && !CopyFile(source, target)) {
        error = "cannot keep " + source + " in the new folder";
        return false;
    }
    return true;
}

// Brings what the old folder has and the new one lacks into the new one. Links and other
// special files are not carried: nothing that replaces folders makes them.
bool CarryOver(const std::string& from, const std::string& to, const std::string& leaveOut,
               std::string& error) {
    for (const std::string& name : ListNames(from)) {
        const std::string source = from + "/" + name;
        const std::string target = to + "/" + name;
        struct stat have;
        struct stat want;
        if (source == leaveOut || ::lstat(source.c_str(), &have) != 0) {
            continue;
        }
        const bool present = ::lstat(target.c_str(), &want) == 0;
        if (S_ISDIR(have.st_mode)) {
            if (present && !S_ISDIR(want.st_mode)) {
                continue;  // the new folder's file wins
            }
            if (!present && ::mkdir(target.c_str(), 0755) != 0) {
                error = "cannot make " + target + ": " + std::strerror(errno);
                return false;
            }
            if (!CarryOver(source, target, leaveOut, error)) {
                return false;
            }
        } else if (S_ISREG(have.st_mode) && !present && !CarryFile(source, target, error)) {
            return false;
        }
    }
    return true;
}

// The user's files: the new folder's copies go, the old folder's (plain files only) come.
bool KeepUsersFiles(const std::string& staging, const std::string& folder, const FolderSwap& how,
                    std::string& error) {
    for (const std::string& name : how.usersFiles) {
        RemoveTree(staging + "/" + name);
        const std::string old = folder + "/" + name;
        struct stat st;
        if (!folder.empty() && ::lstat(old.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            !CarryFile(old, staging + "/" + name, error)) {
            return false;
        }
    }
    return true;
}

void SyncFolderOf(const std::string& path) {
    const std::string parent = std::filesystem::path(path).parent_path().string();
    const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Exchanges the two folders in one step where the kernel and the file system can, else in
// two renames with the old folder waiting as "<folder>%old" in between. old: where the old
// folder is afterwards.
bool Exchange(const std::string& staging, const std::string& folder, std::string& old,
              std::string& error) {
    if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, folder.c_str(), RENAME_EXCHANGE) == 0) {
        old = staging;
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        error = "cannot swap in " + folder + ": " + std::strerror(errno);
        return false;
    }
    old = folder + kSetAsideSuffix;
    RemoveTree(old);
    if (::rename(folder.c_str(), old.c_str()) != 0) {
        error = "cannot move " + folder + " aside: " + std::strerror(errno);
        return false;
    }
    if (::rename(staging.c_str(), folder.c_str()) != 0) {
        error = "cannot move the new " + folder + " in: " + std::strerror(errno);
        ::rename(old.c_str(), folder.c_str());
        return false;
    }
    return true;
}

bool MoveIn(const std::string& staging, const std::string& folder, const FolderSwap& how,
            std::string& error) {
    if (!KeepUsersFiles(staging, "", how, error)) {
        return false;
    }
    if (::rename(staging.c_str(), folder.c_str()) != 0) {
        error = "cannot move " + folder + " in: " + std::strerror(errno);
        return false;
    }
    SyncFolderOf(folder);
    return true;
}

}  // namespace

std::vector<std::string> ListNames(const std::string& folder) {
    std::vector<std::string> names;
    const DirHandle dir(::opendir(folder.c_str()));
    if (!dir) {
        return names;
    }
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsRealFolder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SwapIntoPlace(const std::string& staging, const std::string& folder, const FolderSwap& how,
                   std::string& error) {
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            error = folder + " cannot be read: " + std::strerror(errno);
            return false;
        }
        return MoveIn(staging, folder, how, error);
    }
    if (!S_ISDIR(st.st_mode)) {
        error = folder + " is not a folder";
        return false;
    }
    if (!KeepUsersFiles(staging, folder, how, error) ||
        (how.carryOver && !CarryOver(folder, staging, how.leaveOut, error))) {
        return false;
    }
    std::string old;
    if (!Exchange(staging, folder, old, error)) {
        return false;
    }
    SyncFolderOf(folder);
    RemoveTree(old);
    return true;
}

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void RestoreSetAside(const std::string& setAside) {
    const size_t suffix = std::strlen(kSetAsideSuffix);
    if (setAside.size() <= suffix || !setAside.ends_with(kSetAsideSuffix)) {
        return;
    }
    const std::string original = setAside.substr(0, setAside.size() - suffix);
    if (Exists(original) || ::rename(setAside.c_str(), original.c_str()) != 0) {
        RemoveTree(setAside);
    }
}

}  // namespace fund
