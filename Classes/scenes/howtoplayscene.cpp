/*
 * Puts a fixed title and a fixed block of text on a background, all within the constructor.
 * Nothing changes afterwards, and closing the page leads to the main menu.
 */
#include "scenes/howtoplayscene.h"

#include "content/framemgr.h"
#include "engine/Label.h"

namespace {

constexpr const char* kFont = "font.ttf";
constexpr float kTitleSize = 48.0f;
constexpr float kTextSize = 26.0f;
const engine::Vec2 kTitleAt(640.0f, 630.0f);
const engine::Vec2 kTextAt(640.0f, 355.0f);
const engine::Color4B kInk{50, 60, 80, 255};

}  // namespace

CHowToPlayScene::CHowToPlayScene(CSceneCallBack* callback)
    : CBaseScene(callback, kBackground, {.hasClose = true, .aspectFix = true}) {
    CFrameMgr::Instance();  // the close button is made from the main sheet's frames
    InsetCloseItem();
    engine::Label* title = engine::Label::CreateWithTTF(kTitle, kFont, kTitleSize, engine::Size(),
                                                        engine::TextHAlignment::Center);
    engine::Label* text = engine::Label::CreateWithTTF(kText, kFont, kTextSize, engine::Size(),
                                                       engine::TextHAlignment::Center);
    // One pass treats both labels alike, each paired with its own position. A label that could not
    // be made is skipped, so the page still opens with the other one and can be closed.
    for (auto [label, at] : {std::pair{title, kTitleAt}, std::pair{text, kTextAt}}) {
        if (label != nullptr) {
            label->SetTextColor(kInk);
            AddChild(label);
            label->SetPosition(at);
        }
    }
}

// The target is fixed: the page does not remember which scene opened it.
void CHowToPlayScene::OnClose() {
    ShowScene(SceneCode::MainMenu, 0);
}
