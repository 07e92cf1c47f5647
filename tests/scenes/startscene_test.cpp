/*
 * Checks the start screen: its strip of advertised games, the featured game beside it, the paging
 * and the request for a newer list. The fixture packs a list and its icons into an archive in the
 * downloaded-content folder, and the scene shown afterwards reads it, falling back to the built-in
 * archive when it is unusable. Touches and timer ticks then drive the scene, and the results are
 * read from the strip's position, the current page and the commands and events recorded by the
 * alert log. The archive must be written before the scene is made.
 */
#include "scenes/startscene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/enviroment.h"
#include "app/serverconfig.h"
#include "app/timermgr.h"
#include "content/filepackage.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/SpriteFrameCache.h"
#include "scenes/featureditem.h"
#include "scenes/iconwithlabel.h"
#include "scenes/pagelabel.h"
#include "storage/ini.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"

namespace {

// The strip's first icon sits at (702, 180) on screen, so the four icons of a page (155
// apart) are centred in the window from 624 to 1244.
constexpr engine::Vec2 kFirstIcon{702, 180};
// The strip's x on page 0. A page is four icons of 155, or 620, so page 1 rests at 82 and page 2
// at -538.
constexpr float kStripRestX = 702.0f;

class StartSceneTest : public scenes_test::SceneFixture {
protected:
    // The built-in archive supplies icon pictures and the expected fallback counts, so a test
    // cannot go on without it. The download folder is made here because WriteArchive saves
    // straight into it.
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_TRUE(builtIn_.Load("startitems.pkg"));
        std::filesystem::create_directories(MoreDir());
    }

    std::string MoreDir() const { return files_.Storage() + "More/"; }
    static std::string AppId(int i) { return "org.example.app" + std::to_string(i); }

    // An advertised application whose icon is one of the built-in pictures.
    static FeatredItemInfo Game(int i, const std::string& icon = "app0.png") {
        // The order of the fields is icon, name, info and application identifier.
        return {icon, "Game " + std::to_string(i), "About game " + std::to_string(i), AppId(i)};
    }

    // A picture for an icon name: the built-in archive's own, or for "appN.png" one of its
    // 128 x 128 package icons (the shipped list's icons are named after its packages); null
    // otherwise.
    const std::vector<uint8_t>* IconPicture(const std::string& icon) const {
        const std::vector<uint8_t>* own = builtIn_.Get(icon);
        return own != nullptr || icon.rfind("app", 0) != 0 ? own
                                                          : builtIn_.Get("Kitchen_Shelf.png");
    }

    // Writes "startitems.pkg" with the games into dir; icons that IconPicture knows are
    // packed along (once each), others are left out of the archive.
    void WriteArchive(const std::string& dir, const std::vector<FeatredItemInfo>& games,
                      int version) {
        CFilePackageWriter writer;
        // The list is text with an Info section for the version and a Games section with one
        // record a line, such as "icon=app0.png,name=Game 0,info=About game
        // 0,appid=org.example.app0".
        std::string text = "Info {\n  version=" + std::to_string(version) + "\n}\nGames {\n";
        for (const FeatredItemInfo& game : games) {
            if (const std::vector<uint8_t>* picture = IconPicture(game.icon)) {
                writer.Add(game.icon, *picture);  // a repeated name is refused, which is fine
            }
            text += "  icon=" + game.icon + ",name=" + game.name + ",info=" + game.info +
                    ",appid=" + game.appid + "\n";
        }
        text += "}\n";
        // The scene looks for its list under this name, and the fallback tests open the built-in
        // one by the same name to count its games.
        ASSERT_TRUE(writer.Add("zzz.txt", std::vector<uint8_t>(text.begin(), text.end())));
        ASSERT_TRUE(writer.Save(dir + "startitems.pkg"));
    }

    // Nine advertised games, with this application's own entry in the middle.
    std::vector<FeatredItemInfo> NineGames() const {
        // Returns ten entries. The own one stands at index 5, after game 4, so once it is filtered
        // out the game at index k is again game k.
        std::vector<FeatredItemInfo> games;
        for (int i = 0; i < 9; ++i) {
            games.push_back(Game(i, "app" + std::to_string(i) + ".png"));
            if (i == 4) {
                games.push_back(
                    {"icon.png", "Me", "This game", CEnviroment::Instance().GetAppID()});
            }
        }
        return games;
    }

