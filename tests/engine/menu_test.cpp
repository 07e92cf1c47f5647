/*
 * Drives menus with simulated touches and pointer moves and checks both what is called and what is
 * drawn. The fixture puts one button in a menu above a scene-wide listener, which counts the
 * touches the menu did not claim. A test acts, has a frame drawn and reads one pixel, whose colour
 * tells which image of the button is on show. Together with the list of senders and the count
 * beneath, this separates a tap from a touch that was swallowed or let through.
 */
#include "engine/Menu.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/LayerColor.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "support/engine_fixture.h"
#include "support/input_helpers.h"

namespace {

using engine::Color4B;
using engine::LayerColor;
using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::Ref;
using engine::Vec2;
using engine_test::Tap;
using engine_test::TouchDown;
using engine_test::TouchMove;
using engine_test::TouchUp;

// Each state has a flat colour of its own, so a single pixel is enough to tell the images apart.
constexpr Color4B kNormal{200, 0, 0, 255};
constexpr Color4B kPressed{0, 200, 0, 255};
constexpr Color4B kDisabled{90, 90, 90, 255};
constexpr Color4B kBackground{0, 0, 0, 255};

// A 200 x 80 button centred on (640, 400) in a menu, over a scene-wide listener that logs
// the touches reaching it.
class MenuTest : public engine_test::EngineFixture {
protected:
    static constexpr Vec2 kCentre{640, 400};
    // The button reaches from 360 to 440 in y, so a touch at 600 misses it unless a test places
    // another button there.
    static constexpr Vec2 kOff{640, 600};

    void SetUp() override {
        EngineFixture::SetUp();
        scene_ = RunScene();
        auto* beneath = engine::EventListenerTouchOneByOne::Create();
        // Returning false claims nothing; the listener only counts that a touch came this far. A
        // touch swallowed by the menu above never raises the count.
        beneath->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBeneath_;
            return false;
        };
        engine::Director::Instance().GetEventDispatcher().AddEventListenerWithSceneGraphPriority(
            beneath, scene_);
        item_ = MakeButton(kCentre);
        menu_ = Menu::Create({item_});
        scene_->AddChild(menu_, 10);
        Step();
    }

    // Every button made here reports to the same list, so a test compares the senders to learn
    // which one was tapped. The position is in the space of the menu it is added to. Nothing here
    // retains the button: add it to a menu before the next frame.
    MenuItemSprite* MakeButton(Vec2 at) {
        MenuItemSprite* item = MenuItemSprite::Create(
            LayerColor::Create(kNormal, 200, 80), LayerColor::Create(kPressed, 200, 80),
            LayerColor::Create(kDisabled, 200, 80),
            [this](Ref* sender) { senders_.push_back(sender); });
        item->SetPosition(at);
        return item;
    }
    // A changed state reaches the pixels only when a frame is drawn, so one is run before reading;
    // without it the test would see the picture from before the change.
    Color4B Shown(Vec2 at = kCentre) {
        Step();
        return PixelAt(at);
    }

    engine::Scene* scene_ = nullptr;
    Menu* menu_ = nullptr;
    MenuItemSprite* item_ = nullptr;
    std::vector<Ref*> senders_;
    int touchesBeneath_ = 0;
};

TEST_F(MenuTest, TapCallsTheCallbackWithTheItemAndSwallowsTheTouch) {
    EXPECT_EQ(Shown(), kNormal);
    // The button spans 540 to 740 by 360 to 440, so this point and the lifting point (735, 435)
    // are each 5 units inside. A press may wander within the item and still count as a tap.
    TouchDown({545, 365});  // just inside the bottom-left corner
    EXPECT_EQ(Shown(), kPressed);
    TouchUp({735, 435});  // lifted just inside the opposite corner
    EXPECT_EQ(Shown(), kNormal);
    EXPECT_EQ(senders_, (std::vector<Ref*>{item_}));
    EXPECT_EQ(touchesBeneath_, 0);

    Tap(kOff);  // off every item: the menu lets it through
    EXPECT_EQ(senders_.size(), 1u);
    EXPECT_EQ(touchesBeneath_, 1);
}

TEST_F(MenuTest, SlidingOffShowsTheNormalImageAndLiftingThereCallsNothing) {
    TouchDown(kCentre);
    EXPECT_EQ(Shown(), kPressed);
    TouchMove(kOff);
    EXPECT_EQ(Shown(), kNormal);
    // Coming back onto the item presses it again, since the touch still belongs to it after
    // sliding off.
    TouchMove(kCentre + Vec2(50, 0));
    EXPECT_EQ(Shown(), kPressed);
    TouchMove(kOff);
    TouchUp(kOff);
    EXPECT_EQ(Shown(), kNormal);
    EXPECT_TRUE(senders_.empty());
    EXPECT_EQ(touchesBeneath_, 0);  // claimed at the start, so still swallowed
}

