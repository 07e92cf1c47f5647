// The sound output of the audio facility: SDL_mixer on the default device, with one music
// stream and mixing channels for effects. Owned by AudioEngine, which keeps the observable
// state and uses a device only when one opened. Every SDL_mixer handle is owned here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioDevice {
    struct OpenedToken {};

public:
    // Opens the default output; null (and a log line) when there is no audio device.
    static std::unique_ptr<AudioDevice> Open();
    // Only Open makes devices; the token keeps the constructor to it.
    explicit AudioDevice(OpenedToken) {}
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Music: the bytes are kept for as long as the music is loaded (SDL_mixer streams from
    // them). Loading replaces the loaded music; false, with nothing loaded, when the bytes do
    // not decode. A failure here or in PlayMusic is logged as a warning naming the file.
    bool LoadMusic(const std::string& file, std::vector<uint8_t> bytes);
    void UnloadMusic();
    // Starts the loaded music from its beginning, replacing whatever played; false when
    // nothing is loaded or the mixer refuses.
    bool PlayMusic(bool loop);
    void HaltMusic();
    void PauseMusic();
    void ResumeMusic();
    // From 0 (silent) to 1 (as recorded); kept for every later music.
    void SetMusicVolume(float volume);
    // Playing or paused: SDL_mixer counts paused music as playing.
    bool IsMusicActive() const;

    // Effects, decoded whole when loaded and known by the caller's key (the file's name);
    // a failure is logged as a warning naming it.
    bool LoadEffect(const std::string& key, const std::vector<uint8_t>& bytes);
    // The channel playing it, or -1 when the effect is not loaded or no channel is free.
    // pan runs from -1 (left) to 1 (right); gain from 0 to 1.
    int PlayEffect(const std::string& key, bool loop, float pan, float gain);
    // Whether the channel is still playing the effect with this key.
    bool IsPlaying(int channel, const std::string& key) const;
    void HaltChannel(int channel);
    // Stops every effect; the music goes on.
    void HaltAllChannels();

private:
    struct MusicDeleter {
        void operator()(void* music) const;
    };
    struct ChunkDeleter {
        void operator()(void* chunk) const;
    };
    using ChunkHandle = std::unique_ptr<void, ChunkDeleter>;

    // Declared before the music handle, so the stream is freed before its bytes.
    std::vector<uint8_t> musicBytes_;
    std::unique_ptr<void, MusicDeleter> music_;
    std::string musicFile_;
    std::map<std::string, ChunkHandle> effects_;
};

}  // namespace engine
