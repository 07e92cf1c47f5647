/*
 * Checks the shop screen from the catalogue file down to the tiles. A fixture writes a sealed
 * catalogue and its pictures into the test's own folders and loads it into the shared catalogue
 * object, which the scene made afterwards turns into tiles. Installed packages are put in place
 * through the shared local list or as unpacked folders. The tests play the host themselves: they
 * call the download manager's progress and completion handlers, then compare tile state, local
 * list and recorded alert texts. Files must be in place before the scene is shown or a completion
 * is reported.
 */
#include "scenes/shopscene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/enviroment.h"
#include "content/downloadmgr.h"
#include "content/level_files.h"
#include "content/packagedata.h"
#include "content/remotepackagedata.h"
#include "engine/Label.h"
#include "scenes/querydialog.h"
#include "scenes/shopnode.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"
#include "support/ui_art.h"
#include "ui/progressbar.h"

namespace {

// The version matters where a test sets a catalogue entry against an installed one; the default of
// 1 on both sides makes them equal.
PackageInfo Entry(const std::string& name, int version = 1) {
    return duo_test::DownloadedRecord(name, version);
}

class ShopSceneTest : public scenes_test::SceneFixture {
protected:
    // The base set-up comes first because the folders below hang on files_. The local list is a
    // singleton, so it is reset to keep packages of an earlier test out of this one.
    void SetUp() override {
        SceneFixture::SetUp();
        std::filesystem::create_directories(files_.Resources() + "Info");
        CLocalPackageData::Instance().Reset();
    }

    // Both singletons are emptied before the base fixture is torn down, the reverse of the set-up
    // order.
    void TearDown() override {
        CRemotePackageData::Instance().Reset();
        CLocalPackageData::Instance().Reset();
        SceneFixture::TearDown();
    }

    // The catalogue holds exactly these entries (each with a catalogue picture, the same
    // one) and version.
    void Catalogue(const std::vector<PackageInfo>& entries, int version = 1) {
        // Builds the text form of the catalogue. Version 5 with one entry gives an Info section
        // holding "version=5" and a Package section with one line for that entry.
        std::string text = "Info {\n  version=" + std::to_string(version) + "\n}\nPackage {\n";
        const std::string picture = files_.Resources() + "Info/picture.cpt";
        // Sealing is done once and the result is copied per entry, so even the catalogue of 4000
        // packages needs one picture made.
        duo_test::WriteSealedOpaquePicture(files_, "Info/picture.cpt", 200, 150, {40, 120, 200});
        for (const PackageInfo& entry : entries) {
            text += entry.ToText() + "\n";
            // copy_file throws when the target exists, so a package name may be used once per
            // test, even across several calls of Catalogue.
            std::filesystem::copy_file(picture,
                                       files_.Resources() + "Info/" + entry.name + ".jpg.cpt");
        }
        duo_test::WriteContentFile(files_.Storage() + "catalogue.txt.cpt", text + "}\n");
        CRemotePackageData& catalogue = CRemotePackageData::Instance();
        // Tests that load several catalogues in a row need the entries of the previous one dropped
        // first.
        catalogue.Reset();
        // The file is written with the ".cpt" ending but asked for without it. The load returns
        // the number of entries, so a line that fails to parse shows up here. A failed ASSERT
        // leaves this helper only; the calling test goes on.
        ASSERT_EQ(catalogue.LoadFromFile(files_.Storage() + "catalogue.txt", {.readVersion = true}),
                  static_cast<int>(entries.size()));
    }

    // The package's level and pictures where a finished download leaves them.
    void Unpack(const std::string& name) {
        // One level with its two pictures, "1.jpg" and "1-1.jpg", makes a complete installation.
        // One byte is enough for each picture, since these tests need the files to exist and do
        // not show them.
        const std::string dir = files_.Storage() + name;
        std::filesystem::create_directories(dir);
        content_test::WriteLevels(dir, 1);
        duo_test::WriteBytes(dir + "/1.jpg.cpt", {1});
        duo_test::WriteBytes(dir + "/1-1.jpg.cpt", {1});
    }

    // A node's position is given in its parent's space, so the parent does the conversion. The
    // result follows the board as it scrolls, so take it again after each move. The node must have
    // a parent.
    static engine::Vec2 ScreenPoint(engine::Node* node) {
        return node->GetParent()->ConvertToWorldSpace(node->GetPosition());
    }

