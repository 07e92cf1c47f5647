// The property-list sprite sheet as bytes: the frames it describes, before any texture is
// involved, so the sprite-frame cache and the fuzzing of the reader share one parser.
//
// Format: a "frames" dict from frame name to a dict with "frame" ("{{x,y},{w,h}}", texture
// pixels, top-left origin, the upright size), "offset" ("{x,y}", the trimmed centre from the
// original centre, y up), "rotated" (<true/>: stored a quarter turn clockwise),
// "sourceSize" ("{w,h}"); and a "metadata" dict with "format" (1 or 2) and
// "textureFileName".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct SheetFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;

    // The region the frame takes in the texture: its size turned when it is rotated.
    Size StoredSize() const;
    // Whether that region lies inside a texture of width x height pixels.
    bool FitsTexture(float width, float height) const;
};

struct SpriteSheet {
    std::string textureFileName;
    // The frames whose name and numbers read, in file order; a name may repeat.
    std::vector<SheetFrame> frames;
    // The names of the frames that did not: an empty name, numbers that do not parse, a
    // stored or source size that is not positive, or a negative origin.
    std::vector<std::string> skipped;
};

// False, with nothing filled in, for bytes that are not a property list of this layout (not
// XML, no "frames" dict, a format other than 1 or 2).
bool ParseSpriteSheet(const uint8_t* data, size_t size, SpriteSheet& sheet);

}  // namespace engine
