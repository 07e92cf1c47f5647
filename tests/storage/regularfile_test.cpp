/*
 * Checks that reading a file and opening one for appending accept regular files only, and that
 * neither call waits on a fifo. Make puts one kind of thing at a fixed path; the table test runs
 * both calls on it and compares each answer with its row, and the second test looks at the bytes
 * that appending and truncating leave.
 */
#include "storage/regularfile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/fifo.h"
#include "tempdir.h"

namespace {

using fund::FileRead;
using storage_test::TempDir;
using storage_test::WriteBytes;

// What stands where a file is expected, and what reading and appending make of it.
struct Place {
    // Serves both as Make's argument and as the label in failure messages.
    const char* what;
    FileRead read;
    FileRead append;
};

class RegularFileTest : public ::testing::Test {
protected:
    // Puts the thing named into dir_ / "file"; false when the machine cannot make it.
    bool Make(const std::string& what) {
        const std::string path = dir_ / "file";
        if (what == "file") {
            WriteBytes(path, {'a', 'b', 'c'});
        } else if (what == "large file") {
            WriteBytes(path, std::vector<uint8_t>(100, 'x'));
        } else if (what == "folder") {
            std::filesystem::create_directory(path);
        } else if (what == "fifo") {
            return duo_test::MakeFifo(path);
        } else if (what == "device") {
            // A link is used because creating a device node needs privileges.
            std::filesystem::create_symlink("/dev/null", path);
        }
        // "missing" matches no branch, so the path stays empty and that still counts as made.
        return true;
    }

    TempDir dir_;
};

TEST_F(RegularFileTest, OnlyARegularFileIsReadOrAppendedToAndNothingIsWaitedOn) {
    const Place places[] = {
        {"file", FileRead::Ok, FileRead::Ok},
        {"large file", FileRead::TooLarge, FileRead::Ok},
        {"missing", FileRead::Missing, FileRead::Ok},
        {"folder", FileRead::Folder, FileRead::Folder},
        {"fifo", FileRead::NotRegular, FileRead::NotRegular},
        {"device", FileRead::NotRegular, FileRead::NotRegular},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        std::filesystem::remove_all(dir_ / "file");
        ASSERT_TRUE(Make(place.what));
        const std::string path = dir_ / "file";
        std::string bytes;
        // No row expects Unreadable, so a call that never sets its result cannot pass.
        FileRead read = FileRead::Unreadable;
        FileRead append = FileRead::Unreadable;
        int fd = -1;
        EXPECT_TRUE(duo_test::FinishesWithoutWaitingOn(path, [&] {
            // The limit of 50 lets the 3-byte file through and refuses the 100-byte one. Reading
            // must come first: appending creates the missing file, which would then no longer read
            // as Missing.
            read = fund::ReadRegularFile(path, 50, bytes);
            fd = fund::OpenRegularFileForAppending(path, false, append);
        }));
        EXPECT_EQ(read, place.read);
        // A refused read hands over no bytes, not even the first 50 of the large file.
        EXPECT_EQ(bytes, read == FileRead::Ok ? "abc" : "");
        EXPECT_EQ(append, place.append);
        EXPECT_EQ(fd >= 0, place.append == FileRead::Ok);
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

TEST_F(RegularFileTest, AppendingAddsToTheFileAndTruncatingEmptiesItFirst) {
    ASSERT_TRUE(Make("file"));
    const std::string path = dir_ / "file";
    // The order matters: the first round appends to "abc" and leaves "abcd", which the second
    // round empties before writing, leaving "d".
    for (const bool truncate : {false, true}) {
        FileRead result = FileRead::Unreadable;
        const int fd = fund::OpenRegularFileForAppending(path, truncate, result);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "d", 1), 1);
        ::close(fd);
        std::string bytes;
        EXPECT_EQ(fund::ReadRegularFile(path, 50, bytes), FileRead::Ok);
        EXPECT_EQ(bytes, truncate ? "d" : "abcd");
    }
}

}  // namespace
