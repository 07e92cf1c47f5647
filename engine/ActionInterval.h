// Actions that take time: they interpolate a node property from its value when the action
// starts to a target value. Progress is the elapsed frame time over the duration; an action
// that has run its duration leaves exactly its final value, however large its last step.
// Also the composites that sequence and repeat other actions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/Math.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    void StartWithTarget(Node* target) override;
    void Step(float dt) override;
    bool IsDone() const override;
    float GetSurplus() const override;

    // Applies the state at progress t: 0 at the start, exactly 1 at the end.
    virtual void Update(float t) = 0;

protected:
    explicit ActionInterval(float duration);
    ~ActionInterval() override = default;

private:
    double elapsed_ = 0.0;
};

// Scales the node to a uniform scale or to one scale per axis.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* Create(float duration, float scale);
    static ScaleTo* Create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY);

    void StartWithTarget(Node* target) override;
    void Update(float t) override;

protected:
    ~ScaleTo() override = default;

private:
    float startX_ = 1.0f;
    float startY_ = 1.0f;
    float endX_;
    float endY_;
};

// Moves the node from where it is when the action starts to a position.
class MoveTo : public ActionInterval {
public:
    static MoveTo* Create(float duration, Vec2 position);
    MoveTo(float duration, Vec2 position);

    void StartWithTarget(Node* target) override;
    void Update(float t) override;

protected:
    ~MoveTo() override = default;

private:
    Vec2 start_;
    Vec2 end_;
};

// Changes the node's opacity to a value.
class FadeTo : public ActionInterval {
public:
    static FadeTo* Create(float duration, uint8_t opacity);
    FadeTo(float duration, uint8_t opacity);

    void StartWithTarget(Node* target) override;
    void Update(float t) override;

protected:
    ~FadeTo() override = default;

private:
    uint8_t start_ = 255;
    uint8_t end_;
};

// To full opacity, from whatever the node has when the action starts.
class FadeIn : public FadeTo {
public:
    static FadeIn* Create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}

protected:
    ~FadeIn() override = default;
};

// To full transparency.
class FadeOut : public FadeTo {
public:
    static FadeOut* Create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}

protected:
    ~FadeOut() override = default;
};

// Waits; a pause inside a Sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* Create(float duration);
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    void Update(float) override {}

protected:
    ~DelayTime() override = default;
};

// Runs its actions one after the other; the time a finished action ran past its end goes to
// the next, so a sequence driven with long frames ends when its total duration has passed.
// The actions are retained and must not run elsewhere at the same time.
class Sequence : public FiniteTimeAction {
public:
    static Sequence* Create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* Create(const std::vector<FiniteTimeAction*>& actions);
    explicit Sequence(const std::vector<FiniteTimeAction*>& actions);

    void StartWithTarget(Node* target) override;
    void Stop() override;
    void Step(float dt) override;
    bool IsDone() const override { return current_ >= actions_.size(); }
    float GetSurplus() const override { return IsDone() ? surplus_ : 0.0f; }

protected:
    ~Sequence() override = default;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
    float surplus_ = 0.0f;
};

// Restarts its action each time it ends, carrying the surplus time into the next round;
// never done (stop it, or its node, to end it). A round of zero duration runs once a frame.
class RepeatForever : public Action {
public:
    static RepeatForever* Create(FiniteTimeAction* action);
    explicit RepeatForever(FiniteTimeAction* action);

    void StartWithTarget(Node* target) override;
    void Stop() override;
    void Step(float dt) override;
    bool IsDone() const override { return false; }

protected:
    ~RepeatForever() override = default;

private:
    RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
