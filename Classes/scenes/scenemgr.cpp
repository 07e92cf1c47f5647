#include "scenes/scenemgr.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

#include "app/command.h"
#include "app/enviroment.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "game/levelscene.h"
#include "game/playscene.h"
#include "game/rewarddialog.h"
#include "scenes/companyscene.h"
#include "scenes/howtoplayscene.h"
#include "scenes/mainscene.h"
#include "scenes/packagescene.h"
#include "scenes/settingsscene.h"
#include "scenes/shopscene.h"
#include "scenes/startscene.h"
#include "storage/settings.h"
#include "storage/storagedata.h"
#include "ui/basescene.h"

namespace {

// Gives each scene class a maker with the same plain function signature, so that a table row can
// hold it as a pointer.
template <typename T>
engine::Scene* Make(CSceneCallBack* callback) {
    return engine::CreateAutoreleased<T>(callback);
}

// The launch shows the start scene; it is no end code, so no scene can end with it.
constexpr CSceneMgr::Route kLaunch = {CSceneMgr::kLaunchCode, "start", false, &Make<CStartScene>};

// The end-code table, in one place: a scene joins the game by filling in its maker.
// The catalogue reports the page "level", as the level selection does.
constexpr CSceneMgr::Route kRoutes[] = {
    {SceneCode::Splash, "company", false, &Make<CCompanyScene>},
    {SceneCode::MainMenu, "main", true, &Make<CMainScene>},
    {SceneCode::Play, "play", true, &Make<CPlayScene>},
    {SceneCode::Levels, "level", true, &Make<CLevelScene>, &CLevelScene::PicturesToKeep},
    {SceneCode::Catalogue, "level", true, &Make<CShopScene>},
    {SceneCode::Board, "package", true, &Make<CPackageScene>},
    {SceneCode::HowToPlay, "howtoplay", false, &Make<CHowToPlayScene>},
    // Beyond the table above: the same level again, the next one (the play scene made it
    // current), the settings.
    {SceneCode::Retry, "play", true, &Make<CPlayScene>},
    {SceneCode::Next, "play", true, &Make<CPlayScene>},
    {SceneCode::Settings, "settings", false, &Make<CSettingsScene>},
};

}  // namespace

const CSceneMgr::Route& CSceneMgr::GetLaunchRoute() {
    return kLaunch;
}

void CSceneMgr::PrepareLaunch() {
    engine::TextureCache::Instance().Prefetch(CStartScene::GetPictures());
    CStartScene::Prepare();
}

CSceneMgr& CSceneMgr::Instance() {
    static CSceneMgr instance;
    return instance;
}

const CSceneMgr::Route* CSceneMgr::FindRoute(SceneCode code) {
    const auto it = std::find_if(std::begin(kRoutes), std::end(kRoutes),
                                 [code](const Route& route) { return route.code == code; });
    return it != std::end(kRoutes) ? &*it : nullptr;
}

CSceneMgr::CSceneMgr() {
    engine::FileUtils::Instance().SetPopupNotify(false);
    checkpoint_ = engine::Clock::NowSeconds();
    srand48(static_cast<long>(checkpoint_));

    const std::string dir = CEnviroment::Instance().GetSelfStorageDir();
    CGStorageData& save = CGStorageData::Instance();
    save.SetFileName(dir + "save.dat");
    const bool loaded = save.Load();
    CGData::Instance().SetFirstPlay(!loaded);
    DUO_LOGD("main", "save %s, first play %d", loaded ? "loaded" : "not loaded", loaded ? 0 : 1);

    for (const std::string& folder : {dir, dir + "More", dir + "Info"}) {
        ::mkdir(folder.c_str(), 0777);  // an existing folder is fine
    }
    CGSettings& settings = CGSettings::Instance();
    settings.SetFileName(dir + CGSettings::kFileName);
    settings.Load();
    CGData::Instance().Join(this);
}

CSceneMgr::~CSceneMgr() {
    CGData::Instance().Leave(this);
}

void CSceneMgr::Run() {
    ShowStart();
}

void CSceneMgr::OnSceneEnd(engine::Scene* /*scene*/, int32_t code, int32_t /*param*/) {
    SetPlayTime();
    ShowCode(static_cast<SceneCode>(code));
}

// The checkpoint restarts on return because SetPlayTime would otherwise count the whole absence at
// the next scene change.
void CSceneMgr::OnEnterBackGroundChanged(bool background) {
    if (background) {
        SetPlayTime();
    } else {
        checkpoint_ = engine::Clock::NowSeconds();
    }
}

void CSceneMgr::ShowStart() {
    Show(kLaunch);
}
void CSceneMgr::ShowCompany() {
    ShowCode(SceneCode::Splash);
}
void CSceneMgr::ShowMainMenu() {
    ShowCode(SceneCode::MainMenu);
}
void CSceneMgr::ShowPlay() {
    ShowCode(SceneCode::Play);
}
void CSceneMgr::ShowLevels() {
    ShowCode(SceneCode::Levels);
}
void CSceneMgr::ShowShop() {
    ShowCode(SceneCode::Catalogue);
}
void CSceneMgr::ShowPackage() {
    ShowCode(SceneCode::Board);
}

void CSceneMgr::ShowCode(SceneCode code) {
    if (const Route* route = FindRoute(code)) {
        Show(*route);
    }
}

void CSceneMgr::Show(const Route& route) {
    if (route.create == nullptr) {
        return;
    }
    Analytics::Page(route.page);
    const auto make = [this, route] {
        // The engine takes the scene over; the maker's reference goes with the autorelease
        // pool.
        engine::Scene* scene = route.create(this);
        if (route.offersReward) {
            CRewardDialog::CreateInstance(scene);
        }
        return scene;
    };
    engine::Director& director = engine::Director::Instance();
    if (director.GetRunningScene() == nullptr) {
        director.RunWithScene(make());
        return;
    }
    // Made once the running scene has gone with its pictures: both scenes' backgrounds and
    // sheets alive at once were the run's peak of memory.
    director.ReplaceSceneWith(make, route.keep != nullptr ? route.keep() : std::vector<std::string>{});
}

engine::Scene* CSceneMgr::GetCurScene() const {
    return engine::Director::Instance().GetRunningScene();
}

// Adds now - checkpoint_ to the saved total: with 100 seconds stored, a checkpoint of 5000 and a
// clock at 5060, the total becomes 160 and the checkpoint 5060. After a clock that went back, the
// checkpoint stays, and counting resumes only when the clock has passed it or the game returns
// from the background.
void CSceneMgr::SetPlayTime() {
    const int64_t now = engine::Clock::NowSeconds();
    if (now <= checkpoint_) {
        return;
    }
    int32_t& playTime = CGStorageData::Instance().statistics.playTime;
    // A clock that jumps years ahead must not wrap the counter round to a negative total.
    const int64_t total = std::min<int64_t>(static_cast<int64_t>(playTime) + (now - checkpoint_),
                                            std::numeric_limits<int32_t>::max());
    playTime = static_cast<int32_t>(total);
    // Without this step the next call would add the same seconds again.
    checkpoint_ = now;
}