    std::vector<std::string> Events() const { return alerts_.Texts("@analytics_event@"); }
};

// Columns are 230.4 apart starting at 179.2, and rows are 330 apart. Index 5 is the first tile of
// the second row and lands at (179.2, 189).
TEST_F(ShopSceneTest, SevenTilesSitFiveToARowAndTheBoardStopsAt330) {
    std::vector<PackageInfo> entries;
    for (int i = 1; i <= 7; ++i) {
        entries.push_back(Entry("Set_" + std::to_string(i)));
    }
    Catalogue(entries);
    CShopScene* scene = Show<CShopScene>();
    ASSERT_EQ(scene->GetTiles().size(), 7u);
    const engine::Vec2 expected[] = {{179.2f, 519},  {409.6f, 519}, {640, 519},   {870.4f, 519},
                                     {1100.8f, 519}, {179.2f, 189}, {409.6f, 189}};
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_NEAR(scene->GetTiles()[k]->GetPosition().x, expected[k].x, 0.01f) << k;
        EXPECT_FLOAT_EQ(scene->GetTiles()[k]->GetPosition().y, expected[k].y) << k;
        EXPECT_EQ(scene->GetTiles()[k]->GetInfo().name, entries[k].name);
    }

    // The drag asks for 600 but two rows let the board rise by one row height, 330. The drag back
    // asks for 500 down and is stopped at 0.
    engine_test::Drag({640, 100}, {640, 700}, 6);
    EXPECT_FLOAT_EQ(scene->GetBoard()->GetPosition().y, 330.0f);
    engine_test::Drag({640, 600}, {640, 100}, 6);
    EXPECT_FLOAT_EQ(scene->GetBoard()->GetPosition().y, 0.0f);
}

// The wheel and the keys stop where the last row has just come whole above the footer, and
// never above the first row; a board a drag left further only goes back down.
TEST_F(ShopSceneTest, TheWheelAndTheKeysScrollFromTheFirstRowToTheLastAboveTheFooter) {
    // At five to a row the cases make one, two, three and six rows. A single row fits the view, so
    // its list end is 0 and the keys must leave the board where it is.
    struct Case {
        int tiles;
        bool scrolls;  // more rows than the view holds
    } cases[] = {{3, false}, {7, true}, {12, true}, {26, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tiles);
        std::vector<PackageInfo> entries;
        for (int i = 1; i <= c.tiles; ++i) {
            // The tile count is part of the name because all cases share one resource folder:
            // "Set7_1" does not collide with the picture of "Set3_1".
            entries.push_back(Entry("Set" + std::to_string(c.tiles) + "_" + std::to_string(i)));
        }
        Catalogue(entries);
        CShopScene* scene = Show<CShopScene>();
        engine::Node* board = scene->GetBoard();
        // The limit for wheel and keys, which is separate from the limit of a drag. The rest of
        // the loop measures against it.
        const float reach = scene->GetListEnd();
        EXPECT_EQ(reach > 0.0f, c.scrolls);
        engine_test::PressKey(engine::KeyCode::End);
        EXPECT_FLOAT_EQ(board->GetPositionY(), reach);
        // The last row's frame stands whole between the footer and the header.
        CShopNode* last = scene->GetTiles().back();
        // The tile's position is taken as its middle, so half the frame's height on either side
        // gives the edges to compare with footer and header.
        const float half = last->GetBoundingBox().size.height / 2.0f;
        EXPECT_GE(ScreenPoint(last).y - half, static_cast<float>(CShopScene::kFooterHeight));
        EXPECT_LE(ScreenPoint(last).y + half, static_cast<float>(CShopScene::kTopY));
        engine_test::PressKey(engine::KeyCode::PageDown);
        EXPECT_FLOAT_EQ(board->GetPositionY(), reach);  // no further
        board->SetPositionY(reach + 500.0f);            // where a drag may leave it
        // A turn down the list from beyond the limit must not pull the board back to the limit,
        // which would look like scrolling the wrong way.
        scene->OnWheel(-1.0f);
        EXPECT_FLOAT_EQ(board->GetPositionY(), reach + 500.0f);
        engine_test::PressKey(engine::KeyCode::UpArrow);
        // The step up is counted from where the board stands, not from the limit.
        EXPECT_FLOAT_EQ(board->GetPositionY(), reach + 500.0f - CShopScene::kLineStep);
        engine_test::PressKey(engine::KeyCode::Home);
        EXPECT_FLOAT_EQ(board->GetPositionY(), 0.0f);
        engine_test::PressKey(engine::KeyCode::UpArrow);
        EXPECT_FLOAT_EQ(board->GetPositionY(), 0.0f);  // not above the first row
        engine_test::PressKey(engine::KeyCode::DownArrow);
        // The smaller value covers the single-row case: its reach is 0, so a line step down moves
        // nothing.
        EXPECT_FLOAT_EQ(board->GetPositionY(), std::min(reach, CShopScene::kLineStep));
        scene->OnWheel(-1.0f);  // a turn towards the player goes down the list
        EXPECT_FLOAT_EQ(board->GetPositionY(), std::min(reach, 2.0f * CShopScene::kLineStep));
        // Five turns up from at most two line steps down overshoot the top, so this checks the
        // stop at 0.
        scene->OnWheel(5.0f);
        EXPECT_FLOAT_EQ(board->GetPositionY(), 0.0f);
        engine_test::PressKey(engine::KeyCode::PageDown);
        EXPECT_FLOAT_EQ(board->GetPositionY(), std::min(reach, CShopScene::kPageStep));
    }
}

