// Input for tests, delivered to the director's event dispatcher exactly as the host shell
// delivers it: touches in design coordinates (origin bottom-left, y up), keys by code.
// Nothing here steps frames; a test that wants the result drawn steps afterwards.
#pragma once

#include "engine/KeyCode.h"
#include "engine/Math.h"

namespace engine_test {

void TouchDown(engine::Vec2 at, int id = 0);
void TouchMove(engine::Vec2 to, int id = 0);
void TouchUp(engine::Vec2 at, int id = 0);
void TouchCancel(engine::Vec2 at, int id = 0);
// Down and up at one point.
void Tap(engine::Vec2 at, int id = 0);
// Down at from, moves in steps equal steps to to, up at to.
void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 4, int id = 0);
// Press and release.
void PressKey(engine::KeyCode code);

}  // namespace engine_test
