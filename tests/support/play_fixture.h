// The world of a play-scene test: the scene fixture (real art, fresh storage, fixed clock)
// plus a small built-in package of the test's own, "Test_Pack", whose levels are laid out so
// that each behaviour has the differences it needs:
//
//   level 1  15 distinct 60 x 60 differences on a 5 x 3 grid
//   level 2  15 copies of one difference whose hit rectangle starts at the corner (0, 0)
//   level 3  15 copies of one difference whose hit rectangle reaches (500, 500)
//   level 4  no altered picture
//   level 5  no base picture
//   level 6  15 copies of one difference that reaches beyond the picture's top-right corner
//   level 7  pictures, but no section in the level file
//
// Base pictures are a smooth pattern; the altered pictures are the base with every region
// of the level painted magenta, so a pasted patch shows as magenta on the right picture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/gdata.h"
#include "content/packageinfo.h"
#include "engine/Image.h"
#include "game/playscene.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"
#include "support/temp_dir.h"

namespace play_test {

struct Region {
    int x, y, w, h;
};

inline constexpr engine::Color4B kPatchColour{255, 0, 255, 255};
inline constexpr int kTestLevels = 6;

// The buttons of the end-of-game dialogs on the 740 x 400 box: one alone ("OK"), or two
// ("OK" and "Next" or "Retry").
inline constexpr engine::Vec2 kOnlyButton{640, 400 - 200 + 80};
inline constexpr engine::Vec2 kFirstOfTwo{640.0f - 143.33f, 400 - 200 + 80};
inline constexpr engine::Vec2 kSecondOfTwo{640.0f + 143.33f, 400 - 200 + 80};

// Tool k's button in the top bar.
inline engine::Vec2 ToolAt(int k) {
    return {650.0f + 160.0f * static_cast<float>(k), 750.0f};
}

// The first child of that type, or null.
template <typename T>
T* FindChild(const engine::Node* parent) {
    for (const auto& child : parent->GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child.Get())) {
            return found;
        }
    }
    return nullptr;
}

inline std::vector<Region> LevelRegions(int level) {
    std::vector<Region> regions;
    for (int i = 0; i < DifPoses::kCount; ++i) {
        if (level == 1) {
            regions.push_back({20 + 100 * (i % 5), 20 + 160 * (i / 5), 60, 60});
        } else if (level == 2) {
            regions.push_back({0, 440, 60, 60});  // hit rectangle (0, 0, 100, 100)
        } else if (level == 6) {
            regions.push_back({470, -20, 60, 60});  // 30 x 40 of it inside the picture
        } else {
            regions.push_back({440, 0, 60, 60});  // hit rectangle (440, 440, 100, 100)
        }
    }
    return regions;
}

inline engine::Color4B BaseColour(int x, int y) {
    return {static_cast<uint8_t>(x / 2), static_cast<uint8_t>(y / 2), 128, 255};
}

class PlayFixture : public scenes_test::SceneFixture {
protected:
    static constexpr const char* kPack = "Test_Pack";

    void SetUp() override {
        SceneFixture::SetUp();
        WritePackage();
        // The installed list makes each built-in package's folder when it loads.
        std::filesystem::create_directories(Package().GetSaveDirName());
        CTimerMgr::Instance();  // ticking from the first frame, as in the game
    }

    // The package as the level selection hands it over: every section of its level file read.
    static PackageInfo Package() {
        PackageInfo package;
        package.name = kPack;
        package.location = PackageInfo::kBuiltInLocation;
        package.CalcCount();
        return package;
    }

    // Makes the level current and shows the play scene, with the random draw seeded.
    CPlayScene* Play(int level, long seed = 1, const PackageInfo& package = Package()) {
        CGData::Instance().SetPackage(package);
        CGData::Instance().SetLevel(level);
        srand48(seed);
        return Show<CPlayScene>();
    }

    // The screen point of a picture-local point on the left or the right picture.
    static engine::Vec2 OnLeft(engine::Vec2 local) { return local + CPlayScene::kLeftRect.origin; }
    static engine::Vec2 OnRight(engine::Vec2 local) {
        return local + CPlayScene::kRightRect.origin;
    }
    // Taps the middle of drawn difference i on the left picture, as shown at 1x.
    static void TapDifference(const CPlayScene* scene, int i) {
        engine_test::Tap(OnLeft(Middle(scene->GetDifference(i))));
    }
    // The middle of a drawn difference, picture-local.
    static engine::Vec2 Middle(const DifPos& d) {
        return {static_cast<float>(d.x) + d.w / 2.0f,
                static_cast<float>(DifPos::kPictureSize - d.y) - d.h / 2.0f};
    }

private:
    void WritePackage() {
        const std::string dir = files_.Resources() + kPack + "/";
        std::string levels;
        for (int level = 1; level <= kTestLevels; ++level) {
            levels += "level" + std::to_string(level) + " {\n";
            for (const Region& r : LevelRegions(level)) {
                levels += "  x=" + std::to_string(r.x) + ",y=" + std::to_string(r.y) +
                          ",w=" + std::to_string(r.w) + ",h=" + std::to_string(r.h) + "\n";
            }
            levels += "}\n";
        }
        duo_test::WriteContentFile(dir + "level.txt.cpt", levels);
        for (int level = 1; level <= 7; ++level) {
            const std::vector<Region> regions = LevelRegions(level);
            if (level != 5) {
                WritePicture(dir + std::to_string(level) + ".jpg.cpt", {});
            }
            if (level != 4) {
                WritePicture(dir + std::to_string(level) + "-1.jpg.cpt", regions);
            }
        }
    }

    void WritePicture(const std::string& path, const std::vector<Region>& painted) {
        constexpr int kSize = DifPos::kPictureSize;
        std::vector<uint8_t> pixels;
        pixels.reserve(kSize * kSize * 3);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                engine::Color4B c = BaseColour(x, y);
                for (const Region& r : painted) {
                    if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
                        c = kPatchColour;
                    }
                }
                pixels.insert(pixels.end(), {c.r, c.g, c.b});
            }
        }
        engine::Image image;
        ASSERT_TRUE(image.InitWithRawData(pixels.data(), pixels.size(), kSize, kSize,
                                          engine::PixelFormat::RGB888));
        const std::string plain = files_.Root() / "plain.png";
        ASSERT_TRUE(image.SaveToFile(plain));
        const std::vector<uint8_t> png = duo_test::ReadBytes(plain);
        duo_test::WriteBytes(path,
                             duo_test::SealWithContentKey(std::string(png.begin(), png.end())));
    }
};

}  // namespace play_test
