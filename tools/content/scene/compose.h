// Small helpers the themes share when they compose an object list.
#pragma once

#include <vector>

#include "io/rng.h"
#include "scene/object.h"

namespace scene {

// An object of the kind at (x, y) with its own seed; its habitat is just its place and
// its size range its size, until the theme says more.
inline Object MakeObject(int kind, int layer, double x, double y, double size, unsigned edits,
                         tool::Rng& rng) {
    Object o;
    o.kind = kind;
    o.layer = layer;
    o.x = x;
    o.y = y;
    o.size = size;
    o.edits = edits;
    o.seed = unsigned(rng.Next());
    o.habitat = Box{x, y, x, y};
    o.minSize = size * 0.6;
    o.maxSize = size * 1.5;
    return o;
}

inline Rgb Pick(const std::vector<Rgb>& colours, tool::Rng& rng) {
    return colours[size_t(rng.Int(0, int(colours.size()) - 1))];
}

// Uses a palette of the scene for the object's colour: a colour picked from it now, and
// recolours from it later.
inline void Paint(Object& o, const Scene& scene, int palette, tool::Rng& rng) {
    o.palette = palette;
    o.colour = Pick(scene.palettes[size_t(palette)], rng);
}

}  // namespace scene
