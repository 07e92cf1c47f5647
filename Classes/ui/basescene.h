// CBaseScene: the common base of every interactive scene. It builds the background picture,
// the scene's menu (z-order 1000) and, if asked, the close button at the top-right corner;
// routes touches to four virtual handlers and the back key to OnClose; and offers helpers
// that add sprites, buttons, switches and animations already placed and, with the aspect fix
// on, corrected for the screen's shape. A scene ends once, through ShowScene, which reports
// the end code to its CSceneCallBack and leaves the scene inert until it is replaced.
//
// Owned by the engine once it runs; the callback (the scene manager) is not owned.
#pragma once

#include <cstdint>
#include <string>

#include "engine/EventListener.h"
#include "engine/KeyCode.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "ui/menuitemframe.h"
#include "ui/scenecode.h"

class CSceneCallBack;

class CBaseScene : public engine::Scene {
public:
    using Callback = engine::MenuItem::Callback;

    // What a scene is built with besides its background; each is off unless named.
    struct Options {
        // The close button at the top-right corner ("exit"), leading to OnClose.
        bool hasClose = false;
        // The scene's own touch handlers get the touches no button takes.
        bool touchEnabled = false;
        // Nodes added to the scene, its background or its menu after construction (the
        // close button among them) get the screen-shape correction.
        bool aspectFix = false;
    };

    // background: a picture file name (read sealed, with ".cpt") or a frame base name; it is
    // centred and not aspect-corrected.
    CBaseScene(CSceneCallBack* callback, const std::string& background, const Options& options);

    // What the close button and the back key do; every scene decides.
    virtual void OnClose() = 0;
    // Touches, one at a time, while touch is enabled; returning true claims the touch (and
    // keeps it from anything beneath).
    virtual bool OnTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void OnTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void OnTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void OnTouchCancelled(engine::Touch* touch, engine::Event* event);
    // A released key; the back key plays the click and closes. True when the key was used.
    virtual bool onKeyDown(engine::KeyCode code);

    // Ends the scene once: touch and keys off, menu hidden, the code (which scene comes next)
    // reported. Later calls do nothing.
    void ShowScene(SceneCode code, int32_t param);
    // The close button's tap: the click and OnClose, unless the scene has ended.
    void CloseClick(engine::Ref* sender);
    // Stops touch and key handling for good.
    void UnRegTouch();

    // Each helper adds the node (to the scene when parent is null), places it and returns it;
    // a missing picture or frame gives null and adds nothing.
    // A picture file (name + ".cpt") or the frame name + ".png".
    engine::Sprite* AddSprite(const std::string& name, engine::Vec2 position,
                              engine::Node* parent = nullptr, int z = 0);
    // Buttons on the scene's menu (CMenuItemFrame naming).
    CMenuItemFrame* AddMenuItem(const std::string& name, Callback callback, engine::Vec2 position);
    CMenuItemFrame* AddMenuItem(const std::string& name, const std::string& caption,
                                Callback callback, engine::Vec2 position);
    engine::MenuItem* AddMenuItem(engine::MenuItem* item, engine::Vec2 position);
    CSwitchMenuItem* AddSwitchMenuItem(const std::string& name, Callback callback,
                                       engine::Vec2 position);
    // A sprite playing the frames CFrameMgr lists under the name, forever, delay seconds each.
    engine::Sprite* AddAnimation(const std::string& name, engine::Vec2 position,
                                 engine::Node* parent, float delay);

    bool IsImageFile(const std::string& name) const;

    CMenuItemFrame* GetCloseItem() const { return closeItem_.Get(); }
    // Where the level selection and the package board keep their close button: inside the
    // screen with a margin, so its round edge is not cut off by the window's corner.
    static constexpr engine::Vec2 kInsetCloseAt{1195, 715};
    void InsetCloseItem();
    engine::Sprite* GetBackground() const { return background_.Get(); }
    engine::Menu* GetMenu() const { return menu_.Get(); }
    bool IsEnded() const { return ended_; }

    // Registers the touch listener (when enabled) and the key listener, once each.
    void OnEnter() override;
    // Leaving the stage ends touch and key handling.
    void OnExit() override;

protected:
    ~CBaseScene() override = default;

private:
    // Adds the node to parent (the scene when null) and positions it; with the aspect fix,
    // a node directly on the scene, the background or the menu gets the screen factors.
    template <typename T>
    T* Place(T* node, engine::Vec2 position, engine::Node* parent, int z);
    void RegisterListeners();

    bool ended_ = false;
    CSceneCallBack* callback_;
    engine::RefPtr<engine::Menu> menu_;
    engine::RefPtr<CMenuItemFrame> closeItem_;
    bool touchEnabled_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
    bool aspectFix_ = false;
    engine::RefPtr<engine::Sprite> background_;
};
