// PackageInfo: one puzzle package's record - identity, version, level count, where its
// files live, its download address and, once loaded, the differences of its levels - and
// every file name and address derived from it. A plain value: the lists own their records,
// the global state holds a copy of the current one.
//
// Three kinds: inner (name starts with "@": resource pictures named after the rest of the
// name), built-in (location "memory": shipped among the resources) and downloaded (any
// other location: in the private storage directory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/difpos.h"

class CIni;
class CRecord;

struct PackageInfo {
    // The progress file holds this many levels, so no package has more.
    static constexpr int32_t kMaxLevels = 128;
    static constexpr const char* kBuiltInLocation = "memory";
    // The progress file in the package's writable folder: the player's, never the package's.
    static constexpr const char* kRecordFile = "save.dat";
    // Real names are a few words; a longer one is refused with the other unsafe names.
    static constexpr size_t kMaxNameBytes = 64;

    int32_t version = 0;
    int32_t id = 0;
    int32_t count = 0;
    std::string name;
    std::string location = kBuiltInLocation;
    std::string url;
    std::vector<DifPoses> levels;

    bool IsInner() const { return !name.empty() && name.front() == '@'; }
    bool IsBuiltIn() const { return location == kBuiltInLocation; }

    // Built-in: the name (a resource folder); otherwise the storage directory + name.
    std::string GetDirName() const;
    // The package's writable folder: always the storage directory + name.
    std::string GetSaveDirName() const;
    // The left and right pictures of level i (from 1), without the ".cpt" of the file.
    std::string GetFileName(int i) const;
    std::string GetFileName2(int i) const;
    std::string GetThumb() const;
    // The catalogue picture; a downloaded package falls back to the resource picture of
    // the same name when the catalogue update did not bring one.
    std::string GetInfoImage() const;
    std::string GetTitle() const;
    // The progress file.
    std::string GetRecordFile() const;
    // The url field, or the default address on the catalogue server (with the name
    // percent-encoded as a query value).
    std::string GetUrl() const;

    // The record's line in a package list: a tab, then id, name, count, version, location
    // and url as key=value pairs joined by ",".
    std::string ToText() const;

    // Fills every field from a list record; a count of 0 (or recount) is taken from the
    // level file, a count above kMaxLevels is cut. True when the record is usable: a safe
    // name (IsSafeName) and at least one level. A record that gives false must not be used.
    bool LoadFromRecord(const CRecord& record, bool recount);
    // count = LoadLevelData(); returns it.
    int CalcCount();
    // Reads GetDirName() + "/level.txt" (a content file) into levels (ReadLevels). Returns
    // the number of levels read; a missing file gives 0.
    int LoadLevelData();
    // The levels of a parsed level file: sections level1, level2, ... up to the first
    // missing or incomplete one, at most kMaxLevels.
    static std::vector<DifPoses> ReadLevels(CIni& ini);
    // What Check finds of the levels' pictures (the numbers are those the catalogue has
    // always told apart).
    enum class Pictures : int32_t { None = 0, Some = 1, All = 2 };
    // Walks the levels from 1 while both pictures of a level exist: None when level 1 lacks
    // one, All when all count levels have both, Some otherwise.
    Pictures Check() const;

    // A name from a downloaded list becomes a folder name, an archive name and part of a
    // request address, so it must not be able to leave the storage directory or change
    // an address's structure: 1 to kMaxNameBytes bytes, not "." or "..", and no "/", "\",
    // control byte, "?", "&", "#", "%" or "=". "@" and blanks are fine.
    static bool IsSafeName(const std::string& name);
};
