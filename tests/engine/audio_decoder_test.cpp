// The sounds the game ships decode to the device's format: stereo 16-bit at 44.1 kHz.
#include "engine/AudioDecoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector rather than an error, so a missing resource
// shows up in the callers' assertions.
std::vector<uint8_t> ReadResource(const std::string& name) {
    std::ifstream in(std::string(DUO_RESOURCES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AudioDecoderTest, ShippedSoundsDecodeToStereoAndOtherBytesToNothing) {
    // fail.mp3 and ButtonClick.wav are mono: each sample comes out on both sides.
    for (const char* name : {"background.mp3", "fail.mp3", "ButtonClick.wav"}) {
        SCOPED_TRACE(name);
        const std::vector<int16_t> samples = engine::DecodeSound(ReadResource(name));
        // 2000 samples are 1000 stereo pairs, about 23 ms at 44.1 kHz.
        ASSERT_GT(samples.size(), 2000u);
        EXPECT_EQ(samples.size() % 2, 0u);
    }
    const std::vector<int16_t> click = engine::DecodeSound(ReadResource("ButtonClick.wav"));
    // Samples are interleaved, so i is the left side and i + 1 the right.
    for (size_t i = 0; i < click.size(); i += 2) {
        ASSERT_EQ(click[i], click[i + 1]) << i;
    }
    for (const std::string bytes : {"", "not a sound", "RIFF....WAVEjunk"}) {
        EXPECT_TRUE(engine::DecodeSound({bytes.begin(), bytes.end()}).empty()) << bytes;
    }
}

TEST(AudioDecoderTest, AStreamReadsTheWholeDecodingAndStartsOverWhenRewound) {
    const std::vector<uint8_t> bytes = ReadResource("fail.mp3");
    const std::vector<int16_t> whole = engine::DecodeSound(bytes);
    auto stream = engine::Mp3Stream::Open(bytes);
    ASSERT_NE(stream, nullptr);
    for (int round = 0; round < 2; ++round) {
        // The 100 spare samples let a stream that runs past the end show up as a wrong size.
        std::vector<int16_t> read(whole.size() + 100);
        size_t got = 0;
        // Read returns how many samples it stored, and 0 ends the loop. The odd request of 777
        // puts chunk borders between the left and right sample of a pair. Once the buffer is full
        // the request itself shrinks to 0.
        while (size_t n =
                   stream->Read(read.data() + got, std::min<size_t>(777, read.size() - got))) {
            got += n;
        }
        read.resize(got);
        EXPECT_EQ(read.size(), whole.size()) << round;
        EXPECT_EQ(read, whole) << round;
        // Without this the second round would start at the end of the stream and read nothing.
        ASSERT_TRUE(stream->Rewind());
    }
    const std::string text = "not a sound";
    const std::vector<uint8_t> junk(text.begin(), text.end());
    EXPECT_EQ(engine::Mp3Stream::Open(junk), nullptr);
}

}  // namespace
