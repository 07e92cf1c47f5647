// Per-package progress: the best time of each of up to 128 levels. Result is one level's
// entry, CPuzzleData one package's progress file in memory, CGPuzzlesDataMgr the singleton
// that holds the progress of one package - the current one - at a time.
//
// The progress file (PackageInfo::GetRecordFile) is a sealed stream with the default key:
// the CVersion header, then 128 little-endian int32 best times, 520 bytes before sealing.
// Levels won in relaxed play have no time to keep: they are listed in a small text file of
// their own beside it ("relaxed.txt", one level number a line), and count as cleared too.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "storage/memorystream.h"

struct Result {
    // Best time in seconds; 0 = not completed.
    int32_t best = 0;

    bool IsComplete() const { return best != 0; }
    // Stores a faster time and reports it as a new record. A first completion is stored
    // but is no record; an equal or slower time changes nothing.
    bool Set(int t);
};

// Exactly the 4 bytes of best; a short read fails the stream and leaves best as it was.
IStreamProxy& operator>>(IStreamProxy& in, Result& result);
OStreamProxy& operator<<(OStreamProxy& out, const Result& result);

class CPuzzleData {
public:
    static constexpr int kLevels = 128;
    static constexpr int kFileSize = 8 + 4 * kLevels;

    // Nothing is read until Load().
    explicit CPuzzleData(std::string fileName) : fileName_(std::move(fileName)) {}

    static constexpr const char* kRelaxedFile = "relaxed.txt";

    // Reads the file: false for a missing file, a wrong header or a short file. Levels read
    // before a short end keep their values, the rest stay as they were. The levels cleared
    // in relaxed play are read as well (a missing or damaged list reads as none).
    bool Load();
    // Writes the whole file; false when it could not be written (the old one then stays).
    bool Save() const;

    const std::string& GetFileName() const { return fileName_; }
    // Level 1..128, or null for any other level.
    Result* GetResult(int level);
    const Result* GetResult(int level) const;
    // How many levels are cleared (with a best time, or in relaxed play) in a row from
    // level 1.
    int GetCompleteLevel() const;
    // How many of levels 1..count have been cleared (as above), in any order.
    int GetClearedCount(int count) const;
    // Level 1..128 has a best time or was cleared in relaxed play.
    bool IsCleared(int level) const;
    bool IsClearedRelaxed(int level) const;
    // Records level 1..128 as cleared in relaxed play and writes the list at once; false for
    // another level or when the list could not be written (it is kept in memory then).
    bool SetClearedRelaxed(int level);
    // The list's path: the progress file's folder and kRelaxedFile.
    std::string GetRelaxedFileName() const;
    // The level made current when a package is opened.
    int GetLastLevel() const { return 1; }

private:
    void LoadRelaxed();

    std::string fileName_;
    std::array<Result, kLevels> results_{};
    std::array<bool, kLevels> relaxed_{};
};

class CGPuzzlesDataMgr {
public:
    static CGPuzzlesDataMgr& Instance();

    // The progress of that file, loaded at the first request; a request for another file
    // drops the held one (every change was saved when it was made) and loads the new one.
    // A missing or damaged file gives a record with no level completed.
    CPuzzleData* GetPuzzleData(const std::string& fileName);
    // The record held now, or null; loads nothing.
    CPuzzleData* GetPuzzleData() { return held_.get(); }
    // Drops the held record, so that the next request reads its file again.
    void Forget() { held_.reset(); }

private:
    CGPuzzlesDataMgr() = default;

    std::unique_ptr<CPuzzleData> held_;
};
