/*
 * Keeps the music and effect state that the game sees, and passes the work to an AudioDevice when
 * one opened; without one, the same calls only update that state. Playing anything opens the
 * facility first, then reads and loads the file unless it is already loaded. The device is not
 * asked to report endings: whether music or an effect is still playing is checked when someone
 * asks. Each started effect gets an id tied to a device channel, and since channels are reused, an
 * entry counts only while its channel still plays its file.
 */
#include "engine/AudioEngine.h"

#include <algorithm>

#include "engine/AudioDevice.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Why a sound file gave no bytes, for the warning.
const char* WhyUnread(const std::string& file) {
    return FileUtils::Instance().IsFileExist(file) ? "the file is unreadable or empty"
                                                   : "no such file";
}

}  // namespace

AudioEngine& AudioEngine::Instance() {
    // Built on the first call and destroyed at program exit, where the destructor runs End.
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine() {
    End();
}

void AudioEngine::Open(bool useDevice) {
    // Once open, the argument has no effect. A caller who wants the silent back end has to ask for
    // it before anything is played or preloaded, as those calls open with a device.
    if (open_) {
        return;
    }
    open_ = true;
    if (useDevice) {
        device_ = AudioDevice::Open();
    }
    if (device_) {
        // A volume set before opening was only stored, so the new device is given it here.
        device_->SetMusicVolume(musicVolume_);
    }
}

// Brings the state back to its first values, except nextEffectId_: it keeps counting, so an id
// from before End does not match a later effect.
void AudioEngine::End() {
    device_.reset();
    open_ = false;
    musicState_ = MusicState::Silent;
    musicFile_.clear();
    musicLoop_ = false;
    loadedMusic_.clear();
    preloaded_.clear();
    playing_.clear();
    startedEffects_.clear();
    startedGains_.clear();
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
}

void AudioEngine::SetMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (device_) {
        device_->SetMusicVolume(musicVolume_);
    }
}

void AudioEngine::SetEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioEngine::PlayBackgroundMusic(const std::string& file, bool loop) {
    Open();
    // The same file as last time is neither read nor decoded again.
    bool ready = loadedMusic_ == file && !file.empty();
    if (!ready) {
        // Forgotten before the attempt, so a failed load does not leave the old name standing for
        // data that is gone.
        loadedMusic_.clear();
        std::vector<uint8_t> bytes = FileUtils::Instance().GetDataFromFile(file);
        if (bytes.empty()) {
            DUO_LOGW("audio", "music %s does not play: %s", file.c_str(), WhyUnread(file));
        }
        // Without a device, having bytes is enough to count as ready, and only the name is kept.
        ready = !bytes.empty() && (!device_ || device_->LoadMusic(file, std::move(bytes)));
        if (ready) {
            loadedMusic_ = file;
        }
    }
    if (ready && device_) {
        ready = device_->PlayMusic(loop);
    }
    // Each failure above was logged with its reason.
    if (!ready) {
        // When the file could not be read, the device was never asked to load and may still be
        // playing the previous music; this stops and unloads it.
        StopBackgroundMusic(true);
        musicFile_.clear();
        musicLoop_ = false;
        return;
    }
    musicState_ = MusicState::Playing;
    musicFile_ = file;
    musicLoop_ = loop;
}

void AudioEngine::StopBackgroundMusic(bool releaseData) {
    if (device_) {
        device_->HaltMusic();
        if (releaseData) {
            device_->UnloadMusic();
        }
    }
    if (releaseData) {
        // Cleared together with the device's music. If the name stayed, the next play of that file
        // would skip loading and find nothing to play.
        loadedMusic_.clear();
    }
    musicState_ = MusicState::Silent;
}

void AudioEngine::PauseBackgroundMusic() {
    // Asks GetMusicState rather than the stored state, so music that has ended by itself does not
    // become paused.
    if (GetMusicState() != MusicState::Playing) {
        return;
    }
    if (device_) {
        device_->PauseMusic();
    }
    musicState_ = MusicState::Paused;
}

void AudioEngine::ResumeBackgroundMusic() {
    if (musicState_ != MusicState::Paused) {
        return;
    }
    if (device_) {
        device_->ResumeMusic();
    }
    musicState_ = MusicState::Playing;
}

