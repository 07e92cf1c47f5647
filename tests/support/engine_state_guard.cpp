/*
 * Saves the engine's global settings on construction and writes them back on destruction, so the
 * Use and Silence methods can simply overwrite them. The singletons hold the live state; the guard
 * holds only the saved copies and the cache switch. Guards that overlap must end in reverse order,
 * or an older state is overwritten by a newer one.
 */
#include "support/engine_state_guard.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace duo_test {

EngineStateGuard::EngineStateGuard() {
    const auto& files = engine::FileUtils::Instance();
    resourceRoot_ = files.GetDefaultResourceRoot();
    searchPaths_ = files.GetSearchPaths();
    writablePath_ = files.GetWritablePath();
    popupNotify_ = files.IsPopupNotify();
    readHook_ = files.GetReadHook();

    const auto& director = engine::Director::Instance();
    // Held by a counted reference, so the view outlives the test even if the director lets go of
    // it.
    view_ = director.GetOpenGLView();
    animating_ = director.IsAnimating();
    animationInterval_ = director.GetAnimationInterval();
    displayStats_ = director.IsDisplayStats();

    const auto& audio = engine::AudioEngine::Instance();
    audioOpen_ = audio.IsOpen();
    audioDevice_ = audio.HasDevice();
}

EngineStateGuard::~EngineStateGuard() {
    // Scenes first: leaving the stage, they may still read files and release frames.
    RestoreDirector();
    RestoreFiles();
    RestoreAudio();
}

void EngineStateGuard::UseResources(const std::string& dir,
                                    const std::vector<std::string>& searchPaths) {
    auto& files = engine::FileUtils::Instance();
    files.SetDefaultResourceRoot(dir);
    files.SetSearchPaths(searchPaths);
}

void EngineStateGuard::UseWritablePath(const std::string& dir) {
    engine::FileUtils::Instance().SetWritablePath(dir);
}

void EngineStateGuard::SilenceFailedReads() {
    engine::FileUtils::Instance().SetPopupNotify(false);
}

void EngineStateGuard::UseSilentAudio() {
    // Closes first, so an engine already open on a device is reopened without one.
    engine::AudioEngine::Instance().End();
    engine::AudioEngine::Instance().Open(false);
}

void EngineStateGuard::RestoreDirector() const {
    auto& director = engine::Director::Instance();
    // Scenes end before the caches are cleared, because textures they still retain would not count
    // as unused.
    director.Reset();
    if (clearCaches_) {
        // Frames go before textures for the same reason: a texture that something retains stays in
        // the cache.
        engine::SpriteFrameCache::Instance().RemoveSpriteFrames();
        engine::TextureCache::Instance().RemoveUnusedTextures();
    }
    director.SetOpenGLView(view_.Get());
    if (animating_) {
        director.StartAnimation();
    } else {
        director.StopAnimation();
    }
    director.SetAnimationInterval(animationInterval_);
    director.SetDisplayStats(displayStats_);
}

void EngineStateGuard::RestoreFiles() const {
    auto& files = engine::FileUtils::Instance();
    files.SetDefaultResourceRoot(resourceRoot_);
    files.SetSearchPaths(searchPaths_);
    files.SetWritablePath(writablePath_);
    files.SetPopupNotify(popupNotify_);
    files.SetReadHook(readHook_);
}

void EngineStateGuard::RestoreAudio() const {
    auto& audio = engine::AudioEngine::Instance();
    // An unchanged engine is left running. If it was closed and a test opened it silently, the
    // states differ, so it is ended and not reopened.
    if (audio.IsOpen() == audioOpen_ && audio.HasDevice() == audioDevice_) {
        return;
    }
    audio.End();
    if (audioOpen_) {
        audio.Open(audioDevice_);
    }
}

}  // namespace duo_test
