#include "leftovers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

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

}  // namespace
