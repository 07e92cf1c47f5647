/*
 * The constructor builds the count label and the badge and then lets SetCount fill in both, so the
 * first display and later updates take the same path. ShowEmpty runs two independent animations,
 * one moving the whole item and one scaling the badge. Since home_ and shaking_ carry the shake
 * from one call to the next, a restart can put the item back before it measures again.
 */
#include "ui/toolitem.h"

#include <utility>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

namespace {
constexpr const char* kFont = "font.ttf";
constexpr float kCountFontSize = 36.0f;
constexpr engine::Vec2 kCountPosition{85, 40};
constexpr engine::Vec2 kBadgePosition{60, 20};
// The shake: out and back by a few units, twice, quick enough to read as "no".
constexpr float kShakeStep = 0.06f;
constexpr float kShakeDistance = 9.0f;
constexpr float kBadgePulseSeconds = 0.12f;
constexpr float kBadgePulseScale = 1.5f;
}  // namespace

CToolItem* CToolItem::Create(const std::string& name, Callback callback, int count) {
    CToolItem* item = engine::CreateAutoreleased<CToolItem>(name, std::move(callback), count);
    // A constructor cannot return failure, so the sprite is checked once the item is built.
    return item->GetSprite() != nullptr ? item : nullptr;  // the pool frees a failed item
}

CToolItem::CToolItem(const std::string& name, Callback callback, int count)
    : CMenuItemFrame(name, std::move(callback), 3) {
    countLabel_ = engine::Label::CreateWithTTF("", kFont, kCountFontSize);
    if (countLabel_) {
        countLabel_->SetTextColor({0, 0, 0, 255});
        // Anchored at the middle of its left edge, the number grows rightwards as digits are
        // added.
        countLabel_->SetAnchorPoint({0.0f, 0.5f});
        AddNode(countLabel_.Get(), kCountPosition);
    }
    addBadge_ = engine::Sprite::CreateWithSpriteFrameName("add.png");
    AddNode(addBadge_.Get(), kBadgePosition);
    // Comes last because SetCount writes to the label and badge created above.
    SetCount(count);
}

void CToolItem::SetCount(int count) {
    count_ = count;
    if (countLabel_) {
        countLabel_->SetString(Help::ToStr<int>(count));
    }
    if (addBadge_) {
        addBadge_->SetVisible(count <= 0);
    }
}

void CToolItem::ShowEmpty() {
    if (shaking_) {
        StopAllActions();
        // An interrupted shake leaves the item off centre; without this step, home_ would take
        // that offset and the button would drift with repeated taps.
        SetPosition(home_);
    }
    home_ = GetPosition();
    shaking_ = true;
    const engine::Vec2 right = home_ + engine::Vec2(kShakeDistance, 0.0f);
    const engine::Vec2 left = home_ - engine::Vec2(kShakeDistance, 0.0f);
    // The moves last 0.06 + 0.12 + 0.12 + 0.06 = 0.36 seconds, the middle ones doubled because
    // they cover twice the distance. The closing call clears shaking_ while the badge, at 4 x 0.12
    // = 0.48 seconds, is still pulsing.
    RunAction(engine::Sequence::Create({
        engine::MoveTo::Create(kShakeStep, right),
        engine::MoveTo::Create(2.0f * kShakeStep, left),
        engine::MoveTo::Create(2.0f * kShakeStep, right),
        engine::MoveTo::Create(kShakeStep, home_),
        engine::CallFunc::Create([this] { shaking_ = false; }),
    }));
    if (addBadge_) {
        addBadge_->StopAllActions();
        addBadge_->SetScale(1.0f);
        // Builds fresh actions for each pulse, since a running action holds its own progress and
        // one object cannot serve as both steps.
        auto pulse = [] {
            return engine::Sequence::Create(
                {engine::ScaleTo::Create(kBadgePulseSeconds, kBadgePulseScale),
                 engine::ScaleTo::Create(kBadgePulseSeconds, 1.0f)});
        };
        addBadge_->RunAction(engine::Sequence::Create({pulse(), pulse()}));
    }
}
