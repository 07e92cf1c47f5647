/*
 * Lays out a page of volume sliders, switches and two buttons, and carries what the player does
 * with them into CGSettings. The constructor fills each control from the stored settings; after
 * that the controls call back into the scene, which sets the new value, refreshes what is shown
 * and saves. The volume handlers save when the slider reports it is done, while both switches
 * share Flip, which saves at each tap. The reset button works in two steps: a question first, then
 * OnResetAnswer, whose outcome appears as a fading note. Controls and labels may be null when they
 * could not be made, so the code that uses them checks first.
 */
#include "scenes/settingsscene.h"

#include <functional>

#include "app/audio.h"
#include "app/command.h"
#include "app/enviroment.h"
#include "content/framemgr.h"
#include "content/packagedata.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/SpriteFrameCache.h"
#include "game/progressreset.h"
#include "scenes/querydialog.h"
#include "storage/settings.h"

namespace {

using Answer = std::function<void(void*, int)>;

constexpr const char* kFont = "font.ttf";
constexpr float kLabelX = 250.0f;
constexpr float kControlX = 700.0f;
constexpr float kToggleX = 590.0f;
constexpr float kValueX = 950.0f;
constexpr float kMusicY = 590.0f;
constexpr float kEffectsY = 500.0f;
constexpr float kFullscreenY = 410.0f;
constexpr float kRelaxedY = 320.0f;
constexpr float kHintY = 278.0f;
constexpr engine::Vec2 kHowToPlayAt{430.0f, 180.0f};
constexpr engine::Vec2 kResetAt{850.0f, 180.0f};
constexpr engine::Vec2 kNoteAt{640.0f, 118.0f};
constexpr float kRowFontSize = 32.0f;
constexpr float kHintFontSize = 20.0f;
constexpr engine::Color4B kInk{31, 42, 68, 255};
constexpr float kNoteSeconds = 2.5f;

constexpr const char* kResetQuestion =
    "Reset all progress?\n"
    "Cleared levels, best times, experience,\n"
    "tools and play time start afresh.\n"
    "Installed packages stay.";

// The switches count their states the other way round from a bool: true gives 0 and false gives 1.
// A setting has to pass through here before it reaches Switch.
int StateFor(bool on) {
    return on ? 0 : 1;
}

// Gives null when the label cannot be created, so callers check the result; they also add it to
// the scene and place it. An anchor of {0, 0.5} makes the position the middle of the text's left
// edge, which lines up rows of different lengths; {0.5, 0.5} centres the text on it.
engine::Label* MakeText(const std::string& text, float size, engine::Vec2 anchor) {
    engine::Label* label = engine::Label::CreateWithTTF(text, kFont, size);
    if (label != nullptr) {
        label->SetTextColor(kInk);
        label->SetAnchorPoint(anchor);
    }
    return label;
}

}  // namespace

