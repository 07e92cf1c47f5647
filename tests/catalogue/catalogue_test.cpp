// The catalogue as a player meets it, end to end: the real game, headless, against a real
// catalogue server on loopback - duo-catalogue-server, and nginx with the shipped site file -
// slowed at first so that a download's progress can be watched. One player's storage goes
// through the runs in turn:
//   arrive  the catalogue update arrives and the catalogue shows the downloadable packages;
//           one downloads with its progress bar seen mid-way (again after leaving the scene
//           and coming back), installs and shows on the package board
//   look    the play scene of its level 1, whose differences are read off the screen
//   win     that level won by tapping what was seen
//   update  a newer version published on the server shows "Update" and replaces the old
//           one; the progress the win wrote stays
//   fail    with the server stopped a download ends in the alert and "Download" again; the
//           installed package stays as it was
//   delete  delete and "Cancel" keeps the package; delete and "OK" removes its folder and
//           its list entry
//   repair  a package folder unpacked without its list entry is listed on the next visit
// Every state has a screenshot, kept in the build tree (tests/catalogue/screens/), and each
// tile's state is read off the screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "archiveextractor.h"
#include "catalogueshots.h"
#include "content/packageinfo.h"
#include "gamerun.h"
#include "servers.h"
#include "storage/contentfile.h"
#include "support/engine_state_guard.h"
#include "support/spot_finder.h"
#include "support/temp_dir.h"
#include "support/tree_snapshot.h"

