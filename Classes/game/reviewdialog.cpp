/*
 * Fills a two-button message box with its captions and a centred text; the base class receives the
 * callback and handles the buttons.
 */
#include "game/reviewdialog.h"

#include <utility>

#include "game/levelscene.h"

namespace {

constexpr float kTextSize = 40.0f;
constexpr float kTextY = 240.0f;

}  // namespace

CReviewDialog* CReviewDialog::CreateInstance(engine::Node* parent,
                                             fund::BindMember0<CLevelScene> callback) {
    return engine::CreateAutoreleased<CReviewDialog>(parent, std::move(callback));
}

CReviewDialog::CReviewDialog(engine::Node* parent, fund::BindMember0<CLevelScene> callback)
    : CMessageBox(kMessageBoxArt, parent, std::move(callback), "btn3", "btn3", nullptr, true) {
    // Captions are numbered from 0, while the codes kRate and kCancel start at 1.
    SetMenuItemText(0, "Rate");
    SetMenuItemText(1, "Cancel");
    text_ = engine::Label::CreateWithTTF(kText, "font.ttf", kTextSize, engine::Size(),
                                         engine::TextHAlignment::Center);
    // Without the font the box still appears with its buttons, only without the text.
    if (text_ != nullptr) {
        text_->SetTextColor(engine::Color4B{0, 0, 0, 255});
        AddChild(text_, engine::Vec2(GetRect().size.width / 2.0f, kTextY), 0);
    }
}
