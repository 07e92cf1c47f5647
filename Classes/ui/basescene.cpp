/*
 * Builds a scene's fixed nodes, listens for touches and keys while the scene is on stage, and
 * passes its end code to the callback. The adding helpers obtain a node and hand it to Place,
 * where parenting, positioning and aspect correction happen together. OnEnter registers the
 * listeners and OnExit removes them. ShowScene removes them too, and the ended_ flag it sets stops
 * a later OnEnter from registering again.
 */
#include "ui/basescene.h"

#include <vector>

#include "app/audio.h"
#include "app/enviroment.h"
#include "content/framemgr.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "ui/imagefile.h"
#include "ui/scenecallback.h"

namespace {

// One below the message box's 1001, so a box added to the scene draws over the buttons, while
// sprites at the default z of 0 stay under them.
constexpr int kMenuZOrder = 1000;
constexpr engine::Vec2 kCentre{640, 400};
constexpr engine::Vec2 kClosePosition{1245, 765};

engine::EventDispatcher& Dispatcher() {
    return engine::Director::Instance().GetEventDispatcher();
}

}  // namespace

CBaseScene::CBaseScene(CSceneCallBack* callback, const std::string& background,
                       const Options& options)
    : callback_(callback), touchEnabled_(options.touchEnabled) {
    background_ = AddSprite(background, kCentre, nullptr, 0);
    menu_ = engine::Menu::Create();
    AddChild(menu_.Get(), kMenuZOrder);
    menu_->SetPosition(0, 0);
    // Set after the background is placed and before the close button, so Place leaves the first
    // uncorrected and corrects the second.
    aspectFix_ = options.aspectFix;
    if (options.hasClose) {
        CFrameMgr::Instance();  // the close button is made from the main sheet's frames
        closeItem_ = AddMenuItem(
            "exit", [this](engine::Ref* sender) { CloseClick(sender); }, kClosePosition);
    }
}

