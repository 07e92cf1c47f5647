/*
 * Checks the base scene through a counting subclass: what it builds, how it ends, which touches
 * and keys reach it, and what its helper methods add. A typical test puts a scene on stage with
 * ShowCounting, sends it input or calls it directly, then reads the scene's counters, the ends
 * gathered by the fixture's recorder and the clicks played. Reporting an end is one-way: later
 * closes, taps and keys must leave the counters and the recorder as they were. The aspect
 * correction is checked in a child process, whose exit code and message carry the result back.
 */
#include "ui/basescene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "app/enviroment.h"
#include "engine/Director.h"
#include "support/scene_test_support.h"
#include "support/input_helpers.h"

namespace {

using engine::KeyCode;
using engine::Vec2;
using scene_test::CountingScene;
using scene_test::End;

// The middle of the 70 x 70 exit button when it sits flush in the top right corner of the 1280 x
// 800 design area: 1280 - 35 = 1245 and 800 - 35 = 765.
constexpr Vec2 kClose{1245, 765};
// Away from the exit button, so a touch here goes to the scene rather than to the menu.
constexpr Vec2 kEmpty{300, 300};

class BaseSceneTest : public scene_test::SceneFixture {};

TEST_F(BaseSceneTest, BuildsBackgroundMenuAndCloseButton) {
    CountingScene* scene = ShowCounting();
    ASSERT_NE(scene->GetBackground(), nullptr);
    EXPECT_EQ(scene->GetBackground()->GetParent(), scene);
    EXPECT_EQ(scene->GetBackground()->GetPosition(), (Vec2{640, 400}));
    // The size of the picture the fixture sealed: the background keeps its own size and is not
    // stretched to the screen.
    EXPECT_EQ(scene->GetBackground()->GetContentSize(), (engine::Size{128, 80}));
    EXPECT_EQ(scene->GetMenu()->GetParent(), scene);
    EXPECT_EQ(scene->GetMenu()->GetLocalZOrder(), 1000);
    EXPECT_EQ(scene->GetMenu()->GetPosition(), (Vec2{0, 0}));
    ASSERT_NE(scene->GetCloseItem(), nullptr);
    EXPECT_EQ(scene->GetCloseItem()->GetParent(), scene->GetMenu());
    EXPECT_EQ(scene->GetCloseItem()->GetPosition(), kClose);
    // The picture is really drawn, centred.
    EXPECT_EQ(PixelAt({640, 400}), (engine::Color4B{0, 90, 0, 255}));
}

TEST_F(BaseSceneTest, TappingCloseEndsTheSceneOnce) {
    CountingScene* scene = ShowCounting();
    engine_test::Tap(kClose);
    EXPECT_EQ(scene->closes, 1);
    EXPECT_EQ(Clicks(), 1);
    ASSERT_EQ(recorder_.ends.size(), 1u);
    EXPECT_EQ(recorder_.ends[0], (End{scene, 9, 0}));  // CountingScene::kCloseCode
    EXPECT_TRUE(scene->IsEnded());
    EXPECT_FALSE(scene->GetMenu()->IsVisible());

    // Neither a second tap, nor a second click delivered directly, reaches the scene.
    engine_test::Tap(kClose);
    // Calling the handler directly skips the hidden menu, so this checks the scene's own guard
    // against a second end and not just that the button can no longer be hit.
    scene->CloseClick(scene->GetCloseItem());
    EXPECT_EQ(scene->closes, 1);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(recorder_.ends.size(), 1u);
}

TEST_F(BaseSceneTest, ShowSceneReportsOnce) {
    CountingScene* scene = ShowCounting();
    scene->ShowScene(SceneCode::Levels, 17);
    // The first report wins: this one is dropped, so the recorder keeps code 4 with its parameter
    // 17.
    scene->ShowScene(SceneCode::Catalogue, 0);
    ASSERT_EQ(recorder_.ends.size(), 1u);
    EXPECT_EQ(recorder_.ends[0], (End{scene, 4, 17}));  // the code's number goes to the callback
    // A close click after the end does nothing, not even the click.
    scene->CloseClick(nullptr);
    // ShowScene ends the scene without passing through OnClose, so the count stays at 0 even
    // though an end was reported.
    EXPECT_EQ(scene->closes, 0);
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(BaseSceneTest, BackKeyClosesAndOtherKeysDoNot) {
    CountingScene* scene = ShowCounting();
    engine_test::PressKey(KeyCode::Backspace);
    engine_test::PressKey(KeyCode::Return);
    EXPECT_EQ(scene->closes, 0);
    // The override notes a key before handing it to the base class, so this proves both keys
    // arrived and were declined, not lost on the way.
    EXPECT_EQ(scene->keys, (std::vector<KeyCode>{KeyCode::Backspace, KeyCode::Return}));
    // The qualified call goes past the counting override and checks the base class's answer
    // itself: false for a key it does not use.
    EXPECT_FALSE(scene->CBaseScene::onKeyDown(KeyCode::Space));

    engine_test::PressKey(KeyCode::Back);
    EXPECT_EQ(scene->closes, 1);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(BaseSceneTest, BackKeyOnAnEndedSceneReachesNothing) {
    CountingScene* scene = ShowCounting();
    scene->ShowScene(SceneCode::MainMenu, 0);
    scene->keys.clear();
    engine_test::PressKey(KeyCode::Back);
    // An empty list shows that the key handler was not even called, which is stronger than the
    // close being ignored.
    EXPECT_TRUE(scene->keys.empty());
    EXPECT_EQ(scene->closes, 0);
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(BaseSceneTest, TouchesReachTheHandlersUntilTheSceneEnds) {
    CountingScene* scene = ShowCounting();
    engine_test::Drag(kEmpty, {400, 300}, 2);
    // One press, two move steps and one release, as the drag was asked for.
    EXPECT_EQ(scene->began, 1);
    EXPECT_EQ(scene->moved, 2);
    EXPECT_EQ(scene->ended, 1);

    // A touch on a button goes to the menu, not to the scene.
    engine_test::TouchDown(kClose);
    EXPECT_EQ(scene->began, 1);
    // Cancelled rather than released: a release on the button would close the scene, and the step
    // below must be the one that ends it.
    engine_test::TouchCancel(kClose);

    scene->ShowScene(SceneCode::MainMenu, 0);
    engine_test::Tap(kEmpty);
    EXPECT_EQ(scene->began, 1);
}

TEST_F(BaseSceneTest, AnUnclaimedTouchGetsNoMoves) {
    CountingScene* scene = ShowCounting();
    // OnTouchBegan now returns false, so the touch is offered once and its moves and release are
    // not delivered.
    scene->claimTouches = false;
    engine_test::Drag(kEmpty, {400, 300}, 2);
    EXPECT_EQ(scene->began, 1);
    EXPECT_EQ(scene->moved, 0);
    EXPECT_EQ(scene->ended, 0);
}

TEST_F(BaseSceneTest, WithoutTouchTheSceneStillHearsKeys) {
    // The second argument turns touch off; keys do not depend on it.
    CountingScene* scene = ShowCounting(false, false);
    engine_test::Tap(kEmpty);
    EXPECT_EQ(scene->began, 0);
    engine_test::PressKey(KeyCode::Back);
    EXPECT_EQ(scene->closes, 1);
}

TEST_F(BaseSceneTest, HelpersAddNothingForMissingArt) {
    CountingScene* scene = ShowCounting();
    // Counted before the calls, so a helper that returned null but still left a node behind would
    // show.
    const size_t sceneChildren = scene->GetChildrenCount();
    const size_t menuChildren = scene->GetMenu()->GetChildrenCount();
    EXPECT_EQ(scene->AddSprite("nothing", {1, 1}), nullptr);
    EXPECT_EQ(scene->AddSprite("nothing.png", {1, 1}), nullptr);
    EXPECT_EQ(scene->AddAnimation("nothing", {1, 1}, nullptr, 0.1f), nullptr);
    EXPECT_EQ(scene->AddMenuItem("nothing", nullptr, {1, 1}), nullptr);
    EXPECT_EQ(scene->AddMenuItem("nothing", "caption", nullptr, {1, 1}), nullptr);
    EXPECT_EQ(scene->AddMenuItem(nullptr, {1, 1}), nullptr);
    EXPECT_EQ(scene->AddSwitchMenuItem("nothing", nullptr, {1, 1}), nullptr);
    EXPECT_EQ(scene->GetChildrenCount(), sceneChildren);
    EXPECT_EQ(scene->GetMenu()->GetChildrenCount(), menuChildren);
}

TEST_F(BaseSceneTest, HelpersPlaceWhatTheyMake) {
    duo_test::AddSolidFrame("star.png", 20, 20, {255, 255, 0, 255});
    duo_test::AddSolidFrame("main_music1.png", 40, 40, {255, 0, 255, 255});
    CountingScene* scene = ShowCounting();
    engine::Node* holder = engine::Node::Create();
    scene->AddChild(holder);

    engine::Sprite* star = scene->AddSprite("star", {100, 200}, holder, 7);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->GetParent(), holder);
    EXPECT_EQ(star->GetLocalZOrder(), 7);
    EXPECT_EQ(star->GetPosition(), (Vec2{100, 200}));

    // The bare name "exit" is enough to find the fixture's exit1.png, just as "star" above finds
    // star.png.
    CMenuItemFrame* play = scene->AddMenuItem("exit", "Play", nullptr, {500, 500});
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->GetParent(), scene->GetMenu());
    EXPECT_EQ(play->GetPosition(), (Vec2{500, 500}));

    // Only the first state's picture, main_music1.png, is registered; the item is still made and
    // starts at index 0.
    CSwitchMenuItem* music = scene->AddSwitchMenuItem("main_music", nullptr, {931, 250});
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetParent(), scene->GetMenu());
    EXPECT_EQ(music->GetIndex(), 0);
}

TEST_F(BaseSceneTest, AnimationCyclesItsFramesForever) {
    // The two frames differ in size, so the sprite's content size tells which one is showing.
    duo_test::AddSolidFrame("spin-1.png", 10, 10, {255, 0, 0, 255});
    duo_test::AddSolidFrame("spin-2.png", 12, 12, {0, 0, 255, 255});
    CountingScene* scene = ShowCounting();
    engine::Sprite* spin = scene->AddAnimation("spin", {50, 50}, nullptr, 0.5f);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetParent(), scene);
    EXPECT_EQ(spin->GetContentSize(), (engine::Size{10, 10}));
    // With 0.5 s a frame, 0.6 s falls in the second frame (0.5 to 1.0); another 0.5 s makes 1.1 s,
    // back in the first.
    StepSeconds(0.6f);
    EXPECT_EQ(spin->GetContentSize(), (engine::Size{12, 12}));
    StepSeconds(0.5f);
    EXPECT_EQ(spin->GetContentSize(), (engine::Size{10, 10}));
    // Still running after a full round, so the cycle repeats rather than stopping at its end.
    EXPECT_EQ(spin->GetNumberOfRunningActions(), 1u);
}

