// The catalogue's "Your photos" tile: its place after the packages, the folder chooser's
// answers, the photo tool's progress, Cancel, and the boxes that tell how it went.
#include "scenes/photosnode.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "content/packagedata.h"
#include "content/remotepackagedata.h"
#include "duo_config.h"
#include "engine/ChildProcess.h"
#include "scenes/shopscene.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"
#include "ui/noticebox.h"
#include "ui/progressbar.h"

namespace {

namespace fs = std::filesystem;
using State = CPhotosNode::State;

// A dialog that stays open until the test closes it, and says when it goes.
class OpenDialog : public FolderDialog {
public:
    // gone must outlive the dialog, because the destructor writes through it. A test reads it to
    // see that Cancel destroyed the dialog and did not just put the tile back to Idle.
    explicit OpenDialog(bool* gone) : gone_(gone) {}
    ~OpenDialog() override { *gone_ = true; }
    Status Poll() override { return Status::Open; }
    const std::string& GetFolder() const override { return none_; }
    const std::string& GetMessage() const override { return none_; }

private:
    bool* gone_;
    std::string none_;
};

class PhotosTileTest : public scenes_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The tool installs into the game folder named after the application.
        CEnviroment::Instance().Init(files_.Root() / "ext", duo_config::kAppId, "test-user",
                                     duo_config::kAppId);
        // Both package lists are singletons that live on between tests. A package left over from
        // an earlier test could take a place before the tile, which would then not stand at
        // TilePosition(0).
        CRemotePackageData::Instance().Reset();
        CLocalPackageData::Instance().Reset();
    }
    void TearDown() override {
        // The opener is shared by the whole process, so one left set would answer in the test that
        // expects no folder chooser.
        FolderDialog::SetOpener({});
        CLocalPackageData::Instance().Reset();
        SceneFixture::TearDown();
    }

    // Shows a new catalogue and keeps it in scene_, where Box() and BoxText() look, so a test
    // calls this before either of them. A missing tile is recorded as a failure, but null is still
    // returned.
    CPhotosNode* Tile() {
        scene_ = Show<CShopScene>();
        CPhotosNode* tile = scene_->GetPhotosTile();
        EXPECT_NE(tile, nullptr);
        return tile;
    }
    // Every dialog answers folder, at once.
    static void Answer(const std::string& folder) {
        // The lambda copies folder, since the opener is called on a later press, when Answer's
        // argument may be gone.
        FolderDialog::SetOpener([folder](const std::string&) {
            return std::make_unique<CFolderAnswer>(FolderDialog::Status::Chosen, folder, "");
        });
    }
    std::string FakeTool(const std::string& body) const {
        const std::string path = files_.Root() / "fake-tool";
        // The temporary stream closes at the end of the statement, so the script is whole and no
        // longer open for writing when it is made executable and run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // A folder of photographs the build's tool draws, and these other files.
    std::string Photos(const std::string& name, int photos,
                       const std::vector<std::string>& others = {}) const {
        const std::string folder = files_.Root() / name;
        fs::create_directories(folder);
        // Drawn scenes that give levels, as in the end-to-end test.
        const char* themes[] = {"aquarium", "street"};
        // themes and names hold two entries, so photos must be from 0 to 2; the seeds are then 3
        // and 4.
        const char* names[] = {"a-reef.jpg", "b-street.jpg"};
        for (int i = 0; i < photos; ++i) {
            engine::ChildProcess draw;
            std::string why;
            EXPECT_TRUE(draw.Start({std::string(DUO_BIN_DIR) + "/duo-content", "scene", "--theme",
                                    themes[i], "--seed", std::to_string(3 + i), "--out",
                                    folder + "/" + names[i]},
                                   engine::ChildProcess::Errors::IntoOutput, why))
                << why;
            // Each drawing ends before the next starts, so the pictures are complete when the
            // folder's path is returned.
            while (!draw.HasEnded()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        for (const std::string& other : others) {
            std::ofstream(folder + "/" + other) << "not a picture";
        }
        return folder;
    }
    // An ASSERT here ends only this helper, not the calling test. The item's position is in its
    // parent's space, so the parent converts it to the world space where the tap lands.
    void Press(engine::Node* item) {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->IsVisible());
        engine_test::Tap(item->GetParent()->ConvertToWorldSpace(item->GetPosition()));
    }
    // Frames (and real time, for the tool) until done holds.
    bool FramesUntil(const std::function<bool()>& done) {
        // The deadline runs on the steady clock because the fixture holds engine::Clock still.
        // After 120 seconds the loop gives up, and a last call of done() decides the result, so a
        // condition met on the final frame still counts.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    CNoticeBox* Box() const {
        for (const auto& child : scene_->GetChildren()) {
            if (auto* box = dynamic_cast<CNoticeBox*>(child.Get())) {
                return box;
            }
        }
        return nullptr;
    }
    std::string BoxText() const {
        // A missing box and a box without a text label both give an empty string, so a comparison
        // fails with a readable message instead of crashing on null.
        CNoticeBox* box = Box();
        return box != nullptr && box->GetTextLabel() != nullptr ? box->GetTextLabel()->GetString()
                                                                : "";
    }

    CShopScene* scene_ = nullptr;
};

TEST_F(PhotosTileTest, TheTileTakesThePlaceAfterThePackagesAndTheBoardReachesIt) {
    CPhotosNode* tile = Tile();
    EXPECT_EQ(tile->GetPosition(), CShopScene::TilePosition(0));
    EXPECT_EQ(tile->GetState(), State::Idle);
    EXPECT_TRUE(tile->GetButton()->IsVisible());
    EXPECT_FALSE(tile->GetCancel()->IsVisible());
    EXPECT_FALSE(tile->GetProgressBar()->IsVisible());

    // Five packages fill the first row: the tile starts the second, which a drag reaches
    // though five packages alone would not move the board.
    std::string text = "Info {\n  version=1\n}\nPackage {\n";
    // Set_1 to Set_5 take positions 0 to 4, which leaves TilePosition(5) for the tile.
    for (int i = 1; i <= 5; ++i) {
        text += duo_test::DownloadedRecord("Set_" + std::to_string(i)).ToText() + "\n";
    }
    duo_test::WriteContentFile(files_.Storage() + "catalogue.txt.cpt", text + "}\n");
    ASSERT_EQ(CRemotePackageData::Instance().LoadFromFile(files_.Storage() + "catalogue.txt",
                                                          {.readVersion = true}),
              5);
    fs::create_directories(files_.Storage() + "Info");
    for (int i = 1; i <= 5; ++i) {
        // A catalogue picture that does not decode: the place stays, without it.
        duo_test::WriteBytes(files_.Storage() + "Info/Set_" + std::to_string(i) + ".jpg.cpt", {1});
    }
    CShopScene* scene = Show<CShopScene>();
    ASSERT_NE(scene->GetPhotosTile(), nullptr);
    EXPECT_EQ(scene->GetPhotosTile()->GetPosition(), CShopScene::TilePosition(5));
    EXPECT_GT(scene->GetListEnd(), 0.0f);
    // The drag covers 600 units, from y 100 to 700, and the board has to come to rest at the
    // list's end.
    engine_test::Drag({640, 100}, {640, 700}, 6);
    EXPECT_FLOAT_EQ(scene->GetBoard()->GetPositionY(), scene->GetListEnd());
}

TEST_F(PhotosTileTest, WithoutAChooserABoxSaysSoAndTheTileOffersItsButtonAgain) {
    CPhotosNode* tile = Tile();
    Press(tile->GetButton());
    EXPECT_EQ(tile->GetState(), State::Idle);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->GetTitleLabel()->GetString(), "Your photos");
    EXPECT_EQ(BoxText(), "This game has no folder chooser.");
    EXPECT_TRUE(tile->GetButton()->IsVisible());
}

