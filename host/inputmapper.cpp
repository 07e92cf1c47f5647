/*
 * Turns SDL events into calls on the sink. Handle picks a branch by event type, the branch drops
 * what is not input for the game, and positions go through FromWindow on their way out. The mouse
 * flag and the two finger maps record what is down, which lets CancelAll end whatever remains. The
 * finger maps change together: one leads from SDL's finger to a touch id, the other from that id
 * to its last place. SetWindow has to come first for positions to mean anything, as the viewport
 * starts out one unit square.
 */
#include "inputmapper.h"

#include <algorithm>

namespace host {

namespace {
// Finger ids start one above this, so the mouse and a finger can be down together without sharing
// an id.
constexpr int kMouseTouchId = 0;
}  // namespace

InputMapper::InputMapper(InputSink& sink, engine::Size designSize)
    : sink_(sink), design_(designSize) {}

void InputMapper::SetWindow(int width, int height, engine::Rect viewport) {
    windowWidth_ = static_cast<float>(std::max(width, 1));
    windowHeight_ = static_cast<float>(std::max(height, 1));
    viewport_ = viewport;
    // FromWindow divides by these, so a viewport without width or height counts as one unit.
    viewport_.size.width = std::max(viewport_.size.width, 1.0f);
    viewport_.size.height = std::max(viewport_.size.height, 1.0f);
}

// A point on a bar maps beyond the design space's edge, where nothing of the game is.
engine::Vec2 InputMapper::FromWindow(float x, float y) const {
    // With a viewport starting at x 100 and 800 wide, and a design 480 wide, x 300 gives u 0.25
    // and so 120, while x 60 gives -0.05 and so -24. The window's y runs down and the design's up,
    // hence 1 - v below.
    const float u = (x - viewport_.GetMinX()) / viewport_.size.width;
    const float v = (y - viewport_.GetMinY()) / viewport_.size.height;
    return {u * design_.width, (1.0f - v) * design_.height};
}

// Fingers come in fractions of the window.
engine::Vec2 InputMapper::FromNormalised(float x, float y) const {
    return FromWindow(x * windowWidth_, y * windowHeight_);
}

bool InputMapper::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            return HandleMouse(event);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return HandleFinger(event);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return HandleKey(event.key);
        case SDL_MOUSEWHEEL:
            return HandleWheel(event.wheel);
        default:
            return false;
    }
}

bool InputMapper::HandleMouse(const SDL_Event& event) {
    if (event.type == SDL_MOUSEMOTION) {
        if (event.motion.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        const engine::Vec2 at =
            FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        // Only a passed-on left press sets mouseDown_, so moving with another button held still
        // counts as pointer movement.
        if (!mouseDown_) {
            sink_.PointerMoved(at);
            return true;
        }
        mouseLast_ = at;
        sink_.TouchMoved(kMouseTouchId, mouseLast_);
        return true;
    }
    const SDL_MouseButtonEvent& button = event.button;
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) {
        return false;
    }
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    // A second press, or a release with no press on record such as the one that follows CancelAll,
    // is dropped, so begins and ends stay paired.
    if (down == mouseDown_) {
        return false;
    }
    mouseDown_ = down;
    mouseLast_ = FromWindow(static_cast<float>(button.x), static_cast<float>(button.y));
    if (down) {
        sink_.TouchBegan(kMouseTouchId, mouseLast_);
    } else {
        sink_.TouchEnded(kMouseTouchId, mouseLast_);
    }
    return true;
}

int InputMapper::TouchIdFor(SDL_FingerID finger) const {
    const auto it = fingers_.find(finger);
    return it == fingers_.end() ? -1 : it->second;
}

bool InputMapper::HandleFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    const engine::Vec2 at = FromNormalised(f.x, f.y);
    if (event.type == SDL_FINGERDOWN) {
        if (TouchIdFor(f.fingerId) >= 0) {
            return false;
        }
        // Takes the lowest free id: with 1 and 3 down, the next finger gets 2.
        int id = kMouseTouchId + 1;
        while (fingerLast_.count(id) != 0) {
            ++id;
        }
        fingers_[f.fingerId] = id;
        fingerLast_[id] = at;
        sink_.TouchBegan(id, at);
        return true;
    }
    const int id = TouchIdFor(f.fingerId);
    // A finger that CancelAll has lifted may still be on the glass; its later moves and its
    // release end here.
    if (id < 0) {
        return false;
    }
    fingerLast_[id] = at;
    if (event.type == SDL_FINGERMOTION) {
        sink_.TouchMoved(id, at);
        return true;
    }
    fingers_.erase(f.fingerId);
    fingerLast_.erase(id);
    sink_.TouchEnded(id, at);
    return true;
}

bool InputMapper::HandleKey(const SDL_KeyboardEvent& key) {
    if (key.repeat != 0) {
        return false;
    }
    const engine::KeyCode code = engine::KeyCodeFromSdl(key.keysym.sym);
    if (code == engine::KeyCode::None) {
        return false;
    }
    sink_.Key(code, key.type == SDL_KEYDOWN);
    return true;
}

bool InputMapper::HandleWheel(const SDL_MouseWheelEvent& wheel) {
    if (wheel.which == SDL_TOUCH_MOUSEID || wheel.y == 0) {
        return false;
    }
    // When flipped, SDL's y has the opposite sign, so -1 becomes 1 notch. A purely sideways turn
    // has y 0 and was dropped above.
    const int notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
    sink_.Wheel(static_cast<float>(notches),
                FromWindow(static_cast<float>(wheel.mouseX), static_cast<float>(wheel.mouseY)));
    return true;
}

void InputMapper::CancelAll() {
    if (mouseDown_) {
        mouseDown_ = false;
        sink_.TouchCancelled(kMouseTouchId, mouseLast_);
    }
    // The maps are emptied before the sink is told and the loop walks a copy, so a sink that calls
    // back into the mapper finds no touch down and cannot disturb the iteration.
    const std::map<int, engine::Vec2> lifting = fingerLast_;
    fingers_.clear();
    fingerLast_.clear();
    for (const auto& [id, at] : lifting) {
        sink_.TouchCancelled(id, at);
    }
}

}  // namespace host
