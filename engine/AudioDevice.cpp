#include "engine/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/SharedLibrary.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSize = 1024;
constexpr int kMixingChannels = 16;

// SDL_mixer with its codecs is opened when the first device opens, not when the program
// starts (see SharedLibrary): the functions of it used here, by their declared types.
struct MixerLibrary {
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_GetChunk) GetChunk = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_Init) Init = nullptr;
    decltype(&::Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_PauseMusic) PauseMusic = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&::Mix_Quit) Quit = nullptr;
    decltype(&::Mix_ResumeMusic) ResumeMusic = nullptr;
    decltype(&::Mix_SetPanning) SetPanning = nullptr;
    decltype(&::Mix_Volume) Volume = nullptr;
    decltype(&::Mix_VolumeMusic) VolumeMusic = nullptr;
};

const MixerLibrary* LoadMixer() {
    static SharedLibrary library("libSDL2_mixer-2.0.so.0");
    static MixerLibrary table;
    return library.BindTable(table,
                             Function(&MixerLibrary::AllocateChannels, "Mix_AllocateChannels"),
                             Function(&MixerLibrary::CloseAudio, "Mix_CloseAudio"),
                             Function(&MixerLibrary::FreeChunk, "Mix_FreeChunk"),
                             Function(&MixerLibrary::FreeMusic, "Mix_FreeMusic"),
                             Function(&MixerLibrary::GetChunk, "Mix_GetChunk"),
                             Function(&MixerLibrary::HaltChannel, "Mix_HaltChannel"),
                             Function(&MixerLibrary::HaltMusic, "Mix_HaltMusic"),
                             Function(&MixerLibrary::Init, "Mix_Init"),
                             Function(&MixerLibrary::LoadMUS_RW, "Mix_LoadMUS_RW"),
                             Function(&MixerLibrary::LoadWAV_RW, "Mix_LoadWAV_RW"),
                             Function(&MixerLibrary::OpenAudio, "Mix_OpenAudio"),
                             Function(&MixerLibrary::PauseMusic, "Mix_PauseMusic"),
                             Function(&MixerLibrary::PlayChannelTimed, "Mix_PlayChannelTimed"),
                             Function(&MixerLibrary::PlayMusic, "Mix_PlayMusic"),
                             Function(&MixerLibrary::Playing, "Mix_Playing"),
                             Function(&MixerLibrary::PlayingMusic, "Mix_PlayingMusic"),
                             Function(&MixerLibrary::Quit, "Mix_Quit"),
                             Function(&MixerLibrary::ResumeMusic, "Mix_ResumeMusic"),
                             Function(&MixerLibrary::SetPanning, "Mix_SetPanning"),
                             Function(&MixerLibrary::Volume, "Mix_Volume"),
                             Function(&MixerLibrary::VolumeMusic, "Mix_VolumeMusic"));
}

// Null when the library cannot be opened.
const MixerLibrary* Mixer() {
    static const MixerLibrary* const api = LoadMixer();
    return api;
}

// Only reached from an open device, so the library is there.
const MixerLibrary& Mix() {
    return *Mixer();
}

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
    Mix().FreeMusic(AsMusic(music));
}

void AudioDevice::ChunkDeleter::operator()(void* chunk) const {
    Mix().FreeChunk(AsChunk(chunk));
}

std::unique_ptr<AudioDevice> AudioDevice::Open() {
    if (Mixer() == nullptr) {
        DUO_LOGW("audio", "%s", "no audio library: sound stays silent");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        DUO_LOGW("audio", "no audio subsystem (%s): sound stays silent", SDL_GetError());
        return nullptr;
    }
    Mix().Init(MIX_INIT_MP3);
    if (Mix().OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kChunkSize) != 0) {
        DUO_LOGW("audio", "no audio device (%s): sound stays silent", Mix_GetError());
        Mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix().AllocateChannels(kMixingChannels);
    DUO_LOGD("audio", "audio device open on driver %s", SDL_GetCurrentAudioDriver());
    return std::make_unique<AudioDevice>(OpenedToken{});
}

