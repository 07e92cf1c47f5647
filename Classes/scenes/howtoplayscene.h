// CHowToPlayScene: a short page of the rules and the keys, inside the game, for a player who
// has no browser at hand or does not want the web help. A plain page on the board's
// background: a title, the text, and the close button (or the back key), which ends the
// scene with SceneCode::MainMenu.
//
// Owned by the engine while it runs.
#pragma once

#include "ui/basescene.h"

class CHowToPlayScene : public CBaseScene {
public:
    static constexpr const char* kBackground = "bg2.jpg";
    static constexpr const char* kTitle = "How to play";
    static constexpr const char* kText =
        "The right picture differs from the left one in five places.\n"
        "Click or tap them, on either picture, before the 120 seconds run out;\n"
        "a wrong tap costs five seconds.\n"
        "\n"
        "Tools: the magnifier shows one difference, extra time adds 30 seconds,\n"
        "freeze time stops the clock, and pass level wins the level at once.\n"
        "A free pack of tools comes every two hours.\n"
        "\n"
        "A win earns experience points and opens the next level.\n"
        "More Sets, on the package board, downloads new packages.\n"
        "\n"
        "In a game, the wheel or + and - zoom and 0 shows the whole pictures;\n"
        "P or a tap on the clock pauses, and 1 to 4 use the tools.\n"
        "Escape goes back; F11 or Alt+Enter switches fullscreen.";

    explicit CHowToPlayScene(CSceneCallBack* callback);

    void OnClose() override;

protected:
    ~CHowToPlayScene() override = default;
};
