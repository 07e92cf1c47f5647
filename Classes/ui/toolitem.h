// CToolItem: the button of one play tool (magnifier, extra time, freeze time, pass level): a
// three-state frame button with the number of that tool the player owns written beside it,
// and a small "add" badge shown while none is left. Tapped while empty, it shakes its head
// and pulses the badge (ShowEmpty), so the player sees why nothing happened. A
// reference-counted node owned by the menu it is added to.
//
// Help::ToStr: the decimal text of a number, as a standard output stream writes it.
#pragma once

#include <sstream>
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ui/menuitemframe.h"

namespace Help {

template <typename T>
std::string ToStr(T value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace Help

class CToolItem : public CMenuItemFrame {
public:
    // Null when the tool's normal image is missing. A missing font or badge frame leaves
    // that part out.
    static CToolItem* Create(const std::string& name, Callback callback, int count);

    CToolItem(const std::string& name, Callback callback, int count);

    // Shows the count; the badge shows when it is 0 or less.
    void SetCount(int count);
    int GetCount() const { return count_; }

    // The cue for a tap on an empty tool: the button shakes sideways about where it stands
    // and the badge pulses twice, in about half a second. A second call restarts it from the
    // same place.
    void ShowEmpty();
    bool IsShowingEmpty() const { return shaking_; }

    engine::Label* GetCountLabel() const { return countLabel_.Get(); }
    engine::Sprite* GetAddBadge() const { return addBadge_.Get(); }

protected:
    ~CToolItem() override = default;

private:
    int count_ = 0;
    bool shaking_ = false;
    engine::Vec2 home_;  // where the item stands when no shake moves it
    engine::RefPtr<engine::Label> countLabel_;
    engine::RefPtr<engine::Sprite> addBadge_;
};
