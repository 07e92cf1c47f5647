// CFeaturedItem: the start scene's featured application - a button on the frame
// "start_focusframe" showing the application's name in yellow on one line along its top, its
// icon and, beside the icon, a short description. Tapping it calls the callback. The scene changes
// what it shows every few seconds with Set. Owned by the menu it is added to.
#pragma once

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "ui/menuitemframe.h"

class CFeaturedItem : public CMenuItemFrame {
public:
    static constexpr const char* kFrame = "start_focusframe";

    // Autoreleased; null when the frame is missing. sprite may be null (no icon shown).
    static CFeaturedItem* Create(Callback callback, engine::Sprite* sprite, const std::string& name,
                                 const std::string& info);

    CFeaturedItem(Callback callback, engine::Sprite* sprite, const std::string& name,
                  const std::string& info);

    // One application as the card shows it: its icon (may be null) and its texts as the
    // labels show them, made once so that showing it again is assignments only.
    struct Shown {
        engine::RefPtr<engine::Sprite> icon;
        std::string name;
        std::string info;
    };
    static Shown Prepare(engine::Sprite* sprite, const std::string& name, const std::string& info);

    // Shows another application in place: the icon takes the sprite's picture, the labels
    // the new texts. A null sprite keeps the icon as it is.
    void Set(engine::Sprite* sprite, const std::string& name, const std::string& info);
    void Show(const Shown& shown);
    // The applications the card will show: their texts are rendered ahead, a few frames
    // after the card is first drawn, so that showing one later allocates nothing.
    void Prefetch(const std::vector<Shown>& list);

    // The name as one line: unescaped, cut at its line feeds the way text-record lines are
    // cut (pieces empty before trimming dropped, the others trimmed) and joined with blanks.
    static std::string NameStr(const std::string& text);

    engine::Sprite* GetIcon() const { return icon_.Get(); }
    engine::Label* GetNameLabel() const { return nameLabel_.Get(); }
    engine::Label* GetInfoLabel() const { return infoLabel_.Get(); }

protected:
    ~CFeaturedItem() override = default;

private:
    void SetIcon(engine::Sprite* sprite);
    void FitInfo();
    // Places a child of the item, corrected for the screen's shape.
    void AddCorrected(engine::Node* node, engine::Vec2 point);

    engine::RefPtr<engine::Sprite> icon_;
    engine::RefPtr<engine::Label> nameLabel_;
    engine::RefPtr<engine::Label> infoLabel_;
};
