/*
 * Exercises CGSettings, which keeps two volume levels and two flags in a text file of key=value
 * lines and is coupled to the on/off switches of CGOptions. Both objects are process-wide, so
 * SetUp points them at files in a new temporary directory and TearDown detaches the observers and
 * resets the settings. A table of file texts covers parsing, and the remaining tests cover files
 * that cannot be read, rewriting, the coupling of volumes and switches, and a save that fails
 * partway.
 */
#include "storage/settings.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/options.h"
#include "support/engine_state_guard.h"
#include "tempdir.h"

namespace {

using storage_test::Bytes;
using storage_test::ReadBytes;
using storage_test::TempDir;
using storage_test::WriteBytes;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engineState_.UseWritablePath(dir_.Path());
        CGOptions::Instance().SetFileName("options.dat");
        CGOptions::Instance().Load();
        // A full path, unlike the options' file name, which is resolved against the writable path.
        settings().SetFileName(dir_ / "settings.txt");
        settings().Load();
    }
    void TearDown() override {
        settings().SetVolumeObserver({});
        // Loading under an empty name fails and falls back to the defaults, so no value reaches
        // the next test.
        settings().SetFileName("");
        settings().Load();
        CGOptions::Instance().SetMusicObserver({});
    }
    static CGSettings& settings() { return CGSettings::Instance(); }
    void Write(const std::string& text) { WriteBytes(dir_ / "settings.txt", Bytes(text)); }

    TempDir dir_;
    duo_test::EngineStateGuard engineState_;
};

struct FileCase {
    const char* what;
    // A std::string because the garbage case contains a zero byte, which would end a C string.
    std::string text;
    // False when a known key has a bad value; missing keys, unknown keys and a line without "=" do
    // not count against the file.
    bool good;  // Load's answer
    int music;
    int effects;
    bool fullscreen;
    bool relaxed;
};

// Failure messages then show the case's label instead of its raw bytes.
void PrintTo(const FileCase& c, std::ostream* out) {
    *out << c.what;
}

class SettingsFileTest : public SettingsTest, public ::testing::WithParamInterface<FileCase> {};

// Each key stands alone: what a file holds well is taken, the rest keeps its default.
TEST_P(SettingsFileTest, ReadsWhatItCanAndDefaultsTheRest) {
    const FileCase& c = GetParam();
    Write(c.text);
    EXPECT_EQ(settings().Load(), c.good);
    EXPECT_EQ(settings().GetMusicLevel(), c.music);
    EXPECT_EQ(settings().GetEffectsLevel(), c.effects);
    EXPECT_EQ(settings().GetFullscreen(), c.fullscreen);
    EXPECT_EQ(settings().GetRelaxed(), c.relaxed);
}

// A bad value costs only its own key: "loud" leaves music at 100 while effects still becomes 20. A
// number must stand alone, so "30x" is refused rather than read as 30. A volume of 0 is refused
// like 101, since being off is recorded by the switch in options.dat, not by the level.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileTest,
    ::testing::Values(
        FileCase{"a whole file", "music_volume=30\neffects_volume=70\nfullscreen=1\nrelaxed=1\n",
                 true, 30, 70, true, true},
        FileCase{"windows line ends", "music_volume=30\r\nrelaxed=1\r\n", true, 30, 100, false,
                 true},
        FileCase{"partial: one key", "relaxed=1\n", true, 100, 100, false, true},
        FileCase{"cut off mid-line", "music_volume=30\neffects_vol", true, 30, 100, false, false},
        FileCase{"empty", "", true, 100, 100, false, false},
        FileCase{"a word for a number", "music_volume=loud\neffects_volume=20\n", false, 100, 20,
                 false, false},
        FileCase{"out of range", "music_volume=0\neffects_volume=101\nfullscreen=2\n", false, 100,
                 100, false, false},
        FileCase{"trailing bytes", "music_volume=30x\nrelaxed=yes\n", false, 100, 100, false,
                 false},
        FileCase{"binary garbage", std::string("\x00\xff\x13=\x01\n\x80\x90", 8), true, 100, 100,
                 false, false}));

TEST_F(SettingsTest, AMissingOversizedOrFolderFileReadsAsTheDefaults) {
    EXPECT_FALSE(settings().Load()) << "missing";
    // The first line is valid and the padding puts the file 16 bytes over the limit. Music staying
    // at 100 instead of 10 shows that nothing is taken from an oversized file.
    Write("music_volume=10\n" + std::string(CGSettings::kMaxFileBytes, '#'));
    EXPECT_FALSE(settings().Load()) << "too large";
    EXPECT_EQ(settings().GetMusicLevel(), 100);
    std::filesystem::remove(dir_ / "settings.txt");
    std::filesystem::create_directory(dir_ / "settings.txt");
    EXPECT_FALSE(settings().Load()) << "a folder";
    EXPECT_EQ(settings().GetEffectsLevel(), 100);
    settings().SetFileName("");
    EXPECT_FALSE(settings().Load());
    EXPECT_FALSE(settings().Save());
}

