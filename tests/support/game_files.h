// A private world of files for one test: the environment's storage directory and the
// engine's resources both point into a fresh temporary folder, content files are
// deciphered on reading, and failed reads stay quiet. Everything is put back afterwards
// (duo_test::EngineStateGuard).
//
//   Storage()   <tmp>/ext/org.duoscope.test/   (CEnviroment::GetSelfStorageDir)
//   Resources() <tmp>/res/                     (the engine's resource root)
#pragma once

#include <filesystem>
#include <string>

#include "app/enviroment.h"
#include "content/packageinfo.h"
#include "storage/contentfile.h"
#include "support/engine_state_guard.h"
#include "support/temp_dir.h"

namespace duo_test {

class GameFiles {
public:
    static constexpr const char* kPackageName = "org.duoscope.test";

    GameFiles() {
        std::filesystem::create_directories(dir_ / "res");
        engineState_.UseResources(dir_ / "res");
        engineState_.UseWritablePath(dir_ / "writable");
        engineState_.SilenceFailedReads();
        fund::InstallContentFileReader();
        CEnviroment::Instance().Init(dir_ / "ext", kPackageName, "test-user", kPackageName);
    }
    GameFiles(const GameFiles&) = delete;
    GameFiles& operator=(const GameFiles&) = delete;

    // Both end with "/".
    std::string Storage() const { return CEnviroment::Instance().GetSelfStorageDir(); }
    std::string Resources() const { return dir_ / "res/"; }
    const TempDir& Root() const { return dir_; }

private:
    TempDir dir_;
    EngineStateGuard engineState_;  // goes before the folder does
};

// The record of a downloaded package of one level, as a catalogue lists it.
inline PackageInfo DownloadedRecord(const std::string& name, int version = 1) {
    PackageInfo info;
    info.name = name;
    info.version = version;
    info.count = 1;
    info.location = "";
    return info;
}

}  // namespace duo_test
