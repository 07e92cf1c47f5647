/*
 * Checks folder listing and folder removal on real trees, mostly built in temporary folders. Enter
 * changes the current path of a CDir and reads the listing in one step, returning the number of
 * entries; begin and end then walk them in sorted order. The object remembers its path, so
 * relative names, "." and ".." depend on the calls made before, and the order of steps in a test
 * matters. DeleteDirectory needs no CDir and works from a path alone.
 */
#include "storage/dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tempdir.h"

namespace {

using storage_test::TempDir;
using storage_test::WriteBytes;

// "d:name" for directories, "f:name" for files, in listing order.
std::vector<std::string> Listing(fund::CDir& dir) {
    std::vector<std::string> out;
    for (auto it = dir.begin(); it != dir.end(); ++it) {
        out.push_back(std::string(it->IsDirectory() ? "d:" : "f:") + it->GetName());
    }
    return out;
}

TEST(DirTest, ListsUpThenDirectoriesThenFilesByName) {
    TempDir tmp;
    WriteBytes(tmp / "b.txt", {1});
    WriteBytes(tmp / "a.txt", {1});
    std::filesystem::create_directory(tmp / "zeta");
    std::filesystem::create_directory(tmp / "Alpha");
    // The link points to a file but is expected to be missing from the listing: the count of 5 is
    // "..", two folders and two files.
    std::filesystem::create_symlink(tmp / "a.txt", tmp / "link");
    fund::CDir dir;
    EXPECT_EQ(dir.Enter(tmp.Path(), false), 5);
    EXPECT_EQ(Listing(dir),
              (std::vector<std::string>{"d:..", "d:Alpha", "d:zeta", "f:a.txt", "f:b.txt"}));
    EXPECT_EQ(dir.GetPath(), tmp.Path() + "/");
    EXPECT_EQ(dir.GetFullFileName("a.txt"), tmp / "a.txt");
}

TEST(DirTest, HiddenNamesOnlyWithAll) {
    TempDir tmp;
    WriteBytes(tmp / ".hidden", {1});
    WriteBytes(tmp / "shown", {1});
    std::filesystem::create_directory(tmp / ".git");
    fund::CDir dir;
    // A trailing slash in the argument is accepted; the call below without one lists the same
    // folder.
    dir.Enter(tmp.Path() + "/", false);
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"d:..", "f:shown"}));
    // With all set, "." and the names starting with a dot join in: "..", ".", ".git", ".hidden"
    // and "shown" make 5.
    EXPECT_EQ(dir.Enter(tmp.Path(), true), 5);
    EXPECT_EQ(Listing(dir),
              (std::vector<std::string>{"d:..", "d:.", "d:.git", "f:.hidden", "f:shown"}));
}

// As a signed byte 0xC3 is -61 and sorts before 'Z' (90); compared unsigned it would be 195 and
// sort after it. Equal names must not be less than each other, as sorting needs a strict order.
TEST(DirTest, NamesCompareAsSignedBytesShorterPrefixFirst) {
    using fund::CDirIterator;
    const auto less = [](const char* a, const char* b) {
        return CDirIterator(CDirIterator::FILE, a) < CDirIterator(CDirIterator::FILE, b);
    };
    EXPECT_TRUE(less("\xc3\xa9t\xc3\xa9", "Zoo"));  // bytes 0x80-0xFF sort before ASCII
    EXPECT_TRUE(less("ab", "abc"));
    EXPECT_FALSE(less("abc", "ab"));
    EXPECT_TRUE(less("B", "a"));
    EXPECT_FALSE(less("a", "a"));
    // The type decides before the name, so folder "z" precedes file "a". ".." is an exception to
    // the shorter-prefix rule, which would put "." first.
    EXPECT_TRUE(CDirIterator(CDirIterator::DIRECTORY, "z") < CDirIterator(CDirIterator::FILE, "a"));
    EXPECT_TRUE(CDirIterator(CDirIterator::DIRECTORY, "..") <
                CDirIterator(CDirIterator::DIRECTORY, "."));
    EXPECT_EQ(CDirIterator().GetType(), CDirIterator::FILE);
}

