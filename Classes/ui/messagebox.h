// CMessageBox: the modal dialog every dialog of the game derives from. A node over its parent
// at the centre of the screen, with a background picture, up to three buttons along its bottom
// and whatever labels and sprites the concrete dialog adds. While shown it takes every touch
// that is not on one of its buttons, the mouse pointer (only its own buttons light up under
// it) and the back and backspace keys, so nothing beneath reacts. A button fades the box out,
// reports the button's number (1, 2 or 3) to the owner through the FUNC callback, exactly once, and
// removes the box.
//
// FUNC is anything callable as callback(void* box, int code): fund::BindMember0 for an owner
// object, or a plain function pointer (CDefMessageBox).
//
// Ownership: the constructor adds the box to its parent, which owns it from then on; make
// boxes with engine::CreateAutoreleased so that the creator's reference goes with the pool.
// The box releases itself from its parent after reporting. Positions given to the adding
// helpers are measured from the background's bottom-left corner.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "app/audio.h"
#include "app/enviroment.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Assert.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventListener.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "ui/imagefile.h"
#include "ui/menuitemframe.h"

// The game's dialogs' box: a picture of its own rather than a frame of the main sheet, so it is
// held only while a dialog is up (the cache lets it go with the scene that opened one).
inline constexpr const char* kMessageBoxArt = "messagebox.png.cpt";

template <typename FUNC>
class CMessageBox : public engine::Node {
public:
    using Callback = engine::MenuItem::Callback;

    // background: a picture file name (used exactly as given) or a frame base name; parent:
    // the node the box is shown over. Both are required: a missing one stops the program.
    // button1..3: frame base names, null (or empty) for no such button. With autoLayout the
    // buttons are placed in a row along the bottom; otherwise the dialog places them.
    // A background or button whose art is missing is left out, with a warning naming it.
    CMessageBox(const std::string& background, engine::Node* parent, FUNC callback,
                const char* button1, const char* button2, const char* button3, bool autoLayout);

    // The caption of button index + 1; other indexes and missing buttons are ignored.
    void SetMenuItemText(int index, const std::string& text);
    // Button index + 1, or null (no such index or button): for a dialog that places its
    // buttons itself.
    CMenuItemFrame* GetButton(int index) const {
        return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[index].Get()
                                                                       : nullptr;
    }
    // The button (1..3) that the back and backspace keys press; until set, the last one the
    // box has.
    void SetBackButton(int number) { backButton_ = number; }
    // The background's texture rectangle; empty without a background.
    engine::Rect GetRect() const { return bgRect_; }
    // From the background's bottom-left corner to the box's own coordinates (origin at its
    // centre).
    engine::Vec2 Convert(engine::Vec2 p) const {
        return p - engine::Vec2(bgRect_.size.width / 2.0f, bgRect_.size.height / 2.0f);
    }

    using engine::Node::AddChild;
    // Adds a non-null node at Convert(p).
    void AddChild(engine::Node* node, engine::Vec2 p, int z);
    // A picture file, or the frame name + ".png", at Convert(p); null (and a warning) when
    // missing.
    engine::Sprite* AddSprite(const std::string& name, engine::Vec2 p);
    // Adds the item to the box's menu at Convert(p); a null item is returned unchanged.
    CMenuItemFrame* AddMenuItem(CMenuItemFrame* item, engine::Vec2 p);
    CMenuItemFrame* AddMenuItem(const std::string& frame, const std::string& caption,
                                Callback callback, engine::Vec2 p);

    // The buttons' taps: the click, then the closing with the button's number.
    virtual void OnButton1(engine::Ref* sender);
    virtual void OnButton2(engine::Ref* sender);
    virtual void OnButton3(engine::Ref* sender);
    // Called just before the result is reported, and once the fade-in has ended.
    virtual void OnHide() {}
    virtual void OnShow() {}
    // A finger down on the box or anywhere else: claimed (and kept from everything beneath)
    // unless it is on one of the box's buttons.
    virtual bool OnTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void OnTouchEnded(engine::Touch* touch, engine::Event* event);

