/*
 * Lays out one package tile around the size of its frame, which the constructor measures and the
 * other methods use for placing children. SetInfo clears the tile and rebuilds it, so AddTag and
 * AddAnimation have to come after it. The member pointers to children do not own them; the tile
 * does. Progress is read while SetInfo runs, and later progress shows only after another call.
 */
#include "scenes/packagenode.h"

#include <algorithm>
#include <vector>

#include "app/enviroment.h"
#include "content/framemgr.h"
#include "content/imagepackage.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/SpriteFrameCache.h"
#include "game/puzzledata.h"
#include "ui/rect.h"

namespace {

constexpr float kTagRight = 15.0f;
constexpr float kTagTop = 14.0f;

}  // namespace

CPackageNode* CPackageNode::CreateInstance() {
    return engine::CreateAutoreleased<CPackageNode>();
}

CPackageNode::CPackageNode() {
    if (InitWithSpriteFrameName(kFrame)) {
        // Taken once, before any child exists. If the frame is missing the rectangle keeps its
        // default, and the children are placed from that.
        frameRect_ = GetTextureRect();
    }
    CEnviroment::Instance().CorrectAspect(*this);
}

engine::Vec2 CPackageNode::Centre() const {
    return engine::Vec2(frameRect_.size.width / 2.0f, frameRect_.size.height / 2.0f);
}

bool CPackageNode::SetInfo(ImagePackageInterface* packages, const PackageInfo& info) {
    // Stored first, because the helpers below read info_ and not the argument.
    info_ = info;
    RemoveAllChildrenWithCleanup(true);
    // The children are gone now, so each pointer is cleared; otherwise the getters would hand out
    // dead nodes after the early return below.
    tag_ = nullptr;
    title_ = nullptr;
    cleared_ = nullptr;
    badge_ = nullptr;
    animation_ = nullptr;
    thumbnail_ = MakeThumbnail(packages);
    if (thumbnail_ == nullptr) {
        return false;
    }
    const engine::Size size = thumbnail_->GetTextureRect().size;
    if (size.width > 0.0f && size.height > 0.0f) {
        // The smaller factor makes the whole picture fit: 300 x 200 gives min(0.5, 0.75) = 0.5 and
        // so 150 x 100. A picture smaller than the square is enlarged. The size test avoids a
        // division by zero.
        thumbnail_->SetScale(std::min(kThumbSize / size.width, kThumbSize / size.height));
    }
    thumbnail_->SetPosition(Centre());
    AddChild(thumbnail_);
    AddTitle();
    AddBadge();
    AddCleared();
    return true;
}

engine::Sprite* CPackageNode::MakeThumbnail(ImagePackageInterface* packages) const {
    if (info_.IsInner()) {
        return engine::Sprite::CreateWithSpriteFrameName(info_.GetThumb());
    }
    return packages != nullptr ? packages->CreateSprite(info_.GetThumb()) : nullptr;
}

void CPackageNode::AddTitle() {
    title_ = engine::Label::CreateWithTTF(info_.GetTitle(), "font.ttf", kTitleSize, engine::Size(),
                                          engine::TextHAlignment::Center);
    if (title_ == nullptr) {
        return;
    }
    title_->SetTextColor(engine::Color4B{0, 0, 0, 255});
    title_->SetPosition(frameRect_.size.width / 2.0f, kTitleBelow);
    const float width = title_->GetContentSize().width;
    if (width > kTitleMaxWidth) {
        // A title 440 wide is scaled by 220 / 440 = 0.5.
        title_->SetScale(kTitleMaxWidth / width);
    }
    AddChild(title_);
}

void CPackageNode::AddBadge() {
    if (info_.IsInner()) {
        return;
    }
    const CPuzzleData* progress = CGPuzzlesDataMgr::Instance().GetPuzzleData(info_.GetRecordFile());
    // The recorded level has to equal the package's count exactly, so with 20 levels a record of
    // 19 earns no badge. No record means no badge either.
    if (progress == nullptr || progress->GetCompleteLevel() != info_.count) {
        return;
    }
    badge_ = engine::Sprite::CreateWithSpriteFrameName(kBadge);
    if (badge_ != nullptr) {
        badge_->SetPosition(frameRect_.size.width / 2.0f, kBadgeY);
        AddChild(badge_);
    }
}

