#include "level/levelmaker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "io/rng.h"
#include "level/alterations.h"

namespace level {

namespace {

// A summed-area table of the luminance gradient, to find where the picture is busy.
class DetailMap {
public:
    explicit DetailMap(const tool::Pixmap& p)
        : w_(p.width), sums_(size_t(p.width + 1) * (p.height + 1)) {
        for (int y = 0; y < p.height; ++y) {
            double row = 0;
            for (int x = 0; x < p.width; ++x) {
                const int x1 = std::min(x + 1, p.width - 1);
                const int y1 = std::min(y + 1, p.height - 1);
                const double g = std::abs(Luma(p.At(x1, y)) - Luma(p.At(x, y))) +
                                 std::abs(Luma(p.At(x, y1)) - Luma(p.At(x, y)));
                row += g;
                At(x + 1, y + 1) = At(x + 1, y) + row;
            }
        }
    }
    double Mean(const Rect& r) const {
        const double s =
            At(r.x + r.w, r.y + r.h) - At(r.x, r.y + r.h) - At(r.x + r.w, r.y) + At(r.x, r.y);
        return s / (double(r.w) * r.h);
    }

private:
    static double Luma(const uint8_t* p) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; }
    double& At(int x, int y) { return sums_[size_t(y) * (w_ + 1) + x]; }
    double At(int x, int y) const { return sums_[size_t(y) * (w_ + 1) + x]; }
    int w_;
    std::vector<double> sums_;
};

// How much of each pixel of the area the alteration may change: 1 inside, fading to 0 over
// `feather` pixels at the edge, so the pasted rectangle has no seam. With `objectsOnly`,
// pixels close to the colour of the area's border (the background around an object) stay
// as they are, so a recolouring changes a flower and not the lawn around it.
std::vector<float> Weights(const LabPicture& lab, const Rect& area, int feather, bool objectsOnly) {
    std::vector<float> weights(size_t(area.w) * area.h, 1.0f);
    float border[3] = {0, 0, 0};
    if (objectsOnly) {
        int n = 0;
        for (int y = 0; y < area.h; ++y) {
            for (int x = 0; x < area.w; ++x) {
                if (x == 0 || y == 0 || x == area.w - 1 || y == area.h - 1) {
                    const float* v = lab.Normal(area.x + x, area.y + y);
                    for (int c = 0; c < 3; ++c) {
                        border[c] += v[c];
                    }
                    ++n;
                }
            }
        }
        for (float& c : border) {
            c /= float(n);
        }
    }
    for (int y = 0; y < area.h; ++y) {
        for (int x = 0; x < area.w; ++x) {
            const int edge = std::min({x, y, area.w - 1 - x, area.h - 1 - y});
            double t = feather <= 0 ? 1.0 : std::min(1.0, double(edge) / feather);
            t = t * t * (3 - 2 * t);
            if (objectsOnly) {
                const double e = double(DeltaE(lab.Normal(area.x + x, area.y + y), border));
                const double o = std::clamp((e - 12.0) / 10.0, 0.0, 1.0);
                t *= o;
            }
            weights[size_t(y) * area.w + x] = float(t);
        }
    }
    return weights;
}

void Blend(const tool::Pixmap& base, const Rect& area, const tool::Pixmap& patch,
           const std::vector<float>& weights, tool::Pixmap& out) {
    out = tool::Crop(base, area.x, area.y, area.w, area.h);
    for (int y = 0; y < area.h; ++y) {
        for (int x = 0; x < area.w; ++x) {
            const double t = double(weights[size_t(y) * area.w + x]);
            uint8_t* d = out.At(x, y);
            const uint8_t* s = patch.At(x, y);
            for (int c = 0; c < 3; ++c) {
                d[c] = uint8_t(std::lround(d[c] + (s[c] - d[c]) * t));
            }
        }
    }
}

// The box around the pixels that visibly changed, in picture coordinates; w = 0 when none.
Rect ChangedBox(const LabPicture& baseLab, const Rect& area, const tool::Pixmap& patch) {
    int x0 = area.w;
    int y0 = area.h;
    int x1 = -1;
    int y1 = -1;
    for (int y = 0; y < area.h; ++y) {
        for (int x = 0; x < area.w; ++x) {
            float n[3];
            float d[3];
            PixelLab(patch.At(x, y), n, d);
            const float e = std::max(DeltaE(n, baseLab.Normal(area.x + x, area.y + y)),
                                     DeltaE(d, baseLab.Deutan(area.x + x, area.y + y)));
            if (e > 6.0f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return Rect{};
    }
    // One pixel of margin, kept inside the area.
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(area.w - 1, x1 + 1);
    y1 = std::min(area.h - 1, y1 + 1);
    return Rect{area.x + x0, area.y + y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool Fits(const Rect& r, const std::vector<Rect>& placed) {
    const Rect hit = HitRect(r);
    for (const Rect& p : placed) {
        if (r.Intersects(p.Grown(6)) || r.Intersects(HitRect(p)) || p.Intersects(hit)) {
            return false;
        }
    }
    return true;
}

Alteration PickKind(tool::Rng& rng) {
    // Weighted so a level mixes every kind, with more of those that read best at a glance.
    static const int kWeights[] = {4, 3, 2, 2, 3, 3, 3};
    int total = 0;
    for (int w : kWeights) {
        total += w;
    }
    int pick = rng.Int(0, total - 1);
    for (int i = 0; i < int(Alteration::kCount); ++i) {
        pick -= kWeights[i];
        if (pick < 0) {
            return Alteration(i);
        }
    }
    return Alteration::Shape;
}

Rect PickArea(Alteration kind, tool::Rng& rng, const DetailMap& detail,
              const std::vector<Rect>& placed) {
    int w = rng.Int(34, 96);
    int h = rng.Int(34, 96);
    if (kind == Alteration::Rotate) {
        h = w;
    } else if (kind == Alteration::Shape) {
        w = h = rng.Int(26, 44);
    }
    // Of a few free spots, take the busiest: changes to objects read better than changes
    // to empty sky. Shapes go anywhere.
    Rect best{};
    double bestScore = -1;
    for (int i = 0; i < 10; ++i) {
        const Rect r{rng.Int(2, kPictureSize - w - 2), rng.Int(2, kPictureSize - h - 2), w, h};
        if (!Fits(r, placed)) {
            continue;
        }
        const double score = kind == Alteration::Shape ? rng.Unit() : detail.Mean(r);
        if (score > bestScore) {
            bestScore = score;
            best = r;
        }
    }
    return best;
}

}  // namespace

Rect HitRect(const Rect& r) {
    const int w = std::max(r.w, 100);
    const int h = std::max(r.h, 100);
    return Rect{r.x, r.y + r.h - h, w, h};
}

bool MakeLevel(const tool::Pixmap& base, unsigned seed, Level& out, std::string& error) {
    if (base.width != kPictureSize || base.height != kPictureSize || base.channels != 3) {
        error = "the base picture must be 500 x 500 RGB";
        return false;
    }
    tool::Rng rng(seed);
    const DetailMap detail(base);
    const LabPicture baseLab(base);
    Level level;
    level.base = base;
    level.altered = base;
    const DetailFn detailFn = [&detail](const Rect& r) { return detail.Mean(r); };
    for (int attempt = 0; attempt < 6000 && int(level.rects.size()) < kDifferences; ++attempt) {
        const Alteration kind = PickKind(rng);
        const Rect area = PickArea(kind, rng, detail, level.rects);
        if (area.w == 0) {
            continue;
        }
        const tool::Pixmap changed = Alter(kind, base, area, rng, detailFn);
        tool::Pixmap blended;
        const bool objectsOnly = kind == Alteration::Recolour || kind == Alteration::Brightness;
        Blend(base, area, changed, Weights(baseLab, area, IsFeathered(kind) ? 6 : 0, objectsOnly),
              blended);
        const Rect box = ChangedBox(baseLab, area, blended);
        if (box.w < 16 || box.h < 16 || !Fits(box, level.rects)) {
            continue;
        }
        // Measure the box as the game will paste it.
        tool::Pixmap candidate = tool::Crop(base, box.x, box.y, box.w, box.h);
        for (int y = 0; y < box.h; ++y) {
            std::memcpy(candidate.At(0, y), blended.At(box.x - area.x, box.y - area.y + y),
                        size_t(box.w) * 3);
        }
        const tool::Pixmap baseBox = tool::Crop(base, box.x, box.y, box.w, box.h);
        if (!IsVisible(Measure(baseBox, candidate, Rect{0, 0, box.w, box.h}))) {
            continue;
        }
        for (int y = 0; y < box.h; ++y) {
            std::memcpy(level.altered.At(box.x, box.y + y), candidate.At(0, y), size_t(box.w) * 3);
        }
        level.rects.push_back(box);
        level.kinds.push_back(AlterationName(kind));
    }
    if (int(level.rects.size()) < kDifferences) {
        error = "only " + std::to_string(level.rects.size()) +
                " visible differences fit in this picture";
        return false;
    }
    out = std::move(level);
    return true;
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
                        mask[size_t(ny) * w + nx] = 2;
                        stack.push_back(ny * w + nx);
                    }
                }
            }
        }
        if (count >= 12) {
            rects.push_back(Rect{box.x, box.y, x1 - box.x + 1, y1 - box.y + 1});
        }
    }
    // Merge boxes that overlap or nearly touch, until none do.
    for (bool merged = true; merged;) {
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
