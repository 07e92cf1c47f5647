// Every level won from the screen. For every level of every package the game ships or
// offers for download, with several random draws each, it renders the play scene, compares
// the left and right pictures pixel by pixel, takes the clearly visible differences
// (connected spots of changed pixels, grouped and aimed at with the level file's candidate
// rectangles, which a player does not have: support/spot_finder.h), taps them through real
// touch events, watches the stars fill, and expects the victory. So every level can be won,
// and every drawn difference shows on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "content/gdata.h"
#include "game/playscene.h"
#include "game/victorydialog.h"
#include "storage/ini.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"
#include "support/spot_finder.h"
#include "ui/bindmember.h"

namespace {

constexpr long kSeeds[] = {1, 2, 3};
constexpr int kRounds = 3;

struct Pack {
    std::string name;
    bool builtIn;
};

void PrintTo(const Pack& pack, std::ostream* out) {
    *out << pack.name;
}

// The packages of the content recipe: the built-in ones and those the catalogue offers.
std::vector<Pack> RecipePacks() {
    std::ifstream in(std::string(DUO_SOURCE_DIR) + "/content/packages.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    CIni recipe;
    recipe.Load(text.data(), static_cast<int>(text.size()));
    std::vector<Pack> packs;
    if (CSection* section = recipe.GetSection("Package")) {
        for (CRecord* r = section->First(); r != nullptr; r = section->Next()) {
            packs.push_back({r->ToString("name"), r->ToString("location") == "memory"});
        }
    }
    return packs;
}

class SolverTest : public scenes_test::SceneFixture, public testing::WithParamInterface<Pack> {
protected:
    using Victory = CVictoryDialog<fund::BindMember0<CPlayScene>>;

    PackageInfo Install(const Pack& pack) {
        PackageInfo package;
        package.name = pack.name;
        if (!pack.builtIn) {
            // A download unpacks the package into the storage folder. Its files are linked
            // one by one into a folder of the test's own: the game writes the package's
            // progress there, which must not reach the build's packages.
            package.location = "";
            const std::filesystem::path folder = files_.Storage() + pack.name;
            std::filesystem::create_directories(folder);
            for (const auto& entry : std::filesystem::directory_iterator(
                     std::string(DUO_PACKAGE_STAGE) + "/" + pack.name)) {
                std::filesystem::create_symlink(entry.path(), folder / entry.path().filename());
            }
        }
        package.CalcCount();
        std::filesystem::create_directories(package.GetSaveDirName());
        return package;
    }

    // The stars lit on screen: a lit star is gold, an empty one pale.
    int LitStars() {
        int lit = 0;
        for (int k = 0; k < 5; ++k) {
            const engine::Color4B c = PixelAt({90.0f + 60.0f * static_cast<float>(k), 750});
            lit += c.b < 150 && c.r > 200;
        }
        return lit;
    }

    // One game of the level with the draw seeded: look, tap, and watch the stars.
    void Solve(const PackageInfo& package, int level, long seed) {
        SCOPED_TRACE(testing::Message() << package.name << " level " << level << " seed " << seed);
        CGData::Instance().SetPackage(package);
        CGData::Instance().SetLevel(level);
        srand48(seed);
        CPlayScene* scene = Show<CPlayScene>();
        Step();
        ASSERT_TRUE(scene->IsSetUp());
        const DifPoses& candidates = package.levels[static_cast<size_t>(level - 1)];
        const duo_test::Spots spots = duo_test::FindSpots(CaptureFrame(), candidates);
        for (const std::string& problem : spots.problems) {
            ADD_FAILURE() << problem;
        }

        // What was seen is exactly what was drawn: all five, and visible.
        std::vector<int> seen;
        for (const auto& [group, unused] : spots.groups) {
            seen.push_back(group);
        }
        std::vector<int> drawn;
        for (int i = 0; i < CPlayScene::kDrawn; ++i) {
            const DifPos& d = scene->GetDifference(i);
            for (int j = 0; j < DifPoses::kCount; ++j) {
                const DifPos& c = candidates[j];
                if (c.x == d.x && c.y == d.y && c.w == d.w && c.h == d.h) {
                    drawn.push_back(j);
                    break;
                }
            }
        }
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(seen, drawn) << "the differences seen on screen are not those drawn";

        const std::vector<engine::Vec2> taps = duo_test::PlanTaps(spots, candidates);
        // A round taps every difference seen; a tap that found another one first leaves
        // its own for the next round.
        int lit = 0;
        for (int round = 0; round < kRounds && lit < CPlayScene::kDrawn; ++round) {
            for (engine::Vec2 tap : taps) {
                engine_test::Tap(tap);
            }
            Step();
            lit = LitStars();
        }
        EXPECT_EQ(lit, CPlayScene::kDrawn) << "stars lit on screen";
        EXPECT_EQ(scene->GetFoundCount(), CPlayScene::kDrawn);
        StepSeconds(CPlayScene::kLastFindSeconds + 0.1f);  // the last find stays in view
        EXPECT_NE(FindVictory(scene), nullptr) << "no victory";
    }

    static Victory* FindVictory(const engine::Node* scene) {
        for (const auto& child : scene->GetChildren()) {
            if (auto* victory = dynamic_cast<Victory*>(child.Get())) {
                return victory;
            }
        }
        return nullptr;
    }
};

TEST_P(SolverTest, WinsEveryLevelByLookingAtTheScreen) {
    const PackageInfo package = Install(GetParam());
    ASSERT_GE(package.count, 1) << "no levels";
    for (int level = 1; level <= package.count; ++level) {
        for (long seed : kSeeds) {
            Solve(package, level, seed);
            // Each game starts with the same stock and no progress.
            CGStorageData::Instance().Reset();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, SolverTest, testing::ValuesIn(RecipePacks()),
                         [](const testing::TestParamInfo<Pack>& pack) { return pack.param.name; });

}  // namespace