// The skipped entry leaves no gap: "Second" is third in the catalogue but stands in the second
// column, 179.2 + 230.4 = 409.6.
TEST_F(ShopSceneTest, AnEntryNamedCatsGetsNoTileAndTheNextOneTakesItsPlace) {
    Catalogue({Entry("First"), Entry("Cats"), Entry("Second")});
    CShopScene* scene = Show<CShopScene>();
    ASSERT_EQ(scene->GetTiles().size(), 2u);
    EXPECT_EQ(scene->GetTiles()[1]->GetInfo().name, "Second");
    EXPECT_NEAR(scene->GetTiles()[1]->GetPosition().x, 409.6f, 0.01f);
}

TEST_F(ShopSceneTest, ShowsTheXpAndMarksTheCatalogueSeenAndClosesToTheBoard) {
    CGStorageData::Instance().gameData.AddXp(1234);
    // The stored version starts below the catalogue's 5, so the later check can tell that opening
    // the shop raised it.
    CGStorageData::Instance().statistics.seenCatalogueVersion = 2;
    Catalogue({Entry("Only")}, 5);
    CShopScene* scene = Show<CShopScene>();
    ASSERT_NE(scene->GetXpLabel(), nullptr);
    EXPECT_EQ(scene->GetXpLabel()->GetString(), "XP: 1234");
    EXPECT_EQ(CGStorageData::Instance().statistics.seenCatalogueVersion, 5);

    engine_test::PressKey(engine::KeyCode::Back);
    EXPECT_EQ(ends_.codes, (std::vector<SceneCode>{SceneCode::Board}));
}

// The state comes from comparing the catalogue with the local list: no local entry, version 2
// against 3, and 2 against 2. "Unlisted" has complete files on disk but no local entry, and
// showing its tile adds that entry.
TEST_F(ShopSceneTest, EachStateShowsItsButton) {
    Catalogue({Entry("Fresh"), Entry("Older", 3), Entry("Same", 2), Entry("Unlisted")});
    CLocalPackageData& installed = CLocalPackageData::Instance();
    installed.Add(Entry("Older", 2));
    installed.Add(Entry("Same", 2));
    Unpack("Unlisted");  // finished while no tile listened
    CShopScene* scene = Show<CShopScene>();
    ASSERT_EQ(scene->GetTiles().size(), 4u);
    EXPECT_EQ(scene->GetTiles()[0]->GetState(), CShopNode::NOT_INSTALLED);
    EXPECT_EQ(scene->GetTiles()[1]->GetState(), CShopNode::OTHER_VERSION);
    EXPECT_EQ(scene->GetTiles()[2]->GetState(), CShopNode::INSTALLED);
    EXPECT_EQ(scene->GetTiles()[3]->GetState(), CShopNode::INSTALLED);

    // The repaired installation was listed with its levels, and saved.
    ASSERT_NE(installed.Find("Unlisted"), nullptr);
    EXPECT_EQ(installed.Find("Unlisted")->levels.size(), 1u);
    // A fresh object shares nothing in memory with the singleton, so finding the package here
    // proves that the repaired list reached storage.
    CLocalPackageData reloaded;
    EXPECT_NE(reloaded.Find("Unlisted"), nullptr);
}