    // The archive has to be saved first, because the scene reads it when it is made. Version 7
    // comes back in the address that asks for a newer list.
    CStartScene* ShowNine() {
        WriteArchive(MoreDir(), NineGames(), 7);
        return Show<CStartScene>();
    }

    // A level drag in four steps; a negative dx pulls the strip left, towards the next page.
    static void Swipe(engine::Vec2 from, float dx) {
        engine_test::Drag(from, {from.x + dx, from.y}, 4);
    }

    std::vector<std::string> Commands() const { return alerts_.Texts("@cmd@"); }
    std::vector<std::string> Events() const { return alerts_.Texts("@analytics_event@"); }

    // The archive shipped with the build, opened by the test itself as a reference independent of
    // the scene.
    CFilePackage builtIn_;
};

TEST_F(StartSceneTest, NineIconsMakeThreePagesAndTheThirdSitsTwoPagesLeft) {
    CStartScene* scene = ShowNine();
    const auto& icons = scene->GetIcons();
    // Nine icons at four a page give pages of four, four and one.
    ASSERT_EQ(icons.size(), 9u);
    for (size_t k = 0; k < icons.size(); ++k) {
        // Positions are relative to the strip, so paging moves the strip and leaves the icons
        // where they are.
        EXPECT_EQ(icons[k]->GetPosition(), engine::Vec2(155.0f * static_cast<float>(k), 0)) << k;
        EXPECT_EQ(icons[k]->GetParent(), scene->GetStrip());
        EXPECT_NE(icons[k]->GetData(), CEnviroment::Instance().GetAppID());
    }
    EXPECT_EQ(scene->GetPageCount(), 3);
    ASSERT_NE(scene->GetPageLabel(), nullptr);
    EXPECT_EQ(scene->GetPageLabel()->GetSize(), 3);
    EXPECT_EQ(scene->GetPageLabel()->GetPosition(), engine::Vec2(935, 20));
    EXPECT_EQ(scene->GetStrip()->GetPosition(), engine::Vec2(kStripRestX, 180));
    const float window = CStartScene::kWindow.GetMidX();
    // The middle of four icons is 702 + 232.5 = 934.5 and the middle of the window is 934, which
    // just meets the tolerance of 0.5.
    EXPECT_NEAR(kStripRestX + 155 * 1.5f, window, 0.5f) << "a page is centred in the window";

    scene->ShowPage(2);
    // Two pages of 620 make the 1240.
    EXPECT_EQ(scene->GetStrip()->GetPositionX(), kStripRestX - 1240.0f);
    EXPECT_EQ(scene->GetPageLabel()->GetCurPage(), 2);
    scene->ShowPage(3);  // past the last page: the page stays
    EXPECT_EQ(scene->GetCurPage(), 2);
    EXPECT_EQ(scene->GetStrip()->GetPositionX(), kStripRestX - 1240.0f);
}

// The launch reads the list and decodes its icons ahead on a worker; the scene made from
// them is the one made from the file on the spot.
TEST_F(StartSceneTest, AListPreparedAheadMakesTheSameStrip) {
    WriteArchive(MoreDir(), NineGames(), 7);
    // Must follow the writing of the archive, since the list is read from here on and not when the
    // scene is shown.
    CStartScene::Prepare();
    CStartScene* prepared = Show<CStartScene>();
    std::vector<std::string> ahead;
    for (CIconWithLabel* icon : prepared->GetIcons()) {
        EXPECT_TRUE(icon->IsOk());
        // The identifiers are copied out because the first scene and its icons are replaced when
        // the second is shown.
        ahead.push_back(icon->GetData());
    }
    ASSERT_EQ(ahead.size(), 9u);
    const size_t featured = prepared->GetFeaturedList().size();
    CStartScene* onTheSpot = Show<CStartScene>();  // the prepared lists are taken once
    ASSERT_EQ(onTheSpot->GetIcons().size(), ahead.size());
    EXPECT_EQ(onTheSpot->GetFeaturedList().size(), featured);
    for (size_t k = 0; k < ahead.size(); ++k) {
        EXPECT_EQ(onTheSpot->GetIcons()[k]->GetData(), ahead[k]) << k;
    }
}

