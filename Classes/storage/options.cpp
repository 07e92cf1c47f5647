/*
 * Holds two on/off bytes and mirrors them to a small file. Toggling changes only memory and sets
 * the flag that Save requires, so the file is untouched until then.
 */
#include "storage/options.h"

#include <cstdio>

#include "engine/FileUtils.h"
#include "storage/atomicfile.h"

CGOptions& CGOptions::Instance() {
    static CGOptions instance;
    return instance;
}

CGOptions::CGOptions() {
    SetFileName("options.dat");
    Load();
}

void CGOptions::SetFileName(const std::string& name) {
    path_ = engine::FileUtils::Instance().GetWritablePath() + name;
}

void CGOptions::ToggleMusic() {
    // Only the lowest bit counts, so a loaded 3 reads as on and toggles to 0; after a toggle the
    // byte is 0 or 1.
    music_ = GetMusic() ? 0 : 1;
    changed_ = true;
    if (musicObserver_) {
        musicObserver_(GetMusic());
    }
}

void CGOptions::ToggleSoundFx() {
    sound_ = GetSoundFx() ? 0 : 1;
    changed_ = true;
}

bool CGOptions::Load() {
    // Set first, so that every early return below leaves both switches on.
    music_ = 1;
    sound_ = 1;
    if (path_.empty()) {
        return false;
    }
    std::FILE* file = std::fopen(path_.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    uint8_t bytes[2] = {};
    const bool complete = std::fread(bytes, 1, 2, file) == 2;
    std::fclose(file);
    if (!complete) {
        return false;
    }
    music_ = bytes[0];
    sound_ = bytes[1];
    return true;
}

bool CGOptions::Save() {
    if (!changed_ || path_.empty()) {
        return false;
    }
    const uint8_t bytes[2] = {music_, sound_};
    return fund::WriteFileAtomically(path_, bytes, sizeof bytes);
}
