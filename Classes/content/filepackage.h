// CFilePackage: a sealed archive of small named files (pictures, text records) loaded into
// memory at once and looked up by name - "startitems.pkg", "me.pkg". CFilePackageWriter
// builds such archives for the content tools.
//
// Payload layout (sealed with the content key, integers little-endian): a 12-byte Head
// (version 1, magic 0x822a3f09, count), then count 40-byte FileIndex entries (data offset
// from the payload start, data size, a 32-byte zero-padded name); data blocks lie anywhere
// after, in any order, possibly shared.
//
// Failure contract: Load() is false for a missing, undecipherable or truncated file, a
// foreign header, or an entry whose data does not lie inside the payload; the entries read
// before the failure stay available. An archive beyond the caps - a file of more than
// kMaxFileBytes, a count that is negative, above kMaxEntries or more than the payload has
// room for - is unreadable: false and no entries. Real archives hold a few dozen entries in
// well under a megabyte.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CFilePackage {
public:
    static constexpr int32_t kVersion = 1;
    static constexpr uint32_t kMagic = 0x822a3f09u;
    static constexpr size_t kNameBytes = 32;
    static constexpr int32_t kMaxEntries = 4096;
    static constexpr size_t kMaxFileBytes = 32 * 1024 * 1024;

    struct Head {
        int32_t version = kVersion;
        uint32_t magic = kMagic;
        int32_t count = 0;

        bool Check() const { return version == kVersion && magic == kMagic; }
    };

    struct FileIndex {
        int32_t offset = 0;
        int32_t size = 0;
        char name[kNameBytes] = {};

        // Up to the first zero byte, or all 32 bytes when there is none.
        std::string Name() const;
    };

    CFilePackage() = default;
    virtual ~CFilePackage() = default;

    // Reads the sealed archive file; true when every index entry was read.
    bool Load(const std::string& name);
    // Reads an already deciphered payload; the same rules as Load.
    bool LoadPayload(const uint8_t* data, int size);

    // The entry's bytes (exact, case-sensitive name), or null. Valid until the next Load.
    const std::vector<uint8_t>* Get(const std::string& name) const;

    const Head& GetHead() const { return head_; }
    const std::map<std::string, std::vector<uint8_t>>& Files() const { return files_; }

private:
    Head head_;
    std::map<std::string, std::vector<uint8_t>> files_;
};
static_assert(sizeof(CFilePackage::Head) == 12);
static_assert(sizeof(CFilePackage::FileIndex) == 40);

// Collects named entries and produces the archive: the index in the order the entries were
// added, then each entry's data. Names must be 1 to 31 bytes without a zero byte so that
// they read back unchanged, and without control bytes, so that they are fit to be file
// names; the archive stays within the reader's caps.
class CFilePackageWriter {
public:
    // False (and nothing added) for an unusable name, a name already added, or when the
    // archive would outgrow the reader's caps.
    bool Add(const std::string& name, const std::vector<uint8_t>& data);

    // The plain payload.
    std::vector<uint8_t> Payload() const;
    // Seals the payload with the content key and writes it crash-safely; true once on disk.
    bool Save(const std::string& path) const;

    static bool IsValidName(const std::string& name);

private:
    std::vector<std::pair<std::string, std::vector<uint8_t>>> entries_;
    size_t dataBytes_ = 0;
};
