/*
 * Checks the save file, a version header followed by game data and statistics, in round trips,
 * with damaged input and under crashes. The data object is a singleton, so the fixture resets both
 * records and sets a path in a fresh folder before each test. The crash tests fork: the child
 * inherits the records in memory, changes and saves its own copy, and is killed or limited, while
 * the parent judges the outcome from the file on disk.
 */
#include "storage/storagedata.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>

#include "engine/Clock.h"
#include "storage/atomicfile.h"
#include "tempdir.h"

namespace {

using storage_test::ReadBytes;
using storage_test::TempDir;
using storage_test::WriteBytes;

class StorageDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        data().gameData = CGameData();
        data().statistics = CStatistics();
        data().SetFileName(path_);
    }
    void TearDown() override {
        data().SetFileName("");
        engine::Clock::Unfix();
    }
    static CGStorageData& data() { return CGStorageData::Instance(); }

    TempDir dir_;
    // Initialised from dir_, so it must stay declared after it.
    std::string path_ = dir_ / "save.dat";
};

TEST_F(StorageDataTest, MissingSaveResetsAndAFreshSaveHasTheDocumentedBytes) {
    data().gameData.magnifier = 40;
    EXPECT_FALSE(data().Load());
    const CGameData& game = data().gameData;
    EXPECT_EQ(game.GetMagnifier(), 3);
    EXPECT_EQ(game.GetFreezeTime(), 2);
    EXPECT_EQ(game.GetExtraTime(), 3);
    EXPECT_EQ(game.GetPassLevel(), 1);
    EXPECT_EQ(game.GetXp(), 0);
    EXPECT_EQ(game.freeGetTime, 0);

    ASSERT_TRUE(data().Save());
    const std::vector<uint8_t> bytes = ReadBytes(path_);
    ASSERT_EQ(bytes.size(), 2088u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x00, 0xa2, 0x70, 0xe1, 0x93}));
    const std::vector<uint8_t> stock{3, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 24), stock);
    // The remaining 2064 bytes are zero in a fresh save, so stray memory contents in the records
    // would show.
    EXPECT_EQ(std::count(bytes.begin() + 24, bytes.end(), 0), 2088 - 24);
}

TEST_F(StorageDataTest, SaveAndLoadRoundTripBothRecords) {
    data().gameData.AddMagnifier(4);
    data().gameData.AddXp(120);
    data().statistics.reviewPrompts = 2;
    data().statistics.playTime = 3600;
    data().statistics.seenCatalogueVersion = 9;
    ASSERT_TRUE(data().Save());
    // Memory is cleared so that the values checked below must come from the file.
    data().gameData = CGameData();
    data().statistics = CStatistics();
    ASSERT_TRUE(data().Load());
    EXPECT_EQ(data().gameData.GetMagnifier(), 7);
    EXPECT_EQ(data().gameData.GetXp(), 120);
    EXPECT_EQ(data().statistics.reviewPrompts, 2);
    EXPECT_EQ(data().statistics.playTime, 3600);
    EXPECT_EQ(data().statistics.seenCatalogueVersion, 9);
    const std::vector<uint8_t> bytes = ReadBytes(path_);
    // Statistics start at byte 1056 and play time lies four bytes into them. Moving a field would
    // break saves already written.
    EXPECT_EQ(bytes[1056 + 4], 0x10);  // play time 3600 = 0x0e10, little-endian
    EXPECT_EQ(bytes[1056 + 5], 0x0e);
}

TEST_F(StorageDataTest, DamagedSavesResetTheGameDataAndKeepTheStatistics) {
    data().statistics.playTime = 55;
    ASSERT_TRUE(data().Save());
    const std::vector<uint8_t> good = ReadBytes(path_);
    std::vector<uint8_t> wrongMagic = good;
    wrongMagic[7] = 0x94;
    const std::vector<std::vector<uint8_t>> damaged = {
        std::vector<uint8_t>(good.begin(), good.end() - 1),
        std::vector<uint8_t>(good.begin(), good.begin() + 8),
        {},
        wrongMagic,
    };
    for (const auto& bytes : damaged) {
        WriteBytes(path_, bytes);
        data().gameData.xp = 500;
        data().statistics.playTime = 77;
        EXPECT_FALSE(data().Load()) << bytes.size();
        EXPECT_EQ(data().gameData.GetXp(), 0);
        EXPECT_EQ(data().gameData.GetMagnifier(), 3);
        // The failed load resets the game data but keeps the 77 in memory, neither taking the 55
        // stored in the file nor clearing it.
        EXPECT_EQ(data().statistics.playTime, 77);
    }
}

