// Delivers touches, keys and custom events to the registered listeners, in priority order:
// fixed priorities below zero (lowest first), then scene-graph listeners by what is drawn on
// top (higher global z-order first, then later in drawing order first), then fixed priorities
// above zero. Listeners of equal rank hear in the order they were registered.
//
// The director owns one. The host shell feeds it input through the Handle* calls, in design
// coordinates; the engine dispatches its own custom events through it.
//
// A scene-graph listener hears only while its node is on the running scene's stage and
// visible (with all its ancestors): a listener whose node has left the stage, is hidden, or is
// paused or disabled gets nothing.
//
// Re-entrancy: handlers may add and remove listeners, pause nodes, replace the scene and
// dispatch further events. Listeners added during a dispatch hear from the next event on; a
// listener removed during a dispatch hears nothing more, not even the rest of that event.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/EventListener.h"
#include "engine/KeyCode.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class Node;

class EventDispatcher : public Ref {
public:
    static EventDispatcher* Create();
    EventDispatcher() = default;

    // Registers and retains the listener, ranked by node's place in the scene graph. The
    // listener starts paused unless node is running (Node resumes it when it enters).
    void AddEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0, which is the scene graph's place in the order.
    void AddEventListenerWithFixedPriority(EventListener* listener, int priority);
    // A custom listener with fixed priority 1; the returned listener is the key to remove it.
    EventListenerCustom* AddCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    // Unregisters and releases; any claims of the listener on touches end silently.
    void RemoveEventListener(EventListener* listener);
    // The listeners registered with node (and with its descendants when recursive).
    void RemoveEventListenersForTarget(Node* node, bool recursive = false);
    void RemoveAllEventListeners();
    void PauseEventListenersForTarget(Node* node, bool recursive = false);
    void ResumeEventListenersForTarget(Node* node, bool recursive = false);

    void DispatchEvent(Event* event);
    void DispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Input from the host. A touch id that goes down while already down is first cancelled;
    // moves, ends and cancels of ids that are not down are ignored.
    void HandleTouchBegan(int id, Vec2 location);
    void HandleTouchMoved(int id, Vec2 location);
    void HandleTouchEnded(int id, Vec2 location);
    void HandleTouchCancelled(int id, Vec2 location);
    // Cancels every touch that is down (the application went to the background).
    void CancelAllTouches();
    void HandleKey(KeyCode code, bool pressed);
    // The mouse pointer moved with no button down, or left the window (see EventMouse).
    void HandleMouseMoved(Vec2 location);
    void HandleMouseLeft();
    // The wheel turned (lines > 0: away from the player) with the pointer at location.
    void HandleMouseScroll(float lines, Vec2 location = Vec2());

    size_t GetListenerCount() const { return listeners_.size(); }

protected:
    ~EventDispatcher() override;

private:
    using ListenerList = std::vector<RefPtr<EventListener>>;
    struct Rank {
        float globalZ;
        size_t drawIndex;
    };

    void Register(EventListener* listener);
    void Unregister(EventListener* listener);
    // The registered listeners of one kind (and matching filter) in delivery order.
    template <typename Filter>
    ListenerList SortedListeners(EventListener::Type type, Filter filter);
    void RankSceneGraph();
    void RankNode(const Node* node);
    const Rank* FindRank(const Node* node) const;
    bool CanHear(const EventListener& listener) const;
    static void SetPausedForTarget(const ListenerList& listeners, Node* node, bool recursive,
                                   bool paused);

    void DispatchTouchEvent(EventTouch* event);
    void DispatchTouchBegan(EventTouch* event, const ListenerList& listeners);
    void DispatchClaimedTouch(EventTouch* event, const ListenerList& listeners);
    void DispatchKeyboardEvent(EventKeyboard* event);
    void DispatchMouseEvent(EventMouse* event);
    void DispatchCustom(EventCustom* event);
    void HandleTouchEnd(int id, Vec2 location, EventTouch::EventCode code);

    ListenerList listeners_;
    uint64_t nextOrder_ = 0;
    // Scratch for RankSceneGraph: each visible node of the running scene with its rank,
    // sorted by address for lookup.
    std::vector<std::pair<const Node*, Rank>> ranks_;
    size_t nextDrawIndex_ = 0;
    std::map<int, RefPtr<Touch>> touches_;
};

}  // namespace engine
