/*
 * Checks the board of installed packages: layout, thumbnails, titles, badges, dragging, tapping
 * and leaving. A test first writes package folders and progress files and fills installed_, then
 * ShowBoard builds the scene from that list and steps it, and touches or keys drive it. Results
 * are read from the tiles, the board's y, the drawn pixels, the end codes in ends_ and the current
 * package in the CGData singleton. Tile 0 is the catalogue entry, so package k of the list stands
 * at tile k.
 */
#include "scenes/packagescene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/command.h"
#include "content/gdata.h"
#include "content/remotepackagedata.h"
#include "engine/Image.h"
#include "engine/KeyCode.h"
#include "engine/SpriteFrameCache.h"
#include "game/puzzledata.h"
#include "storage/storagedata.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"

namespace {

class PackageSceneTest : public scenes_test::SceneFixture {
protected:
    // A downloaded package of count levels whose thumbnail (w x h, opaque) lies in its
    // storage folder, as a download leaves it.
    PackageInfo Downloaded(const std::string& name, int count = 3, int w = 150, int h = 150) {
        // An empty location marks a downloaded package, kBuiltInLocation a shipped one. The record
        // is made first because it supplies the folder and the thumbnail path.
        PackageInfo info = Record(name, "", count);
        std::filesystem::create_directories(info.GetDirName());
        WriteThumb(info.GetThumb(), w, h);
        return info;
    }
    // A built-in package with its thumbnail among the resources.
    PackageInfo BuiltIn(const std::string& name, int count = 3) {
        PackageInfo info = Record(name, PackageInfo::kBuiltInLocation, count);
        // Unlike a download, the thumbnail path of a built-in package is taken relative to the
        // resources folder.
        std::filesystem::create_directories(files_.Resources() + name);
        WriteThumb(files_.Resources() + info.GetThumb(), 150, 150);
        return info;
    }
    // Fills a record in memory and writes no file, so used alone it gives a package without a
    // thumbnail. The levels list is sized to match count.
    static PackageInfo Record(const std::string& name, const std::string& location, int count) {
        PackageInfo info;
        info.name = name;
        info.location = location;
        info.count = count;
        info.version = 3;
        info.levels.resize(static_cast<size_t>(count));
        return info;
    }
    // An opaque RGB picture, sealed as a content file at path.
    void WriteThumb(const std::string& path, int w, int h) {
        // Three bytes for each pixel, all 90, which gives a plain dark grey.
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 90);
        engine::Image image;
        // ASSERT macros need a function that returns void, and they leave this helper only: the
        // calling test carries on, with the failure recorded.
        ASSERT_TRUE(
            image.InitWithRawData(pixels.data(), pixels.size(), w, h, engine::PixelFormat::RGB888));
        // The picture takes a detour through a plain PNG, because the encoder writes to a file.
        // Its bytes are read back, sealed and written to path. Later calls overwrite the same
        // temporary file.
        const std::string plain = files_.Root() / "thumb.png";
        ASSERT_TRUE(image.SaveToFile(plain));
        const std::vector<uint8_t> png = duo_test::ReadBytes(plain);
        duo_test::WriteBytes(path,
                             duo_test::SealWithContentKey(std::string(png.begin(), png.end())));
    }
    // The installed list of n downloaded packages named Pack_1 .. Pack_n.
    void InstallPackages(int n) {
        for (int i = 1; i <= n; ++i) {
            installed_.Add(Downloaded("Pack_" + std::to_string(i)));
        }
    }
    // The progress of a package with these levels (from 1) completed, saved to its file.
    static void SaveProgress(const PackageInfo& info, int completed) {
        // The folder is made first, as the record file is to be saved inside it.
        std::filesystem::create_directories(info.GetSaveDirName());
        CPuzzleData progress(info.GetRecordFile());
        for (int level = 1; level <= completed; ++level) {
            // Levels count from 1 and those after completed are left untouched, so a package of 5
            // with completed 2 stays unfinished.
            progress.GetResult(level)->Set(20);
        }
        ASSERT_TRUE(progress.Save());
    }
    CPackageScene* ShowBoard() {
        // The scene is built from installed_ as it stands now, so packages and saved progress have
        // to be in place before this call. Each call makes a new scene, which reports its end to
        // ends_.
        auto* scene = engine::CreateAutoreleased<CPackageScene>(&ends_, installed_);
        RunScene(scene);
        Step();
        return scene;
    }
    // A touch that goes down at from, moves by (dx, dy) and lifts there.
    static void Swipe(engine::Vec2 from, float dx, float dy) {
        engine_test::TouchDown(from);
        engine_test::TouchMove({from.x + dx, from.y + dy});
        engine_test::TouchUp({from.x + dx, from.y + dy});
    }
    static float BoardY(const CPackageScene* scene) { return scene->GetBoard()->GetPositionY(); }

