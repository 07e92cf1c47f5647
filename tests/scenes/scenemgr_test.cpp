/*
 * Checks the scene manager from its construction to the change of scenes: the start-up work, the
 * counting of play time, the table that leads from a scene's end code to a page and a scene, and
 * codes that lead nowhere. The manager does its start-up work and begins to count time in its
 * constructor, so a test prepares files, clock and observers before it makes one. Scene changes
 * are tried with routes of the tests' own that build a CountingScene. A new scene takes over at
 * the next frame, hence the Step() after Show(), while the page is read from the recorded alerts.
 */
#include "scenes/scenemgr.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/command.h"
#include "content/gdata.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "scenes/startscene.h"
#include "storage/storagedata.h"
#include "support/alert_recorder.h"
#include "support/scene_test_support.h"

namespace {

using scene_test::CountingScene;

constexpr double kStart = 1'700'000'000.0;

// A manager of the test's own, made in the test's world of files.
class TestSceneMgr : public CSceneMgr {
public:
    TestSceneMgr() = default;
    ~TestSceneMgr() override = default;
    using CSceneMgr::Show;
};

// Records the first-play values announced while it is joined. It has to be made before the
// manager, whose constructor makes the announcement, and it leaves in its destructor so that
// CGData keeps no pointer to a dead observer.
class FirstPlayObserver : public CGDataCallBack {
public:
    FirstPlayObserver() { CGData::Instance().Join(this); }
    ~FirstPlayObserver() override { CGData::Instance().Leave(this); }
    void OnFirstPlayChanged(int firstPlay) override { values.push_back(firstPlay); }
    std::vector<int> values;
};

// Has the signature a route's create needs. The scene is autoreleased, so it lives on only while
// something else holds a reference.
engine::Scene* MakeCounting(CSceneCallBack* callback) {
    return engine::CreateAutoreleased<CountingScene>(callback);
}

class SceneMgrTest : public scene_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // Fixed before a test makes its manager, because play time is counted from the moment of
        // construction.
        engine::Clock::Fix(kStart);
        CGStorageData::Instance().statistics.playTime = 0;
    }
    void TearDown() override {
        engine::Clock::Unfix();
        SceneFixture::TearDown();
    }
    std::vector<std::string> Pages() const { return alerts_.Texts(command::kAnalyticsPageTitle); }
    static int32_t PlayTime() { return CGStorageData::Instance().statistics.playTime; }

    duo_test::AlertRecorder alerts_;
};

TEST_F(SceneMgrTest, StartsUpBeforeTheFirstScene) {
    const std::string storage = files_.Storage();
    // With the whole directory gone there is no save to load, and the manager must make the
    // storage directory and its More and Info folders itself.
    std::filesystem::remove_all(storage);
    engine::FileUtils::Instance().SetPopupNotify(true);
    FirstPlayObserver observer;
    TestSceneMgr manager;

    EXPECT_FALSE(engine::FileUtils::Instance().IsPopupNotify());
    EXPECT_EQ(CGStorageData::Instance().GetFileName(), storage + "save.dat");
    EXPECT_EQ(observer.values, std::vector<int>{1});
    for (const std::string& dir : {storage, storage + "More", storage + "Info"}) {
        EXPECT_TRUE(std::filesystem::is_directory(dir)) << dir;
    }
    // The manager seeds the generator with the clock's time. Seeding again with kStart must
    // therefore repeat the number just drawn, which holds only if nothing else draws between the
    // constructor and this line.
    const long drawn = lrand48();
    srand48(static_cast<long>(kStart));
    EXPECT_EQ(drawn, lrand48());
}

TEST_F(SceneMgrTest, ALoadedSaveIsNoFirstPlay) {
    // The save must be on disk before the manager is made, since its constructor looks for it.
    CGStorageData::Instance().SetFileName(files_.Storage() + "save.dat");
    ASSERT_TRUE(CGStorageData::Instance().Save());
    FirstPlayObserver observer;
    TestSceneMgr manager;
    EXPECT_EQ(observer.values, std::vector<int>{0});
}

