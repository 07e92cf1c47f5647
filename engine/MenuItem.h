// Menu items: tappable nodes inside a Menu, each with a callback that receives the item as
// its sender. The menu decides when an item is pressed (Selected / Unselected) and tapped
// (Activate); items can also be driven directly.
//
// An item is anchored at its centre. MenuItemSprite shows one of three image nodes, which it
// holds as its children: the normal image, the selected (pressed) image while a finger is
// down on it, and the disabled image while it is disabled; a missing selected or disabled
// image leaves the normal one showing; while the mouse pointer hovers over an enabled item
// that is not pressed, a normal image that is a sprite is highlighted (Sprite::SetHighlight).
// Its content size is the normal image's, and its
// opacity and colour cascade to the images, so a whole button fades or tints together.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    MenuItem();

    void SetCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls the callback with this item as sender, when enabled.
    virtual void Activate();
    virtual void Selected() { selected_ = true; }
    virtual void Unselected() { selected_ = false; }
    bool IsSelected() const { return selected_; }
    // The mouse pointer is over the item (the menu decides; touches never hover).
    virtual void SetHovered(bool hovered) { hovered_ = hovered; }
    bool IsHovered() const { return hovered_; }
    virtual void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    // The rectangle in the parent's space: the position less the anchor's share of the
    // content size, and the content size itself (the scale is not applied).
    Rect GetRect() const;

protected:
    ~MenuItem() override = default;

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
    bool hovered_ = false;
};

class MenuItemSprite : public MenuItem {
public:
    // Null when normal is null.
    static MenuItemSprite* Create(Node* normal, Node* selected, Node* disabled, Callback callback);
    MenuItemSprite();

    // For subclasses built in two steps: false, with nothing changed, without a normal image.
    bool InitWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Each replaces the image (the old one is removed with clean-up); the images are placed
    // with their bottom-left corner at the item's origin. A null normal image is ignored.
    void SetNormalImage(Node* image);
    void SetSelectedImage(Node* image);
    void SetDisabledImage(Node* image);
    Node* GetNormalImage() const { return normal_.Get(); }
    Node* GetSelectedImage() const { return selected_.Get(); }
    Node* GetDisabledImage() const { return disabled_.Get(); }

    void Selected() override;
    void Unselected() override;
    void SetHovered(bool hovered) override;
    void SetEnabled(bool enabled) override;

    // How much a hovered item's normal image is lightened (see Sprite::SetHighlight).
    static constexpr uint8_t kHoverHighlight = 56;

protected:
    ~MenuItemSprite() override = default;

private:
    void ReplaceImage(RefPtr<Node>& slot, Node* image);
    void UpdateImagesVisibility();

    RefPtr<Node> normal_;
    RefPtr<Node> selected_;
    RefPtr<Node> disabled_;
};

}  // namespace engine
