// Drawn scenes by theme name: the object list of a seed and its picture. The same theme
// and seed always give the same picture.
#pragma once

#include <string>
#include <vector>

#include "io/pixmap.h"
#include "scene/object.h"
#include "scene/theme.h"

namespace scene {

const std::vector<std::string>& ThemeNames();
bool IsTheme(const std::string& name);

// The object list of the theme for the seed; a scene without a theme for an unknown name.
Scene Compose(const std::string& theme, unsigned seed);
// Its opaque kSize x kSize picture; empty for an unknown theme.
tool::Pixmap Draw(const std::string& theme, unsigned seed);

}  // namespace scene
