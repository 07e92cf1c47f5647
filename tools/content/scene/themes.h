// One drawing function per theme; each paints a whole kSize x kSize scene on the context.
#pragma once

#include <cairo.h>

#include "io/rng.h"
#include "scene/scenes.h"

namespace scene {

void DrawGarden(cairo_t* cr, tool::Rng& rng);
void DrawStreet(cairo_t* cr, tool::Rng& rng);
void DrawAquarium(cairo_t* cr, tool::Rng& rng);
void DrawKitchen(cairo_t* cr, tool::Rng& rng);
void DrawNightSky(cairo_t* cr, tool::Rng& rng);

}  // namespace scene
