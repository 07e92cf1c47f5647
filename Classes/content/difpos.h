// The differences of a level. DifPos is one candidate difference as the level file gives it
// (x, y, w, h in picture pixels, origin top-left, y down) plus its hit rectangle in
// picture-local coordinates (origin bottom-left, y up), never smaller than 100 x 100 so a
// small difference stays easy to tap. DifPoses holds the 15 candidates of one level; each
// game draws 5 of them. Both are plain values, owned by the package record's level list.
//
// The level file "level.txt" holds one section per level (level1, level2, ...) with one
// record x=..,y=..,w=..,h=.. per difference.
#pragma once

#include <array>
#include <cstdint>

#include "engine/Math.h"

class CRecord;
class CSection;

class DifPos {
public:
    static constexpr int32_t kPictureSize = 500;
    static constexpr int32_t kMinHitSize = 100;

    DifPos() = default;

    // Reads x, y, w and h. False when w or h is 0; the hit rectangle is then left as it
    // was (empty for a fresh DifPos, so no tap can hit it).
    bool Load(const CRecord& record);

    // Edges included on all four sides; the point is in picture-local coordinates. An empty
    // hit rectangle (a difference whose size did not load) holds no point, not even its
    // corner.
    bool IsIn(engine::Vec2 point) const {
        return rect_.size.width > 0 && rect_.size.height > 0 && rect_.ContainsPoint(point);
    }
    engine::Rect GetRect() const { return rect_; }

    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;

private:
    engine::Rect rect_;
};

class DifPoses {
public:
    static constexpr int kCount = 15;
    static constexpr int kDrawn = 5;

    DifPoses() = default;

    // Loads the first 15 records of the section into the differences in order (records
    // after the 15th are ignored). True exactly when 15 records were read; a record that
    // DifPos::Load rejects still counts.
    bool Load(CSection& section);

    // Draws 5 distinct differences at random (lrand48), in draw order.
    void Rand(DifPos (&out)[kDrawn]) const;

    // A random index in [0, n) that none of taken[0, count) holds. Needs count < n distinct
    // indices below n, otherwise no index is left to draw.
    static int Rand(int n, const int* taken, int count);

    const DifPos& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
    DifPos& operator[](int i) { return items_[static_cast<size_t>(i)]; }

private:
    std::array<DifPos, kCount> items_;
};
