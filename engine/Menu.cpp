/*
 * Turns touch and mouse events into selection, hover and activation of the menu's child items. A
 * touch that begins on an item is stored together with its id, and later events act only if their
 * id matches; the end of that touch hit-tests once more before activating. Hover is tracked
 * separately from the press. Leaving the stage, disabling the menu or removing the item through
 * RemoveChild ends both states without a tap.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Touch.h"

namespace engine {

Menu* Menu::Create() {
    return CreateAutoreleased<Menu>();
}

Menu* Menu::Create(std::initializer_list<MenuItem*> items) {
    Menu* menu = Create();
    for (MenuItem* item : items) {
        // Null entries are skipped, so a caller can list items that were not created.
        if (item != nullptr) {
            menu->AddChild(item);
        }
    }
    return menu;
}

Menu::Menu()
    : listener_(EventListenerTouchOneByOne::Create()),
      mouseListener_(EventListenerMouse::Create()) {
    SetAnchorPoint({0.0f, 0.0f});
    SetContentSize(Director::Instance().GetWinSize());
    SetCascadeOpacityEnabled(true);
    SetCascadeColorEnabled(true);
    listener_->SetSwallowTouches(true);
    // The handlers capture a plain pointer. The menu owns its listeners, so a counted reference
    // here would form a cycle that keeps the menu alive.
    listener_->onTouchBegan = [this](Touch* touch, Event*) { return OnTouchBegan(touch); };
    listener_->onTouchMoved = [this](Touch* touch, Event*) { OnTouchMoved(touch); };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { OnTouchEnded(touch); };
    listener_->onTouchCancelled = [this](Touch* touch, Event*) { OnTouchCancelled(touch); };
    mouseListener_->onMouseMove = [this](EventMouse* event) { OnMouseMove(event); };
}

void Menu::OnEnter() {
    Node::OnEnter();
    // Clean-up (a removal with clean-up) unregisters the listener; a menu that comes back
    // on stage listens again.
    EventDispatcher& dispatcher = Director::Instance().GetEventDispatcher();
    if (!listener_->IsRegistered()) {
        dispatcher.AddEventListenerWithSceneGraphPriority(listener_.Get(), this);
    }
    if (!mouseListener_->IsRegistered()) {
        dispatcher.AddEventListenerWithSceneGraphPriority(mouseListener_.Get(), this);
    }
}

void Menu::OnExit() {
    // A press kept across an exit would make OnTouchBegan swallow later touches on items without
    // pressing anything.
    EndPress();
    SetHovered(nullptr);
    Node::OnExit();
}

void Menu::RemoveChild(Node* child, bool cleanup) {
    // State is dropped while the item is still a child, so it goes back to its normal look before
    // it is detached.
    if (child != nullptr && child == pressed_.Get()) {
        EndPress();
    }
    if (child != nullptr && child == hovered_.Get()) {
        SetHovered(nullptr);
    }
    Node::RemoveChild(child, cleanup);
}

void Menu::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        EndPress();
        SetHovered(nullptr);
    }
}

void Menu::OnMouseMove(EventMouse* event) {
    MenuItem* item = nullptr;
    if (enabled_ && event->IsInside() && !event->IsClaimed()) {
        item = ItemAt(event->GetLocation());
    }
    // An event that is outside, already claimed or met by a disabled menu arrives here with no
    // item, which clears the hover below.
    if (item != nullptr) {
        event->Claim();
    }
    SetHovered(item);
}

void Menu::SetHovered(MenuItem* item) {
    // Pointer moves within one item end here, so its images are not updated on every event.
    if (hovered_ == item) {
        return;
    }
    if (hovered_) {
        hovered_->SetHovered(false);
    }
    hovered_ = item;
    if (item != nullptr) {
        item->SetHovered(true);
    }
}

bool Menu::OnTouchBegan(Touch* touch) {
    if (!enabled_) {
        return false;
    }
    MenuItem* item = ItemAt(touch->GetLocation());
    if (item == nullptr) {
        return false;
    }
    // A second finger on a button is swallowed, so it cannot reach what lies beneath, but it
    // presses nothing.
    if (pressed_) {
        return true;
    }
    pressed_ = item;
    pressedTouch_ = touch->GetId();
    item->Selected();
    return true;
}

bool Menu::IsPressedBy(const Touch* touch) const {
    // The id alone is not enough: it starts at 0 and keeps its old value after a press ends, so it
    // counts only while an item is held.
    return pressed_ && touch->GetId() == pressedTouch_;
}

void Menu::OnTouchMoved(Touch* touch) {
    if (!IsPressedBy(touch)) {
        return;
    }
    const bool on = IsOnItem(pressed_.Get(), touch->GetLocation());
    // Acts only when the finger crosses the edge. An item hidden or disabled during the press
    // counts as off, so it is unselected on the next move.
    if (on != pressed_->IsSelected()) {
        on ? pressed_->Selected() : pressed_->Unselected();
    }
}

void Menu::OnTouchEnded(Touch* touch) {
    if (!IsPressedBy(touch)) {
        return;
    }
    // Held here: the callback may remove the item or the whole menu.
    RefPtr<MenuItem> item = std::move(pressed_);
    RefPtr<Menu> self(this);
    const bool tapped = IsOnItem(item.Get(), touch->GetLocation());
    // By now the press is cleared and the tap decided, so the callback sees an unselected item and
    // may disable or empty the menu.
    item->Unselected();
    if (tapped) {
        item->Activate();
    }
}

void Menu::OnTouchCancelled(Touch* touch) {
    if (IsPressedBy(touch)) {
        EndPress();
    }
}

void Menu::EndPress() {
    if (pressed_) {
        // Emptied before the call, so a nested EndPress finds nothing to do.
        RefPtr<MenuItem> item = std::move(pressed_);
        item->Unselected();
    }
}

bool Menu::IsOnItem(const MenuItem* item, Vec2 location) const {
    // The parent check covers an item that left this menu while it was pressed.
    if (item->GetParent() != this || !item->IsVisible() || !item->IsEnabled()) {
        return false;
    }
    // For a 100x40 item centred at (200, 100) in an unmoved menu, a touch at (240, 110) becomes
    // (90, 30), which is inside.
    const Vec2 local = item->ConvertToNodeSpace(location);
    const Size size = item->GetContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height).ContainsPoint(local);
}

MenuItem* Menu::ItemAt(Vec2 location) const {
    const auto& children = GetChildren();
    // Children are kept in drawing order, so walking backwards meets the top-most first. Disabled
    // or hidden items do not block those beneath them.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->Get());
        if (item != nullptr && IsOnItem(item, location)) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace engine