TEST_F(ShopSceneTest, AnUpdateDownloadsWithProgressAndReplacesTheInstalledVersion) {
    Catalogue({Entry("Shapes", 3)});
    CLocalPackageData::Instance().Add(Entry("Shapes", 2));
    CShopScene* scene = Show<CShopScene>();
    CShopNode* tile = scene->GetTiles().at(0);
    ASSERT_EQ(tile->GetState(), CShopNode::OTHER_VERSION);

    // The tap goes to the update button's place on screen, so this also covers the way from touch
    // to download, which other tests skip by calling OnDownload.
    engine_test::Tap(ScreenPoint(tile->GetStateNode(CShopNode::OTHER_VERSION)));
    const std::string url = tile->GetInfo().GetUrl();
    EXPECT_TRUE(CDownloadMgr::Instance().IsPending(url));
    // The request to the host is the address, a comma and the path where the archive is to be
    // stored.
    EXPECT_EQ(alerts_.Texts("@download@").back(), url + "," + files_.Storage() + "Shapes.zip");
    EXPECT_EQ(tile->GetState(), CShopNode::DOWNLOADING);

    CDownloadMgr::Instance().OnProgress(url, 40);
    EXPECT_EQ(tile->GetProgressBar()->GetVal(), 40);

    // The files must be there before completion is reported, because the tile checks the folder at
    // that moment and treats an incomplete one as a failure.
    Unpack("Shapes");
    CDownloadMgr::Instance().OnComplete(url, true);
    EXPECT_EQ(tile->GetState(), CShopNode::INSTALLED);
    EXPECT_FALSE(tile->GetProgressBar()->IsVisible());
    ASSERT_NE(CLocalPackageData::Instance().Find("Shapes"), nullptr);
    // The local entry had version 2 before; it now carries the 3 of the catalogue entry.
    EXPECT_EQ(CLocalPackageData::Instance().Find("Shapes")->version, 3);
    EXPECT_EQ(Events().back(), "download," + url + ",ok");
}

// While it runs the tile says how far and how large; "Cancel" asks the host to stop, shows
// the tile's action again (an update's, for an older version) and alerts nothing.
TEST_F(ShopSceneTest, ARunningDownloadShowsItsSizeAndPercentAndCanBeCancelled) {
    Catalogue({Entry("Shapes", 3)});
    CLocalPackageData::Instance().Add(Entry("Shapes", 2));
    CShopNode* tile = Show<CShopScene>()->GetTiles().at(0);
    engine_test::Tap(ScreenPoint(tile->GetStateNode(CShopNode::OTHER_VERSION)));
    const std::string url = tile->GetInfo().GetUrl();
    ASSERT_NE(tile->GetProgressLabel(), nullptr);
    EXPECT_TRUE(tile->GetProgressLabel()->IsVisible());
    EXPECT_EQ(tile->GetProgressLabel()->GetString(), "0%");
    // The size arrives as a message of its own, in KiB and keyed by the address, apart from the
    // percent. 2400 / 1024 is 2.34, shown as 2.3 MB.
    CMessageMgr::Instance().DispatchMessage(CDownloadMgr::kSizeMessage, 2400, url);
    CDownloadMgr::Instance().OnProgress(url, 45);
    EXPECT_EQ(tile->GetProgressLabel()->GetString(), "45% of 2.3 MB");

    // The node that belongs to the DOWNLOADING state is the "Cancel" button.
    engine::Node* cancel = tile->GetStateNode(CShopNode::DOWNLOADING);
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->IsVisible());
    engine_test::Tap(ScreenPoint(cancel));
    EXPECT_FALSE(CDownloadMgr::Instance().IsPending(url));
    // The bytes 1 and 2 separate the command's name from its argument.
    EXPECT_EQ(alerts_.Texts("@cmd@").back(), "cancel_download\x01\x02" + url);
    EXPECT_EQ(tile->GetState(), CShopNode::OTHER_VERSION);
    EXPECT_FALSE(tile->GetProgressBar()->IsVisible());
    EXPECT_FALSE(tile->GetProgressLabel()->IsVisible());
    EXPECT_TRUE(alerts_.Texts("Duoscope").empty());
    EXPECT_EQ(Events().back(), "download," + url + ",cancel");
    // Cancelling an update must leave the installed version in the list, which is why the tile
    // goes back to OTHER_VERSION and not to NOT_INSTALLED.
    EXPECT_EQ(CLocalPackageData::Instance().Find("Shapes")->version, 2);
}