    // Starts the fade-out that ends in Hide(code); later calls do nothing.
    void ShowHideAnimation(int code);
    void AnimationEnd(int code) { Hide(code); }
    // Reports code to the owner and removes the box, the first time only.
    void Hide(int code);

    void OnEnter() override;

protected:
    ~CMessageBox() override = default;

private:
    static constexpr int kButtonSpread = 20;
    static constexpr int kButtonRowY = 80;
    static constexpr int kBoxZOrder = 1001;
    static constexpr int kMenuZOrder = 1000;
    static constexpr uint8_t kShownOpacity = 210;
    static constexpr float kFadeSeconds = 0.5f;

    engine::Menu* Menu();
    void MakeButton(int index, const char* name);
    void LayOutButtons(bool threeNamed, bool twoNamed);
    // Runs the fade on the background (a plain wait without one), then the function.
    void Fade(engine::FiniteTimeAction* fade, std::function<void()> then);
    void OnKeyReleased(engine::KeyCode code, engine::Event* event);
    // Presses button number (1..3) as a tap on it would.
    void Press(int number, engine::Ref* sender);

    engine::Node* Father_;
    FUNC callback_;
    engine::RefPtr<engine::Sprite> background_;
    std::array<engine::RefPtr<CMenuItemFrame>, 3> buttons_;
    engine::RefPtr<engine::Menu> menu_;
    engine::Rect bgRect_;
    bool alive_ = true;
    bool closing_ = false;
    int backButton_ = 0;  // 0: the last button
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
    engine::RefPtr<engine::EventListenerMouse> mouseListener_;
};

// A message box whose result nobody needs to hear.
class CDefMessageBox : public CMessageBox<void (*)(void*, int)> {
public:
    CDefMessageBox(const std::string& background, engine::Node* parent, const char* button1,
                   const char* button2, const char* button3, bool autoLayout);

protected:
    ~CDefMessageBox() override = default;

private:
    static void Ignore(void* /*box*/, int /*code*/) {}
};

inline CDefMessageBox::CDefMessageBox(const std::string& background, engine::Node* parent,
                                      const char* button1, const char* button2, const char* button3,
                                      bool autoLayout)
    : CMessageBox(background, parent, &Ignore, button1, button2, button3, autoLayout) {}

namespace message_box_detail {

inline bool Named(const char* name) {
    return name != nullptr && *name != '\0';
}

// The art of a box; a missing one is named in a warning (what is the box's, what it lacks).
inline engine::Sprite* MakeSprite(const std::string& name, const char* what) {
    engine::Sprite* sprite = fund::IsImageFile(name)
                                 ? engine::Sprite::Create(name)
                                 : engine::Sprite::CreateWithSpriteFrameName(name + ".png");
    if (sprite == nullptr) {
        DUO_LOGW("ui", "message box: no art for its %s %s, left out", what, name.c_str());
    }
    return sprite;
}

}  // namespace message_box_detail

template <typename FUNC>
CMessageBox<FUNC>::CMessageBox(const std::string& background, engine::Node* parent, FUNC callback,
                               const char* button1, const char* button2, const char* button3,
                               bool autoLayout)
    : Father_(parent), callback_(std::move(callback)) {
    CEnviroment::Instance().CorrectAspect(*this);
    DUO_ASSERT(Father_ != nullptr && !background.empty(), "Father_ && background");
    Father_->AddChild(this, kBoxZOrder);
    SetPosition(640, 400);

    background_ = message_box_detail::MakeSprite(background, "background");
    if (background_) {
        engine::Node::AddChild(background_.Get());
        background_->SetOpacity(kShownOpacity);
        bgRect_ = background_->GetTextureRect();
    }
    Fade(engine::FadeIn::Create(kFadeSeconds), [this] { OnShow(); });

    const char* names[] = {button1, button2, button3};
    for (int k = 0; k < 3; ++k) {
        MakeButton(k, names[k]);
    }
    if (autoLayout) {
        LayOutButtons(message_box_detail::Named(button3), message_box_detail::Named(button2));
    }
}