    // A test that shows several boards with different packages has to reset this list between
    // them.
    CPackageData installed_;
};

TEST_F(PackageSceneTest, SevenPackagesFollowTheCatalogueEntryFiveToARow) {
    InstallPackages(7);
    CPackageScene* scene = ShowBoard();
    // Columns are 232 apart from x 176, and rows go down by 230 from y 585. Tile 7 is in column 2
    // of row 1: 176 + 2 * 232 = 640 and 585 - 230 = 355.
    const engine::Vec2 expected[] = {{176, 585},  {408, 585}, {640, 585}, {872, 585},
                                     {1104, 585}, {176, 355}, {408, 355}, {640, 355}};
    const std::vector<CPackageNode*>& tiles = scene->GetTiles();
    ASSERT_EQ(tiles.size(), std::size(expected));
    // The count leaves out the catalogue entry, so it is one less than the size of the tile list.
    EXPECT_EQ(scene->GetTileCount(), 7);
    EXPECT_EQ(tiles[0]->GetInfo().name, "@More Sets");
    for (size_t k = 0; k < tiles.size(); ++k) {
        EXPECT_EQ(tiles[k]->GetPosition(), expected[k]) << k;
        EXPECT_EQ(tiles[k]->GetParent(), scene->GetBoard()) << k;
        if (k > 0) {
            EXPECT_EQ(tiles[k]->GetInfo().name, "Pack_" + std::to_string(k));
        }
    }
    // Place 15 opens the fourth row, 585 - 3 * 230 = -105, below the screen until the board is
    // dragged up.
    EXPECT_EQ(CPackageScene::TilePosition(15), engine::Vec2(176, -105));
    EXPECT_EQ(scene->GetCloseItem()->GetPosition(), CPackageScene::kCloseAt);
}

TEST_F(PackageSceneTest, ADownloadedPackagesThumbnailFromItsStorageFolderShowsWithItsTitle) {
    installed_.Add(Downloaded("My_Photo_Walk"));
    CPackageScene* scene = ShowBoard();
    ASSERT_EQ(scene->GetTileCount(), 1);
    const CPackageNode* tile = scene->GetTiles()[1];
    ASSERT_NE(tile->GetThumbnail(), nullptr);
    EXPECT_EQ(tile->GetThumbnail()->GetPosition(), engine::Vec2(100, 98));  // the frame's centre
    EXPECT_FLOAT_EQ(tile->GetThumbnail()->GetScaleX(), 1.0f);
    ASSERT_NE(tile->GetTitle(), nullptr);
    // Underscores of the package name are shown as blanks; the name itself keeps them.
    EXPECT_EQ(tile->GetTitle()->GetString(), "My Photo Walk");
    EXPECT_EQ(tile->GetTitle()->GetPosition(), engine::Vec2(100, -10));
    EXPECT_EQ(tile->GetTitle()->GetTextColor(), (engine::Color4B{0, 0, 0, 255}));
}