TEST_F(BaseSceneTest, IsImageFileFollowsTheNamingRule) {
    CountingScene* scene = ShowCounting();
    // Case does not matter and a closing ".cpt" is looked past, but the dot is required: "png" and
    // "apng" fail below.
    EXPECT_TRUE(scene->IsImageFile("A.PNG"));
    EXPECT_TRUE(scene->IsImageFile("b.jpeg.cpt"));
    EXPECT_FALSE(scene->IsImageFile("png"));
    EXPECT_FALSE(scene->IsImageFile("a.gif"));
    EXPECT_FALSE(scene->IsImageFile("apng"));
}

// The screen factors are process-wide and set once, so the wide screen gets a process of its
// own.
TEST_F(BaseSceneTest, AspectFixCorrectsTopLevelNodesOnAWideScreen) {
    // This style runs the test binary afresh for the child, so the fixture's SetUp and the frame
    // added below happen again there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    duo_test::AddSolidFrame("star.png", 20, 20, {255, 255, 0, 255});
    // The screen size must be set before the scenes are built. Nodes put directly on the scene,
    // its background or its menu are corrected; the background and menu themselves are not, or
    // their children would be narrowed twice (0.9 x 0.9 = 0.81). A sprite under another holder is
    // left alone, as is a scene made without the fix.
    EXPECT_EXIT(
        {
            CEnviroment::Instance().SetScreenSize(1920, 1080);
            CountingScene* fixed = ShowCounting(true);
            CountingScene* plain = engine::CreateAutoreleased<CountingScene>(&recorder_, false);
            engine::Node* holder = engine::Node::Create();
            fixed->AddChild(holder);
            const auto scales = [](const engine::Node* n) {
                // 1920 / 1280 = 1.5 across and 1080 / 800 = 1.35 up, so the width shrinks by 1.35
                // / 1.5 = 0.9 to keep shapes true. The tolerance absorbs float rounding.
                return n != nullptr && std::abs(n->GetScaleX() - 0.9f) < 1e-5f &&
                       n->GetScaleY() == 1.0f;
            };
            const auto unscaled = [](const engine::Node* n) {
                return n != nullptr && n->GetScaleX() == 1.0f && n->GetScaleY() == 1.0f;
            };
            const bool ok = scales(fixed->AddSprite("star", {1, 1})) &&
                            scales(fixed->AddSprite("star", {1, 1}, fixed->GetBackground(), 0)) &&
                            scales(fixed->AddMenuItem("exit", nullptr, {1, 1})) &&
                            scales(fixed->GetCloseItem()) &&
                            unscaled(fixed->AddSprite("star", {1, 1}, holder, 0)) &&
                            unscaled(fixed->GetBackground()) && unscaled(fixed->GetMenu()) &&
                            unscaled(plain->AddSprite("star", {1, 1})) &&
                            unscaled(plain->GetCloseItem());
            std::fprintf(stderr, "aspect fix %s\n", ok ? "right" : "wrong");
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "aspect fix right");
}

}  // namespace
