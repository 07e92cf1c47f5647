#include "ui/noticebox.h"

#include <algorithm>

namespace {

constexpr float kTitleSize = 34.0f;
constexpr float kTextSize = 20.0f;
// Room left free along the box's sides, and for the button row along its bottom.
constexpr float kSideMargin = 32.0f;
constexpr float kButtonRow = 128.0f;
constexpr float kTitleRow = 60.0f;
const engine::Color4B kInk{30, 40, 60, 255};

}  // namespace

CNoticeBox* CNoticeBox::CreateInstance(engine::Node* parent, const std::string& title,
                                       const std::string& text) {
    return engine::CreateAutoreleased<CNoticeBox>(parent, title, text);
}

CNoticeBox::CNoticeBox(engine::Node* parent, const std::string& title, const std::string& text)
    : CDefMessageBox(kMessageBoxArt, parent, "btn3", nullptr, nullptr, true) {
    SetMenuItemText(0, "OK");
    const float height = GetRect().size.height;
    title_ = AddText(title, kTitleSize, height - kTitleRow / 2.0f - 8.0f, kTitleRow);
    const float textHeight = height - kTitleRow - kButtonRow;
    text_ = AddText(text, kTextSize, kButtonRow + textHeight / 2.0f - 4.0f, textHeight - 8.0f);
}

engine::Label* CNoticeBox::AddText(const std::string& text, float size, float y, float height) {
    // A long line wraps at the box's width rather than shrinking until it cannot be read;
    // only text taller than its room is scaled down.
    const float width = GetRect().size.width - 2.0f * kSideMargin;
    engine::Label* label = engine::Label::CreateWithTTF(
        text, "font.ttf", size, engine::Size(width, 0.0f), engine::TextHAlignment::Center);
    if (label == nullptr) {
        return nullptr;
    }
    label->SetTextColor(kInk);
    const engine::Size made = label->GetContentSize();
    if (made.width > 0.0f && made.height > 0.0f) {
        label->SetScale(std::min({1.0f, width / made.width, height / made.height}));
    }
    AddChild(label, engine::Vec2(GetRect().size.width / 2.0f, y), 0);
    return label;
}
