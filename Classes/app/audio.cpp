/*
 * Plays music and effects through the engine while honouring the player's switches. Construction
 * preloads two effects and hooks into the options and settings, so that a changed switch or volume
 * is passed on to the engine. Music requests are remembered even when they stay silent, which lets
 * TurnMusic start them later.
 */
#include "app/audio.h"

#include <iterator>

#include "engine/AudioEngine.h"
#include "storage/options.h"
#include "storage/settings.h"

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
    CGSettings::Instance().SetVolumeObserver([](float music, float effects) {
        Engine().SetMusicVolume(music);
        Engine().SetEffectsVolume(effects);
    });
    // Runs after the observer is set, since it is the observer that carries the volumes to the
    // engine.
    CGSettings::Instance().NotifyVolumes();
}

CAudio::~CAudio() {
    // The music observer captures this, so it must be gone before the object is.
    CGSettings::Instance().SetVolumeObserver({});
    CGOptions::Instance().SetMusicObserver({});
    Engine().End();
}

void CAudio::PlayMusic(const std::string& name, bool loop) {
    // Stored before the switch is read, so music asked for while it is off can still start later.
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
        PlayMusic(currentMusic_, true);
    }
}

void CAudio::PlaySoundFx(const std::string& name, bool loop) {
    if (CGOptions::Instance().GetSoundFx()) {
        Engine().PlayEffect(name, loop, 1.0f, 0.0f, 1.0f);
    }
}

void CAudio::Tool(int k) {
    if (k >= 0 && k < static_cast<int>(std::size(kToolSounds))) {
        PlaySoundFx(kToolSounds[k], false);
    }
}

void CAudio::PreloadPlayEffects() {
    for (const char* effect : {kFind, kTick, kTimeUp, kVictory, kNewRecord}) {
        Engine().PreloadEffect(effect);
    }
    for (const char* effect : kToolSounds) {
        Engine().PreloadEffect(effect);
    }
}

void CAudio::Pause() {
    Engine().StopAllEffects();
    Engine().PauseBackgroundMusic();
}

void CAudio::Resume() {
    Engine().ResumeBackgroundMusic();
}