TEST_F(SceneMgrTest, CountsPlayTimeButNotTimeInTheBackground) {
    TestSceneMgr manager;
    engine::Clock::Fix(kStart + 10);
    // Code 1 has no route and the scene is null, yet the ten seconds are counted.
    manager.OnSceneEnd(nullptr, 1, 0);
    EXPECT_EQ(PlayTime(), 10);

    // A step back adds nothing and does not move the time of the last count, which stays at +10.
    // Had it moved to +5, the next call at +10 would add 5 and give 15.
    engine::Clock::Fix(kStart + 5);  // the clock went back
    manager.SetPlayTime();
    EXPECT_EQ(PlayTime(), 10);
    engine::Clock::Fix(kStart + 10);  // and did not move since the last count
    manager.SetPlayTime();
    EXPECT_EQ(PlayTime(), 10);

    engine::Clock::Fix(kStart + 30);
    // Going to the background counts the 20 seconds since +10, which makes 30. Coming back at
    // +1000 starts the count afresh, so only the 4 seconds up to +1004 are added.
    CGData::Instance().SetEnterBackGround(true);
    EXPECT_EQ(PlayTime(), 30);
    engine::Clock::Fix(kStart + 1000);
    CGData::Instance().SetEnterBackGround(false);
    engine::Clock::Fix(kStart + 1004);
    manager.SetPlayTime();
    EXPECT_EQ(PlayTime(), 34);
}

TEST_F(SceneMgrTest, PlayTimeStopsAtTheLargestCount) {
    TestSceneMgr manager;
    // 2,000,000,000 + 500,000,000 is more than an int32_t holds, so the count must stop at
    // 2,147,483,647 and not wrap to a negative number.
    CGStorageData::Instance().statistics.playTime = 2'000'000'000;
    engine::Clock::Fix(kStart + 500'000'000.0);
    manager.SetPlayTime();
    EXPECT_EQ(PlayTime(), 2'147'483'647);
}

struct RouteCase {
    SceneCode code;
    int32_t number;  // what a scene's end carries: fixed
    const char* page;
    bool offersReward;
};

TEST(SceneRoutesTest, MatchTheEndCodeTable) {
    const std::vector<RouteCase> table = {
        // 4 and 6 report one page: the catalogue shares the level selection's.
        {SceneCode::Splash, 0, "company", false},
        {SceneCode::MainMenu, 2, "main", true},
        {SceneCode::Play, 3, "play", true},
        {SceneCode::Levels, 4, "level", true},
        {SceneCode::Catalogue, 6, "level", true},
        {SceneCode::Board, 7, "package", true},
        {SceneCode::HowToPlay, 8, "howtoplay", false},
        // Added to the table: playing again, the next level, the settings.
        {SceneCode::Retry, 9, "play", true},
        {SceneCode::Next, 10, "play", true},
        {SceneCode::Settings, 11, "settings", false},
    };
    for (const RouteCase& c : table) {
        // Pins the number as well as the name, because a scene's end passes the code on as a plain
        // integer.
        EXPECT_EQ(static_cast<int32_t>(c.code), c.number);
        const CSceneMgr::Route* route = CSceneMgr::FindRoute(c.code);
        ASSERT_NE(route, nullptr) << c.number;
        EXPECT_STREQ(route->page, c.page) << c.number;
        EXPECT_EQ(route->offersReward, c.offersReward) << c.number;
    }
    // The launch has its own route, outside the table: no scene can end with it.
    for (int32_t code : {static_cast<int32_t>(CSceneMgr::kLaunchCode), 1, 5, 12, -2, 99, 1000}) {
        EXPECT_EQ(CSceneMgr::FindRoute(SceneCode{code}), nullptr) << code;
    }
    const CSceneMgr::Route& launch = CSceneMgr::GetLaunchRoute();
    EXPECT_STREQ(launch.page, "start");
    EXPECT_FALSE(launch.offersReward);
    EXPECT_NE(launch.create, nullptr);
}

TEST_F(SceneMgrTest, RunShowsTheStartScene) {
    TestSceneMgr manager;
    manager.Run();
    Step();
    EXPECT_NE(dynamic_cast<CStartScene*>(manager.GetCurScene()), nullptr);
    EXPECT_EQ(Pages(), std::vector<std::string>{"start"});
}

TEST_F(SceneMgrTest, ShowingARouteReportsItsPageAndRunsTheScene) {
    TestSceneMgr manager;
    manager.Show({SceneCode{42}, "test", false, &MakeCounting});
    Step();
    auto* first = dynamic_cast<CountingScene*>(manager.GetCurScene());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Pages(), std::vector<std::string>{"test"});

    // The shown scene reports to the manager; a second route replaces it at the next frame
    // (the first held, so the second, made once it has ended, cannot take its address).
    const engine::RefPtr<CountingScene> held(first);
    manager.Show({SceneCode{43}, "again", false, &MakeCounting});
    EXPECT_EQ(manager.GetCurScene(), first);
    Step();
    EXPECT_NE(manager.GetCurScene(), first);
    EXPECT_NE(dynamic_cast<CountingScene*>(manager.GetCurScene()), nullptr);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma.
    EXPECT_EQ(Pages(), (std::vector<std::string>{"test", "again"}));
}

