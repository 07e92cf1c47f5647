/*
 * Checks the unpacking of ZIP archives at two levels: EntryPathFor decides whether one entry name
 * is acceptable and what path it maps to, and ExtractArchiveBytes unpacks a whole archive into a
 * staging folder under limits on entries and bytes. The archives are built in memory, and some are
 * then altered byte by byte to make headers that contradict the data. For refused archives a
 * snapshot of the whole temporary tree is compared before and after, so a write beside the staging
 * folder shows up as a difference.
 */
#include "archiveextractor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tree_snapshot.h"
#include "support/zip_builder.h"

namespace {

using duo_test::MakeZip;
using duo_test::ZipItem;

// One entry name with the top folder it must lie in. path and folder are compared only when
// accepted is true; in refused rows they are fillers.
struct NameCase {
    const char* name;
    const char* prefix;
    bool accepted;
    const char* path;
    bool folder;
};

TEST(EntryPathTest, OnlyPlainNamesInsideTheTopFolderAreAccepted) {
    // The prefix is cut from an accepted name: "Pack/sub/" with prefix "Pack/" gives path "sub"
    // and folder true. "Pack/" alone gives an empty path, which stands for the top folder itself.
    // An empty prefix leaves the name whole.
    const NameCase cases[] = {
        {"Pack/1.jpg.cpt", "Pack/", true, "1.jpg.cpt", false},
        {"Pack/sub/a b.txt", "Pack/", true, "sub/a b.txt", false},
        {"Pack/sub/", "Pack/", true, "sub", true},
        {"Pack/", "Pack/", true, "", true},
        {"remotepackage.txt.cpt", "", true, "remotepackage.txt.cpt", false},
        {"caf\xC3\xA9.jpg", "", true, "caf\xC3\xA9.jpg", false},
        {"Other/1.jpg", "Pack/", false, "", false},
        {"1.jpg", "Pack/", false, "", false},
        {"Pack/../x", "Pack/", false, "", false},
        {"Pack/a/../../x", "Pack/", false, "", false},
        {"../x", "", false, "", false},
        {"..", "", false, "", false},
        {"/abs", "", false, "", false},
        {"/Pack/x", "Pack/", false, "", false},
        {"Pack/./x", "Pack/", false, "", false},
        {"Pack//x", "Pack/", false, "", false},
        {"Pack/a\\..\\..\\x", "Pack/", false, "", false},
        {"C:x", "", false, "", false},
        {"Pack/C:/x", "Pack/", false, "", false},
        {"Pack/a\nb", "Pack/", false, "", false},
        {"", "", false, "", false},
        {"/", "", false, "", false},
        {"Pack//", "Pack/", false, "", false},
    };
    for (const NameCase& c : cases) {
        // This start value matches no expected path, so an accepted name whose path was never
        // written fails, even where the expected path is empty.
        std::string path = "unset";
        bool folder = false;
        EXPECT_EQ(host::EntryPathFor(c.name, c.prefix, path, folder), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(path, c.path) << c.name;
            EXPECT_EQ(folder, c.folder) << c.name;
        }
    }
}

// Patches every occurrence of from (same length) in the archive's bytes: in its local header
// and in its central directory record alike.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, const std::string& from,
                             const std::string& to) {
    auto at = bytes.begin();
    while ((at = std::search(at, bytes.end(), from.begin(), from.end())) != bytes.end()) {
        // Overwriting in place keeps the archive's length, so the offsets in its central directory
        // still hold. A longer replacement would run over the bytes that follow.
        std::copy(to.begin(), to.end(), at);
        at += static_cast<std::ptrdiff_t>(to.size());
    }
    return bytes;
}

// Sets the declared uncompressed size of every entry (local header offset 22, central
// record offset 24) to size: the data then inflates to more than the directory promises.
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> bytes, uint32_t size) {
    // memcpy is used because a field can lie at an unaligned address. The bytes go in host order,
    // which matches the little-endian ZIP fields on a little-endian machine.
    const auto put = [&](size_t at) { std::memcpy(bytes.data() + at, &size, sizeof size); };
    // 46 bytes is the fixed part of a central record, so both the signature and the field at
    // offset 24 lie inside the buffer. Adding on the left avoids the unsigned wraparound that
    // size() - 46 would give for a short buffer.
    for (size_t i = 0; i + 46 <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, "PK\x03\x04", 4) == 0) {
            put(i + 22);
        } else if (std::memcmp(bytes.data() + i, "PK\x01\x02", 4) == 0) {
            put(i + 24);
        }
    }
    return bytes;
}

struct HostileCase {
    const char* what;
    std::vector<uint8_t> archive;
};

class ExtractTest : public ::testing::Test {
protected:
    ExtractTest() {
        std::filesystem::create_directories(Staging());
        // Target of the entries that try to escape. It lies under root_, so the snapshots cover it
        // as well.
        std::filesystem::create_directories(root_ / "outside");
        // The limits of 8 entries and 1 MiB are small enough for the tests to exceed them, or meet
        // them exactly, with little data.
        limits_.maxEntries = 8;
        limits_.maxBytes = 1 << 20;
        limits_.durable = false;
    }
    std::string Staging() const { return root_ / "Pack%staging"; }
    bool Extract(const std::vector<uint8_t>& archive, std::string& error) {
        return host::ExtractArchiveBytes(archive.data(), archive.size(), "Pack/", Staging(),
                                         limits_, error);
    }

