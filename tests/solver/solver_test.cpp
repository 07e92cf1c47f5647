// A player who plays by looking at the screen. For every level of every package the game
// ships or offers for download, with several random draws each, it renders the play scene,
// compares the left and right pictures pixel by pixel, takes the clearly visible
// differences (connected spots of changed pixels, grouped by the rectangles of the level
// file), taps them through real touch events, watches the stars fill, and expects the
// victory. So every level can be won, and every drawn difference shows on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/gdata.h"
#include "game/playscene.h"
#include "game/victorydialog.h"
#include "storage/ini.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"
#include "ui/bindmember.h"

namespace {

constexpr int kSize = DifPos::kPictureSize;
// A pixel differs visibly when its channels differ by more than this in all; compression
// noise inside a pasted region stays below it.
constexpr int kVisibleStep = 60;
// Spots smaller than this are specks, not something a player would point at.
constexpr int kMinSpot = 12;
constexpr long kSeeds[] = {1, 2, 3};
constexpr int kRounds = 3;

struct Pack {
    std::string name;
    bool builtIn;
};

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

struct Point {
    int u;  // picture column
    int r;  // picture row, from the top
};

// What the player saw: the spots of each difference, by the candidate of the level file
// whose rectangle holds them.
struct Sight {
    std::map<int, std::vector<Point>> groups;
    std::vector<std::string> problems;
};

class SolverTest : public scenes_test::SceneFixture, public testing::WithParamInterface<Pack> {
protected:
    using Victory = CVictoryDialog<fund::BindMember0<CPlayScene>>;

    PackageInfo Install(const Pack& pack) {
        PackageInfo package;
        package.name = pack.name;
        if (!pack.builtIn) {
            // A download unpacks the package into the storage folder.
            package.location = "";
            std::filesystem::create_directories(files_.Storage());
            std::filesystem::create_directory_symlink(
                std::string(DUO_PACKAGE_STAGE) + "/" + pack.name, files_.Storage() + pack.name);
        }
        package.CalcCount();
        std::filesystem::create_directories(package.GetSaveDirName());
        return package;
    }

    static const uint8_t* Pixel(const engine::Image& frame, int x, int y) {
        return frame.GetData() + (static_cast<size_t>(y) * frame.GetWidth() + x) * 4;
    }

