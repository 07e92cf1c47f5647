// CPauseDialog: the box over a paused game: "PAUSED", "Resume" (button 1) under it, and in
// the row along the bottom "Restart" (button 2) and "Leave" (button 3). The back key leaves,
// as it does from the game itself. The play scene hides its pictures while the box is shown,
// so a pause cannot be used to study them, and acts on the button the box reports.
//
// FUNC is the owner's callback type, as for CMessageBox. Owned by the scene it is shown over.
#pragma once

#include <string>
#include <utility>

#include "engine/Label.h"
#include "game/dialoglabel.h"
#include "ui/messagebox.h"

template <typename FUNC>
class CPauseDialog : public CMessageBox<FUNC> {
public:
    static constexpr int kResume = 1;
    static constexpr int kRestart = 2;
    static constexpr int kLeave = 3;

    // Shows the box over parent, which keeps it.
    static CPauseDialog* CreateInstance(engine::Node* parent, FUNC callback) {
        return engine::CreateAutoreleased<CPauseDialog>(parent, std::move(callback));
    }

    CPauseDialog(engine::Node* parent, FUNC callback)
        : CMessageBox<FUNC>(kMessageBoxArt, parent, std::move(callback), "btn4", "btn6", "btn5",
                            false) {
        const float width = this->GetRect().size.width;
        // Resume on its own, the two ways out in the usual two-button row.
        const engine::Vec2 places[3] = {{width / 2.0f, 200.0f},
                                        {width / 3.0f - 20.0f, 80.0f},
                                        {2.0f * width / 3.0f + 20.0f, 80.0f}};
        const char* captions[] = {"Resume", "Restart", "Leave"};
        for (int k = 0; k < 3; ++k) {
            this->SetMenuItemText(k, captions[k]);
            if (CMenuItemFrame* button = this->GetButton(k)) {
                button->SetPosition(this->Convert(places[k]));
            }
        }
        title_ = MakeDialogLabel("PAUSED", 48);
        this->AddChild(title_, {width / 2.0f, 310.0f}, 0);
    }

    engine::Label* GetTitleLabel() const { return title_; }

protected:
    ~CPauseDialog() override = default;

private:
    engine::Label* title_ = nullptr;  // a child of the box
};