AudioDevice::~AudioDevice() {
    Mix().HaltChannel(-1);
    Mix().HaltMusic();
    effects_.clear();
    music_.reset();
    Mix().CloseAudio();
    Mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::LoadMusic(const std::string& file, std::vector<uint8_t> bytes) {
    UnloadMusic();
    if (bytes.empty()) {
        DUO_LOGW("audio", "music %s does not play: no bytes", file.c_str());
        return false;
    }
    musicBytes_ = std::move(bytes);
    // The stream owns its reader (freesrc) and reads from musicBytes_ while it plays.
    music_.reset(Mix().LoadMUS_RW(ReadFrom(musicBytes_), 1));
    if (!music_) {
        DUO_LOGW("audio", "music %s does not decode: %s", file.c_str(), Mix_GetError());
        musicBytes_.clear();
        return false;
    }
    musicFile_ = file;
    return true;
}

void AudioDevice::UnloadMusic() {
    if (music_) {
        Mix().HaltMusic();
    }
    music_.reset();
    musicBytes_.clear();
    musicFile_.clear();
}

bool AudioDevice::PlayMusic(bool loop) {
    if (!music_) {
        DUO_LOGW("audio", "%s", "music does not play: none is loaded");
        return false;
    }
    if (Mix().PlayMusic(AsMusic(music_.get()), loop ? -1 : 1) != 0) {
        DUO_LOGW("audio", "music %s does not play: %s", musicFile_.c_str(), Mix_GetError());
        return false;
    }
    return true;
}

void AudioDevice::HaltMusic() {
    Mix().HaltMusic();
}

void AudioDevice::PauseMusic() {
    Mix().PauseMusic();
}

void AudioDevice::ResumeMusic() {
    Mix().ResumeMusic();
}

void AudioDevice::SetMusicVolume(float volume) {
    Mix().VolumeMusic(static_cast<int>(
        std::lround(std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(MIX_MAX_VOLUME))));
}

bool AudioDevice::IsMusicActive() const {
    return Mix().PlayingMusic() != 0;
}

bool AudioDevice::LoadEffect(const std::string& key, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        DUO_LOGW("audio", "effect %s does not load: no bytes", key.c_str());
        return false;
    }
    // Effects decode whole, so the bytes are not needed afterwards.
    ChunkHandle chunk(Mix().LoadWAV_RW(ReadFrom(bytes), 1));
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
    const int channel = Mix().PlayChannelTimed(-1, AsChunk(it->second.get()), loop ? -1 : 0, -1);
    if (channel < 0) {
        DUO_LOGW("audio", "effect %s does not play: %s", key.c_str(), Mix_GetError());
        return -1;
    }
    const float clampedPan = std::clamp(pan, -1.0f, 1.0f);
    const auto side = [](float weight) {
        return static_cast<Uint8>(std::lround(255.0f * std::min(weight, 1.0f)));
    };
    // Set on every play: a channel keeps its panning from the effect it played before.
    Mix().SetPanning(channel, side(1.0f - clampedPan), side(1.0f + clampedPan));
    Mix().Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) *
                                                       static_cast<float>(MIX_MAX_VOLUME))));
    return channel;
}

bool AudioDevice::IsPlaying(int channel, const std::string& key) const {
    auto it = effects_.find(key);
    return channel >= 0 && it != effects_.end() && Mix().Playing(channel) != 0 &&
           Mix().GetChunk(channel) == AsChunk(it->second.get());
}

void AudioDevice::HaltChannel(int channel) {
    if (channel >= 0) {
        Mix().HaltChannel(channel);
    }
}

void AudioDevice::HaltAllChannels() {
    Mix().HaltChannel(-1);
}

}  // namespace engine