template <typename FUNC>
engine::Menu* CMessageBox<FUNC>::Menu() {
    if (!menu_) {
        menu_ = engine::Menu::Create();
        engine::Node::AddChild(menu_.Get(), kMenuZOrder);
        menu_->SetPosition(0, 0);
    }
    return menu_.Get();
}

template <typename FUNC>
void CMessageBox<FUNC>::MakeButton(int index, const char* name) {
    if (!message_box_detail::Named(name)) {
        return;
    }
    engine::Menu* menu = Menu();
    buttons_[index] = CMenuItemFrame::Create(
        name, [this, index](engine::Ref* sender) { Press(index + 1, sender); });
    if (buttons_[index]) {
        menu->AddChild(buttons_[index].Get());
    } else {
        DUO_LOGW("ui", "message box: no art for its button %s, left out", name);
    }
}

template <typename FUNC>
void CMessageBox<FUNC>::LayOutButtons(bool threeNamed, bool twoNamed) {
    const float w = bgRect_.size.width;
    const float h = bgRect_.size.height;
    std::array<engine::Vec2, 3> at;
    if (threeNamed) {
        const float y = 2.0f * kButtonRowY - h / 2.0f;
        at = {engine::Vec2(w / 4.0f - w / 2.0f, y), engine::Vec2(0.0f, y),
              engine::Vec2(3.0f * w / 4.0f - w / 2.0f, y)};
    } else if (twoNamed) {
        const float y = kButtonRowY - h / 2.0f;
        at = {engine::Vec2(w / 3.0f - kButtonSpread - w / 2.0f, y),
              engine::Vec2(2.0f * w / 3.0f + kButtonSpread - w / 2.0f, y), engine::Vec2()};
    } else {
        at = {engine::Vec2(0.0f, kButtonRowY - h / 2.0f), engine::Vec2(), engine::Vec2()};
    }
    for (size_t k = 0; k < buttons_.size(); ++k) {
        if (buttons_[k]) {
            buttons_[k]->SetPosition(at[k]);
        }
    }
}

template <typename FUNC>
void CMessageBox<FUNC>::Fade(engine::FiniteTimeAction* fade, std::function<void()> then) {
    engine::Node* target = background_ ? static_cast<engine::Node*>(background_.Get()) : this;
    if (!background_) {
        fade = engine::DelayTime::Create(kFadeSeconds);
    }
    target->RunAction(engine::Sequence::Create({fade, engine::CallFunc::Create(std::move(then))}));
}

template <typename FUNC>
void CMessageBox<FUNC>::SetMenuItemText(int index, const std::string& text) {
    if (index >= 0 && index < static_cast<int>(buttons_.size()) && buttons_[index]) {
        buttons_[index]->SetText(text);
    }
}

template <typename FUNC>
void CMessageBox<FUNC>::AddChild(engine::Node* node, engine::Vec2 p, int z) {
    if (node != nullptr) {
        engine::Node::AddChild(node, z);
        node->SetPosition(Convert(p));
    }
}

template <typename FUNC>
engine::Sprite* CMessageBox<FUNC>::AddSprite(const std::string& name, engine::Vec2 p) {
    engine::Sprite* sprite = message_box_detail::MakeSprite(name, "picture");
    AddChild(sprite, p, 0);
    return sprite;
}

template <typename FUNC>
CMenuItemFrame* CMessageBox<FUNC>::AddMenuItem(CMenuItemFrame* item, engine::Vec2 p) {
    if (item != nullptr) {
        Menu()->AddChild(item);
        item->SetPosition(Convert(p));
    }
    return item;
}

template <typename FUNC>
CMenuItemFrame* CMessageBox<FUNC>::AddMenuItem(const std::string& frame, const std::string& caption,
                                               Callback callback, engine::Vec2 p) {
    return AddMenuItem(CMenuItemFrame::Create(frame, caption, std::move(callback)), p);
}

template <typename FUNC>
void CMessageBox<FUNC>::OnButton1(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    ShowHideAnimation(1);
}

template <typename FUNC>
void CMessageBox<FUNC>::OnButton2(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    ShowHideAnimation(2);
}

