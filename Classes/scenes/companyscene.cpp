/*
 * Plays the logo screen and reports its end through OnEnd, which is reached by one of two routes.
 * With a logo, the sprite's action sequence calls it after the fade; without one, a scheduled tick
 * calls it. The constructor adds the white backdrop before the other nodes so that they are drawn
 * over it, and the result of ShowLogo decides both the route and whether the loading bar appears.
 */
#include "scenes/companyscene.h"

#include "app/audio.h"
#include "app/enviroment.h"
#include "content/image.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "scenes/scenemgr.h"
#include "ui/rect.h"
#include "ui/scenecallback.h"

namespace {

constexpr const char* kLogo = "company.png.cpt";
constexpr const char* kTickKey = "company_tick";
const engine::Vec2 kCentre(640.0f, 400.0f);
// Under the logo, in the ink of the game's art: the line, then the bar's track and its fill.
const engine::Vec2 kLoadingAt(640.0f, 196.0f);
constexpr engine::Color4B kInk{31, 42, 68, 255};
constexpr engine::Color4B kTrack{226, 232, 240, 255};
constexpr engine::Color4B kFill{34, 179, 166, 255};
constexpr int kBarWidth = 280;
constexpr int kBarHeight = 8;
constexpr float kBarY = 156.0f;

}  // namespace

CCompanyScene::CCompanyScene(CSceneCallBack* callback) : callback_(callback) {
    CRect* backdrop = CRect::CreateInstance(1280, 800, engine::Color4B{255, 255, 255, 255}, true);
    backdrop->SetPosition(kCentre);
    AddChild(backdrop);
    const bool logo = ShowLogo();
    if (!logo) {
        // The fade that would call OnEnd exists only with a logo sprite, so without this tick the
        // scene would never end.
        Schedule([this](float dt) { tick(dt); }, 0.0f, kTickKey);
    }
    CAudio::Instance().StartMusic();
    ShowLoading(logo);
}

void CCompanyScene::ShowLoading(bool withBar) {
    const CEnviroment& env = CEnviroment::Instance();
    engine::Label* loading = engine::Label::CreateWithTTF("Loading ...", "font.ttf", 30.0f);
    if (loading != nullptr) {
        loading->SetTextColor(kInk);
        loading->SetPosition(kLoadingAt);
        env.CorrectAspect(*loading);
        AddChild(loading);
    }
    if (!withBar) {
        return;
    }
    // The bar fills from its left end over the fade, so it is full when the menu comes.
    engine::Node* bar = engine::Node::Create();
    bar->SetPosition(kCentre.x, kBarY);
    env.CorrectAspect(*bar);
    AddChild(bar);
    bar->AddChild(CRect::CreateInstance(kBarWidth, kBarHeight, kTrack, true));
    engine::Node* grow = engine::Node::Create();
    // Scaling works about a node's origin, so this node stands at the bar's left end, x = -140,
    // and the fill is shifted +140 inside it. At half scale the fill covers -140 to 0: its left
    // edge stays put and only the right one moves.
    grow->SetPositionX(-kBarWidth / 2.0f);
    grow->SetScale(0.0f, 1.0f);
    bar->AddChild(grow);
    CRect* fill = CRect::CreateInstance(kBarWidth, kBarHeight, kFill, true);
    fill->SetPositionX(kBarWidth / 2.0f);
    grow->AddChild(fill);
    grow->RunAction(engine::ScaleTo::Create(kFadeSeconds, 1.0f, 1.0f));
}

CCompanyScene::~CCompanyScene() = default;

bool CCompanyScene::ShowLogo() {
    logo_ = std::make_unique<CImage>();
    if (!logo_->Load(kLogo, false)) {
        return false;
    }
    engine::Sprite* sprite = logo_->CreateSprite();
    if (sprite == nullptr) {
        return false;
    }
    const CEnviroment& env = CEnviroment::Instance();
    sprite->SetPosition(kCentre);
    // The fade-in starts from an invisible sprite; otherwise the logo would flash up at full
    // strength first.
    sprite->SetOpacity(0);
    env.CorrectAspect(*sprite);  // a new sprite's scales are 1: they become the factors
    AddChild(sprite);
    sprite->RunAction(engine::Sequence::Create(
        {engine::FadeIn::Create(kFadeSeconds), engine::CallFunc::Create([this] { OnEnd(); })}));
    return true;
}

void CCompanyScene::OnEnd() {
    if (ended_) {
        return;
    }
    // Set before the callback runs, so a further call, even from inside the callback, returns at
    // once.
    ended_ = true;
    Unschedule(kTickKey);
    if (callback_ != nullptr) {
        // This comes last: no member is used once the callback has been told.
        callback_->OnSceneEnd(this, static_cast<int32_t>(SceneCode::MainMenu), 0);
    }
}

void CCompanyScene::tick(float /*dt*/) {
    OnEnd();
}
