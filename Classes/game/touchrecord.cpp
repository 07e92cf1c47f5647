/*
 * Turns touch events into a followed path: Beg opens a record, Record extends it and End closes
 * it, with tracking_ deciding whether the last two have an effect. Positions pass through the
 * TouchHelper functions, which also reject points off the design screen. The points and the
 * largest distance outlast End, so they can still be read after the lift.
 */
#include "game/touchrecord.h"

#include <cmath>

#include "engine/Touch.h"

namespace TouchHelper {

namespace {
constexpr float kDesignWidth = 1280.0f;
constexpr float kDesignHeight = 800.0f;
}  // namespace

engine::Vec2 GetGlTouchPoint(const engine::Touch* touch) {
    return touch->GetLocation();
}

bool IsInMap(engine::Vec2 p) {
    return p.x >= 0.0f && p.x < kDesignWidth && p.y >= 0.0f && p.y < kDesignHeight;
}

bool TouchIsInMap(const engine::Touch* touch) {
    return IsInMap(GetGlTouchPoint(touch));
}

float Distance(engine::Vec2 a, engine::Vec2 b) {
    const double dx = static_cast<double>(a.x) - static_cast<double>(b.x);
    const double dy = static_cast<double>(a.y) - static_cast<double>(b.y);
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

}  // namespace TouchHelper

bool TouchRecord::Beg(int tag, const engine::Touch* touch) {
    if (!TouchHelper::TouchIsInMap(touch)) {
        tracking_ = false;
        return false;
    }
    tracking_ = true;
    tag_ = tag;
    start_ = current_ = previous_ = TouchHelper::GetGlTouchPoint(touch);
    maxDistance_ = 0.0f;
    return true;
}

bool TouchRecord::Record(const engine::Touch* touch) {
    if (tracking_ && TouchHelper::TouchIsInMap(touch)) {
        previous_ = current_;
        current_ = TouchHelper::GetGlTouchPoint(touch);
        const float distance = Distance();
        // The maximum is kept apart from the current distance, so a finger that goes 50 away and
        // returns to its start still counts as 50.
        if (distance > maxDistance_) {
            maxDistance_ = distance;
        }
    }
    return tracking_;
}

bool TouchRecord::End(const engine::Touch* /*touch*/) {
    if (!tracking_) {
        return false;
    }
    tracking_ = false;
    return true;
}
