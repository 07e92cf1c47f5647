/*
 * Checks how the frame manager finds sprite frames by name, gathers numbered frames into lists and
 * caches those lists. The tests build a sheet of their own, seal its plist and picture as content
 * files and put the folder on the search path before the manager is first made. Manager, frame
 * cache and cached lists live for the whole process, so the tests share them: each one uses name
 * prefixes of its own or puts back what it changed. A frame is recognised by its x position in the
 * sheet.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/framemgr.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "picture_files.h"
#include "storage/contentfile.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {

// Frames of the test's main sheet, 4 x 4 pixels each, side by side in that order.
const std::vector<std::string>& SheetFrames() {
    // Built once and then shared. The index of a name gives its place in the sheet: index 2,
    // "spin-3.png", starts at x = 8.
    static const std::vector<std::string> frames = [] {
        std::vector<std::string> names;
        for (int i = 1; i <= 11; ++i) {
            names.push_back("spin-" + std::to_string(i) + ".png");
        }
        // The holes are deliberate: "gap-4" is absent, "solo" has no numbered frame, and "both"
        // exists with and without a number.
        for (const char* name : {"gap-1.png", "gap-2.png", "gap-3.png", "gap-5.png", "solo.png",
                                 "both.png", "both-1.png"}) {
            names.push_back(name);
        }
        return names;
    }();
    return frames;
}

std::string SheetPlist() {
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>frames</key><dict>";
    int x = 0;
    // Each entry is 4 pixels wide and starts where the one before ended, which keeps the plist in
    // step with the picture saved by SheetFolder.
    for (const std::string& name : SheetFrames()) {
        plist += "<key>" + name + "</key><dict><key>frame</key><string>{{" + std::to_string(x);
        plist +=
            ",0},{4,4}}</string><key>offset</key><string>{0,0}</string><key>rotated</key>"
            "<false/><key>sourceSize</key><string>{4,4}</string></dict>";
        x += 4;
    }
    plist +=
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>main1.png</string></dict></dict></plist>\n";
    return plist;
}

// The sealed main sheet in a folder of its own, at the front of the search paths while the
// first test that uses the manager runs: the manager reads it once, when it is made, and its
// frames stay in the frame cache for the whole test process.
class SheetFolder {
public:
    SheetFolder() {
        const std::string plist = SheetPlist();
        content_test::WriteFile(dir_ / "main1.plist.cpt", content_test::Sealed(content_test::Bytes(
                                                              plist.begin(), plist.end())));
        // The width follows from the list: 18 names give a picture of 72 x 4 pixels.
        content_test::SaveSealedPng(
            content_test::Pattern(static_cast<int>(SheetFrames().size()) * 4, 4, true),
            dir_ / "main1.png.cpt");
        fund::InstallContentFileReader();
        engine::FileUtils::Instance().AddSearchPath(dir_.Path(), true);
    }

private:
    duo_test::TempDir dir_;
};

class FrameMgrTest : public engine_test::EngineFixture {
protected:
    static CFrameMgr& Manager() {
        // Initialised on the first call, before Instance() runs in the next statement, and skipped
        // on later calls. A test that called CFrameMgr::Instance() directly could make the manager
        // before the sheet can be found.
        static SheetFolder folder;
        return CFrameMgr::Instance();
    }
    static float FrameX(const engine::SpriteFrame* frame) { return frame->GetRect().origin.x; }
};

TEST_F(FrameMgrTest, LoadsTheMainSheetFromContentFiles) {
    CFrameMgr& manager = Manager();
    for (const std::string& name : SheetFrames()) {
        // Drops the four characters of ".png", since GetFrame takes the bare name.
        const std::string base = name.substr(0, name.size() - 4);
        ASSERT_NE(manager.GetFrame(base), nullptr) << base;
    }
    EXPECT_EQ(manager.GetFrame("spin-1.png"), nullptr) << "the manager adds \".png\" itself";
    EXPECT_EQ(manager.GetFrame("missing"), nullptr);
}

TEST_F(FrameMgrTest, ListsNumberedFramesInNumericOrder) {
    const CFrameMgr::FRAMES* frames = Manager().GetFrames("spin");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->size(), 11u);
    for (size_t i = 0; i < frames->size(); ++i) {
        // Sorting by text would put "spin-10" right after "spin-1". In numeric order it has index
        // 9 and so x = 36.
        EXPECT_EQ(FrameX((*frames)[i].Get()), 4.0f * static_cast<float>(i)) << i;
    }
    EXPECT_EQ(Manager().GetFrames("spin"), frames) << "cached";
}

TEST_F(FrameMgrTest, StopsAtTheFirstMissingNumber) {
    const CFrameMgr::FRAMES* frames = Manager().GetFrames("gap");
    // "gap-5" is in the sheet but is not reached, because the count ends at the absent "gap-4".
    ASSERT_EQ(frames->size(), 3u);
    EXPECT_EQ((*frames)[2].Get(), Manager().GetFrame("gap-3"));
}

TEST_F(FrameMgrTest, FallsBackToTheSingleFrameOnlyWithoutNumberedOnes) {
    const CFrameMgr::FRAMES* solo = Manager().GetFrames("solo");
    ASSERT_EQ(solo->size(), 1u);
    EXPECT_EQ((*solo)[0].Get(), Manager().GetFrame("solo"));
    const CFrameMgr::FRAMES* both = Manager().GetFrames("both");
    // "both-1" is enough to make a numbered list, so the plain "both" is left out of it.
    ASSERT_EQ(both->size(), 1u);
    EXPECT_EQ((*both)[0].Get(), Manager().GetFrame("both-1"));
}

TEST_F(FrameMgrTest, CachesAnEmptyListForGood) {
    // Neither "late" nor "late-1" exists yet. The answer is an empty list and not null, and that
    // list is what gets cached.
    const CFrameMgr::FRAMES* late = Manager().GetFrames("late");
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->empty());
    // A frame that arrives afterwards does not reach the cached list.
    auto& cache = engine::SpriteFrameCache::Instance();
    engine::RefPtr<engine::SpriteFrame> frame(
        engine::SpriteFrame::Create(Manager().GetFrame("solo")->GetTexture(), {0, 0, 4, 4}));
    cache.AddSpriteFrame(frame.Get(), "late-1.png");
    EXPECT_EQ(Manager().GetFrames("late"), late);
    EXPECT_TRUE(late->empty());
    // The frame cache is shared by the whole process, so the extra frame must not stay behind for
    // other tests.
    cache.RemoveSpriteFrameByName("late-1.png");
}

TEST_F(FrameMgrTest, ClearUnusedKeepsTheFramesOfCachedLists) {
    CFrameMgr& manager = Manager();
    // Makes sure the list is cached even when this test runs alone; the references in it are what
    // let "spin-7" survive the clearing below.
    ASSERT_EQ(manager.GetFrames("spin")->size(), 11u);
    auto& cache = engine::SpriteFrameCache::Instance();
    cache.AddSpriteFrame(
        engine::SpriteFrame::Create(manager.GetFrame("solo")->GetTexture(), {0, 0, 2, 2}),
        "loose.png");
    ASSERT_NE(manager.GetFrame("loose"), nullptr);
    engine::AutoreleasePool::Instance().Clear();  // now only the cache holds it
    manager.ClearUnused();
    EXPECT_EQ(manager.GetFrame("loose"), nullptr);
    EXPECT_NE(manager.GetFrame("spin-7"), nullptr);
}

}  // namespace