TEST_F(StorageDataTest, NoPathMeansNoLoadAndNoSave) {
    data().SetFileName("");
    data().gameData.xp = 9;
    EXPECT_FALSE(data().Load());
    EXPECT_EQ(data().gameData.GetXp(), 0);
    EXPECT_FALSE(data().Save());
}

TEST_F(StorageDataTest, ToolCountsAndExperience) {
    CGameData game;
    // Adding does not stop at zero, so 3 - 5 gives -2. The Use calls below do stop there: a fourth
    // use of three magnifiers still returns 0.
    EXPECT_EQ(game.AddMagnifier(-5), -2);
    game.Reset();
    for (int i = 0; i < 3; ++i) {
        game.UseMagnifier();
    }
    EXPECT_EQ(game.UseMagnifier(), 0);
    EXPECT_EQ(game.GetMagnifier(), 0);
    EXPECT_EQ(game.UseFreezeTime(), 1);
    EXPECT_EQ(game.UseExtraTime(), 2);
    EXPECT_EQ(game.UsePassLevel(), 0);
    EXPECT_EQ(game.UsePassLevel(), 0);
    EXPECT_EQ(game.AddFreezeTime(2), 3);
    EXPECT_EQ(game.AddExtraTime(1), 3);
    EXPECT_EQ(game.AddPassLevel(4), 4);
    EXPECT_EQ(game.AddXp(30), 30);
    // Experience is held between 0 and INT32_MAX, so adding 1 at the top stays there instead of
    // overflowing.
    EXPECT_EQ(game.AddXp(-50), 0);
    EXPECT_EQ(game.AddXp(INT32_MAX), INT32_MAX);
    EXPECT_EQ(game.AddXp(1), INT32_MAX);
    game.Reset();
    EXPECT_EQ(game.GetPassLevel(), 1);
    EXPECT_EQ(game.GetXp(), 0);
}

TEST_F(StorageDataTest, ResetLeavesTheStatistics) {
    data().gameData.xp = 10;
    data().statistics.reviewPrompts = 4;
    data().Reset();
    EXPECT_EQ(data().gameData.GetXp(), 0);
    EXPECT_EQ(data().statistics.reviewPrompts, 4);
}

