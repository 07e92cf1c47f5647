// One picture inside a texture: the rectangle (texture pixels, top-left origin, the
// picture's upright size), whether it is stored turned a quarter turn clockwise, and for
// pictures trimmed by the sheet packer, the offset of the trimmed centre from the original
// centre (y up) and the original size. Reference counted; the sprite-frame cache and
// sprites retain the frames they use, and each frame retains its texture.
#pragma once

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // Null when texture is null.
    static SpriteFrame* Create(Texture* texture, Rect rect);
    static SpriteFrame* Create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                               Size originalSize);

    SpriteFrame(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);

    Texture* GetTexture() const { return texture_.Get(); }
    Rect GetRect() const { return rect_; }
    bool IsRotated() const { return rotated_; }
    Vec2 GetOffset() const { return offset_; }
    Size GetOriginalSize() const { return originalSize_; }

private:
    ~SpriteFrame() override = default;

    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
