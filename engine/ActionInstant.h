// Actions that happen at once: they do their work on their first step and are done. Inside a
// Sequence they take no time, so the whole frame time passes on to the next action.
#pragma once

#include <functional>

#include "engine/Action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
public:
    void StartWithTarget(Node* target) override;
    void Step(float dt) override;
    bool IsDone() const override { return done_; }
    float GetSurplus() const override { return done_ ? surplus_ : 0.0f; }

protected:
    ActionInstant() : FiniteTimeAction(0.0f) {}
    ~ActionInstant() override = default;

    // The work; the target may be gone afterwards (see RemoveSelf).
    virtual void Execute() = 0;

private:
    bool done_ = false;
    float surplus_ = 0.0f;
};

// Calls a function. The function may remove the node, run actions or replace the scene.
class CallFunc : public ActionInstant {
public:
    static CallFunc* Create(std::function<void()> function);
    explicit CallFunc(std::function<void()> function);

protected:
    ~CallFunc() override = default;
    void Execute() override;

private:
    std::function<void()> function_;
};

// Removes the node from its parent with clean-up; the node is freed when nobody else holds it.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* Create();
    RemoveSelf() = default;

protected:
    ~RemoveSelf() override = default;
    void Execute() override;
};

}  // namespace engine
