// CEnviroment: what the program learns about its surroundings at start-up — the host's
// storage root, package name, application and user identifiers — and the screen-shape
// correction factors that keep pictures undistorted under the exact-fit stretch.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace engine {
class Node;
}

class CEnviroment {
public:
    // The screen shapes (width / height) the factors are made for. The backgrounds, and what
    // lies on them, are drawn uncorrected: a wider screen widens them, which up to 16:9 (by a
    // ninth) still reads as the same picture, while a narrower one at once condenses their
    // text and turns their round things into upright ovals. A host shows a screen of another
    // shape letterboxed to the nearest of these.
    static constexpr float kNarrowestShape = 1280.0f / 800.0f;
    static constexpr float kWidestShape = 16.0f / 9.0f;
    // Dispatched (a custom event) after FollowScreenSize changed the factors, for scenes that
    // lay themselves out by them.
    static constexpr const char* kShapeChangedEvent = "duo_shape_changed";

    static CEnviroment& Instance();

    // Stores the host's texts (a "/" is appended to a non-empty storage root) and creates
    // the storage root and the private storage directory; creation failures are ignored.
    void Init(const std::string& externalStorageDir, const std::string& packageName,
              const std::string& userId, const std::string& appId);

    // Derives the scale factors from the window size in pixels and appends "Resources/"
    // to the engine's search paths.
    void SetScreenSize(int width, int height);
    // The screen took another size after the launch (a resized window, fullscreen): both
    // factors are made afresh for it and every corrected node of the trees under the roots
    // (null ones skipped) keeps its true proportions by the change. False, with nothing
    // changed, when the factors stay.
    bool FollowScreenSize(int width, int height, std::initializer_list<engine::Node*> roots);

    std::string GetSelfStorageDir() const;
    std::string GetExternalStorageDir() const { return externalStorageDir_; }
    std::string GetPackageName() const { return packageName_; }
    std::string GetAppID() const { return appId_; }
    std::string GetUserID() const { return userId_; }
    std::string GetResourcePath() const { return resourcePath_; }
    int GetScale() const { return scale_; }
    float GetScaleX() const { return scaleX_; }
    float GetScaleY() const { return scaleY_; }

    // Multiplies the node's x and y scales by the factors, so it keeps its true proportions
    // under the exact-fit stretch, and marks it corrected (kAspectCorrected among its user
    // flags) for FollowScreenSize. Nodes below a corrected one inherit the correction.
    void CorrectAspect(engine::Node& node) const;
    static constexpr uint32_t kAspectCorrected = 1u << 0;

private:
    CEnviroment();

    std::string externalStorageDir_;
    std::string packageName_;
    std::string appId_;
    std::string userId_;
    std::string resourcePath_;
    int scale_ = 1;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};
