// CReviewDialog: asks the player to rate the game, with "Rate" (button 1) and "Cancel"
// (button 2). Either button closes it and tells the level selection which one was pressed;
// the level selection decides what "Rate" leads to.
//
// Owned by the scene it is shown over, like every message box.
#pragma once

#include "engine/Label.h"
#include "ui/bindmember.h"
#include "ui/messagebox.h"

class CLevelScene;

class CReviewDialog : public CMessageBox<fund::BindMember0<CLevelScene>> {
public:
    static constexpr const char* kText = "If you like this game,\nplease rate it, thanks!";
    static constexpr int kRate = 1;
    static constexpr int kCancel = 2;

    // Autoreleased and already shown over parent.
    static CReviewDialog* CreateInstance(engine::Node* parent,
                                         fund::BindMember0<CLevelScene> callback);

    CReviewDialog(engine::Node* parent, fund::BindMember0<CLevelScene> callback);

    // Null when the font is missing.
    engine::Label* GetTextLabel() const { return text_; }

protected:
    ~CReviewDialog() override = default;

private:
    engine::Label* text_ = nullptr;  // a child of the box
};
