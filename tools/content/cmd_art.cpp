// duo-content art: draws the whole UI set into a folder: the frames of the sprite sheets
// (one PNG per frame name, ready for `duo-content atlas`), the backgrounds, the splash logo,
// the game's icon and the advertised applications' icons.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "art/backdrops.h"
#include "art/canvas.h"
#include "art/uiset.h"
#include "command.h"
#include "io/args.h"
#include "io/pixmap.h"

namespace {

constexpr const char* kUsage = "art --font TTF --out DIR";

// The frame name is used as the file name unchanged. Writing stops at the first failure, and files
// written before it stay in place.
bool WriteFrames(const std::string& dir, const std::vector<art::Frame>& frames) {
    for (const auto& f : frames) {
        if (!tool::WriteFileBytes(dir + "/" + f.name, tool::EncodePng(f.picture))) {
            return false;
        }
    }
    return true;
}

// A sheet's folder holds exactly its frames: the atlas packs every PNG there, so a frame that
// has moved to another sheet or to a picture of its own must not stay behind from a former run.
bool WriteSheetFrames(const std::string& dir, const std::vector<art::Frame>& frames) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        if (entry.path().extension() == ".png") {
            std::filesystem::remove(entry.path(), error);
        }
    }
    return WriteFrames(dir, frames);
}

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv, {"font", "out"})) {
        return tool::Fail("art: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s\n\n"
            "Draws the UI art with the game's font into DIR:\n"
            "  main1/*.png, start_game/*.png, settings/*.png   one picture per sprite-frame name\n"
            "  bg1.jpg .. bg5.jpg, start_background.jpg, company.png, picframe.png,\n"
            "  messagebox.png\n"
            "  icon.png (the game's icon)\n",
            kUsage);
        return 0;
    }
    const std::string out = args.Get("out");
    if (out.empty() || !args.Has("font")) {
        return tool::Fail(std::string("art: usage: ") + kUsage);
    }
    if (!art::Font::Instance().Load(args.Get("font"))) {
        return tool::Fail("art: cannot load the font " + args.Get("font"));
    }
    if (!WriteSheetFrames(out + "/main1", art::MainSheetFrames()) ||
        !WriteSheetFrames(out + "/start_game", art::StartSheetFrames()) ||
        !WriteSheetFrames(out + "/settings", art::SettingsSheetFrames()) ||
        !WriteFrames(out, art::LoneFrames())) {
        return tool::Fail("art: cannot write the frames under " + out);
    }
    for (const auto& name : art::BackgroundNames()) {
        if (!tool::WriteFileBytes(out + "/" + name + ".jpg",
                                  tool::EncodeJpeg(art::DrawBackground(name), 92))) {
            return tool::Fail("art: cannot write " + name + ".jpg");
        }
    }
    bool ok =
        tool::WriteFileBytes(out + "/company.png", tool::EncodePng(art::DrawCompanyLogo())) &&
        tool::WriteFileBytes(out + "/picframe.png", tool::EncodePng(art::DrawPictureFrame())) &&
        tool::WriteFileBytes(out + "/icon.png", tool::EncodePng(art::DrawGameIcon(180)));
    if (!ok) {
        return tool::Fail("art: cannot write the logo and icons under " + out);
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("art", kUsage, "draw the UI frames, backgrounds, logo and icons", Run);
