/*
 * Checks how the environment singleton derives its folders from a storage root and a package name,
 * and its scale factors from a screen size. CEnviroment::Instance() is one object for the whole
 * process, so the folder tests call Init again with a temporary root and cannot count on a fresh
 * object. The scale cases do need a fresh one: each calls SetScreenSize in a child process and
 * reports back through the exit code.
 */
#include "app/enviroment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/FileUtils.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class EnviromentInitTest : public ::testing::Test {
protected:
    // Must stay above root_, whose initialiser reads it, because members are built in declaration
    // order.
    duo_test::TempDir dir_;
    const fs::path root_ = dir_.Path();
};

TEST_F(EnviromentInitTest, StoresTheTextsAndCreatesBothFolders) {
    CEnviroment& env = CEnviroment::Instance();
    const std::string ext = (root_ / "sdcard").string();
    env.Init(ext, "org.example.game", "user-7", "app-9");

    EXPECT_EQ(env.GetExternalStorageDir(), ext + "/");
    EXPECT_EQ(env.GetSelfStorageDir(), ext + "/org.example.game/");
    EXPECT_EQ(env.GetPackageName(), "org.example.game");
    EXPECT_EQ(env.GetUserID(), "user-7");
    EXPECT_EQ(env.GetAppID(), "app-9");
    EXPECT_TRUE(fs::is_directory(root_ / "sdcard" / "org.example.game"));

    // A second Init over folders that exist ignores the failed creation.
    env.Init(ext + "/", "org.example.game", "user-8", "app-9");
    EXPECT_EQ(env.GetExternalStorageDir(), ext + "/");
    EXPECT_EQ(env.GetUserID(), "user-8");
}

TEST_F(EnviromentInitTest, AnEmptyStorageRootMakesThePackageFolderRelative) {
    const fs::path before = fs::current_path();
    // With an empty root the package folder is relative, so the working directory decides where it
    // is created.
    ASSERT_EQ(::chdir(root_.c_str()), 0);
    CEnviroment& env = CEnviroment::Instance();
    env.Init("", "org.example.game", "u", "a");
    EXPECT_EQ(env.GetExternalStorageDir(), "");
    EXPECT_EQ(env.GetSelfStorageDir(), "org.example.game/");
    EXPECT_TRUE(fs::is_directory(root_ / "org.example.game"));
    // The working directory belongs to the whole process, so later tests need it back. The checks
    // above are EXPECTs, so a failed one still reaches this line.
    ASSERT_EQ(::chdir(before.c_str()), 0);
}

struct ScaleCase {
    int width;
    int height;
    float scaleX;
    float scaleY;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.width << 'x' << c.height;
}

class ScreenScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// The factor that SetScreenSize leaves alone keeps whatever it held before, so each worked
// value is checked in a fresh process where the environment is still untouched.
TEST_P(ScreenScaleTest, MatchesTheWorkedValues) {
    // The threadsafe style starts the test binary again for the child; a plain fork would inherit
    // a singleton that earlier tests had already changed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ScaleCase c = GetParam();
    EXPECT_EXIT(
        {
            CEnviroment& env = CEnviroment::Instance();
            auto& files = engine::FileUtils::Instance();
            const size_t pathsBefore = files.GetSearchPaths().size();
            const int scaleBefore = env.GetScale();
            env.SetScreenSize(c.width, c.height);
            std::fprintf(stderr, "scale %d->%d x=%.6f y=%.6f path=%s\n", scaleBefore,
                         env.GetScale(), static_cast<double>(env.GetScaleX()),
                         static_cast<double>(env.GetScaleY()), env.GetResourcePath().c_str());
            const bool ok = scaleBefore == 1 && env.GetScale() == 2 &&
                            std::fabs(env.GetScaleX() - c.scaleX) < 1e-5f &&
                            std::fabs(env.GetScaleY() - c.scaleY) < 1e-5f &&
                            env.GetResourcePath() == "Resources/" &&
                            files.GetSearchPaths().size() == pathsBefore + 1 &&
                            files.GetSearchPaths().back() == "Resources/";
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The values fit a 1280 x 800 reference: the axis with the larger ratio is reduced to smaller /
// larger. For 2048 x 1536 the ratios are 1.6 and 1.92, so y gets 1.6 / 1.92 = 5/6.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenScaleTest,
                         ::testing::Values(ScaleCase{1280, 800, 1.0f, 1.0f},
                                           ScaleCase{2048, 1536, 1.0f, 5.0f / 6.0f},
                                           ScaleCase{1920, 1080, 0.9f, 1.0f},
                                           ScaleCase{800, 480, 0.96f, 1.0f},
                                           ScaleCase{800, 1280, 1.0f, 0.390625f}));

}  // namespace
