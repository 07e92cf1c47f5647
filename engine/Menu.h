// A menu holds menu items and turns touches on them into taps. It claims a touch that goes
// down on one of its enabled, visible items (the top-most one where items overlap) and
// swallows it, so nothing beneath the menu sees it; touches elsewhere pass on. The pressed
// item shows its selected image while the finger is on it and its normal image while the
// finger is off it; lifting the finger on it calls its callback. The press belongs to the
// item it began on: sliding onto another item does not press or tap that one.
//
// One touch at a time: a second finger on an item is swallowed and ignored. Items are hit-tested in
// their own space (so scale and rotation count), and may be added, removed, hidden or disabled at
// any time, also from inside an item's callback; an item disabled, hidden or removed while pressed
// is not tapped.
//
// Under a mouse, the item below the pointer is hovered (MenuItem::SetHovered) unless
// something above it took the pointer first; fingers hover nothing.
//
// The menu sits at the origin of its parent with its anchor at its bottom-left corner, so
// item positions are in its parent's coordinates unless it is moved. It listens with
// scene-graph priority while it is on stage.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/EventListener.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"

namespace engine {

class Touch;

class Menu : public Node {
public:
    static Menu* Create();
    static Menu* Create(std::initializer_list<MenuItem*> items);
    Menu();

    // A disabled menu claims no touches; a press in progress ends without a tap.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }

    void OnEnter() override;
    void OnExit() override;
    void RemoveChild(Node* child, bool cleanup = true) override;

protected:
    ~Menu() override = default;

private:
    bool OnTouchBegan(Touch* touch);
    void OnMouseMove(EventMouse* event);
    void SetHovered(MenuItem* item);
    void OnTouchMoved(Touch* touch);
    void OnTouchEnded(Touch* touch);
    void OnTouchCancelled(Touch* touch);
    bool IsPressedBy(const Touch* touch) const;
    // The top-most enabled, visible item under the point, or null.
    MenuItem* ItemAt(Vec2 location) const;
    bool IsOnItem(const MenuItem* item, Vec2 location) const;
    void EndPress();

    RefPtr<EventListenerTouchOneByOne> listener_;
    RefPtr<EventListenerMouse> mouseListener_;
    RefPtr<MenuItem> pressed_;
    RefPtr<MenuItem> hovered_;
    int pressedTouch_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