TEST_F(PackageSceneTest, ThumbnailsFitA150SquareAndShareOneTexture) {
    installed_.Add(Downloaded("Wide", 3, 300, 200));
    installed_.Add(Downloaded("Tall", 3, 60, 100));
    installed_.Add(Downloaded("Square"));
    CPackageScene* scene = ShowBoard();
    ASSERT_EQ(scene->GetTileCount(), 3);
    // The longer side is brought to 150: 300 x 200 gets 150 / 300 = 0.5, and 60 x 100 gets 150 /
    // 100 = 1.5, so small pictures are enlarged too.
    const float scales[] = {0.5f, 1.5f, 1.0f};
    for (int k = 1; k <= 3; ++k) {
        const engine::Sprite* thumb = scene->GetTiles()[static_cast<size_t>(k)]->GetThumbnail();
        EXPECT_FLOAT_EQ(thumb->GetScaleX(), scales[k - 1]) << k;
        EXPECT_FLOAT_EQ(thumb->GetScaleY(), scales[k - 1]) << k;
        // Comparing with the first thumbnail's texture shows that the pictures were packed into
        // one sheet.
        EXPECT_EQ(thumb->GetTexture(), scene->GetTiles()[1]->GetThumbnail()->GetTexture()) << k;
    }
}

TEST_F(PackageSceneTest, APackageWithoutAThumbnailTakesNoPlace) {
    // Record writes nothing to disk, so this package has neither a thumbnail nor a level picture
    // to fall back on.
    PackageInfo missing = Record("No_Thumb", "", 3);
    installed_.Add(missing);
    installed_.Add(Downloaded("Second"));
    CPackageScene* scene = ShowBoard();
    ASSERT_EQ(scene->GetTileCount(), 1);
    EXPECT_EQ(scene->GetTiles()[1]->GetInfo().name, "Second");
    // The skipped package leaves no gap: the next one moves up to place 1.
    EXPECT_EQ(scene->GetTiles()[1]->GetPosition(), CPackageScene::TilePosition(1));
}

// Installed is installed: the catalogue shows the package installed, so the board shows it
// too, with its first level's picture where its thumbnail is damaged.
TEST_F(PackageSceneTest, ADamagedThumbnailGivesWayToTheFirstLevelsPicture) {
    PackageInfo damaged = Downloaded("Damaged_Thumb");
    // The file exists but cannot be read as a picture, unlike the package above that has no file
    // at all. The first level's picture, 500 x 500, is there to take its place.
    duo_test::WriteBytes(damaged.GetThumb(), {1, 2, 3, 4, 5, 6, 7, 8});
    WriteThumb(damaged.GetFileName(1) + ".cpt", 500, 500);
    installed_.Add(damaged);
    installed_.Add(Downloaded("Second"));
    CPackageScene* scene = ShowBoard();
    ASSERT_EQ(scene->GetTileCount(), 2);
    const CPackageNode* tile = scene->GetTiles()[1];
    EXPECT_EQ(tile->GetInfo().name, "Damaged_Thumb");
    ASSERT_NE(tile->GetThumbnail(), nullptr);
    // This is the size within the texture, not the size as drawn, so the 500 x 500 picture must
    // have been reduced before it was packed.
    EXPECT_EQ(tile->GetThumbnail()->GetTextureRect().size, engine::Size(150, 150));
}

TEST_F(PackageSceneTest, ALongTitleIsShrunkToItsColumn) {
    installed_.Add(Downloaded("A_Very_Long_Package_Name_From_The_Catalogue"));
    CPackageScene* scene = ShowBoard();
    const engine::Label* title = scene->GetTiles()[1]->GetTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_LT(title->GetScaleX(), 1.0f);
    // The hundredth allows for rounding in the product of width and scale.
    EXPECT_LE(title->GetContentSize().width * title->GetScaleX(),
              CPackageNode::kTitleMaxWidth + 0.01f);
}

TEST(PackageBoardLimitTest, TheBoardMovesByHalfThePackageCountLessTwoRows) {
    // The limit is (packages / 2 - 2) * 230 with whole-number division, and never below 0. So 7
    // packages give (3 - 2) * 230 = 230, 8 give 460 and 20 give (10 - 2) * 230 = 1840, while 5 or
    // fewer cannot move.
    const std::pair<int, float> cases[] = {{0, 0},   {1, 0},   {4, 0},   {5, 0},
                                           {6, 230}, {7, 230}, {8, 460}, {20, 1840}};
    for (const auto& [tiles, limit] : cases) {
        EXPECT_EQ(CPackageScene::DragLimit(tiles), limit) << tiles;
    }
}

