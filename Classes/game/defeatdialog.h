// CDefeatDialog: the box shown over the play scene when the time has run out: "TIME'S UP"
// and "OK", and beside it "Retry" (code 2) when the owner offers the level again. It records
// nothing; "OK" (or the back key) closes it and calls the owner back with code 1. Held down
// anywhere but on a button, the box steps aside, so that the differences the player missed,
// circled on the pictures behind it, can be seen whole; it comes back when the touch lifts.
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
        : CMessageBox<FUNC>(kMessageBoxArt, parent, std::move(callback), "btn3",
                            offerRetry ? "btn4" : nullptr, nullptr, true) {
        this->SetMenuItemText(0, "OK");
        this->SetMenuItemText(kRetry - 1, "Retry");
        this->SetBackButton(1);
        title_ = AddLabel("TIME'S UP", {300, 250}, 48);
        hint_ = AddLabel(kHint, {300, 165}, 14);
        if (hint_ != nullptr) {
            hint_->SetTextColor(kHintInk);
        }
    }

    static constexpr const char* kHint = "Hold anywhere to see what you missed";

    // As the victory dialog's labels: centred, "font.ttf" at size * 1.5, the dialogs' orange.
    engine::Label* AddLabel(const std::string& text, engine::Vec2 point, int size) {
        engine::Label* label = MakeDialogLabel(text, size);
        this->AddChild(label, dialog_layout::At(this->GetRect(), point), 0);
        return label;
    }

    engine::Label* GetTitleLabel() const { return title_; }
    engine::Label* GetHintLabel() const { return hint_; }
    bool IsSteppedAside() const { return steppedAside_; }

protected:
    ~CDefeatDialog() override = default;

    bool OnTouchBegan(engine::Touch* touch, engine::Event* event) override {
        const bool claimed = CMessageBox<FUNC>::OnTouchBegan(touch, event);
        if (claimed) {
            StepAside(true);
        }
        return claimed;
    }
    void OnTouchEnded(engine::Touch* touch, engine::Event* event) override {
        CMessageBox<FUNC>::OnTouchEnded(touch, event);
        StepAside(false);
    }

private:
    static constexpr engine::Color4B kHintInk{90, 100, 125, 255};

    // The children go, not the box itself: a hidden node gets no touches, and the box must
    // still hear the touch lift.
    void StepAside(bool aside) {
        steppedAside_ = aside;
        for (const auto& child : this->GetChildren()) {
            child->SetVisible(!aside);
        }
    }

    engine::Label* title_ = nullptr;  // children of the box
    engine::Label* hint_ = nullptr;
    bool steppedAside_ = false;
};
