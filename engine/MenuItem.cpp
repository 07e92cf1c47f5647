/*
 * Keeps the pressed, hovered and enabled state of a button and shows the image that fits it. State
 * setters in the sprite variant first update the base flags, then run one shared routine that
 * derives visibility and highlight from all of them. Image setters go through a common replace
 * step that ends in the same routine, so the order of state and image changes does not matter.
 */
#include "engine/MenuItem.h"

#include "engine/Sprite.h"

namespace engine {

MenuItem::MenuItem() {
    SetAnchorPoint({0.5f, 0.5f});
}

void MenuItem::Activate() {
    if (!enabled_ || !callback_) {
        return;
    }
    // A copy: the callback may replace itself, or drop the item's last other reference.
    const Callback callback = callback_;
    callback(this);
}

Rect MenuItem::GetRect() const {
    const Size size = GetContentSize();
    const Vec2 anchor = GetAnchorPointInPoints();
    // A 100x40 item at (200, 100) with a centred anchor gives origin (150, 80).
    return {GetPositionX() - anchor.x, GetPositionY() - anchor.y, size.width, size.height};
}

MenuItemSprite* MenuItemSprite::Create(Node* normal, Node* selected, Node* disabled,
                                       Callback callback) {
    MenuItemSprite* item = CreateAutoreleased<MenuItemSprite>();
    if (!item->InitWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        return nullptr;  // the pool frees it
    }
    return item;
}

MenuItemSprite::MenuItemSprite() {
    SetCascadeOpacityEnabled(true);
    SetCascadeColorEnabled(true);
}

bool MenuItemSprite::InitWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          Callback callback) {
    // Checked before anything is stored, so a failed call leaves the item as it was.
    if (normal == nullptr) {
        return false;
    }
    SetCallback(std::move(callback));
    SetNormalImage(normal);
    SetSelectedImage(selected);
    SetDisabledImage(disabled);
    return true;
}

void MenuItemSprite::ReplaceImage(RefPtr<Node>& slot, Node* image) {
    // Setting the current image again must not remove it with clean-up, which would stop its
    // actions.
    if (slot == image) {
        return;
    }
    if (slot) {
        if (auto* sprite = dynamic_cast<Sprite*>(slot.Get())) {
            // The old image may live on elsewhere, so it must not keep the hover highlight.
            sprite->SetHighlight(0);
        }
        RemoveChild(slot.Get(), true);
    }
    slot = image;
    if (image != nullptr) {
        // With its anchor and position at zero, the image covers exactly the item's own rectangle,
        // which is the area the menu hit-tests.
        image->SetAnchorPoint({0.0f, 0.0f});
        image->SetPosition(0.0f, 0.0f);
        AddChild(image);
    }
    UpdateImagesVisibility();
}

void MenuItemSprite::SetNormalImage(Node* image) {
    if (image == nullptr) {
        return;
    }
    ReplaceImage(normal_, image);
    // Runs even when the image is unchanged, so passing the same node again picks up a new content
    // size.
    SetContentSize(image->GetContentSize());
}

void MenuItemSprite::SetSelectedImage(Node* image) {
    ReplaceImage(selected_, image);
}

void MenuItemSprite::SetDisabledImage(Node* image) {
    ReplaceImage(disabled_, image);
}

void MenuItemSprite::Selected() {
    MenuItem::Selected();
    UpdateImagesVisibility();
}

void MenuItemSprite::Unselected() {
    MenuItem::Unselected();
    UpdateImagesVisibility();
}

void MenuItemSprite::SetHovered(bool hovered) {
    MenuItem::SetHovered(hovered);
    UpdateImagesVisibility();
}

void MenuItemSprite::SetEnabled(bool enabled) {
    MenuItem::SetEnabled(enabled);
    UpdateImagesVisibility();
}

void MenuItemSprite::UpdateImagesVisibility() {
    // Disabled wins over selected. The normal image is the fallback whenever the matching slot is
    // empty.
    Node* shown = normal_.Get();
    if (!IsEnabled() && disabled_) {
        shown = disabled_.Get();
    } else if (IsEnabled() && IsSelected() && selected_) {
        shown = selected_.Get();
    }
    for (Node* image : {normal_.Get(), selected_.Get(), disabled_.Get()}) {
        if (image != nullptr) {
            image->SetVisible(image == shown);
        }
    }
    if (auto* sprite = dynamic_cast<Sprite*>(normal_.Get())) {
        // Worked out afresh each time, so pressing or disabling a hovered item removes the
        // highlight and releasing it brings it back. A pressed item without a selected image shows
        // the normal one unlit.
        const bool lit = IsHovered() && shown == normal_.Get() && IsEnabled() && !IsSelected();
        sprite->SetHighlight(lit ? kHoverHighlight : 0);
    }
}

}  // namespace engine
