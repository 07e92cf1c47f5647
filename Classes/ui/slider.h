// CSlider: a horizontal slider from 0 to 100 for a setting: the track and its fill are a
// CProgressBar ("slider1" and "slider2"), the knob a sprite ("sliderknob") standing on the
// fill's end. A finger down on the slider (the track, or the knob beyond its ends) takes the
// value under it and drags it; the owner hears each new value, and once more, with done, when
// the finger lifts. The left and right keys are for the owner to send (Step).
//
// A reference-counted node, anchored at its centre; the scene it is added to owns it. It
// claims the touches it takes, so nothing beneath them reacts.
#pragma once

#include <functional>

#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "ui/progressbar.h"

class CSlider : public engine::Node {
public:
    static constexpr int kMax = 100;

    // value: the new value; done: the finger lifted (or a step), the value will not move on.
    using Changed = std::function<void(int value, bool done)>;

    // Null when the track's frames are missing.
    static CSlider* Create(Changed changed);

    explicit CSlider(Changed changed);

    // Shows the value (clamped to 0..100); the owner is not told.
    void SetValue(int value);
    int GetValue() const { return value_; }
    // Moves the value by delta and tells the owner, done.
    void Step(int delta);

    // The value a point in the slider's own space stands for.
    int ValueAt(engine::Vec2 local) const;
    bool IsDragging() const { return dragging_; }
    engine::Sprite* GetKnob() const { return knob_.Get(); }
    CProgressBar* GetBar() const { return bar_.Get(); }

    void OnEnter() override;

protected:
    ~CSlider() override = default;

private:
    bool Init();
    bool Holds(engine::Vec2 world) const;
    void Take(engine::Vec2 world, bool done);

    Changed changed_;
    engine::RefPtr<CProgressBar> bar_;
    engine::RefPtr<engine::Sprite> knob_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
    int value_ = 0;
    bool dragging_ = false;
};