CSettingsScene::CSettingsScene(CSceneCallBack* callback)
    : CBaseScene(callback, kBackground, {.hasClose = true, .aspectFix = true}) {
    CFrameMgr::Instance();  // the close button and the reset question's come from the main sheet
    // The sheet has to be loaded before the sliders, switches and long buttons below are made from
    // its frames. The destructor takes it out of the cache again.
    engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile(kSheet, kSheetTexture);
    InsetCloseItem();
    const CGSettings& settings = CGSettings::Instance();
    AddRowLabel("Music", kMusicY);
    // The last argument is passed by reference: AddSlider stores the percentage label it makes in
    // musicValue_, where OnMusicVolume finds it later.
    music_ = AddSlider(
        kMusicY, settings.GetMusicVolume(), [this](int v, bool done) { OnMusicVolume(v, done); },
        musicValue_);
    AddRowLabel("Effects", kEffectsY);
    effects_ = AddSlider(
        kEffectsY, settings.GetEffectsVolume(),
        [this](int v, bool done) { OnEffectsVolume(v, done); }, effectsValue_);
    // The arrow keys start on the music slider. This has to follow its creation, or keyed_ would
    // stay null and left and right would do nothing here until a slider was chosen.
    keyed_ = music_;
    AddRowLabel("Fullscreen", kFullscreenY);
    fullscreen_ = AddSwitchMenuItem("toggle", [this](engine::Ref* sender) { OnFullscreen(sender); },
                                    {kToggleX, kFullscreenY});
    AddRowLabel("Relaxed play", kRelaxedY);
    relaxed_ = AddSwitchMenuItem("toggle", [this](engine::Ref* sender) { OnRelaxed(sender); },
                                 {kToggleX, kRelaxedY});
    if (engine::Label* hint = MakeText("No countdown and no time penalty; a win sets no best time.",
                                       kHintFontSize, {0.0f, 0.5f})) {
        AddChild(hint);
        hint->SetPosition(kLabelX, kHintY);
        CEnviroment::Instance().CorrectAspect(*hint);
    }
    // The switches are made without being told their setting, so each is put into the stored state
    // here. The items are paired by value, so this must come after both have been created.
    for (auto [item, on] : {std::pair{fullscreen_, settings.GetFullscreen()},
                            std::pair{relaxed_, settings.GetRelaxed()}}) {
        if (item != nullptr) {
            item->Switch(StateFor(on), false);
        }
    }
    howToPlay_ = AddMenuItem(
        "btn9", "How to play", [this](engine::Ref* sender) { OnHowToPlay(sender); }, kHowToPlayAt);
    reset_ = AddMenuItem(
        "btn8", "Reset progress", [this](engine::Ref* sender) { OnReset(sender); }, kResetAt);
}

// Without a label the row still gets its control, as the two are made independently.
void CSettingsScene::AddRowLabel(const std::string& text, float y) {
    if (engine::Label* label = MakeText(text, kRowFontSize, {0.0f, 0.5f})) {
        AddChild(label);
        label->SetPosition(kLabelX, y);
        CEnviroment::Instance().CorrectAspect(*label);
    }
}

CSettingsScene::~CSettingsScene() {
    engine::SpriteFrameCache::Instance().RemoveSpriteFramesFromFile(kSheet);
}

// Makes the slider and, to its right, the label with its percentage. When the slider cannot be
// made, shown is left as it was, which is null for both callers; when only the label fails, the
// slider is still returned and works without a number.
CSlider* CSettingsScene::AddSlider(float y, int value, CSlider::Changed changed,
                                   engine::Label*& shown) {
    CSlider* slider = CSlider::Create(std::move(changed));
    if (slider == nullptr) {
        return nullptr;
    }
    AddChild(slider);
    slider->SetPosition(kControlX, y);
    slider->SetValue(value);
    CEnviroment::Instance().CorrectAspect(*slider);
    shown = MakeText("", kRowFontSize, {0.0f, 0.5f});
    if (shown != nullptr) {
        // These are all the characters ShowValue writes for a volume of 0 or more. A change to its
        // format, such as a space before the percent sign, has to be matched here.
        shown->ComposeFromGlyphs("0123456789%");
        AddChild(shown);
        shown->SetPosition(kValueX, y);
        CEnviroment::Instance().CorrectAspect(*shown);
        // The label was created empty, so the starting value is written here; a stored volume of
        // 70 reads "70%" before the slider is touched.
        ShowValue(shown, value);
    }
    return slider;
}

// Accepts a null label because the volume handlers pass theirs on unchecked.
void CSettingsScene::ShowValue(engine::Label* label, int value) {
    if (label != nullptr) {
        label->SetString(std::to_string(value) + "%");
    }
}

void CSettingsScene::OnClose() {
    ShowScene(SceneCode::MainMenu, 0);
}

// Runs for each report from the slider. The volume and the number follow every one, but the
// settings are saved just for the report with done set, so a drag does not write them at each
// step. Touching the slider also gives it the arrow keys.
void CSettingsScene::OnMusicVolume(int value, bool done) {
    keyed_ = music_;
    CGSettings& settings = CGSettings::Instance();
    settings.SetMusicVolume(value);  // heard at once: the music plays on at the new volume
    ShowValue(musicValue_, value);
    if (done) {
        settings.Save();
    }
}

