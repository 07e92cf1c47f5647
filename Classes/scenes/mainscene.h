// CMainScene: the hub after the splash. The play button leads into the puzzles
// (SceneCode::Board, the package selection); the other buttons open the help page on the
// web, show the leaderboard, and switch music and sound effects on and off, saving the
// switches at once. The back key asks the host to end the application and leaves the scene
// as it is. The first main menu of a run also reports the player's record to analytics.
// A settings button in the top-right corner (and the S key) leads to the settings.
//
// Owned by the engine while it runs; the callback (the scene manager) is not owned.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Ref.h"
#include "ui/basescene.h"
#include "ui/menuitemframe.h"

class CMainScene : public CBaseScene {
public:
    static constexpr const char* kBackground = "bg1.jpg";

    explicit CMainScene(CSceneCallBack* callback);

    // Reached through the back key only: the scene has no close button.
    void OnClose() override;
    // F1, the desktop's help key, opens the game's own "How to play" page; S the settings;
    // the back key as in every scene.
    bool onKeyDown(engine::KeyCode code) override;
    virtual void OnHelp(engine::Ref* sender);
    virtual void OnPlay(engine::Ref* sender);
    virtual void OnMusic(engine::Ref* sender);
    virtual void OnSound(engine::Ref* sender);
    virtual void OnLeaderboard(engine::Ref* sender);
    void OnSettings(engine::Ref* sender);

    // Either is null when its frames are missing.
    CSwitchMenuItem* GetMusicSwitch() const { return musicSwitch_; }
    CSwitchMenuItem* GetSoundSwitch() const { return soundSwitch_; }
    CMenuItemFrame* GetSettingsButton() const { return settings_; }

    // The help page: the web root, "faq.php?" and the common server query.
    static std::string HelpUrl();
    // The player's record as the analytics event reports it, from the save as it stands.
    static std::string RecordText();
    // Whether this run's record is still to be sent (by the next main menu built).
    static bool IsRecordPending();

protected:
    ~CMainScene() override = default;

private:
    // The record goes out with the first main menu of the run only.
    static void SendRecordOnce();
    static bool& RecordPending();

    CSwitchMenuItem* soundSwitch_ = nullptr;  // held by the scene's menu; state 0 = on
    CSwitchMenuItem* musicSwitch_ = nullptr;
    CMenuItemFrame* settings_ = nullptr;
};
