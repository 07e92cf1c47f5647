// The world of a scene test: the headless engine, the storage directory in a fresh folder,
// the real generated art of the build (Resources) behind the test's own resource folder,
// the options, the settings and the save back at their defaults, the clock fixed, and every command
// the game sends to the host recorded.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "content/framemgr.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "scenes/scenemgr.h"
#include "storage/options.h"
#include "storage/settings.h"
#include "storage/storagedata.h"
#include "support/alert_recorder.h"
#include "support/engine_fixture.h"
#include "support/game_files.h"

// A failed expectation shows the code's number rather than its bytes.
inline void PrintTo(SceneCode code, std::ostream* out) {
    *out << "SceneCode " << static_cast<int32_t>(code);
}

namespace scenes_test {

// Stands in for the scene manager: records every end a scene reports.
class EndLog : public CSceneCallBack {
public:
    virtual ~EndLog() = default;
    void OnSceneEnd(engine::Scene* scene, int32_t code, int32_t /*param*/) override {
        scenes.push_back(scene);
        codes.push_back(static_cast<SceneCode>(code));
    }
    std::vector<engine::Scene*> scenes;
    std::vector<SceneCode> codes;
};

class SceneFixture : public engine_test::EngineFixture {
protected:
    static constexpr double kNow = 1'700'000'000.0;

    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::Instance().AddSearchPath(DUO_RESOURCES_DIR "/");
        // Other tests of this program may have emptied the frame cache.
        engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile(CFrameMgr::kSheet,
                                                                     CFrameMgr::kSheetTexture);
        engine::Clock::Fix(kNow);
        CGOptions::Instance().SetFileName("options.dat");
        CGOptions::Instance().Load();
        CGStorageData::Instance().SetFileName(files_.Storage() + "save.dat");
        CGStorageData::Instance().Reset();
        CGStorageData::Instance().statistics = CStatistics();
        // No settings file yet in the fresh storage: every setting at its default.
        CGSettings::Instance().SetFileName(files_.Storage() + CGSettings::kFileName);
        CGSettings::Instance().Load();
    }

    void TearDown() override {
        EngineFixture::TearDown();
        engine::Clock::Unfix();
    }

    // Puts the scene on stage (one frame).
    template <typename T>
    T* Show() {
        T* scene = engine::CreateAutoreleased<T>(&ends_);
        RunScene(scene);
        Step();
        return scene;
    }

    duo_test::GameFiles files_;
    duo_test::AlertRecorder alerts_;
    EndLog ends_;
};

}  // namespace scenes_test
