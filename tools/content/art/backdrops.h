// The full-screen backgrounds (1280 x 800, opaque), the splash logo, the game's icon and the
// icons of the advertised applications. Each background keeps clear the areas where its
// scene places pictures, tiles and buttons.
#pragma once

#include <string>
#include <vector>

#include "io/pixmap.h"

namespace art {

// name is one of "bg1" (main menu), "bg2" (package board and catalogue), "bg3" (levels),
// "bg4" (play), "bg5" (settings) and "start_background"; an unknown name gives an empty
// picture.
tool::Pixmap DrawBackground(const std::string& name);
const std::vector<std::string>& BackgroundNames();

// The frame of one play-scene picture, with its shadow, a square of kPictureFrameSide pixels
// with alpha: the 500 x 500 picture sits in its middle, on a grey that shows where a picture
// is missing.
constexpr int kPictureFrameSide = 560;
tool::Pixmap DrawPictureFrame();

// The maker's logo shown on the white splash screen: an original Duoscope mark and wordmark.
tool::Pixmap DrawCompanyLogo();
// The game's own icon, a square of `size` pixels with alpha.
tool::Pixmap DrawGameIcon(int size);


}  // namespace art
