/*
 * Mixes one music source and a fixed set of effect channels into 16-bit stereo inside SDL's audio
 * callback. Each callback goes from OnMix to Mix, which adds the music and then every channel into
 * a 32-bit sum and clamps it once at the end. The other methods run on the caller's side and take
 * a DeviceLock before they touch the music or the channels, which the callback also reads and
 * changes. Channels hold plain pointers to sounds owned by effects_, so a sound has to leave its
 * channels before it is freed. Decoding is done before the lock is taken, so a slow file does not
 * hold up the callback.
 */
#include "engine/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr int kSamplesPerCallback = 1024;
constexpr int kMixingChannels = 16;
// A gain of one, in the fixed point the mixing multiplies by.
constexpr int kUnity = 1 << 15;
constexpr const char* kUndecodable = "neither a WAV nor an MP3 that decodes";

// Locks the device for the scope, so the callback sees each change whole.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device); }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

// pan from -1 (left) to 1 (right) with a gain from 0 to 1, as 8-bit sides and a 7-bit
// volume (the steps other platforms' mixers take, so a sound is as loud as it was there).
std::pair<int, int> Gains(float pan, float gain) {
    // A centred pan leaves both sides at full, and moving to one side only lowers the other. With
    // pan 0.5 and gain 1 the left weight 0.5 gives side 128 and the right weight 1.5 is capped to
    // 255, so the result is 16448 and 32768 out of kUnity.
    const float clampedPan = std::clamp(pan, -1.0f, 1.0f);
    const auto side = [](float weight) {
        return static_cast<int>(std::lround(255.0f * std::min(weight, 1.0f)));
    };
    const int volume = static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * 128.0f));
    // Multiplying before dividing keeps the precision; the largest product, 128 * 255 * 32768,
    // still fits a 32-bit int.
    const auto scaled = [volume](int s) { return volume * s * kUnity / (128 * 255); };
    return {scaled(side(1.0f - clampedPan)), scaled(side(1.0f + clampedPan))};
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DUO_LOGW("audio", "no audio subsystem (%s): sound stays silent", SDL_GetError());
        return nullptr;
    }
    auto device = std::make_unique<AudioDevice>(OpenedToken{});
    // The buffers and channels get their final size before the audio thread can call in, so the
    // callback never has to grow them.
    device->channels_.resize(kMixingChannels);
    device->musicPiece_.resize(kSamplesPerCallback * kAudioChannels);
    device->sum_.resize(kSamplesPerCallback * kAudioChannels);
    SDL_AudioSpec want{};
    want.freq = kAudioFrequency;
    want.format = AUDIO_S16SYS;
    want.channels = kAudioChannels;
    want.samples = kSamplesPerCallback;
    want.callback = &AudioDevice::OnMix;
    // The callback keeps this raw pointer. It stays good when the unique_ptr is returned, since
    // the object itself does not move.
    want.userdata = device.get();
    // No changes allowed: SDL converts to whatever the hardware takes, so the callback is
    // always asked for this format and at most this many samples.
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    // The destructor skips a device that did not open, so the subsystem started above is given
    // back here.
    if (device->device_ == 0) {
        DUO_LOGW("audio", "no audio device (%s): sound stays silent", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused; the callbacks start with this call.
    SDL_PauseAudioDevice(device->device_, 0);
    DUO_LOGD("audio", "audio device open on driver %s", SDL_GetCurrentAudioDriver());
    return device;
}

// Closing comes first: it ends the callbacks before the members they use are destroyed.
AudioDevice::~AudioDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioDevice::OnMix(void* self, uint8_t* out, int bytes) {
    static_cast<AudioDevice*>(self)->Mix(reinterpret_cast<int16_t*>(out),
                                         static_cast<size_t>(bytes) / sizeof(int16_t));
}

void AudioDevice::Mix(int16_t* out, size_t count) {
    // SDL never asks for more than the samples the device was opened with; the rest would be
    // silence.
    std::fill_n(out + std::min(count, sum_.size()), count - std::min(count, sum_.size()), 0);
    count = std::min(count, sum_.size());
    // The sum still holds the previous callback's samples, and the mixing below only adds to it.
    std::fill_n(sum_.begin(), count, 0);
    MixMusic(count);
    for (Channel& channel : channels_) {
        MixChannel(channel, count);
    }
    for (size_t i = 0; i < count; ++i) {
        // Clamping waits until everything is added: 30000 and 10000 make 40000, which goes out as
        // 32767 instead of wrapping to a negative sample. The music and 16 channels at full gain
        // stay far inside 32 bits.
        out[i] = static_cast<int16_t>(std::clamp(sum_[i], -32768, 32767));
    }
}

void AudioDevice::MixMusic(size_t count) {
    if (!music_.playing || music_.paused) {
        return;
    }
    size_t done = 0;
    // One callback may need several passes when the music loops. With 1500 samples left and 2048
    // wanted, the first pass gives 1500, the music starts over, and the second gives the other
    // 548.
    while (done < count) {
        const size_t got = ReadMusic(musicPiece_.data() + done, count - done);
        done += got;
        if (done == count) {
            break;
        }
        // Getting nothing is normal when the last callback ended exactly on the final sample, as
        // `at` is then above zero. Nothing at position zero means there is nothing to loop, and
        // going on would never end.
        if (!music_.loop || (got == 0 && music_.at == 0)) {
            music_.playing = false;  // the end, or a stream that gives nothing
            break;
        }
        music_.at = 0;
        if (music_.stream && !music_.stream->Rewind()) {
            music_.playing = false;
            break;
        }
    }
    // Only what was read is added, so music that ends partway leaves the rest of the callback to
    // the effects or to silence.
    for (size_t i = 0; i < done; ++i) {
        sum_[i] += musicPiece_[i] * musicGain_ / kUnity;
    }
}

size_t AudioDevice::ReadMusic(int16_t* out, size_t count) {
    if (music_.stream) {
        const size_t got = music_.stream->Read(out, count);
        // For a stream this only counts samples since the last start, which lets MixMusic
        // recognise one that gives nothing; the decoder keeps its own place. For whole music it is
        // the read position.
        music_.at += got;
        return got;
    }
    const std::vector<int16_t>& samples = music_.whole.samples;
    const size_t got = std::min(count, samples.size() - music_.at);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(music_.at), got, out);
    music_.at += got;
    return got;
}

