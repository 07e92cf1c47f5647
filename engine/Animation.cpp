/*
 * Turns an action's progress into the sprite frame to show. Animation holds the retained frames
 * and its timing; Animate takes its duration from it once, at construction, and on each Update
 * maps progress to a step and the step to a frame. StartWithTarget must come before Update, which
 * uses the target it checked.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Assert.h"
#include "engine/Sprite.h"

namespace engine {

Animation* Animation::Create(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                             unsigned loops) {
    return CreateAutoreleased<Animation>(frames, delayPerUnit, loops);
}

Animation::Animation(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops)
    : delayPerUnit_(std::max(delayPerUnit, 0.0f)), loops_(std::max(loops, 1u)) {
    for (SpriteFrame* frame : frames) {
        if (frame != nullptr) {
            frames_.emplace_back(frame);
        }
    }
}

float Animation::GetDuration() const {
    return static_cast<float>(frames_.size()) * delayPerUnit_ * static_cast<float>(loops_);
}

Animate* Animate::Create(Animation* animation) {
    return CreateAutoreleased<Animate>(animation);
}

// The null test is repeated here because the base is initialized before the body's assertion can
// run.
Animate::Animate(Animation* animation)
    : ActionInterval(animation != nullptr ? animation->GetDuration() : 0.0f),
      animation_(animation) {
    DUO_ASSERT(animation != nullptr, "Animate: null animation");
}

void Animate::StartWithTarget(Node* target) {
    DUO_ASSERT(dynamic_cast<Sprite*>(target) != nullptr, "Animate: target is not a sprite");
    ActionInterval::StartWithTarget(target);
    // Forces the first Update of a run to set its frame, even when the previous run ended on the
    // same one.
    anyShown_ = false;
}

void Animate::Update(float t) {
    const auto& frames = animation_->GetFrames();
    // Without frames, steps would be 0 and steps - 1 would wrap around.
    if (frames.empty()) {
        return;
    }
    const size_t steps = frames.size() * animation_->GetLoops();
    size_t step = steps - 1;
    const double delay = static_cast<double>(animation_->GetDelayPerUnit());
    // At t = 1, or with no delay to divide by, the last step stands. Otherwise, with 2 frames,
    // delay 0.5 and 2 loops, the duration is 2.0; t = 0.75 gives time 1.5, step 3 and frame 3 % 2
    // = 1.
    if (t < 1.0f && delay > 0.0) {
        // From the time itself rather than t * steps: frame boundaries then fall exactly
        // on the multiples of the delay, as the frame times add up.
        const double time = static_cast<double>(t) * static_cast<double>(duration_);
        const double index = std::floor((time + kActionTimeEpsilon) / delay);
        step = std::min(static_cast<size_t>(std::max(index, 0.0)), steps - 1);
    }
    const size_t frame = step % frames.size();
    if (anyShown_ && frame == shown_) {
        return;
    }
    static_cast<Sprite*>(target_)->SetSpriteFrame(frames[frame].Get());
    shown_ = frame;
    anyShown_ = true;
}

}  // namespace engine
