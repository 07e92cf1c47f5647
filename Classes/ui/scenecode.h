// SceneCode: the codes a scene ends with, each naming the scene the manager shows next. A
// scene passes one to CBaseScene::ShowScene and never learns which class comes next;
// CSceneMgr's route table maps each code to its scene, its analytics page and whether the
// free reward is offered over it.
//
// The numbers are what CSceneCallBack carries and are fixed: 1 and 5 lead nowhere, and a
// code outside this list (made from a number) leaves the ended scene on screen.
#pragma once

#include <cstdint>

enum class SceneCode : int32_t {
    Splash = 0,     // CCompanyScene: the start scene's start button
    MainMenu = 2,   // CMainScene: the splash's end, the package board's close
    Play = 3,       // CPlayScene: a level chosen in the level selection
    Levels = 4,     // CLevelScene: an installed package chosen, the play's end
    Catalogue = 6,  // CShopScene: the board's "More Sets", the end of a package's last level
    Board = 7,      // CPackageScene: the main menu's play, the levels' and catalogue's close
    HowToPlay = 8,  // CHowToPlayScene: the main menu's F1 key (and the settings' link to it)
    Retry = 9,      // CPlayScene again, the same level: time-up's Retry, the pause's Restart
    Next = 10,      // CPlayScene for the next level (made current): the victory's Next
    Settings = 11,  // CSettingsScene: the main menu's settings button; its close: MainMenu
};
