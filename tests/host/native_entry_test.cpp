/*
 * Drives the native entry functions as a host would and checks the game they start. The
 * NativeEntryTest suite launches once, with a headless view, and its tests then look at the same
 * director, view and global state, so a test that changes the window, the scheduler or the
 * listeners puts them back. What the launch logged and reported is copied aside, because each test
 * starts with empty records. The later tests call only DuoNativeSetEnvironment, with good, missing
 * and badly encoded texts, and check what the environment keeps and that every converted text is
 * released.
 */
#include "native_entry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/audio.h"
#include "app/enviroment.h"
#include "content/gdata.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "support/engine_state_guard.h"
#include "support/temp_dir.h"

namespace {

using Lines = std::vector<std::string>;

// Counts what the global state tells its observers.
struct Observer : CGDataCallBack {
    void OnEnterBackGroundChanged(bool background) override {
        backgroundCalls.push_back(background);
        journal.push_back(background ? "background" : "foreground");
    }
    void OnFirstPlayChanged(int firstPlay) override {
        journal.push_back("first play " + std::to_string(firstPlay));
    }
    void OnGlRestoreChanged(bool restore) override { restoreCalls.push_back(restore); }
    std::vector<bool> backgroundCalls;
    std::vector<bool> restoreCalls;
    // Holds background and first play calls in one list, because the launch test checks their
    // order against each other.
    std::vector<std::string> journal;
};

struct Views {
    // Counts the factory's calls, so a second view would show as 2; the other fields are the
    // arguments of the latest call.
    int made = 0;
    std::string title;
    int width = 0;
    int height = 0;
};

// The process gets one launch, as it would on a phone: the suite starts the game once, the
// way a host does (environment first, then the first renderer initialisation), and every
// test looks at that one running game.
class NativeEntryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engineState_ = std::make_unique<duo_test::EngineStateGuard>();
        dir_ = std::make_unique<duo_test::TempDir>();
        // Only lines tagged "main" are kept, so the other log output of the engine can't disturb
        // the exact comparisons.
        engine::SetLogSink([](engine::LogLevel, const std::string& tag, const std::string& text) {
            if (tag == "main") {
                mainLines_.push_back(text);
            }
        });
        // The view is made at 320x200 whatever size is asked for, so the 1920x1080 frame the first
        // test finds must have been set by the launch itself.
        host::SetViewFactory([](const std::string& title, int width, int height) {
            views_ = {views_.made + 1, title, width, height};
            return engine::GLView::CreateHeadless(320, 200);
        });
        // Joined before the launch, or the calls made during it would be missed.
        CGData::Instance().Join(&observer_);
        engineState_->UseResources(dir_->Path());
        engine::Director::Instance().SetDisplayStats(true);  // the launch turns it off

        const DuoHostString storage(*dir_ / "sdcard");
        const DuoHostString package("org.example.game");
        const DuoHostString user("user-1");
        // The environment has to come first: the launch makes its Info and More folders below the
        // storage and package names given here.
        DuoNativeSetEnvironment(&storage, &package, &user);
        DuoNativeInitRenderer(1920, 1080);
        // Copied now, since SetUp empties both records before the first test runs.
        launchLines_ = mainLines_;
        launchJournal_ = observer_.journal;
    }

    static void TearDownTestSuite() {
        // The observer and both callbacks are taken out while the static objects they write to
        // still exist. The engine guard then goes before the directory its resource path points
        // to.
        CGData::Instance().Leave(&observer_);
        host::SetViewFactory({});
        engine::SetLogSink({});
        engineState_.reset();
        dir_.reset();
    }

    void SetUp() override {
        mainLines_.clear();
        // Assigns into the same object, so the address given to Join stays valid while the records
        // start empty.
        observer_ = Observer();
    }

    // GoogleTest builds a new fixture object for each test, so whatever belongs to the one launch
    // has to be static.
    static std::unique_ptr<duo_test::EngineStateGuard> engineState_;
    static std::unique_ptr<duo_test::TempDir> dir_;
    static Lines mainLines_;
    static Lines launchLines_;
    static std::vector<std::string> launchJournal_;
    static Views views_;
    static Observer observer_;
};

