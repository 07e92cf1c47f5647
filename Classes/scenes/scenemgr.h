// CSceneMgr: decides every scene change. No scene knows its successor: a scene reports an end
// code through CSceneCallBack and the manager builds and shows the scene for that code,
// reports the analytics page and, from the main menu on, offers the free reward over it.
// Constructing it does the start-up work that precedes the first scene (random seed, player
// save, storage folders) and it keeps the total play time in the save's statistics.
//
// One per process (Instance()), made during the launch; it observes CGData for the
// background flag. The scenes it shows are owned by the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/gdata.h"
#include "ui/scenecallback.h"

class CSceneMgr : public CSceneCallBack, public CGDataCallBack {
public:
    // The launch's own route carries this code; it is not an end code, so a scene that
    // ends with it changes nothing.
    static constexpr SceneCode kLaunchCode = SceneCode{-1};

    // One row of the end-code table: the page reported, whether the free reward is offered
    // over the new scene, and how to make the scene (null while that scene does not exist:
    // its code then changes nothing).
    struct Route {
        SceneCode code;
        const char* page;
        bool offersReward;
        engine::Scene* (*create)(CSceneCallBack* callback);
        // The cached pictures the scene keeps for the one it leads to, when it names any.
        std::vector<std::string> (*keep)() = nullptr;
    };

    static CSceneMgr& Instance();

    // The row for an end code, or null for a code that leads nowhere (1, 5 and any other,
    // the launch's code among them).
    static const Route* FindRoute(SceneCode code);
    // What the launch shows: the start scene.
    static const Route& GetLaunchRoute();
    // Starts reading and decoding on worker threads what the launch scene shows at once, so
    // that it is ready, or nearly, when the window is up and the scene is made.
    static void PrepareLaunch();

    // Shows the start scene.
    void Run();

    // Adds the play time so far, then shows the scene for the code; param is not used. A code
    // without a scene leaves the ended scene on screen.
    void OnSceneEnd(engine::Scene* scene, int32_t code, int32_t param) override;
    // Going to the background counts the play time; coming back restarts the count, so
    // time in the background is not played time.
    void OnEnterBackGroundChanged(bool background) override;

    void ShowStart();
    void ShowCompany();
    void ShowMainMenu();
    void ShowPlay();
    void ShowLevels();
    void ShowShop();
    void ShowPackage();

    engine::Scene* GetCurScene() const;
    // Adds the seconds since the last count to the save's play time (not saved here); a
    // clock that went back or stood still adds nothing.
    void SetPlayTime();

protected:
    // Seeds lrand48 with the clock, loads the save (setting the first-play flag when that
    // fails), makes the storage folders and joins the CGData observers.
    CSceneMgr();
    ~CSceneMgr() override;

    // Shows the route's scene: reports its page, makes the scene with this manager as its
    // callback and runs it. A route without a maker shows nothing.
    void Show(const Route& route);

private:
    void ShowCode(SceneCode code);

    int64_t checkpoint_ = 0;
};
