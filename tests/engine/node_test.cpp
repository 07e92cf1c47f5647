/*
 * Follows nodes through their life under the director: who keeps them alive, when they enter,
 * draw, exit and are freed, and how transform, opacity and colour pass from parent to child.
 * ProbeNode writes its events into a log owned by the fixture, so that order can be checked by
 * comparing lists of strings. Time moves only through MainLoop, whose argument is the seconds that
 * schedules and actions receive. The transform and opacity tests at the end run no frame and drain
 * the autorelease pool themselves.
 */
#include "engine/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventListener.h"
#include "engine/Scene.h"
#include "support/engine_state_guard.h"

namespace {

using engine::Director;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::Vec2;

// Records the order in which nodes draw and their life on the stage.
class ProbeNode : public Node {
public:
    // The log is borrowed and is written to even from the destructor, so it has to outlive the
    // node.
    ProbeNode(std::string id, std::vector<std::string>* log) : id_(std::move(id)), log_(log) {}
    void Draw(engine::Renderer&, const engine::AffineTransform&, uint32_t) override {
        log_->push_back("draw " + id_);
    }
    // Entering is logged after Node has done its part, exit and cleanup before it does theirs. The
    // calls to Node must stay, because an override replaces the base handling.
    void OnEnter() override {
        Node::OnEnter();
        log_->push_back("enter " + id_);
    }
    void OnExit() override {
        log_->push_back("exit " + id_);
        Node::OnExit();
    }
    void Cleanup() override {
        log_->push_back("cleanup " + id_);
        Node::Cleanup();
    }

protected:
    // Protected, so a probe can be neither put on the stack nor deleted directly; it goes when its
    // last reference is released, and the log line marks that moment.
    ~ProbeNode() override { log_->push_back("free " + id_); }

private:
    std::string id_;
    std::vector<std::string>* log_;
};

class NodeTest : public ::testing::Test {
protected:
    // The pool holds the new probe's first reference only until the next frame drains it, so a
    // test must add the probe to a tree or retain it before then.
    ProbeNode* Probe(const std::string& id) {
        return engine::CreateAutoreleased<ProbeNode>(id, &log_);
    }
    // Declared ahead of the guard and therefore destroyed after it: probes freed when the guard
    // ends the scene can still write their last lines here.
    std::vector<std::string> log_;
    duo_test::EngineStateGuard engineState_;  // first to go: ends the scene the test left
};

TEST_F(NodeTest, UnretainedNodeIsFreedAfterOneFrameAndNothingLeaks) {
    Director::Instance().Reset();  // the director's own objects exist before we count
    const size_t liveBefore = engine::Ref::GetLiveObjectCount();
    Node* loose = Node::Create();
    Node* kept = Node::Create();
    Scene* scene = Scene::Create();
    scene->AddChild(kept);
    kept->AddChild(Node::Create());
    (void)loose;
    Director::Instance().RunWithScene(scene);
    // The four are loose, kept, the child of kept, and the scene.
    EXPECT_EQ(engine::Ref::GetLiveObjectCount(), liveBefore + 4);

    // The frame drains the pool, which held the only reference to loose. The director holds the
    // scene, the scene holds kept, and kept holds its child, so those three remain.
    Director::Instance().MainLoop(1.0f / 30);
    EXPECT_EQ(engine::Ref::GetLiveObjectCount(), liveBefore + 3);  // the scene keeps its tree

    Director::Instance().Reset();
    EXPECT_EQ(engine::Ref::GetLiveObjectCount(), liveBefore);
}

TEST_F(NodeTest, ChildrenDrawByZOrderThenArrivalAroundTheirParent) {
    Scene* scene = Scene::Create();
    Node* parent = Probe("parent");
    scene->AddChild(parent);
    parent->AddChild(Probe("z1-first"), 1);
    parent->AddChild(Probe("z-1"), -1);
    parent->AddChild(Probe("z0"), 0);
    parent->AddChild(Probe("z1-second"), 1);
    Node* moved = Probe("moved-to-z-2");
    parent->AddChild(moved, 5);
    // Added at 5 it would draw last; the change to -2 has to sort it anew, ahead of the child at
    // -1. Children below zero draw before their parent, those at zero or above after it.
    moved->SetLocalZOrder(-2);
    Director::Instance().RunWithScene(scene);
    Director::Instance().MainLoop(0);

    std::vector<std::string> draws;
    for (const auto& line : log_) {
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix, and substr(5) then cuts off its five characters.
        if (line.rfind("draw ", 0) == 0) {
            draws.push_back(line.substr(5));
        }
    }
    EXPECT_EQ(draws, (std::vector<std::string>{"moved-to-z-2", "z-1", "parent", "z0", "z1-first",
                                               "z1-second"}));
}

TEST_F(NodeTest, ReplacedSceneLivesUntilTheNextFrameAndEndsInOrder) {
    Scene* first = Scene::Create();
    first->AddChild(Probe("a"));
    Director::Instance().RunWithScene(first);
    Director::Instance().MainLoop(0);
    EXPECT_EQ(Director::Instance().GetRunningScene(), first);

    log_.clear();
    Scene* second = Scene::Create();
    second->AddChild(Probe("b"));
    Director::Instance().ReplaceScene(second);
    // ReplaceScene only records the request. The old scene runs on, with nothing logged, until the
    // next frame makes the switch.
    EXPECT_EQ(Director::Instance().GetRunningScene(), first);
    EXPECT_TRUE(log_.empty());

    Director::Instance().MainLoop(0);
    EXPECT_EQ(Director::Instance().GetRunningScene(), second);
    // The old scene's probe is exited, cleaned up and freed before the new one's enters, all
    // within one frame. The pointer first must not be used after this.
    EXPECT_EQ(log_,
              (std::vector<std::string>{"exit a", "cleanup a", "free a", "enter b", "draw b"}));
}

TEST_F(NodeTest, StoppedAnimationRunsNoFrame) {
    Scene* scene = Scene::Create();
    scene->AddChild(Probe("a"));
    Director::Instance().RunWithScene(scene);
    Director::Instance().StopAnimation();
    Director::Instance().MainLoop(0);
    // RunWithScene also leaves the scene waiting for a frame, and a stopped director runs none, so
    // there is no running scene yet. The same scene enters once animation starts again.
    EXPECT_EQ(Director::Instance().GetRunningScene(), nullptr);
    EXPECT_TRUE(log_.empty());
    Director::Instance().StartAnimation();
    Director::Instance().MainLoop(0);
    EXPECT_EQ(log_, (std::vector<std::string>{"enter a", "draw a"}));
}

TEST_F(NodeTest, RemovalExitsRunningChildrenAndCleanupIsOptional) {
    Scene* scene = Scene::Create();
    Node* kept = Probe("kept");
    Node* dropped = Probe("dropped");
    scene->AddChild(kept, 0, 7);
    scene->AddChild(dropped, 0, "dropped");
    Director::Instance().RunWithScene(scene);
    Director::Instance().MainLoop(0);
    ASSERT_EQ(scene->GetChildByTag(7), kept);
    ASSERT_EQ(scene->GetChildByName("dropped"), dropped);

    log_.clear();
    // The pool let go of both probes in the frame above, so the scene holds their only references.
    // Without this one kept would be freed on removal, as dropped is, and the checks on it below
    // would read a dead object.
    RefPtr<Node> hold(kept);
    kept->RemoveFromParentAndCleanup(false);
    dropped->RemoveFromParent();
    EXPECT_EQ(log_, (std::vector<std::string>{"exit kept", "exit dropped", "cleanup dropped",
                                              "free dropped"}));
    EXPECT_EQ(kept->GetParent(), nullptr);
    EXPECT_FALSE(kept->IsRunning());
    EXPECT_EQ(scene->GetChildrenCount(), 0u);
}

// Counts its Update calls.
class TickingNode : public Node {
public:
    // Adds up the time passed in, so two frames of 0.5 leave 1.0 and a frame that was sat out
    // leaves no trace.
    void Update(float dt) override { seconds += dt; }
    float seconds = 0;
};

TEST_F(NodeTest, SchedulesAndActionsRunOnlyWhileTheNodeIsOnStage) {
    Scene* scene = Scene::Create();
    // Held by the test because the node spends whole frames outside any scene; the first frame's
    // pool drain would otherwise free it.
    engine::RefPtr<TickingNode> node(engine::CreateAutoreleased<TickingNode>());
    int ticks = 0;
    node->ScheduleUpdate();
    node->Schedule([&ticks](float) { ++ticks; }, 0, "tick");
    node->RunAction(engine::ScaleTo::Create(1.0f, 3.0f));
    EXPECT_EQ(node->GetNumberOfRunningActions(), 1u);
    Director::Instance().RunWithScene(scene);
    Director::Instance().MainLoop(0.5f);
    EXPECT_EQ(node->seconds, 0);  // not on stage yet: everything waits
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(node->GetScale(), 1.0f);

    scene->AddChild(node.Get());
    Director::Instance().MainLoop(0.5f);
    EXPECT_FLOAT_EQ(node->seconds, 0.5f);
    // An interval of 0 means once per frame, and the node has been on stage for one frame.
    EXPECT_EQ(ticks, 1);
    EXPECT_GT(node->GetScale(), 1.0f);

    node->RemoveFromParentAndCleanup(false);  // off stage: paused, kept
    const float scale = node->GetScale();
    Director::Instance().MainLoop(0.5f);
    EXPECT_FLOAT_EQ(node->seconds, 0.5f);
    EXPECT_EQ(node->GetScale(), scale);
    scene->AddChild(node.Get());
    // This second half second on stage completes the one-second action, so the scale arrives at 3.
    // The half second spent off stage did not count towards it.
    Director::Instance().MainLoop(0.5f);
    EXPECT_FLOAT_EQ(node->seconds, 1.0f);
    EXPECT_FLOAT_EQ(node->GetScale(), 3.0f);

    node->StopAllActions();
    node->RemoveFromParent();  // with cleanup: nothing is left scheduled
    EXPECT_FALSE(Director::Instance().GetScheduler().IsScheduled("tick", node.Get()));
    EXPECT_FALSE(Director::Instance().GetScheduler().IsUpdateScheduled(node.Get()));
}

TEST_F(NodeTest, NothingOutlivesAFreedNode) {
    Scene* scene = Scene::Create();
    Director::Instance().RunWithScene(scene);
    Director::Instance().MainLoop(0);
    int ticks = 0;
    Node* node = Node::Create();
    scene->AddChild(node);
    node->Schedule([&ticks](float) { ++ticks; }, 0, "tick");
    node->RunAction(engine::ScaleTo::Create(1.0f, 2.0f));
    auto* listener = engine::EventListenerCustom::Create("ping", [](engine::EventCustom*) {});
    Director::Instance().GetEventDispatcher().AddEventListenerWithSceneGraphPriority(listener,
                                                                                     node);
    // Counted with the node's own listener included, so the expected end is one less.
    const size_t listeners = Director::Instance().GetEventDispatcher().GetListenerCount();
    // Detached without cleanup and unretained, the node dies with the frame's pool drain.
    node->RemoveFromParentAndCleanup(false);
    // The first frame drains the pool and frees the node; the second would run whatever was still
    // scheduled for it. From here on node is a dangling pointer and is not used.
    Director::Instance().MainLoop(0.1f);
    Director::Instance().MainLoop(0.1f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(Director::Instance().GetActionManager().GetNumberOfRunningActions(), 0u);
    EXPECT_EQ(Director::Instance().GetEventDispatcher().GetListenerCount(), listeners - 1);
}

TEST_F(NodeTest, RendererRecreatedEventReachesItsListeners) {
    int heard = 0;
    auto* listener = Director::Instance().GetEventDispatcher().AddCustomEventListener(
        engine::kEventRendererRecreated, [&heard](engine::EventCustom*) { ++heard; });
    Director::Instance().DispatchRendererRecreated();
    EXPECT_EQ(heard, 1);
    // This listener is tied to no node that would take it along when freed, and its callback
    // refers to the local counter, so it has to be removed before the test returns.
    Director::Instance().GetEventDispatcher().RemoveEventListener(listener);
}

TEST(NodeTransformTest, AnchorScaleAndRotationMapPointsBothWays) {
    RefPtr<Node> parent(Node::Create());
    parent->SetPosition(100, 50);
    parent->SetScale(2.0f, 3.0f);
    Node* child = Node::Create();
    parent->AddChild(child);
    child->SetContentSize({40, 20});
    child->SetAnchorPoint({0.5f, 0.5f});
    child->SetPosition(10, 10);
    child->SetRotation(90);  // clockwise

    // The anchor (20, 10) sits on the position; (40, 10) is 20 units along the rotated x
    // axis, which points down after a clockwise quarter turn.
    const Vec2 anchorWorld = child->ConvertToWorldSpace({20, 10});
    // The parent maps the child's position (10, 10) to 100 + 2 * 10 and 50 + 3 * 10.
    EXPECT_NEAR(anchorWorld.x, 120, 1e-4);
    EXPECT_NEAR(anchorWorld.y, 80, 1e-4);
    const Vec2 rightEdge = child->ConvertToWorldSpace({40, 10});
    EXPECT_NEAR(rightEdge.x, 120, 1e-4);
    // Twenty units down in the parent's space become 60 in the world through its y scale of 3.
    EXPECT_NEAR(rightEdge.y, 80 - 20 * 3, 1e-4);
    const Vec2 back = child->ConvertToNodeSpace(rightEdge);
    EXPECT_NEAR(back.x, 40, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);

    // The box is in the parent's space, so the parent's scale and position play no part. Turned a
    // quarter, 40 x 20 becomes 20 x 40, and centred on (10, 10) it starts at (0, -10).
    const engine::Rect box = child->GetBoundingBox();
    EXPECT_NEAR(box.origin.x, 0, 1e-4);
    EXPECT_NEAR(box.origin.y, -10, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    EXPECT_NEAR(box.size.height, 40, 1e-4);
    // No frame runs in this test to drain the pool. Left there, the nodes could be freed in the
    // middle of a later test that counts live objects.
    engine::AutoreleasePool::Instance().Clear();
}

TEST(NodeOpacityTest, CascadingMultipliesIntoChildrenOnlyWhenEnabled) {
    RefPtr<Node> parent(Node::Create());
    Node* child = Node::Create();
    parent->AddChild(child);
    parent->SetOpacity(128);
    child->SetOpacity(128);
    EXPECT_EQ(child->GetDisplayedOpacity(), 128);
    parent->SetCascadeOpacityEnabled(true);
    // 128 * 128 / 255 is 64.25, shown as 64. Before the cascade was enabled the child showed its
    // own 128, whatever its parent had.
    EXPECT_EQ(child->GetDisplayedOpacity(), 64);
    parent->SetColor({255, 0, 128});
    parent->SetCascadeColorEnabled(true);
    // The child's own colour was never set and filters nothing out, so the parent's arrives
    // unchanged.
    EXPECT_EQ(child->GetDisplayedColor(), (engine::Color3B{255, 0, 128}));
    engine::AutoreleasePool::Instance().Clear();
}

}  // namespace
