// The player save "save.dat": the tool stock and experience points (CGameData) and a few
// counters (CStatistics), held by the singleton CGStorageData. The scenes read and change
// the two records directly and call Save() right after each change that must survive.
//
// File layout (plain, 2088 bytes): the CVersion header, then the memory images of
// CGameData (1048 bytes) and CStatistics (1032 bytes), integers little-endian.
#pragma once

#include <cstdint>
#include <string>

#include "storage/memorystream.h"

struct CGameData {
    static constexpr int32_t kFreeRewardInterval = 7200;

    int32_t magnifier = 3;
    int32_t freezeTime = 2;
    int32_t extraTime = 3;
    int32_t passLevel = 1;
    int32_t freeGetTime = 0;  // Unix seconds of the last free reward; 0 = never
    int32_t xp = 0;
    uint8_t reserved[1024] = {};

    int GetMagnifier() const { return magnifier; }
    int GetFreezeTime() const { return freezeTime; }
    int GetExtraTime() const { return extraTime; }
    int GetPassLevel() const { return passLevel; }
    int GetXp() const { return xp; }

    // Add the amount without bound and return the new count.
    int AddMagnifier(int n);
    int AddFreezeTime(int n);
    int AddExtraTime(int n);
    int AddPassLevel(int n);

    // Take one, never below 0, and return the new count.
    int UseMagnifier();
    int UseFreezeTime();
    int UseExtraTime();
    int UsePassLevel();

    // Adds the amount, flooring the result at 0; returns the new XP.
    int AddXp(int n);

    // True when the reward was never taken or more than kFreeRewardInterval seconds ago,
    // by engine::Clock.
    bool CanFreeGet() const;
    // Stores engine::Clock's current second.
    void SetFreeGetTime();

    void Reset();
};
static_assert(sizeof(CGameData) == 1048);

struct CStatistics {
    int32_t reviewPrompts = 0;  // times the rate-the-game dialog was shown
    int32_t playTime = 0;       // total seconds played
    int32_t reserved0 = 0;
    int32_t reserved1 = 0;
    int32_t seenCatalogueVersion = 0;
    uint8_t reserved[1012] = {};
};
static_assert(sizeof(CStatistics) == 1032);

class CGStorageData {
public:
    static constexpr int kFileSize = 8 + 1048 + 1032;

    static CGStorageData& Instance();

    void SetFileName(const std::string& path) { path_ = path; }
    const std::string& GetFileName() const { return path_; }

    // Reads the save; a missing, short or foreign file resets the game data and gives false.
    bool Load();
    // The same from the bytes of a save already in memory, read from its position.
    bool LoadFrom(MemoryStream& stream);
    // Writes the whole save, replacing the old file only once the new one is on disk.
    // False without a path or when the file could not be written (the old one then stays).
    bool Save();
    // Back to the initial stock; the statistics stay.
    void Reset() { gameData.Reset(); }

    CGameData gameData;
    CStatistics statistics;

private:
    CGStorageData() = default;

    std::string path_;
};