// A size of 0 means not yet known and leaves the size out. Below 1024 KiB the text stays in KB, so
// 1023 is not rounded up to 1.0 MB; from 1024 on it is divided by 1024 and shown with one decimal,
// as in 262144 / 1024 = 256.0.
TEST(ShopNodeText, ProgressShowsThePercentAndTheSizeOnceKnown) {
    const struct {
        int percent;
        int32_t kib;
        const char* text;
    } cases[] = {{0, 0, "0%"},
                 {7, 512, "7% of 512 KB"},
                 {50, 1023, "50% of 1023 KB"},
                 {99, 1024, "99% of 1.0 MB"},
                 {45, 2400, "45% of 2.3 MB"},
                 {100, 262144, "100% of 256.0 MB"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CShopNode::ProgressText(c.percent, c.kib), c.text);
    }
}

TEST_F(ShopSceneTest, AFailedDownloadAlertsAndOffersTheDownloadAgain) {
    Catalogue({Entry("Shapes")});
    CShopNode* tile = Show<CShopScene>()->GetTiles().at(0);
    // The handler does not need its sender, so tests that are not about the button call it with
    // null.
    tile->OnDownload(nullptr);
    const std::string url = tile->GetInfo().GetUrl();
    CDownloadMgr::Instance().OnProgress(url, 12);
    CDownloadMgr::Instance().OnComplete(url, false);
    const std::vector<std::string> alerts = alerts_.Texts("Duoscope");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Download Shapes failed, please try again later!");
    EXPECT_EQ(tile->GetState(), CShopNode::NOT_INSTALLED);
    // The last field of the event tells how the download ended: "ok", "cancel", or after a failure
    // the last percent reported, here 12.
    EXPECT_EQ(Events().back(), "download," + url + ",12");
    EXPECT_EQ(CLocalPackageData::Instance().Find("Shapes"), nullptr);
}

// A host that reports success for what is no installation: the player hears of a failure.
TEST_F(ShopSceneTest, ADownloadWithoutItsPicturesIsNotInstalledAndAlerts) {
    Catalogue({Entry("Shapes")});
    CShopNode* tile = Show<CShopScene>()->GetTiles().at(0);
    tile->OnDownload(nullptr);
    const std::string url = tile->GetInfo().GetUrl();
    // Levels and the first picture are present, so the missing "1-1.jpg" alone decides that this
    // is no installation.
    content_test::WriteLevels(files_.Storage() + "Shapes", 1);
    duo_test::WriteBytes(files_.Storage() + "Shapes/1.jpg.cpt", {1});  // no altered picture
    CDownloadMgr::Instance().OnComplete(url, true);
    EXPECT_EQ(tile->GetState(), CShopNode::NOT_INSTALLED);
    EXPECT_EQ(CLocalPackageData::Instance().Find("Shapes"), nullptr);
    EXPECT_EQ(alerts_.Texts("Duoscope"),
              std::vector<std::string>{"Download Shapes failed, please try again later!"});
    // No progress was reported before the completion, so the event carries 0.
    EXPECT_EQ(Events().back(), "download," + url + ",0");
}