TEST_F(SceneMgrTest, EachCodeWithASceneShowsItAndReportsItsPage) {
    TestSceneMgr manager;
    for (int32_t code : {0, 2, 3, 4, 6, 7, 8}) {
        const CSceneMgr::Route* route = CSceneMgr::FindRoute(SceneCode{code});
        // Routes without a maker are left to the next test, which picks them from the same list of
        // codes.
        if (route->create == nullptr) {
            continue;
        }
        SCOPED_TRACE(code);
        manager.Show({SceneCode{42}, "test", false, &MakeCounting});
        Step();
        const engine::RefPtr<engine::Scene> ended(manager.GetCurScene());
        // Drops the "test" page, so what is left comes from OnSceneEnd alone.
        alerts_.alerts.clear();
        manager.OnSceneEnd(ended.Get(), code, 0);
        EXPECT_EQ(Pages(), std::vector<std::string>{route->page});
        Step();
        EXPECT_NE(manager.GetCurScene(), ended.Get());
    }
}

TEST_F(SceneMgrTest, CodesWithoutASceneLeaveTheEndedSceneOnScreen) {
    TestSceneMgr manager;
    std::vector<SceneCode> codes = {CSceneMgr::kLaunchCode, SceneCode{1},  SceneCode{5},
                                    SceneCode{12},          SceneCode{99}, SceneCode{-3}};
    for (int32_t code : {0, 2, 3, 4, 6, 7, 8}) {
        if (CSceneMgr::FindRoute(SceneCode{code})->create == nullptr) {
            codes.push_back(SceneCode{code});  // its scene has not joined the game yet
        }
    }
    for (SceneCode code : codes) {
        SCOPED_TRACE(static_cast<int32_t>(code));
        // Every round needs a new scene, because ending one hides its menu even when no other
        // scene follows.
        manager.Show({SceneCode{42}, "test", false, &MakeCounting});
        Step();
        auto* scene = dynamic_cast<CountingScene*>(manager.GetCurScene());
        ASSERT_NE(scene, nullptr);
        alerts_.alerts.clear();
        engine::Clock::Fix(kStart + 7);
        scene->ShowScene(code, 0);
        Step();
        EXPECT_EQ(manager.GetCurScene(), scene);
        EXPECT_TRUE(Pages().empty());
        EXPECT_FALSE(scene->GetMenu()->IsVisible());
        EXPECT_EQ(PlayTime(), 7);
        engine::Clock::Fix(kStart);
        CGStorageData::Instance().statistics.playTime = 0;
        // Starts the count again from kStart, as a return from the background does. Without it the
        // last count would stay at +7, and the next round's 7 seconds would add nothing.
        manager.OnEnterBackGroundChanged(false);
    }
}

}  // namespace