template <typename FUNC>
void CMessageBox<FUNC>::OnButton3(engine::Ref* /*sender*/) {
    CAudio::Instance().ButtonClick();
    ShowHideAnimation(3);
}

template <typename FUNC>
void CMessageBox<FUNC>::ShowHideAnimation(int code) {
    if (closing_) {
        return;
    }
    closing_ = true;
    Fade(engine::FadeOut::Create(kFadeSeconds), [this, code] { AnimationEnd(code); });
}

template <typename FUNC>
void CMessageBox<FUNC>::Hide(int code) {
    if (!alive_) {
        return;
    }
    OnHide();
    alive_ = false;
    callback_(static_cast<void*>(this), code);
    // Removing drops the parent's reference; the pool keeps the box alive until this frame's
    // callers are done with it.
    Retain();
    RemoveFromParent();
    Autorelease();
}

template <typename FUNC>
bool CMessageBox<FUNC>::OnTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    if (menu_) {
        // The box's own coordinates, so a scaled box tests its buttons where they are drawn.
        const engine::Vec2 point = ConvertToNodeSpace(touch->GetLocation());
        for (const auto& child : menu_->GetChildren()) {
            const auto* item = dynamic_cast<const CMenuItemFrame*>(child.Get());
            if (item != nullptr && item->GetRect().ContainsPoint(point)) {
                return false;
            }
        }
    }
    return true;
}

template <typename FUNC>
void CMessageBox<FUNC>::OnTouchEnded(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

template <typename FUNC>
void CMessageBox<FUNC>::OnEnter() {
    engine::Node::OnEnter();
    engine::EventDispatcher& dispatcher = engine::Director::Instance().GetEventDispatcher();
    if (!touchListener_) {
        touchListener_ = engine::EventListenerTouchOneByOne::Create();
        touchListener_->SetSwallowTouches(true);
        touchListener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
            return OnTouchBegan(t, e);
        };
        touchListener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
            OnTouchEnded(t, e);
        };
        // A touch taken away (the window lost, a gesture) ends as a lifted one does.
        touchListener_->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
            OnTouchEnded(t, e);
        };
        dispatcher.AddEventListenerWithSceneGraphPriority(touchListener_.Get(), this);
    }
    if (!keyListener_) {
        keyListener_ = engine::EventListenerKeyboard::Create();
        keyListener_->onKeyReleased = [this](engine::KeyCode code, engine::Event* e) {
            OnKeyReleased(code, e);
        };
        dispatcher.AddEventListenerWithSceneGraphPriority(keyListener_.Get(), this);
    }
    // Modal under a mouse too: the pointer lights up only the box's own buttons, which hear
    // it first, and nothing beneath.
    if (!mouseListener_) {
        mouseListener_ = engine::EventListenerMouse::Create();
        mouseListener_->onMouseMove = [](engine::EventMouse* e) { e->Claim(); };
        dispatcher.AddEventListenerWithSceneGraphPriority(mouseListener_.Get(), this);
    }
}

// The back key dismisses the box like its last button (the cancel or only one), or the one
// the dialog chose, rather than acting on the scene beneath; backspace does the same.
template <typename FUNC>
void CMessageBox<FUNC>::OnKeyReleased(engine::KeyCode code, engine::Event* event) {
    if (code != engine::KeyCode::Back && code != engine::KeyCode::Backspace) {
        return;
    }
    event->StopPropagation();
    if (backButton_ >= 1 && backButton_ <= 3 && buttons_[backButton_ - 1]) {
        Press(backButton_, buttons_[backButton_ - 1].Get());
        return;
    }
    for (int number = 3; number >= 1; --number) {
        if (buttons_[number - 1]) {
            Press(number, buttons_[number - 1].Get());
            return;
        }
    }
}

template <typename FUNC>
void CMessageBox<FUNC>::Press(int number, engine::Ref* sender) {
    if (number == 1) {
        OnButton1(sender);
    } else if (number == 2) {
        OnButton2(sender);
    } else {
        OnButton3(sender);
    }
}
