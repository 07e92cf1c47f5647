/*
 * Builds frames that keep their values exactly as given; both factories end in the constructor,
 * and the short form goes through the long one.
 */
#include "engine/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::Create(Texture* texture, Rect rect) {
    // A rectangle given alone counts as upright and untrimmed, so its own size is also the
    // original size.
    return Create(texture, rect, false, {}, rect.size);
}

SpriteFrame* SpriteFrame::Create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    if (texture == nullptr) {
        return nullptr;
    }
    return CreateAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame::SpriteFrame(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize)
    : texture_(texture),
      rect_(rect),
      rotated_(rotated),
      offset_(offset),
      originalSize_(originalSize) {}

}  // namespace engine
