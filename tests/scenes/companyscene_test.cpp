/*
 * Runs the splash scene through stepped frames and checks what it shows, when it ends and that the
 * music starts. One test has a good logo and follows the fade, the other damages the logo file and
 * expects the end at once. Both read the end codes gathered in ends_, which must hold a single
 * MainMenu however long the scene runs on.
 */
#include "scenes/companyscene.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/AudioEngine.h"
#include "engine/KeyCode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"
#include "ui/rect.h"

namespace {

class CompanySceneTest : public scenes_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The audio engine is a singleton, so music left playing by an earlier test would satisfy
        // ExpectMusicStarted without the scene's doing.
        engine::AudioEngine::Instance().StopBackgroundMusic();
    }

    static void ExpectMusicStarted() {
        const engine::AudioEngine& audio = engine::AudioEngine::Instance();
        EXPECT_EQ(audio.GetMusicFile(), "background.mp3");
        EXPECT_TRUE(audio.IsMusicLooping());
        EXPECT_TRUE(audio.IsBackgroundMusicPlaying());
    }
};

TEST_F(CompanySceneTest, FadesTheLogoInOnWhiteThenEndsOnceForTheMainMenu) {
    CCompanyScene* scene = Show<CCompanyScene>();
    const auto& children = scene->GetChildren();
    ASSERT_EQ(children.size(), 4u);  // the backdrop, the logo, the line and the bar
    EXPECT_NE(dynamic_cast<CRect*>(children[0].Get()), nullptr);
    auto* logo = dynamic_cast<engine::Sprite*>(children[1].Get());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetPosition(), engine::Vec2(640, 400));
    // A bound instead of 0 leaves room for a fade that has moved on slightly by the time Show
    // returns.
    EXPECT_LT(logo->GetOpacity(), 20);
    auto* loading = dynamic_cast<engine::Label*>(children[2].Get());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetString(), "Loading ...");
    EXPECT_EQ(loading->GetPosition().x, 640.0f);
    EXPECT_LT(loading->GetPosition().y + loading->GetContentSize().height / 2, 240.0f)
        << "under the logo";
    EXPECT_EQ(PixelAt({20, 780}), (engine::Color4B{255, 255, 255, 255}));
    ExpectMusicStarted();

    // Touches and the back key do nothing here.
    engine_test::Tap({640, 400});
    engine_test::PressKey(engine::KeyCode::Back);
    // The two steps bracket the end: no code yet after 0.85 s, one code by about 1.05 s in all.
    StepSeconds(0.85f);
    EXPECT_TRUE(ends_.codes.empty());
    StepSeconds(0.2f);
    EXPECT_EQ(logo->GetOpacity(), 255);
    ASSERT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::MainMenu});
    EXPECT_EQ(ends_.scenes[0], scene);
    Step(30);
    EXPECT_EQ(ends_.codes.size(), 1u);
}

TEST_F(CompanySceneTest, WithoutALogoEndsOnTheFirstFrameAndStillStartsTheMusic) {
    // The test's own resources come first: a damaged logo shadows the build's.
    duo_test::WriteBytes(files_.Resources() + "company.png.cpt", {1, 2, 3});
    CCompanyScene* scene = Show<CCompanyScene>();
    // No Step comes between Show and this check, so the end may not wait for a fade.
    ASSERT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::MainMenu});
    EXPECT_EQ(scene->GetChildrenCount(), 2u);  // the backdrop and the line, no bar
    ExpectMusicStarted();
    Step(5);
    EXPECT_EQ(ends_.codes.size(), 1u);
}

}  // namespace
