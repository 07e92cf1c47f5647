/*
 * Runs the engine's ready-made actions on a node with chosen frame times and compares scale,
 * position and opacity with values worked out by hand. Run hands an action to the fixture's
 * manager, Frames advances it, and Running tells whether it has been dropped. The cases cover
 * interpolation, exact end values, time left over from a finished step, and actions that remove
 * themselves or their node while they run. Frame times are often quarters or eighths of a second,
 * which floats hold exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "support/engine_state_guard.h"

namespace {

using engine::ActionManager;
using engine::CallFunc;
using engine::DelayTime;
using engine::FadeIn;
using engine::FadeOut;
using engine::FadeTo;
using engine::MoveTo;
using engine::Node;
using engine::RefPtr;
using engine::RemoveSelf;
using engine::RepeatForever;
using engine::ScaleTo;
using engine::Sequence;

// A node that says when it is freed.
class MortalNode : public Node {
public:
    // The destructor writes through this pointer, so the flag must outlive the node.
    explicit MortalNode(bool* freed) : freed_(freed) {}

protected:
    ~MortalNode() override { *freed_ = true; }

private:
    bool* freed_;
};

// Steps actions on one node with a fixed frame time.
class ActionsTest : public ::testing::Test {
protected:
    // Comes before the members are destroyed, so actions still running, such as the endless pulse,
    // are dropped while the manager and the node exist.
    void TearDown() override { manager_->RemoveAllActions(); }
    void Run(engine::Action* action) { manager_->AddAction(action, node_.Get(), false); }
    void Frames(int count, float dt) {
        for (int i = 0; i < count; ++i) {
            manager_->Update(dt);
        }
    }
    size_t Running() const { return manager_->GetNumberOfRunningActionsInTarget(node_.Get()); }

    RefPtr<ActionManager> manager_{ActionManager::Create()};
    RefPtr<Node> node_{Node::Create()};
    duo_test::EngineStateGuard engineState_;  // first to go: ends the scene the test left
};

TEST_F(ActionsTest, ScaleToInterpolatesUniformlyAndPerAxis) {
    Run(ScaleTo::Create(1.0f, 2.0f));
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        Frames(1, 0.25f);
        seen.push_back(node_->GetScaleX());
        EXPECT_EQ(node_->GetScaleY(), node_->GetScaleX());
    }
    // Each frame covers a quarter of the way from 1 to 2. These values have exact binary forms, so
    // plain equality works.
    EXPECT_EQ(seen, (std::vector<float>{1.25f, 1.5f, 1.75f, 2.0f}));
    EXPECT_EQ(Running(), 0u);

    // Starts from the 2.0 left by the first action: halfway, x has gone from 2 to 1.5 and y from 2
    // to 2.5.
    Run(ScaleTo::Create(0.5f, 1.0f, 3.0f));
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(node_->GetScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(node_->GetScaleY(), 2.5f);
    Frames(1, 0.25f);
    EXPECT_EQ(node_->GetScaleX(), 1.0f);
    EXPECT_EQ(node_->GetScaleY(), 3.0f);
}

TEST_F(ActionsTest, MoveToGoesFromWhereTheNodeIsWhenItStarts) {
    node_->SetPosition(10, 20);
    Run(MoveTo::Create(1.0f, engine::Vec2(50, -20)));
    Frames(1, 0.25f);
    // A quarter of the way from (10, 20) to (50, -20) adds (10, -10).
    EXPECT_EQ(node_->GetPosition(), engine::Vec2(20, 10));
    node_->SetPosition(30, 10);  // moved meanwhile: the interpolation keeps its start
    Frames(3, 0.25f);
    EXPECT_EQ(node_->GetPosition(), engine::Vec2(50, -20));
    EXPECT_EQ(Running(), 0u);
}

TEST_F(ActionsTest, FadesStepTheOpacity) {
    struct Case {
        uint8_t from;
        engine::FiniteTimeAction* action;
        std::vector<int> opacities;  // after each 0.25 s frame
    };
    // Opacities are rounded to the nearest whole number: fading in, 255 x 0.25 = 63.75 gives 64,
    // 127.5 gives 128 and 191.25 gives 191.
    const Case cases[] = {
        {0, FadeIn::Create(1.0f), {64, 128, 191, 255}},
        {255, FadeOut::Create(1.0f), {191, 128, 64, 0}},
        {200, FadeTo::Create(0.5f, 100), {150, 100}},
        {30, FadeIn::Create(0.0f), {255}},  // no duration: done on its first frame
    };
    for (const Case& c : cases) {
        node_->SetOpacity(c.from);
        Run(c.action);
        std::vector<int> seen;
        // The length of the list is checked too: the action must be gone after as many frames as
        // the case names, no sooner and no later.
        while (Running() > 0) {
            Frames(1, 0.25f);
            seen.push_back(node_->GetOpacity());
        }
        EXPECT_EQ(seen, c.opacities) << "from " << int{c.from};
    }
}

TEST_F(ActionsTest, FinalValueIsExactAfterAnyFrameSizes) {
    struct Case {
        float duration;
        std::vector<float> frames;
    };
    const Case cases[] = {
        {0.3f, {0.1f, 0.1f, 5.0f}},  // one huge last step
        {1.0f, std::vector<float>(10, 0.1f)},
        {0.2f, std::vector<float>(6, 1.0f / 30.0f)},
        {0.25f, std::vector<float>(8, 1.0f / 30.0f)},  // 0.2667 s: past the end
    };
    for (const Case& c : cases) {
        node_->SetScale(1.0f);
        node_->SetOpacity(255);
        // Both actions run side by side for the same time. The scale is later compared without
        // tolerance, so the last frame has to set the target itself; a sum of rounded steps could
        // miss 1.7 slightly.
        Run(ScaleTo::Create(c.duration, 1.7f));
        Run(FadeTo::Create(c.duration, 77));
        for (float dt : c.frames) {
            Frames(1, dt);
        }
        EXPECT_EQ(node_->GetScaleX(), 1.7f) << "duration " << c.duration;
        EXPECT_EQ(node_->GetOpacity(), 77);
        EXPECT_EQ(Running(), 0u) << "duration " << c.duration;
    }
}

TEST_F(ActionsTest, SequenceEndsInItsCallOnTheFrameItsDurationIsReached) {
    int calls = 0;
    int callFrame = 0;
    int frame = 0;
    node_->SetOpacity(0);
    // The call captures frame by reference and so records the loop's current value. The opacity
    // check inside it shows that the fade has written its final value before the call runs.
    Run(Sequence::Create({FadeIn::Create(1.0f), CallFunc::Create([&] {
                              ++calls;
                              callFrame = frame;
                              EXPECT_EQ(node_->GetOpacity(), 255);
                          })}));
    for (frame = 1; frame <= 8; ++frame) {
        Frames(1, 0.25f);
    }
    EXPECT_EQ(calls, 1);
    // Four frames of 0.25 s make up the 1 s fade, and the call takes no time, so it belongs to
    // that fourth frame and not to the fifth.
    EXPECT_EQ(callFrame, 4);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(ActionsTest, SequenceCarriesTheSurplusOfAFinishedStepIntoTheNext) {
    int calls = 0;
    Run(Sequence::Create({ScaleTo::Create(0.1f, 1.2f), ScaleTo::Create(0.1f, 1.0f),
                          CallFunc::Create([&] { ++calls; })}));
    Frames(1, 0.15f);  // 0.05 s into the way back
    // The first scale uses 0.1 s of the frame; the other 0.05 s is half of the second, which puts
    // the node midway between 1.2 and 1.0.
    EXPECT_NEAR(node_->GetScaleX(), 1.1f, 1e-5f);
    EXPECT_EQ(calls, 0);
    Frames(1, 0.15f);  // 0.3 s in all: both scales and the call are through
    EXPECT_EQ(node_->GetScaleX(), 1.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Running(), 0u);

    // One frame longer than the whole sequence runs every step of it, in order.
    std::vector<int> order;
    Run(Sequence::Create({CallFunc::Create([&] { order.push_back(1); }), DelayTime::Create(0.5f),
                          CallFunc::Create([&] { order.push_back(2); }), FadeOut::Create(0.5f),
                          CallFunc::Create([&] { order.push_back(3); })}));
    Frames(1, 10.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(node_->GetOpacity(), 0);
}

TEST_F(ActionsTest, RepeatForeverPulsesAndCarriesTimeAcrossRounds) {
    // Builds a new action on each call, so the second part of the test does not inherit elapsed
    // time from the first.
    auto pulse = [] {
        return RepeatForever::Create(
            Sequence::Create({ScaleTo::Create(0.25f, 1.2f), ScaleTo::Create(0.25f, 1.0f)}));
    };
    Run(pulse());
    std::vector<float> seen;
    for (int i = 0; i < 6; ++i) {
        Frames(1, 0.125f);
        seen.push_back(node_->GetScaleX());
    }
    // A frame is half of one 0.25 s leg, so the scale moves by 0.1 each time; the fifth value
    // already belongs to the second round.
    const std::vector<float> expected{1.1f, 1.2f, 1.1f, 1.0f, 1.1f, 1.2f};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i], expected[i], 1e-5f) << "frame " << i + 1;
    }
    // 25 s more, or 50 rounds, and the action must still be there.
    Frames(200, 0.125f);
    EXPECT_EQ(Running(), 1u);

    // A single long frame lands in the right place of the right round.
    manager_->RemoveAllActionsFromTarget(node_.Get());
    node_->SetScale(1.0f);
    Run(pulse());
    Frames(1, 1.3f);  // two rounds and 0.3 s: 0.05 s into the way back
    // 1.3 s less two rounds of 0.5 s leaves 0.3 s; after the 0.25 s way up, 0.05 s is a fifth of
    // the way from 1.2 to 1.0, hence 1.2 - 0.04 = 1.16.
    EXPECT_NEAR(node_->GetScaleX(), 1.16f, 1e-4f);
}

TEST_F(ActionsTest, RepeatForeverOfAnInstantRunsOnceAFrame) {
    int calls = 0;
    // An instant uses up no time, so repeating it until the frame's time is spent would never end.
    // One run a frame is expected, however long the frame is.
    Run(RepeatForever::Create(CallFunc::Create([&] { ++calls; })));
    Frames(5, 1.0f);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionsTest, RemoveSelfTakesTheNodeOutAndFreesIt) {
    bool freed = false;
    RefPtr<Node> parent(Node::Create());
    Node* child = engine::CreateAutoreleased<MortalNode>(&freed);
    parent->AddChild(child);
    // Without this the pool's reference would keep the child alive after its removal, and freed
    // would stay false.
    engine::AutoreleasePool::Instance().Clear();  // the parent holds the only reference
    manager_->AddAction(Sequence::Create({DelayTime::Create(0.5f), RemoveSelf::Create()}), child,
                        false);
    Frames(1, 0.25f);
    EXPECT_EQ(parent->GetChildrenCount(), 1u);
    // Reaches 0.5 s, so the node is removed and freed while the manager is still inside Update for
    // that very node.
    Frames(1, 0.25f);
    EXPECT_EQ(parent->GetChildrenCount(), 0u);
    EXPECT_TRUE(freed);
    EXPECT_EQ(manager_->GetNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, StoppingAllActionsFreezesTheNodeWhereItIs) {
    Run(ScaleTo::Create(1.0f, 2.0f));
    Run(FadeOut::Create(1.0f));
    Frames(2, 0.25f);
    manager_->RemoveAllActionsFromTarget(node_.Get());
    // One more second, enough to finish both actions had they survived; the values must stay at
    // the halfway mark.
    Frames(4, 0.25f);
    EXPECT_EQ(node_->GetScaleX(), 1.5f);
    EXPECT_EQ(node_->GetOpacity(), 128);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(ActionsTest, ACallThatStopsItsOwnSequenceEndsItThere) {
    Run(Sequence::Create(
        {CallFunc::Create([this] { manager_->RemoveAllActionsFromTarget(node_.Get()); }),
         ScaleTo::Create(0.1f, 5.0f)}));
    // The first frame is already as long as the scale, so a sequence that went on after its call
    // would leave the node at 5.
    Frames(3, 0.1f);
    EXPECT_EQ(node_->GetScaleX(), 1.0f);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(ActionsTest, AFinishedActionCanBeRunAgain) {
    // The reference keeps the fade alive once the manager drops it at its end, so the same object
    // can be added again.
    RefPtr<FadeTo> fade(FadeTo::Create(0.5f, 0));
    Run(fade.Get());
    Frames(2, 0.25f);
    EXPECT_EQ(node_->GetOpacity(), 0);
    node_->SetOpacity(200);
    Run(fade.Get());
    Frames(1, 0.25f);
    // Half of the way from 200 to 0. The second run must read its start afresh: from the first
    // run's 255 it would show 128.
    EXPECT_EQ(node_->GetOpacity(), 100);
}

}  // namespace
