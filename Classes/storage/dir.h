// fund::CDir lists one directory at a time in a fixed order - "..", then the directories,
// then the regular files, each by name - and walks the entries through linked iterators.
// It keeps a current directory that changes by absolute path, by relative name, by ".."
// or by ".". DeleteDirectory removes a whole tree with it.
//
// Failure contract: nothing is reported. A directory that cannot be read lists only ".."
// (nothing at the root); removal errors leave what failed to go.
#pragma once

#include <string>
#include <vector>

namespace fund {

class CDirIterator {
public:
    enum TYPE { DIRECTORY = 0, FILE = 1 };

    CDirIterator() = default;
    CDirIterator(TYPE type, std::string name) : type_(type), name_(std::move(name)) {}

    TYPE GetType() const { return type_; }
    bool IsDirectory() const { return type_ == DIRECTORY; }
    const std::string& GetName() const { return name_; }
    CDirIterator* Next() const { return next_; }
    void SetNext(CDirIterator* next) { next_ = next; }

    // Listing order: directories first, ".." before any other name, then by name compared
    // as signed bytes, a prefix before the longer name.
    bool operator<(const CDirIterator& other) const;

private:
    TYPE type_ = FILE;
    std::string name_;
    CDirIterator* next_ = nullptr;
};

template <typename Entry>
class Iterator {
public:
    explicit Iterator(Entry* entry = nullptr) : entry_(entry) {}

    Iterator& operator++() {
        entry_ = entry_->Next();
        return *this;
    }
    Entry* operator->() const { return entry_; }
    Entry& operator*() const { return *entry_; }
    bool operator==(const Iterator& other) const { return entry_ == other.entry_; }
    bool operator!=(const Iterator& other) const { return entry_ != other.entry_; }

private:
    Entry* entry_;
};

class CDir {
public:
    using iterator = Iterator<CDirIterator>;

    // Changes the current directory ("" relists it, "/..." is absolute, "." keeps the
    // listing, ".." goes up one level, anything else descends) and lists it, hidden names
    // included when all is true. Returns the number of entries, ".." included; a null path
    // clears the listing and returns 0. Iterators stay valid until the next Enter.
    int Enter(const char* path, bool all);
    int Enter(const std::string& path, bool all) { return Enter(path.c_str(), all); }

    iterator begin() { return iterator(entries_.empty() ? nullptr : &entries_.front()); }
    iterator end() { return iterator(); }

    const std::string& GetPath() const { return path_; }
    std::string GetFullFileName(const std::string& name) const { return path_ + name; }

private:
    void Clear() { entries_.clear(); }
    bool ChangeTo(const std::string& path);
    void List(bool all);

    std::string path_;
    std::vector<CDirIterator> entries_;
};

// Removes the directory at an absolute path with everything below it; failures of single
// removals are ignored.
void DeleteDirectory(const std::string& path);

}  // namespace fund
