// duo-content level: makes one level from one picture (fitted to 500 x 500 with a centre
// crop and the game's resampler), or, with --find, boxes the differences between a
// hand-made base and altered picture. Writes the two pictures and the level's section of
// "level.txt"; output names ending in ".cpt" are sealed with the content key.
#include <cstdio>

#include "command.h"
#include "io/args.h"
#include "io/pixmap.h"
#include "io/resample.h"
#include "io/sealed.h"
#include "level/levelmaker.h"

namespace {

constexpr const char* kUsage =
    "level (--in PICTURE --seed N | --find --base B --altered A) --number K --out-base FILE "
    "--out-altered FILE --out-section FILE";

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(
            argv,
            {"in", "seed", "base", "altered", "number", "out-base", "out-altered", "out-section"},
            {"find"})) {
        return tool::Fail("level: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s\n\n"
            "Makes level K from PICTURE: 15 visible differences (also for red-green colour\n"
            "deficiency), deterministic for a seed. With --find, boxes the differences between\n"
            "the pictures B and A instead; a level needs exactly 15. Writes the 500 x 500 base\n"
            "and altered pictures (JPEG) and the level's section of level.txt; a name ending in\n"
            ".cpt is sealed with the content key.\n",
            kUsage);
        return 0;
    }
    long number = 0;
    long seed = 0;
    if (!args.GetInt("number", 1, number) || number < 1 || !args.GetInt("seed", 1, seed) ||
        seed < 0 || !args.Has("out-base") || !args.Has("out-altered") || !args.Has("out-section")) {
        return tool::Fail(std::string("level: usage: ") + kUsage);
    }
    level::Level made;
    if (args.Has("find")) {
        tool::Pixmap base;
        tool::Pixmap altered;
        if (!tool::LoadPicture(args.Get("base"), 3, base) ||
            !tool::LoadPicture(args.Get("altered"), 3, altered)) {
            return tool::Fail("level: cannot read the base or altered picture");
        }
        made.base = tool::FitCrop(base, level::kPictureSize, level::kPictureSize);
        made.altered = tool::FitCrop(altered, level::kPictureSize, level::kPictureSize);
        made.rects = level::FindDifferences(made.base, made.altered);
        if (made.rects.size() != size_t(level::kDifferences)) {
            return tool::Fail("level: found " + std::to_string(made.rects.size()) +
                              " differences; a level needs exactly 15");
        }
    } else {
        tool::Pixmap picture;
        if (!tool::LoadPicture(args.Get("in"), 3, picture)) {
            return tool::Fail("level: cannot read the picture " + args.Get("in"));
        }
        std::string error;
        if (!level::MakeLevel(tool::FitCrop(picture, level::kPictureSize, level::kPictureSize),
                              unsigned(seed), made, error)) {
            return tool::Fail("level: " + error);
        }
    }
    if (!tool::WriteContent(args.Get("out-base"), tool::EncodeJpeg(made.base, 92)) ||
        !tool::WriteContent(args.Get("out-altered"), tool::EncodeJpeg(made.altered, 92)) ||
        !tool::WriteContentText(args.Get("out-section"),
                                level::LevelSection(int(number), made.rects))) {
        return tool::Fail("level: cannot write the outputs");
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("level", kUsage, "make a level from a picture, or box hand-made differences",
                    Run);