TEST_F(StorageDataTest, FreeRewardNeedsMoreThanTwoHours) {
    CGameData game;
    engine::Clock::Fix(1'700'000'000.0);
    // A reward not yet taken has time 0, far enough back to be allowed at once. After taking it,
    // exactly 7200 seconds is still too early and 7201 is enough.
    EXPECT_TRUE(game.CanFreeGet());
    game.SetFreeGetTime();
    EXPECT_EQ(game.freeGetTime, 1'700'000'000);
    EXPECT_FALSE(game.CanFreeGet());
    engine::Clock::Fix(1'700'007'200.0);
    EXPECT_FALSE(game.CanFreeGet());
    engine::Clock::Fix(1'700'007'201.0);
    EXPECT_TRUE(game.CanFreeGet());
}

// The save's writer stops at one step of its crash-safe write, tells the parent through a
// pipe and waits there to be killed.
int gStopFd = -1;
fund::WriteStep gStopAt = fund::WriteStep::Created;

void StopHere(fund::WriteStep step) {
    if (step != gStopAt) {
        return;
    }
    // The byte tells the parent that the step is reached, and pause then holds the process in that
    // state until the kill. Exit code 4 marks a failed pipe write or a pause that returned.
    const char ready = 1;
    if (::write(gStopFd, &ready, 1) == 1) {
        ::pause();
    }
    ::_exit(4);
}

size_t TemporariesIn(const std::string& folder) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += fund::IsTemporaryName(entry.path().filename().string()) ? 1 : 0;
    }
    return count;
}

// A process killed at any step of a save leaves a save that loads: the old one before the
// rename, the new one from the rename on. The temporary a kill leaves behind is cleared by
// the next process's first save, so none pile up however often it happens.
TEST_F(StorageDataTest, AKillAtEveryStepOfASaveLeavesALoadableSaveAndNoPileOfTemporaries) {
    using fund::WriteStep;
    // Listed in the order a save takes them; the comparisons with Renamed below also rely on the
    // enum having that order.
    const WriteStep steps[] = {WriteStep::Created, WriteStep::Written, WriteStep::Synced,
                               WriteStep::Renamed, WriteStep::Closed};
    data().gameData.xp = 1;
    data().statistics.playTime = 1;
    ASSERT_TRUE(data().Save());
    // expected is the value on disk, next the one the child tries to save. In the first round 2, 3
    // and 4 are lost before the rename, so 1 still loads; then 5 is killed at Renamed and loads,
    // and so does 6.
    int32_t expected = 1;
    int32_t next = 2;
    for (int round = 0; round < 60; ++round) {
        for (const WriteStep step : steps) {
            int pipe[2];
            ASSERT_EQ(::pipe(pipe), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(pipe[0]);
                gStopFd = pipe[1];
                gStopAt = step;
                fund::SetWriteStepHook(&StopHere);
                data().gameData.xp = next;
                data().statistics.playTime = next;
                // Not expected to return, as the hook holds it until the kill. If the save ends
                // without reaching the step, the exit closes the pipe and the parent's read gets
                // no byte.
                data().Save();
                ::_exit(3);
            }
            ::close(pipe[1]);
            // The parent has just closed its own write end; with that open, a child that ended
            // early would leave the read below waiting forever.
            char ready = 0;
            const bool stopped = ::read(pipe[0], &ready, 1) == 1;
            ::close(pipe[0]);
            ::kill(child, SIGKILL);
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(stopped) << "the child did not reach step " << static_cast<int>(step);
            ASSERT_TRUE(WIFSIGNALED(status));
            if (step >= WriteStep::Renamed) {
                expected = next;
            }
            ++next;
            ASSERT_TRUE(data().Load()) << "round " << round << " step " << static_cast<int>(step);
            EXPECT_EQ(data().gameData.GetXp(), expected);
            EXPECT_EQ(data().statistics.playTime, expected);
            EXPECT_EQ(ReadBytes(path_).size(), 2088u);
            // Before the rename one temporary is left; from the rename on it has become the save.
            // The number stays at 1 over 300 kills because each child's first save clears what the
            // last one left.
            EXPECT_EQ(TemporariesIn(dir_.Path()), step < WriteStep::Renamed ? 1u : 0u);
        }
    }
    // A later run starts with a clean folder after its first save.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // _exit skips destructors, so the child does not clean up the folder that the parent still
    // needs.
    if (child == 0) {
        ::_exit(data().Save() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TemporariesIn(dir_.Path()), 0u);
}

// The save is loaded once at start-up, which clears what killed saves of an earlier run left
// beside it before anything is written.
TEST_F(StorageDataTest, LoadingTheSaveClearsTemporariesOfEarlierRuns) {
    const std::string stale = dir_ / "save.dat.tmp.Old123";
    WriteBytes(stale, {1, 2, 3});
    std::filesystem::last_write_time(
        stale, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // There is no save to load, hence false, yet the clearing still takes place.
    EXPECT_FALSE(data().Load());
    EXPECT_FALSE(std::filesystem::exists(stale));
}

// A write that runs out of room (here: the file-size limit) keeps the previous save.
TEST_F(StorageDataTest, AFailedWriteKeepsThePreviousSave) {
    data().gameData.xp = 321;
    ASSERT_TRUE(data().Save());
    const std::vector<uint8_t> before = ReadBytes(path_);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Ignoring the signal lets a write over the limit fail with an error instead of ending the
    // process. The limit of 1000 bytes is below the 2088 of a save and applies to the child alone.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        data().gameData.xp = 999;
        ::_exit(data().Save() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Code 3 means that Save itself reported the failure.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadBytes(path_), before);
    ASSERT_TRUE(data().Load());
    EXPECT_EQ(data().gameData.GetXp(), 321);
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        (void)entry;
        ++entries;
    }
    // Just save.dat: no partly written temporary stays behind.
    EXPECT_EQ(entries, 1u);
}

}  // namespace