AudioEngine::MusicState AudioEngine::GetMusicState() const {
    // Music played once ends by itself on a device.
    if (musicState_ == MusicState::Playing && device_ && !device_->IsMusicActive()) {
        // The stored state is left at Playing; the end is worked out again at each call.
        return MusicState::Silent;
    }
    return musicState_;
}

bool AudioEngine::EnsureEffect(const std::string& file) {
    Open();
    // A file loaded once is not read again until End clears the set, even if it changes on disk.
    if (preloaded_.count(file) != 0) {
        return true;
    }
    const std::vector<uint8_t> bytes = FileUtils::Instance().GetDataFromFile(file);
    if (bytes.empty()) {
        DUO_LOGW("audio", "effect %s does not load: %s", file.c_str(), WhyUnread(file));
        return false;
    }
    // The device names its own failure.
    if (device_ && !device_->LoadEffect(file, bytes)) {
        return false;
    }
    // Recorded only after loading worked, so a failed file is tried again at the next call.
    preloaded_.insert(file);
    return true;
}

void AudioEngine::PreloadEffect(const std::string& file) {
    EnsureEffect(file);
}

unsigned AudioEngine::PlayEffect(const std::string& file, bool loop, float /*pitch*/, float pan,
                                 float gain) {
    if (!EnsureEffect(file)) {
        return 0;
    }
    int channel = -1;
    // The effects volume is applied once, at the start: gain 0.5 at volume 0.5 is played at 0.25,
    // and later volume changes do not reach it.
    const float heard = std::clamp(gain, 0.0f, 1.0f) * effectsVolume_;
    if (device_) {
        channel = device_->PlayEffect(file, loop, pan, heard);
        if (channel < 0) {
            return 0;
        }
    }
    // The mixer hands out free channels only: whatever this one played before has ended,
    // even when it was the same effect.
    std::erase_if(playing_, [channel](const PlayingEffect& e) {
        // Entries of the silent back end all carry -1, so without the first test each new effect
        // there would remove the others.
        return e.channel >= 0 && e.channel == channel;
    });
    ForgetFinishedEffects();
    // Ids start at 1, which leaves 0 to mean that nothing started.
    const unsigned id = nextEffectId_++;
    playing_.push_back({id, file, channel});
    startedEffects_.push_back(file);
    // Pushed together with the name, so an index means the same play in both lists.
    startedGains_.push_back(heard);
    return id;
}

void AudioEngine::StopEffect(unsigned id) {
    auto it = std::find_if(playing_.begin(), playing_.end(),
                           [id](const PlayingEffect& e) { return e.id == id; });
    if (it == playing_.end()) {
        return;
    }
    // The channel may have gone to another effect since this one ended; halting it unchecked would
    // cut that one off.
    if (device_ && StillPlaying(*it)) {
        device_->HaltChannel(it->channel);
    }
    playing_.erase(it);
}

void AudioEngine::StopAllEffects() {
    if (device_) {
        device_->HaltAllChannels();
    }
    playing_.clear();
}

bool AudioEngine::StillPlaying(const PlayingEffect& effect) const {
    // With no device nothing ends by itself, so each entry counts as playing until it is stopped.
    return !device_ || device_->IsPlaying(effect.channel, effect.file);
}

void AudioEngine::ForgetFinishedEffects() {
    // Run at each start, which keeps finished plays from piling up in the list.
    std::erase_if(playing_, [this](const PlayingEffect& e) { return !StillPlaying(e); });
}

bool AudioEngine::IsEffectPreloaded(const std::string& file) const {
    return preloaded_.count(file) != 0;
}

bool AudioEngine::IsEffectPlaying(unsigned id) const {
    return std::any_of(playing_.begin(), playing_.end(), [this, id](const PlayingEffect& e) {
        return e.id == id && StillPlaying(e);
    });
}

size_t AudioEngine::GetPlayingEffectCount() const {
    return static_cast<size_t>(
        std::count_if(playing_.begin(), playing_.end(),
                      [this](const PlayingEffect& e) { return StillPlaying(e); }));
}

}  // namespace engine
