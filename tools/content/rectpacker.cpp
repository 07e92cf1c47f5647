#include "rectpacker.h"

#include <algorithm>
#include <tuple>

namespace tool {

namespace {

bool Intersects(const PackRect& a, const PackRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Contains(const PackRect& outer, const PackRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

RectPacker::RectPacker(int width, int height) : free_{{0, 0, width, height}} {}

std::optional<PackRect> RectPacker::Insert(int width, int height) {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    std::optional<PackRect> best;
    std::tuple<int, int, int, int> bestScore;
    for (const PackRect& f : free_) {
        if (f.width < width || f.height < height) {
            continue;
        }
        const int dw = f.width - width;
        const int dh = f.height - height;
        // Shortest leftover side first; the position breaks ties so the result never depends
        // on anything but the inputs.
        const auto score = std::make_tuple(std::min(dw, dh), std::max(dw, dh), f.y, f.x);
        if (!best || score < bestScore) {
            best = PackRect{f.x, f.y, width, height};
            bestScore = score;
        }
    }
    if (best) {
        SplitFreeSpace(*best);
        PruneFreeSpace();
    }
    return best;
}

// Every free rectangle the new box overlaps is replaced by the up to four largest rectangles
// of it that lie beside the box.
void RectPacker::SplitFreeSpace(const PackRect& used) {
    std::vector<PackRect> next;
    for (const PackRect& f : free_) {
        if (!Intersects(f, used)) {
            next.push_back(f);
            continue;
        }
        if (used.x > f.x) {
            next.push_back({f.x, f.y, used.x - f.x, f.height});
        }
        if (used.x + used.width < f.x + f.width) {
            next.push_back(
                {used.x + used.width, f.y, f.x + f.width - used.x - used.width, f.height});
        }
        if (used.y > f.y) {
            next.push_back({f.x, f.y, f.width, used.y - f.y});
        }
        if (used.y + used.height < f.y + f.height) {
            next.push_back(
                {f.x, used.y + used.height, f.width, f.y + f.height - used.y - used.height});
        }
    }
    free_ = std::move(next);
}

// Drops free rectangles that lie inside another one (of two equal ones the first stays).
void RectPacker::PruneFreeSpace() {
    std::vector<PackRect> kept;
    for (std::size_t i = 0; i < free_.size(); ++i) {
        bool inside = false;
        for (std::size_t j = 0; j < free_.size() && !inside; ++j) {
            if (i != j && Contains(free_[j], free_[i])) {
                inside = !Contains(free_[i], free_[j]) || j < i;
            }
        }
        if (!inside) {
            kept.push_back(free_[i]);
        }
    }
    free_ = std::move(kept);
}

}  // namespace tool
