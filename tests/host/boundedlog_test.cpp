/*
 * Checks a log file kept within a byte limit, newlines included. A line that would pass the limit
 * first moves the file to a .1 copy. A path that cannot serve as a log leaves it closed, and
 * Append then drops its lines.
 */
#include "boundedlog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fifo.h"
#include "support/temp_dir.h"

namespace {

std::string Text(const std::string& path) {
    const auto bytes = duo_test::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(BoundedLogTest, StartsAFreshFileOnceTheLimitWouldBePassed) {
    duo_test::TempDir dir;
    const std::string path = dir / "a.log";
    {
        host::BoundedLog log(path, 20);
        ASSERT_TRUE(log.IsOpen());
        log.Append("first 1");   // 8 bytes
        log.Append("second 2");  // 17
    }
    host::BoundedLog reopened(path, 20);  // appends to what is there
    // The 17 bytes from the earlier log count: 17 + 8 = 25 passes 20.
    reopened.Append("third 3");           // would be 25: the file turns over
    reopened.Append("fourth");
    EXPECT_EQ(Text(path + ".1"), "first 1\nsecond 2\n");
    EXPECT_EQ(Text(path), "third 3\nfourth\n");
    // 19 letters and the newline make exactly 20. The .1 copy is replaced, so the first two lines
    // are gone.
    reopened.Append(std::string(50, 'z'));  // longer than the limit: cut to it
    EXPECT_EQ(Text(path), std::string(19, 'z') + "\n");
    EXPECT_EQ(Text(path + ".1"), "third 3\nfourth\n");
}

TEST(BoundedLogTest, AnUnwritableLogDropsItsLines) {
    duo_test::TempDir dir;
    host::BoundedLog log(dir / "missing/a.log", 100);
    EXPECT_FALSE(log.IsOpen());
    log.Append("lost");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(BoundedLogTest, AFifoOrAFolderInTheLogsPlaceIsNeverWrittenToNorWaitedOn) {
    for (const bool fifo : {true, false}) {
        duo_test::TempDir dir;
        const std::string path = dir / "a.log";
        ASSERT_TRUE(fifo ? duo_test::MakeFifo(path) : std::filesystem::create_directory(path));
        // Opening a FIFO for writing normally waits for a reader, so the helper checks that the
        // log finishes without one.
        EXPECT_TRUE(duo_test::FinishesWithoutWaitingOn(path, [&] {
            host::BoundedLog log(path, 100);
            EXPECT_FALSE(log.IsOpen());
            log.Append("dropped");
        })) << (fifo ? "fifo" : "folder");
    }
}

}  // namespace