TEST_F(MenuTest, DisabledItemShowsItsDisabledImageAndIsNotTapped) {
    item_->SetEnabled(false);
    EXPECT_EQ(Shown(), kDisabled);
    Tap(kCentre);
    EXPECT_EQ(Shown(), kDisabled);
    EXPECT_TRUE(senders_.empty());
    EXPECT_EQ(touchesBeneath_, 1);  // not claimed: it went on beneath
    item_->SetEnabled(true);
    EXPECT_EQ(Shown(), kNormal);
    Tap(kCentre);
    EXPECT_EQ(senders_.size(), 1u);
}

TEST_F(MenuTest, ItemChangedDuringAPressIsNotTapped) {
    struct Case {
        const char* what;
        void (*change)(MenuItemSprite*);
    };
    const Case cases[] = {
        {"disabled", [](MenuItemSprite* item) { item->SetEnabled(false); }},
        {"hidden", [](MenuItemSprite* item) { item->SetVisible(false); }},
    };
    for (const Case& c : cases) {
        TouchDown(kCentre);
        c.change(item_);
        TouchUp(kCentre);
        EXPECT_TRUE(senders_.empty()) << c.what;
        // Both properties are restored whichever one was changed, so that the next case starts
        // from a button that can be pressed.
        item_->SetEnabled(true);
        item_->SetVisible(true);
    }
    // Removed while pressed: no tap, and the menu takes new presses afterwards.
    engine::RefPtr<MenuItemSprite> keep(item_);
    TouchDown(kCentre);
    // The keep reference holds the item through its removal, so item_ does not dangle while the
    // touch that pressed it is still down.
    menu_->RemoveChild(item_);
    TouchUp(kCentre);
    EXPECT_TRUE(senders_.empty());
    MenuItemSprite* fresh = MakeButton(kCentre);
    menu_->AddChild(fresh);
    Tap(kCentre);
    EXPECT_EQ(senders_, (std::vector<Ref*>{fresh}));
}

TEST_F(MenuTest, HiddenItemsAndHiddenMenusLetTouchesThrough) {
    item_->SetVisible(false);
    Tap(kCentre);
    menu_->SetVisible(false);
    item_->SetVisible(true);
    Tap(kCentre);
    // The menu is shown again first, so that only its being disabled can explain why the third tap
    // goes through. The three taps meet a hidden item, a hidden menu and a disabled menu in turn.
    menu_->SetVisible(true);
    menu_->SetEnabled(false);
    Tap(kCentre);
    EXPECT_TRUE(senders_.empty());
    EXPECT_EQ(touchesBeneath_, 3);
}

TEST_F(MenuTest, TopMostOfOverlappingItemsIsPressedAndASecondFingerIsSwallowed) {
    // This button spans 640 to 840 in x and the first one 540 to 740, so x = 690 lies in both and
    // x = 550 only in the first. Both have the same z-order, and the one added later is on top.
    MenuItemSprite* over = MakeButton(kCentre + Vec2(100, 0));
    menu_->AddChild(over);
    TouchDown(kCentre + Vec2(50, 0), 1);  // where both overlap
    TouchDown(kCentre - Vec2(90, 0), 2);  // only the first item: swallowed, ignored
    TouchUp(kCentre - Vec2(90, 0), 2);
    TouchUp(kCentre + Vec2(50, 0), 1);
    EXPECT_EQ(senders_, (std::vector<Ref*>{over}));
    EXPECT_EQ(touchesBeneath_, 0);
}

TEST_F(MenuTest, ItemsAreHitInTheirOwnSpace) {
    // Scaled up twice over by the menu: the 200 x 80 button covers 400 x 160 around (640, 400)
    // of the menu's space, placed in the scene at (0, 0).
    menu_->SetScale(2.0f);
    item_->SetPosition(320, 200);
    // Halved into the menu's space, (830, 470) is (415, 235), inside the item's 220 to 420 by 160
    // to 240. The next tap at (850, 400) becomes (425, 200), just past the right edge, and must
    // not add a sender.
    Tap({640 + 190, 400 + 70});
    EXPECT_EQ(senders_.size(), 1u);
    Tap({640 + 210, 400});
    EXPECT_EQ(senders_.size(), 1u);
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenuAndReplaceTheScene) {
    // The menu is taken out of the scene while it is still delivering the end of the touch, so the
    // dispatch has to survive losing it. The new scene takes over only with a later frame, hence
    // the steps before the pixel is read.
    item_->SetCallback([this](Ref*) {
        menu_->RemoveFromParent();
        engine::Director::Instance().ReplaceScene(engine::Scene::Create());
    });
    Tap(kCentre);
    Step(2);
    EXPECT_EQ(PixelAt(kCentre), kBackground);
}

TEST_F(MenuTest, OpacityAndColourCascadeToTheImages) {
    menu_->SetOpacity(128);
    EXPECT_EQ(item_->GetNormalImage()->GetDisplayedOpacity(), 128);
    const Color4B half = Shown();
    // Opacity 128 of 255 over black turns the red of 200 into about 100; the tolerance leaves room
    // for rounding in the blend.
    EXPECT_NEAR(half.r, 100, 2);
    EXPECT_EQ(half.g, 0);
    menu_->SetOpacity(255);
    item_->SetColor({0, 255, 255});  // red filtered out
    EXPECT_EQ(Shown().r, 0);
}

