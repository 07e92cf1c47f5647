/*
 * Changes node properties over frame time, and chains or repeats such actions. StartWithTarget
 * resets the elapsed time, and the interpolating actions read the node's current value there. Step
 * adds to that time and hands Update the progress. The composites drive inner actions through the
 * same calls: start, step, ask IsDone, take the surplus, stop. Starting must come before stepping,
 * since Update writes through target_ without a check.
 */
#include "engine/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Assert.h"
#include "engine/Node.h"

namespace engine {

namespace {

// Exact at both ends, whatever rounding the arithmetic between them does.
float Interpolate(float from, float to, float t) {
    if (t >= 1.0f) {
        return to;
    }
    if (t <= 0.0f) {
        return from;
    }
    return from + (to - from) * t;
}

}  // namespace

ActionInterval::ActionInterval(float duration) : FiniteTimeAction(std::max(duration, 0.0f)) {}

void ActionInterval::StartWithTarget(Node* target) {
    FiniteTimeAction::StartWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::Step(float dt) {
    elapsed_ += static_cast<double>(std::max(dt, 0.0f));
    // The end is handled before the division, so a zero duration finishes here and is never
    // divided by.
    if (IsDone()) {
        Update(1.0f);
        return;
    }
    Update(static_cast<float>(std::min(elapsed_ / static_cast<double>(duration_), 1.0)));
}

bool ActionInterval::IsDone() const {
    return elapsed_ + kActionTimeEpsilon >= static_cast<double>(duration_);
}

float ActionInterval::GetSurplus() const {
    // IsDone accepts an end up to kActionTimeEpsilon early, where the difference is slightly
    // negative; max turns that into 0. With a duration of 0.5, two steps of 0.375 leave a surplus
    // of 0.25.
    return IsDone() ? static_cast<float>(std::max(elapsed_ - static_cast<double>(duration_), 0.0))
                    : 0.0f;
}

ScaleTo* ScaleTo::Create(float duration, float scale) {
    return CreateAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::Create(float duration, float scaleX, float scaleY) {
    return CreateAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY)
    : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}

void ScaleTo::StartWithTarget(Node* target) {
    ActionInterval::StartWithTarget(target);
    // Read at the start, not at creation: inside a Sequence this is the scale the previous actions
    // left behind.
    startX_ = target->GetScaleX();
    startY_ = target->GetScaleY();
}

void ScaleTo::Update(float t) {
    target_->SetScaleX(Interpolate(startX_, endX_, t));
    target_->SetScaleY(Interpolate(startY_, endY_, t));
}

MoveTo* MoveTo::Create(float duration, Vec2 position) {
    return CreateAutoreleased<MoveTo>(duration, position);
}

MoveTo::MoveTo(float duration, Vec2 position) : ActionInterval(duration), end_(position) {}

void MoveTo::StartWithTarget(Node* target) {
    ActionInterval::StartWithTarget(target);
    start_ = target->GetPosition();
}

void MoveTo::Update(float t) {
    target_->SetPosition(Interpolate(start_.x, end_.x, t), Interpolate(start_.y, end_.y, t));
}

FadeTo* FadeTo::Create(float duration, uint8_t opacity) {
    return CreateAutoreleased<FadeTo>(duration, opacity);
}

FadeTo::FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}

void FadeTo::StartWithTarget(Node* target) {
    ActionInterval::StartWithTarget(target);
    start_ = target->GetOpacity();
}

void FadeTo::Update(float t) {
    const float value = Interpolate(start_, end_, t);
    // Rounds to nearest where a plain cast would truncate: from 255 to 0 at t = 0.5, the value
    // 127.5 becomes 128.
    target_->SetOpacity(static_cast<uint8_t>(std::lround(value)));
}

FadeIn* FadeIn::Create(float duration) {
    return CreateAutoreleased<FadeIn>(duration);
}

FadeOut* FadeOut::Create(float duration) {
    return CreateAutoreleased<FadeOut>(duration);
}

DelayTime* DelayTime::Create(float duration) {
    return CreateAutoreleased<DelayTime>(duration);
}

namespace {

float TotalDuration(const std::vector<FiniteTimeAction*>& actions) {
    float total = 0.0f;
    for (const FiniteTimeAction* action : actions) {
        DUO_ASSERT(action != nullptr, "Sequence: null action");
        total += action->GetDuration();
    }
    return total;
}

}  // namespace

Sequence* Sequence::Create(std::initializer_list<FiniteTimeAction*> actions) {
    return CreateAutoreleased<Sequence>(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::Create(const std::vector<FiniteTimeAction*>& actions) {
    return CreateAutoreleased<Sequence>(actions);
}

Sequence::Sequence(const std::vector<FiniteTimeAction*>& actions)
    : FiniteTimeAction(TotalDuration(actions)), actions_(actions.begin(), actions.end()) {}

void Sequence::StartWithTarget(Node* target) {
    FiniteTimeAction::StartWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    surplus_ = 0.0f;
}

void Sequence::Stop() {
    // Only the current inner action can be running: earlier ones were stopped as they finished,
    // later ones have not been started.
    if (current_ < actions_.size() && currentStarted_) {
        actions_[current_]->Stop();
    }
    currentStarted_ = false;
    FiniteTimeAction::Stop();
}

// Spends dt on as many actions as it covers. For a 0.25 s move, a CallFunc and a 0.5 s delay, a
// first step of 0.375 finishes the move with 0.125 left, the CallFunc passes that on whole, and
// the delay begins with 0.125 elapsed.
void Sequence::Step(float dt) {
    float remaining = dt;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].Get();
        if (!currentStarted_) {
            action->StartWithTarget(target_);
            currentStarted_ = true;
        }
        action->Step(remaining);
        // Must come before the IsDone test: a RemoveSelf is already done here, and the loop would
        // go on to start the next action with a null target.
        if (target_ == nullptr) {
            return;  // stopped from inside the step: the node was cleaned up
        }
        if (!action->IsDone()) {
            return;
        }
        remaining = action->GetSurplus();
        action->Stop();
        currentStarted_ = false;
        ++current_;
    }
    surplus_ = remaining;
}

RepeatForever* RepeatForever::Create(FiniteTimeAction* action) {
    return CreateAutoreleased<RepeatForever>(action);
}

RepeatForever::RepeatForever(FiniteTimeAction* action) : inner_(action) {
    DUO_ASSERT(action != nullptr, "RepeatForever: null action");
}

void RepeatForever::StartWithTarget(Node* target) {
    Action::StartWithTarget(target);
    inner_->StartWithTarget(target);
}

void RepeatForever::Stop() {
    inner_->Stop();
    Action::Stop();
}

void RepeatForever::Step(float dt) {
    inner_->Step(dt);
    // A long frame may span several rounds; each restarts from where the last one ended.
    while (target_ != nullptr && inner_->IsDone()) {
        const float surplus = inner_->GetSurplus();
        inner_->Stop();
        inner_->StartWithTarget(target_);
        // A round of no length uses up no time, so stepping it with the surplus would loop without
        // end. It is left started for the next frame instead.
        if (static_cast<double>(inner_->GetDuration()) <= kActionTimeEpsilon) {
            return;
        }
        // With an inner duration of 0.25 and a dt of 0.625, the surplus is 0.375, then 0.125, and
        // the third round stays running.
        inner_->Step(surplus);
    }
}

}  // namespace engine
