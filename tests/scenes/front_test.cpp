// The front of the game through the real scene manager: start scene, splash, main menu and
// the free reward over it, driven by touches and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/KeyCode.h"
#include "game/rewarddialog.h"
#include "scenes/companyscene.h"
#include "scenes/mainscene.h"
#include "scenes/scenemgr.h"
#include "scenes/startscene.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"

namespace {

class FrontSceneMgr : public CSceneMgr {
public:
    FrontSceneMgr() = default;
    ~FrontSceneMgr() override = default;
};

class FrontTest : public scenes_test::SceneFixture {
protected:
    template <typename T>
    T* Current() const {
        return dynamic_cast<T*>(manager_.GetCurScene());
    }
    CRewardDialog* RewardOver(engine::Node* scene) const {
        for (const auto& child : scene->GetChildren()) {
            if (auto* dialog = dynamic_cast<CRewardDialog*>(child.Get())) {
                return dialog;
            }
        }
        return nullptr;
    }
    std::vector<std::string> Pages() const { return alerts_.Texts("@analytics_page@"); }

    FrontSceneMgr manager_;
};

TEST_F(FrontTest, StartSplashMainMenuAndTheRewardOverIt) {
    manager_.Run();
    Step();
    ASSERT_NE(Current<CStartScene>(), nullptr);
    EXPECT_EQ(RewardOver(Current<CStartScene>()), nullptr);

    engine_test::Tap({22 + 390, 409 + 70});  // "Play Now"
    Step();
    ASSERT_NE(Current<CCompanyScene>(), nullptr);
    EXPECT_EQ(RewardOver(Current<CCompanyScene>()), nullptr);

    StepSeconds(1.1f);
    CMainScene* menu = Current<CMainScene>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Pages(), (std::vector<std::string>{"start", "company", "main"}));
    CRewardDialog* reward = RewardOver(menu);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(CGStorageData::Instance().gameData.freeGetTime, static_cast<int32_t>(kNow));

    // While the reward is shown, the back key dismisses it instead of leaving the game.
    engine_test::PressKey(engine::KeyCode::Back);
    StepSeconds(0.6f);
    EXPECT_EQ(RewardOver(menu), nullptr);
    EXPECT_TRUE(alerts_.Texts("@cmd@").empty());
    engine_test::PressKey(engine::KeyCode::Back);
    EXPECT_EQ(alerts_.Texts("@cmd@"), std::vector<std::string>{"exit\x01\x02"
                                                               "faq"});

    // Within two hours the next scene change offers nothing. The old menu is held, so the
    // new one (made once it has ended) cannot take its address.
    const engine::RefPtr<CMainScene> old(menu);
    manager_.ShowMainMenu();
    Step();
    ASSERT_NE(Current<CMainScene>(), nullptr);
    EXPECT_NE(Current<CMainScene>(), menu);
    EXPECT_EQ(RewardOver(Current<CMainScene>()), nullptr);
}

}  // namespace
