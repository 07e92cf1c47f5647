// The real game, headless, run one script at a time against a catalogue server, on a storage
// folder that lasts from run to run as a player's does. Each run's script and output stay in
// the test's folder, its screenshots in the folder given.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "childprocess.h"
#include "support/temp_dir.h"

namespace duo_test {

class GameRun {
public:
    explicit GameRun(const TempDir& dir) : GameRun(dir, dir / "shots") {}
    GameRun(const TempDir& dir, std::string shots) : dir_(dir), shots_(std::move(shots)) {}

    // Runs the script against the server; the exit code.
    int Play(const std::string& script, const std::string& base, const std::string& webRoot) {
        const std::string file = dir_ / ("run" + std::to_string(runs_) + ".script");
        std::ofstream(file) << script;
        log_ = dir_ / ("run" + std::to_string(runs_++) + ".log");
        ChildProcess game;
        const bool started = game.Start(
            {std::string(DUO_BIN_DIR) + "/duoscope", "--headless", "--storage", Storage(),
             "--screenshots", shots_, "--script", file, "--server", base, "--web-root", webRoot},
            log_);
        EXPECT_TRUE(started);
        return started ? game.Wait() : -1;
    }
    std::string Storage() const { return dir_ / "storage"; }
    // The game's own folder in the storage folder.
    std::string Game() const { return Storage() + "/" DUO_APP_ID; }
    std::string Shot(const std::string& name) const { return shots_ + "/" + name + ".png"; }
    std::string Output() const { return ReadLog(log_); }
    std::string HostLog() const { return ReadLog(Storage() + "/host-commands.log"); }

private:
    const TempDir& dir_;
    std::string shots_;
    std::string log_;
    int runs_ = 0;
};

// No work file of a download (a body, a staging or a set-aside folder, an archive) stays
// behind anywhere below root. The stamp of what a folder holds ("%version") is no work file.
inline void ExpectNoLeftovers(const std::string& root) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("%version")) {
            continue;
        }
        EXPECT_EQ(name.find('%'), std::string::npos) << entry.path();
        EXPECT_FALSE(name.ends_with(".zip")) << entry.path();
    }
}

}  // namespace duo_test
