// CDefeatDialog: the box shown over the play scene when the time has run out: "TIME'S UP"
// and "OK", and beside it "Retry" (code 2) when the owner offers the level again. It records
// nothing; "OK" (or the back key) closes it and calls the owner back with code 1.
//
// FUNC is the owner's callback type, as for CMessageBox. Owned by the scene it is shown over.
#pragma once

#include <string>
#include <utility>

#include "engine/Label.h"
#include "game/dialoglabel.h"
#include "ui/messagebox.h"

template <typename FUNC>
class CDefeatDialog : public CMessageBox<FUNC> {
public:
    // Shows the box over parent, which keeps it.
    static CDefeatDialog* CreateInstance(engine::Node* parent, FUNC callback,
                                         bool offerRetry = false) {
        return engine::CreateAutoreleased<CDefeatDialog>(parent, std::move(callback), offerRetry);
    }

    static constexpr int kRetry = 2;

    CDefeatDialog(engine::Node* parent, FUNC callback, bool offerRetry = false)
        : CMessageBox<FUNC>("messagebox", parent, std::move(callback), "btn3",
                            offerRetry ? "btn4" : nullptr, nullptr, true) {
        this->SetMenuItemText(0, "OK");
        this->SetMenuItemText(kRetry - 1, "Retry");
        this->SetBackButton(1);
        title_ = AddLabel("TIME'S UP", {300, 250}, 48);
    }

    // As the victory dialog's labels: centred, "font.ttf" at size * 1.5, the dialogs' orange.
    engine::Label* AddLabel(const std::string& text, engine::Vec2 point, int size) {
        engine::Label* label = MakeDialogLabel(text, size);
        this->AddChild(label, dialog_layout::At(this->GetRect(), point), 0);
        return label;
    }

    engine::Label* GetTitleLabel() const { return title_; }

protected:
    ~CDefeatDialog() override = default;

private:
    engine::Label* title_ = nullptr;  // a child of the box
};
