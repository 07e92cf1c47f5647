// The real game, headless, with a downloaded catalogue of 4,000 entries (inside its cap of
// 10,000): opening the catalogue and dragging far down its board keeps the process's peak
// memory within the bound the README states. Under AddressSanitizer, whose shadow memory
// has its own size, the scene's own count of the pictures it holds stands in for this
// (ShopSceneTest.AHugeCatalogueHoldsTheRowsNearTheScreenOnly).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "childprocess.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 4000;
constexpr long kBoundKiB = 150 * 1024;

// Through the start scene, the free reward and the main menu to the board and the catalogue,
// then far down it.
std::string Script() {
    std::string script =
        "wait 1s\ntap 410 480\nwait 10\nwait 2s\ntap 640 280\nwait 1s\n"
        "tap 1036 573\nwait 1s\ntap 176 585\nwait 1s\nscreenshot top\n";
    for (int i = 0; i < 60; ++i) {
        script += "drag 294 150 294 650 3\n";
    }
    return script + "wait 2\nscreenshot far\nquit\n";
}

TEST(BigCatalogueTest, FourThousandEntriesStayWithinTheMemoryBound) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory is not the game's";
#endif
    duo_test::TempDir dir;
    const std::string game = dir / ("storage/" DUO_APP_ID);
    fs::create_directories(game + "/Info");
    std::string list = "Info {\n  version=9\n}\nPackage {\n";
    // One real catalogue picture, the same file under every entry's name.
    const std::string picture = dir / "picture.cpt";
    fs::copy_file(std::string(DUO_RESOURCES_DIR) + "/Info/Sunny_Garden.jpg.cpt", picture);
    for (int i = 1; i <= kEntries; ++i) {
        const std::string name = "Set_" + std::to_string(i);
        list += "  id=" + std::to_string(100 + i) + ",name=" + name + ",count=10,version=1\n";
        fs::create_hard_link(picture, game + "/Info/" + name + ".jpg.cpt");
    }
    duo_test::WriteContentFile(game + "/Info/remotepackage.txt.cpt", list + "}\n");
    std::ofstream(dir / "big.script") << Script();

    duo_test::ChildProcess run;
    ASSERT_TRUE(
        run.Start({std::string(DUO_BIN_DIR) + "/duoscope", "--headless", "--storage",
                   dir / "storage", "--script", dir / "big.script", "--screenshots", dir / "shots",
                   "--server", "http://127.0.0.1:1/duoscope/", "--web-root", "http://127.0.0.1:1/"},
                  dir / "run.log"));
    ASSERT_EQ(run.Wait(), 0) << duo_test::ReadLog(dir / "run.log");
    EXPECT_TRUE(fs::exists(dir / "shots/far.png"));
    RecordProperty("peak_resident_kib", std::to_string(run.PeakResidentKiB()));
    EXPECT_GT(run.PeakResidentKiB(), 0);
    EXPECT_LT(run.PeakResidentKiB(), kBoundKiB);
}

}  // namespace