std::unique_ptr<duo_test::EngineStateGuard> NativeEntryTest::engineState_;
std::unique_ptr<duo_test::TempDir> NativeEntryTest::dir_;
Lines NativeEntryTest::mainLines_;
Lines NativeEntryTest::launchLines_;
std::vector<std::string> NativeEntryTest::launchJournal_;
Views NativeEntryTest::views_;
Observer NativeEntryTest::observer_;

TEST_F(NativeEntryTest, TheFirstInitialisationMakesTheViewAndLaunchesTheGame) {
    ASSERT_GE(launchLines_.size(), 2u);
    // Only the first two lines are fixed; the launch may log more after them.
    EXPECT_EQ(Lines(launchLines_.begin(), launchLines_.begin() + 2),
              (Lines{"native init", "create application"}));
    EXPECT_EQ(views_.made, 1);
    EXPECT_EQ(views_.title, "Android app");
    EXPECT_NE(engine::Application::GetInstance(), nullptr);

    engine::Director& director = engine::Director::Instance();
    engine::GLView* view = director.GetOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetFrameSize(), engine::Size(1920, 1080));
    EXPECT_EQ(view->GetDesignResolutionSize(), engine::Size(1280, 800));
    EXPECT_EQ(view->GetResolutionPolicy(), engine::ResolutionPolicy::ExactFit);
    EXPECT_DOUBLE_EQ(director.GetAnimationInterval(), 1.0 / 30.0);
    EXPECT_FALSE(director.IsDisplayStats());

    // The launch gave the window size to the environment.
    EXPECT_EQ(CEnviroment::Instance().GetScale(), 2);
    // ExactFit stretches 1280x800 to 1920x1080, by 1.5 across and 1.35 down. The x factor 1.35 /
    // 1.5 = 0.9 takes the extra width back, and y stays at 1.
    EXPECT_FLOAT_EQ(CEnviroment::Instance().GetScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(CEnviroment::Instance().GetScaleY(), 1.0f);
    EXPECT_EQ(engine::FileUtils::Instance().GetSearchPaths().back(), "Resources/");

    // The background flag is cleared, then the scene manager is made: it finds no save (a
    // first play) and makes the storage folders.
    EXPECT_EQ(launchJournal_, (std::vector<std::string>{"foreground", "first play 1"}));
    EXPECT_TRUE(std::filesystem::is_directory(*dir_ / "sdcard/org.example.game/Info"));
    EXPECT_TRUE(std::filesystem::is_directory(*dir_ / "sdcard/org.example.game/More"));
}

