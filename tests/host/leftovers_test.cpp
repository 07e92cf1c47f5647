#include "leftovers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "content/packagedata.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& text) {
    duo_test::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Written by a run before this one.
void WriteEarlier(const std::string& path, const std::string& text) {
    Write(path, text);
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// A file a live writer (a running download, a crash-safe write) holds.
class Held {
public:
    explicit Held(const std::string& path) {
        WriteEarlier(path, "in use");
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~Held() { ::close(fd_); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    int fd_ = -1;
};

TEST(LeftoversTest, WhatKilledRunsLeftGoesAndWhatLiveOnesHoldStays) {
    duo_test::TempDir dir;
    const std::string storage = dir.Path();
    const std::string game = dir / "org.duoscope.game";
    // Killed while downloading, unpacking and swapping.
    WriteEarlier(game + "/Pack.zip%part", "half a body");
    WriteEarlier(game + "/Kitchen_Shelf.zip", "a whole body, renamed before it was unpacked");
    WriteEarlier(game + "/Kitchen_Shelf%staging/1.jpg.cpt", "half unpacked");
    WriteEarlier(game + "/Info/info.zip", "the catalogue's body, renamed");
    WriteEarlier(game + "/More/more.zip%part", "half a body");
    WriteEarlier(game + "/Old%old/1.jpg.cpt", "moved aside, replacement never came");
    // Killed while the leaderboard and a list were written.
    WriteEarlier(storage + "/leaderboard.txt.tmp.Ab12Cd", "half a leaderboard");
    WriteEarlier(game + "/package.cpt.tmp.x9Y8z7", "half a list");
    // What stays: a live run's work, and what is no leftover at all.
    const Held downloading(game + "/Live.zip%part");
    const Held unpacking(game + "/Starry_Night.zip");
    const Held writing(storage + "/leaderboard.txt.tmp.Zz99Yy");
    WriteEarlier(game + "/Photo_Walk/extra.zip", "a file of a package");
    WriteEarlier(game + "/Photo_Walk/save.dat", "progress");
    WriteEarlier(storage + "/leaderboard.txt", "scores");

    host::CleanLeftovers(storage, game);

    EXPECT_EQ(
        duo_test::ListFiles(storage),
        (std::vector<std::string>{
            "leaderboard.txt", "leaderboard.txt.tmp.Zz99Yy", "org.duoscope.game/",
            "org.duoscope.game/Info/", "org.duoscope.game/Live.zip%part", "org.duoscope.game/More/",
            "org.duoscope.game/Old/", "org.duoscope.game/Old/1.jpg.cpt",
            "org.duoscope.game/Photo_Walk/", "org.duoscope.game/Photo_Walk/extra.zip",
            "org.duoscope.game/Photo_Walk/save.dat", "org.duoscope.game/Starry_Night.zip"}));
}

PackageInfo Offered(const std::string& name, int version) {
    PackageInfo info;
    info.name = name;
    info.version = version;
    info.count = 3;
    info.location = "sd";
    return info;
}

// An unfinished body waits for the next download of its address only while that download
// can still come: the catalogue offers its package at a version not installed, its stamp
// reads, and it is younger than a week.
TEST(LeftoversTest, AnUnfinishedBodyStaysOnlyWhileItsDownloadMayStillCome) {
    duo_test::TempDir dir;
    const std::string game = dir / "org.duoscope.game";
    fs::create_directories(game + "/Info");
    fs::create_directories(game + "/More");
    CPackageData catalogue;
    for (const char* name : {"Newer", "Current", "Stale", "Unstamped"}) {
        catalogue.Add(Offered(name, 2));
    }
    ASSERT_TRUE(catalogue.SaveToFile(game + "/Info/remotepackage.txt"));
    CPackageData installed;
    installed.Add(Offered("Newer", 1));
    installed.Add(Offered("Current", 2));
    ASSERT_TRUE(installed.SaveToFile(game + "/" + CLocalPackageData::kSavedList));
    const std::string stamp = "http://server/file.php?name=X\n\"1-2\"\n";
    struct Case {
        std::string archive;
        bool stamped;
        std::chrono::hours age;
        bool stays;
    };
    const std::vector<Case> cases = {
        {"Newer.zip", true, std::chrono::hours(1), true},       // an update on its way
        {"Current.zip", true, std::chrono::hours(1), false},    // installed at that version
        {"Gone.zip", true, std::chrono::hours(1), false},       // no longer offered
        {"Unstamped.zip", false, std::chrono::hours(1), false}, // its version unknown
        {"Stale.zip", true, std::chrono::hours(8 * 24), false}, // older than a week
        {"More/more.zip", true, std::chrono::hours(1), true},   // the more-games list's
        {"Info/info.zip", true, std::chrono::hours(8 * 24), false},
    };
    for (const Case& c : cases) {
        const std::string part = game + "/" + c.archive + "%part";
        Write(part, "the first half");
        fs::last_write_time(part, fs::file_time_type::clock::now() - c.age);
        if (c.stamped) {
            Write(game + "/" + c.archive + "%resume", stamp);
        }
    }
    Write(game + "/Orphan.zip%resume", stamp);  // its body went

    host::CleanLeftovers(dir.Path(), game);

    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(game + "/" + c.archive + "%part"), c.stays) << c.archive;
        EXPECT_EQ(fs::exists(game + "/" + c.archive + "%resume"), c.stays && c.stamped)
            << c.archive;
    }
    EXPECT_FALSE(fs::exists(game + "/Orphan.zip%resume"));
}

}  // namespace
