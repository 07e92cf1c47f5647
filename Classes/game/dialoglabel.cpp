/*
 * Builds the dialogs' labels in one font and colour and shifts layout points to suit the real
 * width of the box.
 */
#include "game/dialoglabel.h"

namespace {
constexpr const char* kFont = "font.ttf";
constexpr engine::Color4B kOrange{255, 175, 0, 255};
}  // namespace

namespace dialog_layout {

// On a box 700 wide, x = 300 becomes 300 + (700 - 600) / 2 = 350; y is never changed.
engine::Vec2 At(const engine::Rect& rect, engine::Vec2 point) {
    const float width = rect.size.width;
    return width > 0.0f ? engine::Vec2(point.x + (width - kLayoutWidth) / 2.0f, point.y) : point;
}

}  // namespace dialog_layout

engine::Label* MakeDialogLabel(const std::string& text, int size) {
    engine::Label* label =
        engine::Label::CreateWithTTF(text, kFont, static_cast<float>(static_cast<int>(size * 1.5)),
                                     engine::Size(), engine::TextHAlignment::Center);
    if (label != nullptr) {
        label->SetTextColor(kOrange);
    }
    return label;
}

void LeftAlign(engine::Label* label) {
    if (label != nullptr) {
        label->SetAnchorPoint(engine::Vec2(0.0f, 0.5f));
    }
}
