/*
 * Starts each sound only after asking CGOptions for its switch. The constructor hooks TurnMusic
 * into those options, so flipping the music switch reaches the engine without another caller.
 */
#include "app/audio.h"

#include "engine/AudioEngine.h"
#include "storage/options.h"

namespace {
engine::AudioEngine& Engine() {
    return engine::AudioEngine::Instance();
}
}  // namespace

CAudio& CAudio::Instance() {
    static CAudio instance;
    return instance;
}

CAudio::CAudio() {
    Engine().PreloadEffect(kButtonClick);
    Engine().PreloadEffect(kFail);
    CGOptions::Instance().SetMusicObserver([this](bool on) { TurnMusic(on); });
}

CAudio::~CAudio() {
    // The observer captured this, so it has to be gone before the object is.
    CGOptions::Instance().SetMusicObserver({});
    Engine().End();
}

void CAudio::PlayMusic(const std::string& name, bool loop) {
    // Stored before the switch is tested, so music requested while music is off can still start
    // later.
    currentMusic_ = name;
    if (CGOptions::Instance().GetMusic()) {
        Engine().PlayBackgroundMusic(name, loop);
    }
}

void CAudio::TurnMusic(bool on) {
    if (!on) {
        Engine().StopBackgroundMusic();
        return;
    }
    if (!currentMusic_.empty()) {
        // PlayMusic reads the switch again, so this is heard only if GetMusic() is already true
        // when the observer runs.
        PlayMusic(currentMusic_, true);
    }
}

void CAudio::PlaySoundFx(const std::string& name, bool loop) {
    if (CGOptions::Instance().GetSoundFx()) {
        Engine().PlayEffect(name, loop, 1.0f, 0.0f, 1.0f);
    }
}

void CAudio::Pause() {
    Engine().StopAllEffects();
    Engine().PauseBackgroundMusic();
}

void CAudio::Resume() {
    Engine().ResumeBackgroundMusic();
}
