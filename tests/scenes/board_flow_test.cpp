// From the main menu to a package's levels and back through the real scene manager, with
// the built-in packages of the build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/gdata.h"
#include "content/packagedata.h"
#include "engine/KeyCode.h"
#include "game/levelscene.h"
#include "scenes/mainscene.h"
#include "scenes/packagescene.h"
#include "scenes/scenemgr.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"

namespace {

// Has a public constructor and destructor, so the fixture can hold a scene manager of its own as a
// plain member.
class FlowSceneMgr : public CSceneMgr {
public:
    FlowSceneMgr() = default;
    ~FlowSceneMgr() override = default;
};

class BoardFlowTest : public scenes_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The installed list as this test's world has it; no free reward in the way.
        CLocalPackageData::Instance().Reset();
        CLocalPackageData::Instance().Load();
        // Makes the free reward look as if it had just been taken; otherwise its dialog could open
        // over the menu and catch the taps.
        CGStorageData::Instance().gameData.freeGetTime = static_cast<int32_t>(kNow);
    }
    template <typename T>
    T* Current() const {
        // Gives null when the current scene has another type, so a check for null also checks
        // which scene is shown.
        return dynamic_cast<T*>(manager_.GetCurScene());
    }
    std::vector<std::string> Pages() const { return alerts_.Texts("@analytics_page@"); }

    FlowSceneMgr manager_;
};

TEST_F(BoardFlowTest, MainMenuBoardLevelsAndBackAgain) {
    manager_.ShowMainMenu();
    Step();
    engine_test::Tap({1036, 573});  // "Play"
    Step();
    CPackageScene* board = Current<CPackageScene>();
    ASSERT_NE(board, nullptr);
    ASSERT_GE(board->GetTileCount(), 3);
    // The index here is the one passed to TilePosition below, so the tile whose name is checked is
    // also the tile that is tapped.
    const PackageInfo first = board->GetTiles()[1]->GetInfo();
    EXPECT_EQ(first.name, "Sunny_Garden");

    engine_test::Tap(CPackageScene::TilePosition(1));
    Step();
    CLevelScene* levels = Current<CLevelScene>();
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->GetPackage().name, "Sunny_Garden");
    EXPECT_EQ(CGData::Instance().GetLevel(), 1);
    ASSERT_NE(levels->GetLevelNode(0), nullptr);
    EXPECT_TRUE(levels->GetLevelNode(0)->IsEnabled());

    // The levels are left by their close button and the board by the back key, so both ways back
    // are covered.
    engine_test::Tap(CLevelScene::kCloseAt);
    Step();
    ASSERT_NE(Current<CPackageScene>(), nullptr);
    engine_test::PressKey(engine::KeyCode::Back);
    Step();
    ASSERT_NE(Current<CMainScene>(), nullptr);
    // "package" and "main" appear twice because a scene reports its page again when the player
    // comes back to it.
    EXPECT_EQ(Pages(), (std::vector<std::string>{"main", "package", "level", "package", "main"}));
}

}  // namespace