// One drag by dy, positive upwards, with the board's y expected while the finger is down and after
// it lifts.
struct DragCase {
    const char* name;
    int packages;
    float dy;
    float whileDragging;
    float afterLift;
};

TEST_F(PackageSceneTest, ADragMovesTheBoardVerticallyAndTheLiftSnapsItIntoItsLimits) {
    // While the finger is down the board follows it without limits, and the lift brings it into 0
    // to DragLimit. For 7 packages the limit is 230, so 300 falls back to 230, 100 stays and -150
    // returns to 0. The limit counts packages without the catalogue entry: 8 would allow 460.
    const DragCase cases[] = {
        {"seven, up past the limit", 7, 300, 300, 230},
        {"seven, up within it", 7, 100, 100, 100},
        {"seven, down below the rest", 7, -150, -150, 0},
        {"four cannot move", 4, 300, 300, 0},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop shares one list, so the packages of the case before must go first.
        installed_.Reset();
        InstallPackages(c.packages);
        CPackageScene* scene = ShowBoard();
        const engine::Vec2 from{700, 400};
        engine_test::TouchDown(from);
        // The 40 units sideways are there to be ignored: the board's x must stay 0.
        engine_test::TouchMove({from.x + 40, from.y + c.dy});
        EXPECT_EQ(BoardY(scene), c.whileDragging);
        EXPECT_EQ(scene->GetBoard()->GetPositionX(), 0.0f);  // vertical only
        engine_test::TouchUp({from.x + 40, from.y + c.dy});
        EXPECT_EQ(BoardY(scene), c.afterLift);
        EXPECT_TRUE(ends_.codes.empty());
    }
}

TEST_F(PackageSceneTest, ADraggedTileSlidesBeneathTheBackgroundsBands) {
    InstallPackages(7);
    CPackageScene* scene = ShowBoard();
    const engine::Vec2 inTopBand{408, 740};
    const engine::Vec2 inBottomBand{408, 30};
    // The bands' colours are taken before the drag, and the same points must show them again with
    // tiles beneath. Both points lie at x 408, in the column of tiles 1 and 6.
    const engine::Color4B top = PixelAt(inTopBand);
    const engine::Color4B bottom = PixelAt(inBottomBand);
    engine_test::TouchDown({700, 400});
    // Raised by 100, the first row is centred at y 685, and its 150-unit thumbnails reach up to
    // 760, past the point at 740.
    engine_test::TouchMove({700, 500});  // the first row reaches into the top band
    Step();
    EXPECT_EQ(PixelAt(inTopBand), top);
    engine_test::TouchMove({700, 100});  // and the second row into the bottom one
    Step();
    // The board's y is measured from where the touch began, 100 - 400 = -300, not from the last
    // move. The second row is then centred at 355 - 300 = 55 and covers the point at y 30.
    ASSERT_EQ(BoardY(scene), -300.0f);
    EXPECT_EQ(PixelAt(inBottomBand), bottom);
    engine_test::TouchUp({700, 100});
}

TEST_F(PackageSceneTest, ACancelledTouchSnapsTheBoardBackAndIsNoTap) {
    InstallPackages(7);
    CPackageScene* scene = ShowBoard();
    // The touch begins on the tile of Pack_1, so a cancel taken for a tap would show up as an end
    // code.
    engine_test::TouchDown({408, 585});
    engine_test::TouchMove({408, 200});
    // The finger went from 585 to 200, and the board went the same 385 down. A cancel has to apply
    // the limits just as a lift does, or the board would stay there.
    ASSERT_EQ(BoardY(scene), -385.0f);
    engine_test::TouchCancel({408, 200});
    EXPECT_EQ(BoardY(scene), 0.0f);
    EXPECT_TRUE(ends_.codes.empty());
}

// A swipe by (dx, dy) that starts on a tile, and whether it should count as a tap.
struct TapCase {
    float dx;
    float dy;
    bool tap;
};

