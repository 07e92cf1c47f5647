// How one difference of a level reads to a player, judged from the base picture and the
// picture the game shows with the difference pasted: is it visible (also for red-green
// colour deficiency), does the pasted rectangle leave a seam, do the changed pixels form
// an object rather than the whole rectangle, and how hard is it to find.
#pragma once

#include <vector>

#include "io/pixmap.h"
#include "level/perception.h"

namespace level {

// What the game shows with these differences of the altered picture pasted over the base,
// each exactly over its rectangle.
tool::Pixmap AsShown(const tool::Pixmap& base, const tool::Pixmap& altered,
                     const std::vector<Rect>& rects);

// Pixels whose colour differs by more than this count as changed.
constexpr double kChangedDeltaE = 10.0;

struct Judgement {
    Visibility visibility;    // mean colour difference over the area
    double seam = 0;          // mean colour step across the area's border as shown
    double baseSeam = 0;      // the same steps in the base picture
    double changedShare = 0;  // share of the area's pixels changed
    double ringChanged = 0;   // share of the pixels on the area's edge changed
    int changedPixels = 0;
    double contrast = 0;    // mean colour difference of the changed pixels
    double difficulty = 0;  // 0 easiest .. 1 hardest, from changed area and contrast
};

// `patch` holds the area's pixels as shown (area.w x area.h); around it the base shows.
Judgement JudgePatch(const tool::Pixmap& base, const tool::Pixmap& patch, const Rect& area);
// The same with the whole shown picture.
Judgement Judge(const tool::Pixmap& base, const tool::Pixmap& shown, const Rect& area);

// No step across the border beyond the base picture's own (JPEG noise allowed for).
bool IsSeamless(const Judgement& j);
// The change is an object inside its rectangle: the rectangle's edge stays as it was.
bool IsObjectShaped(const Judgement& j);
inline bool IsFair(const Judgement& j) {
    return IsVisible(j.visibility) && IsSeamless(j) && IsObjectShaped(j);
}

}  // namespace level
