// CLevelThumbnails: small pictures of a package's levels for the level selection, each the
// level's base picture resampled with the game's own scaler and packed into shared textures
// (a 128-level package fits one 1024 x 1024 texture without alpha, made only as tall as
// its rows: 1024 x 160 for 20 levels), each shaded so the number over it stands out.
//
// The thumbnails of the package last shown stay for the rest of the run, so coming back
// from a level does not decode its pictures again; another package, or the same one
// installed again (another version or level count), starts afresh. A level's
// picture is decoded once, when its thumbnail is first asked for; one that does not load is
// not asked for again and its level shows no thumbnail.
//
// Main thread only; one for the process (Instance()).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/imagepackage.h"
#include "content/packageinfo.h"
#include "engine/Sprite.h"

class CLevelThumbnails {
public:
    // The side of a thumbnail, in pixels.
    static constexpr int kSide = 80;
    // How bright a thumbnail is drawn (of 255), so the white number over it stands out.
    static constexpr int kShade = 130;
    static constexpr int kTextureSide = 1024;

    static CLevelThumbnails& Instance();

    // Makes sure the thumbnails of these levels (from 1) of the package are packed, decoding
    // the pictures of those not tried yet side by side.
    void Prepare(const PackageInfo& package, const std::vector<int>& levels);
    // An autoreleased sprite of the level's thumbnail; null when it could not be made.
    engine::Sprite* CreateSprite(const PackageInfo& package, int level);

    // How many pictures were decoded for thumbnails since the last Clear (what a revisit
    // must not raise).
    size_t GetDecodeCount() const { return decodes_; }
    // The textures held now.
    size_t GetTextureCount() const { return packages_ ? packages_->GetPackageCount() : 0; }
    // Lets go of every thumbnail and starts the count again.
    void Clear();

private:
    CLevelThumbnails() = default;
    // The identity of a package's pictures: starts afresh when it changes.
    static std::string KeyOf(const PackageInfo& package);
    void Select(const PackageInfo& package);
    // Decodes, resamples, shades and packs the pictures of these files side by side.
    void AddBatch(const std::vector<std::string>& names);
    static void Shade(engine::Image& image);

    std::string key_;
    std::unique_ptr<CImagePackages> packages_;
    std::set<int> tried_;
    size_t decodes_ = 0;
};
