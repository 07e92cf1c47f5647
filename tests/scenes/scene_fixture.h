// The world of a scene test: the headless engine, the storage directory in a fresh folder,
// the real generated art of the build (Resources) behind the test's own resource folder,
// the options and the save back at their defaults, the clock fixed, and every command the
// game sends to the host recorded.
#pragma once

#include <string>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "storage/options.h"
#include "storage/storagedata.h"
#include "support/alert_recorder.h"
#include "support/engine_fixture.h"
#include "support/game_files.h"

namespace scenes_test {

class SceneFixture : public engine_test::EngineFixture {
protected:
    static constexpr double kNow = 1'700'000'000.0;

    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::Instance().AddSearchPath(DUO_RESOURCES_DIR "/");
        engine::Clock::Fix(kNow);
        CGOptions::Instance().SetFileName("options.dat");
        CGOptions::Instance().Load();
        CGStorageData::Instance().SetFileName(files_.Storage() + "save.dat");
        CGStorageData::Instance().Reset();
        CGStorageData::Instance().statistics = CStatistics();
    }

    void TearDown() override {
        EngineFixture::TearDown();
        engine::Clock::Unfix();
    }

    duo_test::GameFiles files_;
    duo_test::AlertRecorder alerts_;
};

}  // namespace scenes_test