TEST_F(StartSceneTest, ThisGamesOwnEntryIsNeitherOnTheStripNorFeatured) {
    CStartScene* scene = ShowNine();
    // Ten entries went into the archive, so nine here means that exactly one was dropped.
    ASSERT_EQ(scene->GetFeaturedList().size(), 9u);
    for (const FeatredItemInfo& info : scene->GetFeaturedList()) {
        EXPECT_NE(info.appid, CEnviroment::Instance().GetAppID());
    }
    ASSERT_NE(scene->GetFeaturedItem(), nullptr);
    EXPECT_EQ(scene->GetFeaturedItem()->GetPosition(), engine::Vec2(307, 210));
    // The test does not assume which game is featured first; it goes through the index the scene
    // reports.
    const FeatredItemInfo& shown =
        scene->GetFeaturedList()[static_cast<size_t>(scene->GetFeaturedIndex())];
    EXPECT_EQ(scene->GetFeaturedItem()->GetNameLabel()->GetString(), shown.name);
}

TEST_F(StartSceneTest, EntriesWithoutAPlainStoreIdentifierAreLeftOut) {
    std::vector<FeatredItemInfo> games = {Game(0), Game(1), Game(2), Game(3)};
    // Three ways to fail: a character with a meaning in an address, a path, and an empty
    // identifier. Only game 0 stays.
    games[1].appid = "org.bad&x=1";
    games[2].appid = "../../x";
    games[3].appid = "";
    WriteArchive(MoreDir(), games, 1);
    CStartScene* scene = Show<CStartScene>();
    ASSERT_EQ(scene->GetIcons().size(), 1u);
    EXPECT_EQ(scene->GetIcons()[0]->GetData(), AppId(0));
    ASSERT_EQ(scene->GetFeaturedList().size(), 1u);
    EXPECT_EQ(scene->GetFeaturedList()[0].appid, AppId(0));
    // Letters, digits, dots, hyphens and underscores are accepted.
    for (const char* id : {"org.example.game", "A-b_c.9"}) {
        EXPECT_TRUE(CStartScene::IsStoreId(id)) << id;
    }
    // The bytes 1 and 2 separate the parts of a host command and the comma those of an event, so
    // an identifier must not contain them. The literal is split because "\x02b" would be read as
    // one escape with the value 0x2b.
    for (const char* id : {"", "a b", "a/b",
                           "a\x01\x02"
                           "b",
                           "a,b"}) {
        EXPECT_FALSE(CStartScene::IsStoreId(id)) << id;
    }
    // The characters are all fine here; the length of 256 alone makes it invalid.
    EXPECT_FALSE(CStartScene::IsStoreId(std::string(256, 'a')));
}

TEST_F(StartSceneTest, AnIconThatCannotBeMadeTakesNoPlace) {
    // No picture is known for "nowhere.png", so the archive lists game 1 without its icon.
    std::vector<FeatredItemInfo> games = {Game(0), Game(1, "nowhere.png"), Game(2, "app2.png")};
    WriteArchive(MoreDir(), games, 1);
    CStartScene* scene = Show<CStartScene>();
    ASSERT_EQ(scene->GetIcons().size(), 2u);
    EXPECT_EQ(scene->GetIcons()[1]->GetData(), AppId(2));
    // Game 2 moves up into the second place, 155 from the first, instead of keeping the 310 of its
    // list index.
    EXPECT_EQ(scene->GetIcons()[1]->GetPosition(), engine::Vec2(155, 0));
    EXPECT_EQ(scene->GetPageCount(), 1);
}