// The environment's factors were made for the launch's 16:9; a window resized to 16:10 later
// gets factors made for 16:10 in its next frame, and the nodes corrected for 16:9 follow.
TEST_F(NativeEntryTest, TheCorrectionFollowsTheWindowsShape) {
    engine::Director& director = engine::Director::Instance();
    engine::GLView* view = director.GetOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetViewport(), engine::Rect(0, 0, 1920, 1080));
    CEnviroment& env = CEnviroment::Instance();
    ASSERT_FLOAT_EQ(env.GetScaleX(), 0.9f);
    director.MainLoop(1.0f / 30.0f);  // the launch's scene on stage
    ASSERT_NE(director.GetRunningScene(), nullptr);
    // The RefPtr keeps the node alive for the checks whatever the scene does with its own
    // reference.
    engine::RefPtr<engine::Node> corrected(engine::Node::Create());
    corrected->SetScale(2.0f);
    // From here the node's x scale is its own 2.0 times the current factor: 2.0 * 1.0 at 16:10 and
    // 2.0 * 0.9 = 1.8 at 16:9. The checks go there and back to show that the factor is applied to
    // the 2.0 and doesn't pile up from one change to the next.
    env.CorrectAspect(*corrected);
    director.GetRunningScene()->AddChild(corrected.Get());
    int heard = 0;
    engine::EventListenerCustom* listener = director.GetEventDispatcher().AddCustomEventListener(
        CEnviroment::kShapeChangedEvent, [&](engine::EventCustom*) { ++heard; });

    view->SetFrameSize(1280, 800);
    director.MainLoop(1.0f / 30.0f);
    EXPECT_EQ(view->GetViewport(), engine::Rect(0, 0, 1280, 800));
    EXPECT_FLOAT_EQ(env.GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(env.GetScaleY(), 1.0f);
    EXPECT_FLOAT_EQ(corrected->GetScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(corrected->GetScaleY(), 2.0f);
    EXPECT_EQ(heard, 1);
    director.MainLoop(1.0f / 30.0f);
    EXPECT_EQ(heard, 1) << "an unchanged window tells nobody";

    // This tests the way back and also leaves the shared view in the shape the launch gave it.
    view->SetFrameSize(1920, 1080);
    director.MainLoop(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(env.GetScaleX(), 0.9f);
    EXPECT_FLOAT_EQ(corrected->GetScaleX(), 1.8f);
    EXPECT_FLOAT_EQ(corrected->GetScaleY(), 2.0f);
    EXPECT_EQ(heard, 2);
    // The listener writes to a local variable and the node sits in the shared scene, so both must
    // be gone before the test returns.
    director.GetEventDispatcher().RemoveEventListener(listener);
    corrected->RemoveFromParent();
}

TEST_F(NativeEntryTest, TheLaunchMadeEveryFileReadDecipherContentFiles) {
    // The file is written to the suite's resource directory, so the bare name is found through the
    // search path.
    duo_test::WriteContentFile(*dir_ / "note.txt.cpt", "plain words");
    EXPECT_EQ(engine::FileUtils::Instance().GetStringFromFile("note.txt.cpt"), "plain words");
    EXPECT_FALSE(engine::FileUtils::Instance().IsPopupNotify()) << "a missing file shows nothing";
}

TEST_F(NativeEntryTest, LaterInitialisationsRebuildTexturesAndFlipTheRestoreFlag) {
    engine::Director& director = engine::Director::Instance();
    engine::Image picture;
    // 4 by 4 pixels of 4 bytes each make 64 bytes.
    const std::vector<uint8_t> red(4 * 4 * 4, 0xFF);
    ASSERT_TRUE(
        picture.InitWithRawData(red.data(), red.size(), 4, 4, engine::PixelFormat::RGBA8888));
    ASSERT_TRUE(picture.SaveToFile(*dir_ / "red.png"));
    // Loaded from a file and not from memory, so its pixels can be read again after the renderer
    // is lost.
    engine::RefPtr<engine::Texture> texture = engine::TextureCache::Instance().AddImage("red.png");
    ASSERT_TRUE(texture);
    int recreatedEvents = 0;
    engine::EventListenerCustom* listener = director.GetEventDispatcher().AddCustomEventListener(
        engine::kEventRendererRecreated, [&](engine::EventCustom*) { ++recreatedEvents; });
    engine::Scene* scene = director.GetRunningScene();
    // The flag is flipped and not set, so the expected values are worked out from the state found
    // here.
    const bool before = CGData::Instance().GetGlRestore();

    // Two rounds show that the flag turns each time, to !before and then to before, which also
    // leaves it as it was found.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(director.GetOpenGLView()->RecreateRenderer());
        // Recreating the renderer drops the texture's backend at once; the entry call below has to
        // bring it back into the same texture object.
        EXPECT_EQ(texture->GetBackend(), nullptr);
        DuoNativeInitRenderer(1920, 1080);
        EXPECT_NE(texture->GetBackend(), nullptr) << "the file texture came back";
    }

    EXPECT_EQ(mainLines_, (Lines{"native init recreate", "native init recreate"}));
    EXPECT_EQ(observer_.restoreCalls, (std::vector<bool>{!before, before}));
    EXPECT_EQ(CGData::Instance().GetGlRestore(), before);
    EXPECT_EQ(recreatedEvents, 2);
    EXPECT_EQ(views_.made, 1) << "no second view";
    // The launch reports the cleared background flag to observers, so a second launch would leave
    // an entry here.
    EXPECT_TRUE(observer_.backgroundCalls.empty()) << "no second launch";
    EXPECT_EQ(director.GetRunningScene(), scene);
    director.GetEventDispatcher().RemoveEventListener(listener);
}

TEST_F(NativeEntryTest, TheBackgroundStopsTheFrameLoopAndTheForegroundStartsIt) {
    engine::Director& director = engine::Director::Instance();
    // One frame first, so that the launch's scene is surely the running one before it is
    // remembered.
    director.MainLoop(1.0f / 30.0f);
    engine::Scene* scene = director.GetRunningScene();
    int ticks = 0;
    // An interval of 0 runs the callback in every frame, so ticks shows whether the scheduler
    // moved as well as the frame counter.
    director.GetScheduler().Schedule([&](float) { ++ticks; }, this, 0.0f, false, "tick");
    engine::Application* app = engine::Application::GetInstance();
    ASSERT_NE(app, nullptr);

    app->ApplicationDidEnterBackground();
    const unsigned long frames = director.GetTotalFrames();
    director.MainLoop(1.0f / 30.0f);
    director.MainLoop(1.0f / 30.0f);
    EXPECT_FALSE(director.IsAnimating());
    EXPECT_EQ(director.GetTotalFrames(), frames);
    EXPECT_EQ(ticks, 0);

    app->ApplicationWillEnterForeground();
    // Exactly one frame and one tick are added: the two loop calls made in the background are not
    // caught up.
    director.MainLoop(1.0f / 30.0f);
    EXPECT_TRUE(director.IsAnimating());
    EXPECT_EQ(director.GetTotalFrames(), frames + 1);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(director.GetRunningScene(), scene);
    EXPECT_EQ(observer_.backgroundCalls, (std::vector<bool>{true, false}));
    // The callback refers to the local counter and is filed under this test object, and neither
    // outlives the test.
    director.GetScheduler().UnscheduleAllForTarget(this);
}

TEST_F(NativeEntryTest, TheBackgroundPausesTheSoundAndTheForegroundResumesTheMusic) {
    engine::AudioEngine& sound = engine::AudioEngine::Instance();
    engineState_->UseSilentAudio();
    // The checks read the play state and not decoded sound, so three bytes per file are enough.
    duo_test::WriteBytes(*dir_ / "background.mp3", {1, 2, 3});
    duo_test::WriteBytes(*dir_ / "loop.wav", {1, 2, 3});
    CAudio::Instance().StartMusic();
    CAudio::Instance().PlaySoundFx("loop.wav", true);
    ASSERT_EQ(sound.GetMusicState(), engine::AudioEngine::MusicState::Playing);
    ASSERT_EQ(sound.GetPlayingEffectCount(), 1u);
    engine::Application* app = engine::Application::GetInstance();

    app->ApplicationDidEnterBackground();
    EXPECT_EQ(sound.GetMusicState(), engine::AudioEngine::MusicState::Paused);
    EXPECT_EQ(sound.GetPlayingEffectCount(), 0u);
    app->ApplicationWillEnterForeground();
    EXPECT_EQ(sound.GetMusicState(), engine::AudioEngine::MusicState::Playing);
    EXPECT_EQ(sound.GetPlayingEffectCount(), 0u) << "effects are not resumed";
    // Ends the sound here, so no music or effect runs on into another test.
    sound.End();
}

TEST(SetEnvironmentEntryTest, StoresThePackageNameAsTheApplicationIdToo) {
    const duo_test::TempDir dir;
    const DuoHostString storage(dir / "third");
    const DuoHostString package("org.third.game");
    const DuoHostString user("user-3");
    // The self storage directory is storage, a slash, package and a final slash, and the call also
    // creates it on disk.
    DuoNativeSetEnvironment(&storage, &package, &user);
    CEnviroment& env = CEnviroment::Instance();
    EXPECT_EQ(env.GetSelfStorageDir(), dir / "third/org.third.game/");
    EXPECT_EQ(env.GetAppID(), "org.third.game");
    EXPECT_EQ(env.GetUserID(), "user-3");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "third/org.third.game"));
    for (const DuoHostString* text : {&storage, &package, &user}) {
        // Counts conversions not yet given back; anything but 0 means the entry function kept a
        // text it had borrowed.
        EXPECT_EQ(text->outstanding, 0);
    }
}

