#include "scenes/companyscene.h"

#include "app/audio.h"
#include "app/enviroment.h"
#include "content/image.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "scenes/scenemgr.h"
#include "ui/rect.h"

namespace {

constexpr const char* kLogo = "company.png.cpt";
constexpr const char* kTickKey = "company_tick";
const engine::Vec2 kCentre(640.0f, 400.0f);
const engine::Vec2 kLoadingAt(1100.0f, 30.0f);

}  // namespace

CCompanyScene::CCompanyScene(CSceneCallBack* callback) : callback_(callback) {
    CRect* backdrop = CRect::CreateInstance(1280, 800, engine::Color4B{255, 255, 255, 255}, true);
    backdrop->SetPosition(kCentre);
    AddChild(backdrop);
    if (!ShowLogo()) {
        Schedule([this](float dt) { tick(dt); }, 0.0f, kTickKey);
    }
    CAudio::Instance().StartMusic();
    engine::Label* loading = engine::Label::CreateWithTTF("Loading ...", "font.ttf", 30.0f);
    if (loading != nullptr) {
        loading->SetTextColor(engine::Color4B{0, 0, 0, 255});
        loading->SetPosition(kLoadingAt);
        AddChild(loading);
    }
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
    sprite->SetOpacity(0);
    sprite->SetScale(env.GetScaleX(), env.GetScaleY());
    AddChild(sprite);
    sprite->RunAction(engine::Sequence::Create(
        {engine::FadeIn::Create(kFadeSeconds), engine::CallFunc::Create([this] { OnEnd(); })}));
    return true;
}

void CCompanyScene::OnEnd() {
    if (ended_) {
        return;
    }
    ended_ = true;
    Unschedule(kTickKey);
    if (callback_ != nullptr) {
        callback_->OnSceneEnd(this, kEndCode, 0);
    }
}

void CCompanyScene::tick(float /*dt*/) {
    OnEnd();
}