TEST_F(StartSceneTest, ADownloadedListWithoutUsableIconsFallsBackToTheBuiltInOne) {
    // The archive itself is well formed. What makes it unusable is that its single game has no
    // icon, which would leave the strip empty.
    WriteArchive(MoreDir(), {Game(0, "nowhere.png")}, 5);
    CStartScene* scene = Show<CStartScene>();
    // Every built-in entry but the one with the build's own identifier (the test runs under
    // another identifier, so none is hidden here).
    CIni list(&builtIn_, "zzz.txt");
    const size_t builtInGames = list.GetSection("Games")->Records().size();
    EXPECT_EQ(scene->GetIcons().size(), builtInGames);
    for (const CIconWithLabel* icon : scene->GetIcons()) {
        // Game 0 stands only in the downloaded list, so its absence shows which list was used.
        EXPECT_NE(icon->GetData(), AppId(0));
    }
}

// A list of more games than any real one is damaged: the built-in list is shown instead.
TEST_F(StartSceneTest, ADownloadedListBeyondTheGameCapFallsBackToTheBuiltInOne) {
    std::vector<FeatredItemInfo> games;
    // The loop includes the upper bound, which makes kMaxGames + 1 games: one too many. They all
    // share one icon, so the archive holds a single picture.
    for (int i = 0; i <= static_cast<int>(CStartScene::kMaxGames); ++i) {
        games.push_back(Game(i));
    }
    WriteArchive(MoreDir(), games, 5);
    CStartScene* scene = Show<CStartScene>();
    CIni list(&builtIn_, "zzz.txt");
    // The count must match the built-in list, so the long list is dropped as a whole and not cut
    // down to the cap.
    EXPECT_EQ(scene->GetIcons().size(), list.GetSection("Games")->Records().size());
    for (const CIconWithLabel* icon : scene->GetIcons()) {
        EXPECT_NE(icon->GetData(), AppId(0));
    }
}

TEST_F(StartSceneTest, WithNoUsableListTheStripStaysEmpty) {
    // Three bytes are no archive, so neither the downloaded nor the built-in list can be loaded.
    duo_test::WriteBytes(MoreDir() + "startitems.pkg", {1, 2, 3});
    // The test's own resources come first: a damaged built-in list shadows the build's.
    duo_test::WriteBytes(files_.Resources() + "startitems.pkg", {4, 5, 6});
    CStartScene* scene = Show<CStartScene>();
    EXPECT_TRUE(scene->GetIcons().empty());
    EXPECT_EQ(scene->GetFeaturedItem(), nullptr);
    EXPECT_EQ(scene->GetPageCount(), 0);
    EXPECT_EQ(scene->GetPageLabel(), nullptr);
    // With zero pages and no featured game, neither a page turn nor a timer tick may fail or move
    // the strip.
    scene->NextPage();
    scene->onTime(1);
    EXPECT_EQ(scene->GetStrip()->GetPositionX(), kStripRestX);
}

TEST_F(StartSceneTest, PagesByItselfWrappingAroundUntilTheFirstSwipe) {
    CStartScene* scene = ShowNine();
    // Calling the timer's handler directly avoids waiting. From page 0 the third tick wraps from
    // page 2 back to 0, and the fourth leaves the strip on page 1 for the swipe.
    for (int expected : {1, 2, 0, 1}) {
        scene->onTime(1);
        EXPECT_EQ(scene->GetCurPage(), expected);
    }
    Swipe(kFirstIcon, -100);  // from page 1 to page 2
    EXPECT_EQ(scene->GetCurPage(), 2);
    EXPECT_TRUE(scene->IsPagingStopped());
    // Four ticks would go round all three pages, so the page would have changed if the paging
    // still ran.
    for (int tick = 0; tick < 4; ++tick) {
        scene->onTime(1);
        EXPECT_EQ(scene->GetCurPage(), 2);
    }
}

TEST_F(StartSceneTest, TheTimerTurnsThePageEveryTenSeconds) {
    CStartScene* scene = ShowNine();
    // Timers are kept per receiver, here the scene, and there must be exactly one.
    const std::vector<CTimerMgr::TimerParam>* timers = CTimerMgr::Instance().GetTimers(scene);
    ASSERT_NE(timers, nullptr);
    ASSERT_EQ(timers->size(), 1u);
    EXPECT_EQ((*timers)[0].interval, 10.0f);
    // Checks just short of the interval and then at 10.5 seconds, which leaves room on both sides
    // for the length of a frame.
    StepSeconds(9.5f);
    EXPECT_EQ(scene->GetCurPage(), 0);
    StepSeconds(1.0f);
    EXPECT_EQ(scene->GetCurPage(), 1);
}