namespace {

namespace fs = std::filesystem;
using duo_test::CatalogueShot;
using duo_test::TileAction;

enum class Kind { CatalogueServer, Nginx };

std::string NameOf(const ::testing::TestParamInfo<Kind>& info) {
    return info.param == Kind::Nginx ? "Nginx" : "CatalogueServer";
}

// A package of some 2.5 MB takes about six seconds: long enough to be seen on its way,
// however slowly the game's frames come.
constexpr long kBytesPerSecond = 400000;

// The downloaded packages in catalogue order: tiles 0, 1 and 2; the built-in ones follow.
constexpr const char* kFirst = "Kitchen_Shelf";
constexpr const char* kSecond = "Starry_Night";
constexpr int kFirstTile = 0;
constexpr int kSecondTile = 1;
constexpr int kDownloadable = 3;
constexpr int kFirstRow = 5;

// From the start scene to the package board, where the catalogue update is asked for and
// waited for. Only the first run of a player's storage dismisses the free reward.
constexpr const char* kToBoardFirstTime =
    "wait 1s\ntap 410 480\nwait 10\nwait 2s\ntap 640 280\nwait 1s\ntap 1036 573\nwait 1s\n"
    "wait-downloads 30\n";
constexpr const char* kToBoard =
    "wait 1s\ntap 410 480\nwait 10\nwait 2s\nwait 1s\ntap 1036 573\nwait 1s\nwait-downloads 30\n";
constexpr const char* kMoreSets = "tap 179 585\nwait 1s\n";
constexpr const char* kClose = "tap 1195 715\nwait 1s\n";
// The board after "@More Sets" and the three built-in packages; the first package installed.
constexpr const char* kBoardFirstPackage = "tap 1104 585\nwait 1s\n";
constexpr const char* kLevel1 = "tap 140 620\nwait 1s\n";
constexpr const char* kDialogOk = "tap 496 280\nwait 1s\n";
constexpr const char* kDialogCancel = "tap 783 280\nwait 1s\n";
constexpr const char* kVictoryOk = "tap 640 280\nwait 1s\n";

std::string Tap(engine::Vec2 at) {
    return "tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
}

// The tap on tile k's button.
std::string TapAction(int k) {
    return Tap(duo_test::ActionPoint(k));
}

std::string Shot(const std::string& name) {
    return "screenshot " + name + "\n";
}

// key=N in text becomes key=N+1.
std::string Bumped(const std::string& text, const std::string& key) {
    std::smatch found;
    if (!std::regex_search(text, found, std::regex("\\b" + key + "=([0-9]+)"))) {
        return text;
    }
    return found.prefix().str() + key + "=" + std::to_string(std::stoi(found[1].str()) + 1) +
           found.suffix().str();
}

// The recipe the build published the catalogue from.
std::string Recipe() {
    std::ifstream in(std::string(DUO_SOURCE_DIR) + "/content/packages.txt");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The version the build published a package with; 0 when the recipe does not say.
int PublishedVersion(const std::string& name) {
    std::smatch found;
    const std::string recipe = Recipe();
    return std::regex_search(recipe, found,
                             std::regex("name=" + name + ",[^\\n]*\\bversion=([0-9]+)"))
               ? std::stoi(found[1].str())
               : 0;
}

bool RunTool(const std::vector<std::string>& args, const std::string& log) {
    std::vector<std::string> argv = {std::string(DUO_BIN_DIR) + "/duo-content"};
    argv.insert(argv.end(), args.begin(), args.end());
    duo_test::ChildProcess tool;
    return tool.Start(argv, log) && tool.Wait() == 0;
}

// A publisher's new version of a package: built again with its version and seed one up (so
// its pictures differ), and published with the catalogue one version up into the copy the
// servers serve. The folder of the new build.
std::string PublishNewVersion(const duo_test::PublishedCopy& copy, const std::string& name) {
    std::istringstream in(Recipe());
    std::string recipe;
    for (std::string line; std::getline(in, line);) {
        if (line.find("name=" + name + ",") != std::string::npos) {
            line = Bumped(Bumped(line, "version"), "seed");
        } else if (line.find("published=") != std::string::npos) {
            line = Bumped(line, "published");
        }
        recipe += line + "\n";
    }
    const std::string work = copy.Dir() / "republish";
    const std::string packages = work + "/packages";
    const std::string info = work + "/info";
    fs::create_directories(work);
    std::ofstream(work + "/packages.txt") << recipe;
    fs::copy(DUO_PACKAGE_STAGE, packages, fs::copy_options::recursive);
    fs::copy(std::string(DUO_RESOURCES_DIR) + "/Info", info, fs::copy_options::recursive);
    fs::remove_all(packages + "/" + name);
    const std::string log = work + "/duo-content.log";
    const bool built = RunTool({"package", "--recipe", work + "/packages.txt", "--name", name,
                                "--out", packages, "--info", info, "--jobs", "2"},
                               log) &&
                       RunTool({"publish", "--recipe", work + "/packages.txt", "--packages",
                                packages, "--info", info, "--out", copy.Root()},
                               log);
    EXPECT_TRUE(built) << duo_test::ReadLog(log);
    return packages + "/" + name;
}

// The files of an archive, unpacked as the host unpacks it.
std::string Unpacked(const std::string& zip, const std::string& prefix, const std::string& folder) {
    fs::create_directories(folder);
    std::string error;
    EXPECT_TRUE(host::ExtractArchiveFile(zip, prefix, folder, host::ArchiveLimits(), error))
        << zip << ": " << error;
    return folder;
}

// Every file below built is below installed with the same bytes; what else installed holds.
std::vector<std::string> ExtraFiles(const std::string& built, const std::string& installed) {
    for (const std::string& file : duo_test::ListFiles(built)) {
        EXPECT_EQ(duo_test::ReadBytes(built + "/" + file),
                  duo_test::ReadBytes(installed + "/" + file))
            << file;
    }
    const std::vector<std::string> want = duo_test::ListFiles(built);
    std::vector<std::string> extra;
    for (const std::string& file : duo_test::ListFiles(installed)) {
        // The stamp of the fetched version, for the next fetch to be conditional.
        if (std::find(want.begin(), want.end(), file) == want.end() &&
            !file.ends_with("%version")) {
            extra.push_back(file);
        }
    }
    return extra;
}

class CatalogueStoryTest : public ::testing::TestWithParam<Kind> {
protected:
    CatalogueStoryTest()
        : shots_(std::string(DUO_BUILD_DIR) + "/tests/catalogue/screens/" +
                 (GetParam() == Kind::Nginx ? "Nginx" : "CatalogueServer")),
          run_(copy_.Dir(), shots_) {}

    void SetUp() override {
        if (GetParam() == Kind::Nginx && !duo_test::NginxServer::Available()) {
            GTEST_SKIP() << duo_test::NginxServer::kMissing;
        }
        fs::remove_all(shots_);
        fs::create_directories(shots_);
        StartServer(kBytesPerSecond);
    }

    // The server of this test's kind on the published copy, sending at the rate (0: at full
    // speed), in place of the one before; each start has its own work folder and log.
    void StartServer(long bytesPerSecond) {
        StopServer();
        const std::string work = copy_.Dir() / ("server" + std::to_string(++starts_));
        fs::create_directories(work);
        if (GetParam() == Kind::Nginx) {
            nginx_ = std::make_unique<duo_test::NginxServer>(copy_.Root(), work, bytesPerSecond);
            ASSERT_TRUE(nginx_->IsUp()) << nginx_->Errors();
            base_ = nginx_->Base();
            webRoot_ = nginx_->WebRoot();
        } else {
            std::vector<std::string> rate;
            if (bytesPerSecond > 0) {
                rate = {"--throttle", std::to_string(bytesPerSecond)};
            }
            server_ =
                std::make_unique<duo_test::CatalogueServer>(copy_.Root(), work + "/log", rate);
            ASSERT_TRUE(server_->IsUp()) << duo_test::ReadLog(work + "/log");
            base_ = server_->Base();
            webRoot_ = server_->WebRoot();
        }
    }

    void StopServer() {
        server_.reset();
        nginx_.reset();
    }

    void Play(const std::string& script) {
        ASSERT_EQ(run_.Play(script + "quit\n", base_, webRoot_), 0) << run_.Output();
    }

    CatalogueShot Screen(const std::string& name) const {
        CatalogueShot shot;
        EXPECT_TRUE(shot.Load(run_.Shot(name))) << "no screenshot " << name;
        return shot;
    }

    std::string Installed() const { return run_.Game() + "/" + kFirst; }
    std::string InstalledList() const {
        return duo_test::UnsealWithContentKey(duo_test::ReadBytes(run_.Game() + "/package.cpt"));
    }
    bool Lists(const std::string& name, int version) const {
        return std::regex_search(InstalledList(),
                                 std::regex("name=" + name + ",count=[1-9][0-9]*,version=" +
                                            std::to_string(version) + ","));
    }

    void Arrive();
    std::vector<engine::Vec2> Look();
    void Win(const std::vector<engine::Vec2>& taps);
    void Update();
    void Delete();
    void FailWithTheServerStopped();
    void Repair();

    duo_test::PublishedCopy copy_;
    std::string shots_;
    duo_test::GameRun run_;
    std::unique_ptr<duo_test::CatalogueServer> server_;
    std::unique_ptr<duo_test::NginxServer> nginx_;
    std::unique_ptr<duo_test::RefusingPort> gone_;
    std::string base_;
    std::string webRoot_;
    int starts_ = 0;
};

void CatalogueStoryTest::Arrive() {
    Play(std::string(kToBoardFirstTime) + Shot("01-board") + kMoreSets + Shot("02-catalogue") +
         TapAction(kFirstTile) + "wait-progress 25\n" + Shot("03-downloading") + kClose +
         kMoreSets + "wait-progress 50\n" + Shot("04-downloading-again") +
         "wait-downloads 60\nwait 2\n" + Shot("05-installed") + kClose +
         Shot("06-board-with-package") + kBoardFirstPackage + Shot("07-levels"));

    // The update is in "Info/" as the server has it, and the scene shows its packages, each
    // with its "Download" button; the packages that ship with the game offer nothing.
    const std::string update = Unpacked(copy_ / "info.zip", "", copy_.Dir() / "info");
    EXPECT_TRUE(ExtraFiles(update, run_.Game() + "/Info").empty());
    const CatalogueShot catalogue = Screen("02-catalogue");
    for (int k = 0; k < kFirstRow; ++k) {
        const TileAction want = k < kDownloadable ? TileAction::Button : TileAction::Nothing;
        EXPECT_EQ(catalogue.ActionOf(k), want) << "tile " << k << " shows " << NameOf(want);
    }

    // On its way: the bar instead of the button, partly filled, and further on after the
    // scene was left and made again; the other tiles as they were.
    const CatalogueShot downloading = Screen("03-downloading");
    const CatalogueShot again = Screen("04-downloading-again");
    for (const CatalogueShot* shot : {&downloading, &again}) {
        EXPECT_EQ(shot->ActionOf(kFirstTile), TileAction::Bar) << shot->Path();
        EXPECT_GT(shot->BarFill(kFirstTile), 0.15) << shot->Path();
        EXPECT_LT(shot->BarFill(kFirstTile), 0.95) << shot->Path();
        EXPECT_TRUE(shot->SameAction(catalogue, kSecondTile)) << shot->Path();
    }
    EXPECT_GT(again.BarFill(kFirstTile), downloading.BarFill(kFirstTile));

    // Installed: the package's files as built, listed, the delete button on its tile.
    EXPECT_TRUE(ExtraFiles(std::string(DUO_PACKAGE_STAGE) + "/" + kFirst, Installed()).empty());
    EXPECT_TRUE(Lists(kFirst, PublishedVersion(kFirst))) << InstalledList();
    EXPECT_EQ(Screen("05-installed").ActionOf(kFirstTile), TileAction::Delete);
    duo_test::ExpectNoLeftovers(run_.Storage());
    EXPECT_NE(run_.HostLog().find("@analytics_event@ download," + base_ +
                                  "file.php?name=" + kFirst + "&" + duo_test::kCommonQuery + ",ok"),
              std::string::npos)
        << run_.HostLog();
}

std::vector<engine::Vec2> CatalogueStoryTest::Look() {
    Play(std::string(kToBoard) + kBoardFirstPackage + kLevel1 + Shot("08-play"));
    duo_test::EngineStateGuard files;
    files.UseResources(run_.Game() + "/");
    files.SilenceFailedReads();
    fund::InstallContentFileReader();
    PackageInfo package;
    package.name = kFirst;
    EXPECT_GE(package.CalcCount(), 1);
    engine::Image frame;
    if (package.levels.empty() || !frame.InitWithImageFile(run_.Shot("08-play"))) {
        ADD_FAILURE() << "no level 1 of " << kFirst << " or no screenshot of it";
        return {};
    }
    const duo_test::Spots spots = duo_test::FindSpots(frame, package.levels[0]);
    EXPECT_EQ(spots.groups.size(), 5u) << "differences seen on 08-play";
    for (const std::string& problem : spots.problems) {
        ADD_FAILURE() << problem;
    }
    return duo_test::PlanTaps(spots, package.levels[0]);
}

void CatalogueStoryTest::Win(const std::vector<engine::Vec2>& taps) {
    std::string script = std::string(kToBoard) + kBoardFirstPackage + kLevel1;
    for (const engine::Vec2 tap : taps) {
        script += Tap(tap) + "wait 0.5s\n";
    }
    Play(script + "wait 1s\n" + Shot("09-victory") + kVictoryOk + Shot("10-levels"));
    EXPECT_TRUE(std::regex_search(
        run_.HostLog(), std::regex("@analytics_event@ Play,Win,time=[0-9:]+\\|xp=[0-9]+\\|"
                                   "totalxp=[0-9]+\\|package=" +
                                   std::string(kFirst) + "\\|level=1\n")))
        << run_.HostLog();
    EXPECT_TRUE(fs::exists(Installed() + "/save.dat"));
}

void CatalogueStoryTest::Update() {
    const std::vector<uint8_t> progress = duo_test::ReadBytes(Installed() + "/save.dat");
    const std::string built = PublishNewVersion(copy_, kFirst);
    ASSERT_NE(duo_test::ReadBytes(built + "/1.jpg.cpt"),
              duo_test::ReadBytes(Installed() + "/1.jpg.cpt"))
        << "the new version must look different";

    Play(std::string(kToBoard) + kMoreSets + Shot("11-update-offered") + TapAction(kFirstTile) +
         "wait-downloads 60\nwait 2\n" + Shot("12-updated") + kClose +
         Shot("13-board-after-update") + kBoardFirstPackage + Shot("14-levels-after-update"));

    // "Update" is the wide button, yet not the "Download" one.
    const CatalogueShot offered = Screen("11-update-offered");
    EXPECT_EQ(offered.ActionOf(kFirstTile), TileAction::Button);
    EXPECT_FALSE(offered.SameAction(Screen("02-catalogue"), kFirstTile));
    EXPECT_TRUE(Screen("12-updated").SameAction(Screen("05-installed"), kFirstTile));
    // The new version in place of the old, listed with its version; the progress file kept.
    EXPECT_EQ(ExtraFiles(built, Installed()), std::vector<std::string>{"save.dat"});
    EXPECT_EQ(duo_test::ReadBytes(Installed() + "/save.dat"), progress);
    EXPECT_TRUE(Lists(kFirst, PublishedVersion(kFirst) + 1)) << InstalledList();
    EXPECT_FALSE(Lists(kFirst, PublishedVersion(kFirst))) << InstalledList();
    duo_test::ExpectNoLeftovers(run_.Storage());
}

void CatalogueStoryTest::Delete() {
    Play(std::string(kToBoard) + kMoreSets + TapAction(kFirstTile) + "wait 1s\n" +
         Shot("16-delete-asked") + kDialogCancel + Shot("17-delete-cancelled"));
    EXPECT_TRUE(Screen("17-delete-cancelled").SameAction(Screen("05-installed"), kFirstTile));
    EXPECT_TRUE(fs::exists(Installed() + "/1.jpg.cpt"));
    EXPECT_TRUE(Lists(kFirst, PublishedVersion(kFirst) + 1)) << InstalledList();
    EXPECT_NE(run_.HostLog().find("@analytics_event@ Delete," + std::string(kFirst) + ",0\n"),
              std::string::npos);

    Play(std::string(kToBoard) + kMoreSets + TapAction(kFirstTile) + "wait 1s\n" + kDialogOk +
         Shot("18-deleted") + kClose + Shot("19-board-without-package"));
    EXPECT_TRUE(Screen("18-deleted").SameAction(Screen("02-catalogue"), kFirstTile));
    EXPECT_FALSE(fs::exists(Installed()));
    EXPECT_EQ(InstalledList().find("name=" + std::string(kFirst) + ","), std::string::npos)
        << InstalledList();
    EXPECT_NE(run_.HostLog().find("@analytics_event@ Delete," + std::string(kFirst) + ",1\n"),
              std::string::npos);
}

void CatalogueStoryTest::FailWithTheServerStopped() {
    // From here on the game asks a port where nothing listens, and that nothing else can take
    // meanwhile (the stopped server's own port could be).
    StopServer();
    gone_ = std::make_unique<duo_test::RefusingPort>();
    ASSERT_GT(gone_->Port(), 0);
    base_ = "http://127.0.0.1:" + std::to_string(gone_->Port()) + "/" DUO_SERVER_APP_PATH;
    webRoot_ = "http://127.0.0.1:" + std::to_string(gone_->Port()) + "/";
    const duo_test::TreeSnapshot before = duo_test::SnapshotTree(Installed());
    Play(std::string(kToBoard) + kMoreSets + TapAction(kSecondTile) +
         "wait-downloads 30\nwait 2\n" + Shot("15-download-failed"));
    EXPECT_NE(run_.HostLog().find("alert [Duoscope] Download " + std::string(kSecond) +
                                  " failed, please try again later!"),
              std::string::npos)
        << run_.HostLog();
    const CatalogueShot failed = Screen("15-download-failed");
    EXPECT_TRUE(failed.SameAction(Screen("02-catalogue"), kSecondTile));
    EXPECT_TRUE(failed.SameAction(Screen("05-installed"), kFirstTile));
    EXPECT_FALSE(fs::exists(run_.Game() + "/" + kSecond));
    EXPECT_EQ(duo_test::SnapshotTree(Installed()), before);
    EXPECT_TRUE(Lists(kFirst, PublishedVersion(kFirst) + 1)) << InstalledList();
    duo_test::ExpectNoLeftovers(run_.Storage());
}

void CatalogueStoryTest::Repair() {
    Unpacked(copy_ / (std::string(kSecond) + ".zip"), std::string(kSecond) + "/",
             run_.Game() + "/" + kSecond);
    ASSERT_EQ(InstalledList().find("name=" + std::string(kSecond) + ","), std::string::npos);
    Play(std::string(kToBoard) + Shot("20-board-before-repair") + kMoreSets + Shot("21-repaired") +
         kClose + Shot("22-board-after-repair"));
    EXPECT_EQ(Screen("21-repaired").ActionOf(kSecondTile), TileAction::Delete);
    EXPECT_TRUE(Lists(kSecond, PublishedVersion(kSecond))) << InstalledList();
}

TEST_P(CatalogueStoryTest, DownloadPlayUpdateDeleteFailAndRepair) {
    ASSERT_NO_FATAL_FAILURE(Arrive());
    // Only the first download needs to be watched on its way.
    ASSERT_NO_FATAL_FAILURE(StartServer(0));
    const std::vector<engine::Vec2> taps = Look();
    ASSERT_EQ(taps.size(), 5u);
    ASSERT_NO_FATAL_FAILURE(Win(taps));
    ASSERT_NO_FATAL_FAILURE(Update());
    ASSERT_NO_FATAL_FAILURE(FailWithTheServerStopped());
    ASSERT_NO_FATAL_FAILURE(Delete());
    ASSERT_NO_FATAL_FAILURE(Repair());
}

INSTANTIATE_TEST_SUITE_P(Servers, CatalogueStoryTest,
                         ::testing::Values(Kind::CatalogueServer, Kind::Nginx), NameOf);

}  // namespace