// A catalogue may offer thousands of packages: only the rows near the screen have tiles and
// pictures, whatever its length, and the board brings the others as it reaches them.
TEST_F(ShopSceneTest, AHugeCatalogueHoldsTheRowsNearTheScreenOnly) {
    constexpr int kEntries = 4000;
    std::vector<PackageInfo> entries;
    for (int i = 0; i < kEntries; ++i) {
        entries.push_back(Entry("Set_" + std::to_string(i)));
    }
    Catalogue(entries);
    CShopScene* scene = Show<CShopScene>();
    EXPECT_EQ(scene->GetTileCount(), kEntries);
    // The three rows from the top: their five pictures of 200 x 150 share one texture each.
    constexpr size_t kRowBytes = CShopScene::kRowTextureWidth * CShopScene::kRowTextureHeight * 3;
    EXPECT_EQ(scene->GetTiles().size(), 15u);
    EXPECT_EQ(scene->GetPictureBytes(), 3 * kRowBytes);

    // 40 drags of 500, between two columns: the board is 20,000 up, at row 60 and a bit.
    for (int i = 0; i < 40; ++i) {
        // The columns on either side have their middles at 179.2 and 409.6, so x = 294 lies about
        // halfway and the touch meets no button.
        engine_test::Drag({294, 150}, {294, 650}, 5);
    }
    EXPECT_FLOAT_EQ(scene->GetBoard()->GetPositionY(), 20000.0f);
    // Every tile made is within two rows of the screen, with its content; the rows on
    // screen (60 to 62) and one beyond either edge (59, 63) are all there.
    std::vector<std::string> shown;
    for (CShopNode* tile : scene->GetTiles()) {
        shown.push_back(tile->GetInfo().name);
        // The position is taken on screen, as the tiles move with the board and their own
        // coordinates do not change while it scrolls.
        const engine::Vec2 on = tile->GetParent()->ConvertToWorldSpace(tile->GetPosition());
        EXPECT_GT(on.y, -2.0f * CShopScene::kRowHeight) << shown.back();
        EXPECT_LT(on.y, 800.0f + 2.0f * CShopScene::kRowHeight) << shown.back();
        // A tile without children would be an empty frame, made but not filled.
        EXPECT_FALSE(tile->GetChildren().empty()) << shown.back();
    }
    // With five to a row this covers the indices 295 to 319, the last being the end of row 63.
    for (int k = 59 * CShopScene::kPerRow; k < 64 * CShopScene::kPerRow; ++k) {
        EXPECT_NE(std::find(shown.begin(), shown.end(), "Set_" + std::to_string(k)), shown.end())
            << k;
    }
    // At most those five rows and one more on either side, however far the board went.
    EXPECT_LE(shown.size(), 7u * CShopScene::kPerRow);
    EXPECT_LE(scene->GetPictureBytes(), 7 * kRowBytes);
}

TEST_F(ShopSceneTest, ATileWhoseDownloadRunsStaysWhenTheBoardTakesItsRowAway) {
    std::vector<PackageInfo> entries;
    for (int i = 0; i < 100; ++i) {
        entries.push_back(Entry("Set_" + std::to_string(i)));
    }
    Catalogue(entries);
    CShopScene* scene = Show<CShopScene>();
    // The pointer is used again after the board has moved far away. That is valid because a
    // running download keeps the tile alive.
    CShopNode* downloading = scene->GetTiles().at(0);
    downloading->OnDownload(nullptr);
    // Six drags of 500 raise the board by 3000, about nine rows of 330, which takes the first rows
    // well out of reach.
    const auto dragFar = [] {
        for (int i = 0; i < 6; ++i) {
            engine_test::Drag({294, 150}, {294, 650}, 5);
        }
    };
    dragFar();
    // Looks the tile up by name in the current list, since a pointer to a tile that was taken away
    // could not be asked.
    const auto held = [scene](const std::string& name) {
        return std::any_of(scene->GetTiles().begin(), scene->GetTiles().end(),
                           [&](const CShopNode* tile) { return tile->GetInfo().name == name; });
    };
    EXPECT_TRUE(held("Set_0"));   // its row stays
    EXPECT_FALSE(held("Set_5"));  // the next one went
    // The failure must still reach the tile although it is off screen, hence one alert. After that
    // nothing holds the row, and the next move of the board lets it go.
    CDownloadMgr::Instance().OnComplete(downloading->GetInfo().GetUrl(), false);
    EXPECT_EQ(alerts_.Texts("Duoscope").size(), 1u);
    dragFar();
    EXPECT_FALSE(held("Set_0"));
}

TEST_F(ShopSceneTest, ComingBackDuringADownloadShowsTheBarAtTheNextReport) {
    Catalogue({Entry("Shapes")});
    Show<CShopScene>()->GetTiles().at(0)->OnDownload(nullptr);
    CShopScene* again = Show<CShopScene>();  // the first scene and its tile go
    // Gives the replaced scene a frame to be released, so the reports below reach the new tile.
    Step();
    CShopNode* tile = again->GetTiles().at(0);
    // The new tile does not know of the running download yet; the first progress report moves it
    // to DOWNLOADING.
    EXPECT_EQ(tile->GetState(), CShopNode::NOT_INSTALLED);
    CDownloadMgr::Instance().OnProgress(tile->GetInfo().GetUrl(), 70);
    EXPECT_EQ(tile->GetState(), CShopNode::DOWNLOADING);
    EXPECT_EQ(tile->GetProgressBar()->GetVal(), 70);
    // Ends the download, so that it does not stay open when the test finishes.
    CDownloadMgr::Instance().OnComplete(tile->GetInfo().GetUrl(), false);
}

