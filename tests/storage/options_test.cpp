/*
 * Loads, toggles and saves the two switches of the process-wide CGOptions object, with a temporary
 * directory as the writable path. The object outlives each test, so SetUp gives it a fresh
 * location and loads from it, which turns both switches on because no file is there yet. The file
 * holds one byte for music followed by one for sound effects, and the tests compare those bytes
 * directly.
 */
#include "storage/options.h"

#include <gtest/gtest.h>

#include "support/engine_state_guard.h"
#include "support/fifo.h"
#include "tempdir.h"

namespace {

using storage_test::ReadBytes;
using storage_test::TempDir;
using storage_test::WriteBytes;

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engineState_.UseWritablePath(dir_.Path());
        options().SetFileName("options.dat");
        options().Load();
    }
    // An observer may capture a test's local variables by reference, so it must not outlive the
    // test.
    void TearDown() override { options().SetMusicObserver({}); }
    static CGOptions& options() { return CGOptions::Instance(); }

    TempDir dir_;
    // Declared after dir_, so it is destroyed first, while the directory still exists.
    duo_test::EngineStateGuard engineState_;
};

TEST_F(OptionsTest, PathIsTheWritableDirectoryAndTheName) {
    EXPECT_EQ(options().GetFileName(), dir_ / "options.dat");
}

TEST_F(OptionsTest, LoadReadsTwoSwitchBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool loaded;
        bool music;
        bool sound;
    };
    // In {2, 3} the low bits are 0 and 1, so music is off and sound on. A third byte is ignored,
    // but fewer than two fail the load and turn both on, even when the single byte present says
    // off.
    const Case cases[] = {
        {{0, 1}, true, false, true},     {{1, 0}, true, true, false},
        {{0, 0, 7}, true, false, false}, {{2, 3}, true, false, true},  // only the lowest bit counts
        {{}, false, true, true},         {{0}, false, true, true},
    };
    for (const Case& c : cases) {
        WriteBytes(dir_ / "options.dat", c.bytes);
        EXPECT_EQ(options().Load(), c.loaded);
        EXPECT_EQ(options().GetMusic(), c.music);
        EXPECT_EQ(options().GetSoundFx(), c.sound);
    }
    std::filesystem::remove(dir_ / "options.dat");
    EXPECT_FALSE(options().Load());
    EXPECT_TRUE(options().GetMusic());
}

TEST_F(OptionsTest, AFifoOrAFolderInTheFilesPlaceTurnsBothOnWithoutWaiting) {
    const std::string path = dir_ / "options.dat";
    for (const bool fifo : {true, false}) {
        std::filesystem::remove_all(path);
        ASSERT_TRUE(fifo ? duo_test::MakeFifo(path) : std::filesystem::create_directory(path));
        // Music is on at this point in both rounds, so this turns it off; a failed load that
        // merely kept the old state would then be caught below.
        options().ToggleMusic();
        // Opening a fifo for reading normally blocks until a writer appears, so a plain open would
        // hang here.
        EXPECT_TRUE(duo_test::FinishesWithoutWaitingOn(path, [] { EXPECT_FALSE(options().Load()); }))
            << (fifo ? "fifo" : "folder");
        EXPECT_TRUE(options().GetMusic());
        EXPECT_TRUE(options().GetSoundFx());
    }
    std::filesystem::remove_all(path);
}

TEST_F(OptionsTest, TogglesTellTheMusicObserverAndSaveBothBytes) {
    std::vector<bool> told;
    options().SetMusicObserver([&told](bool on) { told.push_back(on); });
    // Music goes off once, which the observer hears. Sound goes off, on and off again, and the
    // observer hears none of it.
    options().ToggleMusic();
    options().ToggleSoundFx();
    options().ToggleSoundFx();
    options().ToggleSoundFx();
    EXPECT_EQ(told, std::vector<bool>{false});
    ASSERT_TRUE(options().Save());
    EXPECT_EQ(ReadBytes(dir_ / "options.dat"), (std::vector<uint8_t>{0, 0}));
    options().ToggleMusic();
    EXPECT_EQ(told, (std::vector<bool>{false, true}));
    ASSERT_TRUE(options().Save());
    EXPECT_EQ(ReadBytes(dir_ / "options.dat"), (std::vector<uint8_t>{1, 0}));
    ASSERT_TRUE(options().Load());
    EXPECT_TRUE(options().GetMusic());
    EXPECT_FALSE(options().GetSoundFx());
}

TEST_F(OptionsTest, SaveFailsWithoutAWritableFolder) {
    // Save also returns false when nothing was ever toggled, so the toggle makes the missing
    // folder the reason for this failure.
    options().ToggleSoundFx();
    options().SetFileName("missing/options.dat");
    EXPECT_FALSE(options().Save());
}

// The changed flag is never cleared, so this needs a process whose options were never
// toggled: the threadsafe death-test style runs it in a freshly started copy of the binary.
TEST_F(OptionsTest, SaveBeforeAnyToggleWritesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 only if Save returned false and no file appeared.
    EXPECT_EXIT(
        {
            const bool saved = options().Save();
            const bool written = std::filesystem::exists(dir_ / "options.dat");
            std::_Exit(!saved && !written ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