TEST(DirTest, RootHasNoUpEntry) {
    fund::CDir dir;
    dir.Enter("/", false);
    ASSERT_NE(dir.begin(), dir.end());
    // Looking at the first entry is enough, because ".." sorts before everything else.
    EXPECT_NE(dir.begin()->GetName(), "..");
}

TEST(DirTest, ChangesByUpDotAndRelativeName) {
    TempDir tmp;
    std::filesystem::create_directories(tmp / "a/b");
    WriteBytes(tmp / "a/b/file", {1});
    fund::CDir dir;
    dir.Enter(tmp.Path(), false);
    dir.Enter("a", false);
    EXPECT_EQ(dir.GetPath(), tmp / "a/");
    // The 2 entries are ".." and "file". Entering "." reads the same folder again without adding
    // to the path.
    EXPECT_EQ(dir.Enter("b/", false), 2);
    EXPECT_EQ(dir.GetPath(), tmp / "a/b/");
    EXPECT_EQ(dir.Enter(".", false), 2);
    EXPECT_EQ(dir.GetPath(), tmp / "a/b/");
    dir.Enter("..", false);
    EXPECT_EQ(dir.GetPath(), tmp / "a/");
    EXPECT_EQ(Listing(dir), (std::vector<std::string>{"d:..", "d:b"}));

    // An absolute path replaces the current one instead of being appended. Going up removes the
    // last part and stops at "/", however often it is repeated.
    dir.Enter("/usr/lib", false);
    dir.Enter("..", false);
    EXPECT_EQ(dir.GetPath(), "/usr/");
    dir.Enter("..", false);
    EXPECT_EQ(dir.GetPath(), "/");
    dir.Enter("..", false);
    EXPECT_EQ(dir.GetPath(), "/");

    // A null path gives no entries and also drops the previous listing, so no stale entries remain
    // to walk.
    EXPECT_EQ(dir.Enter(nullptr, false), 0);
    EXPECT_EQ(dir.begin(), dir.end());
    fund::CDir fresh;
    // Without a folder entered before, ".." has nothing to start from and lists nothing.
    EXPECT_EQ(fresh.Enter("..", false), 0);
}

TEST(DirTest, UnreadableDirectoryListsOnlyUp) {
    TempDir tmp;
    fund::CDir dir;
    // The up entry does not depend on reading the folder, so a failed read still returns 1, not 0,
    // even with all set.
    EXPECT_EQ(dir.Enter(tmp / "missing", true), 1);
    EXPECT_EQ(Listing(dir), std::vector<std::string>{"d:.."});
}

TEST(DirTest, DeleteDirectoryRemovesANestedTree) {
    TempDir tmp;
    const std::string root = tmp / "package";
    // The tree mixes nested, empty and hidden folders, since a folder can be removed only once
    // everything in it is gone, including names that a normal listing leaves out.
    std::filesystem::create_directories(root + "/levels/1/.cache");
    std::filesystem::create_directories(root + "/empty");
    WriteBytes(root + "/list.txt.cpt", {1});
    WriteBytes(root + "/.hidden", {1});
    WriteBytes(root + "/levels/1/a.jpg", {1});
    WriteBytes(root + "/levels/1/.cache/b", {1});
    WriteBytes(tmp / "sibling", {1});
    fund::DeleteDirectory(root);
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_TRUE(std::filesystem::exists(tmp / "sibling"));
}

// A linked folder has to be treated as a link. Walking into it would delete outside/keep, which
// does not belong to the package.
TEST(DirTest, DeleteDirectoryDoesNotFollowLinks) {
    TempDir tmp;
    std::filesystem::create_directories(tmp / "outside");
    WriteBytes(tmp / "outside/keep", {1});
    std::filesystem::create_directories(tmp / "package");
    std::filesystem::create_directory_symlink(tmp / "outside", tmp / "package/link");
    fund::DeleteDirectory(tmp / "package");
    EXPECT_TRUE(std::filesystem::exists(tmp / "outside/keep"));
}

}  // namespace