void CPackageNode::AddCleared() {
    if (info_.IsInner() || info_.count <= 0) {
        return;
    }
    const CPuzzleData* progress = CGPuzzlesDataMgr::Instance().GetPuzzleData(info_.GetRecordFile());
    // A package without a record still gets its label, for example "0 / 20".
    const int cleared = progress != nullptr ? progress->GetClearedCount(info_.count) : 0;
    const std::string text = std::to_string(cleared) + " / " + std::to_string(info_.count);
    cleared_ = engine::Label::CreateWithTTF(text, "font.ttf", kClearedSize, engine::Size(),
                                            engine::TextHAlignment::Center);
    if (cleared_ == nullptr) {
        return;
    }
    const engine::Vec2 centre = Centre();
    // The band's centre lies 75 - 13 = 62 below the tile's centre, so its lower edge meets that of
    // the 150 square.
    const float foot = centre.y - kThumbSize / 2.0f + kClearedBand / 2.0f;
    // The band is added before the label so that the text lies on top of it. If it cannot be made,
    // the text stands alone.
    if (CRect* band = CRect::CreateInstance(static_cast<int>(kThumbSize),
                                            static_cast<int>(kClearedBand),
                                            engine::Color4B{0, 0, 0, 150}, true)) {
        band->SetPosition(centre.x, foot);
        AddChild(band);
    }
    cleared_->SetTextColor(engine::Color4B{255, 255, 255, 255});
    cleared_->SetPosition(centre.x, foot);
    AddChild(cleared_);
}

bool CPackageNode::IsIn(engine::Vec2 point) const {
    // The point and the position are both in the parent's space, so the frame's size has to be
    // scaled too. A frame 200 wide at scale 0.9 and x 500 covers 410 to 590.
    const float w = frameRect_.size.width * GetScaleX();
    const float h = frameRect_.size.height * GetScaleY();
    const engine::Vec2 at = GetPosition();
    return engine::Rect(at.x - w / 2.0f, at.y - h / 2.0f, w, h).ContainsPoint(point);
}

void CPackageNode::AddTag(const std::string& name) {
    engine::SpriteFrame* frame = CFrameMgr::Instance().GetFrame(name);
    if (frame == nullptr) {
        return;
    }
    if (tag_ != nullptr) {
        // Only the picture changes; the place worked out for the first frame stays.
        tag_->SetSpriteFrame(frame);
        return;
    }
    tag_ = engine::Sprite::CreateWithSpriteFrame(frame);
    if (tag_ == nullptr) {
        return;
    }
    const engine::Size size = tag_->GetTextureRect().size;
    // The tag is placed by its centre, hence the half sizes. On a frame 200 wide, a tag 40 wide
    // sits at 200 - 20 - 15 = 165 and ends 15 short of the right edge.
    tag_->SetPosition(frameRect_.size.width - size.width / 2.0f - kTagRight,
                      frameRect_.size.height - size.height / 2.0f - kTagTop);
    AddChild(tag_);
}

void CPackageNode::AddAnimation(const std::string& name, engine::Vec2 point) {
    const CFrameMgr::FRAMES* frames = CFrameMgr::Instance().GetFrames(name);
    // The sprite starts from the first frame, so an empty list has to stop here.
    if (frames->empty()) {
        return;
    }
    std::vector<engine::SpriteFrame*> list;
    for (const auto& frame : *frames) {
        list.push_back(frame.Get());
    }
    animation_ = engine::Sprite::CreateWithSpriteFrame(list.front());
    if (animation_ == nullptr) {
        return;
    }
    animation_->SetPosition(point);
    // Each frame stands for 0.2 seconds, so five frames make a round of one second.
    animation_->RunAction(engine::RepeatForever::Create(
        engine::Animate::Create(engine::Animation::Create(list, kAnimationDelay))));
    AddChild(animation_);
}
