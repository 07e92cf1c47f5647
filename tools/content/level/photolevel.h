// The level maker of photographs, built on OpenCV's image processing and computational
// photography: each difference works on a region found in the photo - a small object or
// a patch of even texture, segmented by colour and edges - not on a rectangle. A small
// object is removed by inpainting or by covering it with nearby background blended in
// (Poisson), cloned to another place with a similar background (seamless cloning),
// recoloured through a feathered mask, or a textured region is mirrored or shifted with
// feathered edges. An edit whose seam shows is rejected and another is tried.
#pragma once

#include <string>

#include "io/pixmap.h"
#include "level/levelmaker.h"

namespace level {

// photo must be a kPictureSize square RGB picture. False (and error set) when fewer than
// 15 fair differences can be made in it, as in nearly featureless pictures. The same
// photo, seed and hardness always give the same level.
bool MakePhotoLevel(const tool::Pixmap& photo, unsigned seed, double hardness, Level& out,
                    std::string& error);

}  // namespace level