struct EnvironmentCase {
    const char* what;
    bool storage;
    bool package;
    bool user;
    std::string badBytes;  // used in place of each missing text; null handle when empty
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EnvironmentCase; failures then show the case's label and not its bytes.
void PrintTo(const EnvironmentCase& c, std::ostream* out) {
    *out << c.what;
}

class SetEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {
protected:
    duo_test::TempDir dir_;
};

TEST_P(SetEnvironmentTest, StoresNothingUnlessAllThreeTextsConvert) {
    const EnvironmentCase& c = GetParam();
    CEnviroment& env = CEnviroment::Instance();
    // The environment is one object for the whole process and may hold values from earlier tests,
    // so the test compares with what it finds and not with empty texts.
    const std::string storageBefore = env.GetExternalStorageDir();
    const std::string packageBefore = env.GetPackageName();
    const std::string userBefore = env.GetUserID();

    // These texts differ from the ones other tests store, so keeping even one of them would show
    // as a change.
    const DuoHostString storage(dir_ / "other");
    const DuoHostString package("org.other.game");
    const DuoHostString user("user-2");
    const DuoHostString bad(c.badBytes);
    // Picks the argument for one position: "storage not UTF-8" passes bad, package and user, while
    // "no storage" passes null, package and user.
    auto pick = [&](bool good, const DuoHostString& text) {
        return good ? &text : (c.badBytes.empty() ? nullptr : &bad);
    };
    DuoNativeSetEnvironment(pick(c.storage, storage), pick(c.package, package), pick(c.user, user));

    EXPECT_EQ(env.GetExternalStorageDir(), storageBefore);
    EXPECT_EQ(env.GetPackageName(), packageBefore);
    EXPECT_EQ(env.GetUserID(), userBefore);
    // No folder may appear either, even when the storage text itself was good and a later one
    // failed.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "other"));
    // Covers the texts that converted well before another one failed; they have to be released on
    // that path too.
    for (const DuoHostString* text : {&storage, &package, &user, &bad}) {
        EXPECT_EQ(text->outstanding, 0) << "every converted text was released";
    }
}

// Each case spoils one text and leaves two good. The byte 0xFF can't occur in UTF-8, and 0xC0 0xAF
// is an overlong form that the standard forbids, so a converter that only looks at lead bytes
// would let the second one through.
INSTANTIATE_TEST_SUITE_P(
    MissingOrBad, SetEnvironmentTest,
    ::testing::Values(EnvironmentCase{"no storage", false, true, true, ""},
                      EnvironmentCase{"no package", true, false, true, ""},
                      EnvironmentCase{"no user", true, true, false, ""},
                      EnvironmentCase{"storage not UTF-8", false, true, true, "/sd\xFF"},
                      EnvironmentCase{"user not UTF-8", true, true, false, "\xC0\xAF"}));

}  // namespace