void CSettingsScene::OnEffectsVolume(int value, bool done) {
    keyed_ = effects_;
    CGSettings& settings = CGSettings::Instance();
    settings.SetEffectsVolume(value);
    ShowValue(effectsValue_, value);
    if (done) {
        settings.Save();
        // The click has to come after SetEffectsVolume, or it would be heard at the old volume. It
        // waits for done so that a drag does not set off a run of clicks.
        CAudio::Instance().ButtonClick();  // how loud an effect is now
    }
}

void CSettingsScene::OnFullscreen(engine::Ref* /*sender*/) {
    const bool on = Flip(&CGSettings::GetFullscreen, &CGSettings::SetFullscreen, fullscreen_);
    // Flip returns the value it has just stored, so the command carries the new state: a tap while
    // fullscreen is off sends "on".
    SendCommand("fullscreen", on ? "on" : "off");
}

void CSettingsScene::OnRelaxed(engine::Ref* /*sender*/) {
    Flip(&CGSettings::GetRelaxed, &CGSettings::SetRelaxed, relaxed_);
}

// The getter and setter come as member pointers so that one path serves both switches. The new
// value is derived from the stored setting and not from what the item shows, so the setting
// changes even when item is null, and the item is then set to match it.
bool CSettingsScene::Flip(bool (CGSettings::*get)() const, void (CGSettings::*set)(bool),
                          CSwitchMenuItem* item) {
    CAudio::Instance().ButtonClick();
    CGSettings& settings = CGSettings::Instance();
    const bool on = !(settings.*get)();
    (settings.*set)(on);
    settings.Save();
    if (item != nullptr) {
        item->Switch(StateFor(on), false);
    }
    return on;
}

void CSettingsScene::OnHowToPlay(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    ShowScene(SceneCode::HowToPlay, 0);
}

void CSettingsScene::OnReset(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    // Nothing is reset yet; the work waits for OnResetAnswer.
    CQuestionDialog<Answer>::CreateInstance(
        this, [this](void* box, int code) { OnResetAnswer(box, code); }, kResetQuestion, "Reset",
        "Cancel");
}

void CSettingsScene::OnResetAnswer(void* /*box*/, int code) {
    if (code != 1) {
        return;
    }
    // The reset runs while the note's text is being chosen, and its result picks the wording. Any
    // answer other than 1 has already returned, without a note.
    ShowNote(ResetProgress(CLocalPackageData::Instance()) ? "Progress reset."
                                                          : "Some progress could not be reset.");
}

// The label is made at the first note and kept for later ones. If it cannot be made, the next call
// tries again.
void CSettingsScene::ShowNote(const std::string& text) {
    if (note_ == nullptr) {
        note_ = MakeText(text, kHintFontSize * 1.2f, {0.5f, 0.5f});
        if (note_ == nullptr) {
            return;
        }
        AddChild(note_);
        note_->SetPosition(kNoteAt);
        CEnviroment::Instance().CorrectAspect(*note_);
    }
    note_->SetString(text);
    // After an earlier note the label may be halfway through its fade or fully transparent. The
    // old sequence is stopped and the opacity restored first, or the new text would be dimmed or
    // stay invisible. The note then stands for 2.5 seconds and fades over 0.5, so it is gone after
    // 3.
    note_->StopAllActions();
    note_->SetOpacity(255);
    note_->RunAction(engine::Sequence::Create(
        {engine::DelayTime::Create(kNoteSeconds), engine::FadeOut::Create(0.5f)}));
}

bool CSettingsScene::onKeyDown(engine::KeyCode code) {
    using engine::KeyCode;
    if (code == KeyCode::UpArrow || code == KeyCode::DownArrow) {
        // With two sliders, up and down both mean "the other one". If the music slider is missing,
        // keyed_ starts null, equals music_, and the first press chooses the effects slider.
        keyed_ = keyed_ == music_ ? effects_ : music_;
        return true;
    }
    // With no slider chosen the key is not consumed here and goes on to the base scene.
    if ((code == KeyCode::LeftArrow || code == KeyCode::RightArrow) && keyed_ != nullptr) {
        keyed_->Step(code == KeyCode::RightArrow ? kKeyStep : -kKeyStep);
        return true;
    }
    if (code == KeyCode::F1) {
        OnHowToPlay(nullptr);
        return true;
    }
    return CBaseScene::onKeyDown(code);
}
