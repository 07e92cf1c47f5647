/*
 * Checks host::Leaderboard through its file: scores go in as "board,score" text with a date, and
 * several tests open a new board on the same path to see what was stored. Each test works in its
 * own temporary directory, so no scores pass between them. Refused submissions, damaged content, a
 * FIFO in the file's place and the readable summary are covered too.
 */
#include "leaderboard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/fifo.h"
#include "support/temp_dir.h"

namespace {

using Score = host::Leaderboard::Score;

std::string Path(const duo_test::TempDir& dir) {
    return dir / host::Leaderboard::kFileName;
}

TEST(LeaderboardTest, KeepsTheTenBestScoresPerBoardAcrossRuns) {
    duo_test::TempDir dir;
    {
        // The inner scope ends this board before the second one opens, so the expected scores can
        // only come from the file.
        host::Leaderboard board(Path(dir));
        // Fourteen scores go in and the lowest four, 10 to 40, drop out; lb2 has its own places
        // and pushes none of them away.
        for (int score = 10; score <= 140; score += 10) {
            EXPECT_TRUE(board.Submit("lb1," + std::to_string(score), 1000 + score));
        }
        EXPECT_TRUE(board.Submit("lb2,5", 2000));
        EXPECT_TRUE(board.Submit("lb1,140", 3000));  // the same score again: kept once, first date
    }
    const host::Leaderboard again(Path(dir));
    std::vector<Score> expected;
    for (int score = 140; score >= 50; score -= 10) {
        expected.push_back({"lb1", score, 1000 + score});
    }
    expected.push_back({"lb2", 5, 2000});
    EXPECT_EQ(again.Scores(), expected);
}

TEST(LeaderboardTest, MalformedSubmissionsChangeNothing) {
    duo_test::TempDir dir;
    host::Leaderboard board(Path(dir));
    for (const char* bad : {"", "lb1", "lb1,", ",5", "lb1,-3", "lb1,12x", "lb1,99999999999",
                            "l b,3", "lb/1,3", "lb1,3,4"}) {
        EXPECT_FALSE(board.Submit(bad, 1)) << bad;
    }
    EXPECT_TRUE(board.Scores().empty());
    EXPECT_FALSE(std::filesystem::exists(Path(dir)));
}

TEST(LeaderboardTest, ADamagedFileReadsAsEmptyOrLosesOnlyItsBadLines) {
    duo_test::TempDir dir;
    const std::string path = Path(dir);
    const auto write = [&](const std::string& text) {
        duo_test::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    };
    write("not a leaderboard\nlb1\t5\t1\n");
    EXPECT_TRUE(host::Leaderboard(path).Scores().empty());
    // The fields are board, score and date, with tabs between. The word as a score, the raw bytes
    // and the extra field cost only their own lines; the rest comes back sorted, 9 before 5
    // although it is stored later.
    write(
        "duoscope-leaderboard 1\nlb1\t5\t1\nlb1\tfive\t1\n\x01\x02\nlb1\t7\t2\textra\nlb1\t9\t3\n");
    EXPECT_EQ(host::Leaderboard(path).Scores(), (std::vector<Score>{{"lb1", 9, 3}, {"lb1", 5, 1}}));
    write("duoscope-leaderboard 1\n" + std::string(70000, 'x'));
    EXPECT_TRUE(host::Leaderboard(path).Scores().empty());
}

TEST(LeaderboardTest, AFifoInTheFilesPlaceReadsAsEmptyWithoutWaitingAndTheNextScoreReplacesIt) {
    duo_test::TempDir dir;
    const std::string path = Path(dir);
    ASSERT_TRUE(duo_test::MakeFifo(path));
    // Opening a FIFO normally blocks until its other end is opened, so a plain read of the path
    // would hang here.
    EXPECT_TRUE(duo_test::FinishesWithoutWaitingOn(path, [&] {
        host::Leaderboard board(path);
        EXPECT_TRUE(board.Scores().empty());
        EXPECT_TRUE(board.Submit("lb1,5", 1));
    }));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
    EXPECT_EQ(host::Leaderboard(path).Scores(), (std::vector<Score>{{"lb1", 5, 1}}));
}

TEST(LeaderboardTest, DescribesTheTenBestWithTheirDatesAndNoInternalNames) {
    duo_test::TempDir dir;
    host::Leaderboard board(Path(dir));
    EXPECT_EQ(board.Describe().rfind("No entries yet", 0), 0u) << board.Describe();
    // The scores run from 10 to 60 and from 15 to 65, so place ten is 20, while 15 and 10 are left
    // out.
    for (int i = 1; i <= 6; ++i) {  // two boards of six: the ten best of both are shown
        board.Submit("lb1," + std::to_string(i * 10), 0);
        board.Submit("lb2," + std::to_string(i * 10 + 5), 0);
    }
    const std::string text = board.Describe();
    EXPECT_NE(text.find("Each entry is"), std::string::npos) << text;
    EXPECT_NE(text.find("\n1.  65 XP   1970-01-01"), std::string::npos) << text;
    EXPECT_NE(text.find("\n2.  60 XP   "), std::string::npos) << text;
    EXPECT_NE(text.find("\n10.  20 XP   "), std::string::npos) << text;
    EXPECT_EQ(text.find("\n11."), std::string::npos) << text;
    EXPECT_EQ(text.find("lb"), std::string::npos) << text;
}

}  // namespace