TEST_F(ShopSceneTest, DeletingAsksWithTheNameAndOnlyOkRemovesFolderAndEntry) {
    Catalogue({Entry("Shape_Set")});
    CLocalPackageData::Instance().Add(Entry("Shape_Set"));
    Unpack("Shape_Set");
    CShopScene* scene = Show<CShopScene>();
    CShopNode* tile = scene->GetTiles().at(0);
    ASSERT_EQ(tile->GetState(), CShopNode::INSTALLED);
    const std::string folder = files_.Storage() + "Shape_Set";

    // The refusal must come first, because the second pass needs the package still installed.
    for (const bool confirm : {false, true}) {
        engine_test::Tap(ScreenPoint(tile->GetStateNode(CShopNode::INSTALLED)));
        Step();
        CQueryDialog* dialog = nullptr;
        // Takes the first dialog among the scene's direct children. The fade at the end of a pass
        // must have run out, or the second pass could pick up the old dialog.
        for (const auto& child : scene->GetChildren()) {
            dialog = dialog != nullptr ? dialog : dynamic_cast<CQueryDialog*>(child.Get());
        }
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->GetTextLabel(), nullptr);
        EXPECT_EQ(dialog->GetTextLabel()->GetString(), "Do you want to delete\nShape_Set?");
        if (confirm) {
            // The first button confirms and the second refuses.
            dialog->OnButton1(nullptr);
        } else {
            dialog->OnButton2(nullptr);
        }
        StepSeconds(1.0f);  // the closing fade
        if (!confirm) {
            EXPECT_TRUE(std::filesystem::exists(folder));
            EXPECT_NE(CLocalPackageData::Instance().Find("Shape_Set"), nullptr);
            EXPECT_EQ(tile->GetState(), CShopNode::INSTALLED);
            // The event is sent for either answer; its last field is 0 for a refusal and 1 for a
            // deletion.
            EXPECT_EQ(Events().back(), "Delete,Shape_Set,0");
        } else {
            EXPECT_FALSE(std::filesystem::exists(folder));
            EXPECT_EQ(CLocalPackageData::Instance().Find("Shape_Set"), nullptr);
            // A temporary object reads the stored list, so this checks that the removal was saved
            // and not merely made in memory.
            EXPECT_EQ(CLocalPackageData().Find("Shape_Set"), nullptr);
            EXPECT_EQ(tile->GetState(), CShopNode::NOT_INSTALLED);
            EXPECT_EQ(Events().back(), "Delete,Shape_Set,1");
        }
    }
}

// The entry is in the catalogue and in the local list with the same version. Without the built-in
// location that would be INSTALLED, with a button to delete it.
TEST_F(ShopSceneTest, ABuiltInPackageOffersNothingToDownloadOrDelete) {
    PackageInfo builtIn = Entry("Shipped");
    builtIn.location = PackageInfo::kBuiltInLocation;
    Catalogue({builtIn});
    CLocalPackageData::Instance().Add(builtIn);
    CShopNode* tile = Show<CShopScene>()->GetTiles().at(0);
    EXPECT_EQ(tile->GetState(), CShopNode::NO_STATE);
}

TEST_F(ShopSceneTest, TheHeaderShieldsTilesScrolledUnderIt) {
    std::vector<PackageInfo> entries;
    for (int i = 1; i <= 10; ++i) {
        entries.push_back(Entry("Set_" + std::to_string(i)));
    }
    Catalogue(entries);
    CShopScene* scene = Show<CShopScene>();
    // A drag of 320 stays below the 330 that two rows allow, so the board moves the full distance.
    engine_test::Drag({640, 200}, {640, 520}, 6);  // the first row's buttons go under the header
    CShopNode* tile = scene->GetTiles().at(0);
    const engine::Vec2 button = ScreenPoint(tile->GetStateNode(CShopNode::NOT_INSTALLED));
    // Makes sure the button really lies under the header. Otherwise a tap that hits nothing would
    // pass the checks below without testing the shield.
    ASSERT_GT(button.y, 800.0f - CShopScene::kHeaderHeight);
    engine_test::Tap(button);
    EXPECT_EQ(tile->GetState(), CShopNode::NOT_INSTALLED);
    EXPECT_FALSE(CDownloadMgr::Instance().IsPending(tile->GetInfo().GetUrl()));
}

}  // namespace
