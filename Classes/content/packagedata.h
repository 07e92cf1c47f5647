// Package lists. CPackageData is an ordered list of package records with a list version,
// read from and written to sealed package-list files (sections "Info" with the version and
// "Package" with one record per package). Entries are found by exact name; the list owns
// its records. CLocalPackageData is the list of installed packages: the built-in ones from
// the resource "package.txt" and the downloaded ones saved by the game as "package" in the
// storage directory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/packageinfo.h"

class CIni;

class CPackageData {
public:
    // No real list comes near this many records (the catalogue offers a few hundred
    // packages); a list file with more is damaged and reads as no file at all.
    static constexpr int kMaxEntries = 10000;

    CPackageData() = default;
    virtual ~CPackageData() = default;

    // How a list file is merged into the list.
    struct Reading {
        bool builtInOnly = false;  // only built-in records are accepted
        bool readVersion = false;  // the first "Info" record's version becomes the list's
        bool append = true;        // accepted records go to the end, else together to the front
        bool recount = false;      // every count is taken from the package's level file
        // Records this is true for are not accepted either.
        std::function<bool(const PackageInfo&)> refuse = {};
    };

    // Merges the list file name + ".cpt" (a path or a resource name) into this list and
    // returns how many records were accepted. A record is accepted when LoadFromRecord
    // takes it (a safe name and at least one level), with builtInOnly it is built-in, and
    // refuse (when given) is false for it.
    // Entries already listed are not compared. A missing or damaged file, or one whose
    // "Package" section has more than kMaxEntries records, adds nothing and leaves the
    // version.
    int LoadFromFile(const std::string& name, const Reading& how);
    // The same for a list already parsed.
    int LoadFromIni(CIni& ini, const Reading& how);
    // Writes the downloaded entries (not inner, not built-in) as a sealed list file
    // name + ".cpt", replacing the old file only once the new one is complete. False when
    // it could not be written; the old file then stays and the list is unchanged.
    bool SaveToFile(const std::string& name) const;

    // The first entry of that name, or null.
    PackageInfo* Find(const std::string& name);
    const PackageInfo* Find(const std::string& name) const;
    // How an entry stands in this list (the numbers are those the catalogue has always
    // told apart).
    enum class Listing : int32_t { SameVersion = 0, Absent = 1, OtherVersion = 2 };
    // Absent when no entry has that name; otherwise whether the first one has its version.
    Listing GetResult(const PackageInfo& info) const;
    // Replaces the first entry of that name in place, or appends a copy.
    void Add(const PackageInfo& info);
    // Removes the first entry of that name.
    void Del(const PackageInfo& info);

    // Cursor walk over the entries; null past the last one.
    PackageInfo* First();
    PackageInfo* Next();

    int Size() const { return static_cast<int>(items_.size()); }
    int GetVersion() const { return version_; }
    void Reset();

    // The text SaveToFile seals: a "Package" section with the downloaded entries.
    std::string ToText() const;

private:
    std::vector<PackageInfo> items_;
    int32_t cursor_ = 0;
    int32_t version_ = 0;
};

class CLocalPackageData : public CPackageData {
public:
    static constexpr const char* kResourceList = "package.txt";
    static constexpr const char* kSavedList = "package";

    // The game's installed list, loaded at first use.
    static CLocalPackageData& Instance();

    // Loads the list and creates the writable folder of every built-in package. The game
    // uses Instance(); tests build their own.
    CLocalPackageData();

    // The resource list, then the saved list, both recounted from their level files. The
    // saved list holds downloaded packages only: a record of it that claims to be built in,
    // or has the name of a built-in package or of one of the game's folders, is left out.
    void Load();
    // Writes the saved list; false when it could not be written (the old one then stays).
    bool Save() const;
};
