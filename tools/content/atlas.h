// Builds a sprite sheet: pictures packed into one RGBA texture plus the property list that the
// engine's sprite-frame cache reads. Each picture is framed by copies of its own edge pixels
// (so linear filtering at a sprite's border samples the sprite, not a neighbour) and kept apart
// from the next by transparent padding. The result depends only on the pictures and options,
// not on the order they are given in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rectpacker.h"

namespace tool {

struct AtlasOptions {
    int maxSize = 2048;  // no sheet side exceeds this
    int padding = 1;     // transparent pixels between two pictures' borders
    int extrude = 1;     // copies of the edge pixels around each picture
    // Sheet sides are multiples of this when set, instead of powers of two: a tighter sheet
    // is fewer bytes to decode, upload and keep, for renderers that take any size.
    int sideStep = 0;
};

// A decoded picture: width x height RGBA pixels, rows from the top.
struct AtlasPicture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct AtlasFrame {
    std::string name;
    PackRect rect;  // the picture's pixels in the sheet, top-left origin
};

struct AtlasSheet {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::vector<AtlasFrame> frames;  // sorted by name
};

// The frame name of a picture file: its base name with the extension replaced by ".png".
std::string FrameNameFor(const std::string& path);

// Packs the pictures into the smallest sheet whose sides are powers of two (multiples of
// options.sideStep when set; or options.maxSize) that holds them all. False with a one-line message
// when a name repeats, a picture is empty, or the set does not fit a sheet of options.maxSize x
// options.maxSize.
bool BuildAtlas(const std::vector<AtlasPicture>& pictures, const AtlasOptions& options,
                AtlasSheet& sheet, std::string& error);

// The sheet's property list (XML, format 2) naming textureFileName as its texture.
std::string AtlasPlist(const AtlasSheet& sheet, const std::string& textureFileName);

}  // namespace tool