    duo_test::TempDir root_;
    host::ArchiveLimits limits_;
};

TEST_F(ExtractTest, APlainPackageUnpacksBelowItsTopFolderOnly) {
    const auto archive = MakeZip({{"Pack/", "", S_IFDIR | 0755},
                                  {"Pack/1.jpg.cpt", "left"},
                                  {"Pack/1-1.jpg.cpt", "right"},
                                  {"Pack/extra/", "", S_IFDIR | 0755},
                                  {"Pack/extra/note.txt", std::string(5000, 'n')}});
    std::string error;
    ASSERT_TRUE(Extract(archive, error)) << error;
    // The listing has no "Pack/" level: entries land directly in the staging folder, and the
    // subfolder keeps its place below it.
    EXPECT_EQ(duo_test::ListFiles(Staging()),
              (std::vector<std::string>{"1-1.jpg.cpt", "1.jpg.cpt", "extra/", "extra/note.txt"}));
    EXPECT_EQ(duo_test::ReadBytes(Staging() + "/1.jpg.cpt"),
              (std::vector<uint8_t>{'l', 'e', 'f', 't'}));
}

TEST_F(ExtractTest, HostileArchivesAreRefusedWholeAndWriteNothingOutsideTheStagingFolder) {
    const std::string outside = root_ / "outside";
    // 4 MiB of zeros is four times the limit on unpacked bytes, but compresses to very little.
    const std::string zeros(4 << 20, '\0');
    std::vector<ZipItem> many;
    // Nine entries, one more than maxEntries allows.
    for (int i = 0; i < 9; ++i) {
        many.push_back({"Pack/" + std::to_string(i), "x"});
    }
    // Several cases begin with a good entry, so a refusal can come after something was already
    // written. The duplicate is made by renaming "Pack/ab" to "Pack/aa" in the finished archive.
    // The checksum case turns the last of 100 q's into an r and leaves the recorded checksum
    // alone, which works only if the content lies uncompressed in the archive.
    const HostileCase cases[] = {
        {"a parent step", MakeZip({{"Pack/a", "1"}, {"Pack/../x", "escaped"}})},
        {"a deep parent step", MakeZip({{"Pack/a/../../x", "escaped"}})},
        {"an absolute name", MakeZip({{"Pack/a", "1"}, {outside + "/abs", "escaped"}})},
        {"a backslash", MakeZip({{"Pack\\..\\x", "escaped"}})},
        {"a drive letter", MakeZip({{"Pack/C:/x", "escaped"}})},
        {"another top folder", MakeZip({{"Pack/a", "1"}, {"Other/b", "2"}})},
        {"a link and a file through it",
         MakeZip({{"Pack/link", outside, S_IFLNK | 0777}, {"Pack/link/evil", "escaped"}})},
        {"a named pipe", MakeZip({{"Pack/fifo", "", S_IFIFO | 0644}})},
        {"a folder flagged as a file", MakeZip({{"Pack/dir/", "", S_IFREG | 0644}})},
        {"too many entries", MakeZip(many)},
        {"a zip bomb", MakeZip({{"Pack/bomb", zeros}})},
        {"data beyond the declared size",
         WithDeclaredSize(MakeZip({{"Pack/lie", std::string(200000, 'z')}}), 1000)},
        {"a duplicate name",
         Patched(MakeZip({{"Pack/aa", "1"}, {"Pack/ab", "2"}}), "Pack/ab", "Pack/aa")},
        {"a damaged checksum",
         Patched(MakeZip({{"Pack/a", std::string(100, 'q'), S_IFREG | 0644, true}}),
                 std::string(100, 'q'), std::string(99, 'q') + "r")},
        {"a truncated archive",
         [] {
             auto bytes = MakeZip({{"Pack/a", std::string(3000, 'q')}});
             // Halving removes the tail, where a ZIP archive keeps its end record.
             bytes.resize(bytes.size() / 2);
             return bytes;
         }()},
        {"no archive at all", std::vector<uint8_t>{'P', 'K', 0, 0}},
    };
    // Taken while the staging folder is empty, so the folder has to be emptied again before each
    // comparison.
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(root_.Path());
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty buffer would be refused for a different reason than the case is about, so a
        // builder that yields nothing stops the test.
        ASSERT_FALSE(c.archive.empty());
        std::string error;
        EXPECT_FALSE(Extract(c.archive, error));
        EXPECT_FALSE(error.empty());
        // Whatever an archive refused halfway wrote stays in the staging folder.
        std::filesystem::remove_all(Staging());
        // The folder is put back both to match the snapshot and to give the next case a clean
        // start.
        std::filesystem::create_directories(Staging());
        EXPECT_EQ(duo_test::SnapshotTree(root_.Path()), before);
    }
}

TEST_F(ExtractTest, TheLimitsAllowAnArchiveThatMeetsThemExactly) {
    std::vector<ZipItem> items;
    // Eight entries of 1048576 / 8 = 131072 bytes add up to exactly 1 MiB, so both limits are
    // reached and neither is passed.
    for (int i = 0; i < limits_.maxEntries; ++i) {
        items.push_back({"Pack/" + std::to_string(i), std::string(limits_.maxBytes / 8, 'k')});
    }
    std::string error;
    EXPECT_TRUE(Extract(MakeZip(items), error)) << error;
}

}  // namespace
