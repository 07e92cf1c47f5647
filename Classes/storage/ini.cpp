/*
 * Parses brace-delimited text into named sections of key/value records. CIni's constructor
 * resolves a path and reads the bytes, Load cuts them into lines, a working CSection takes the
 * lines one at a time and builds a CRecord from each record line, and a lone "}" moves that
 * section into a local map. The member map changes only after the whole text has been accepted, so
 * a refusal halfway leaves earlier sections as they were.
 */
#include "storage/ini.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "engine/FileUtils.h"

namespace fund {

bool IsNotSpace(char c) {
    return c != ' ' && c != '\t' && c != '\n' && c != '\r';
}

std::string Trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && !IsNotSpace(text[begin])) {
        ++begin;
    }
    while (end > begin && !IsNotSpace(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

}  // namespace fund

namespace {

// Splits at every separator, dropping pieces that are empty before trimming.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // With "a,,b" the pieces are "a" (0 to 1), nothing at 2, and "b" (3 to 4); start then becomes
    // 5 and the loop ends. A start equal to the size, as after a trailing separator, makes one
    // more pass that adds nothing.
    while (start <= text.size()) {
        size_t stop = text.find(separator, start);
        if (stop == std::string::npos) {
            stop = text.size();
        }
        // A piece made only of blanks passes this test and is stored as an empty string.
        if (stop > start) {
            pieces.push_back(fund::Trim(text.substr(start, stop - start)));
        }
        start = stop + 1;
    }
    return pieces;
}

// The range from tab to carriage return also covers vertical tab and form feed, which Trim leaves
// in place.
bool IsDecimalSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int ParseLeadingInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsDecimalSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at 2147483648 on every digit keeps the next multiplication far inside long
        // long, however long the digit run. The limit is one above INT_MAX so that -2147483648 can
        // still be reached; the positive case is cut to INT_MAX at the end.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        return static_cast<int>(-value);
    }
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

CRecord::CRecord(const std::string& line) {
    for (const std::string& piece : SplitNonEmpty(line, ',')) {
        const size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        // Trimming each side again removes blanks around the "=": "a = b=c" stores "b=c" under
        // "a".
        pairs_[fund::Trim(piece.substr(0, equals))] = fund::Trim(piece.substr(equals + 1));
    }
}

std::string CRecord::ToString(const std::string& key) const {
    const auto it = pairs_.find(key);
    return it == pairs_.end() ? std::string() : it->second;
}

int CRecord::ToInt(const std::string& key) const {
    const auto it = pairs_.find(key);
    return it == pairs_.end() ? 0 : ParseLeadingInt(it->second);
}

// The pointer leads into the record vector, so adding a line or clearing the section can
// invalidate it.
CRecord* CSection::First() {
    cursor_ = 0;
    return records_.empty() ? nullptr : &records_[0];
}

// The cursor stops at the record count, so calls past the end keep giving null. With two records,
// First gives record 0, Next gives record 1, and further calls give null. On a fresh section Next
// starts at record 1, so iteration has to begin with First.
CRecord* CSection::Next() {
    const auto count = static_cast<int32_t>(records_.size());
    if (cursor_ < count) {
        ++cursor_;
    }
    return cursor_ < count ? &records_[static_cast<size_t>(cursor_)] : nullptr;
}

// An empty name_ means that no section is open, so the name doubles as the parser state. Once it
// is set, every line except a blank one or "}" becomes a record, even one without a pair or one
// ending in "{". The line must already be trimmed, because "}" is compared exactly.
bool CSection::AddLine(const std::string& line) {
    if (line == "}") {
        return false;
    }
    if (line.empty()) {
        return true;
    }
    if (!name_.empty()) {
        records_.emplace_back(line);
        return true;
    }
    if (line.back() == '{') {
        name_ = fund::Trim(line.substr(0, line.size() - 1));
    }
    return true;
}

void CSection::Clear() {
    name_.clear();
    records_.clear();
    cursor_ = 0;
}

CIni::CIni(const std::string& name) {
    const std::string fileName = name + ".cpt";
    auto& files = engine::FileUtils::Instance();
    const bool isPath = (!name.empty() && name[0] == '/') || (name.size() > 1 && name[1] == ':');
    const std::string path = isPath ? fileName : files.FullPathForFilename(fileName);
    if (path.empty() || !files.IsFileExist(path)) {
        return;
    }
    // The seal adds at most 10 bytes to the text.
    constexpr size_t kSealBytes = 16;
    const std::vector<uint8_t> data = files.GetDataFromFile(path, kMaxTextBytes + kSealBytes);
    // Load takes an int length, so the size is checked before it is narrowed.
    if (!data.empty() && data.size() <= static_cast<size_t>(INT_MAX)) {
        Load(data.data(), static_cast<int>(data.size()));
    }
}

void CIni::Load(const void* data, int len) {
    if (data == nullptr || len <= 0) {
        return;
    }
    const auto* bytes = static_cast<const char*>(data);
    // The scan is bounded by len, so data without a zero byte is not read past its end. The cap
    // below applies to the text before that byte, not to len.
    const size_t size = ::strnlen(bytes, static_cast<size_t>(len));
    if (size > kMaxTextBytes) {
        return;
    }
    const std::string_view text(bytes, size);
    std::map<std::string, CSection> found;
    CSection working;
    size_t records = 0;
    // Lines as SplitNonEmpty gives them, walked in place so that a text of many short lines
    // costs no list of all of them.
    for (size_t start = 0; start < text.size();) {
        // Without a further newline, find gives npos, the largest size_t, and min turns it into
        // the end of the text, so an unterminated last line is still read.
        const size_t stop = std::min(text.find('\n', start), text.size());
        if (stop > start) {
            // AddLine also returns true for headers and ignored lines, so only a grown record
            // count shows that a record was added and the cap needs testing.
            const size_t before = working.Records().size();
            if (!working.AddLine(fund::Trim(std::string(text.substr(start, stop - start))))) {
                records += working.Records().size();
                // std::move is only a cast here: the map key is copied from the name before the
                // assignment empties working. A repeated section name keeps the later section, yet
                // the records of both count towards the cap.
                found[working.GetName()] = std::move(working);
                // A moved-from section has unspecified contents, and AddLine relies on an empty
                // name to recognise the next header.
                working.Clear();
            } else if (working.Records().size() > before &&
                       records + working.Records().size() > kMaxRecords) {
                return;
            }
        }
        start = stop + 1;
    }
    // Sections loaded earlier under other names stay, so several texts can be loaded into one
    // CIni.
    for (auto& [sectionName, section] : found) {
        sections_[sectionName] = std::move(section);
    }
}

// Map nodes do not move, so the pointer outlives later loads, but a load that finds the same name
// replaces the records behind it.
CSection* CIni::GetSection(const std::string& name) {
    const auto it = sections_.find(name);
    return it == sections_.end() ? nullptr : &it->second;
}
