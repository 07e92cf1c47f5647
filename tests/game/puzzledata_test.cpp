/*
 * Checks the progress record of a level package: the best times of its 128 levels, how completed
 * levels are counted, and how the record goes to disk and back. A best time of 0 means not
 * completed, and the counters build on that. Where progress is read back, a fresh record loads the
 * file, so nothing passes through memory. CGPuzzlesDataMgr is one shared instance that holds a
 * single record at a time, so its test depends on the order in which file names are asked for.
 */
#include "game/puzzledata.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/crypt.h"
#include "storage/filestream.h"
#include "support/game_files.h"

namespace {

using duo_test::GameFiles;

// The steps run on one Result, so each builds on the time left before it. 40 fills an empty result
// and returns false, as there was nothing to beat; 45 is slower and leaves 40; 39 beats 40 and
// returns true; a second 39 only equals the best and returns false.
TEST(ResultTest, SetStoresAFirstTimeAndReportsOnlyFasterOnes) {
    Result result;
    EXPECT_FALSE(result.IsComplete());
    struct Step {
        int time;
        bool record;
        int best;
    };
    const Step steps[] = {{40, false, 40}, {45, false, 40}, {39, true, 39}, {39, false, 39}};
    for (const Step& step : steps) {
        EXPECT_EQ(result.Set(step.time), step.record) << step.time;
        EXPECT_EQ(result.best, step.best) << step.time;
    }
    EXPECT_TRUE(result.IsComplete());
}

TEST(CPuzzleDataTest, CompletedLevelsCountFromLevelOneToTheFirstGap) {
    CPuzzleData data("unused");
    EXPECT_EQ(data.GetCompleteLevel(), 0);
    // Level 3 has no time, so the count stops at 2 although level 4 is completed.
    const int bests[] = {50, 30, 0, 20};
    for (int level = 1; level <= 4; ++level) {
        data.GetResult(level)->best = bests[level - 1];
    }
    EXPECT_EQ(data.GetCompleteLevel(), 2);
    for (int level = 1; level <= CPuzzleData::kLevels; ++level) {
        data.GetResult(level)->best = 1;
    }
    EXPECT_EQ(data.GetCompleteLevel(), 128);
    // With all 128 levels completed there is no open level left, and GetLastLevel gives 1.
    EXPECT_EQ(data.GetLastLevel(), 1);
}

// The board's "n / N": every completed level of the package counts, gaps or not, and
// results beyond the package's levels (or a count out of range) do not.
TEST(CPuzzleDataTest, ClearedLevelsCountEveryCompletedLevelOfThePackage) {
    CPuzzleData data("unused");
    EXPECT_EQ(data.GetClearedCount(20), 0);
    for (int level : {1, 2, 5, 20, 21}) {
        data.GetResult(level)->best = 40;
    }
    struct Case {
        int count;
        int cleared;
    };
    // A package of 20 counts levels 1, 2, 5 and 20, and one of 21 counts all five. A count of 4
    // leaves only levels 1 and 2. Zero and negative counts give 0, and 1000, far past the 128
    // results, still gives 5.
    for (const Case c : {Case{20, 4}, Case{21, 5}, Case{4, 2}, Case{0, 0}, Case{-3, 0},
                         Case{1000, 5}}) {
        EXPECT_EQ(data.GetClearedCount(c.count), c.cleared) << c.count;
    }
}

TEST(CPuzzleDataTest, OnlyLevelsOneTo128HaveAResult) {
    CPuzzleData data("unused");
    const CPuzzleData& constData = data;
    EXPECT_EQ(data.GetResult(0), nullptr);
    EXPECT_EQ(data.GetResult(129), nullptr);
    EXPECT_EQ(data.GetResult(-1), nullptr);
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(data.GetResult(128), nullptr);
    data.GetResult(128)->best = 77;
    EXPECT_EQ(constData.GetResult(128)->best, 77);
    EXPECT_EQ(constData.GetResult(129), nullptr);
}

TEST(CPuzzleDataTest, SavesA520BytePayloadAndReadsItBack) {
    GameFiles files;
    const std::string path = files.Root() / "save.dat";
    CPuzzleData data(path);
    data.GetResult(1)->best = 50;
    // Level 128 is the last slot, and a negative time shows that values are stored signed and come
    // back unclamped.
    data.GetResult(128)->best = -3;
    ASSERT_TRUE(data.Save());

    // Unseal with the default key to see the payload.
    std::vector<uint8_t> sealed = duo_test::ReadBytes(path);
    const std::vector<uint8_t> key = Crypt::DefaultKey();
    const Crypt::bf cipher(key.data(), static_cast<unsigned>(key.size()));
    // Decrypt works in place and returns the payload length, so sealed holds plain bytes from here
    // on.
    ASSERT_EQ(cipher.Decrypt(sealed.data(), static_cast<int>(sealed.size())),
              CPuzzleData::kFileSize);
    // 8 header bytes plus 128 levels of 4 bytes make 520; changing either part changes the file
    // format.
    EXPECT_EQ(CPuzzleData::kFileSize, 520);
    const std::vector<uint8_t> head(sealed.begin(), sealed.begin() + 12);
    // After the 8 header bytes, level 1's time of 50 follows at offset 8 as a little-endian 32-bit
    // integer.
    EXPECT_EQ(head, (std::vector<uint8_t>{1, 0, 0, 0, 0xa2, 0x70, 0xe1, 0x93, 50, 0, 0, 0}));

    CPuzzleData loaded(path);
    EXPECT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetResult(1)->best, 50);
    EXPECT_EQ(loaded.GetResult(2)->best, 0);
    EXPECT_EQ(loaded.GetResult(128)->best, -3);
}

