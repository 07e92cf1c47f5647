// CSettingsScene: the player's settings, from the main menu's settings button or its S key:
// the music's and the effects' volume (sliders, heard as they move: the music at once, an
// effect at the new volume when the slider is let go), fullscreen, relaxed play (no
// countdown), "How to play" (the game's own page, as F1 opens it; its close leads to the
// main menu) and "Reset progress" behind a question. Every change is written at once
// (CGSettings, and options.dat when a volume reaches or leaves 0). The close button and the
// back key lead back to the main menu.
//
// Owned by the engine while it runs; the callback (the scene manager) is not owned.
#pragma once

#include <functional>
#include <string>

#include "engine/Label.h"
#include "storage/settings.h"
#include "ui/basescene.h"
#include "ui/menuitemframe.h"
#include "ui/slider.h"

class CSettingsScene : public CBaseScene {
public:
    static constexpr const char* kBackground = "bg5.jpg";
    // The sliders, switches and long buttons only this scene shows: a sheet of its own, read
    // as the scene is made and let go with it, so the main sheet that every other scene holds
    // does not carry them.
    static constexpr const char* kSheet = "settings.plist.cpt";
    static constexpr const char* kSheetTexture = "settings.png.cpt";
    // How far the left and right keys move a slider.
    static constexpr int kKeyStep = 10;

    explicit CSettingsScene(CSceneCallBack* callback);

    void OnClose() override;
    // Up and down choose a slider (the music's at first, else the one touched last), left
    // and right move it; F1 opens "How to play"; the back key leaves.
    bool onKeyDown(engine::KeyCode code) override;

    void OnMusicVolume(int value, bool done);
    void OnEffectsVolume(int value, bool done);
    void OnFullscreen(engine::Ref* sender);
    void OnRelaxed(engine::Ref* sender);
    void OnHowToPlay(engine::Ref* sender);
    void OnReset(engine::Ref* sender);
    // The question's answer: 1 resets, 2 keeps everything.
    void OnResetAnswer(void* box, int code);

    // Null where the art is missing.
    CSlider* GetMusicSlider() const { return music_; }
    CSlider* GetEffectsSlider() const { return effects_; }
    CSwitchMenuItem* GetFullscreenSwitch() const { return fullscreen_; }
    CSwitchMenuItem* GetRelaxedSwitch() const { return relaxed_; }
    CMenuItemFrame* GetHowToPlayButton() const { return howToPlay_; }
    CMenuItemFrame* GetResetButton() const { return reset_; }
    engine::Label* GetNoteLabel() const { return note_; }

protected:
    ~CSettingsScene() override;

private:
    void AddRowLabel(const std::string& text, float y);
    CSlider* AddSlider(float y, int value, CSlider::Changed changed, engine::Label*& shown);
    void ShowValue(engine::Label* label, int value);
    void ShowNote(const std::string& text);
    // A switch's setting turned over, kept and shown; the new value.
    bool Flip(bool (CGSettings::*get)() const, void (CGSettings::*set)(bool),
              CSwitchMenuItem* item);

    CSlider* music_ = nullptr;  // children of the scene
    CSlider* effects_ = nullptr;
    CSlider* keyed_ = nullptr;  // the slider the arrow keys move
    engine::Label* musicValue_ = nullptr;
    engine::Label* effectsValue_ = nullptr;
    engine::Label* note_ = nullptr;
    CSwitchMenuItem* fullscreen_ = nullptr;  // held by the scene's menu; state 0 = on
    CSwitchMenuItem* relaxed_ = nullptr;
    CMenuItemFrame* howToPlay_ = nullptr;
    CMenuItemFrame* reset_ = nullptr;
};
