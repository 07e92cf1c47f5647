/*
 * Checks the item that presents this game with icon, name and play button, once with its archive
 * intact and once with it damaged. The tests inspect the item's direct children by type, and the
 * tap test puts it into a running scene because touches need one.
 */
#include "scenes/startitem.h"

#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "support/input_helpers.h"
#include "support/scene_fixture.h"
#include "ui/menuitemframe.h"

namespace {

class StartItemTest : public scenes_test::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The sheet is put into the cache before a test creates its item.
        engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("start_game.plist.cpt",
                                                                     "start_game.png.cpt");
    }

    // The item's direct children of type T, in draw order.
    template <typename T>
    std::vector<T*> ChildrenOf(engine::Node* node) const {
        // Only direct children are searched, so the button's caption, which sits deeper, does not
        // count among the item's labels. The cast also accepts classes derived from T.
        std::vector<T*> found;
        for (const auto& child : node->GetChildren()) {
            if (auto* typed = dynamic_cast<T*>(child.Get())) {
                found.push_back(typed);
            }
        }
        return found;
    }
};

TEST_F(StartItemTest, ShowsThisGamesIconNameAndPlayButton) {
    int taps = 0;
    // The item stays at the scene's origin, so its own coordinates are also screen coordinates and
    // the taps below can use the button's position.
    engine::Scene* scene = RunScene();
    CStartItem* item = CStartItem::Create([&taps](engine::Ref*) { ++taps; });
    scene->AddChild(item);
    Step();

    const auto sprites = ChildrenOf<engine::Sprite>(item);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->GetPosition(), engine::Vec2(136, 145));
    EXPECT_EQ(sprites[0]->GetContentSize(), engine::Size(180, 180));
    const auto labels = ChildrenOf<engine::Label>(item);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->GetString(), "Duoscope");
    EXPECT_EQ(labels[0]->GetPosition(), engine::Vec2(390, 175));

    const auto menus = ChildrenOf<engine::Menu>(item);
    ASSERT_EQ(menus.size(), 1u);
    const auto buttons = ChildrenOf<CMenuItemFrame>(menus[0]);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->GetPosition(), engine::Vec2(390, 70));
    const auto* caption = dynamic_cast<const engine::Label*>(buttons[0]->GetNode());
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetString(), "Play Now");
    EXPECT_EQ(caption->GetFontSize(), 40.0f);

    engine_test::Tap({390, 70});
    EXPECT_EQ(taps, 1);
    // This tap is 130 above the button's middle, beside the name, and must not count.
    engine_test::Tap({390, 200});
    EXPECT_EQ(taps, 1);
}

TEST_F(StartItemTest, ADamagedArchiveLeavesOnlyTheButton) {
    // The test's own resource folder comes before the build's art.
    duo_test::WriteBytes(files_.Resources() + "me.pkg", {1, 2, 3, 4, 5, 6, 7, 8});
    // The empty callback is never called, as nothing is tapped here.
    CStartItem* item = CStartItem::Create({});
    EXPECT_TRUE(ChildrenOf<engine::Sprite>(item).empty());
    EXPECT_TRUE(ChildrenOf<engine::Label>(item).empty());
    ASSERT_EQ(ChildrenOf<engine::Menu>(item).size(), 1u);
    // The menu must still hold its button, so the game can be started without icon and name.
    EXPECT_EQ(ChildrenOf<engine::Menu>(item)[0]->GetChildrenCount(), 1u);
}

}  // namespace
