// Listeners receive events from the event dispatcher, which retains them while they are
// registered. A listener is registered either with a node (scene-graph priority: the node
// drawn on top hears first; the listener lives on the node's stage life) or with a fixed
// priority (negative values before every scene-graph listener, positive after; lower first).
// A listener belongs to one dispatcher registration at a time.
//
// The handlers are plain function objects the owner fills in before registering; an unset
// handler means "not interested".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/KeyCode.h"
#include "engine/Ref.h"

namespace engine {

class Node;
class Touch;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Mouse, Custom };

    Type GetType() const { return type_; }
    // A disabled listener is skipped, like a paused one, but stays registered.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    // Paused while its node is off the stage (the node pauses and resumes it).
    bool IsPaused() const { return paused_; }
    bool IsRegistered() const { return registered_; }
    // The node of a scene-graph registration, null for a fixed one.
    Node* GetSceneGraphNode() const { return node_; }
    int GetFixedPriority() const { return fixedPriority_; }
    // Whether the handlers the listener needs are set; registering one that is not is a
    // programming error.
    virtual bool CheckAvailable() const = 0;

protected:
    explicit EventListener(Type type) : type_(type) {}
    ~EventListener() override = default;

private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t order_ = 0;
};

// Touches one at a time: a listener claims a touch by returning true from onTouchBegan and
// then hears that touch's moves, its end or its cancellation, and no other touch's. With
// swallowing on, a claimed touch reaches no listener below.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* Create();
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void SetSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool IsSwallowTouches() const { return swallowTouches_; }
    bool HasClaimed(int touchId) const;
    bool CheckAvailable() const override { return onTouchBegan != nullptr; }

protected:
    ~EventListenerTouchOneByOne() override = default;

private:
    friend class EventDispatcher;

    bool swallowTouches_ = false;
    std::vector<int> claimedTouches_;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* Create();
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    bool CheckAvailable() const override {
        return onKeyPressed != nullptr || onKeyReleased != nullptr;
    }

protected:
    ~EventListenerKeyboard() override = default;
};

// Hears the mouse pointer moving over the window and its wheel turning (see EventMouse).
class EventListenerMouse : public EventListener {
public:
    static EventListenerMouse* Create();
    EventListenerMouse() : EventListener(Type::Mouse) {}

    std::function<void(EventMouse*)> onMouseMove;
    std::function<void(EventMouse*)> onMouseScroll;

    bool CheckAvailable() const override {
        return onMouseMove != nullptr || onMouseScroll != nullptr;
    }

protected:
    ~EventListenerMouse() override = default;
};

// Hears the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    static EventListenerCustom* Create(const std::string& eventName, Callback callback);
    EventListenerCustom(std::string eventName, Callback callback)
        : EventListener(Type::Custom),
          eventName_(std::move(eventName)),
          callback_(std::move(callback)) {}

    const std::string& GetEventName() const { return eventName_; }
    bool CheckAvailable() const override { return callback_ != nullptr; }

protected:
    ~EventListenerCustom() override = default;

private:
    friend class EventDispatcher;

    std::string eventName_;
    Callback callback_;
};

}  // namespace engine