    // Both pictures of the frame compared: visibly changed pixels, joined into spots.
    static Sight Look(const engine::Image& frame, const DifPoses& candidates) {
        const auto left = static_cast<int>(CPlayScene::kLeftRect.GetMinX());
        const auto right = static_cast<int>(CPlayScene::kRightRect.GetMinX());
        const int top = 800 - static_cast<int>(CPlayScene::kLeftRect.GetMaxY());
        std::vector<uint8_t> changed(kSize * kSize, 0);
        for (int r = 0; r < kSize; ++r) {
            for (int u = 0; u < kSize; ++u) {
                const uint8_t* a = Pixel(frame, left + u, top + r);
                const uint8_t* b = Pixel(frame, right + u, top + r);
                int step = 0;
                for (int c = 0; c < 3; ++c) {
                    step += std::abs(a[c] - b[c]);
                }
                changed[static_cast<size_t>(r * kSize + u)] = step > kVisibleStep;
            }
        }
        Sight sight;
        std::vector<Point> stack;
        for (int start = 0; start < kSize * kSize; ++start) {
            if (changed[static_cast<size_t>(start)] != 1) {
                continue;
            }
            std::vector<Point> spot;
            stack.push_back({start % kSize, start / kSize});
            changed[static_cast<size_t>(start)] = 2;
            while (!stack.empty()) {
                const Point p = stack.back();
                stack.pop_back();
                spot.push_back(p);
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int du = -1; du <= 1; ++du) {
                        const int u = p.u + du;
                        const int r = p.r + dr;
                        if (u >= 0 && u < kSize && r >= 0 && r < kSize &&
                            changed[static_cast<size_t>(r * kSize + u)] == 1) {
                            changed[static_cast<size_t>(r * kSize + u)] = 2;
                            stack.push_back({u, r});
                        }
                    }
                }
            }
            if (static_cast<int>(spot.size()) < kMinSpot) {
                continue;
            }
            const int group = Owner(spot, candidates);
            if (group < 0) {
                std::ostringstream problem;
                problem << "a spot of " << spot.size() << " pixels at column " << spot[0].u
                        << ", row " << spot[0].r << " lies in no rectangle of the level";
                sight.problems.push_back(problem.str());
                continue;
            }
            auto& pixels = sight.groups[group];
            pixels.insert(pixels.end(), spot.begin(), spot.end());
        }
        return sight;
    }

    // The smallest rectangle of the level file that holds the whole spot, or -1.
    static int Owner(const std::vector<Point>& spot, const DifPoses& candidates) {
        int best = -1;
        long bestArea = 0;
        for (int j = 0; j < DifPoses::kCount; ++j) {
            const DifPos& d = candidates[j];
            const bool holds = std::all_of(spot.begin(), spot.end(), [&](Point p) {
                return p.u >= d.x && p.u < d.x + d.w && p.r >= d.y && p.r < d.y + d.h;
            });
            const long area = static_cast<long>(d.w) * d.h;
            if (holds && (best < 0 || area < bestArea)) {
                best = j;
                bestArea = area;
            }
        }
        return best;
    }

    static engine::Vec2 Local(Point p) {
        return {static_cast<float>(p.u) + 0.5f, static_cast<float>(kSize - p.r) - 0.5f};
    }

    // Where to tap a difference: the spot pixel nearest its middle, preferring one that no
    // other seen difference's hit area covers (a hit area reaches 100 units right and up).
    static Point Aim(int group, const Sight& sight, const DifPoses& candidates) {
        const std::vector<Point>& pixels = sight.groups.at(group);
        double mu = 0;
        double mr = 0;
        for (Point p : pixels) {
            mu += p.u;
            mr += p.r;
        }
        mu /= static_cast<double>(pixels.size());
        mr /= static_cast<double>(pixels.size());
        auto covered = [&](Point p) {
            int others = 0;
            for (const auto& [other, unused] : sight.groups) {
                others += other != group && candidates[other].IsIn(Local(p));
            }
            return others;
        };
        return *std::min_element(pixels.begin(), pixels.end(), [&](Point a, Point b) {
            const int ca = covered(a);
            const int cb = covered(b);
            if (ca != cb) {
                return ca < cb;
            }
            return (a.u - mu) * (a.u - mu) + (a.r - mr) * (a.r - mr) <
                   (b.u - mu) * (b.u - mu) + (b.r - mr) * (b.r - mr);
        });
    }

    // A difference whose hit area covers another's aim is tapped first, so that tap cannot
    // find the wrong one; where they cover each other, the order is as seen.
    static std::vector<std::pair<int, Point>> TapOrder(std::vector<std::pair<int, Point>> left,
                                                       const DifPoses& candidates) {
        std::vector<std::pair<int, Point>> order;
        while (!left.empty()) {
            auto free = std::find_if(left.begin(), left.end(), [&](const auto& aim) {
                return std::none_of(left.begin(), left.end(), [&](const auto& other) {
                    return other.first != aim.first &&
                           candidates[other.first].IsIn(Local(aim.second));
                });
            });
            if (free == left.end()) {
                free = left.begin();
            }
            order.push_back(*free);
            left.erase(free);
        }
        return order;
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
        const Sight sight = Look(CaptureFrame(), candidates);
        for (const std::string& problem : sight.problems) {
            ADD_FAILURE() << problem;
        }

        // What was seen is exactly what was drawn: all five, and visible.
        std::vector<int> seen;
        for (const auto& [group, unused] : sight.groups) {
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

        std::vector<std::pair<int, Point>> aims;
        for (int group : seen) {
            aims.push_back({group, Aim(group, sight, candidates)});
        }
        aims = TapOrder(aims, candidates);
        // A round taps every difference seen; a tap that found another one first leaves
        // its own for the next round.
        int lit = 0;
        for (int round = 0; round < kRounds && lit < CPlayScene::kDrawn; ++round) {
            for (const auto& [group, aim] : aims) {
                engine_test::Tap(Local(aim) + CPlayScene::kRightRect.origin);
            }
            Step();
            lit = LitStars();
        }
        EXPECT_EQ(lit, CPlayScene::kDrawn) << "stars lit on screen";
        EXPECT_EQ(scene->GetFoundCount(), CPlayScene::kDrawn);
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
