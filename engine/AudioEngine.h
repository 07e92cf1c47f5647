// The audio facility: one music channel and preloaded sound effects. One per process
// (Instance()); it opens the default audio device on first use and falls back to a silent
// back end when there is none, so every call works on any machine and the state below reads
// the same either way. End() shuts it down; the next call opens it again.
//
// Files are found and read through FileUtils (so the read hook applies). A missing file or
// one that does not decode plays nothing and is logged; nothing is reported to the caller.
//
// Limits: the mixer does not change pitch, so every effect plays at pitch 1.0 whatever is asked.
// The silent back end has no clock: there, music played once and effects played once go on
// "playing" until stopped, and undecodable files cannot be told from good ones.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class AudioDevice;

class AudioEngine {
public:
    enum class MusicState { Silent, Playing, Paused };

    static AudioEngine& Instance();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Opens the facility if it is not open: on the audio device when useDevice is true and
    // one opens, else silent. Every other call opens it with a device when needed.
    void Open(bool useDevice = true);
    bool IsOpen() const { return open_; }
    bool HasDevice() const { return device_ != nullptr; }
    // Stops everything, frees all sounds and closes the device.
    void End();

    // Starts file on the music channel from its beginning, replacing any music; the loaded
    // music is kept for the next play of the same file. When the file does not play, the
    // channel falls silent.
    void PlayBackgroundMusic(const std::string& file, bool loop);
    // Silences the channel; the music stays loaded unless releaseData.
    void StopBackgroundMusic(bool releaseData = false);
    // Pause acts only on playing music, resume only on paused music.
    void PauseBackgroundMusic();
    void ResumeBackgroundMusic();
    bool IsBackgroundMusicPlaying() const { return GetMusicState() == MusicState::Playing; }

    // Volumes from 0 (silent) to 1 (as recorded), values beyond clamped; both 1 until set
    // and again after End. The music's applies at once, also to music playing; the effects'
    // multiplies the gain of every effect started from then on.
    void SetMusicVolume(float volume);
    float GetMusicVolume() const { return musicVolume_; }
    void SetEffectsVolume(float volume);
    float GetEffectsVolume() const { return effectsVolume_; }

    // Decodes the effect and keeps it; PlayEffect preloads what was not preloaded.
    void PreloadEffect(const std::string& file);
    // Plays the effect once or looping; pan from -1 (left) to 1 (right), gain from 0 to 1,
    // pitch ignored (see above). Returns the id of this play, or 0 when it did not start.
    unsigned PlayEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void StopEffect(unsigned id);
    void StopAllEffects();

    // The state, for the game and its tests.
    MusicState GetMusicState() const;
    // The music last started (kept while paused or stopped); empty after a failure or End.
    const std::string& GetMusicFile() const { return musicFile_; }
    bool IsMusicLooping() const { return musicLoop_; }
    bool IsEffectPreloaded(const std::string& file) const;
    bool IsEffectPlaying(unsigned id) const;
    size_t GetPlayingEffectCount() const;
    // Every effect started since the facility opened, in order, and the gain each got (the
    // effects volume applied).
    const std::vector<std::string>& GetStartedEffects() const { return startedEffects_; }
    const std::vector<float>& GetStartedGains() const { return startedGains_; }

private:
    struct PlayingEffect {
        unsigned id;
        std::string file;
        int channel;  // the device's channel; -1 on the silent back end
    };

    AudioEngine();
    ~AudioEngine();
    bool EnsureEffect(const std::string& file);
    bool StillPlaying(const PlayingEffect& effect) const;
    void ForgetFinishedEffects();

    std::unique_ptr<AudioDevice> device_;
    bool open_ = false;
    MusicState musicState_ = MusicState::Silent;
    std::string musicFile_;
    bool musicLoop_ = false;
    std::string loadedMusic_;  // the file whose data is loaded, if any
    std::set<std::string> preloaded_;
    std::vector<PlayingEffect> playing_;
    std::vector<std::string> startedEffects_;
    std::vector<float> startedGains_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