TEST_F(PackageSceneTest, AMoveUnder20UnitsOnEachAxisIsATapOnTheTileUnderItsStart) {
    // The axes are compared one by one and the bound itself is excluded: (19, 19) is a tap
    // although its diagonal is almost 27, while exactly 20 on either axis is a drag.
    const TapCase cases[] = {
        {19, 19, true}, {-19, -19, true}, {19.9f, -19.9f, true},
        {20, 0, false}, {0, 20, false},   {-20, 5, false},
    };
    installed_.Add(Downloaded("Tapped"));
    for (const TapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        ends_.codes.clear();
        // A tap ends the scene, so each case needs a fresh board; the list of packages stays the
        // same.
        ShowBoard();
        Swipe(CPackageScene::TilePosition(1), c.dx, c.dy);
        EXPECT_EQ(ends_.codes,
                  c.tap ? std::vector<SceneCode>{SceneCode::Levels} : std::vector<SceneCode>{});
    }
}

TEST_F(PackageSceneTest, TheCatalogueEntryEndsWithCode6AndSetsNoPackage) {
    InstallPackages(2);
    PackageInfo before = Record("Before", "", 1);
    // "Before" and 9 are marks: they must still be there after the tap, which shows that the entry
    // leaves the current package and level alone.
    CGData::Instance().SetPackage(before);
    CGData::Instance().SetLevel(9);
    ShowBoard();
    engine_test::Tap(CPackageScene::TilePosition(0));
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Catalogue});
    EXPECT_EQ(CGData::Instance().GetPackage().name, "Before");
    EXPECT_EQ(CGData::Instance().GetLevel(), 9);
    EXPECT_TRUE(alerts_.Texts(command::kAnalyticsEventTitle).empty());
}

TEST_F(PackageSceneTest, APackageTileMakesItCurrentWithLevel1AndOpensItsLevels) {
    InstallPackages(3);
    // Any level other than 1 will do here, so that the 1 found later must have been set by the
    // tap.
    CGData::Instance().SetLevel(9);
    CPackageScene* scene = ShowBoard();
    // After a drag the tiles are found where they are drawn.
    Swipe({700, 300}, 0, 100);
    // Three packages give a limit of 0, so the lifted board is back at rest and TilePosition holds
    // without an offset.
    ASSERT_EQ(BoardY(scene), 0.0f);
    engine_test::Tap(CPackageScene::TilePosition(2));
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::Levels});
    const PackageInfo current = CGData::Instance().GetPackage();
    EXPECT_EQ(current.name, "Pack_2");
    EXPECT_EQ(current.levels.size(), 3u);
    EXPECT_EQ(CGData::Instance().GetLevel(), 1);
    EXPECT_EQ(alerts_.Texts(command::kAnalyticsEventTitle),
              std::vector<std::string>{"package,Pack_2,3"});
    // The ended scene takes no more taps.
    engine_test::Tap(CPackageScene::TilePosition(1));
    EXPECT_EQ(ends_.codes.size(), 1u);
}

TEST_F(PackageSceneTest, ATapBetweenTilesOrOnEmptyBoardDoesNothing) {
    InstallPackages(2);
    ShowBoard();
    // With two packages the places 0 to 2 are taken. The first point is midway between the centres
    // 176 and 408, the second is the empty place 3, and the third lies below the first row.
    for (engine::Vec2 at :
         {engine::Vec2{292, 585}, engine::Vec2{872, 585}, engine::Vec2{640, 200}}) {
        engine_test::Tap(at);
    }
    EXPECT_TRUE(ends_.codes.empty());
}

// The badge needs every level completed: 3 of 3 has it and 2 of 3 does not. The built-in package
// shows that the rule does not depend on where the package lies.
TEST_F(PackageSceneTest, AllLevelsCompleteShowTheClearBadgeForDownloadedAndBuiltInPackages) {
    struct Case {
        PackageInfo info;
        int completed;
        bool badge;
    };
    const Case cases[] = {
        {Downloaded("Done", 3), 3, true},
        {Downloaded("Almost", 3), 2, false},
        {BuiltIn("Shipped", 2), 2, true},
    };
    for (const Case& c : cases) {
        // Progress is saved before ShowBoard so that it is on disk when the tiles are made.
        SaveProgress(c.info, c.completed);
        installed_.Add(c.info);
    }
    CPackageScene* scene = ShowBoard();
    ASSERT_EQ(scene->GetTileCount(), 3);
    EXPECT_EQ(scene->GetTiles()[0]->GetBadge(), nullptr);  // the catalogue entry never has one
    for (size_t k = 0; k < std::size(cases); ++k) {
        // The shift by 1 skips the catalogue entry at tile 0.
        const engine::Sprite* badge = scene->GetTiles()[k + 1]->GetBadge();
        EXPECT_EQ(badge != nullptr, cases[k].badge) << cases[k].info.name;
        if (badge != nullptr) {
            EXPECT_EQ(badge->GetPosition(), engine::Vec2(100, 40));
            EXPECT_TRUE(badge->IsFrameDisplayed(
                engine::SpriteFrameCache::Instance().GetSpriteFrameByName("clear.png")));
        }
    }
}

