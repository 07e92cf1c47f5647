// Turns the desktop's mouse, touch and keyboard events into the game's touches (in design
// coordinates: origin bottom-left, y up, stretched over the view's viewport, which is the
// window less any bars) and the engine's key codes (Escape is the back key).
// The left mouse button is touch 0; each finger gets its own touch id from 1 while it is
// down. Mouse events that SDL makes up from touches are dropped, so a finger is one touch.
// The mouse moving with no button down is the pointer, which only the mouse has; the
// wheel goes through in notches (a "natural" scrolling setting already applied), with the
// pointer's place.
// Key presses and releases both go through (the game acts on releases); auto-repeat is
// dropped. Owned by the desktop shell; the sink outlives it.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <map>

#include "engine/KeyCode.h"
#include "engine/Math.h"

namespace host {

// Where the mapped input goes: the engine's event dispatcher, or a recorder in tests.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void TouchBegan(int id, engine::Vec2 design) = 0;
    virtual void TouchMoved(int id, engine::Vec2 design) = 0;
    virtual void TouchEnded(int id, engine::Vec2 design) = 0;
    virtual void TouchCancelled(int id, engine::Vec2 design) = 0;
    virtual void PointerMoved(engine::Vec2 design) = 0;
    virtual void Key(engine::KeyCode code, bool pressed) = 0;
    // The wheel turned by lines notches, positive away from the player, with the pointer at
    // design.
    virtual void Wheel(float lines, engine::Vec2 design) = 0;
};

class InputMapper {
public:
    InputMapper(InputSink& sink, engine::Size designSize);

    // The window's size and the viewport in it, in the units of mouse coordinates (SDL's
    // window points; the viewport from the top-left corner).
    void SetWindow(int width, int height, engine::Rect viewport);

    // Returns whether the event was input for the game (and was passed on).
    bool Handle(const SDL_Event& event);

    // Lifts every touch still down as cancelled, e.g. when the window loses the game.
    void CancelAll();

private:
    engine::Vec2 FromWindow(float x, float y) const;
    engine::Vec2 FromNormalised(float x, float y) const;
    bool HandleMouse(const SDL_Event& event);
    bool HandleFinger(const SDL_Event& event);
    bool HandleKey(const SDL_KeyboardEvent& key);
    bool HandleWheel(const SDL_MouseWheelEvent& wheel);
    int TouchIdFor(SDL_FingerID finger) const;

    InputSink& sink_;
    engine::Size design_;
    float windowWidth_ = 1.0f;
    float windowHeight_ = 1.0f;
    engine::Rect viewport_{0.0f, 0.0f, 1.0f, 1.0f};
    bool mouseDown_ = false;
    engine::Vec2 mouseLast_;
    std::map<SDL_FingerID, int> fingers_;
    std::map<int, engine::Vec2> fingerLast_;
};

}  // namespace host
