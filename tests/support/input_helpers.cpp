/*
 * Turns test gestures into direct calls on the director's event dispatcher. Tap and Drag are built
 * from the single touch calls, and one id must run through a whole gesture to tie its events
 * together.
 */
#include "support/input_helpers.h"

#include <algorithm>

#include "engine/Director.h"

namespace engine_test {

namespace {

engine::EventDispatcher& Dispatcher() {
    return engine::Director::Instance().GetEventDispatcher();
}

}  // namespace

void TouchDown(engine::Vec2 at, int id) {
    Dispatcher().HandleTouchBegan(id, at);
}

void TouchMove(engine::Vec2 to, int id) {
    Dispatcher().HandleTouchMoved(id, to);
}

void TouchUp(engine::Vec2 at, int id) {
    Dispatcher().HandleTouchEnded(id, at);
}

void TouchCancel(engine::Vec2 at, int id) {
    Dispatcher().HandleTouchCancelled(id, at);
}

void Tap(engine::Vec2 at, int id) {
    TouchDown(at, id);
    TouchUp(at, id);
}

void Drag(engine::Vec2 from, engine::Vec2 to, int steps, int id) {
    TouchDown(from, id);
    // Zero or negative steps still give one move, which also avoids dividing by zero.
    const int count = std::max(steps, 1);
    for (int i = 1; i <= count; ++i) {
        // Four steps give 0.25, 0.5, 0.75 and 1, so the last move lands on the end point.
        const float t = static_cast<float>(i) / static_cast<float>(count);
        TouchMove(from + (to - from) * t, id);
    }
    TouchUp(to, id);
}

void PressKey(engine::KeyCode code) {
    Dispatcher().HandleKey(code, true);
    Dispatcher().HandleKey(code, false);
}

}  // namespace engine_test
