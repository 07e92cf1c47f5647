// CMenuItemFrame: every button of the game. A sprite menu item whose normal, pressed and
// disabled images are found from one base name, either as a picture file (a name ending in
// an image extension, read sealed with ".cpt" appended) or as the sprite frames name1.png,
// name2.png, name3.png of the loaded sheets (the normal image falls back to name.png). It can
// carry one content node at its centre, usually a caption label in "font.ttf".
//
// CSwitchMenuItem: a two-state toggle on the frames name1.png (state 0) and name2.png
// (state 1). It does not switch itself on a tap; its callback decides.
//
// Both are reference-counted nodes: the factories hand them to automatic release, and the
// menu they are added to owns them.
#pragma once

#include <string>

#include "engine/MenuItem.h"
#include "engine/Sprite.h"

class CMenuItemFrame : public engine::MenuItemSprite {
public:
    using Callback = engine::MenuItem::Callback;

    // Null when there is no normal image (no such frame, or a picture that does not load).
    static CMenuItemFrame* Create(const std::string& name, Callback callback);
    static CMenuItemFrame* Create(const std::string& name, const std::string& text,
                                  Callback callback);

    // count: how many state images to look for (normal, pressed, disabled); above 3 counts
    // as 3. The item is usable only when GetSprite() is not null afterwards.
    CMenuItemFrame(const std::string& name, Callback callback, int count);
    CMenuItemFrame(const std::string& name, const std::string& text, Callback callback, int count);

    // Finds the images and initialises the item with them; false, leaving the item without
    // images, when there is no normal image.
    bool Init(const std::string& name, Callback callback, int count);

    // The normal image, or null.
    engine::Sprite* GetSprite() const { return normal_.Get(); }

    // Shows the text on a centred label (made on the first call, font size half the item's
    // height); a later call only replaces the string. Does nothing when the content node is
    // not a label.
    void SetText(const std::string& text);
    // Replaces the content node (the old one is removed and cleaned up) and centres the new
    // one on the item. A null node only removes the old one.
    void SetNode(engine::Node* node);
    engine::Node* GetNode() const { return contentNode_.Get(); }
    // Adds a node at a point of the item's own space (origin at its bottom-left corner).
    void AddNode(engine::Node* node, engine::Vec2 point);

    // The item's rectangle in its parent's space, taking the item as anchored at its centre
    // and ignoring its scale: the position less half the normal image's size, and that size.
    engine::Rect GetRect() const;

protected:
    ~CMenuItemFrame() override = default;

private:
    engine::Rect itemRect_;
    engine::RefPtr<engine::Sprite> normal_;
    engine::RefPtr<engine::Sprite> pressed_;
    engine::RefPtr<engine::Sprite> disabled_;
    engine::RefPtr<engine::Node> contentNode_;
};

class CSwitchMenuItem : public CMenuItemFrame {
public:
    // Handed to automatic release; the caller checks GetSprite() for a missing image.
    static CSwitchMenuItem* itemFromFrameName(const std::string& name, Callback callback);

    CSwitchMenuItem(const std::string& name, Callback callback);

    // Shows state s (0 or 1): the frame name1.png or name2.png; with updateEnabled, state 0
    // enables the item and state 1 disables it. Nothing at all happens when s is the state
    // already shown. A missing frame keeps the current image.
    void Switch(int s, bool updateEnabled);
    int GetIndex() const { return state_; }

protected:
    ~CSwitchMenuItem() override = default;

private:
    std::string baseName_;
    int state_ = 0;
};
