// duo-content sound: synthesises and encodes the game's sounds: "background.mp3" (the
// looping tune), "ButtonClick.wav" (the click), "fail.mp3" (a wrong tap) and the play
// scene's effects (sound::PlayEffects).
#include <cstdio>

#include "command.h"
#include "io/args.h"
#include "io/pixmap.h"
#include "sound/synth.h"

namespace {

constexpr const char* kUsage = "sound --out DIR";

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv, {"out"})) {
        return tool::Fail("sound: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s\n\nWrites background.mp3, ButtonClick.wav, fail.mp3 and the "
            "play scene's effects\n(find, magnifier, extratime, freeze, pass, tick, timeup, "
            "victory, newrecord; .wav).\n",
            kUsage);
        return 0;
    }
    // A missing --out and an empty one both arrive as an empty string; going on would put the
    // files at the root, as "/background.mp3".
    const std::string out = args.Get("out");
    if (out.empty()) {
        return tool::Fail(std::string("sound: usage: ") + kUsage);
    }
    // Both MP3s are encoded before the first write, so an encoder failure, which shows as an empty
    // result, leaves the folder untouched.
    const auto music = sound::EncodeMp3(sound::BackgroundTune(), 128);
    const auto fail = sound::EncodeMp3(sound::FailBuzz(), 96);
    if (music.empty() || fail.empty()) {
        return tool::Fail("sound: the MP3 encoder failed");
    }
    if (!tool::WriteFileBytes(out + "/background.mp3", music) ||
        !tool::WriteFileBytes(out + "/fail.mp3", fail) ||
        !tool::WriteFileBytes(out + "/ButtonClick.wav", sound::EncodeWav(sound::Click()))) {
        return tool::Fail("sound: cannot write the sounds under " + out);
    }
    // Each entry pairs a file name with a function that is called only when its turn comes. A new
    // effect in PlayEffects is written without a change here, but the names in the help text above
    // are kept by hand. A failed write ends the run and leaves the earlier files in place.
    for (const sound::NamedSound& effect : sound::PlayEffects()) {
        if (!tool::WriteFileBytes(out + "/" + effect.file, sound::EncodeWav(effect.make()))) {
            return tool::Fail("sound: cannot write " + out + "/" + effect.file);
        }
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("sound", kUsage, "synthesise and encode the game's sounds", Run);