TEST(CPuzzleDataTest, AShortFileKeepsTheLevelsReadAndAForeignOneReadsNothing) {
    GameFiles files;
    const std::string path = files.Root() / "save.dat";
    {
        // The inner scope ends the stream's life before Load opens the same path.
        OFileStream out(path, nullptr, 0);
        OStreamProxy proxy(out);
        proxy << CVersion{} << 11 << 22;
    }
    CPuzzleData data(path);
    // Load reports failure, yet the two values it got through stay in the record.
    EXPECT_FALSE(data.Load());
    EXPECT_EQ(data.GetResult(1)->best, 11);
    EXPECT_EQ(data.GetResult(2)->best, 22);
    EXPECT_EQ(data.GetResult(3)->best, 0);
    {
        OFileStream out(path, nullptr, 0);
        OStreamProxy proxy(out);
        proxy << 1 << 2 << 33;  // no version header
    }
    CPuzzleData foreign(path);
    // The leading 1 agrees with the first four header bytes, but the 2 does not match the rest, so
    // 33 never becomes a level's time.
    EXPECT_FALSE(foreign.Load());
    EXPECT_EQ(foreign.GetCompleteLevel(), 0);
    CPuzzleData missing(files.Root() / "none.dat");
    EXPECT_FALSE(missing.Load());
}

// A write that runs out of room (here: a child's file-size limit) fails and keeps the old
// file byte for byte; a folder that does not exist fails too.
TEST(CPuzzleDataTest, AFailedSaveKeepsTheOldFile) {
    GameFiles files;
    const std::string path = files.Root() / "save.dat";
    CPuzzleData data(path);
    data.GetResult(1)->best = 30;
    ASSERT_TRUE(data.Save());
    const std::vector<uint8_t> before = duo_test::ReadBytes(path);
    // The size limit is set in a child process, so that it and the changed record stay there while
    // the parent goes on reading files normally.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 64 bytes is far below the 520-byte payload. SIGXFSZ is ignored because its default
        // action would kill the child before Save could return false.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child leaves through _exit, which skips destructors and exit handlers that belong to
        // the parent's run. Code 3 stands for a Save that returned false.
        data.GetResult(1)->best = 10;
        ::_exit(data.Save() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(duo_test::ReadBytes(path), before);
    CPuzzleData reread(path);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetResult(1)->best, 30);

    EXPECT_FALSE(CPuzzleData(files.Root() / "no/folder/save.dat").Save());
}