// Declining by default leaves the touch to whatever lies beneath, although the listener swallows:
// only a claimed touch is kept.
bool CBaseScene::OnTouchBegan(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    return false;
}
void CBaseScene::OnTouchMoved(engine::Touch* /*touch*/, engine::Event* /*event*/) {}
void CBaseScene::OnTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}
void CBaseScene::OnTouchCancelled(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

bool CBaseScene::onKeyDown(engine::KeyCode code) {
    if (code != engine::KeyCode::Back) {
        return false;
    }
    CAudio::Instance().ButtonClick();
    OnClose();
    return true;
}

void CBaseScene::ShowScene(SceneCode code, int32_t param) {
    if (ended_) {
        return;
    }
    // Set before the callback runs, so a ShowScene call made from inside it returns at once.
    ended_ = true;
    UnRegTouch();
    // UnRegTouch covers only this class's own two listeners; the menu's buttons are taken away
    // here.
    menu_->SetVisible(false);
    if (callback_ != nullptr) {
        callback_->OnSceneEnd(this, static_cast<int32_t>(code), param);
    }
}

// Moves the button 50 units left and 50 down from kClosePosition. The item is empty without
// hasClose or when its frame is missing.
void CBaseScene::InsetCloseItem() {
    if (closeItem_) {
        closeItem_->SetPosition(kInsetCloseAt);
    }
}

void CBaseScene::CloseClick(engine::Ref* /*sender*/) {
    if (ended_) {
        return;
    }
    CAudio::Instance().ButtonClick();
    OnClose();
}

// ShowScene and OnExit can both call this for one scene; clearing each pointer after removal makes
// the second call harmless.
void CBaseScene::UnRegTouch() {
    touchEnabled_ = false;
    if (touchListener_) {
        Dispatcher().RemoveEventListener(touchListener_.Get());
        touchListener_ = nullptr;
    }
    if (keyListener_) {
        Dispatcher().RemoveEventListener(keyListener_.Get());
        keyListener_ = nullptr;
    }
}

template <typename T>
T* CBaseScene::Place(T* node, engine::Vec2 position, engine::Node* parent, int z) {
    // Lets the helpers pass on a factory's result unchecked.
    if (node == nullptr) {
        return nullptr;
    }
    engine::Node* target = parent != nullptr ? parent : this;
    target->AddChild(node, z);
    node->SetPosition(position);
    // Deeper nodes inherit the correction from their top-level ancestor.
    const bool topLevel = target == this || target == background_.Get() || target == menu_.Get();
    // The background and menu are not corrected themselves, so their direct children must be;
    // correcting a node below those would apply the factors twice.
    if (aspectFix_ && topLevel) {
        CEnviroment::Instance().CorrectAspect(*node);
    }
    return node;
}

engine::Sprite* CBaseScene::AddSprite(const std::string& name, engine::Vec2 position,
                                      engine::Node* parent, int z) {
    // "sky.jpg" loads "sky.jpg.cpt" and "star" looks up frame "star.png". Callers leave ".cpt"
    // off, since it would be appended a second time.
    engine::Sprite* sprite = IsImageFile(name)
                                 ? engine::Sprite::Create(name + ".cpt")
                                 : engine::Sprite::CreateWithSpriteFrameName(name + ".png");
    return Place(sprite, position, parent, z);
}

CMenuItemFrame* CBaseScene::AddMenuItem(const std::string& name, Callback callback,
                                        engine::Vec2 position) {
    return Place(CMenuItemFrame::Create(name, std::move(callback)), position, menu_.Get(), 0);
}

CMenuItemFrame* CBaseScene::AddMenuItem(const std::string& name, const std::string& caption,
                                        Callback callback, engine::Vec2 position) {
    return Place(CMenuItemFrame::Create(name, caption, std::move(callback)), position, menu_.Get(),
                 0);
}

engine::MenuItem* CBaseScene::AddMenuItem(engine::MenuItem* item, engine::Vec2 position) {
    return Place(item, position, menu_.Get(), 0);
}

CSwitchMenuItem* CBaseScene::AddSwitchMenuItem(const std::string& name, Callback callback,
                                               engine::Vec2 position) {
    CSwitchMenuItem* item = CSwitchMenuItem::itemFromFrameName(name, std::move(callback));
    // The factory returns an item even without an image. Passing null instead keeps it off the
    // menu, and automatic release then frees it.
    return Place(item->GetSprite() != nullptr ? item : nullptr, position, menu_.Get(), 0);
}

engine::Sprite* CBaseScene::AddAnimation(const std::string& name, engine::Vec2 position,
                                         engine::Node* parent, float delay) {
    const CFrameMgr::FRAMES* frames = CFrameMgr::Instance().GetFrames(name);
    if (frames->empty()) {
        return nullptr;
    }
    std::vector<engine::SpriteFrame*> list;
    for (const auto& frame : *frames) {
        list.push_back(frame.Get());
    }
    engine::Sprite* sprite = engine::Sprite::CreateWithSpriteFrame(list.front());
    if (sprite == nullptr) {
        return nullptr;
    }
    // With four frames and a delay of 0.1, one round takes 0.4 seconds.
    sprite->RunAction(engine::RepeatForever::Create(
        engine::Animate::Create(engine::Animation::Create(list, delay))));
    return Place(sprite, position, parent, 0);
}

bool CBaseScene::IsImageFile(const std::string& name) const {
    // The qualifier is required: a bare IsImageFile would find this member and recurse endlessly.
    return fund::IsImageFile(name);
}

void CBaseScene::OnEnter() {
    engine::Scene::OnEnter();
    RegisterListeners();
}

void CBaseScene::OnExit() {
    // The listeners' lambdas hold a bare this, so they must not outlast the scene's time on stage.
    UnRegTouch();
    engine::Scene::OnExit();
}

void CBaseScene::RegisterListeners() {
    if (ended_) {
        return;
    }
    // The pointer test keeps a repeated OnEnter from adding a second listener.
    if (touchEnabled_ && !touchListener_) {
        touchListener_ = engine::EventListenerTouchOneByOne::Create();
        touchListener_->SetSwallowTouches(true);
        touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
            return OnTouchBegan(t, e);
        };
        touchListener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) {
            OnTouchMoved(t, e);
        };
        touchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
            OnTouchEnded(t, e);
        };
        touchListener_->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
            OnTouchCancelled(t, e);
        };
        Dispatcher().AddEventListenerWithSceneGraphPriority(touchListener_.Get(), this);
    }
    // Independent of touchEnabled_, so the back key also works in scenes that take no touches.
    if (!keyListener_) {
        keyListener_ = engine::EventListenerKeyboard::Create();
        keyListener_->onKeyReleased = [this](engine::KeyCode code, engine::Event* /*event*/) {
            onKeyDown(code);
        };
        Dispatcher().AddEventListenerWithSceneGraphPriority(keyListener_.Get(), this);
    }
}
