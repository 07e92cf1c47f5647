/*
 * Turns touches on a horizontal track into a whole value and keeps the fill bar and knob in step
 * with it. Init has to succeed before other calls, because SetValue uses the bar without checking
 * it. Touches arrive through the listener made in OnEnter and go to Take; Take and Step both store
 * through SetValue, which stays silent, and then report to the owner themselves.
 */
#include "ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Touch.h"

CSlider* CSlider::Create(Changed changed) {
    CSlider* slider = engine::CreateAutoreleased<CSlider>(std::move(changed));
    return slider->Init() ? slider : nullptr;
}

CSlider::CSlider(Changed changed) : changed_(std::move(changed)) {}

bool CSlider::Init() {
    bar_ = CProgressBar::CreateInstance("slider", kMax);
    if (!bar_) {
        return false;
    }
    const engine::Size size = bar_->GetContentSize();
    SetContentSize(size);
    SetAnchorPoint({0.5f, 0.5f});
    AddChild(bar_.Get());
    bar_->SetPosition(size.width / 2.0f, size.height / 2.0f);
    knob_ = engine::Sprite::CreateWithSpriteFrameName("sliderknob.png");
    if (knob_) {
        AddChild(knob_.Get(), 1);
    }
    // value_ is already 0, but this call is what first places the knob.
    SetValue(0);
    return true;
}

void CSlider::SetValue(int value) {
    value_ = std::clamp(value, 0, kMax);
    bar_->SetVal(value_);
    if (knob_) {
        const engine::Size size = GetContentSize();
        knob_->SetPosition(size.width * static_cast<float>(value_) / kMax, size.height / 2.0f);
    }
}

void CSlider::Step(int delta) {
    SetValue(value_ + delta);
    // Reported even when the clamp held the value: at 100, Step(5) reports 100 again.
    if (changed_) {
        changed_(value_, true);
    }
}

int CSlider::ValueAt(engine::Vec2 local) const {
    const float width = GetContentSize().width;
    if (width <= 0.0f) {
        return 0;
    }
    // Points past either end count as that end. With a width of 200, x = 75 gives 0.375, then
    // 37.5, rounded to 38.
    const float fraction = std::clamp(local.x / width, 0.0f, 1.0f);
    return static_cast<int>(std::lround(fraction * kMax));
}

// The track, widened by half a knob at each end and heightened to the knob, so that both
// ends and the knob itself are easy to take.
bool CSlider::Holds(engine::Vec2 world) const {
    const engine::Vec2 local = ConvertToNodeSpace(world);
    const engine::Size size = GetContentSize();
    const engine::Size knob = knob_ ? knob_->GetContentSize() : engine::Size();
    const float reach = std::max(knob.width / 2.0f, 4.0f);
    const float height = std::max(knob.height, size.height);
    return local.x >= -reach && local.x <= size.width + reach &&
           std::fabs(local.y - size.height / 2.0f) <= height / 2.0f + 4.0f;
}

void CSlider::Take(engine::Vec2 world, bool done) {
    const int value = ValueAt(ConvertToNodeSpace(world));
    // Compared before SetValue overwrites value_; a drag within the same whole value is not
    // reported.
    const bool moved = value != value_;
    SetValue(value);
    if (changed_ && (moved || done)) {
        changed_(value_, done);
    }
}

void CSlider::OnEnter() {
    engine::Node::OnEnter();
    // The listener is kept, so entering again does not register a second one.
    if (listener_) {
        return;
    }
    listener_ = engine::EventListenerTouchOneByOne::Create();
    listener_->SetSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        if (!IsVisible() || !Holds(touch->GetLocation())) {
            return false;
        }
        dragging_ = true;
        Take(touch->GetLocation(), false);
        return true;
    };
    listener_->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        Take(touch->GetLocation(), false);
    };
    const auto lift = [this](engine::Touch* touch, engine::Event*) {
        // Cleared before Take, so the owner's final call already sees IsDragging() as false.
        dragging_ = false;
        Take(touch->GetLocation(), true);
    };
    listener_->onTouchEnded = lift;
    listener_->onTouchCancelled = lift;
    engine::Director::Instance().GetEventDispatcher().AddEventListenerWithSceneGraphPriority(
        listener_.Get(), this);
}
