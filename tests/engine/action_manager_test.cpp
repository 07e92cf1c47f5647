/*
 * Drives an ActionManager frame by frame with probe actions that count their steps and can run a
 * hook in the middle of one. The hooks change the manager's actions, or free a target, while
 * Update is still working through them. Tests hold the probes in RefPtrs, so counters and targets
 * stay readable after the manager has dropped an action.
 */
#include "engine/ActionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "support/engine_state_guard.h"

namespace {

using engine::Action;
using engine::ActionManager;
using engine::CreateAutoreleased;
using engine::Node;
using engine::RefPtr;

// Counts its steps, runs an optional hook in each and is done after a number of them.
class ProbeAction : public Action {
public:
    ProbeAction(int steps, std::function<void()> hook) : steps_(steps), hook_(std::move(hook)) {}
    void Step(float) override {
        ++taken;
        if (hook_) {
            hook_();
        }
    }
    bool IsDone() const override { return taken >= steps_; }
    int taken = 0;

protected:
    ~ProbeAction() override = default;

private:
    int steps_;
    std::function<void()> hook_;
};

class ActionManagerTest : public ::testing::Test {
protected:
    ProbeAction* Probe(int steps, std::function<void()> hook = {}) {
        return CreateAutoreleased<ProbeAction>(steps, std::move(hook));
    }
    using Director = engine::Director;
    RefPtr<ActionManager> manager_{ActionManager::Create()};
    RefPtr<Node> node_{Node::Create()};
    duo_test::EngineStateGuard engineState_;  // first to go: ends the scene the test left
};

TEST_F(ActionManagerTest, RunsUntilDoneThenDropsTheActionAndForgetsTheTarget) {
    RefPtr<ProbeAction> probe(Probe(3));
    manager_->AddAction(probe.Get(), node_.Get(), false);
    EXPECT_EQ(probe->GetTarget(), node_.Get());
    // Two updates more than the probe needs: a manager that kept a finished action would push the
    // count past 3.
    for (int i = 0; i < 5; ++i) {
        manager_->Update(0.1f);
    }
    EXPECT_EQ(probe->taken, 3);
    EXPECT_EQ(probe->GetTarget(), nullptr);
    EXPECT_EQ(manager_->GetNumberOfRunningActionsInTarget(node_.Get()), 0u);
    // The pool still holds the reference from CreateAutoreleased, so it must be drained before the
    // count can show who else owns the probe.
    engine::AutoreleasePool::Instance().Clear();
    EXPECT_EQ(probe->GetReferenceCount(), 1u);  // only ours: the manager let go
}

TEST_F(ActionManagerTest, PausedTargetsTakeNoSteps) {
    RefPtr<ProbeAction> probe(Probe(100));
    manager_->AddAction(probe.Get(), node_.Get(), true);
    manager_->Update(0.1f);
    EXPECT_EQ(probe->taken, 0);
    EXPECT_TRUE(manager_->IsTargetPaused(node_.Get()));
    manager_->ResumeTarget(node_.Get());
    manager_->Update(0.1f);
    manager_->PauseTarget(node_.Get());
    // Of the three updates, the first and this one meet a paused target, which leaves one step in
    // all.
    manager_->Update(0.1f);
    EXPECT_EQ(probe->taken, 1);
}

TEST_F(ActionManagerTest, AStepMayDestroyItsOwnTargetAndTheOthersRunOn) {
    RefPtr<Node> owner(Node::Create());
    Node* doomed = owner.Get();
    engine::AutoreleasePool::Instance().Clear();  // owner holds the last reference
    // What a node's clean-up does, followed by the release that frees it.
    RefPtr<ProbeAction> killer(Probe(100, [&] {
        // The removal has to come first: the reset drops the last reference, after which doomed
        // points at a freed node. Both happen inside the killer's own step, so the manager must
        // not touch the target once the step returns.
        manager_->RemoveAllActionsFromTarget(doomed);
        owner.Reset();
    }));
    RefPtr<ProbeAction> sibling(Probe(100));  // same node, later in the frame
    RefPtr<ProbeAction> other(Probe(100));
    // The killer is added before its sibling so that it steps first; the other way round the
    // sibling would already have taken a step.
    manager_->AddAction(killer.Get(), doomed, false);
    manager_->AddAction(sibling.Get(), doomed, false);
    manager_->AddAction(other.Get(), node_.Get(), false);
    manager_->Update(0.1f);
    manager_->Update(0.1f);
    EXPECT_EQ(killer->taken, 1);
    EXPECT_EQ(sibling->taken, 0);
    EXPECT_EQ(killer->GetTarget(), nullptr);
    EXPECT_EQ(other->taken, 2);
    EXPECT_EQ(manager_->GetNumberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, ActionsAddedOrRemovedDuringAFrame) {
    RefPtr<ProbeAction> late(Probe(100));
    RefPtr<ProbeAction> victim(Probe(100));
    RefPtr<ProbeAction> adder(Probe(1, [&] {
        manager_->AddAction(late.Get(), node_.Get(), false);
        manager_->RemoveAction(victim.Get());
    }));
    manager_->AddAction(adder.Get(), node_.Get(), false);
    manager_->AddAction(victim.Get(), node_.Get(), false);
    manager_->Update(0.1f);
    EXPECT_EQ(late->taken, 0);  // first step on the next frame
    EXPECT_EQ(victim->taken, 0);
    // What remains is late: adder was done after its single step and victim was removed before its
    // turn came.
    EXPECT_EQ(manager_->GetNumberOfRunningActionsInTarget(node_.Get()), 1u);
    manager_->Update(0.1f);
    EXPECT_EQ(late->taken, 1);
}

}  // namespace