// Adds the channel's sound to the sum, starting over within the same callback if it loops. A
// looping sound of 600 samples fills 2048 as 600, 600, 600 and 248, and the next callback goes on
// from 248.
void AudioDevice::MixChannel(Channel& channel, size_t count) {
    size_t i = 0;
    while (channel.sound != nullptr && i < count) {
        const std::vector<int16_t>& samples = channel.sound->samples;
        const size_t n = std::min(count - i, samples.size() - channel.at);
        // Samples are taken in pairs, as each side has its own gain.
        for (size_t k = 0; k + 1 < n; k += 2) {
            sum_[i + k] += samples[channel.at + k] * channel.left / kUnity;
            sum_[i + k + 1] += samples[channel.at + k + 1] * channel.right / kUnity;
        }
        i += n;
        channel.at += n;
        if (channel.at >= samples.size()) {
            channel.at = 0;
            // An empty sound is dropped even when looping, since it would never advance `i`. A
            // null sound also marks the channel as free for PlayEffect.
            if (!channel.loop || samples.empty()) {
                channel.sound = nullptr;
            }
        }
    }
}

bool AudioDevice::LoadMusic(const std::string& file, std::vector<uint8_t> bytes) {
    // Unloading first means that each failure below leaves nothing loaded.
    UnloadMusic();
    if (bytes.empty()) {
        DUO_LOGW("audio", "music %s does not play: no bytes", file.c_str());
        return false;
    }
    // Decoded off the lock: the stream reads from the bytes' buffer, which a move keeps.
    Music music;
    music.stream = Mp3Stream::Open(bytes);
    if (!music.stream) {
        music.whole.samples = DecodeSound(bytes);
    }
    if (!music.stream && music.whole.samples.empty()) {
        DUO_LOGW("audio", "music %s does not decode: %s", file.c_str(), kUndecodable);
        return false;
    }
    DeviceLock lock(device_);
    // The bytes and the music that may read them change under one lock. The new music has
    // `playing` false, so it stays silent until PlayMusic.
    musicBytes_ = std::move(bytes);
    music_ = std::move(music);
    musicFile_ = file;
    return true;
}

void AudioDevice::UnloadMusic() {
    DeviceLock lock(device_);
    // The stream goes before the bytes it reads from.
    music_ = Music{};
    musicBytes_.clear();
    musicFile_.clear();
}

