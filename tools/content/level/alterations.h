// The ways the level maker changes a patch of the base picture. Each returns the altered
// pixels of `area` (a picture of area.w x area.h); the maker blends and measures them.
#pragma once

#include <functional>

#include "io/pixmap.h"
#include "io/rng.h"
#include "level/perception.h"

namespace level {

enum class Alteration { Recolour, Brightness, Mirror, Rotate, Clone, Remove, Shape, kCount };

const char* AlterationName(Alteration a);
// Whether the result is blended into the base with a feathered edge (shapes are drawn
// inside the area and need no blending).
bool IsFeathered(Alteration a);

// Scores an area's amount of structure (higher is busier); clone and remove use it to pick
// their source.
using DetailFn = std::function<double(const Rect& area)>;

tool::Pixmap Alter(Alteration kind, const tool::Pixmap& base, const Rect& area, tool::Rng& rng,
                   const DetailFn& detail);

}  // namespace level
