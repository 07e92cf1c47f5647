/*
 * Draws progress by narrowing the fill child's texture rectangle; Init stores the uncut rectangle
 * once and SetVal derives each cut from it, so successive cuts do not add up.
 */
#include "ui/progressbar.h"

CProgressBar* CProgressBar::CreateInstance(const std::string& prefix, int max) {
    if (max <= 0) {
        return nullptr;
    }
    CProgressBar* bar = engine::CreateAutoreleased<CProgressBar>(max);
    return bar->Init(prefix) ? bar : nullptr;  // the pool frees a failed bar
}

CProgressBar::CProgressBar(int max) : max_(max) {}

bool CProgressBar::Init(const std::string& prefix) {
    if (!InitWithSpriteFrameName(prefix + "1.png")) {
        return false;
    }
    fill_ = engine::Sprite::CreateWithSpriteFrameName(prefix + "2.png");
    if (fill_) {
        AddChild(fill_.Get());
        fullFillRect_ = fill_->GetTextureRect();
    }
    // val_ starts at -1, so this 0 passes SetVal's equality check and really empties the fill.
    SetVal(0);
    return true;
}

void CProgressBar::SetVal(int value) {
    if (value == val_) {
        return;
    }
    val_ = value;
    if (!fill_) {
        return;
    }
    engine::Rect cut = fullFillRect_;
    cut.size.width =
        fullFillRect_.size.width * static_cast<float>(value) / static_cast<float>(max_);
    fill_->SetTextureRect(cut);
    // Half the cut size keeps the left edge at x = 0: a fill 200 wide at 25 of 100 is cut to 50
    // and centred at 25.
    fill_->SetPosition(cut.size.width / 2.0f, cut.size.height / 2.0f);
}
