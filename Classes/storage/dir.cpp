/*
 * Lists a directory as a sorted, linked chain of entries and removes whole trees with it. Enter
 * first updates the kept path, then refills the listing; entries point to one another inside one
 * vector, so a new listing ends the old iterators. Links and special files are not listed, so
 * DeleteDirectory does not descend into a linked folder it meets.
 */
#include "storage/dir.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace fund {

namespace {

int CompareSigned(const std::string& a, const std::string& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // Plain char is unsigned on some platforms; the cast fixes the order everywhere, so byte
        // 0xC3 counts as -61 and sorts before 'A'.
        const auto x = static_cast<signed char>(a[i]);
        const auto y = static_cast<signed char>(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

// The kind of an entry as the system reports it; file systems that leave it out of the
// listing are asked directly (without following links).
int KindOf(const std::string& folder, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) {
        return entry.d_type;
    }
    struct stat st {};
    if (::lstat((folder + entry.d_name).c_str(), &st) != 0) {
        return DT_UNKNOWN;
    }
    if (S_ISDIR(st.st_mode)) {
        return DT_DIR;
    }
    return S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
}

}  // namespace

bool CDirIterator::operator<(const CDirIterator& other) const {
    if (type_ != other.type_) {
        return type_ < other.type_;
    }
    const bool mineUp = name_ == "..";
    const bool otherUp = other.name_ == "..";
    if (mineUp != otherUp) {
        return mineUp;
    }
    return CompareSigned(name_, other.name_) < 0;
}

bool CDir::ChangeTo(const std::string& path) {
    if (path.empty()) {
        return true;
    }
    if (path[0] == '/') {
        path_ = path;
        if (path_.back() != '/') {
            path_ += '/';
        }
        return true;
    }
    if (path == "..") {
        // "/a/b/" loses its final slash and is then cut after the previous one, giving "/a/"; the
        // root "/" keeps its slash and stays the root.
        if (path_.size() > 1 && path_.back() == '/') {
            path_.pop_back();
        }
        const size_t slash = path_.rfind('/');
        if (slash == std::string::npos) {
            return false;
        }
        path_.erase(slash + 1);
        return true;
    }
    path_ += path;
    if (path_.back() != '/') {
        path_ += '/';
    }
    return true;
}

int CDir::Enter(const char* path, bool all) {
    if (path == nullptr) {
        Clear();
        return 0;
    }
    const std::string change(path);
    if (change == ".") {
        return static_cast<int>(entries_.size());
    }
    if (!ChangeTo(change)) {
        Clear();
        return 0;
    }
    List(all);
    return static_cast<int>(entries_.size());
}

void CDir::List(bool all) {
    Clear();
    if (path_ != "/") {
        // Added by hand so that it is present even when the folder cannot be opened; the system's
        // own ".." is skipped below.
        entries_.emplace_back(CDirIterator::DIRECTORY, "..");
    }
    if (DIR* dir = ::opendir(path_.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == ".." || (!all && (name.empty() || name[0] == '.'))) {
                continue;
            }
            const int kind = KindOf(path_, *entry);
            if (kind == DT_DIR) {
                entries_.emplace_back(CDirIterator::DIRECTORY, name);
            } else if (kind == DT_REG) {
                entries_.emplace_back(CDirIterator::FILE, name);
            }
        }
        ::closedir(dir);
    }
    std::sort(entries_.begin(), entries_.end());
    for (size_t i = 0; i + 1 < entries_.size(); ++i) {
        // Linked only after sorting, because both the growth of the vector and the sort move
        // entries and would leave earlier pointers wrong.
        entries_[i].SetNext(&entries_[i + 1]);
    }
    if (!entries_.empty()) {
        entries_.back().SetNext(nullptr);
    }
}

void DeleteDirectory(const std::string& path) {
    CDir dir;
    // Each level has its own CDir, since entering a subfolder would drop the listing being walked.
    // Hidden names are included because rmdir removes only an empty folder.
    dir.Enter(path, true);
    for (auto it = dir.begin(); it != dir.end(); ++it) {
        // Following ".." would climb into the parent and delete it, and "." would recurse into the
        // same folder.
        if (it->GetName() == "." || it->GetName() == "..") {
            continue;
        }
        const std::string full = dir.GetFullFileName(it->GetName());
        if (it->IsDirectory()) {
            DeleteDirectory(full);
        } else {
            ::unlink(full.c_str());
        }
    }
    ::rmdir(path.c_str());
}

}  // namespace fund
