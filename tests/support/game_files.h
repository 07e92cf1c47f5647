// A private world of files for one test: the environment's storage directory and the
// engine's resources both point into a fresh temporary folder, content files are
// deciphered on reading, and failed reads stay quiet. Everything is put back afterwards.
//
//   Storage()   <tmp>/ext/org.duoscope.test/   (CEnviroment::GetSelfStorageDir)
//   Resources() <tmp>/res/                     (the engine's resource root)
#pragma once

#include <string>
#include <vector>

#include "app/enviroment.h"
#include "engine/FileUtils.h"
#include "storage/contentfile.h"
#include "support/temp_dir.h"

namespace duo_test {

class GameFiles {
public:
    static constexpr const char* kPackageName = "org.duoscope.test";

    GameFiles() {
        auto& files = engine::FileUtils::Instance();
        savedRoot_ = files.GetDefaultResourceRoot();
        savedPaths_ = files.GetSearchPaths();
        savedWritable_ = files.GetWritablePath();
        std::filesystem::create_directories(dir_ / "res");
        files.SetDefaultResourceRoot(dir_ / "res");
        files.SetSearchPaths({""});
        files.SetWritablePath(dir_ / "writable");
        files.SetPopupNotify(false);
        fund::InstallContentFileReader();
        CEnviroment::Instance().Init(dir_ / "ext", kPackageName, "test-user", kPackageName);
    }
    ~GameFiles() {
        auto& files = engine::FileUtils::Instance();
        files.SetDefaultResourceRoot(savedRoot_);
        files.SetSearchPaths(savedPaths_);
        files.SetWritablePath(savedWritable_);
        files.SetPopupNotify(true);
    }
    GameFiles(const GameFiles&) = delete;
    GameFiles& operator=(const GameFiles&) = delete;

    // Both end with "/".
    std::string Storage() const { return CEnviroment::Instance().GetSelfStorageDir(); }
    std::string Resources() const { return dir_ / "res/"; }
    const TempDir& Root() const { return dir_; }

private:
    TempDir dir_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::string savedWritable_;
};

}  // namespace duo_test
