// Shared pieces of the scene-framework tests: a scene that counts what reaches it, a callback
// that records every end, and a fixture with the art the base scene asks for (the "exit"
// button and a sealed background picture) plus the click sound.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "scenes/scenemgr.h"
#include "support/engine_fixture.h"
#include "support/game_files.h"
#include "support/ui_art.h"
#include "ui/basescene.h"

namespace scene_test {

struct End {
    engine::Scene* scene;
    int32_t code;
    int32_t param;
    bool operator==(const End&) const = default;
};

class EndRecorder : public CSceneCallBack {
public:
    virtual ~EndRecorder() = default;
    void OnSceneEnd(engine::Scene* scene, int32_t code, int32_t param) override {
        ends.push_back({scene, code, param});
    }
    std::vector<End> ends;
};

// Closes with code 9, which no route has: under the manager, closing it changes nothing.
class CountingScene : public CBaseScene {
public:
    static constexpr SceneCode kCloseCode = SceneCode{9};

    CountingScene(CSceneCallBack* callback, bool aspectFix = false, bool touchEnabled = true)
        : CBaseScene(callback, "bg1.jpg",
                     {.hasClose = true, .touchEnabled = touchEnabled, .aspectFix = aspectFix}) {}

    void OnClose() override {
        ++closes;
        ShowScene(kCloseCode, 0);
    }
    bool OnTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return claimTouches;
    }
    void OnTouchMoved(engine::Touch*, engine::Event*) override { ++moved; }
    void OnTouchEnded(engine::Touch*, engine::Event*) override { ++ended; }
    bool onKeyDown(engine::KeyCode code) override {
        keys.push_back(code);
        return CBaseScene::onKeyDown(code);
    }

    int closes = 0;
    int began = 0;
    int moved = 0;
    int ended = 0;
    bool claimTouches = true;
    std::vector<engine::KeyCode> keys;
};

class SceneFixture : public engine_test::EngineFixture {
protected:
    static constexpr engine::Size kExitSize{70, 70};

    void SetUp() override {
        EngineFixture::SetUp();
        EngineState().ClearCachesAfterwards();
        duo_test::InstallFont(files_);
        duo_test::InstallClickSound(files_);
        clicksBefore_ = duo_test::ClickCount();
        duo_test::WriteSealedPicture(files_, "bg1.jpg.cpt", 128, 80, {0, 90, 0, 255});
        duo_test::AddSolidFrame("exit1.png", 70, 70, {250, 250, 250, 255});
        duo_test::AddSolidFrame("exit2.png", 70, 70, {120, 120, 120, 255});
    }

    // A counting scene on stage.
    CountingScene* ShowCounting(bool aspectFix = false, bool touchEnabled = true) {
        auto* scene =
            engine::CreateAutoreleased<CountingScene>(&recorder_, aspectFix, touchEnabled);
        RunScene(scene);
        Step();
        return scene;
    }

    // Clicks played during this test.
    long Clicks() const { return duo_test::ClickCount() - clicksBefore_; }

    duo_test::GameFiles files_;
    EndRecorder recorder_;
    long clicksBefore_ = 0;
};

}  // namespace scene_test
