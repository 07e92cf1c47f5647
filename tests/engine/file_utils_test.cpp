/*
 * Builds a small folder tree in a temporary directory, points the engine's file lookup at it and
 * checks which file a name leads to and what a read gives back. Each test goes through the shared
 * FileUtils instance. The fixture's guard sets the search paths and silences the failed reads that
 * several tests provoke. Failure shows as an empty path or empty data, so the tests check for
 * emptiness.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/engine_state_guard.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the writes, because an ofstream doesn't create missing folders.
        fs::create_directories(root_ / "Resources");
        Write(root_ / "top.txt", "top");
        Write(root_ / "Resources" / "inner.txt", "inner");
        // Has the same name as the file in the root but different text, so the text that is read
        // tells which search path won.
        Write(root_ / "Resources" / "top.txt", "shadowed");
        engineState_.UseResources(root_.string(), {"", "Resources/"});
        engineState_.SilenceFailedReads();
    }
    static void Write(const fs::path& path, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before any test reads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    duo_test::TempDir dir_;
    duo_test::EngineStateGuard engineState_;
    // Members are initialised in order of declaration, so this has to stay below dir_.
    const fs::path root_ = dir_.Path();
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    auto& files = engine::FileUtils::Instance();
    EXPECT_EQ(files.GetStringFromFile("top.txt"), "top");
    EXPECT_EQ(files.GetStringFromFile("inner.txt"), "inner");
    EXPECT_EQ(files.FullPathForFilename("inner.txt"), (root_ / "Resources" / "inner.txt").string());
    EXPECT_EQ(files.FullPathForFilename("missing.txt"), "");
    EXPECT_FALSE(files.IsFileExist("missing.txt"));
    EXPECT_TRUE(files.IsFileExist((root_ / "top.txt").string()));
}

TEST_F(FileUtilsTest, AbsoluteNamesAreUsedUnchanged) {
    auto& files = engine::FileUtils::Instance();
    const std::string absent = (root_ / "nope.bin").string();
    // Comes back as given although no such file exists, while a relative name that isn't found
    // gives an empty path. A non-empty result therefore doesn't prove that the file is there.
    EXPECT_EQ(files.FullPathForFilename(absent), absent);
    EXPECT_TRUE(files.GetDataFromFile(absent).empty());
}

// Only regular files are read, never more than the caller's cap: a folder, a device or a
// FIFO without a writer reads as empty at once (an alarm ends the test if it would wait).
TEST_F(FileUtilsTest, ReadsOnlyRegularFilesWithinTheCap) {
    auto& files = engine::FileUtils::Instance();
    Write(root_ / "ten.bin", "0123456789");
    // Opening a FIFO for reading normally blocks until a writer appears.
    ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
    ::alarm(20);
    // The cap is inclusive: ten bytes pass a cap of 10. With a cap of 9 the result is empty, not
    // the first nine bytes.
    EXPECT_EQ(files.GetDataFromFile((root_ / "ten.bin").string(), 10).size(), 10u);
    EXPECT_TRUE(files.GetDataFromFile((root_ / "ten.bin").string(), 9).empty());
    EXPECT_TRUE(files.GetDataFromFile("ten.bin", 9).empty());
    EXPECT_TRUE(files.GetDataFromFile((root_ / "fifo").string()).empty());
    EXPECT_TRUE(files.GetDataFromFile(root_.string()).empty());
    EXPECT_TRUE(files.GetDataFromFile("/dev/zero").empty());
    ::alarm(0);
}

TEST_F(FileUtilsTest, EveryWholeFileReadPassesTheHook) {
    auto& files = engine::FileUtils::Instance();
    std::vector<std::string> seen;
    // The hook gets the name as the caller gave it, not the full path, and can change the bytes
    // before the caller sees them. Clearing them makes the read look failed.
    files.SetReadHook([&seen](const std::string& name, std::vector<uint8_t>& data) {
        seen.push_back(name);
        if (name == "inner.txt") {
            data.clear();
        }
    });
    EXPECT_EQ(files.GetStringFromFile("top.txt"), "top");
    EXPECT_TRUE(files.GetDataFromFile("inner.txt").empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"top.txt", "inner.txt"}));
}

}  // namespace
