/*
 * Shows a row of dots with the current page's dot highlighted. The constructor takes the plain and
 * the highlighted frame, lays out the dots and selects page 0; ShowPage then swaps frames on just
 * the two dots that change.
 */
#include "scenes/pagelabel.h"

#include "content/framemgr.h"
#include "engine/Log.h"

CPageLabel* CPageLabel::Create(const std::string& name, int count) {
    return engine::CreateAutoreleased<CPageLabel>(name, count);
}

CPageLabel::CPageLabel(const std::string& name, int count) {
    // The dots are frames of the scene's own sheet: looked up, not loaded with the main sheet.
    const CFrameMgr::FRAMES frames = CFrameMgr::FindFrames(name);
    // The first frame is the plain dot and the second the current one; with fewer, the label stays
    // without dots.
    if (frames.size() < 2) {
        DUO_LOGD("scenes", "page dots \"%s\": %zu frames, need 2", name.c_str(), frames.size());
        return;
    }
    plainFrame_ = frames[0];
    currentFrame_ = frames[1];
    for (int i = 0; i < count; ++i) {
        engine::Sprite* dot = engine::Sprite::CreateWithSpriteFrame(plainFrame_.Get());
        if (dot == nullptr) {
            continue;
        }
        // Centres the row on x = 0: three dots stand at minus one spacing, 0 and plus one spacing.
        dot->SetPosition(kDotSpacing * static_cast<float>(i) -
                             kDotSpacing / 2.0f * static_cast<float>(count - 1),
                         kDotY);
        AddChild(dot);
        dots_.push_back(dot);
    }
    ShowPage(0);
}

void CPageLabel::ShowPage(int page) {
    if (page < 0 || page >= GetSize() || page == curPage_) {
        return;
    }
    // A negative curPage_ means no dot is highlighted yet, so there is none to reset.
    if (curPage_ >= 0) {
        dots_[static_cast<size_t>(curPage_)]->SetSpriteFrame(plainFrame_.Get());
    }
    dots_[static_cast<size_t>(page)]->SetSpriteFrame(currentFrame_.Get());
    curPage_ = page;
}
