/*
 * Builds the main menu and turns each press into a scene change, a command to the host or a web
 * page. The two switches mirror CGOptions: the constructor sets them from the saved options, and a
 * press flips switch and option together. A flag shared by all instances lets only the first menu
 * built in a run report the player's record.
 */
#include "scenes/mainscene.h"

#include "app/audio.h"
#include "app/command.h"
#include "app/serverconfig.h"
#include "content/framemgr.h"
#include "game/clocktext.h"
#include "storage/options.h"
#include "storage/storagedata.h"

namespace {

const engine::Vec2 kPlayAt(1036.0f, 573.0f);
const engine::Vec2 kHelpAt(1036.0f, 435.0f);
const engine::Vec2 kMusicAt(931.0f, 250.0f);
const engine::Vec2 kSoundAt(1036.0f, 250.0f);
const engine::Vec2 kLeaderboardAt(1141.0f, 250.0f);
const engine::Vec2 kSettingsAt(1222.0f, 742.0f);

// The switches count the other way round from a boolean: an option that is on gives state 0, one
// that is off gives 1.
int StateFor(bool on) {
    return on ? 0 : 1;
}

void Toggle(CSwitchMenuItem* item) {
    if (item != nullptr) {
        // State 0 goes to (0 + 1) % 2 = 1 and state 1 to (1 + 1) % 2 = 0. The option is not
        // consulted here, so the two agree only because the constructor started them alike.
        item->Switch((item->GetIndex() + 1) % 2, false);
    }
}

}  // namespace

CMainScene::CMainScene(CSceneCallBack* callback)
    : CBaseScene(callback, kBackground, {.aspectFix = true}) {
    CFrameMgr::Instance();  // the buttons are made from the main sheet's frames
    AddMenuItem(
        "btn1", "Play", [this](engine::Ref* sender) { OnPlay(sender); }, kPlayAt);
    AddMenuItem(
        "btn2", "FAQs", [this](engine::Ref* sender) { OnHelp(sender); }, kHelpAt);
    musicSwitch_ = AddSwitchMenuItem(
        "main_music", [this](engine::Ref* sender) { OnMusic(sender); }, kMusicAt);
    soundSwitch_ = AddSwitchMenuItem(
        "main_sound", [this](engine::Ref* sender) { OnSound(sender); }, kSoundAt);
    const CGOptions& options = CGOptions::Instance();
    if (soundSwitch_ != nullptr) {
        soundSwitch_->Switch(StateFor(options.GetSoundFx()), false);
    }
    if (musicSwitch_ != nullptr) {
        musicSwitch_->Switch(StateFor(options.GetMusic()), false);
    }
    AddMenuItem(
        "leaderboard", [this](engine::Ref* sender) { OnLeaderboard(sender); }, kLeaderboardAt);
    settings_ = AddMenuItem(
        "settings", [this](engine::Ref* sender) { OnSettings(sender); }, kSettingsAt);
    SendRecordOnce();
}

void CMainScene::OnClose() {
    // No ShowScene here: the menu stays up while the host deals with the request.
    SendCommand("exit", "faq");
}

bool CMainScene::onKeyDown(engine::KeyCode code) {
    if (code == engine::KeyCode::F1) {
        CAudio::Instance().ButtonClick();
        ShowScene(SceneCode::HowToPlay, 0);
        return true;
    }
    if (code == engine::KeyCode::S) {
        // OnSettings plays the click itself and ignores its sender, so null will do. Keys not
        // handled here go on to the base class, which the back key depends on.
        OnSettings(nullptr);
        return true;
    }
    return CBaseScene::onKeyDown(code);
}

void CMainScene::OnHelp(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    OpenUrl(HelpUrl());
}

void CMainScene::OnPlay(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    ShowScene(SceneCode::Board, 0);
}

void CMainScene::OnMusic(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    // A missing switch is passed over, but the option still flips and is saved.
    Toggle(musicSwitch_);
    CGOptions::Instance().ToggleMusic();
    CGOptions::Instance().Save();
}

void CMainScene::OnSound(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();  // heard only while sound is still on
    Toggle(soundSwitch_);
    CGOptions::Instance().ToggleSoundFx();
    CGOptions::Instance().Save();
}

void CMainScene::OnLeaderboard(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    SendCommand("show_leaderboard", "");
}

void CMainScene::OnSettings(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    ShowScene(SceneCode::Settings, 0);
}

std::string CMainScene::HelpUrl() {
    const CServerConfig& server = CServerConfig::Instance();
    // Nothing is put between the root and the page name, so the root has to end with its own
    // slash.
    return server.GetWebRoot() + "faq.php?" + server.GetCommonQuery();
}

std::string CMainScene::RecordText() {
    const CGStorageData& save = CGStorageData::Instance();
    const CGameData& data = save.gameData;
    // The fields are name=value pairs parted by bars, as in "XP=120|magnifier=2|extratime=0". Play
    // time goes through ClockText; the others are plain numbers.
    return "XP=" + std::to_string(data.GetXp()) +
           "|magnifier=" + std::to_string(data.GetMagnifier()) +
           "|extratime=" + std::to_string(data.GetExtraTime()) +
           "|freezetime=" + std::to_string(data.GetFreezeTime()) +
           "|passlevel=" + std::to_string(data.GetPassLevel()) +
           "|playtime=" + fund::ClockText(save.statistics.playTime) +
           "|RPT=" + std::to_string(save.statistics.reviewPrompts);
}

bool& CMainScene::RecordPending() {
    // The static inside the function starts as true on first use and outlives every scene. It is
    // not saved, so the next run reports again. The reference lets SendRecordOnce write to it.
    static bool pending = true;
    return pending;
}

bool CMainScene::IsRecordPending() {
    return RecordPending();
}

void CMainScene::SendRecordOnce() {
    if (!RecordPending()) {
        return;
    }
    // Cleared before the event goes out, so the record is tried once per run, whatever becomes of
    // the event.
    RecordPending() = false;
    Analytics::Event("Record", "info", RecordText());
}