bool AudioDevice::PlayMusic(bool loop) {
    DeviceLock lock(device_);
    if (!music_.stream && music_.whole.samples.empty()) {
        DUO_LOGW("audio", "%s", "music does not play: none is loaded");
        return false;
    }
    // An earlier play may have left the stream anywhere, so it is taken back to the start; whole
    // music needs only `at` set to zero.
    if (music_.stream && !music_.stream->Rewind()) {
        DUO_LOGW("audio", "music %s does not play: it does not start over", musicFile_.c_str());
        return false;
    }
    music_.at = 0;
    music_.loop = loop;
    music_.playing = true;
    music_.paused = false;
    return true;
}

void AudioDevice::HaltMusic() {
    DeviceLock lock(device_);
    // The music stays loaded and keeps its position, but PlayMusic starts it from the beginning
    // anyway.
    music_.playing = false;
    music_.paused = false;
}

void AudioDevice::PauseMusic() {
    DeviceLock lock(device_);
    // Music that is not playing is never marked as paused.
    music_.paused = music_.playing;
}

void AudioDevice::ResumeMusic() {
    DeviceLock lock(device_);
    music_.paused = false;
}

void AudioDevice::SetMusicVolume(float volume) {
    // In the 7-bit steps of the effects' gains, so both volumes move alike.
    const int steps = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 128.0f));
    DeviceLock lock(device_);
    // A volume of 0.5 becomes 64 steps and a gain of 16384, half of kUnity.
    musicGain_ = steps * kUnity / 128;
}

bool AudioDevice::IsMusicActive() const {
    DeviceLock lock(device_);
    // The callback clears this flag when music played once runs out; pausing leaves it set.
    return music_.playing;
}

bool AudioDevice::LoadEffect(const std::string& key, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        DUO_LOGW("audio", "effect %s does not load: no bytes", key.c_str());
        return false;
    }
    auto sound = std::make_unique<Sound>();
    // Decoding into a new sound first means a failed load leaves the sound already held under this
    // key in place.
    sound->samples = DecodeSound(bytes);
    if (sound->samples.empty()) {
        DUO_LOGW("audio", "effect %s does not decode: %s", key.c_str(), kUndecodable);
        return false;
    }
    auto it = effects_.find(key);
    if (it != effects_.end()) {
        // Channels may still point to the old sound, which the assignment below frees. The map
        // itself needs no lock, as the callback reaches sounds only through the channels.
        HaltSound(it->second.get());
    }
    effects_[key] = std::move(sound);
    return true;
}

void AudioDevice::HaltSound(const Sound* sound) {
    DeviceLock lock(device_);
    for (Channel& channel : channels_) {
        if (channel.sound == sound) {
            channel.sound = nullptr;
        }
    }
}

int AudioDevice::PlayEffect(const std::string& key, bool loop, float pan, float gain) {
    auto it = effects_.find(key);
    if (it == effects_.end()) {
        return -1;
    }
    // Held from the search to the assignment, so the callback sees the channel filled in as a
    // whole.
    DeviceLock lock(device_);
    auto free = std::find_if(channels_.begin(), channels_.end(),
                             [](const Channel& c) { return c.sound == nullptr; });
    if (free == channels_.end()) {
        DUO_LOGW("audio", "effect %s does not play: every channel is busy", key.c_str());
        return -1;
    }
    const auto [left, right] = Gains(pan, gain);
    *free = Channel{it->second.get(), 0, loop, left, right};
    return static_cast<int>(free - channels_.begin());
}

bool AudioDevice::IsPlaying(int channel, const std::string& key) const {
    auto it = effects_.find(key);
    if (channel < 0 || channel >= static_cast<int>(channels_.size()) || it == effects_.end()) {
        return false;
    }
    DeviceLock lock(device_);
    // Compares the sound, not just whether the channel is busy, so a channel since given to
    // another effect answers false. The same effect started again there answers true.
    return channels_[static_cast<size_t>(channel)].sound == it->second.get();
}

void AudioDevice::HaltChannel(int channel) {
    // Any number outside the channels is ignored, including the -1 of a failed PlayEffect.
    if (channel >= 0 && channel < static_cast<int>(channels_.size())) {
        DeviceLock lock(device_);
        channels_[static_cast<size_t>(channel)].sound = nullptr;
    }
}

void AudioDevice::HaltAllChannels() {
    DeviceLock lock(device_);
    for (Channel& channel : channels_) {
        channel.sound = nullptr;
    }
}

}  // namespace engine
