#include "engine/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSize = 1024;
constexpr int kMixingChannels = 16;

Mix_Music* AsMusic(void* music) {
    return static_cast<Mix_Music*>(music);
}

Mix_Chunk* AsChunk(void* chunk) {
    return static_cast<Mix_Chunk*>(chunk);
}

SDL_RWops* ReadFrom(const std::vector<uint8_t>& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

void AudioDevice::MusicDeleter::operator()(void* music) const {
    Mix_FreeMusic(AsMusic(music));
}

void AudioDevice::ChunkDeleter::operator()(void* chunk) const {
    Mix_FreeChunk(AsChunk(chunk));
}

std::unique_ptr<AudioDevice> AudioDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DUO_LOGW("audio", "no audio subsystem (%s): sound stays silent", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSize) != 0) {
        DUO_LOGW("audio", "no audio device (%s): sound stays silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kMixingChannels);
    DUO_LOGD("audio", "audio device open on driver %s", SDL_GetCurrentAudioDriver());
    return std::make_unique<AudioDevice>(OpenedToken{});
}

AudioDevice::~AudioDevice() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    effects_.clear();
    music_.reset();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::LoadMusic(std::vector<uint8_t> bytes) {
    UnloadMusic();
    if (bytes.empty()) {
        return false;
    }
    musicBytes_ = std::move(bytes);
    // The stream owns its reader (freesrc) and reads from musicBytes_ while it plays.
    music_.reset(Mix_LoadMUS_RW(ReadFrom(musicBytes_), 1));
    if (!music_) {
        DUO_LOGW("audio", "music does not decode: %s", Mix_GetError());
        musicBytes_.clear();
        return false;
    }
    return true;
}

void AudioDevice::UnloadMusic() {
    if (music_) {
        Mix_HaltMusic();
    }
    music_.reset();
    musicBytes_.clear();
}

bool AudioDevice::PlayMusic(bool loop) {
    if (!music_ || Mix_PlayMusic(AsMusic(music_.get()), loop ? -1 : 1) != 0) {
        DUO_LOGW("audio", "music does not play: %s", Mix_GetError());
        return false;
    }
    return true;
}

void AudioDevice::HaltMusic() {
    Mix_HaltMusic();
}

void AudioDevice::PauseMusic() {
    Mix_PauseMusic();
}

void AudioDevice::ResumeMusic() {
    Mix_ResumeMusic();
}

bool AudioDevice::IsMusicActive() const {
    return Mix_PlayingMusic() != 0;
}

bool AudioDevice::LoadEffect(const std::string& key, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        return false;
    }
    // Effects decode whole, so the bytes are not needed afterwards.
    ChunkHandle chunk(Mix_LoadWAV_RW(ReadFrom(bytes), 1));
    if (!chunk) {
        DUO_LOGW("audio", "effect %s does not decode: %s", key.c_str(), Mix_GetError());
        return false;
    }
    effects_[key] = std::move(chunk);
    return true;
}

int AudioDevice::PlayEffect(const std::string& key, bool loop, float pan, float gain) {
    auto it = effects_.find(key);
    if (it == effects_.end()) {
        return -1;
    }
    const int channel = Mix_PlayChannel(-1, AsChunk(it->second.get()), loop ? -1 : 0);
    if (channel < 0) {
        DUO_LOGW("audio", "effect %s does not play: %s", key.c_str(), Mix_GetError());
        return -1;
    }
    const float clampedPan = std::clamp(pan, -1.0f, 1.0f);
    const auto side = [](float weight) {
        return static_cast<Uint8>(std::lround(255.0f * std::min(weight, 1.0f)));
    };
    // Set on every play: a channel keeps its panning from the effect it played before.
    Mix_SetPanning(channel, side(1.0f - clampedPan), side(1.0f + clampedPan));
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) *
                                                     static_cast<float>(MIX_MAX_VOLUME))));
    return channel;
}

bool AudioDevice::IsPlaying(int channel, const std::string& key) const {
    auto it = effects_.find(key);
    return channel >= 0 && it != effects_.end() && Mix_Playing(channel) != 0 &&
           Mix_GetChunk(channel) == AsChunk(it->second.get());
}

void AudioDevice::HaltChannel(int channel) {
    if (channel >= 0) {
        Mix_HaltChannel(channel);
    }
}

void AudioDevice::HaltAllChannels() {
    Mix_HaltChannel(-1);
}

}  // namespace engine
