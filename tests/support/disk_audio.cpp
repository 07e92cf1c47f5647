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
    // The driver writes from the moment it opens, silence until play starts something, and
    // a busy machine may let it write seconds of it first: the frames count from play on.
    std::error_code ec;
    play(audio);
    const uintmax_t before = std::filesystem::file_size(file, ec);
    EXPECT_FALSE(ec) << "no recording at " << file;
    const uintmax_t wanted = before + frames * kChannels * sizeof(int16_t);
    while (audio.HasDevice() && std::filesystem::file_size(file, ec) < wanted && !ec) {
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
