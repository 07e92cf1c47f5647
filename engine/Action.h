// Actions change a node over frame time: the ActionManager steps every running action once a
// frame with the frame's duration, and drops an action when it is done or when its node is
// cleaned up. Actions are reference counted; the manager retains the running ones, never
// their targets.
//
// An action instance runs on one target at a time. Composite actions (Sequence,
// RepeatForever) own their inner actions and start them on their own target.
//
// Stop() only forgets the target; it never touches the node, because the manager calls it
// when the node is being cleaned up or destroyed. It may even be called from inside the
// action's own Step (an action that removes its node stops itself that way): composite
// actions check GetTarget() after each inner step and return at once when it is null.
#pragma once

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    // Binds the action to target and resets its progress; the action may be started again
    // after it finished or stopped.
    virtual void StartWithTarget(Node* target);
    virtual void Stop();
    virtual bool IsDone() const = 0;
    // Advances the action by dt seconds of frame time.
    virtual void Step(float dt) = 0;

    Node* GetTarget() const { return target_; }

protected:
    Action() = default;
    ~Action() override = default;

    Node* target_ = nullptr;
};

// An action that ends after a known time.
class FiniteTimeAction : public Action {
public:
    float GetDuration() const { return duration_; }
    // How far the last step went past the end; 0 while not done. A Sequence hands this time
    // on to its next action so that a long frame loses nothing.
    virtual float GetSurplus() const = 0;

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration) {}
    ~FiniteTimeAction() override = default;

    float duration_;
};

// Time within this of an action's end counts as the end, so frames whose lengths add up to
// the duration on paper finish it despite rounding.
inline constexpr double kActionTimeEpsilon = 1e-6;

}  // namespace engine
