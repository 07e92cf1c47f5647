// Events handed to listeners by the event dispatcher. Events are plain values made by whoever
// dispatches them and live for the dispatch only; listeners must not keep them.
#pragma once

#include <string>
#include <utility>

#include "engine/KeyCode.h"
#include "engine/Math.h"

namespace engine {

class Node;
class Touch;

class Event {
public:
    enum class Type { Touch, Keyboard, Mouse, Custom };

    virtual ~Event() = default;

    Type GetType() const { return type_; }
    // No listener after the current one receives this event.
    void StopPropagation() { stopped_ = true; }
    bool IsStopped() const { return stopped_; }
    // The node of the listener being called (null for listeners with a fixed priority).
    Node* GetCurrentTarget() const { return currentTarget_; }
    void SetCurrentTarget(Node* node) { currentTarget_ = node; }

protected:
    explicit Event(Type type) : type_(type) {}

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

// One phase of one touch.
class EventTouch : public Event {
public:
    enum class EventCode { Began, Moved, Ended, Cancelled };

    EventTouch(EventCode code, Touch* touch) : Event(Type::Touch), code_(code), touch_(touch) {}

    EventCode GetEventCode() const { return code_; }
    Touch* GetTouch() const { return touch_; }

private:
    EventCode code_;
    Touch* touch_;
};

// A key going down (pressed) or up (released).
class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode code, bool pressed)
        : Event(Type::Keyboard), code_(code), pressed_(pressed) {}

    KeyCode GetKeyCode() const { return code_; }
    bool IsPressed() const { return pressed_; }

private:
    KeyCode code_;
    bool pressed_;
};

// The mouse pointer moved with no button down (a pressed button makes it a touch), or left
// the window, or the wheel turned with the pointer at a place. Pointers only: a finger makes
// touches alone. Every mouse listener hears it, top first; the first one that takes the pointer (a
// button under it, a modal dialog) claims it, and those below see it claimed.
class EventMouse : public Event {
public:
    // inside false: the pointer left the window; the location means nothing then.
    EventMouse(Vec2 location, bool inside)
        : Event(Type::Mouse), location_(location), inside_(inside) {}
    // The wheel turned by lines notches: positive away from the player (up the page), with
    // the pointer at location (the play scene zooms around it).
    static EventMouse Scroll(float lines, Vec2 location = Vec2()) {
        EventMouse event(location, true);
        event.scroll_ = lines;
        return event;
    }

    Vec2 GetLocation() const { return location_; }
    bool IsInside() const { return inside_; }
    bool IsScroll() const { return scroll_ != 0.0f; }
    float GetScroll() const { return scroll_; }
    void Claim() { claimed_ = true; }
    bool IsClaimed() const { return claimed_; }

private:
    Vec2 location_;
    bool inside_;
    float scroll_ = 0.0f;
    bool claimed_ = false;
};

// An event known by its name, with a pointer the sender chooses and the receivers interpret.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string name, void* userData = nullptr)
        : Event(Type::Custom), name_(std::move(name)), userData_(userData) {}

    const std::string& GetEventName() const { return name_; }
    void* GetUserData() const { return userData_; }
    void SetUserData(void* userData) { userData_ = userData; }

private:
    std::string name_;
    void* userData_;
};

}  // namespace engine
