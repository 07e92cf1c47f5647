/*
 * Factories for the concrete listeners, all going through CreateAutoreleased, plus the test for
 * whether a listener holds a given touch.
 */
#include "engine/EventListener.h"

#include <algorithm>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::Create() {
    return CreateAutoreleased<EventListenerTouchOneByOne>();
}

// Scans the ids in order, which suits a list as short as the touches held at once; an empty list
// gives false.
bool EventListenerTouchOneByOne::HasClaimed(int touchId) const {
    return std::find(claimedTouches_.begin(), claimedTouches_.end(), touchId) !=
           claimedTouches_.end();
}

EventListenerKeyboard* EventListenerKeyboard::Create() {
    return CreateAutoreleased<EventListenerKeyboard>();
}

EventListenerMouse* EventListenerMouse::Create() {
    return CreateAutoreleased<EventListenerMouse>();
}

EventListenerCustom* EventListenerCustom::Create(const std::string& eventName, Callback callback) {
    return CreateAutoreleased<EventListenerCustom>(eventName, std::move(callback));
}

}  // namespace engine
