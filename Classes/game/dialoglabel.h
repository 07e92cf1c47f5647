// The texts of the end-of-game dialogs (victory and time-up): labels in the game's font and
// the dialogs' orange, and where they go on the box.
//
// The dialogs' layout is drawn for a box 600 units wide; on the wider "messagebox" art the
// whole layout moves right by half the extra width, so "CLEAR" and "TIME'S UP" stay centred
// and the lines below keep their place under them.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Math.h"

namespace dialog_layout {
inline constexpr float kLayoutWidth = 600.0f;

// point of the 600-wide layout, measured from the bottom-left corner of a box whose
// background is rect; a box without a background keeps the point as it is.
engine::Vec2 At(const engine::Rect& rect, engine::Vec2 point);
}  // namespace dialog_layout

// Centred text in "font.ttf" at size * 1.5 (truncated toward zero), colour (255, 175, 0);
// null when the font is missing.
engine::Label* MakeDialogLabel(const std::string& text, int size);
// The label starts at its point instead of centring on it; a null label is left alone.
void LeftAlign(engine::Label* label);