TEST_F(PhotosTileTest, CancelWhileChoosingClosesTheDialog) {
    bool gone = false;
    FolderDialog::SetOpener(
        [&gone](const std::string&) { return std::make_unique<OpenDialog>(&gone); });
    CPhotosNode* tile = Tile();
    Press(tile->GetButton());
    // The dialog answers Open at every poll, so five frames must leave the tile in Choosing.
    Step(5);
    EXPECT_EQ(tile->GetState(), State::Choosing);
    EXPECT_FALSE(tile->GetButton()->IsVisible());
    EXPECT_EQ(tile->GetProgressLabel()->GetString(), "Choosing a folder");
    Press(tile->GetCancel());
    EXPECT_TRUE(gone);
    EXPECT_EQ(tile->GetState(), State::Idle);
    EXPECT_EQ(Box(), nullptr);
}

TEST_F(PhotosTileTest, TheBarFollowsTheToolAndCancelStopsIt) {
    Answer(files_.Root() / "Trip");
    CPhotosNode* tile = Tile();
    // The tool is set before the press because the folder is answered at once and the tool starts
    // within the same tap. exec puts sleep in the shell's place, so stopping the started process
    // stops the sleep too; without it the sleep could live on as a child of the shell.
    tile->GetJob().SetTool(FakeTool("echo 'photo-pack: progress 1/4'\nexec /bin/sleep 30"));
    Press(tile->GetButton());
    EXPECT_EQ(tile->GetState(), State::Running);
    EXPECT_TRUE(tile->GetProgressBar()->IsVisible());
    EXPECT_TRUE(tile->GetCancel()->IsVisible());
    EXPECT_TRUE(FramesUntil([tile] { return tile->GetProgressBar()->GetVal() == 25; }));
    EXPECT_EQ(tile->GetProgressLabel()->GetString(), "1 of 4");
    Press(tile->GetCancel());
    // Cancel does not wait for the tool: the tile stays in Stopping, with no Cancel button to
    // press again, until a later frame finds the process ended. That is why no child may be
    // running once the state is Idle.
    EXPECT_EQ(tile->GetState(), State::Stopping);
    EXPECT_FALSE(tile->GetCancel()->IsVisible());
    EXPECT_TRUE(FramesUntil([tile] { return tile->GetState() == State::Idle; }));
    EXPECT_EQ(engine::ChildProcess::GetRunningCount(), 0);
    EXPECT_EQ(Box(), nullptr);  // the player asked
    EXPECT_EQ(CLocalPackageData::Instance().Find("Trip"), nullptr);
}

