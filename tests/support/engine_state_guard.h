// The engine state that tests change, saved when the guard is made and put back when it goes,
// so that no test hands its folders, scenes or sound to the next:
//   - files: the resource root, the search paths, the writable folder, the alert on failed
//     reads and the read hook;
//   - the director: the running and the pending scene end and the autorelease pool drains;
//     the view, the animation switch, the frame interval and the statistics overlay come back;
//   - the audio engine: open or closed, on its device or silent, as it was;
//   - the caches, when asked (ClearCachesAfterwards): every sprite frame goes, and every
//     texture nothing else retains, so the next test finds them empty as a new process does.
//     Not by default: the game's frame manager loads its sheet into the frame cache once a
//     process, and the tests of one program share it.
//
//   duo_test::TempDir dir_;
//   duo_test::EngineStateGuard engineState_;    // declared after what the scenes use: goes first
//   ...
//   engineState_.UseResources(dir_.Path());     // in SetUp, or the fixture's constructor
#pragma once

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Ref.h"

namespace duo_test {

class EngineStateGuard {
public:
    EngineStateGuard();
    ~EngineStateGuard();
    EngineStateGuard(const EngineStateGuard&) = delete;
    EngineStateGuard& operator=(const EngineStateGuard&) = delete;

    // The resources in dir: the default root, and the search paths (by default the root
    // alone).
    void UseResources(const std::string& dir, const std::vector<std::string>& searchPaths = {""});
    void UseWritablePath(const std::string& dir);
    // Failed reads raise no alert box.
    void SilenceFailedReads();
    // The audio engine closed and opened again on its silent back end: nothing started yet,
    // and its state reads as a device's would.
    void UseSilentAudio();
    // For tests that add frames or textures of their own.
    void ClearCachesAfterwards() { clearCaches_ = true; }

private:
    void RestoreFiles() const;
    void RestoreDirector() const;
    void RestoreAudio() const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    bool popupNotify_ = true;
    engine::FileUtils::ReadHook readHook_;

    engine::RefPtr<engine::GLView> view_;
    bool animating_ = true;
    double animationInterval_ = 0;
    bool displayStats_ = false;

    bool audioOpen_ = false;
    bool audioDevice_ = false;

    bool clearCaches_ = false;
};

}  // namespace duo_test
