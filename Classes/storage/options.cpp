/*
 * Keeps two one-byte switches in memory, fills them from a file when the singleton is first asked
 * for, and writes them back on request. Toggling changes only memory and raises changed_, without
 * which Save writes nothing, so a caller toggles first and saves after.
 */
#include "storage/options.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "storage/atomicfile.h"
#include "storage/regularfile.h"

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
    // Goes through the getter, which looks at the lowest bit alone, so a loaded byte of 3 counts
    // as on and becomes 0.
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
    // Set before the early returns, so a failed read does not leave the earlier values standing.
    music_ = 1;
    sound_ = 1;
    if (path_.empty()) {
        return false;
    }
    // Two bytes is all the file holds; one this large is no options file.
    constexpr size_t kLargestFile = 64 * 1024;
    std::string bytes;
    const fund::FileRead result = fund::ReadRegularFile(path_, kLargestFile, bytes);
    if (result != fund::FileRead::Ok || bytes.size() < 2) {
        if (result != fund::FileRead::Ok && result != fund::FileRead::Missing) {
            DUO_LOGW("storage", "the options %s are %s: music and sound stay on", path_.c_str(),
                     fund::Describe(result));
        }
        return false;
    }
    music_ = static_cast<uint8_t>(bytes[0]);
    sound_ = static_cast<uint8_t>(bytes[1]);
    return true;
}

bool CGOptions::Save() {
    if (!changed_ || path_.empty()) {
        return false;
    }
    const uint8_t bytes[2] = {music_, sound_};
    return fund::WriteFileAtomically(path_, bytes, sizeof bytes);
}
