/*
 * Copies the player's game data and statistics to and from a save as raw struct images behind a
 * version header. Loading fills local records and replaces the live ones only when every part
 * arrived in full. Save and LoadFrom must keep the same order: header, game data, statistics. The
 * tool counters go through two shared helpers, one adding and one taking.
 */
#include "storage/storagedata.h"

#include <filesystem>

#include "engine/Clock.h"
#include "storage/atomicfile.h"
#include "storage/filestream.h"

namespace {

// A negative count, which wrapping or a loaded save can produce, also becomes 0: 2 gives 1, while
// 0 and -5 give 0.
int Use(int32_t& count) {
    if (count > 0) {
        --count;
    } else {
        count = 0;
    }
    return count;
}

// Counts wrap like the 32-bit fields they are rather than overflowing.
int Add(int32_t& count, int n) {
    // 2147483647 plus 1 becomes -2147483648; a negative n subtracts.
    count = static_cast<int32_t>(static_cast<uint32_t>(count) + static_cast<uint32_t>(n));
    return count;
}

template <typename Record>
void ReadRecord(IStreamProxy& in, Record& record) {
    // The proxy's Read never fails the stream by itself, so a short record has to be turned into a
    // failure here. After a bad header it returns 0, and the stream stays failed.
    if (in.Read(&record, static_cast<int>(sizeof record)) != static_cast<int>(sizeof record)) {
        in.SetState(false);
    }
}

}  // namespace

int CGameData::AddMagnifier(int n) {
    return Add(magnifier, n);
}
int CGameData::AddFreezeTime(int n) {
    return Add(freezeTime, n);
}
int CGameData::AddExtraTime(int n) {
    return Add(extraTime, n);
}
int CGameData::AddPassLevel(int n) {
    return Add(passLevel, n);
}

int CGameData::UseMagnifier() {
    return Use(magnifier);
}
int CGameData::UseFreezeTime() {
    return Use(freezeTime);
}
int CGameData::UseExtraTime() {
    return Use(extraTime);
}
int CGameData::UsePassLevel() {
    return Use(passLevel);
}

int CGameData::AddXp(int n) {
    // The 64-bit sum of two ints cannot overflow, so the result can be held between 0 and
    // INT32_MAX instead of wrapping as the tool counts do.
    const int64_t sum = static_cast<int64_t>(xp) + n;
    xp = sum < 0 ? 0 : (sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum));
    return xp;
}

bool CGameData::CanFreeGet() const {
    // The comparison is strict: with a stored time of 1000, second 8200 is still too early and
    // 8201 is allowed.
    return freeGetTime == 0 || engine::Clock::NowSeconds() - freeGetTime > kFreeRewardInterval;
}

void CGameData::SetFreeGetTime() {
    freeGetTime = static_cast<int32_t>(engine::Clock::NowSeconds());
}

// This also sets freeGetTime to 0, so the free reward is available again at once.
void CGameData::Reset() {
    *this = CGameData();
}

CGStorageData& CGStorageData::Instance() {
    static CGStorageData instance;
    return instance;
}

bool CGStorageData::Load() {
    if (path_.empty()) {
        Reset();
        return false;
    }
    // The save is loaded once at start-up: the moment to clear what killed writes of an
    // earlier run left beside it.
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    // A bare file name has an empty parent path, which stands for the current directory.
    fund::RemoveStaleTemporariesOnce(folder.empty() ? "." : folder);
    IFStream file(path_);
    return LoadFrom(file);
}

bool CGStorageData::LoadFrom(MemoryStream& stream) {
    IStreamProxy in(stream);
    CVersion version;
    CGameData loadedGame;
    CStatistics loadedStatistics;
    in >> version;
    ReadRecord(in, loadedGame);
    ReadRecord(in, loadedStatistics);
    if (!in.GetState()) {
        Reset();
        return false;
    }
    gameData = loadedGame;
    statistics = loadedStatistics;
    return true;
}

bool CGStorageData::Save() {
    if (path_.empty()) {
        return false;
    }
    OFStream file(path_);
    OStreamProxy out(file);
    out << CVersion();
    out.Write(&gameData, static_cast<int>(sizeof gameData));
    out.Write(&statistics, static_cast<int>(sizeof statistics));
    const bool serialised = out.GetState();
    // Close is the left operand, so it runs even when serialised is false.
    return file.Close() && serialised;
}
