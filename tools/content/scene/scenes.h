// Procedural scenes: rich 500 x 500 pictures drawn from a theme and a seed, crowded with
// textured, shaded objects of many colours so that a level made from them has plenty to
// compare. The same theme and seed always give the same picture.
#pragma once

#include <string>
#include <vector>

#include "io/pixmap.h"

namespace scene {

constexpr int kSize = 500;

// "garden", "street", "aquarium", "kitchen", "nightsky".
const std::vector<std::string>& ThemeNames();
bool IsTheme(const std::string& name);

// An opaque kSize x kSize picture; empty for an unknown theme.
tool::Pixmap Draw(const std::string& theme, unsigned seed);

}  // namespace scene