TEST_F(MenuTest, ThePointerHoversTheTopItemUnderItUntilItLeavesOrSomethingAboveTakesIt) {
    engine::EventDispatcher& dispatcher = engine::Director::Instance().GetEventDispatcher();
    MenuItemSprite* lower = MakeButton(kOff);
    menu_->AddChild(lower);
    Step();
    dispatcher.HandleMouseMoved(kCentre);
    EXPECT_TRUE(item_->IsHovered());
    dispatcher.HandleMouseMoved(kOff);
    EXPECT_FALSE(item_->IsHovered());
    EXPECT_TRUE(lower->IsHovered());
    dispatcher.HandleMouseLeft();
    EXPECT_FALSE(lower->IsHovered());

    // A menu drawn above takes the pointer where its item is; the one beneath lets go.
    MenuItemSprite* top = MakeButton(kCentre);
    // This menu's z-order of 20 puts it above menu_ at 10, and its button covers item_ exactly, so
    // only the drawing order decides which of the two is hovered.
    scene_->AddChild(Menu::Create({top}), 20);
    Step();
    dispatcher.HandleMouseMoved(kCentre + Vec2(50, 0));
    EXPECT_TRUE(top->IsHovered());
    EXPECT_FALSE(item_->IsHovered());

    // Fingers hover nothing, and a disabled item is never hovered.
    dispatcher.HandleMouseLeft();
    // The pointer has left beforehand, so a hover seen after this tap could come only from the
    // finger.
    Tap(kOff);
    EXPECT_FALSE(lower->IsHovered());
    lower->SetEnabled(false);
    dispatcher.HandleMouseMoved(kOff);
    EXPECT_FALSE(lower->IsHovered());
}

TEST_F(MenuTest, AHoveredSpriteButtonIsLightenedUnlessPressedOrDisabled) {
    // One texel stretched by 80 gives a button of one even colour, so the pixel read back can be
    // compared with these numbers.
    const uint8_t pixel[4] = {100, 50, 0, 255};
    engine::Image image;
    ASSERT_TRUE(image.InitWithRawData(pixel, 4, 1, 1, engine::PixelFormat::RGBA8888));
    engine::RefPtr<engine::Texture> texture(engine::Texture::Create());
    ASSERT_TRUE(texture->InitWithImage(image));
    engine::Sprite* normal = engine::Sprite::CreateWithTexture(texture.Get());
    normal->SetScale(80);
    MenuItemSprite* button =
        MenuItemSprite::Create(normal, LayerColor::Create(kPressed, 80, 80), nullptr, nullptr);
    // Set explicitly so that the button takes touches over 80 x 80 units, the area its one-texel
    // picture is scaled up to cover.
    button->SetContentSize({80, 80});
    button->SetPosition(kOff);
    menu_->AddChild(button);
    const Color4B plain = Shown(kOff);
    EXPECT_EQ(plain, (Color4B{100, 50, 0, 255}));

    engine::Director::Instance().GetEventDispatcher().HandleMouseMoved(kOff);
    const Color4B lit = Shown(kOff);
    const int added = MenuItemSprite::kHoverHighlight * 100 / 255;  // the picture's red, scaled
    EXPECT_NEAR(lit.r, 100 + added, 2);
    EXPECT_GT(lit.g, plain.g);
    // The highlight is in proportion to the picture's own colour, so a channel at 0 gains nothing.
    EXPECT_EQ(lit.b, 0);
    TouchDown(kOff);
    EXPECT_EQ(Shown(kOff), kPressed);
    TouchUp(kOff);
    // The pointer has not moved since the hover began, so the highlight returns as soon as the
    // press is over.
    EXPECT_EQ(Shown(kOff), lit);
    button->SetEnabled(false);
    EXPECT_EQ(Shown(kOff), plain);
}

TEST_F(MenuTest, ItemRectAndSizeComeFromTheNormalImage) {
    EXPECT_EQ(item_->GetContentSize(), engine::Size(200, 80));
    // The origin is the centre (640, 400) less half the size, 100 and 40.
    EXPECT_EQ(item_->GetRect(), engine::Rect(540, 360, 200, 80));
    EXPECT_EQ(MenuItemSprite::Create(nullptr, nullptr, nullptr, {}), nullptr);
    // Without pressed or disabled images the normal one stays on show.
    MenuItemSprite* plain =
        MenuItemSprite::Create(LayerColor::Create(kNormal, 200, 80), nullptr, nullptr, {});
    plain->SetPosition(kCentre);
    // item_ shows the same colour in the same place and could pass for the new button's picture,
    // so it is hidden.
    item_->SetVisible(false);
    menu_->AddChild(plain);
    TouchDown(kCentre);
    EXPECT_EQ(Shown(), kNormal);
    TouchUp(kCentre);
    plain->SetEnabled(false);
    EXPECT_EQ(Shown(), kNormal);
}

}  // namespace
