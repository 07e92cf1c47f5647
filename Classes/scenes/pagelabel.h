// CPageLabel: the start scene's row of page dots, one per page of its icon strip, centred
// on the node's position with 36 units between dots; the current page's dot is
// highlighted. The dots come from an animation frame list: frame 0 is the plain dot,
// frame 1 the highlighted one. Owned by the node it is added to.
//
// A frame list of fewer than two frames cannot show which page is current, so the label
// then makes no dots at all (GetSize() is 0) and ShowPage does nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

class CPageLabel : public engine::Node {
public:
    static constexpr float kDotSpacing = 36.0f;
    static constexpr float kDotY = 56.0f;

    // An autoreleased row of count dots from the frames of CFrameMgr::GetFrames(name),
    // showing page 0.
    static CPageLabel* Create(const std::string& name, int count);

    CPageLabel(const std::string& name, int count);

    // Highlights dot page; nothing when page is outside the row or already current.
    void ShowPage(int page);
    // The number of dots.
    int GetSize() const { return static_cast<int>(dots_.size()); }
    // The highlighted dot, -1 before the first ShowPage.
    int GetCurPage() const { return curPage_; }

protected:
    ~CPageLabel() override = default;

private:
    engine::RefPtr<engine::SpriteFrame> plainFrame_;
    engine::RefPtr<engine::SpriteFrame> currentFrame_;
    std::vector<engine::Sprite*> dots_;  // children of this node
    int curPage_ = -1;
};
