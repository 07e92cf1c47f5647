// duo-content scene: draws one procedural 500 x 500 picture from a theme and a seed.
#include <cstdio>

#include "command.h"
#include "io/args.h"
#include "io/pixmap.h"
#include "scene/scenes.h"

namespace {

// Draws a picture in memory from a theme and a seed, then encodes and writes it. Run refuses bad
// options before drawing, and its help asks ThemeNames for the list, so that text follows the
// themes that exist.
constexpr const char* kUsage = "scene --theme NAME --seed N --out FILE.(jpg|png)";

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv, {"theme", "seed", "out"})) {
        return tool::Fail("scene: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf("usage: duo-content %s\n\nThemes:", kUsage);
        for (const auto& t : scene::ThemeNames()) {
            std::printf(" %s", t.c_str());
        }
        std::printf("\nThe same theme and seed always give the same picture.\n");
        return 0;
    }
    long seed = 0;
    const std::string out = args.Get("out");
    // An absent seed becomes 1. Five characters are the least for a name plus a suffix such as
    // ".png", and they keep out.size() - 4 below from wrapping round.
    if (!scene::IsTheme(args.Get("theme")) || !args.GetInt("seed", 1, seed) || seed < 0 ||
        out.size() < 5) {
        return tool::Fail(std::string("scene: usage: ") + kUsage);
    }
    const tool::Pixmap picture = scene::Draw(args.Get("theme"), unsigned(seed));
    // The match is exact; any other ending gets JPEG.
    const bool png = out.compare(out.size() - 4, 4, ".png") == 0;
    if (!tool::WriteFileBytes(out,
                              png ? tool::EncodePng(picture) : tool::EncodeJpeg(picture, 92))) {
        return tool::Fail("scene: cannot write " + out);
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("scene", kUsage, "draw a procedural 500 x 500 picture", Run);
