/*
 * Builds a yes/no box on CMessageBox: the base constructor receives the callback and the button
 * names, then the constructor writes the button texts and places the question a third of the way
 * down from the top.
 */
#include "scenes/querydialog.h"

namespace {
constexpr int kTextSize = 20;
}  // namespace

CQueryDialog* CQueryDialog::CreateInstance(engine::Node* parent, Answer callback,
                                           const std::string& text, const std::string& okText,
                                           const std::string& cancelText) {
    return engine::CreateAutoreleased<CQueryDialog>(parent, callback, text, okText, cancelText);
}

CQueryDialog::CQueryDialog(engine::Node* parent, Answer callback, const std::string& text,
                           const std::string& okText, const std::string& cancelText)
    : CMessageBox("messagebox", parent, callback, "btn3", "btn3", nullptr, true) {
    // Item 0 is the button that answers 1 and item 1 the one that answers 2.
    // CShopNode::OnDeleteDialogClose deletes on 1, so swapping these indexes would make "Cancel"
    // delete.
    SetMenuItemText(0, okText);
    SetMenuItemText(1, cancelText);
    const engine::Size size = GetRect().size;
    textLabel_ =
        AddLabel(text, engine::Vec2(size.width / 2.0f, size.height * 2.0f / 3.0f), kTextSize);
}

engine::Label* CQueryDialog::AddLabel(const std::string& text, engine::Vec2 point, int size) {
    engine::Label* label =
        engine::Label::CreateWithTTF(text, "font.ttf", static_cast<float>(size) * 1.5f,
                                     engine::Size(), engine::TextHAlignment::Center);
    // Returning before AddChild leaves the box without its text, and textLabel_ stays null.
    if (label == nullptr) {
        return nullptr;
    }
    label->SetTextColor(engine::Color4B{0, 0, 0, 255});
    AddChild(label, point, 0);
    return label;
}
