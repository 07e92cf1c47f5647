// The level maker: turns one 500 x 500 base picture into a level - an altered picture and 15
// candidate differences - by synthesising local changes (recolouring, brightening or
// darkening, mirrored and rotated patches, cloned objects, objects removed with nearby
// texture, small added shapes). Each difference is boxed tightly, passes the visibility
// check for normal and red-green-deficient vision, and does not overlap another
// difference or another difference's tap area. The same picture and seed always give the
// same level.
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
    tool::Pixmap altered;  // the base outside the rectangles
    std::vector<Rect> rects;
    std::vector<std::string> kinds;  // what each difference is, for review
};

// The game's tap area of a difference in file coordinates: at least 100 x 100, keeping the
// difference's bottom-left corner and growing right and upwards.
Rect HitRect(const Rect& r);

// base must be a kPictureSize square RGB picture. False (and error set) when no set of
// kDifferences visible differences fits, which happens for nearly featureless pictures.
bool MakeLevel(const tool::Pixmap& base, unsigned seed, Level& out, std::string& error);

// The second mode: the differences between a hand-made base and altered picture of the
// same size, as boxes around the connected regions where they differ (regions closer than
// a few pixels are merged). Noise below the visibility of JPEG artefacts is ignored.
std::vector<Rect> FindDifferences(const tool::Pixmap& base, const tool::Pixmap& altered);

// The level's section of "level.txt": "level<n> {", one "x=..,y=..,w=..,h=.." line per
// difference, "}".
std::string LevelSection(int number, const std::vector<Rect>& rects);

}  // namespace level
