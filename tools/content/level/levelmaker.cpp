/*
 * Provides the spacing rules, the difficulty arithmetic and the text output for levels, and finds
 * the differences between two finished pictures. Fits builds on HitRect to keep taps unambiguous,
 * while Hardness feeds DifficultyMix, whose counts refer to the bands that Band assigns.
 * FindDifferences works in stages: it marks differing pixels, grows them into connected regions,
 * boxes these, merges near boxes and sorts the result. The functions keep no state between calls.
 */
#include "level/levelmaker.h"

#include <algorithm>
#include <cmath>

namespace level {

Rect HitRect(const Rect& r) {
    const int w = std::max(r.w, 100);
    const int h = std::max(r.h, 100);
    // y runs downwards, so growing upwards lowers y: a 30 x 40 rectangle at (200, 300) gets a 100
    // x 100 area at (200, 240), and both end at y = 340. The result is not clipped and may reach
    // past the top or right of the picture.
    return Rect{r.x, r.y + r.h - h, w, h};
}

bool Fits(const Rect& r, const std::vector<Rect>& placed) {
    const Rect hit = HitRect(r);
    for (const Rect& p : placed) {
        // The tests cover the gap, r inside the tap area of p, and p inside the tap area of r. Two
        // tap areas may still overlap each other where neither difference lies.
        if (r.Intersects(p.Grown(6)) || r.Intersects(HitRect(p)) || p.Intersects(hit)) {
            return false;
        }
    }
    return true;
}

double Hardness(int number, int count) {
    // Levels count from 1, so level 3 of 5 gives 0.5. A package of one level gets the middle
    // value, which also avoids dividing by zero.
    return count <= 1 ? 0.5 : std::clamp(double(number - 1) / (count - 1), 0.0, 1.0);
}

int Band(double difficulty) {
    return difficulty < 0.3 ? 0 : (difficulty < 0.6 ? 1 : 2);
}

Mix DifficultyMix(double hardness) {
    Mix m{};
    m.count[0] = int(std::lround(7 - 5 * hardness));
    m.count[2] = int(std::lround(2 + 6 * hardness));
    // The middle band takes whatever is left, so the counts add up to kDifferences however the
    // other two round. Hardness 0.5 gives 5, 5 and 5, as lround takes 4.5 up to 5; hardness 1
    // gives 2, 5 and 8.
    m.count[1] = kDifferences - m.count[0] - m.count[2];
    return m;
}

std::vector<Rect> FindDifferences(const tool::Pixmap& base, const tool::Pixmap& altered) {
    std::vector<Rect> rects;
    if (base.width != altered.width || base.height != altered.height || base.Empty()) {
        return rects;
    }
    const int w = base.width;
    const int h = base.height;
    // Differences above JPEG noise, on 3 x 3 averages so single noisy pixels do not count.
    std::vector<uint8_t> mask(size_t(w) * h, 0);
    // The outermost pixels lack a full 3 x 3 neighbourhood and are never marked themselves, but a
    // change there still enters the averages of the pixels next to them.
    for (int y = 1; y + 1 < h; ++y) {
        for (int x = 1; x + 1 < w; ++x) {
            uint8_t a[3] = {0, 0, 0};
            uint8_t b[3] = {0, 0, 0};
            int sa[3] = {0, 0, 0};
            int sb[3] = {0, 0, 0};
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    for (int c = 0; c < 3; ++c) {
                        sa[c] += base.At(x + dx, y + dy)[c];
                        sb[c] += altered.At(x + dx, y + dy)[c];
                    }
                }
            }
            for (int c = 0; c < 3; ++c) {
                a[c] = uint8_t(sa[c] / 9);
                b[c] = uint8_t(sb[c] / 9);
            }
            float an[3], ad[3], bn[3], bd[3];
            PixelLab(a, an, ad);
            PixelLab(b, bn, bd);
            if (DeltaE(an, bn) > 8.0f) {
                mask[size_t(y) * w + x] = 1;
            }
        }
    }
    // Connected regions (8-neighbourhood), boxed.
    std::vector<int> stack;
    // In the mask 0 means alike, 1 differing and not yet reached, 2 already taken into a region.
    for (int start = 0; start < w * h; ++start) {
        if (mask[size_t(start)] != 1) {
            continue;
        }
        Rect box{start % w, start / w, 1, 1};
        int x1 = box.x;
        int y1 = box.y;
        int count = 0;
        stack.push_back(start);
        mask[size_t(start)] = 2;
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            ++count;
            const int px = i % w;
            const int py = i / w;
            box.x = std::min(box.x, px);
            box.y = std::min(box.y, py);
            x1 = std::max(x1, px);
            y1 = std::max(y1, py);
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = px + dx;
                    const int ny = py + dy;
                    if (nx >= 0 && ny >= 0 && nx < w && ny < h && mask[size_t(ny) * w + nx] == 1) {
                        // Marking on push rather than on pop keeps a pixel from entering the stack
                        // twice, which would inflate the count.
                        mask[size_t(ny) * w + nx] = 2;
                        stack.push_back(ny * w + nx);
                    }
                }
            }
        }
        // A single changed pixel touches at most nine averages, so on its own it cannot reach 12.
        if (count >= 12) {
            rects.push_back(Rect{box.x, box.y, x1 - box.x + 1, y1 - box.y + 1});
        }
    }
    // Merge boxes that overlap or nearly touch, until none do.
    for (bool merged = true; merged;) {
        // A merged box is larger and may now reach boxes it was compared with before, and erasing
        // shifts the indices, so the search restarts. Boxes with a gap of 3 pixels merge; those
        // with a gap of 4 stay apart.
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
                if (rects[i].Grown(4).Intersects(rects[j])) {
                    const int x0 = std::min(rects[i].x, rects[j].x);
                    const int y0 = std::min(rects[i].y, rects[j].y);
                    const int x1 = std::max(rects[i].x + rects[i].w, rects[j].x + rects[j].w);
                    const int y1 = std::max(rects[i].y + rects[i].h, rects[j].y + rects[j].h);
                    rects[i] = Rect{x0, y0, x1 - x0, y1 - y0};
                    rects.erase(rects.begin() + long(j));
                    merged = true;
                }
            }
        }
    }
    // A margin for the 3 x 3 averaging, kept inside the picture.
    for (Rect& r : rects) {
        // A box starting at column or row 1 grows to 0 here and so takes in the outer pixels that
        // the mask leaves out.
        const int x0 = std::max(0, r.x - 1);
        const int y0 = std::max(0, r.y - 1);
        const int x1 = std::min(w, r.x + r.w + 1);
        const int y1 = std::min(h, r.y + r.h + 1);
        r = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    std::sort(rects.begin(), rects.end(),
              [](const Rect& a, const Rect& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return rects;
}

std::string LevelSection(int number, const std::vector<Rect>& rects) {
    std::string text = "level" + std::to_string(number) + " {\n";
    for (const Rect& r : rects) {
        text += "  x=" + std::to_string(r.x) + ",y=" + std::to_string(r.y) +
                ",w=" + std::to_string(r.w) + ",h=" + std::to_string(r.h) + "\n";
    }
    text += "}\n";
    return text;
}

}  // namespace level
