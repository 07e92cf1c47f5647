/*
 * Keeps a package's cleared levels in two forms, a stream of best times and a text list of levels
 * won without a time; IsCleared joins the two for the counting methods. The manager loads a record
 * when its file is first asked for and then answers from memory. Best times changed through
 * GetResult reach the disk only with Save, while SetClearedRelaxed writes its list itself.
 */
#include "game/puzzledata.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <vector>

#include "engine/FileUtils.h"
#include "storage/atomicfile.h"

#include "storage/filestream.h"

// With best at 0, a time of 90 fails the first test, is stored by the second and returns false; 80
// then replaces it and returns true, and 85 changes nothing. t must be above 0, which stands for
// not completed.
bool Result::Set(int t) {
    if (t < best) {
        best = t;
        return true;
    }
    if (best == 0) {
        best = t;
    }
    return false;
}

IStreamProxy& operator>>(IStreamProxy& in, Result& result) {
    return in >> result.best;
}

OStreamProxy& operator<<(OStreamProxy& out, const Result& result) {
    return out << result.best;
}

bool CPuzzleData::Load() {
    // Comes first so that the relaxed list is read even when the progress file is missing and Load
    // returns early.
    LoadRelaxed();
    IFileStream file(fileName_, nullptr, 0);
    IStreamProxy in(file);
    CVersion header;
    in >> header;
    if (!in.GetState()) {
        return false;
    }
    for (Result& result : results_) {
        in >> result;
        if (!in.GetState()) {
            return false;
        }
    }
    return true;
}

bool CPuzzleData::Save() const {
    OFileStream file(fileName_, nullptr, 0);
    OStreamProxy out(file);
    out << CVersion{};
    for (const Result& result : results_) {
        out << result;
    }
    return out.GetState() && file.Close();
}

Result* CPuzzleData::GetResult(int level) {
    if (level < 1 || level > kLevels) {
        return nullptr;
    }
    return &results_[static_cast<size_t>(level - 1)];
}

const Result* CPuzzleData::GetResult(int level) const {
    return const_cast<CPuzzleData*>(this)->GetResult(level);
}

// Stops at the first gap: levels 1, 2, 3 and 5 cleared give 3, and all 128 give 128.
int CPuzzleData::GetCompleteLevel() const {
    int level = 1;
    while (level <= kLevels && IsCleared(level)) {
        ++level;
    }
    return level - 1;
}

bool CPuzzleData::IsCleared(int level) const {
    const Result* result = GetResult(level);
    return result != nullptr && (result->IsComplete() || IsClearedRelaxed(level));
}

bool CPuzzleData::IsClearedRelaxed(int level) const {
    return level >= 1 && level <= kLevels && relaxed_[static_cast<size_t>(level - 1)];
}

std::string CPuzzleData::GetRelaxedFileName() const {
    // "a/b/rec" gives "a/b/relaxed.txt"; a name without a slash gives the bare file name. Progress
    // files in one folder would share a list.
    const size_t slash = fileName_.rfind('/');
    return (slash == std::string::npos ? std::string() : fileName_.substr(0, slash + 1)) +
           kRelaxedFile;
}

bool CPuzzleData::SetClearedRelaxed(int level) {
    if (level < 1 || level > kLevels) {
        return false;
    }
    relaxed_[static_cast<size_t>(level - 1)] = true;
    std::string text = "# levels cleared in relaxed play\n";
    for (int l = 1; l <= kLevels; ++l) {
        if (IsClearedRelaxed(l)) {
            text += std::to_string(l) + "\n";
        }
    }
    return fund::WriteFileAtomically(GetRelaxedFileName(), text.data(), text.size());
}

// Lines that are not a level number from 1 to 128 are passed over.
void CPuzzleData::LoadRelaxed() {
    relaxed_.fill(false);
    constexpr size_t kMaxBytes = 4096;
    std::vector<uint8_t> bytes;
    if (!engine::FileUtils::ReadWholeFile(GetRelaxedFileName(), bytes, kMaxBytes)) {
        return;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(in, line)) {
        int level = 0;
        const char* end = line.data() + line.size();
        const auto r = std::from_chars(line.data(), end, level);
        // The number must fill the whole line, so the heading and a line such as "12x" are
        // dropped.
        if (r.ec == std::errc() && r.ptr == end && level >= 1 && level <= kLevels) {
            relaxed_[static_cast<size_t>(level - 1)] = true;
        }
    }
}

int CPuzzleData::GetClearedCount(int count) const {
    int cleared = 0;
    for (int level = 1; level <= std::clamp(count, 0, kLevels); ++level) {
        cleared += IsCleared(level) ? 1 : 0;
    }
    return cleared;
}

CGPuzzlesDataMgr& CGPuzzlesDataMgr::Instance() {
    static CGPuzzlesDataMgr instance;
    return instance;
}

CPuzzleData* CGPuzzlesDataMgr::GetPuzzleData(const std::string& fileName) {
    // Asking for another file destroys the held record, so pointers from earlier calls must not be
    // used after that.
    if (held_ && held_->GetFileName() != fileName) {
        held_.reset();
    }
    if (!held_) {
        held_ = std::make_unique<CPuzzleData>(fileName);
        held_->Load();
    }
    return held_.get();
}
