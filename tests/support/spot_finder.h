// Finding the differences of a play scene on a picture of the screen, as a player does: the
// left and right pictures compared pixel by pixel, the clearly visible changes joined into
// spots, the spots grouped by the rectangles of the level file, and for each difference a
// point to tap. Used by the solver test and by the end-to-end runs, which read the game's
// own screenshots.
//
// The frame is the whole screen at 1280 x 800 pixels (one pixel per design unit), RGBA or
// RGB, rows top first.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/difpos.h"
#include "engine/Image.h"
#include "engine/Math.h"

namespace duo_test {

// A pixel of a picture: column, and row from the top.
struct PicturePoint {
    int u = 0;
    int r = 0;
};

struct Spots {
    // The changed pixels of each difference seen, by the index of the level file's
    // candidate whose rectangle holds them.
    std::map<int, std::vector<PicturePoint>> groups;
    // What a player would find odd: a spot that lies in no rectangle of the level.
    std::vector<std::string> problems;
};

// A pixel differs visibly when its three channels differ by more than this in all;
// compression noise inside a pasted region stays below it.
inline constexpr int kVisibleStep = 60;
// Spots smaller than this are specks, not something a player would point at.
inline constexpr int kMinSpot = 12;

// The differences seen on the frame; a frame of another size shows none.
Spots FindSpots(const engine::Image& frame, const DifPoses& candidates);

// The taps that find every difference seen, in order, as screen points on the right
// picture: each at a spot pixel near its middle that no other seen difference's hit area
// covers where possible, and one whose point another covers after that other.
std::vector<engine::Vec2> PlanTaps(const Spots& spots, const DifPoses& candidates);

// Screen points on the right picture that no seen difference's hit area covers, spread
// over the picture: taps there are misses.
std::vector<engine::Vec2> PlanMisses(const Spots& spots, const DifPoses& candidates, int count);

// The picture-local point (origin bottom-left, y up) at the middle of a picture pixel.
engine::Vec2 Local(PicturePoint p);

}  // namespace duo_test
