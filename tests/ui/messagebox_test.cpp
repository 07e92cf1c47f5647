/*
 * Drives message boxes on a running test engine and checks layout, fades, input blocking, reports
 * to the owner and missing art. The fixture puts a counting scene under the box, the helper builds
 * a box with that scene as parent, and simulated taps and keys then act on it. A press starts a
 * fade-out, and the owner hears the button's number once the fade has run, so tests step time
 * before they read the reports. Counts on the scene show what slipped past the box. The last test
 * checks how a notice box fits its text.
 */
#include "ui/messagebox.h"
#include "ui/noticebox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/enviroment.h"
#include "engine/Label.h"
#include "support/engine_fixture.h"
#include "support/game_files.h"
#include "support/input_helpers.h"
#include "support/log_recorder.h"
#include "support/ui_art.h"
#include "ui/basescene.h"
#include "ui/bindmember.h"

namespace {

using engine::KeyCode;
using engine::Vec2;

// Box centre (640, 400); the 600 x 400 background spans x 340..940 and y 200..600.
constexpr Vec2 kOnBackground{400, 550};
// Left of x 340 and below y 200, so the touch misses the background altogether.
constexpr Vec2 kOffTheBox{100, 100};
constexpr Vec2 kOneButton{640, 280};  // (0, -120) from the centre

// One closing as the owner heard it. The defaulted comparison matches both the box's address and
// the code, which lets whole vectors of reports be compared.
struct Report {
    void* box;
    int code;
    bool operator==(const Report&) const = default;
};

class Owner {
public:
    // Appends instead of overwriting, so a box that reports twice shows up as two entries.
    void OnBoxClosed(void* box, int code) { reports.push_back({box, code}); }
    std::vector<Report> reports;
};

using OwnerBox = CMessageBox<fund::BindMember0<Owner>>;

// Counts the show and hide hooks, so a test can tell a hook that ran once from one that ran again.
class TestBox : public OwnerBox {
public:
    using OwnerBox::OwnerBox;
    void OnShow() override { ++shows; }
    void OnHide() override { ++hides; }
    int shows = 0;
    int hides = 0;
};

// A scene under the box that counts what reaches it, with a button of its own under the box.
class UnderScene : public CBaseScene {
public:
    // Touch is switched on here because a count of zero touches would otherwise prove nothing
    // about the box. The button's centre (640, 550) lies within the box's background, which spans
    // y 200 to 600.
    UnderScene() : CBaseScene(nullptr, "", {.touchEnabled = true}) {
        button = AddMenuItem("scenebtn", [this](engine::Ref*) { ++buttonTaps; }, {640, 550});
    }
    // Counts the call without passing it to the base class, so the tests can observe a close
    // request on its own.
    void OnClose() override { ++closes; }
    bool OnTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        // Returning true claims the touch for the scene.
        return true;
    }
    bool onKeyDown(KeyCode code) override {
        // Records the key before the base class handles it, so a key that reaches the scene is
        // counted whatever the base does with it.
        keys.push_back(code);
        return CBaseScene::onKeyDown(code);
    }
    CMenuItemFrame* button = nullptr;
    int buttonTaps = 0;
    int closes = 0;
    int touches = 0;
    std::vector<KeyCode> keys;
};

class MessageBoxTest : public engine_test::EngineFixture {
protected:
    // The base fixture comes first. Font, sound and frames must be in place before the scene is
    // made, because its constructor already builds a button from the scenebtn art.
    void SetUp() override {
        EngineFixture::SetUp();
        EngineState().ClearCachesAfterwards();
        duo_test::InstallFont(files_);
        duo_test::InstallClickSound(files_);
        // The click count is taken as a starting mark, and tests look at the difference from it.
        clicksBefore_ = duo_test::ClickCount();
        duo_test::AddSolidFrame("messagebox.png", 600, 400, {230, 230, 230, 255});
        // The game's own boxes take their art from a picture file; the frame is for the boxes
        // the tests make by a frame name.
        duo_test::WriteSealedPicture(files_, kMessageBoxArt, 600, 400, {230, 230, 230, 255});
        // Buttons are asked for by a stem to which a digit is added: btn3 leads to btn31.png and
        // btn32.png.
        duo_test::AddSolidFrame("btn31.png", 160, 60, {255, 140, 0, 255});
        duo_test::AddSolidFrame("btn32.png", 160, 60, {200, 100, 0, 255});
        duo_test::AddSolidFrame("scenebtn1.png", 100, 100, {0, 0, 255, 255});
        scene_ = engine::CreateAutoreleased<UnderScene>();
        RunScene(scene_);
        Step();
    }