TEST_F(StartSceneTest, TheStripFollowsTheFingerAndSwipesTurnOnePage) {
    CStartScene* scene = ShowNine();
    engine_test::TouchDown(kFirstIcon);
    engine_test::TouchMove({kFirstIcon.x - 50, kFirstIcon.y});
    // While the finger is down the strip moves by the same 50; the page is decided when the finger
    // lifts.
    EXPECT_EQ(scene->GetStrip()->GetPositionX(), kStripRestX - 50);
    engine_test::TouchUp({kFirstIcon.x - 50, kFirstIcon.y});
    EXPECT_EQ(scene->GetCurPage(), 1);
    // The strip does not stay at the finger's distance but goes on to the page's resting place,
    // 702 - 620 = 82.
    EXPECT_EQ(scene->GetStrip()->GetPositionX(), kStripRestX - 620);

    // A distance of 30 is enough to turn the page back.
    Swipe(kFirstIcon, 30);
    EXPECT_EQ(scene->GetCurPage(), 0);
    // Beyond the first page a swipe changes nothing but still stops the paging.
    Swipe(kFirstIcon, 200);
    EXPECT_EQ(scene->GetCurPage(), 0);
    EXPECT_EQ(scene->GetStrip()->GetPositionX(), kStripRestX);
    EXPECT_TRUE(scene->IsPagingStopped());
}

TEST_F(StartSceneTest, ADragThatEndsNearItsStartSnapsBack) {
    CStartScene* scene = ShowNine();
    engine_test::TouchDown(kFirstIcon);
    // The finger first goes 80 out, far enough for a page turn, then returns to 19. The distance
    // at the release decides, not the farthest point.
    engine_test::TouchMove({kFirstIcon.x - 80, kFirstIcon.y});
    engine_test::TouchMove({kFirstIcon.x - 19, kFirstIcon.y});
    engine_test::TouchUp({kFirstIcon.x - 19, kFirstIcon.y});
    EXPECT_EQ(scene->GetCurPage(), 0);
    EXPECT_EQ(scene->GetStrip()->GetPositionX(), kStripRestX);
    EXPECT_FALSE(scene->IsPagingStopped());
    EXPECT_TRUE(Commands().empty());  // a drag is not a tap

    engine_test::TouchDown(kFirstIcon);
    engine_test::TouchMove({kFirstIcon.x - 70, kFirstIcon.y});
    // At 70 a release would have turned the page, but a cancelled touch puts the strip back.
    engine_test::TouchCancel({kFirstIcon.x - 70, kFirstIcon.y});
    EXPECT_EQ(scene->GetStrip()->GetPositionX(), kStripRestX);
}

TEST_F(StartSceneTest, TouchesOutsideTheWindowLeaveTheStripAlone) {
    CStartScene* scene = ShowNine();
    // Both drags are 200 long, enough to turn a page, so only their starting points keep them from
    // working.
    Swipe({900, 300}, -200);  // above the window
    Swipe({600, 150}, -200);  // left of it
    EXPECT_EQ(scene->GetCurPage(), 0);
    EXPECT_EQ(scene->GetStrip()->GetPositionX(), kStripRestX);
    EXPECT_FALSE(scene->IsPagingStopped());
}

