#include "storage/storagedata.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "engine/Clock.h"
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
    EXPECT_EQ(std::count(bytes.begin() + 24, bytes.end(), 0), 2088 - 24);
}

TEST_F(StorageDataTest, SaveAndLoadRoundTripBothRecords) {
    data().gameData.AddMagnifier(4);
    data().gameData.AddXp(120);
    data().statistics.reviewPrompts = 2;
    data().statistics.playTime = 3600;
    data().statistics.seenCatalogueVersion = 9;
    ASSERT_TRUE(data().Save());
    data().gameData = CGameData();
    data().statistics = CStatistics();
    ASSERT_TRUE(data().Load());
    EXPECT_EQ(data().gameData.GetMagnifier(), 7);
    EXPECT_EQ(data().gameData.GetXp(), 120);
    EXPECT_EQ(data().statistics.reviewPrompts, 2);
    EXPECT_EQ(data().statistics.playTime, 3600);
    EXPECT_EQ(data().statistics.seenCatalogueVersion, 9);
    const std::vector<uint8_t> bytes = ReadBytes(path_);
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
    EXPECT_TRUE(game.CanFreeGet());
    game.SetFreeGetTime();
    EXPECT_EQ(game.freeGetTime, 1'700'000'000);
    EXPECT_FALSE(game.CanFreeGet());
    engine::Clock::Fix(1'700'007'200.0);
    EXPECT_FALSE(game.CanFreeGet());
    engine::Clock::Fix(1'700'007'201.0);
    EXPECT_TRUE(game.CanFreeGet());
}

// A process killed at any moment of a save leaves a save that loads: the old one or a
// complete new one.
TEST_F(StorageDataTest, KillingTheWriterMidSaveKeepsALoadableFile) {
    data().gameData.xp = 1;
    data().statistics.playTime = 1;
    ASSERT_TRUE(data().Save());
    std::mt19937 random(12345);
    int sawNewer = 0;
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int32_t i = 2;; ++i) {
                data().gameData.xp = i;
                data().statistics.playTime = i;
                data().Save();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200 + random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ASSERT_TRUE(data().Load()) << "round " << round;
        EXPECT_EQ(data().gameData.GetXp(), data().statistics.playTime);
        EXPECT_EQ(ReadBytes(path_).size(), 2088u);
        sawNewer += data().gameData.GetXp() > 1 ? 1 : 0;
    }
    EXPECT_GT(sawNewer, 0);
}

// A write that runs out of room (here: the file-size limit) keeps the previous save.
TEST_F(StorageDataTest, AFailedWriteKeepsThePreviousSave) {
    data().gameData.xp = 321;
    ASSERT_TRUE(data().Save());
    const std::vector<uint8_t> before = ReadBytes(path_);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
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
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadBytes(path_), before);
    ASSERT_TRUE(data().Load());
    EXPECT_EQ(data().gameData.GetXp(), 321);
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
}

}  // namespace
