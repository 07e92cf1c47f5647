// What the player would hear, sample for sample: the engine's audio facility opened on SDL's
// disk audio driver, whose file is the mixer's output (44.1 kHz, 16-bit, stereo,
// interleaved), run as fast as the mixer goes rather than in real time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class AudioEngine;
}

namespace duo_test {

using Samples = std::vector<int16_t>;

// Opens the facility on the disk driver writing to file, calls play, lets the mixer write at
// least frames stereo frames after it (before it, silence), shuts the facility down and
// returns what it wrote. An empty result (and a failed expectation) when the driver does not
// open.
Samples RecordOnDisk(const std::string& file, size_t frames,
                     const std::function<void(engine::AudioEngine&)>& play);

}  // namespace duo_test
