// CGOptions: the player's music and sound switches, kept in "options.dat" in the engine's
// writable directory (two bytes: music, sound; 1 = on, 0 = off). The singleton loads itself
// on first use; the main menu toggles a switch and then calls Save().
//
// The audio facade sits above storage, so it learns of the music switch through the
// observer it installs with SetMusicObserver; the sound switch needs no call because every
// effect consults GetSoundFx() when it is played.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CGOptions {
public:
    // Told the new music setting whenever ToggleMusic() flips it.
    using MusicObserver = std::function<void(bool on)>;

    static CGOptions& Instance();

    // The path becomes the writable directory followed by the name.
    void SetFileName(const std::string& name);
    const std::string& GetFileName() const { return path_; }

    bool GetMusic() const { return (music_ & 1) != 0; }
    bool GetSoundFx() const { return (sound_ & 1) != 0; }

    void ToggleMusic();
    void ToggleSoundFx();

    // Replaces the observer; an empty function removes it.
    void SetMusicObserver(MusicObserver observer) { musicObserver_ = std::move(observer); }

    // Reads both switches; anything but a regular file of two bytes to 64 KiB (a missing
    // file, a folder, a device or a FIFO in its place, which is never waited on) turns both
    // on and gives false.
    bool Load();
    // Writes both switches once either was toggled since start-up; false when nothing
    // changed, there is no path, or the file could not be written (the old one then stays).
    bool Save();

private:
    CGOptions();

    uint8_t music_ = 1;
    uint8_t sound_ = 1;
    bool changed_ = false;
    std::string path_;
    MusicObserver musicObserver_;
};
