// CPackageNode: one tile of the package board - the tile frame, the package's thumbnail
// fitted into a 150 x 150 square at its centre, the title below it and, for a package whose
// levels are all complete, the "clear" badge. The catalogue entry's tile also carries a
// looping animation and, while the catalogue has news, a tag in its top-right corner.
//
// A tile is scaled by the screen's shape factors, so it keeps its proportions on any screen.
// Owned by the board it is added to; the thumbnail's texture belongs to the image packages
// the scene keeps.
#pragma once

#include <string>

#include "content/packageinfo.h"
#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

class ImagePackageInterface;

class CPackageNode : public engine::Sprite {
public:
    static constexpr const char* kFrame = "packageframe.png";
    static constexpr const char* kBadge = "clear.png";
    static constexpr float kThumbSize = 150.0f;
    static constexpr float kTitleSize = 20.0f;
    static constexpr float kTitleBelow = -10.0f;
    static constexpr float kBadgeY = 40.0f;
    // The levels cleared, "n / N", on a dark band along the picture's foot.
    static constexpr float kClearedSize = 18.0f;
    static constexpr float kClearedBand = 26.0f;
    // Columns stand 232 apart: a wider title is shrunk to this width so that it never
    // meets its neighbours'.
    static constexpr float kTitleMaxWidth = 220.0f;
    static constexpr float kAnimationDelay = 0.2f;

    // Autoreleased: the frame "packageframe.png" (or an empty tile without it), scaled by
    // the screen's shape factors.
    static CPackageNode* CreateInstance();

    CPackageNode();

    // Shows the package: replaces every child with its thumbnail, title and badge. An inner
    // package's thumbnail is a sprite frame; any other comes from packages (none when it is
    // null). False, leaving only the frame, when there is no thumbnail.
    bool SetInfo(ImagePackageInterface* packages, const PackageInfo& info);
    const PackageInfo& GetInfo() const { return info_; }

    // Whether a point of the parent's space lies on the tile (edges included).
    bool IsIn(engine::Vec2 point) const;
    // A tag from the frame base name in the top-right corner; a second call shows the
    // other frame on the same tag. A missing frame changes nothing.
    void AddTag(const std::string& name);
    // Plays the frames listed under the name forever at point (tile space); nothing when
    // there are none.
    void AddAnimation(const std::string& name, engine::Vec2 point);

    engine::Rect GetFrameRect() const { return frameRect_; }
    engine::Sprite* GetTag() const { return tag_; }
    // What SetInfo made; null when it made none.
    engine::Sprite* GetThumbnail() const { return thumbnail_; }
    engine::Label* GetTitle() const { return title_; }
    // "n / N" levels cleared; null for the built-in tiles that are no package.
    engine::Label* GetCleared() const { return cleared_; }
    engine::Sprite* GetBadge() const { return badge_; }
    engine::Sprite* GetAnimation() const { return animation_; }

protected:
    ~CPackageNode() override = default;

private:
    engine::Sprite* MakeThumbnail(ImagePackageInterface* packages) const;
    void AddTitle();
    void AddBadge();
    void AddCleared();
    engine::Vec2 Centre() const;

    engine::Rect frameRect_;
    PackageInfo info_;
    // Children of the tile.
    engine::Sprite* tag_ = nullptr;
    engine::Sprite* thumbnail_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Label* cleared_ = nullptr;
    engine::Sprite* badge_ = nullptr;
    engine::Sprite* animation_ = nullptr;
};
