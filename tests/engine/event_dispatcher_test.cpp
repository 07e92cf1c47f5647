/*
 * Feeds touches, keys, mouse events and custom events to the director's dispatcher by hand and
 * compares what the listeners logged with the expected order. Listeners hang on nodes of a running
 * scene, on a fixed priority or on an event name; the tests settle who hears first, who may claim
 * or swallow a touch, and when a listener falls silent. A touch is followed by its id from began
 * through moved to ended. The dispatcher belongs to the Director singleton, so listeners are
 * removed after each test.
 */
#include "engine/EventDispatcher.h"

#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "support/engine_state_guard.h"

namespace {

using engine::Director;
using engine::Event;
using engine::EventCustom;
using engine::EventDispatcher;
using engine::EventListenerCustom;
using engine::EventListenerKeyboard;
using engine::EventListenerTouchOneByOne;
using engine::KeyCode;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::Touch;
using engine::Vec2;

// A running scene and the director's dispatcher; listeners log what they hear.
class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::Create();
        Director::Instance().RunWithScene(scene_.Get());
        // One pass with no time gone by puts the scene on stage. Without it the nodes added by a
        // test might still be off stage, where their listeners are paused.
        Director::Instance().MainLoop(0.0f);
    }
    void TearDown() override {
        // The handlers hold this and, in several tests, references to locals of the test body, so
        // they must not stay in the shared dispatcher.
        dispatcher_->RemoveAllEventListeners();
        scene_.Reset();
    }

    // The parent keeps the node alive; the pointer returned does not. Tests that take a node out
    // and go on using it hold a RefPtr of their own.
    Node* AddNode(Node* parent, int z) {
        Node* node = Node::Create();
        parent->AddChild(node, z);
        return node;
    }

    // Claims every touch (or none) and logs "<name> <phase>".
    EventListenerTouchOneByOne* Listen(const std::string& name, Node* node, bool claim,
                                       bool swallow) {
        auto* listener = EventListenerTouchOneByOne::Create();
        listener->SetSwallowTouches(swallow);
        // The name and the claim are captured by value, because the handlers run long after this
        // call has returned.
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log_.push_back(name + " began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log_.push_back(name + " moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log_.push_back(name + " ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) {
            log_.push_back(name + " cancelled");
        };
        // Ties the listener to its node, so its turn follows the drawing order and it falls silent
        // when the node leaves the stage.
        dispatcher_->AddEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    // One whole touch with id 0 and no move between; a listener that does not claim it logs just
    // "began".
    void Tap(Vec2 at = {10, 10}) {
        dispatcher_->HandleTouchBegan(0, at);
        dispatcher_->HandleTouchEnded(0, at);
    }

    RefPtr<Scene> scene_;
    EventDispatcher* dispatcher_ = &Director::Instance().GetEventDispatcher();
    std::vector<std::string> log_;
    // Members are destroyed in reverse order of declaration, so this must stay the last one.
    duo_test::EngineStateGuard engineState_;  // first to go: ends the scene the test left
};

using Log = std::vector<std::string>;

TEST_F(EventDispatcherTest, TopMostClaimingListenerWinsAndSwallowedTouchReachesNothingBeneath) {
    Node* back = AddNode(scene_.Get(), 0);
    Node* front = AddNode(scene_.Get(), 5);
    Node* behindBack = AddNode(back, -1);  // drawn before back itself
    Listen("back", back, true, true);
    Listen("front", front, true, true);
    Listen("behind", behindBack, true, true);
    // Order from the top is front (z 5), back, then behindBack, whose negative z puts it under its
    // own parent. front claims and swallows, so the other two do not even hear "began".
    Tap();
    EXPECT_EQ(log_, (Log{"front began", "front ended"}));
}

TEST_F(EventDispatcherTest, UnclaimedOrUnswallowedTouchGoesOnDownInDrawingOrder) {
    Node* bottom = AddNode(scene_.Get(), 0);
    Node* middle = AddNode(scene_.Get(), 0);  // same z: later arrival is on top
    Node* top = AddNode(middle, 1);
    Listen("bottom", bottom, true, true);
    Listen("middle", middle, true, false);
    // top asks to swallow but does not claim, and swallowing counts only for a claimed touch, so
    // middle still hears. middle claims without swallowing, which lets bottom claim too; both then
    // get the end, and top does not.
    Listen("top", top, false, true);
    Tap();
    EXPECT_EQ(log_,
              (Log{"top began", "middle began", "bottom began", "middle ended", "bottom ended"}));
}

TEST_F(EventDispatcherTest, GlobalZOrderOutranksTheTree) {
    Node* raised = AddNode(scene_.Get(), 0);
    // The global value is compared before the tree: 10 against the default puts raised on top,
    // although its local z is 0 against 100.
    raised->SetGlobalZOrder(10.0f);
    Node* later = AddNode(scene_.Get(), 100);
    Listen("raised", raised, false, false);
    Listen("later", later, false, false);
    Tap();
    EXPECT_EQ(log_, (Log{"raised began", "later began"}));
}

TEST_F(EventDispatcherTest, FixedPrioritiesSurroundTheSceneGraph) {
    Node* node = AddNode(scene_.Get(), 0);
    auto fixed = [this](const std::string& name, int priority) {
        auto* listener = EventListenerTouchOneByOne::Create();
        listener->onTouchBegan = [this, name](Touch*, Event*) {
            log_.push_back(name);
            return false;
        };
        dispatcher_->AddEventListenerWithFixedPriority(listener, priority);
    };
    // Added out of order, so the expected log cannot come from the order of registration. Negative
    // priorities run before the scene graph and positive ones after it, lowest first on both
    // sides.
    fixed("+2", 2);
    fixed("-1", -1);
    fixed("+1", 1);
    fixed("-7", -7);
    auto* graph = EventListenerTouchOneByOne::Create();
    graph->onTouchBegan = [this](Touch*, Event*) {
        log_.push_back("graph");
        // No listener in this test claims the touch, so it travels through all five.
        return false;
    };
    dispatcher_->AddEventListenerWithSceneGraphPriority(graph, node);
    dispatcher_->HandleTouchBegan(0, {1, 1});
    EXPECT_EQ(log_, (Log{"-7", "-1", "graph", "+1", "+2"}));
}

TEST_F(EventDispatcherTest, MovesAndEndsReachOnlyTheListenerThatClaimedThatTouch) {
    Node* left = AddNode(scene_.Get(), 0);
    Node* right = AddNode(scene_.Get(), 0);
    // Each claims only touches on its own half of the screen.
    for (auto [node, name, minX] : {std::tuple{left, "left", 0.0f}, {right, "right", 640.0f}}) {
        auto* listener = EventListenerTouchOneByOne::Create();
        listener->SetSwallowTouches(true);
        // Lambdas in C++17 cannot capture structured bindings, and the handlers outlive this pass
        // of the loop, so plain copies are made and captured by value.
        const std::string who = name;
        const float from = minX;
        listener->onTouchBegan = [this, who, from](Touch* t, Event*) {
            // The range is half open, so a touch at x 640 belongs to the right half alone: left
            // takes 0 up to 640, right takes 640 up to 1280.
            const bool mine = t->GetLocation().x >= from && t->GetLocation().x < from + 640.0f;
            if (mine) {
                log_.push_back(who + " claims " + std::to_string(t->GetId()));
            }
            return mine;
        };
        listener->onTouchMoved = [this, who](Touch* t, Event*) {
            log_.push_back(who + " moved " + std::to_string(t->GetId()));
        };
        listener->onTouchEnded = [this, who](Touch* t, Event*) {
            log_.push_back(who + " ended " + std::to_string(t->GetId()));
        };
        dispatcher_->AddEventListenerWithSceneGraphPriority(listener, node);
    }
    dispatcher_->HandleTouchBegan(1, {100, 100});
    dispatcher_->HandleTouchBegan(2, {900, 100});
    dispatcher_->HandleTouchMoved(1, {1000, 100});  // crosses over: still left's touch
    // The second touch ends before the first, so claims have to be looked up by id and not by
    // order of arrival.
    dispatcher_->HandleTouchEnded(2, {900, 100});
    dispatcher_->HandleTouchEnded(1, {1000, 100});
    dispatcher_->HandleTouchMoved(1, {1000, 100});  // no longer down: ignored
    EXPECT_EQ(log_, (Log{"left claims 1", "right claims 2", "left moved 1", "right ended 2",
                         "left ended 1"}));
}

TEST_F(EventDispatcherTest, TouchKeepsItsStartPreviousAndCurrentLocations) {
    Node* node = AddNode(scene_.Get(), 0);
    std::vector<Vec2> seen;
    auto* listener = EventListenerTouchOneByOne::Create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    // The end carries a place of its own and shifts the others: the last move, (30, 50), becomes
    // the previous location and (35, 60) the current one, while the start stays (10, 20).
    listener->onTouchEnded = [&](Touch* t, Event* e) {
        EXPECT_EQ(e->GetCurrentTarget(), node);
        seen = {t->GetStartLocation(), t->GetPreviousLocation(), t->GetLocation(), t->GetDelta()};
    };
    dispatcher_->AddEventListenerWithSceneGraphPriority(listener, node);
    dispatcher_->HandleTouchBegan(3, {10, 20});
    dispatcher_->HandleTouchMoved(3, {30, 50});
    dispatcher_->HandleTouchEnded(3, {35, 60});
    // Stops the test if the handler never ran, before the entries are indexed.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], Vec2(10, 20));
    EXPECT_EQ(seen[1], Vec2(30, 50));
    EXPECT_EQ(seen[2], Vec2(35, 60));
    // The delta runs from the previous location, not from the start: (35 - 30, 60 - 50) = (5, 10).
    EXPECT_EQ(seen[3], Vec2(5, 10));
}

TEST_F(EventDispatcherTest, ListenersOffStageHiddenPausedOrDisabledHearNothing) {
    Node* offStage = Node::Create();  // never added to the scene
    // This node has no parent to own it, so the reference keeps it alive while its listener is
    // registered.
    RefPtr<Node> keepOffStage(offStage);
    Node* hiddenParent = AddNode(scene_.Get(), 0);
    Node* hidden = AddNode(hiddenParent, 0);
    // The parent is hidden, not the node that listens, so visibility has to be judged up the tree.
    hiddenParent->SetVisible(false);
    Node* paused = AddNode(scene_.Get(), 0);
    Node* disabled = AddNode(scene_.Get(), 0);
    Node* removed = AddNode(scene_.Get(), 0);
    // Lowest of all, so a touch reaches it after passing the others. None of the listeners
    // swallows; one that wrongly heard the touch would appear in the log without hiding it from
    // live.
    Node* live = AddNode(scene_.Get(), -10);
    Listen("offStage", offStage, true, false);
    Listen("hidden", hidden, true, false);
    Listen("paused", paused, true, false);
    Listen("disabled", disabled, true, false)->SetEnabled(false);
    Listen("removed", removed, true, false);
    Listen("live", live, true, false);
    dispatcher_->PauseEventListenersForTarget(paused);
    removed->RemoveFromParent();
    Tap();
    EXPECT_EQ(log_, (Log{"live began", "live ended"}));

    log_.clear();
    hiddenParent->SetVisible(true);
    dispatcher_->ResumeEventListenersForTarget(paused);
    Tap();
    // paused came after hiddenParent at the same z, so it lies above hidden. The disabled listener
    // stays silent because nothing enabled it again, and the two nodes off stage are still off it.
    EXPECT_EQ(log_, (Log{"paused began", "hidden began", "live began", "paused ended",
                         "hidden ended", "live ended"}));
}

TEST_F(EventDispatcherTest, ListenerWhoseNodeLeavesTheStageGetsNoEnd) {
    Node* node = AddNode(scene_.Get(), 0);
    RefPtr<Node> keep(node);
    Listen("node", node, true, true);
    dispatcher_->HandleTouchBegan(0, {1, 1});
    node->RemoveFromParent();
    dispatcher_->HandleTouchMoved(0, {2, 2});
    dispatcher_->HandleTouchEnded(0, {2, 2});
    // Neither the move, the end nor a cancel is logged: a listener that claimed a touch cannot
    // count on a closing call once its node has been removed.
    EXPECT_EQ(log_, (Log{"node began"}));
}

TEST_F(EventDispatcherTest, AddingAndRemovingListenersInsideHandlersIsSafe) {
    Node* top = AddNode(scene_.Get(), 2);
    Node* below = AddNode(scene_.Get(), 1);
    EventListenerTouchOneByOne* belowListener = Listen("below", below, true, true);
    auto* topListener = EventListenerTouchOneByOne::Create();
    topListener->onTouchBegan = [&, this](Touch*, Event*) {
        log_.push_back("top began");
        // Removes itself and the one below it; adds a fresh one that hears from the next touch.
        dispatcher_->RemoveEventListener(topListener);
        // below would be next in this same dispatch. Its absence from the log shows that a removal
        // takes effect at once, while the listener added on the next line, although on top at z 3,
        // waits for the second touch.
        dispatcher_->RemoveEventListener(belowListener);
        Listen("fresh", AddNode(scene_.Get(), 3), true, true);
        return false;
    };
    dispatcher_->AddEventListenerWithSceneGraphPriority(topListener, top);
    Tap();
    Tap();
    EXPECT_EQ(log_, (Log{"top began", "fresh began", "fresh ended"}));
    // Just "fresh" is left, so the two removed during the dispatch are no longer counted once it
    // is over.
    EXPECT_EQ(dispatcher_->GetListenerCount(), 1u);
}

TEST_F(EventDispatcherTest, NodeOffStageIsPausedAndHearsAgainWhenBack) {
    Node* node = AddNode(scene_.Get(), 0);
    RefPtr<Node> keep(node);
    EventListenerTouchOneByOne* listener = Listen("node", node, true, true);
    // With false the node goes off stage but keeps its listener registered, merely paused. That is
    // why adding the node again is enough to make it hear, without a new registration.
    node->RemoveFromParentAndCleanup(false);
    EXPECT_TRUE(listener->IsPaused());
    Tap();
    scene_->AddChild(node);
    EXPECT_FALSE(listener->IsPaused());
    Tap();
    EXPECT_EQ(log_, (Log{"node began", "node ended"}));
    // Registered before its node is on stage: waits for it.
    Node* later = Node::Create();
    EventListenerTouchOneByOne* waiting = Listen("later", later, true, true);
    EXPECT_TRUE(waiting->IsPaused());
    // At z 1 it lies above the first node and swallows the touch, so the first node's listener,
    // which is active again, does not appear in the log below.
    scene_->AddChild(later, 1);
    log_.clear();
    Tap();
    EXPECT_EQ(log_, (Log{"later began", "later ended"}));
}

TEST_F(EventDispatcherTest, ClaimedTouchIsCancelledWhenTheSameIdGoesDownAgain) {
    Listen("node", AddNode(scene_.Get(), 0), true, true);
    dispatcher_->HandleTouchBegan(0, {1, 1});
    // The id is still down and claimed. The old touch is cancelled first and then the new one
    // begins, so its owner can drop what it started; CancelAllTouches then closes the second
    // claim.
    dispatcher_->HandleTouchBegan(0, {5, 5});
    dispatcher_->CancelAllTouches();
    EXPECT_EQ(log_, (Log{"node began", "node cancelled", "node began", "node cancelled"}));
}

TEST_F(EventDispatcherTest, KeyboardListenersReportPressesAndReleasesWithTheirCodes) {
    Node* node = AddNode(scene_.Get(), 0);
    std::vector<std::pair<int, bool>> keys;
    auto* listener = EventListenerKeyboard::Create();
    listener->onKeyPressed = [&](KeyCode code, Event*) {
        keys.emplace_back(static_cast<int>(code), true);
    };
    listener->onKeyReleased = [&](KeyCode code, Event*) {
        keys.emplace_back(static_cast<int>(code), false);
    };
    dispatcher_->AddEventListenerWithSceneGraphPriority(listener, node);
    dispatcher_->HandleKey(KeyCode::Back, true);
    dispatcher_->HandleKey(KeyCode::Back, false);
    // A release with no press before it is still reported: the dispatcher does not pair the two.
    dispatcher_->HandleKey(KeyCode::Backspace, false);
    EXPECT_EQ(keys, (std::vector<std::pair<int, bool>>{{6, true}, {6, false}, {7, false}}));

    // Gone with its node's removal: no more keys.
    keys.clear();
    // The listener hangs on node, not on the scene; the true takes the removal down to the
    // children.
    dispatcher_->RemoveEventListenersForTarget(scene_.Get(), true);
    dispatcher_->HandleKey(KeyCode::Back, false);
    EXPECT_TRUE(keys.empty());
}

TEST_F(EventDispatcherTest, SdlKeysMapToTheGameCodes) {
    EXPECT_EQ(engine::KeyCodeFromSdl(SDLK_ESCAPE), KeyCode::Back);
    // The numbers are checked as well as the names, so renumbering the enum fails here even if the
    // mapping stays right.
    EXPECT_EQ(static_cast<int>(engine::KeyCodeFromSdl(SDLK_ESCAPE)), 6);
    EXPECT_EQ(static_cast<int>(engine::KeyCodeFromSdl(SDLK_BACKSPACE)), 7);
    EXPECT_EQ(engine::KeyCodeFromSdl(SDLK_q), KeyCode::Q);
    EXPECT_EQ(engine::KeyCodeFromSdl(SDLK_F9), KeyCode::F9);
    // A key with no counterpart gives None, so callers get a value they can test for.
    EXPECT_EQ(engine::KeyCodeFromSdl(SDLK_VOLUMEUP), KeyCode::None);
    // The zoom's keys, and the keypad's digits as the digits.
    EXPECT_EQ(engine::KeyCodeFromSdl(SDLK_EQUALS), KeyCode::Equals);
    EXPECT_EQ(engine::KeyCodeFromSdl(SDLK_PLUS), KeyCode::Plus);
    EXPECT_EQ(engine::KeyCodeFromSdl(SDLK_MINUS), KeyCode::Minus);
    EXPECT_EQ(engine::KeyCodeFromSdl(SDLK_KP_PLUS), KeyCode::KeypadPlus);
    EXPECT_EQ(engine::KeyCodeFromSdl(SDLK_KP_MINUS), KeyCode::KeypadMinus);
    EXPECT_EQ(engine::KeyCodeFromSdl(SDLK_KP_0), KeyCode::Digit0);
    EXPECT_EQ(engine::KeyCodeFromSdl(SDLK_KP_4), KeyCode::Digit4);
}

// The wheel reaches the mouse listeners that want it, top first, with its place and notches;
// moves reach only those that want moves.
TEST_F(EventDispatcherTest, TheWheelReachesTheMouseListenersThatHearIt) {
    Node* below = AddNode(scene_.Get(), 0);
    Node* above = AddNode(scene_.Get(), 1);
    std::vector<std::string> heard;
    auto* wheelOnly = engine::EventListenerMouse::Create();
    wheelOnly->onMouseScroll = [&](engine::EventMouse* e) {
        // Doubling keeps the half notch through the cast to int: -1.5 * 2 = -3, where a plain cast
        // would give -1.
        heard.push_back("below " + std::to_string(static_cast<int>(e->GetScroll() * 2)) + " " +
                        std::to_string(static_cast<int>(e->GetLocation().x)));
    };
    auto* both = engine::EventListenerMouse::Create();
    // The lower listener sets no move handler and is passed over for moves, so the move is logged
    // once.
    both->onMouseMove = [&](engine::EventMouse*) { heard.push_back("above move"); };
    both->onMouseScroll = [&](engine::EventMouse* e) {
        EXPECT_TRUE(e->IsScroll());
        heard.push_back("above wheel");
    };
    dispatcher_->AddEventListenerWithSceneGraphPriority(wheelOnly, below);
    dispatcher_->AddEventListenerWithSceneGraphPriority(both, above);
    // The upper listener hears the wheel first and does not stop it, so it travels on to the lower
    // one with the same place.
    dispatcher_->HandleMouseScroll(-1.5f, {30, 40});
    dispatcher_->HandleMouseMoved({30, 40});
    EXPECT_EQ(heard, (std::vector<std::string>{"above wheel", "below -3 30", "above move"}));
}

TEST_F(EventDispatcherTest, CustomEventsReachListenersOfTheirNameWithTheUserData) {
    int payload = 42;
    std::vector<std::string> heard;
    dispatcher_->AddCustomEventListener("ping", [&](EventCustom* e) {
        // User data travels as a bare pointer without its type. Sender and listener must agree on
        // what it points to, and it must be alive while the handler runs.
        heard.push_back("ping " + std::to_string(*static_cast<int*>(e->GetUserData())));
    });
    // The listener is kept so that it can be removed below; the second "pong" then finds nobody.
    EventListenerCustom* other =
        dispatcher_->AddCustomEventListener("pong", [&](EventCustom*) { heard.push_back("pong"); });
    dispatcher_->DispatchCustomEvent("ping", &payload);
    // Sent without user data, so a handler for this name must not read through the pointer.
    dispatcher_->DispatchCustomEvent("pong");
    dispatcher_->RemoveEventListener(other);
    dispatcher_->DispatchCustomEvent("pong");
    // A name without listeners is allowed and does nothing.
    dispatcher_->DispatchCustomEvent("nobody");
    EXPECT_EQ(heard, (std::vector<std::string>{"ping 42", "pong"}));
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDispatch) {
    std::vector<std::string> heard;
    dispatcher_->AddCustomEventListener("e", [&](EventCustom* e) {
        heard.push_back("first");
        // Both listeners share the name and run in the order they were added, so stopping in the
        // first keeps the event from the second.
        e->StopPropagation();
    });
    dispatcher_->AddCustomEventListener("e", [&](EventCustom*) { heard.push_back("second"); });
    dispatcher_->DispatchCustomEvent("e");
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
}

}  // namespace
