/*
 * Keeps the host's identifiers and storage paths, and computes the x and y factors that undo the
 * distortion of stretching a 1.6 design to the screen. SetScreenSize sets the factors at launch,
 * CorrectAspect applies them to a node and flags it, and FollowScreenSize later rescales the
 * flagged nodes when the shape changes.
 */
#include "app/enviroment.h"

#include <sys/stat.h>

#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "storage/crypt.h"

CEnviroment& CEnviroment::Instance() {
    static CEnviroment instance;
    return instance;
}

// The sealed streams below app key their files with the user identifier, read afresh on
// every use.
CEnviroment::CEnviroment() {
    Crypt::SetUserIdSource([this] { return userId_; });
}

void CEnviroment::Init(const std::string& externalStorageDir, const std::string& packageName,
                       const std::string& userId, const std::string& appId) {
    externalStorageDir_ = externalStorageDir;
    if (!externalStorageDir_.empty() && externalStorageDir_.back() != '/') {
        externalStorageDir_ += '/';
    }
    packageName_ = packageName;
    userId_ = userId;
    appId_ = appId;
    ::mkdir(externalStorageDir_.c_str(), 0777);
    ::mkdir(GetSelfStorageDir().c_str(), 0777);
}

void CEnviroment::SetScreenSize(int width, int height) {
    scale_ = 2;
    resourcePath_ = "Resources/";
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    const float design = 640.0f / 400.0f;
    // Only the axis that would be stretched too far is reduced; the other keeps its initial 1. At
    // 1920 x 1080 the ratio is 1.778, so scaleX_ becomes 1.6 / 1.778 = 0.9; at 1024 x 768 it is
    // 1.333 and scaleY_ becomes 0.833.
    if (ratio > design) {
        scaleX_ = design / ratio;
    } else {
        scaleY_ = ratio / design;
    }
    engine::FileUtils::Instance().AddSearchPath(resourcePath_);
}

namespace {

// Rescales every corrected node of the tree by the change of the factors.
void Recorrect(engine::Node& node, float byX, float byY) {
    if ((node.GetUserFlags() & CEnviroment::kAspectCorrected) != 0) {
        node.SetScale(node.GetScaleX() * byX, node.GetScaleY() * byY);
    }
    for (const auto& child : node.GetChildren()) {
        Recorrect(*child, byX, byY);
    }
}

}  // namespace

bool CEnviroment::FollowScreenSize(int width, int height,
                                   std::initializer_list<engine::Node*> roots) {
    if (width <= 0 || height <= 0) {
        return false;
    }
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    const float design = 640.0f / 400.0f;
    const float x = ratio > design ? design / ratio : 1.0f;
    const float y = ratio > design ? 1.0f : ratio / design;
    if (x == scaleX_ && y == scaleY_) {
        return false;
    }
    // Flagged nodes already carry the old factors, so they get only the quotient: going from 0.9
    // to 1 multiplies a node's x scale by 1.111. Any scale of their own survives this.
    const float byX = x / scaleX_;
    const float byY = y / scaleY_;
    scaleX_ = x;
    scaleY_ = y;
    for (engine::Node* root : roots) {
        if (root != nullptr) {
            Recorrect(*root, byX, byY);
        }
    }
    return true;
}

void CEnviroment::CorrectAspect(engine::Node& node) const {
    node.SetScale(node.GetScaleX() * scaleX_, node.GetScaleY() * scaleY_);
    node.SetUserFlags(node.GetUserFlags() | kAspectCorrected);
}

std::string CEnviroment::GetSelfStorageDir() const {
    return externalStorageDir_ + packageName_ + "/";
}
