// The sound output of the audio facility: SDL's default audio device, into which one music
// stream and up to 16 effects are mixed here (AudioDecoder.h turns the files into samples).
// Owned by AudioEngine, which keeps the observable state and uses a device only when one
// opened. The mixing runs on SDL's audio thread; every call here takes the device's lock,
// and nothing in the callback allocates.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioDecoder.h"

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

    // Music: the bytes are kept for as long as the music is loaded (an MP3 streams from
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
    // Playing or paused (as the mixers of other platforms count it).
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
    struct Sound {
        std::vector<int16_t> samples;  // stereo, interleaved
    };
    struct Channel {
        const Sound* sound = nullptr;  // null: free
        size_t at = 0;                 // the next sample
        bool loop = false;
        int left = 0;  // gains, out of kUnity
        int right = 0;
    };
    struct Music {
        std::unique_ptr<Mp3Stream> stream;  // an MP3, decoded as it plays
        Sound whole;                        // or any other sound, decoded whole
        size_t at = 0;
        bool playing = false;
        bool paused = false;
        bool loop = false;
    };

    static void OnMix(void* self, uint8_t* out, int bytes);
    void Mix(int16_t* out, size_t count);
    void MixMusic(size_t count);
    size_t ReadMusic(int16_t* out, size_t count);
    void MixChannel(Channel& channel, size_t count);
    void HaltSound(const Sound* sound);

    uint32_t device_ = 0;
    // Declared before the music, so the stream is freed before its bytes.
    std::vector<uint8_t> musicBytes_;
    Music music_;
    std::string musicFile_;
    int musicGain_ = 1 << 15;  // out of kUnity
    // Room for one callback's music and its sum, made at open.
    std::vector<int16_t> musicPiece_;
    std::vector<int32_t> sum_;
    std::vector<Channel> channels_;
    std::map<std::string, std::unique_ptr<Sound>> effects_;
};

}  // namespace engine
