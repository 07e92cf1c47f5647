// Finding the differences of a play scene on a picture of the screen. The pixels say where
// something changed: the left and right pictures are compared pixel by pixel and the clearly
// changed pixels joined into spots. The level file says the rest: each spot is grouped under
// the smallest of the level's 15 candidate rectangles that holds it (so the spots of one
// difference count once), and the point to tap for each group is aimed with the candidates'
// hit areas, away from those of the other differences seen. A player has no such rectangles,
// so this is a test's reader of the screen, not a model of a player. Used by the solver test
// and by the end-to-end runs, which read the game's own screenshots.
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
    // Spots that lie in no candidate rectangle of the level: changes the level file does not
    // account for.
    std::vector<std::string> problems;
};

// A pixel differs visibly when the differences of its three channels add up to more than
// this; compression noise inside a pasted region stays below it.
inline constexpr int kVisibleStep = 60;
// Spots smaller than this are specks, not something a player would point at.
inline constexpr int kMinSpot = 12;

// The differences seen on the frame; a frame of another size shows none.
Spots FindSpots(const engine::Image& frame, const DifPoses& candidates);

// The taps that find every difference seen, in order, as screen points on the right
// picture: each at the spot pixel nearest its group's middle among those the fewest other
// seen differences' hit areas cover, and one whose point another's hit area covers tapped
// after that other.
std::vector<engine::Vec2> PlanTaps(const Spots& spots, const DifPoses& candidates);

// Screen points on the right picture that no seen difference's hit area covers, spread
// over the picture: taps there are misses.
std::vector<engine::Vec2> PlanMisses(const Spots& spots, const DifPoses& candidates, int count);

// The picture-local point (origin bottom-left, y up) at the middle of a picture pixel.
engine::Vec2 Local(PicturePoint p);

}  // namespace duo_test