TEST_F(StartSceneTest, TappingAnIconOpensItsStorePage) {
    CStartScene* scene = ShowNine();
    // This hits the third icon 30 right of and 40 below its middle, so the whole picture takes the
    // tap and not just its centre.
    engine_test::Tap({kFirstIcon.x + 155 * 2 + 30, kFirstIcon.y - 40});
    scene->ShowPage(1);
    engine_test::Tap(kFirstIcon);  // the first icon of the second page, index 4
    // Half of the 155 between two icons falls into the gap, so this tap must add no command: two
    // are expected from three taps.
    engine_test::Tap({kFirstIcon.x + 77, kFirstIcon.y});  // between two icons
    const std::string separator("\x01\x02");
    EXPECT_EQ(Commands(), (std::vector<std::string>{"openstore" + separator + AppId(2),
                                                    "openstore" + separator + AppId(4)}));
    // The number in the event is the icon's index in the whole strip, 4 for the first icon of page
    // 1, not its place on the page.
    EXPECT_EQ(Events(),
              (std::vector<std::string>{"StartGame,2," + AppId(2), "StartGame,4," + AppId(4)}));
}

TEST_F(StartSceneTest, TheFeaturedApplicationOpensAndChangesEveryTick) {
    CStartScene* scene = ShowNine();
    const auto& list = scene->GetFeaturedList();
    const int first = scene->GetFeaturedIndex();
    scene->onTime(1);
    const int second = scene->GetFeaturedIndex();
    // The index wraps after the last game, so the check holds whichever game came first.
    EXPECT_EQ(second, (first + 1) % static_cast<int>(list.size()));
    EXPECT_EQ(scene->GetFeaturedItem()->GetNameLabel()->GetString(),
              list[static_cast<size_t>(second)].name);
    EXPECT_EQ(scene->GetFeaturedItem()->GetInfoLabel()->GetString(),
              list[static_cast<size_t>(second)].info);

    // The middle of the featured item. The command is the same as for an icon on the strip.
    engine_test::Tap({307, 210});
    const std::string& appid = list[static_cast<size_t>(second)].appid;
    EXPECT_EQ(Commands(), std::vector<std::string>{"openstore\x01\x02" + appid});
    // The event carries a fixed 0 here, not the game's index in the featured list.
    EXPECT_EQ(Events(), std::vector<std::string>{"StartGame,0," + appid});
}

TEST_F(StartSceneTest, PlayNowEndsTheSceneForTheSplash) {
    Show<CStartScene>();
    // The point is (412, 479), written as a corner plus an offset into the button.
    engine_test::Tap({22 + 390, 409 + 70});
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Splash});
}

TEST_F(StartSceneTest, TheNewerListIsAskedForOncePerRun) {
    // The flag is static and lasts for the whole process, so an earlier test that showed a start
    // scene may have used up the request. The expectations depend on its value before the first
    // scene here.
    const bool pending = CStartScene::IsRequestPending();
    ShowNine();
    // The request names the version of the list on disk, 7, and the archive's target path in the
    // folder the scene reads from.
    const std::string request = CStartScene::MoreGamesUrl(7) + "," + MoreDir() + "more.zip";
    EXPECT_EQ(alerts_.Texts("@download@"),
              pending ? std::vector<std::string>{request} : std::vector<std::string>{});
    EXPECT_FALSE(CStartScene::IsRequestPending());
    Show<CStartScene>();
    // The second scene must not ask again, so the count stays at what the first one left.
    EXPECT_EQ(alerts_.Texts("@download@").size(), pending ? 1u : 0u);

    EXPECT_EQ(CStartScene::MoreGamesUrl(7),
              CServerConfig::Instance().GetWebRoot() + "more/start.php?" +
                  CServerConfig::Instance().GetCommonQuery() + "&version=7");
}

TEST_F(StartSceneTest, LeavingTheStageTakesTheSheetAndTheTimerAlong) {
    CStartScene* scene = ShowNine();
    // Makes sure the sheet was loaded at all; otherwise its absence at the end would prove
    // nothing.
    ASSERT_NE(engine::SpriteFrameCache::Instance().GetSpriteFrameByName("start_play1.png"),
              nullptr);
    // Converted while the scene still exists. After the release the pointer serves merely as the
    // key for the timer lookup.
    const TimeCallback* timer = scene;
    RunScene();  // the scene is released at the next frame
    Step(2);
    EXPECT_EQ(engine::SpriteFrameCache::Instance().GetSpriteFrameByName("start_play1.png"),
              nullptr);
    EXPECT_EQ(CTimerMgr::Instance().GetTimers(timer), nullptr);
}

}  // namespace
