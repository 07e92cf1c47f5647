// The sectioned text-record format of the package lists, level files and archive texts:
//
//     Name {
//       key=value,other=value
//     }
//
// CIni parses a whole text into named sections, CSection holds one section's records in
// file order, CRecord one line's key=value pairs. There are no errors: malformed lines are
// ignored, an unclosed section is dropped, text outside sections reads as a comment, and
// an unreadable file gives a CIni without sections. A CIni is a value its user owns.
//
// Caps: a text of more than kMaxTextBytes, or with more than kMaxRecords records over all
// its sections, is damaged and reads as no sections at all. The largest real texts (a
// level file of 128 levels, a catalogue of a few hundred packages) are around 100 KB and
// 2,000 records; a list's own cap (CPackageData::kMaxEntries) lies below kMaxRecords.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fund {
// False for space, tab, line feed and carriage return; true for every other byte.
bool IsNotSpace(char c);
// The text without the bytes IsNotSpace rejects at either end.
std::string Trim(const std::string& text);
}  // namespace fund

class CRecord {
public:
    CRecord() = default;
    // Pieces split at ",", each "key=value" split at its first "=", both sides trimmed; a
    // piece without "=" is dropped, a repeated key keeps its last value.
    explicit CRecord(const std::string& line);

    // The value, or "" when the key is absent.
    std::string ToString(const std::string& key) const;
    // The value's leading decimal number (blanks and a sign allowed, saturating at the int
    // range); 0 without digits or for an absent key.
    int ToInt(const std::string& key) const;

    const std::map<std::string, std::string>& Pairs() const { return pairs_; }

private:
    std::map<std::string, std::string> pairs_;
};

class CSection {
public:
    const std::string& GetName() const { return name_; }

    // Record iteration: First() rewinds; both return null past the last record.
    CRecord* First();
    CRecord* Next();

    // One trimmed line of the parser; false when the line closes the section ("}").
    bool AddLine(const std::string& line);
    void Clear();

    const std::vector<CRecord>& Records() const { return records_; }

private:
    std::string name_;
    std::vector<CRecord> records_;
    int32_t cursor_ = 0;
};

class CIni {
public:
    static constexpr size_t kMaxTextBytes = 4 * 1024 * 1024;
    static constexpr size_t kMaxRecords = 20000;

    CIni() = default;
    // Reads the content file name + ".cpt" (deciphered by the file layer). A name starting
    // with "/" or with ":" as its second character is a path; any other is looked up among
    // the resources.
    explicit CIni(const std::string& name);
    // Parses the entry of an opened file package (anything with a Get(name) returning a
    // pointer to its bytes, or null); a null package or a missing entry gives no sections.
    template <typename Package>
    CIni(Package* package, const std::string& name) {
        if (package == nullptr) {
            return;
        }
        const auto* bytes = package->Get(name);
        if (bytes != nullptr && !bytes->empty()) {
            Load(bytes->data(), static_cast<int>(bytes->size()));
        }
    }

    // Parses the text (up to its first zero byte); sections found replace those of the
    // same name. A text beyond the caps changes nothing.
    void Load(const void* data, int len);

    // The section of that name, or null.
    CSection* GetSection(const std::string& name);

    const std::map<std::string, CSection>& Sections() const { return sections_; }

private:
    std::map<std::string, CSection> sections_;
};
