// duo-content level: makes one level - from a photograph (fitted to 500 x 500 with a
// centre crop and the game's resampler), from a drawn scene theme, or, with --find, by
// boxing the differences between a hand-made base and altered picture. Writes the two
// pictures and the level's section of "level.txt"; output names ending in ".cpt" are
// sealed with the content key.
#include <cstdio>

#include "command.h"
#include "io/args.h"
#include "io/pixmap.h"
#include "io/resample.h"
#include "io/sealed.h"
#include "level/levelmaker.h"
#include "level/photolevel.h"
#include "level/scenelevel.h"

namespace {

constexpr const char* kUsage =
    "level (--in PICTURE | --theme NAME | --find --base B --altered A) --seed N --number K "
    "[--count C] --out-base FILE --out-altered FILE --out-section FILE";

int Run(const std::vector<std::string>& argv) {
    tool::Args args;
    if (!args.Parse(argv,
                    {"in", "theme", "seed", "base", "altered", "number", "count", "out-base",
                     "out-altered", "out-section"},
                    {"find"})) {
        return tool::Fail("level: " + args.Error());
    }
    if (args.WantsHelp()) {
        std::printf(
            "usage: duo-content %s\n\n"
            "Makes level K of a package of C levels (default 20; later levels are harder)\n"
            "from the photograph PICTURE or a drawn scene of the theme NAME: 15 fair\n"
            "differences, deterministic for a seed. With --find, boxes the differences\n"
            "between the pictures B and A instead; a level needs exactly 15. Writes the\n"
            "500 x 500 base and altered pictures (JPEG) and the level's section of level.txt;\n"
            "a name ending in .cpt is sealed with the content key.\n",
            kUsage);
        return 0;
    }
    long number = 0;
    long count = 0;
    long seed = 0;
    // The checks run from left to right, so `number` is known to be valid before `count` is
    // compared with it. With the default count of 20, level 20 is accepted and level 21 is
    // refused.
    if (!args.GetInt("number", 1, number) || number < 1 || !args.GetInt("count", 20, count) ||
        count < number || !args.GetInt("seed", 1, seed) || seed < 0 || !args.Has("out-base") ||
        !args.Has("out-altered") || !args.Has("out-section")) {
        return tool::Fail(std::string("level: usage: ") + kUsage);
    }
    // Depends only on the level's place in its package. The scene and photograph makers use it;
    // the --find branch takes the differences as they are drawn.
    const double hardness = level::Hardness(int(number), int(count));
    level::Level made;
    std::string error;
    // The three sources are tried in a fixed order: --find wins over --theme, and --theme over
    // --in. Each branch fills the same Level, so the writing below does not need to know where it
    // came from.
    if (args.Has("find")) {
        tool::Pixmap base;
        tool::Pixmap altered;
        if (!tool::LoadPicture(args.Get("base"), 3, base) ||
            !tool::LoadPicture(args.Get("altered"), 3, altered)) {
            return tool::Fail("level: cannot read the base or altered picture");
        }
        // Both pictures are fitted before they are compared, so the boxes are in the coordinates
        // of the 500 x 500 pictures that get written. For the two to line up after the centre
        // crop, the originals should have the same size and framing.
        made.base = tool::FitCrop(base, level::kPictureSize, level::kPictureSize);
        made.altered = tool::FitCrop(altered, level::kPictureSize, level::kPictureSize);
        made.rects = level::FindDifferences(made.base, made.altered);
        // An exact match is required: 14 or 16 boxes end the command before any file is written,
        // and the message gives the number found so that the pictures can be adjusted.
        if (made.rects.size() != size_t(level::kDifferences)) {
            return tool::Fail("level: found " + std::to_string(made.rects.size()) +
                              " differences; a level needs exactly 15");
        }
    } else if (args.Has("theme")) {
        // A scene is drawn from the theme and the seed, so there is no picture to load or fit in
        // this branch.
        if (!level::MakeSceneLevel(args.Get("theme"), unsigned(seed), hardness, made, error)) {
            return tool::Fail("level: " + error);
        }
    } else {
        tool::Pixmap picture;
        if (!tool::LoadPicture(args.Get("in"), 3, picture)) {
            return tool::Fail("level: cannot read the picture " + args.Get("in"));
        }
        // The photograph is cropped and resampled first, so the differences are made at the final
        // size and their boxes need no scaling afterwards.
        if (!level::MakePhotoLevel(tool::FitCrop(picture, level::kPictureSize, level::kPictureSize),
                                   unsigned(seed), hardness, made, error)) {
            return tool::Fail("level: " + error);
        }
    }
    // Both pictures use the same JPEG quality, so compression treats them alike. The writes stop
    // at the first failure, and outputs already written remain. The section carries the level's
    // number and boxes; the difficulty is not passed on.
    if (!tool::WriteContent(args.Get("out-base"), tool::EncodeJpeg(made.base, 92)) ||
        !tool::WriteContent(args.Get("out-altered"), tool::EncodeJpeg(made.altered, 92)) ||
        !tool::WriteContentText(args.Get("out-section"),
                                level::LevelSection(int(number), made.rects))) {
        return tool::Fail("level: cannot write the outputs");
    }
    return 0;
}

}  // namespace

DUO_CONTENT_COMMAND("level", kUsage,
                    "make a level from a photograph or a scene, or box hand-made differences", Run);