TEST_F(SettingsTest, SavesEveryValueAndKeepsTheLinesOfOtherKeys) {
    Write("# a later version\ncolour_blind=1\nmusic_volume=55\n");
    settings().Load();
    settings().SetEffectsVolume(35);
    settings().SetFullscreen(true);
    ASSERT_TRUE(settings().Save());
    const std::vector<uint8_t> saved = ReadBytes(dir_ / "settings.txt");
    const std::string text(saved.begin(), saved.end());
    EXPECT_NE(text.find("colour_blind=1\n"), std::string::npos) << text;
    // Forgets the values in memory, so those checked below can only come from the saved file.
    // Music was never set here, so its 55 has survived a load, a save and another load.
    settings().SetFileName("");
    settings().Load();
    settings().SetFileName(dir_ / "settings.txt");
    ASSERT_TRUE(settings().Load());
    EXPECT_EQ(settings().GetMusicLevel(), 55);
    EXPECT_EQ(settings().GetEffectsLevel(), 35);
    EXPECT_TRUE(settings().GetFullscreen());
    EXPECT_FALSE(settings().GetRelaxed());
}

// A volume of 0 is the switch off, and the switch on brings back the last volume above 0.
TEST_F(SettingsTest, TheSwitchesFollowTheVolumesAndTheVolumesTheSwitches) {
    CGOptions& options = CGOptions::Instance();
    std::vector<std::pair<float, float>> told;
    // The observer gets volumes as fractions, so 40 arrives as 0.4.
    settings().SetVolumeObserver([&](float music, float effects) {
        told.push_back({music, effects});
    });
    settings().SetMusicVolume(40);
    EXPECT_EQ(settings().GetMusicVolume(), 40);
    // Turns the switch off but keeps 40 as the stored level, which is what the toggle further down
    // brings back.
    settings().SetMusicVolume(0);
    EXPECT_FALSE(options.GetMusic());
    EXPECT_EQ(settings().GetMusicVolume(), 0);
    // The volume setter has written options.dat itself, with no Save call: music off, effects on.
    EXPECT_EQ(ReadBytes(dir_ / "options.dat"), (std::vector<uint8_t>{0, 1}));
    options.ToggleMusic();  // the main menu's switch
    EXPECT_EQ(settings().GetMusicVolume(), 40);
    settings().SetEffectsVolume(0);
    EXPECT_FALSE(options.GetSoundFx());
    EXPECT_EQ(ReadBytes(dir_ / "options.dat"), (std::vector<uint8_t>{1, 0}));
    // 250 is clamped to 100, and being above 0 it also turns the effects switch back on.
    settings().SetEffectsVolume(250);
    EXPECT_TRUE(options.GetSoundFx());
    EXPECT_EQ(settings().GetEffectsVolume(), 100);
    options.ToggleSoundFx();
    // The volume reads 0 while the switch is off, but the level behind it stays at 100.
    EXPECT_EQ(settings().GetEffectsVolume(), 0);
    EXPECT_EQ(settings().GetEffectsLevel(), 100);
    ASSERT_FALSE(told.empty());
    // The last report holds music at 40 and effects at 100, although effects have since been
    // switched off.
    EXPECT_FLOAT_EQ(told.back().first, 0.4f);
    EXPECT_FLOAT_EQ(told.back().second, 1.0f);
}

TEST_F(SettingsTest, AFailedSaveKeepsTheOldFile) {
    settings().SetMusicVolume(20);
    ASSERT_TRUE(settings().Save());
    const std::vector<uint8_t> before = ReadBytes(dir_ / "settings.txt");
    // The size limit and the changed volume must stay out of the test process, so the failing save
    // runs in a child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs no destructors and does not delete the directory
    // it shares with the parent.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // "music_volume=20" with its line end is already 16 bytes, so the full settings text
        // cannot fit, while the two bytes of options.dat can. With SIGXFSZ ignored, the write
        // beyond the limit fails with an error instead of killing the child.
        const rlimit limit{16, 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Differs from the saved 20, so a save that got through would change the file's bytes.
        settings().SetMusicVolume(90);
        ::_exit(settings().Save() ? 0 : 3);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child must have exited by itself, not been killed by a signal; code 3 then means that
    // Save returned false.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(ReadBytes(dir_ / "settings.txt"), before);
}

}  // namespace