TEST_F(PackageSceneTest, TheCatalogueEntryIsTaggedNewOnlyWhileTheCatalogueIsNewer) {
    // The cases are set around the current version, so the test holds for any catalogue. The tag
    // shows only when the seen version is lower; an equal or higher one gives none.
    const int version = CRemotePackageData::Instance().GetVersion();
    const std::pair<int, bool> cases[] = {
        {version - 1, true}, {version, false}, {version + 1, false}};
    for (const auto& [seen, tagged] : cases) {
        SCOPED_TRACE(seen);
        // Set before the board is built, because the entry is tagged as its tile is made.
        CGStorageData::Instance().statistics.seenCatalogueVersion = seen;
        const CPackageNode* entry = ShowBoard()->GetTiles()[0];
        EXPECT_EQ(entry->GetTag() != nullptr, tagged);
        if (entry->GetTag() != nullptr) {
            // The place is counted back from the tile's upper right corner at (200, 196), which
            // comes to (143, 161).
            EXPECT_EQ(entry->GetTag()->GetPosition(), engine::Vec2(200 - 42 - 15, 196 - 21 - 14));
            EXPECT_TRUE(entry->GetTag()->IsFrameDisplayed(
                engine::SpriteFrameCache::Instance().GetSpriteFrameByName("New.png")));
        }
        ASSERT_NE(entry->GetAnimation(), nullptr);
        EXPECT_EQ(entry->GetAnimation()->GetPosition(), CPackageScene::kArrowAt);
        // The arrow is there and moving in all three cases, with the tag or without it.
        EXPECT_EQ(entry->GetAnimation()->GetNumberOfRunningActions(), 1u);
        ASSERT_NE(entry->GetThumbnail(), nullptr);
        EXPECT_EQ(entry->GetTitle()->GetString(), "More Sets");
    }
}

TEST_F(PackageSceneTest, TheCloseButtonAndTheBackKeyLeadToTheMainMenu) {
    ShowBoard();
    engine_test::Tap(CPackageScene::kCloseAt);
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::MainMenu});
    // The first board has ended, so its code is cleared and a second board is shown for the key.
    ends_.codes.clear();
    ShowBoard();
    engine_test::PressKey(engine::KeyCode::Back);
    EXPECT_EQ(ends_.codes, std::vector<SceneCode>{SceneCode::MainMenu});
}

}  // namespace

namespace {

// Each package's tile says how many of its levels are cleared; the More Sets tile says none.
TEST_F(PackageSceneTest, EveryPackageTileShowsItsLevelsCleared) {
    const PackageInfo some = Downloaded("Some", 5);
    const PackageInfo none = Downloaded("None", 3);
    installed_.Add(some);
    installed_.Add(none);
    // Progress is saved for one package alone. The other has no record file, and its tile must
    // read that as 0 cleared out of 3.
    SaveProgress(some, 2);
    CPackageScene* scene = ShowBoard();
    ASSERT_EQ(scene->GetTileCount(), 2);
    EXPECT_EQ(scene->GetTiles()[0]->GetCleared(), nullptr);
    ASSERT_NE(scene->GetTiles()[1]->GetCleared(), nullptr);
    EXPECT_EQ(scene->GetTiles()[1]->GetCleared()->GetString(), "2 / 5");
    ASSERT_NE(scene->GetTiles()[2]->GetCleared(), nullptr);
    EXPECT_EQ(scene->GetTiles()[2]->GetCleared()->GetString(), "0 / 3");
}

}  // namespace
