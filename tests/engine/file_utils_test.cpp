#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("duo_fileutils_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "Resources");
        Write(root_ / "top.txt", "top");
        Write(root_ / "Resources" / "inner.txt", "inner");
        Write(root_ / "Resources" / "top.txt", "shadowed");
        auto& files = engine::FileUtils::Instance();
        savedPaths_ = files.GetSearchPaths();
        savedRoot_ = files.GetDefaultResourceRoot();
        files.SetDefaultResourceRoot(root_.string());
        files.SetSearchPaths({"", "Resources/"});
        files.SetPopupNotify(false);
    }
    void TearDown() override {
        auto& files = engine::FileUtils::Instance();
        files.SetSearchPaths(savedPaths_);
        files.SetDefaultResourceRoot(savedRoot_);
        files.SetReadHook({});
        files.SetPopupNotify(true);
        fs::remove_all(root_);
    }
    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root_;
    std::vector<std::string> savedPaths_;
    std::string savedRoot_;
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
    EXPECT_EQ(files.FullPathForFilename(absent), absent);
    EXPECT_TRUE(files.GetDataFromFile(absent).empty());
}

TEST_F(FileUtilsTest, EveryWholeFileReadPassesTheHook) {
    auto& files = engine::FileUtils::Instance();
    std::vector<std::string> seen;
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
