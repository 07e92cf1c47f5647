// CGSettings: what the player sets in the settings scene beyond the two switches of
// "options.dat": how loud the music and the effects are, fullscreen, and relaxed play (no
// countdown). Kept in a small text file of its own, "settings.txt" in the storage folder,
// one "key=value" line each, written crash-safely after every change.
//
// The volumes and the switches are one state seen two ways: a switch that is off is a volume
// of 0, and a volume set to 0 turns its switch off (and writes "options.dat"). The file keeps
// the last volume above 0 of each, so switching on again brings back the volume it had.
//
// Reading never fails the game: a missing file, a damaged or partial one reads as the
// defaults for whatever it does not hold well; lines of other keys are kept and written back.
// The audio facade sits above storage and hears of volume changes through the observer.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CGOptions;

class CGSettings {
public:
    static constexpr int kMaxVolume = 100;
    static constexpr int kDefaultVolume = 100;
    static constexpr const char* kFileName = "settings.txt";
    // Longer than any settings file this game writes: a larger one is not its file.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    // Told whenever a volume changed: the music's and the effects' levels, 0..1 (what plays
    // while its switch is on).
    using VolumeObserver = std::function<void(float music, float effects)>;

    static CGSettings& Instance();

    // The full path of the file; empty until set (then nothing is read or written).
    void SetFileName(const std::string& path) { path_ = path; }
    const std::string& GetFileName() const { return path_; }

    // Back to the defaults, then whatever the file holds well. True when the file was
    // read and every known key in it was good.
    bool Load();
    // Writes the file; false when there is no path or it could not be written (the old
    // file then stays).
    bool Save() const;

    // The volumes as heard, 0..100: 0 while the switch is off.
    int GetMusicVolume() const;
    int GetEffectsVolume() const;
    // 0 turns the switch off; above 0 (at most 100) is the new volume, and turns the switch
    // on if it was off. Neither writes a file.
    void SetMusicVolume(int volume);
    void SetEffectsVolume(int volume);
    // The volumes kept for when a switch comes on again, 1..100.
    int GetMusicLevel() const { return musicLevel_; }
    int GetEffectsLevel() const { return effectsLevel_; }

    bool GetFullscreen() const { return fullscreen_; }
    void SetFullscreen(bool on) { fullscreen_ = on; }
    bool GetRelaxed() const { return relaxed_; }
    void SetRelaxed(bool on) { relaxed_ = on; }

    // Replaces the observer; an empty function removes it. Called by the volume setters and
    // by Load.
    void SetVolumeObserver(VolumeObserver observer) { observer_ = std::move(observer); }
    // Tells the observer the levels now.
    void NotifyVolumes() const;

    // The file's text for the current values.
    std::string ToText() const;
    // Takes the values the text holds well, defaults for the rest; true when every known
    // key was good.
    bool FromText(const std::string& text);

private:
    CGSettings() = default;
    void Defaults();
    // level takes a volume above 0; the switch follows whether the volume is above 0.
    void SetVolume(int volume, int& level, bool (CGOptions::*isOn)() const,
                   void (CGOptions::*toggle)());

    std::string path_;
    int musicLevel_ = kDefaultVolume;
    int effectsLevel_ = kDefaultVolume;
    bool fullscreen_ = false;
    bool relaxed_ = false;
    std::vector<std::string> otherLines_;  // keys of another version, written back as read
    VolumeObserver observer_;
};
