/*
 * Compares the left and right pictures of one screenshot, joins the pixels that differ into spots,
 * and turns those into places to tap. FindSpots hands each spot to the level rectangle that holds
 * it, and the planning functions then work from the resulting groups and the candidates' hit
 * areas. Two coordinate systems meet here: picture points count rows down from the top, while hit
 * areas and taps have y upwards, and Local converts the one into the other.
 */
#include "support/spot_finder.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "game/playscene.h"

namespace duo_test {

namespace {

constexpr int kSize = DifPos::kPictureSize;
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

// The smallest rectangle of the level file that holds the whole spot, or -1.
int Owner(const std::vector<PicturePoint>& spot, const DifPoses& candidates) {
    int best = -1;
    long bestArea = 0;
    for (int j = 0; j < DifPoses::kCount; ++j) {
        const DifPos& d = candidates[j];
        const bool holds = std::all_of(spot.begin(), spot.end(), [&](PicturePoint p) {
            // The left and top edges belong to the rectangle, the right and bottom ones do not:
            // with x = 10 and w = 5, columns 10 to 14 are inside.
            return p.u >= d.x && p.u < d.x + d.w && p.r >= d.y && p.r < d.y + d.h;
        });
        const long area = static_cast<long>(d.w) * d.h;
        // Of two nested rectangles of 40 x 40 and 100 x 50 the first wins, 1600 against 5000. The
        // strict comparison keeps the lower index when areas are equal.
        if (holds && (best < 0 || area < bestArea)) {
            best = j;
            bestArea = area;
        }
    }
    return best;
}

// How many seen differences other than group cover the point with their hit area.
int CoveredBy(PicturePoint p, int group, const Spots& spots, const DifPoses& candidates) {
    int others = 0;
    for (const auto& [other, pixels] : spots.groups) {
        // A group of -1 equals no index, so every seen difference counts; PlanMisses relies on
        // that.
        others += other != group && candidates[other].IsIn(Local(p));
    }
    return others;
}

// The spot pixel nearest the middle of the group, among those covered by the fewest
// other differences.
PicturePoint Aim(int group, const Spots& spots, const DifPoses& candidates) {
    const std::vector<PicturePoint>& pixels = spots.groups.at(group);
    double mu = 0;
    double mr = 0;
    for (PicturePoint p : pixels) {
        mu += p.u;
        mr += p.r;
    }
    // FindSpots creates a group only for a spot of at least kMinSpot pixels, so its groups never
    // divide by zero here.
    mu /= static_cast<double>(pixels.size());
    mr /= static_cast<double>(pixels.size());
    auto distance = [&](PicturePoint p) {
        return (p.u - mu) * (p.u - mu) + (p.r - mr) * (p.r - mr);
    };
    // The mean itself may lie outside a ring-shaped or split group, so the result is picked from
    // the real pixels. Distance decides only between pixels covered by equally many others.
    return *std::min_element(pixels.begin(), pixels.end(), [&](PicturePoint a, PicturePoint b) {
        const int ca = CoveredBy(a, group, spots, candidates);
        const int cb = CoveredBy(b, group, spots, candidates);
        return ca != cb ? ca < cb : distance(a) < distance(b);
    });
}

engine::Vec2 OnRight(PicturePoint p) {
    return Local(p) + CPlayScene::kRightRect.origin;
}

}  // namespace

engine::Vec2 Local(PicturePoint p) {
    // The top left pixel (0, 0) becomes (0.5, kSize - 0.5): the half steps lead to the middle of
    // the pixel, not its corner.
    return {static_cast<float>(p.u) + 0.5f, static_cast<float>(kSize - p.r) - 0.5f};
}

Spots FindSpots(const engine::Image& frame, const DifPoses& candidates) {
    Spots spots;
    const int bytes = frame.GetPixelFormat() == engine::PixelFormat::RGBA8888 ? 4 : 3;
    // Must come before any pixel is read, since the offsets below assume exactly this width and
    // height.
    if (frame.GetWidth() != kScreenWidth || frame.GetHeight() != kScreenHeight) {
        spots.problems.push_back("the frame is not 1280 x 800");
        return spots;
    }
    auto pixel = [&](int x, int y) {
        return frame.GetData() + (static_cast<size_t>(y) * kScreenWidth + x) * bytes;
    };
    const auto left = static_cast<int>(CPlayScene::kLeftRect.GetMinX());
    const auto right = static_cast<int>(CPlayScene::kRightRect.GetMinX());
    // The rectangle's upper edge is measured from the bottom of the screen, the frame's rows from
    // the top.
    const int top = kScreenHeight - static_cast<int>(CPlayScene::kLeftRect.GetMaxY());
    std::vector<uint8_t> changed(kSize * kSize, 0);
    for (int r = 0; r < kSize; ++r) {
        for (int u = 0; u < kSize; ++u) {
            const uint8_t* a = pixel(left + u, top + r);
            const uint8_t* b = pixel(right + u, top + r);
            int step = 0;
            for (int c = 0; c < 3; ++c) {
                step += std::abs(a[c] - b[c]);
            }
            // Channel differences of 20, 20 and 20 add up to 60 and do not count; 61 does. Alpha
            // is left out. From here on 0 means unchanged, 1 changed and not yet visited, 2
            // already taken into a spot.
            changed[static_cast<size_t>(r * kSize + u)] = step > kVisibleStep;
        }
    }
    // Spots: the changed pixels joined with their eight neighbours.
    std::vector<PicturePoint> stack;
    for (int start = 0; start < kSize * kSize; ++start) {
        if (changed[static_cast<size_t>(start)] != 1) {
            continue;
        }
        std::vector<PicturePoint> spot;
        stack.push_back({start % kSize, start / kSize});
        changed[static_cast<size_t>(start)] = 2;
        while (!stack.empty()) {
            const PicturePoint p = stack.back();
            stack.pop_back();
            spot.push_back(p);
            for (int dr = -1; dr <= 1; ++dr) {
                for (int du = -1; du <= 1; ++du) {
                    const int u = p.u + du;
                    const int r = p.r + dr;
                    if (u >= 0 && u < kSize && r >= 0 && r < kSize &&
                        changed[static_cast<size_t>(r * kSize + u)] == 1) {
                        // Marked when pushed, not when popped, so that a pixel reached from
                        // several neighbours enters the spot once.
                        changed[static_cast<size_t>(r * kSize + u)] = 2;
                        stack.push_back({u, r});
                    }
                }
            }
        }
        if (static_cast<int>(spot.size()) < kMinSpot) {
            continue;
        }
        const int group = Owner(spot, candidates);
        if (group < 0) {
            std::ostringstream problem;
            problem << "a spot of " << spot.size() << " pixels at column " << spot[0].u << ", row "
                    << spot[0].r << " lies in no rectangle of the level";
            spots.problems.push_back(problem.str());
            continue;
        }
        // Separate spots inside the same rectangle become one difference, with one tap planned for
        // all of them.
        auto& pixels = spots.groups[group];
        pixels.insert(pixels.end(), spot.begin(), spot.end());
    }
    return spots;
}

std::vector<engine::Vec2> PlanTaps(const Spots& spots, const DifPoses& candidates) {
    std::vector<std::pair<int, PicturePoint>> left;
    for (const auto& [group, pixels] : spots.groups) {
        left.push_back({group, Aim(group, spots, candidates)});
    }
    // A difference whose hit area covers another's point goes first, so that tap cannot
    // find the wrong one; where two cover each other, the order is as seen.
    std::vector<engine::Vec2> taps;
    while (!left.empty()) {
        auto free = std::find_if(left.begin(), left.end(), [&](const auto& aim) {
            return std::none_of(left.begin(), left.end(), [&](const auto& other) {
                return other.first != aim.first && candidates[other.first].IsIn(Local(aim.second));
            });
        });
        // Only mutual or circular cover leaves nobody free. Taking the first one still shortens
        // the list, so the loop ends.
        if (free == left.end()) {
            free = left.begin();
        }
        taps.push_back(OnRight(free->second));
        left.erase(free);
    }
    return taps;
}

std::vector<engine::Vec2> PlanMisses(const Spots& spots, const DifPoses& candidates, int count) {
    std::vector<engine::Vec2> misses;
    // A coarse grid over the picture, away from its edges, row by row.
    for (int r = 25; r < kSize && static_cast<int>(misses.size()) < count; r += 50) {
        for (int u = 25; u < kSize && static_cast<int>(misses.size()) < count; u += 50) {
            // Candidates without a visible spot are not considered. If the grid runs out of free
            // points, fewer than count are returned.
            if (CoveredBy({u, r}, -1, spots, candidates) == 0) {
                misses.push_back(OnRight({u, r}));
            }
        }
    }
    return misses;
}

}  // namespace duo_test
