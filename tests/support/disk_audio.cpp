#include "support/disk_audio.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/AudioEngine.h"
#include "support/temp_dir.h"

namespace duo_test {

Samples RecordOnDisk(const std::string& file, size_t frames,
                     const std::function<void(engine::AudioEngine&)>& play) {
    constexpr size_t kChannels = 2;
    auto& audio = engine::AudioEngine::Instance();
    audio.End();
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);  // as fast as the mixer goes, not in real time
    audio.Open(true);
    EXPECT_TRUE(audio.HasDevice()) << "the disk audio driver did not open";
    if (!audio.HasDevice()) {
        audio.End();
        return {};
    }
    play(audio);
    const uintmax_t wanted = frames * kChannels * sizeof(int16_t);
    std::error_code ec;
    while (audio.HasDevice() && std::filesystem::file_size(file, ec) < wanted) {
        SDL_Delay(5);
    }
    audio.End();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<uint8_t> bytes = ReadBytes(file);
    Samples samples(bytes.size() / sizeof(int16_t));
    for (size_t i = 0; i < samples.size(); ++i) {  // little-endian, as the mixer was opened
        samples[i] = int16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return samples;
}

}  // namespace duo_test