    // Builds a box over the scene and runs one frame, so the fade-in has begun but not ended on
    // return. The pointer is not an owning one: a test that reads the box after it closes must
    // hold it in a RefPtr first.
    TestBox* Show(const char* b1, const char* b2 = nullptr, const char* b3 = nullptr,
                  bool autoLayout = true, const std::string& background = "messagebox") {
        auto* box = engine::CreateAutoreleased<TestBox>(
            background, scene_, fund::BindMember0<Owner>(owner_, &Owner::OnBoxClosed), b1, b2, b3,
            autoLayout);
        Step();
        return box;
    }
    // Finds the buttons through the box's menu children; the cast gives null for the background
    // and other nodes, which are skipped. Positions are relative to the box's centre and come in
    // child order.
    static std::vector<Vec2> ButtonPositions(TestBox* box) {
        std::vector<Vec2> at;
        for (const auto& child : box->GetChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child.Get())) {
                for (const auto& item : menu->GetChildren()) {
                    at.push_back(item->GetPosition());
                }
            }
        }
        return at;
    }
    long Clicks() const { return duo_test::ClickCount() - clicksBefore_; }

    duo_test::GameFiles files_;
    UnderScene* scene_ = nullptr;
    Owner owner_;
    long clicksBefore_ = 0;
};

TEST_F(MessageBoxTest, LaysOutOneTwoOrThreeButtonsAlongTheBottom) {
    // With the background 400 high its lower edge is at y -200, so -120 is 80 above it. Three
    // buttons sit higher, at -40, which is 160 above that edge. Earlier boxes stay open, but each
    // check reads just its own.
    EXPECT_EQ(ButtonPositions(Show("btn3")), (std::vector<Vec2>{{0, -120}}));
    EXPECT_EQ(ButtonPositions(Show("btn3", "btn3")),
              (std::vector<Vec2>{{-120, -120}, {120, -120}}));
    EXPECT_EQ(ButtonPositions(Show("btn3", "btn3", "btn3")),
              (std::vector<Vec2>{{-150, -40}, {0, -40}, {150, -40}}));
    // Without the automatic layout the dialog places its buttons itself.
    EXPECT_EQ(ButtonPositions(Show("btn3", "btn3", nullptr, false)),
              (std::vector<Vec2>{{0, 0}, {0, 0}}));
}

TEST_F(MessageBoxTest, SitsOverItsParentAtTheCentre) {
    TestBox* box = Show("btn3");
    EXPECT_EQ(box->GetParent(), scene_);
    EXPECT_EQ(box->GetLocalZOrder(), 1001);
    EXPECT_EQ(box->GetPosition(), (Vec2{640, 400}));
    EXPECT_EQ(box->GetRect(), (engine::Rect{0, 0, 600, 400}));
    // Convert turns a point measured from the background's lower left corner into one measured
    // from its centre: 300 - 600/2 = 0 and 295 - 400/2 = 95.
    EXPECT_EQ(box->Convert({300, 295}), (Vec2{0, 95}));
    EXPECT_EQ(box->Convert({0, 0}), (Vec2{-300, -200}));

    engine::Node* label = engine::Node::Create();
    // The box's own AddChild converts the position in the same way, so the label ends at (0, 95)
    // and not at (300, 295).
    box->AddChild(label, {300, 295}, 3);
    EXPECT_EQ(label->GetParent(), box);
    EXPECT_EQ(label->GetPosition(), (Vec2{0, 95}));
    EXPECT_EQ(label->GetLocalZOrder(), 3);
    box->AddChild(nullptr, {1, 1}, 0);  // ignored

    // 260 - 300 = -40 and 266 - 200 = 66.
    engine::Sprite* sprite = box->AddSprite("btn31", {260, 266});
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetPosition(), (Vec2{-40, 66}));
    EXPECT_EQ(box->AddSprite("nothing", {1, 1}), nullptr);
    CMenuItemFrame* extra = box->AddMenuItem("btn3", "More", nullptr, {300, 40});
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->GetPosition(), (Vec2{0, -160}));
    EXPECT_EQ(box->AddMenuItem(nullptr, {1, 1}), nullptr);
}

