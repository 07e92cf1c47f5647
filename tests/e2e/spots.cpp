// Reads a screenshot of the play scene with the level's candidate rectangles (the spot
// finder, support/spot_finder.h) and says where to tap: for the end-to-end runs, whose taps
// depend on the differences drawn.
//
//   duo_e2e_spots RESOURCES PACKAGE LEVEL SCREENSHOT [MISSES]
//
// Prints "tap X Y" for each difference seen, in the order to tap them, then "miss X Y" for
// MISSES points (default 0) that no difference covers; the points are in design units. Fails
// (exit 1) unless exactly five differences are seen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/packageinfo.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "storage/contentfile.h"
#include "support/spot_finder.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s RESOURCES PACKAGE LEVEL SCREENSHOT [MISSES]\n", argv[0]);
        return 2;
    }
    auto& files = engine::FileUtils::Instance();
    files.SetDefaultResourceRoot(argv[1]);
    files.SetSearchPaths({""});
    files.SetPopupNotify(false);
    fund::InstallContentFileReader();
    PackageInfo package;
    package.name = argv[2];
    const int level = std::atoi(argv[3]);
    if (package.CalcCount() < level || level < 1) {
        std::fprintf(stderr, "%s has no level %d\n", argv[2], level);
        return 1;
    }
    engine::Image frame;
    if (!frame.InitWithImageFile(argv[4])) {
        std::fprintf(stderr, "cannot read %s\n", argv[4]);
        return 1;
    }
    const DifPoses& candidates = package.levels[static_cast<size_t>(level - 1)];
    const duo_test::Spots spots = duo_test::FindSpots(frame, candidates);
    for (const std::string& problem : spots.problems) {
        std::fprintf(stderr, "%s\n", problem.c_str());
    }
    if (spots.groups.size() != 5 || !spots.problems.empty()) {
        std::fprintf(stderr, "%zu differences seen, not 5\n", spots.groups.size());
        return 1;
    }
    for (const engine::Vec2 tap : duo_test::PlanTaps(spots, candidates)) {
        std::printf("tap %.1f %.1f\n", static_cast<double>(tap.x), static_cast<double>(tap.y));
    }
    const int misses = argc > 5 ? std::atoi(argv[5]) : 0;
    for (const engine::Vec2 miss : duo_test::PlanMisses(spots, candidates, misses)) {
        std::printf("miss %.1f %.1f\n", static_cast<double>(miss.x), static_cast<double>(miss.y));
    }
    return 0;
}
