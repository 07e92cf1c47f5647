// What the level makers share: a level (its two pictures and 15 differences), the rules
// that keep differences apart, the mix of easy and hard differences a level gets, and the
// level's section of "level.txt". The drawn scenes (scenelevel.h) and photographs
// (photolevel.h) each have their own maker; FindDifferences boxes hand-made pairs.
#pragma once

#include <string>
#include <vector>

#include "io/pixmap.h"
#include "level/perception.h"

namespace level {

constexpr int kPictureSize = 500;
constexpr int kDifferences = 15;

struct Level {
    tool::Pixmap base;
    // The base outside the rectangles: what the player sees with all differences pasted.
    tool::Pixmap altered;
    std::vector<Rect> rects;
    std::vector<std::string> kinds;  // what each difference is, for review
    std::vector<double> difficulty;  // 0 easiest .. 1 hardest
};

// The game's tap area of a difference in file coordinates: at least 100 x 100, keeping the
// difference's bottom-left corner and growing right and upwards.
Rect HitRect(const Rect& r);

// Whether r may join the placed differences: no overlap, a gap of a few pixels, and no tap
// area of one reaching the other, so a tap never counts for the wrong difference.
bool Fits(const Rect& r, const std::vector<Rect>& placed);

// How hard the levels of a package get: 0 for the first, 1 for the last.
double Hardness(int number, int count);

// Difficulty bands: easy below 0.3, hard from 0.6.
int Band(double difficulty);
// How many of a level's differences each band gets at a hardness: more hard ones later.
struct Mix {
    int count[3];
};
Mix DifficultyMix(double hardness);

// The differences between a hand-made base and altered picture of the same size, as boxes
// around the connected regions where they differ (regions closer than a few pixels are
// merged). Noise below the visibility of JPEG artefacts is ignored.
std::vector<Rect> FindDifferences(const tool::Pixmap& base, const tool::Pixmap& altered);

// The level's section of "level.txt": "level<n> {", one "x=..,y=..,w=..,h=.." line per
// difference, "}".
std::string LevelSection(int number, const std::vector<Rect>& rects);

}  // namespace level