TEST_F(MessageBoxTest, FadesInToFullOpacityThenShows) {
    TestBox* box = Show("btn3");
    // The background is the first child, which other tests rely on as well.
    engine::Node* background = box->GetChildren().front().Get();
    EXPECT_LT(background->GetOpacity(), 255);
    EXPECT_GE(background->GetOpacity(), 210);
    // The hook waits for the end of the fade; one frame in, it must not have run.
    EXPECT_EQ(box->shows, 0);
    StepSeconds(0.5f);
    EXPECT_EQ(background->GetOpacity(), 255);
    EXPECT_EQ(box->shows, 1);
    // Another second shows that the hook does not run again once the fade is over.
    StepSeconds(1.0f);
    EXPECT_EQ(box->shows, 1);
}

TEST_F(MessageBoxTest, ADoubleTapReportsOnceAfterTheFade) {
    // Closing takes the box off its parent, so this reference keeps it alive for the checks that
    // follow.
    engine::RefPtr<TestBox> box(Show("btn3"));
    engine_test::Tap(kOneButton);
    engine_test::Tap(kOneButton);
    // Both taps land and click, yet the second must not start another closing.
    EXPECT_EQ(Clicks(), 2);
    EXPECT_TRUE(owner_.reports.empty());
    StepSeconds(0.6f);
    EXPECT_EQ(owner_.reports, (std::vector<Report>{{box.Get(), 1}}));
    EXPECT_EQ(box->hides, 1);
    EXPECT_EQ(box->GetParent(), nullptr);
    EXPECT_EQ(box->GetChildren().front()->GetOpacity(), 0);
    // Neither a tap where the button was nor a direct Hide may make a closed box report again.
    engine_test::Tap(kOneButton);
    box->Hide(1);
    StepSeconds(1.0f);
    EXPECT_EQ(owner_.reports.size(), 1u);
    EXPECT_EQ(box->hides, 1);
}

TEST_F(MessageBoxTest, TheSecondOfTwoButtonsReportsTwo) {
    engine::RefPtr<TestBox> box(Show("btn3", "btn3"));
    // The second button is at (120, -120) from the centre: 640 + 120 = 760 and 400 - 120 = 280.
    engine_test::Tap({760, 280});
    StepSeconds(0.6f);
    EXPECT_EQ(owner_.reports, (std::vector<Report>{{box.Get(), 2}}));
}

TEST_F(MessageBoxTest, TouchesOutsideTheButtonsReachNothingBeneath) {
    Show("btn3");
    // The three points are bare background, a place outside the box, and the spot above the
    // scene's own button.
    for (Vec2 at : {kOnBackground, kOffTheBox, Vec2{640, 550}}) {
        engine_test::Tap(at);
    }
    engine_test::Drag({1200, 700}, {1000, 600});
    EXPECT_EQ(scene_->touches, 0);
    EXPECT_EQ(scene_->buttonTaps, 0);
    EXPECT_TRUE(owner_.reports.empty());

    // Once the box has gone, the scene hears again.
    engine_test::Tap(kOneButton);
    StepSeconds(0.6f);
    // The scene's button takes this tap itself, so it adds to buttonTaps and not to touches; the
    // next tap hits no button and adds the one touch.
    engine_test::Tap({640, 550});
    engine_test::Tap(kOffTheBox);
    EXPECT_EQ(scene_->buttonTaps, 1);
    EXPECT_EQ(scene_->touches, 1);
}

TEST_F(MessageBoxTest, SetMenuItemTextIgnoresIndexesWithoutAButton) {
    TestBox* box = Show("btn3");
    // -1 is below the range, 1 is a button place this box leaves empty, and 3 is past the third
    // button. None may change a caption or crash.
    box->SetMenuItemText(-1, "minus");
    box->SetMenuItemText(1, "missing");
    box->SetMenuItemText(3, "beyond");
    std::vector<std::string> captions;
    // Reads the captions afresh on each call. A button that has been given no text has no label
    // node and yields the placeholder.
    const auto collect = [&] {
        captions.clear();
        for (const auto& child : box->GetChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child.Get())) {
                for (const auto& item : menu->GetChildren()) {
                    auto* label = dynamic_cast<engine::Label*>(
                        static_cast<CMenuItemFrame*>(item.Get())->GetNode());
                    captions.push_back(label != nullptr ? label->GetString() : "<none>");
                }
            }
        }
    };
    collect();
    EXPECT_EQ(captions, std::vector<std::string>{"<none>"});
    box->SetMenuItemText(0, "OK");
    collect();
    EXPECT_EQ(captions, std::vector<std::string>{"OK"});
}

