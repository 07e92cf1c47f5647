/*
 * Turns key=value lines into volumes and flags and back, and keeps the volumes in step with the
 * switches held by CGOptions. Loading starts from the defaults, overwrites them line by line, then
 * tells the observer. The volume setters change a level, flip the switch when needed and tell the
 * observer too, but leave the settings file alone, so a new level lasts only if Save is called
 * afterwards.
 */
#include "storage/settings.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/FileUtils.h"

#include "storage/atomicfile.h"
#include "storage/options.h"

namespace {

constexpr const char* kMusicKey = "music_volume";
constexpr const char* kEffectsKey = "effects_volume";
constexpr const char* kFullscreenKey = "fullscreen";
constexpr const char* kRelaxedKey = "relaxed";

// A volume kept for a switch: 1..100 (0 is the switch's business).
bool ToLevel(const std::string& text, int& level) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    // The whole text must be the number: from_chars stops at the space in "80 ", so ptr is not end
    // and the text is refused. A refusal leaves level as it was.
    if (r.ec != std::errc() || r.ptr != end || value < 1 || value > CGSettings::kMaxVolume) {
        return false;
    }
    level = value;
    return true;
}

bool ToSwitch(const std::string& text, bool& on) {
    if (text != "0" && text != "1") {
        return false;
    }
    on = text == "1";
    return true;
}

}  // namespace

CGSettings& CGSettings::Instance() {
    static CGSettings instance;
    return instance;
}

void CGSettings::Defaults() {
    musicLevel_ = kDefaultVolume;
    effectsLevel_ = kDefaultVolume;
    fullscreen_ = false;
    relaxed_ = false;
    otherLines_.clear();
}

bool CGSettings::Load() {
    Defaults();
    // Only a regular file of a settings file's size: anything else leaves the defaults.
    std::vector<uint8_t> bytes;
    bool good = !path_.empty() && engine::FileUtils::ReadWholeFile(path_, bytes, kMaxFileBytes);
    good = good && FromText(std::string(bytes.begin(), bytes.end()));
    NotifyVolumes();
    return good;
}

bool CGSettings::FromText(const std::string& text) {
    Defaults();
    bool good = true;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const size_t equals = line.find('=');
        // Comment lines are not kept, because ToText writes its own heading and the old ones would
        // pile up with each load and save.
        if (line.empty() || line.front() == '#' || equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == kMusicKey) {
            // The parse stands left of && so that it still runs after an earlier bad line; with
            // good first, one bad value would discard the good ones after it.
            good = ToLevel(value, musicLevel_) && good;
        } else if (key == kEffectsKey) {
            good = ToLevel(value, effectsLevel_) && good;
        } else if (key == kFullscreenKey) {
            good = ToSwitch(value, fullscreen_) && good;
        } else if (key == kRelaxedKey) {
            good = ToSwitch(value, relaxed_) && good;
        } else if (otherLines_.size() < 100 && line.size() < 200) {
            otherLines_.push_back(line);
        }
    }
    return good;
}

std::string CGSettings::ToText() const {
    std::string text = "# Duoscope's settings (the music and sound switches are in options.dat)\n";
    text += std::string(kMusicKey) + "=" + std::to_string(musicLevel_) + "\n";
    text += std::string(kEffectsKey) + "=" + std::to_string(effectsLevel_) + "\n";
    text += std::string(kFullscreenKey) + "=" + (fullscreen_ ? "1" : "0") + "\n";
    text += std::string(kRelaxedKey) + "=" + (relaxed_ ? "1" : "0") + "\n";
    for (const std::string& line : otherLines_) {
        text += line + "\n";
    }
    return text;
}

bool CGSettings::Save() const {
    if (path_.empty()) {
        return false;
    }
    const std::string text = ToText();
    return fund::WriteFileAtomically(path_, text.data(), text.size());
}

int CGSettings::GetMusicVolume() const {
    return CGOptions::Instance().GetMusic() ? musicLevel_ : 0;
}

int CGSettings::GetEffectsVolume() const {
    return CGOptions::Instance().GetSoundFx() ? effectsLevel_ : 0;
}

void CGSettings::SetMusicVolume(int volume) {
    SetVolume(volume, musicLevel_, &CGOptions::GetMusic, &CGOptions::ToggleMusic);
}

void CGSettings::SetEffectsVolume(int volume) {
    SetVolume(volume, effectsLevel_, &CGOptions::GetSoundFx, &CGOptions::ToggleSoundFx);
}

void CGSettings::SetVolume(int volume, int& level, bool (CGOptions::*isOn)() const,
                           void (CGOptions::*toggle)()) {
    CGOptions& options = CGOptions::Instance();
    volume = std::clamp(volume, 0, kMaxVolume);
    // A volume of 0 leaves the level alone: after 30 and then 0 it is still 30. The level is set
    // before the toggle so that an observer called from there already finds the new one.
    if (volume > 0) {
        level = volume;
    }
    // Toggles only on a mismatch: going from 40 to 60 with the switch on must not turn it off.
    if ((volume > 0) != (options.*isOn)()) {
        (options.*toggle)();
        options.Save();
    }
    NotifyVolumes();
}

void CGSettings::NotifyVolumes() const {
    // The cast comes before the division, since 80 / 100 in integers would give 0, not 0.8.
    if (observer_) {
        // The levels the switches bring back: a switch that is off plays nothing anyway.
        observer_(static_cast<float>(musicLevel_) / kMaxVolume,
                  static_cast<float>(effectsLevel_) / kMaxVolume);
    }
}
