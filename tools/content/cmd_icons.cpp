// duo-content icons: the game's icon for the desktop, drawn afresh at every size rather than
// scaled from one picture, so the small ones stay crisp: the hicolor theme's sizes for the
// installed menu entry, and the window's own icon.
#include <cstdio>

#include "art/backdrops.h"
#include "command.h"
#include "io/args.h"
#include "io/pixmap.h"

namespace {

constexpr const char* kUsage = "icons --name ID --out DIR --window FILE";
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int kWindowSize = 128;

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv, {"name", "out", "window"})) {
        return tool::Fail("icons: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s\n\n"
            "Draws the game's icon as DIR/hicolor/<N>x<N>/apps/ID.png for N = 16, 22, 24, 32,\n"
            "48, 64, 128, 256 and 512, and as FILE at 128 x 128 for the window.\n",
            kUsage);
        return 0;
    }
    const std::string name = args.Get("name");
    const std::string out = args.Get("out");
    const std::string window = args.Get("window");
    if (name.empty() || out.empty() || window.empty()) {
        return tool::Fail(std::string("icons: usage: ") + kUsage);
    }
    for (const int size : kThemeSizes) {
        const std::string edge = std::to_string(size);
        const std::string file = out + "/hicolor/" + edge + "x" + edge + "/apps/" + name + ".png";
        if (!tool::WriteFileBytes(file, tool::EncodePng(art::DrawGameIcon(size)))) {
            return tool::Fail("icons: cannot write " + file);
        }
    }
    if (!tool::WriteFileBytes(window, tool::EncodePng(art::DrawGameIcon(kWindowSize)))) {
        return tool::Fail("icons: cannot write " + window);
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("icons", kUsage, "draw the desktop icons of the game", Run);
