/*
 * Measures how a patch of pixels differs from the base picture it covers and turns the result into
 * pass or fail tests. JudgePatch first goes over every pixel of the area for colour differences
 * and the rim, then walks the four sides for the steps to the outside. Judge cuts the area out of
 * a whole picture and hands it on, so both entry points give the same numbers. The patch is
 * indexed from its own corner and the base from the picture's, so the area must lie inside the
 * base.
 */
#include "level/checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace level {

namespace {

double Step(const uint8_t* a, const uint8_t* b) {
    return (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) / 3.0;
}

}  // namespace

tool::Pixmap AsShown(const tool::Pixmap& base, const tool::Pixmap& altered,
                     const std::vector<Rect>& rects) {
    tool::Pixmap out = base;
    for (const Rect& r : rects) {
        // Whole rows are copied at three bytes per pixel with no clipping, so each rectangle must
        // lie inside both pictures.
        for (int y = r.y; y < r.y + r.h; ++y) {
            std::memcpy(out.At(r.x, y), altered.At(r.x, y), size_t(r.w) * 3);
        }
    }
    return out;
}

Judgement JudgePatch(const tool::Pixmap& base, const tool::Pixmap& patch, const Rect& a) {
    Judgement j;
    // An empty area would divide by zero below; the default judgement has zero visibility, so
    // IsFair turns it down.
    if (a.w <= 0 || a.h <= 0) {
        return j;
    }
    double normal = 0;
    double deutan = 0;
    double contrast = 0;
    int changed = 0;
    int ring = 0;
    int ringChanged = 0;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            float bn[3], bd[3], pn[3], pd[3];
            PixelLab(base.At(a.x + x, a.y + y), bn, bd);
            PixelLab(patch.At(x, y), pn, pd);
            const double e = double(DeltaE(bn, pn));
            normal += e;
            deutan += double(DeltaE(bd, pd));
            const bool isChanged = e > kChangedDeltaE;
            if (isChanged) {
                ++changed;
                contrast += e;
            }
            // The area's edge where it meets the rest of the picture; a side on the
            // picture's own edge may cut through an object.
            const bool onEdge = (x == 0 && a.x > 0) || (y == 0 && a.y > 0) ||
                                (x == a.w - 1 && a.x + a.w < base.width) ||
                                (y == a.h - 1 && a.y + a.h < base.height);
            if (onEdge) {
                ++ring;
                ringChanged += isChanged ? 1 : 0;
            }
        }
    }
    const double n = double(a.w) * a.h;
    j.visibility.normal = normal / n;
    j.visibility.deutan = deutan / n;
    j.changedPixels = changed;
    j.changedShare = changed / n;
    // An area that covers the whole picture has no rim at all and counts as having an unchanged
    // one.
    j.ringChanged = ring > 0 ? double(ringChanged) / ring : 0;
    j.contrast = changed > 0 ? contrast / changed : 0;
    // 900 changed pixels at a mean contrast of 40 give log10(36000) = 4.56 and a difficulty of
    // 0.2. The floors of 1 keep the logarithm at zero or above, so an unchanged patch ends at the
    // hardest value, 1.
    const double ease = std::log10(std::max(1, changed) * std::max(1.0, j.contrast));
    j.difficulty = std::clamp((4.9 - ease) / 1.7, 0.0, 1.0);

    // Steps across the border, between the area's edge pixels and their outside
    // neighbours; sides on the picture's edge have none.
    double seam = 0;
    double baseSeam = 0;
    int steps = 0;
    auto cross = [&](int ix, int iy, int ox, int oy) {
        if (ox < 0 || oy < 0 || ox >= base.width || oy >= base.height) {
            return;
        }
        // The outside neighbour comes from the base in both sums, so they differ just by what the
        // patch does to the inner pixel. Corner pixels count once for each side they lie on.
        seam += Step(patch.At(ix - a.x, iy - a.y), base.At(ox, oy));
        baseSeam += Step(base.At(ix, iy), base.At(ox, oy));
        ++steps;
    };
    for (int x = a.x; x < a.x + a.w; ++x) {
        cross(x, a.y, x, a.y - 1);
        cross(x, a.y + a.h - 1, x, a.y + a.h);
    }
    for (int y = a.y; y < a.y + a.h; ++y) {
        cross(a.x, y, a.x - 1, y);
        cross(a.x + a.w - 1, y, a.x + a.w, y);
    }
    j.seam = steps > 0 ? seam / steps : 0;
    j.baseSeam = steps > 0 ? baseSeam / steps : 0;
    return j;
}

Judgement Judge(const tool::Pixmap& base, const tool::Pixmap& shown, const Rect& area) {
    return JudgePatch(base, tool::Crop(shown, area.x, area.y, area.w, area.h), area);
}

bool IsSeamless(const Judgement& j) {
    // The limit grows with the base's own step: a border that already steps by 8 may step by up to
    // 13.
    return j.seam <= j.baseSeam * 1.25 + 3.0;
}

bool IsObjectShaped(const Judgement& j) {
    // JPEG's ringing next to a crisp object reaches into the rim a little.
    return j.changedShare <= 0.9 && j.ringChanged <= 0.3;
}

}  // namespace level
