// CStartItem: this game's own panel on the start scene - its icon and name from the
// archive "me.pkg" and the "Play Now" button that leads into the game. Every part is
// corrected for the screen's shape. Owned by the scene it is added to; it keeps the icon's
// picture so the icon can be refilled after a lost graphics context.
//
// A missing or damaged archive leaves out the icon and the name; the button is always
// there when its frames are.
#pragma once

#include <memory>

#include "engine/MenuItem.h"
#include "engine/Node.h"

class CImage;

class CStartItem : public engine::Node {
public:
    static constexpr const char* kArchive = "me.pkg";
    static constexpr const char* kPlayFrame = "start_play";

    // Autoreleased; the button's tap calls callback.
    static CStartItem* Create(engine::MenuItem::Callback callback);

    explicit CStartItem(engine::MenuItem::Callback callback);

protected:
    ~CStartItem() override;

private:
    void AddCorrected(engine::Node* node, engine::Vec2 point);
    void AddIconAndName();

    std::unique_ptr<CImage> icon_;
};