TEST_F(MessageBoxTest, TheBackKeyPressesTheLastButtonAndNotTheScene) {
    // A null b2 or b3 means no such button, and code is the number of the last button present,
    // which the key should press.
    struct KeyCase {
        const char* b2;
        const char* b3;
        KeyCode key;
        int code;
    };
    for (const KeyCase& c :
         {KeyCase{nullptr, nullptr, KeyCode::Back, 1}, KeyCase{"btn3", nullptr, KeyCode::Back, 2},
          KeyCase{"btn3", "btn3", KeyCode::Back, 3},
          KeyCase{"btn3", "btn3", KeyCode::Backspace, 3}}) {
        SCOPED_TRACE(c.code);
        // The owner is shared by all rounds, so old reports must go before the next box is made.
        owner_.reports.clear();
        engine::RefPtr<TestBox> box(Show("btn3", c.b2, c.b3));
        engine_test::PressKey(c.key);
        engine_test::PressKey(c.key);  // during the fade: swallowed, nothing more
        EXPECT_TRUE(scene_->keys.empty());
        EXPECT_EQ(scene_->closes, 0);
        // Lets the closing finish, so that the next round starts without this box on the scene.
        StepSeconds(0.6f);
        EXPECT_EQ(owner_.reports, (std::vector<Report>{{box.Get(), c.code}}));
    }
    engine_test::PressKey(KeyCode::Back);
    // Exactly one key is recorded: the eight presses made in the loop never reached the scene.
    EXPECT_EQ(scene_->keys, std::vector<KeyCode>{KeyCode::Back});
    EXPECT_EQ(scene_->closes, 1);
}

TEST_F(MessageBoxTest, OtherKeysPassToTheScene) {
    Show("btn3");
    engine_test::PressKey(KeyCode::Return);
    EXPECT_EQ(scene_->keys, std::vector<KeyCode>{KeyCode::Return});
}

TEST_F(MessageBoxTest, AMissingBackgroundLeavesTheConstantLayout) {
    // Must exist before the box is made, since the missing art is reported during construction.
    const duo_test::WarningRecorder warnings;
    engine::RefPtr<TestBox> box(Show("btn3", nullptr, nullptr, true, "no_such_art"));
    EXPECT_EQ(box->GetRect(), engine::Rect());
    // Without a background the height counts as zero, so the 80 above the lower edge stays as it
    // is: 80 - 0/2, where a 400 high one gives 80 - 200 = -120.
    EXPECT_EQ(ButtonPositions(box.Get()), (std::vector<Vec2>{{0, 80}}));
    EXPECT_EQ(warnings.Lines(),
              std::vector<std::string>{"ui: message box: no art for its background no_such_art, "
                                       "left out"});
    StepSeconds(0.5f);
    EXPECT_EQ(box->shows, 1);
    box->OnButton1(nullptr);
    StepSeconds(0.6f);
    EXPECT_EQ(owner_.reports, (std::vector<Report>{{box.Get(), 1}}));
}

TEST_F(MessageBoxTest, AButtonOrPictureWithoutArtIsLeftOutAndNamed) {
    const duo_test::WarningRecorder warnings;
    TestBox* box = Show("btn3", "no_such_button");
    // The button that remains keeps its place in the two-button layout, at x -120, and does not
    // move to the middle.
    EXPECT_EQ(ButtonPositions(box), (std::vector<Vec2>{{-120, -120}}));
    EXPECT_EQ(box->AddSprite("no_such_picture", {10, 10}), nullptr);
    EXPECT_EQ(warnings.Lines(),
              (std::vector<std::string>{
                  "ui: message box: no art for its button no_such_button, left out",
                  "ui: message box: no art for its picture no_such_picture, left out"}));
}

