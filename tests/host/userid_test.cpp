/*
 * Checks that a user identifier is created on the first call, kept in a file and read back by
 * later calls. The tests compare the returned text with the file's bytes, and expect failures as a
 * false result with a message.
 */
#include "userid.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class UserIdTest : public ::testing::Test {
protected:
    // Reads the file byte for byte, so the closing newline is part of the result. A missing file
    // gives an empty string.
    std::string Kept() const {
        std::ifstream in(root_ / host::kUserIdFileName);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    duo_test::TempDir dir_;
    const fs::path root_ = dir_.Path();
};

TEST_F(UserIdTest, IsMadeOnceAndKept) {
    std::string first;
    std::string again;
    std::string error;
    ASSERT_TRUE(host::LoadOrCreateUserId(root_.string(), first, error)) << error;
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The file holds 33 bytes, the 32 hex digits and a newline, while the identifier handed back
    // has no newline.
    EXPECT_EQ(Kept(), first + "\n");
    ASSERT_TRUE(host::LoadOrCreateUserId(root_.string(), again, error));
    EXPECT_EQ(again, first);
    EXPECT_FALSE(fs::exists(root_ / (std::string(host::kUserIdFileName) + ".tmp")));
}

TEST_F(UserIdTest, ADamagedFileIsReplaced) {
    // The unnamed stream is destroyed at the end of this statement, which writes and closes the
    // file before it is loaded.
    std::ofstream(root_ / host::kUserIdFileName) << "not an id\n";
    std::string id;
    std::string error;
    ASSERT_TRUE(host::LoadOrCreateUserId(root_.string(), id, error));
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(Kept(), id + "\n");
}

TEST_F(UserIdTest, AFolderThatCannotBeWrittenIsReported) {
    std::string id;
    std::string error;
    // The missing folder is not created on the way, and the identifier stays empty so that a
    // caller cannot go on with one that was never saved.
    EXPECT_FALSE(host::LoadOrCreateUserId((root_ / "missing").string(), id, error));
    EXPECT_NE(error.find("cannot write the user identifier"), std::string::npos);
    EXPECT_TRUE(id.empty());
}

TEST_F(UserIdTest, AFolderInPlaceOfTheFileIsReportedWithoutThrowing) {
    // A folder under the file's name can be neither read as an identifier nor overwritten by a
    // file. Filesystem calls without an error_code throw in such cases, which would end the test
    // with an exception.
    fs::create_directory(root_ / host::kUserIdFileName);
    std::string id;
    std::string error;
    EXPECT_FALSE(host::LoadOrCreateUserId(root_.string(), id, error));
    EXPECT_NE(error.find("cannot write the user identifier"), std::string::npos) << error;
    EXPECT_TRUE(id.empty());
}

}  // namespace
