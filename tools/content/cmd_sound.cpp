// duo-content sound: synthesises and encodes the game's sounds: "background.mp3" (the
// looping tune), "ButtonClick.wav" (the click) and "fail.mp3" (a wrong tap).
#include <cstdio>

#include "command.h"
#include "io/args.h"
#include "io/pixmap.h"
#include "sound/synth.h"

namespace {

// Synthesises three sounds and writes them into one folder. Both MP3 files are encoded before the
// first write, so an encoder failure leaves the folder as it was.
constexpr const char* kUsage = "sound --out DIR";

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv, {"out"})) {
        return tool::Fail("sound: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s\n\nWrites background.mp3, ButtonClick.wav and fail.mp3.\n",
            kUsage);
        return 0;
    }
    const std::string out = args.Get("out");
    // With an empty name the paths below would begin at the root, as in "/fail.mp3".
    if (out.empty()) {
        return tool::Fail(std::string("sound: usage: ") + kUsage);
    }
    const auto music = sound::EncodeMp3(sound::BackgroundTune(), 128);
    const auto fail = sound::EncodeMp3(sound::FailBuzz(), 96);
    // An empty result is treated as an encoder failure.
    if (music.empty() || fail.empty()) {
        return tool::Fail("sound: the MP3 encoder failed");
    }
    // The chain stops at the first failed write; files written before it stay in place.
    if (!tool::WriteFileBytes(out + "/background.mp3", music) ||
        !tool::WriteFileBytes(out + "/fail.mp3", fail) ||
        !tool::WriteFileBytes(out + "/ButtonClick.wav", sound::EncodeWav(sound::Click()))) {
        return tool::Fail("sound: cannot write the sounds under " + out);
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("sound", kUsage, "synthesise and encode the game's sounds", Run);