TEST_F(MessageBoxTest, ADefaultBoxClosesWithoutAnOwner) {
    // This kind of box takes no callback, so closing has nobody to report to and must still remove
    // the box.
    engine::RefPtr<CDefMessageBox> box(engine::CreateAutoreleased<CDefMessageBox>(
        "messagebox", scene_, "btn3", nullptr, nullptr, true));
    Step();
    EXPECT_EQ(box->GetParent(), scene_);
    engine_test::Tap(kOneButton);
    StepSeconds(0.6f);
    EXPECT_EQ(box->GetParent(), nullptr);
}

TEST_F(MessageBoxTest, AMissingParentOrBackgroundStopsTheProgram) {
    // Each death check then runs in a freshly started process that comes back to this test, not in
    // a bare fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(engine::CreateAutoreleased<CDefMessageBox>("messagebox", nullptr, "btn3", nullptr,
                                                            nullptr, true),
                 "Father_ && background");
    EXPECT_DEATH(
        engine::CreateAutoreleased<CDefMessageBox>("", scene_, "btn3", nullptr, nullptr, true),
        "Father_ && background");
}

// On a wide screen the box is drawn narrower; a touch beside a button as drawn must not slip
// through to the scene even where the unscaled button would have been.
TEST_F(MessageBoxTest, AScaledBoxSwallowsTouchesBesideItsDrawnButtons) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process keeps the changed screen size away from other tests. Unscaled, the button
    // would span x 560 to 720 and so cover 715. Results leave the child through its exit code and
    // the printed line.
    EXPECT_EXIT(
        {
            CEnviroment::Instance().SetScreenSize(1920, 1080);
            Show("btn3");
            // The button spans x 568..712 as drawn (0.9 of 160 wide); 715 lies beside it.
            engine_test::Tap({715, 280});
            const bool swallowed = scene_->touches == 0 && owner_.reports.empty();
            engine_test::Tap({705, 280});
            StepSeconds(0.6f);
            const bool tapped = owner_.reports.size() == 1;
            std::fprintf(stderr, "scaled box %s %s\n", swallowed ? "swallowed" : "leaked",
                         tapped ? "tapped" : "missed");
            std::exit(swallowed && tapped ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "scaled box swallowed tapped");
}

}  // namespace

namespace {

// The label's box as drawn, in the notice box's background coordinates.
float DrawnHeight(const engine::Label* label) {
    // The content size leaves the scale out: a label 300 high at scale 0.5 is drawn 150 high.
    return label->GetContentSize().height * label->GetScaleY();
}

}  // namespace

TEST_F(MessageBoxTest, ANoticeWrapsALongLineAndShrinksOnlyATallTextIntoTheBox) {
    // Makes 11 lines; the third case joins two of these into 22, too tall for the room at full
    // size.
    std::string ten = "Intro";
    for (int i = 1; i <= 10; ++i) {
        ten += "\n" + std::to_string(i) + ".  100 XP   2023-11-14 19:26";
    }
    const std::string longLine =
        "No entries yet: win a level, and the experience points you then have in all become "
        "the first.";
    // A line wider than the box wraps at full size; only text taller than its room shrinks.
    const std::pair<std::string, bool> cases[] = {
        {"One line", true}, {longLine, true}, {ten + "\n" + ten, false}};
    for (const auto& [text, fullSize] : cases) {
        CNoticeBox* box = CNoticeBox::CreateInstance(scene_, "Total experience", text);
        Step();
        ASSERT_NE(box->GetTitleLabel(), nullptr);
        ASSERT_NE(box->GetTextLabel(), nullptr);
        EXPECT_EQ(box->GetTitleLabel()->GetString(), "Total experience");
        EXPECT_EQ(box->GetTextLabel()->GetString(), text);
        const float height = box->GetRect().size.height;
        // The text stays between the title and the button row, whatever its length (the box's
        // children are placed from its centre).
        const engine::Label* label = box->GetTextLabel();
        // Moves the label's middle to a height above the lower edge. In a box 400 high, the text
        // must then stay between 120 and 340.
        const float middle = label->GetPositionY() + height / 2.0f;
        EXPECT_GE(middle - DrawnHeight(label) / 2.0f, 120.0f) << text;
        EXPECT_LE(middle + DrawnHeight(label) / 2.0f, height - 60.0f) << text;
        EXPECT_LE(label->GetContentSize().width * label->GetScaleX(), box->GetRect().size.width);
        // An exact comparison works because a text that fits keeps its scale of one untouched.
        EXPECT_EQ(label->GetScaleX() == 1.0f, fullSize) << text;
    }
}
