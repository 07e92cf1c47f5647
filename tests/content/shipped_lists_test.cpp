// The game's own list readers over the Resources the content pipeline built.
#include <gtest/gtest.h>

#include "app/laidmgr.h"
#include "content/packagedata.h"
#include "content/remotepackagedata.h"
#include "engine/FileUtils.h"
#include "support/alert_recorder.h"
#include "support/game_files.h"

namespace {

class ShippedListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The root is set here, after the files member is constructed and before a test body
        // builds its list, so each reader opens the built resources.
        engine::FileUtils::Instance().SetDefaultResourceRoot(DUO_RESOURCES_DIR);
    }

    duo_test::GameFiles files;  // a private storage folder; its guard puts the root back
};

TEST_F(ShippedListsTest, TheBuiltInPackagesAreInstalledWithEveryLevelPresent) {
    CLocalPackageData installed;
    ASSERT_GE(installed.Size(), 1);
    // First and Next move a cursor kept inside the list, and null ends the walk. The size
    // assertion above keeps an empty list from passing with no package checked.
    for (PackageInfo* info = installed.First(); info != nullptr; info = installed.Next()) {
        EXPECT_TRUE(info->IsBuiltIn()) << info->name;
        EXPECT_GE(info->count, 1) << info->name;
        EXPECT_EQ(static_cast<int>(info->levels.size()), info->count) << info->name;
        EXPECT_EQ(info->Check(), PackageInfo::Pictures::All) << info->name;
        EXPECT_TRUE(engine::FileUtils::Instance().IsFileExist(info->GetThumb())) << info->name;
    }
}

TEST_F(ShippedListsTest, TheShippedCatalogueLoadsWithItsVersion) {
    // The recorder has to exist before the catalogue, because building the catalogue is what
    // raises the single @download@ alert counted below.
    duo_test::AlertRecorder host;
    CRemotePackageData catalogue;
    EXPECT_GE(catalogue.Size(), 1);
    EXPECT_GE(catalogue.GetVersion(), 1);
    EXPECT_EQ(host.Texts("@download@").size(), 1u);
    // The download manager is a singleton that outlives this test, so the request is reported
    // complete while the catalogue still exists.
    CDownloadMgr::Instance().OnComplete(catalogue.GetRequestUrl(), false);
}

TEST_F(ShippedListsTest, LeaderboardOneHasAnIdentifier) {
    EXPECT_NE(CLAIdMgr(CLAIdMgr::kFileName).GetLeaderboardId(1), "");
}

}  // namespace
