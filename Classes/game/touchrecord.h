// Following one touch from finger down to lift. TouchRecord keeps the start point, the
// latest point, the one before it and the largest distance from the start seen so far,
// which the scenes use to tell a tap from a drag. All points are in design coordinates.
// Owned by value by the scene that follows the touch.
#pragma once

#include <cstdint>

#include "engine/Math.h"

namespace engine {
class Touch;
}

namespace TouchHelper {
// The touch's location in design coordinates.
engine::Vec2 GetGlTouchPoint(const engine::Touch* touch);
// 0 <= x < 1280 and 0 <= y < 800; a location that is not a number is off the screen.
bool TouchIsInMap(const engine::Touch* touch);
bool IsInMap(engine::Vec2 point);
float Distance(engine::Vec2 a, engine::Vec2 b);
}  // namespace TouchHelper

class TouchRecord {
public:
    // On the design screen: starts following the touch with that tag and returns true.
    // Off it: stops following (the other fields stay) and returns false.
    bool Beg(int tag, const engine::Touch* touch);
    // Records a move on the screen while following; a move off it is skipped. Returns
    // whether a touch is being followed.
    bool Record(const engine::Touch* touch);
    // Stops following; true when a touch was being followed. The lift point is not
    // recorded.
    bool End(const engine::Touch* touch);

    // Between the start and the latest recorded point.
    float Distance() const { return TouchHelper::Distance(current_, start_); }
    float MaxDistance() const { return maxDistance_; }
    bool IsInRecord() const { return tracking_; }

    int GetTag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    engine::Vec2 GetStart() const { return start_; }
    engine::Vec2 GetCurrent() const { return current_; }
    engine::Vec2 GetPrevious() const { return previous_; }

private:
    int32_t tag_ = 0;
    engine::Vec2 start_;
    engine::Vec2 current_;
    engine::Vec2 previous_;
    bool tracking_ = false;
    float maxDistance_ = 0.0f;
};
