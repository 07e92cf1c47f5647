// CCatalogueTile: what every tile of the catalogue's board is made of, so they all look
// alike - the tile frame (kept in proportion on any screen), a title at the top, a picture
// 200 units wide in the middle, and at the bottom one action at a time: a wide button, a
// grey note in its place, or a progress bar with a short text and "Cancel" beneath it. The
// package tiles (CShopNode) and the tile of the player's own photographs (CPhotosNode) are
// made of these parts.
//
// A reference-counted sprite owned by the board it is added to.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"

class CMenuItemFrame;
class CProgressBar;

class CCatalogueTile : public engine::Sprite {
public:
    static constexpr const char* kFrame = "packageframe2.png";

    engine::Rect GetFrameRect() const { return frameRect_; }

protected:
    CCatalogueTile() = default;
    ~CCatalogueTile() override = default;

    // The frame, corrected for the screen's shape; false when the frame is missing.
    bool InitFrame();
    void AddPicture(engine::Sprite* picture);
    void AddTitle(const std::string& text);
    // A grey label where the button goes (hidden ones too), or null without the font.
    engine::Label* AddNote(const std::string& text);
    // The menu at the button's place, for the tile's buttons.
    engine::Menu* AddMenu();
    // A hidden bar (0 to 100) above the button's place and a hidden label below it, at its
    // left; either is null when its art or font is missing.
    CProgressBar* AddProgressBar();
    engine::Label* AddProgressLabel();
    // The quiet "Cancel" at the right below the bar, hidden, in menu; null without the font.
    engine::MenuItem* AddCancel(engine::Menu& menu, engine::MenuItem::Callback callback);

    engine::Rect frameRect_;
};
