// Frame animation: an Animation is the data (sprite frames, a delay per frame, a number of
// loops); Animate is the action that shows its frames on a sprite, each for the delay, and
// ends on the last frame. Run an Animate inside RepeatForever to loop it without end.
#pragma once

#include <vector>

#include "engine/ActionInterval.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    // Null entries are skipped; loops below 1 count as 1.
    static Animation* Create(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                             unsigned loops = 1);
    Animation(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    const std::vector<RefPtr<SpriteFrame>>& GetFrames() const { return frames_; }
    float GetDelayPerUnit() const { return delayPerUnit_; }
    unsigned GetLoops() const { return loops_; }
    // Frames x delay x loops.
    float GetDuration() const;

protected:
    ~Animation() override = default;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_;
    unsigned loops_;
};

// Shows the animation's frames on its target, which must be a Sprite. The frame on show
// changes only when the animation moves on to another one.
class Animate : public ActionInterval {
public:
    static Animate* Create(Animation* animation);
    explicit Animate(Animation* animation);

    Animation* GetAnimation() const { return animation_.Get(); }
    void StartWithTarget(Node* target) override;
    void Update(float t) override;

protected:
    ~Animate() override = default;

private:
    RefPtr<Animation> animation_;
    size_t shown_ = 0;
    bool anyShown_ = false;
};

}  // namespace engine
