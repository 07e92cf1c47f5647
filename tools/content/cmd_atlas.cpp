// atlas: packs pictures into one sprite sheet (a PNG and its property list).
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "atlas.h"
#include "command.h"
#include "io/pixmap.h"
#include "sealkey.h"

namespace {

// Turns a command line of picture paths into one packed PNG and the property list that describes
// it. Arguments are parsed first, then every image is decoded to RGBA, packed by tool::BuildAtlas
// and encoded in memory. The two output files are written last, so a bad option, unreadable image
// or failed packing leaves them untouched. Helpers report failure by returning false with a
// message in a shared error string, which Atlas hands to tool::Fail.
constexpr const char* kUsage = "atlas OUT.plist OUT.png IMAGE... [--max-size N] [--step N]";
// Far beyond any texture the game loads; keeps a typo from asking for gigabytes.
constexpr int kLargestSheet = 16384;

struct AtlasArgs {
    std::string plist;
    std::string png;
    std::vector<std::string> images;
    tool::AtlasOptions options;
};

// Accepts text only when from_chars consumes all of it: "12px" stops early, an empty string has no
// digits, and a number too large for int sets ec. On failure value keeps what it held, so an
// option's default survives.
bool ParseInt(const std::string& text, int low, int high, int& value) {
    int parsed = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, parsed);
    if (ec != std::errc() || ptr != end || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

bool ParseArgs(const std::vector<std::string>& args, AtlasArgs& out, std::string& error) {
    // Each option maps to the field of out it fills and the largest value allowed, so a new
    // numeric option needs just a row here.
    const std::map<std::string, std::pair<int*, int>> options = {
        {"--max-size", {&out.options.maxSize, kLargestSheet}},
        {"--padding", {&out.options.padding, 64}},
        {"--extrude", {&out.options.extrude, 64}},
        {"--step", {&out.options.sideStep, kLargestSheet}},
    };
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto option = options.find(args[i]);
        // Anything outside the table counts as a path, so options may stand before, between or
        // after the paths.
        if (option == options.end()) {
            positional.push_back(args[i]);
            continue;
        }
        // A sheet needs at least one pixel a side, while 0 is meaningful for the others: no
        // padding, no extrusion, or power-of-two sides for --step.
        const int low = args[i] == "--max-size" ? 1 : 0;
        // The bounds test comes first, so an option given as the last argument is refused before
        // args[i + 1] is read.
        if (i + 1 >= args.size() ||
            !ParseInt(args[i + 1], low, option->second.second, *option->second.first)) {
            error = "atlas: " + args[i] + " wants a whole number from " + std::to_string(low) +
                    " to " + std::to_string(option->second.second);
            return false;
        }
        // Steps over the value, which would otherwise be taken for a path.
        ++i;
    }
    // Two outputs and at least one image.
    if (positional.size() < 3) {
        error = std::string("usage: duo-content ") + kUsage;
        return false;
    }
    out.plist = positional[0];
    out.png = positional[1];
    out.images.assign(positional.begin() + 2, positional.end());
    return true;
}

// The 4 asks for RGBA, the layout AtlasPicture holds. Frame names drop the folder and extension,
// so "a/x.png" and "b/x.jpg" both become "x.png", a repeat that BuildAtlas refuses.
bool LoadPicture(const std::string& path, tool::AtlasPicture& picture, std::string& error) {
    tool::Pixmap pixels;
    if (std::filesystem::is_directory(path) || !tool::LoadPicture(path, 4, pixels)) {
        error = "atlas: cannot read " + path + " as a PNG or JPEG picture";
        return false;
    }
    picture.name = tool::FrameNameFor(path);
    picture.width = pixels.width;
    picture.height = pixels.height;
    picture.rgba = std::move(pixels.pixels);
    return true;
}

int Atlas(const std::vector<std::string>& args) {
    if (tool::WantsHelp(args)) {
        std::printf(
            "usage: duo-content %s [--padding N] [--extrude N]\n\n"
            "Packs the IMAGEs (PNG or JPEG) into one RGBA sprite sheet OUT.png and writes the\n"
            "property list OUT.plist that names each frame after its file's base name with\n"
            "\".png\" (\"art/btn11.png\" -> \"btn11.png\"). The sheet's sides are powers of two\n"
            "as small as the set allows (with --step N, multiples of N instead), at most\n"
            "--max-size (default 2048); a set that does not\n"
            "fit is refused. Each picture is surrounded by --extrude copies of its edge pixels\n"
            "(default 1) and --padding transparent pixels (default 1). The same pictures always\n"
            "give the same files, whatever their order.\n",
            kUsage);
        return 0;
    }
    AtlasArgs parsed;
    std::string error;
    if (!ParseArgs(args, parsed, error)) {
        return tool::Fail(error);
    }
    std::vector<tool::AtlasPicture> pictures(parsed.images.size());
    for (std::size_t i = 0; i < parsed.images.size(); ++i) {
        if (!LoadPicture(parsed.images[i], pictures[i], error)) {
            return tool::Fail(error);
        }
    }
    tool::AtlasSheet sheet;
    if (!tool::BuildAtlas(pictures, parsed.options, sheet, error)) {
        return tool::Fail(error);
    }
    tool::Pixmap picture(sheet.width, sheet.height, 4);
    // Only the pixels leave the sheet; its size and frames stay for AtlasPlist below.
    picture.pixels = std::move(sheet.rgba);
    const std::vector<std::uint8_t> png = tool::EncodeFastestToDecode(picture);
    if (png.empty()) {
        return tool::Fail("atlas: cannot encode the sheet");
    }
    // The list names the texture without its folder: "out/main1.png" is recorded as "main1.png".
    const std::string plist =
        tool::AtlasPlist(sheet, std::filesystem::path(parsed.png).filename().string());
    if (!tool::WriteFileBytes(parsed.png, png)) {
        return tool::Fail("atlas: cannot write " + parsed.png);
    }
    if (!tool::WriteFileText(parsed.plist, plist)) {
        return tool::Fail("atlas: cannot write " + parsed.plist);
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("atlas", kUsage, "pack pictures into a sprite sheet and its property list",
                    Atlas);