TEST(CGPuzzlesDataMgrTest, HoldsOnePackageAndLoadsItOncePerFileName) {
    GameFiles files;
    const std::string first = files.Root() / "first.dat";
    const std::string second = files.Root() / "second.dat";
    // A separate record that writes first.dat without going through the manager.
    CPuzzleData seed(first);
    seed.GetResult(1)->best = 30;
    ASSERT_TRUE(seed.Save());

    CGPuzzlesDataMgr& mgr = CGPuzzlesDataMgr::Instance();
    CPuzzleData* held = mgr.GetPuzzleData(first);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetResult(1)->best, 30);
    held->GetResult(2)->best = 44;  // in memory only

    seed.GetResult(1)->best = 99;  // the file changes behind the held record
    ASSERT_TRUE(seed.Save());
    // Asking again for the held name returns the same pointer and rereads nothing: level 1 stays
    // 30 rather than 99, and the unsaved 44 survives.
    EXPECT_EQ(mgr.GetPuzzleData(first), held);
    EXPECT_EQ(held->GetResult(1)->best, 30);
    EXPECT_EQ(held->GetResult(2)->best, 44);

    // Another name replaces the held record, so held is not used after this call. second.dat does
    // not exist, yet the caller gets an empty record, not null.
    CPuzzleData* other = mgr.GetPuzzleData(second);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->GetFileName(), second);
    EXPECT_EQ(other->GetCompleteLevel(), 0);
    EXPECT_EQ(mgr.GetPuzzleData(), other);
    // Going back to the first name loads the file anew, which brings in the 99 saved meanwhile.
    EXPECT_EQ(mgr.GetPuzzleData(first)->GetResult(1)->best, 99);
}

}  // namespace

namespace {

// Levels won in relaxed play count as cleared without a best time; their list lives in its
// own file beside the progress, read with it, and a damaged line costs only that line.
TEST(CPuzzleDataTest, LevelsClearedInRelaxedPlayCountAndAreKeptInTheirOwnFile) {
    GameFiles files;
    const std::string dir = files.Root() / "pack";
    std::filesystem::create_directories(dir);
    CPuzzleData data(dir + "/save.dat");
    EXPECT_EQ(data.GetRelaxedFileName(), dir + "/relaxed.txt");
    data.GetResult(1)->best = 50;
    ASSERT_TRUE(data.SetClearedRelaxed(2));
    EXPECT_TRUE(data.IsCleared(2));
    EXPECT_FALSE(data.GetResult(2)->IsComplete()) << "no best time";
    // Level 1 has a time and level 2 a relaxed win, so the unbroken run is 2.
    EXPECT_EQ(data.GetCompleteLevel(), 2);
    ASSERT_TRUE(data.SetClearedRelaxed(7));
    EXPECT_EQ(data.GetClearedCount(20), 3) << "the board's n / N counts them too";
    EXPECT_EQ(data.GetClearedCount(6), 2);
    EXPECT_FALSE(data.SetClearedRelaxed(0));
    EXPECT_FALSE(data.SetClearedRelaxed(129));
    EXPECT_FALSE(data.IsCleared(0));

    // The x is no number and 129 is past the last level, so both lines are skipped. The 37 has no
    // newline after it and must still be read.
    duo_test::WriteBytes(data.GetRelaxedFileName(),
                         {'2', '\n', 'x', '\n', '4', '\n', '1', '2', '9', '\n', '3', '7'});
    CPuzzleData reread(dir + "/save.dat");
    EXPECT_FALSE(reread.Load()) << "no progress file: still no results";
    EXPECT_TRUE(reread.IsClearedRelaxed(2));
    EXPECT_TRUE(reread.IsClearedRelaxed(4));
    EXPECT_TRUE(reread.IsClearedRelaxed(37));
    EXPECT_FALSE(reread.IsClearedRelaxed(3));
    EXPECT_EQ(reread.GetCompleteLevel(), 0) << "level 1 has no time in this record";
}

}  // namespace
