#include "storage/atomicfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tempdir.h"

namespace {

namespace fs = std::filesystem;
using storage_test::Bytes;
using storage_test::ReadBytes;
using storage_test::TempDir;
using storage_test::WriteBytes;

TEST(AtomicFileTest, TellsItsOwnTemporariesFromOtherNames) {
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {"save.dat.tmp.a1B2c3", true},  {"package.cpt.tmp.ZZZZZZ", true},
        {"x.tmp.000000", true},         {"save.dat", false},
        {"save.dat.tmp.a1B2c", false},  {"save.dat.tmp.a1B2c3d", false},
        {"save.dat.tmp.a1-2c3", false}, {".tmp.a1B2c3", false},
        {"save.dat.tmp.", false},       {"save.dat.tmp.a1B2c3.bak", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fund::IsTemporaryName(c.name), c.temporary) << c.name;
    }
}

// Only this writer's temporaries older than the given moment go: not newer ones (another
// process may be writing them), not other files, not folders.
TEST(AtomicFileTest, RemovesOnlyStaleTemporaries) {
    TempDir dir;
    const auto now = fs::file_time_type::clock::now();
    struct File {
        const char* name;
        std::chrono::seconds age;
        bool removed;
    };
    const File files[] = {
        {"save.dat.tmp.a1B2c3", std::chrono::seconds(3600), true},
        {"save.dat.tmp.q9Q9q9", std::chrono::seconds(5), true},
        {"save.dat.tmp.n3WeR0", std::chrono::seconds(-5), false},
        {"save.dat", std::chrono::seconds(3600), false},
        {"save.dat.tmp.notes", std::chrono::seconds(3600), false},
    };
    for (const File& f : files) {
        WriteBytes(dir / f.name, Bytes("torn"));
        fs::last_write_time(dir / f.name, now - f.age);
    }
    // One that a live writer holds is left alone, however old.
    WriteBytes(dir / "save.dat.tmp.Held00", Bytes("busy"));
    fs::last_write_time(dir / "save.dat.tmp.Held00", now - std::chrono::hours(1));
    const int held = ::open((dir / "save.dat.tmp.Held00").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    fs::create_directory(dir / "level.txt.tmp.D1rD1r");
    fs::last_write_time(dir / "level.txt.tmp.D1rD1r", now - std::chrono::seconds(3600));

    EXPECT_EQ(fund::RemoveStaleTemporaries(dir.Path(), now), 2);
    for (const File& f : files) {
        EXPECT_EQ(fs::exists(dir / f.name), !f.removed) << f.name;
    }
    EXPECT_TRUE(fs::is_directory(dir / "level.txt.tmp.D1rD1r"));
    EXPECT_TRUE(fs::exists(dir / "save.dat.tmp.Held00"));
    ::close(held);
    EXPECT_EQ(fund::RemoveStaleTemporaries(dir / "missing", now), 0);
}

// The first crash-safe write of a process into a folder clears what earlier runs left
// there, before it makes its own temporary.
TEST(AtomicFileTest, TheFirstWriteIntoAFolderClearsTemporariesOfEarlierRuns) {
    TempDir dir;
    const auto now = fs::file_time_type::clock::now();
    WriteBytes(dir / "save.dat.tmp.Old123", Bytes("torn"));
    fs::last_write_time(dir / "save.dat.tmp.Old123", now - std::chrono::hours(1));
    WriteBytes(dir / "save.dat.tmp.New123", Bytes("busy"));
    fs::last_write_time(dir / "save.dat.tmp.New123", now + std::chrono::hours(1));

    ASSERT_TRUE(fund::WriteFileAtomically(dir / "options.dat", "\1\1", 2));
    EXPECT_FALSE(fs::exists(dir / "save.dat.tmp.Old123"));
    EXPECT_TRUE(fs::exists(dir / "save.dat.tmp.New123"));
    EXPECT_EQ(ReadBytes(dir / "options.dat"), Bytes("\1\1"));
}

// Processes that start writing into one folder at the same moment each clear it once, and
// none of them removes a temporary another is still writing.
TEST(AtomicFileTest, ProcessesWritingIntoOneFolderAtOnceNeverLoseAWrite) {
    TempDir dir;
    constexpr int kProcesses = 6;
    constexpr int kWrites = 100;
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(go[1]);
            char start = 0;
            if (::read(go[0], &start, 1) != 0) {
                ::_exit(5);
            }
            // Staggered, so that each later process clears the folder while the earlier ones
            // are in the middle of their writes.
            ::usleep(static_cast<useconds_t>(p) * 2000);
            int failed = 0;
            for (int i = 0; i < kWrites; ++i) {
                // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on long + chains.
                std::string name = dir / "p";
                name += std::to_string(p);
                name += "_";
                name += std::to_string(i);
                failed += fund::WriteFileAtomically(name, "data", 4) ? 0 : 1;
            }
            ::_exit(failed == 0 ? 0 : 3);
        }
        children.push_back(child);
    }
    ::close(go[0]);
    ::close(go[1]);  // every child starts now
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write failed";
    }
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        EXPECT_FALSE(fund::IsTemporaryName(entry.path().filename().string()));
        ++files;
    }
    EXPECT_EQ(files, static_cast<size_t>(kProcesses * kWrites));
}

}  // namespace
