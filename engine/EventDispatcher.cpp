/*
 * Turns raw host input into events and offers each one to the matching listeners. The Handle*
 * calls keep touches_ up to date and build a short-lived event. DispatchEvent then picks a routine
 * by event type, and that routine asks SortedListeners for an ordered snapshot and runs CanHear
 * before each handler. Handlers may change listeners_ freely, because dispatch loops walk the
 * snapshot and its references, not the live list. Touches need two stages: the began event
 * collects claims, and later events of that id go to the claimants.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>

#include "engine/Assert.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

namespace {

// Delivery groups: fixed priorities below zero, the scene graph, fixed priorities above zero.
int Group(const EventListener& listener) {
    // The node is tested before the priority because scene-graph listeners carry fixed priority 0,
    // which would otherwise land in group 2. Priority -5 gives 0, a node gives 1, priority 3 gives
    // 2.
    if (listener.GetSceneGraphNode() != nullptr) {
        return 1;
    }
    return listener.GetFixedPriority() < 0 ? 0 : 2;
}

// One hidden ancestor is enough to hide the node, so the walk goes all the way up to the root.
bool IsShown(const Node* node) {
    for (; node != nullptr; node = node->GetParent()) {
        if (!node->IsVisible()) {
            return false;
        }
    }
    return true;
}

// A node counts as part of its own subtree. A null root matches nothing, since the loop ends
// before null is compared.
bool IsInSubtree(const Node* node, const Node* root) {
    for (; node != nullptr; node = node->GetParent()) {
        if (node == root) {
            return true;
        }
    }
    return false;
}

// The cast is unchecked, so callers must have tested type_ first.
EventListenerTouchOneByOne& AsTouchListener(EventListener& listener) {
    return static_cast<EventListenerTouchOneByOne&>(listener);
}

}  // namespace

EventDispatcher* EventDispatcher::Create() {
    return CreateAutoreleased<EventDispatcher>();
}

EventDispatcher::~EventDispatcher() {
    // Going through Unregister resets registered_ on listeners that others still hold, so they can
    // be registered again elsewhere.
    RemoveAllEventListeners();
}

void EventDispatcher::AddEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    DUO_ASSERT(node != nullptr, "EventDispatcher: scene-graph listener without a node");
    // Register comes first because it checks the pointer before the fields below are written.
    Register(listener);
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->paused_ = !node->IsRunning();
}

void EventDispatcher::AddEventListenerWithFixedPriority(EventListener* listener, int priority) {
    DUO_ASSERT(priority != 0, "EventDispatcher: fixed priority 0 is the scene graph's");
    Register(listener);
    // Unregister leaves paused_ and fixedPriority_ as they were, so both are set afresh below. A
    // listener that last belonged to a paused node would otherwise stay silent here.
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->paused_ = false;
}

EventListenerCustom* EventDispatcher::AddCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::Create(eventName, std::move(callback));
    AddEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::Register(EventListener* listener) {
    DUO_ASSERT(listener != nullptr, "EventDispatcher: null listener");
    DUO_ASSERT(!listener->registered_, "EventDispatcher: listener registered twice");
    DUO_ASSERT(listener->CheckAvailable(), "EventDispatcher: listener without its handler");
    listener->registered_ = true;
    listener->order_ = nextOrder_++;
    // Appending keeps listeners_ in registration order, which the stable sorts in SortedListeners
    // rely on to break ties.
    listeners_.push_back(RefPtr<EventListener>(listener));
}

void EventDispatcher::Unregister(EventListener* listener) {
    // Null and already removed listeners are ignored, so removing twice does no harm.
    if (listener == nullptr || !listener->registered_) {
        return;
    }
    // This flag is what silences the listener in snapshots already taken, because CanHear reads it
    // before each handler.
    listener->registered_ = false;
    listener->node_ = nullptr;
    // Claims must not outlive the registration, or a listener registered again would hear touches
    // it never accepted.
    if (listener->type_ == EventListener::Type::TouchOneByOne) {
        AsTouchListener(*listener).claimedTouches_.clear();
    }
    // Dispatches in progress hold their own references, so erasing cannot free a listener
    // whose handler is running.
    RefPtr<EventListener> keep(listener);
    // Register sets registered_ and appends to the list together, so the search finds the entry of
    // any listener of this dispatcher.
    listeners_.erase(std::find(listeners_.begin(), listeners_.end(), keep));
}

void EventDispatcher::RemoveEventListener(EventListener* listener) {
    Unregister(listener);
}

void EventDispatcher::RemoveEventListenersForTarget(Node* node, bool recursive) {
    // Matches are collected first because Unregister erases from listeners_, which would
    // invalidate a loop running over it.
    ListenerList doomed;
    for (const auto& listener : listeners_) {
        Node* owner = listener->node_;
        // Fixed-priority listeners have no owner and are never matched, even when node is null.
        if (owner != nullptr && (owner == node || (recursive && IsInSubtree(owner, node)))) {
            doomed.push_back(listener);
        }
    }
    for (const auto& listener : doomed) {
        Unregister(listener.Get());
    }
}

void EventDispatcher::RemoveAllEventListeners() {
    // A copy is walked because each Unregister shrinks listeners_.
    const ListenerList doomed = listeners_;
    for (const auto& listener : doomed) {
        Unregister(listener.Get());
    }
}

// Only flags change here, and fixed-priority listeners are left alone. Resuming does not by itself
// let a listener hear: CanHear still requires its node to be running and shown.
void EventDispatcher::SetPausedForTarget(const ListenerList& listeners, Node* node, bool recursive,
                                         bool paused) {
    for (const auto& listener : listeners) {
        Node* owner = listener->node_;
        if (owner != nullptr && (owner == node || (recursive && IsInSubtree(owner, node)))) {
            listener->paused_ = paused;
        }
    }
}

void EventDispatcher::PauseEventListenersForTarget(Node* node, bool recursive) {
    SetPausedForTarget(listeners_, node, recursive, true);
}

void EventDispatcher::ResumeEventListenersForTarget(Node* node, bool recursive) {
    SetPausedForTarget(listeners_, node, recursive, false);
}

// Ranks are rebuilt from scratch on each call, so pointers from FindRank hold only until the next
// one. Without a running scene the table stays empty, and SortedListeners then drops the
// scene-graph listeners. Sorting by address loses nothing, since the drawing position is stored in
// each Rank.
void EventDispatcher::RankSceneGraph() {
    ranks_.clear();
    nextDrawIndex_ = 0;
    if (const Scene* scene = Director::Instance().GetRunningScene()) {
        RankNode(scene);
    }
    std::sort(ranks_.begin(), ranks_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

void EventDispatcher::RankNode(const Node* node) {
    // The same walk as drawing: children below zero, the node itself, then the others.
    if (!node->IsVisible()) {
        // Returning here leaves out the whole subtree, so descendants of a hidden node get no rank
        // either.
        return;
    }
    const auto& children = node->GetChildren();
    size_t i = 0;
    // Relies on children being ordered by local z-order, as the loop stops at the first one that
    // is not negative. For a node with leaf children at -1, 0 and 2, the child at -1 gets index 0,
    // the node 1, and the others 2 and 3.
    for (; i < children.size() && children[i]->GetLocalZOrder() < 0; ++i) {
        RankNode(children[i].Get());
    }
    ranks_.push_back({node, Rank{node->GetGlobalZOrder(), nextDrawIndex_++}});
    for (; i < children.size(); ++i) {
        RankNode(children[i].Get());
    }
}

const EventDispatcher::Rank* EventDispatcher::FindRank(const Node* node) const {
    // The binary search stops at the first address not below node, which may belong to another
    // node, hence the equality test.
    auto it = std::lower_bound(ranks_.begin(), ranks_.end(), node,
                               [](const auto& entry, const Node* n) { return entry.first < n; });
    return it != ranks_.end() && it->first == node ? &it->second : nullptr;
}

template <typename Filter>
EventDispatcher::ListenerList EventDispatcher::SortedListeners(EventListener::Type type,
                                                               Filter filter) {
    ListenerList result;
    bool anySceneGraph = false;
    for (const auto& listener : listeners_) {
        // The type is tested before the filter because filters cast the listener to its concrete
        // class.
        if (listener->type_ == type && filter(*listener)) {
            result.push_back(listener);
            anySceneGraph = anySceneGraph || listener->node_ != nullptr;
        }
    }
    // With fixed priorities alone the scene walk is skipped. Priorities 3, -1 and 1 come out as
    // -1, 1, 3.
    if (!anySceneGraph) {
        std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
            return Group(*a) != Group(*b) ? Group(*a) < Group(*b)
                                          : a->fixedPriority_ < b->fixedPriority_;
        });
        return result;
    }
    // ranks_ is used only until this method returns, so a handler that dispatches another event
    // may rebuild it without upsetting the outer dispatch.
    RankSceneGraph();
    // Nodes off the running scene or under a hidden node have no rank and hear nothing.
    std::erase_if(result, [this](const auto& l) {
        return l->node_ != nullptr && FindRank(l->node_) == nullptr;
    });
    std::stable_sort(result.begin(), result.end(), [this](const auto& a, const auto& b) {
        if (Group(*a) != Group(*b)) {
            return Group(*a) < Group(*b);
        }
        if (Group(*a) != 1) {
            return a->fixedPriority_ < b->fixedPriority_;
        }
        // Neither pointer can be null, because listeners without a rank were erased above.
        const Rank* ra = FindRank(a->node_);
        const Rank* rb = FindRank(b->node_);
        if (ra->globalZ != rb->globalZ) {
            // Both comparisons are reversed to put the topmost node first. With equal global z,
            // draw index 9 hears before 4, while a node with a higher global z precedes both.
            // Listeners on the same node tie and keep registration order.
            return ra->globalZ > rb->globalZ;
        }
        return ra->drawIndex > rb->drawIndex;
    });
    return result;
}

bool EventDispatcher::CanHear(const EventListener& listener) const {
    // The registered_ test has to come before the node test: a removed listener has a null node_
    // and would otherwise pass for a fixed-priority one.
    if (!listener.registered_ || !listener.enabled_ || listener.paused_) {
        return false;
    }
    const Node* node = listener.node_;
    // Checked again at delivery because an earlier handler may have hidden the node or taken it
    // off the stage since the snapshot was sorted.
    return node == nullptr || (node->IsRunning() && IsShown(node));
}

void EventDispatcher::DispatchEvent(Event* event) {
    DUO_ASSERT(event != nullptr, "EventDispatcher: null event");
    // The type tag alone selects the cast, so an event must report the type that matches its
    // class.
    switch (event->GetType()) {
        case Event::Type::Touch:
            DispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::Keyboard:
            DispatchKeyboardEvent(static_cast<EventKeyboard*>(event));
            break;
        case Event::Type::Mouse:
            DispatchMouseEvent(static_cast<EventMouse*>(event));
            break;
        case Event::Type::Custom:
            DispatchCustom(static_cast<EventCustom*>(event));
            break;
    }
}

void EventDispatcher::DispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack, so a callback must not keep the pointer after it returns.
    EventCustom event(eventName, userData);
    DispatchEvent(&event);
}

void EventDispatcher::DispatchTouchEvent(EventTouch* event) {
    DUO_ASSERT(event->GetTouch() != nullptr, "EventDispatcher: touch event without a touch");
    const int id = event->GetTouch()->GetId();
    if (event->GetEventCode() == EventTouch::EventCode::Began) {
        // A new touch has no claimants yet, so it is offered to all listeners of this type.
        DispatchTouchBegan(event, SortedListeners(EventListener::Type::TouchOneByOne,
                                                  [](const EventListener&) { return true; }));
        return;
    }
    const ListenerList claimants = SortedListeners(
        EventListener::Type::TouchOneByOne,
        [id](EventListener& listener) { return AsTouchListener(listener).HasClaimed(id); });
    DispatchClaimedTouch(event, claimants);
    if (event->GetEventCode() == EventTouch::EventCode::Moved) {
        return;
    }
    // The touch is over: no claim on it survives, whether or not its holder could hear.
    for (const auto& listener : listeners_) {
        // Walks listeners_ instead of claimants, because SortedListeners has left out those whose
        // nodes are hidden or off the scene. A leftover id would match a later touch that reuses
        // it.
        if (listener->type_ == EventListener::Type::TouchOneByOne) {
            std::erase(AsTouchListener(*listener).claimedTouches_, id);
        }
    }
}

void EventDispatcher::DispatchTouchBegan(EventTouch* event, const ListenerList& listeners) {
    Touch* touch = event->GetTouch();
    for (const auto& entry : listeners) {
        if (event->IsStopped()) {
            return;
        }
        if (!CanHear(*entry)) {
            continue;
        }
        EventListenerTouchOneByOne& listener = AsTouchListener(*entry);
        event->SetCurrentTarget(listener.node_);
        // Called without a test for an empty function, as Register requires CheckAvailable, which
        // demands onTouchBegan.
        if (!listener.onTouchBegan(touch, event)) {
            continue;
        }
        // The handler may have removed its own listener. Unregister has then cleared the claims,
        // and no new one may be added. Swallowing below still applies.
        if (listener.registered_) {
            listener.claimedTouches_.push_back(touch->GetId());
        }
        if (listener.swallowTouches_) {
            return;
        }
    }
}

void EventDispatcher::DispatchClaimedTouch(EventTouch* event, const ListenerList& listeners) {
    Touch* touch = event->GetTouch();
    for (const auto& entry : listeners) {
        if (event->IsStopped()) {
            return;
        }
        EventListenerTouchOneByOne& listener = AsTouchListener(*entry);
        // The claim is tested again because an earlier handler may have removed this listener and
        // registered it anew, which leaves it able to hear but without its claims.
        if (!CanHear(listener) || !listener.HasClaimed(touch->GetId())) {
            continue;
        }
        event->SetCurrentTarget(listener.node_);
        // Began events never get here, so Moved is the remaining case and serves as the default.
        const auto* handler = &listener.onTouchMoved;
        if (event->GetEventCode() == EventTouch::EventCode::Ended) {
            handler = &listener.onTouchEnded;
        } else if (event->GetEventCode() == EventTouch::EventCode::Cancelled) {
            handler = &listener.onTouchCancelled;
        }
        if (*handler) {
            (*handler)(touch, event);
        }
        // Swallowing applies even when the handler is unset. A non-swallowing listener above a
        // swallowing one can share a touch with it: both hear each move, and delivery ends at the
        // second.
        if (listener.swallowTouches_) {
            return;
        }
    }
}

void EventDispatcher::DispatchKeyboardEvent(EventKeyboard* event) {
    const ListenerList listeners =
        SortedListeners(EventListener::Type::Keyboard, [](const EventListener&) { return true; });
    for (const auto& entry : listeners) {
        if (event->IsStopped()) {
            return;
        }
        if (!CanHear(*entry)) {
            continue;
        }
        auto& listener = static_cast<EventListenerKeyboard&>(*entry);
        event->SetCurrentTarget(listener.node_);
        // A listener needs just one of the two handlers to register, so the chosen one may be
        // empty.
        const auto& handler = event->IsPressed() ? listener.onKeyPressed : listener.onKeyReleased;
        if (handler) {
            handler(event->GetKeyCode(), event);
        }
    }
}

void EventDispatcher::DispatchMouseEvent(EventMouse* event) {
    const ListenerList listeners =
        SortedListeners(EventListener::Type::Mouse, [](const EventListener&) { return true; });
    for (const auto& entry : listeners) {
        if (event->IsStopped()) {
            return;
        }
        if (!CanHear(*entry)) {
            continue;
        }
        const auto& listener = static_cast<EventListenerMouse&>(*entry);
        // Whatever is not a scroll goes to onMouseMove, including the pointer leaving the window.
        const auto& handler = event->IsScroll() ? listener.onMouseScroll : listener.onMouseMove;
        if (handler) {
            event->SetCurrentTarget(entry->node_);
            handler(event);
        }
    }
}

void EventDispatcher::DispatchCustom(EventCustom* event) {
    const ListenerList listeners =
        SortedListeners(EventListener::Type::Custom, [event](EventListener& listener) {
            // Names must match exactly. The callback needs no check before it is called, since
            // CheckAvailable rejects an empty one.
            return static_cast<EventListenerCustom&>(listener).eventName_ == event->GetEventName();
        });
    for (const auto& entry : listeners) {
        if (event->IsStopped()) {
            return;
        }
        if (!CanHear(*entry)) {
            continue;
        }
        event->SetCurrentTarget(entry->node_);
        static_cast<EventListenerCustom&>(*entry).callback_(event);
    }
}

void EventDispatcher::HandleTouchBegan(int id, Vec2 location) {
    if (auto it = touches_.find(id); it != touches_.end()) {
        // Ending the old touch at its last known location releases its claims before the id is
        // used again.
        HandleTouchEnd(id, it->second->GetLocation(), EventTouch::EventCode::Cancelled);
    }
    RefPtr<Touch> touch(Touch::Create(id, location));
    // Stored before dispatch, so a handler that calls CancelAllTouches finds this touch too.
    touches_[id] = touch;
    EventTouch event(EventTouch::EventCode::Began, touch.Get());
    DispatchEvent(&event);
}

void EventDispatcher::HandleTouchMoved(int id, Vec2 location) {
    auto it = touches_.find(id);
    if (it == touches_.end()) {
        return;
    }
    // The extra reference keeps the touch alive if a handler ends it during the dispatch and so
    // erases the map entry.
    RefPtr<Touch> touch = it->second;
    touch->MoveTo(location);
    EventTouch event(EventTouch::EventCode::Moved, touch.Get());
    DispatchEvent(&event);
}

void EventDispatcher::HandleTouchEnded(int id, Vec2 location) {
    HandleTouchEnd(id, location, EventTouch::EventCode::Ended);
}

void EventDispatcher::HandleTouchCancelled(int id, Vec2 location) {
    HandleTouchEnd(id, location, EventTouch::EventCode::Cancelled);
}

void EventDispatcher::HandleTouchEnd(int id, Vec2 location, EventTouch::EventCode code) {
    auto it = touches_.find(id);
    if (it == touches_.end()) {
        return;
    }
    RefPtr<Touch> touch = std::move(it->second);
    // Erased before dispatch, so a handler that ends the same id again finds nothing and the touch
    // is not ended twice.
    touches_.erase(it);
    touch->MoveTo(location);
    EventTouch event(code, touch.Get());
    DispatchEvent(&event);
}

void EventDispatcher::CancelAllTouches() {
    // Starts again from begin() on each pass, because handlers may change touches_. HandleTouchEnd
    // takes id and location by value, so erasing the entry they come from is harmless.
    while (!touches_.empty()) {
        const auto& [id, touch] = *touches_.begin();
        HandleTouchEnd(id, touch->GetLocation(), EventTouch::EventCode::Cancelled);
    }
}

void EventDispatcher::HandleMouseMoved(Vec2 location) {
    EventMouse event(location, true);
    DispatchEvent(&event);
}

void EventDispatcher::HandleMouseLeft() {
    // The false flag marks the leave, and the default location is only a filler.
    EventMouse event(Vec2(), false);
    DispatchEvent(&event);
}

void EventDispatcher::HandleMouseScroll(float lines, Vec2 location) {
    EventMouse event = EventMouse::Scroll(lines, location);
    DispatchEvent(&event);
}

void EventDispatcher::HandleKey(KeyCode code, bool pressed) {
    EventKeyboard event(code, pressed);
    DispatchEvent(&event);
}

}  // namespace engine