TEST_F(PhotosTileTest, APackageMadeIsListedAndTheBoxNamesWhatWasLeftOut) {
    // No SetTool here, so the job runs its own tool on two drawn pictures and one text file: two
    // levels made, one photo left out.
    Answer(Photos("Holiday 2024", 2, {"broken.jpg"}));
    CPhotosNode* tile = Tile();
    Press(tile->GetButton());
    ASSERT_TRUE(FramesUntil([tile] { return tile->GetState() == State::Idle; }));
    EXPECT_EQ(BoxText(),
              "Holiday 2024 is on your board,\nwith 2 levels.\n\n1 photo left out:\n"
              "broken.jpg: not a JPEG or PNG picture that can be read");
    // The package is found under a name with an underscore where the folder has a space, while the
    // box shows the folder's name unchanged.
    const PackageInfo* made = CLocalPackageData::Instance().Find("Holiday_2024");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->count, 2);
    EXPECT_EQ(alerts_.Texts("@analytics_event@").back(), "photos,make,ok");
}

TEST_F(PhotosTileTest, AFolderThatGivesNoLevelSaysWhyWithTheToolsReasons) {
    Answer(files_.Root() / "Fog");
    CPhotosNode* tile = Tile();
    // The script never reads the folder, so Fog need not exist. Its last error line gives the
    // reason at the top of the box, and the "skipped" line follows as a detail; both lose their
    // prefixes. Exit code 1 makes the run a failure.
    tile->GetJob().SetTool(FakeTool(
        "echo 'photo-pack: progress 1/1'\n"
        "echo 'duo-content: photo-pack: skipped fog.jpg: fewer than 15 good differences' >&2\n"
        "echo 'duo-content: photo-pack: none of the photographs gives a level' >&2\n"
        "exit 1"));
    Press(tile->GetButton());
    ASSERT_TRUE(FramesUntil([tile] { return tile->GetState() == State::Idle; }));
    EXPECT_EQ(BoxText(),
              "No package could be made of Fog:\nnone of the photographs gives a level.\n"
              "fog.jpg: fewer than 15 good differences");
    EXPECT_EQ(alerts_.Texts("@analytics_event@").back(), "photos,make,failed");
}

TEST(PhotosTileText, ProgressCountsThePhotographs) {
    EXPECT_EQ(CPhotosNode::ProgressText(0, 0), "Starting");
    EXPECT_EQ(CPhotosNode::ProgressText(3, 12), "3 of 12");
}

}  // namespace
