// The catalogue picture of a package: a 2 x 2 collage of its first levels' base pictures.
#pragma once

#include <vector>

#include "io/pixmap.h"

namespace tool {

// 240 x 200 pixels; the last picture repeats when there are fewer than four.
Pixmap CataloguePicture(const std::vector<Pixmap>& bases);

}  // namespace tool
