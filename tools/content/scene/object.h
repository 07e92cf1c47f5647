// A drawn scene as data: a list of objects (kind, place, size, colours, layer, details)
// that a theme renders in layer order. A level's altered picture is the same list rendered
// again with some objects removed, added or changed, so every change belongs to the
// picture's world and the background around it is drawn, not patched.
#pragma once

#include <vector>

#include "art/draw.h"

namespace scene {

using art::Rgb;

// What the level maker may do to an object; an object carries the set that suits it.
enum EditFlags : unsigned {
    kRemove = 1u << 0,    // take it out of the picture
    kCopy = 1u << 1,      // a new one of its kind may be added elsewhere in its habitat
    kRecolour = 1u << 2,  // another colour of its palette
    kMirror = 1u << 3,    // facing the other way
    kTurn = 1u << 4,      // tilted
    kResize = 1u << 5,    // larger or smaller, within its size range
    kMove = 1u << 6,      // a little elsewhere, within its habitat
    kDetail = 1u << 7,    // another of its detail variants (petals, stripes, a window...)
};

// A rectangle of picture coordinates, edges as doubles.
struct Box {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    bool Contains(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    // Whether an anchor may stand at (x, y) given the box to avoid.
    static bool Allows(const Box& habitat, const Box& avoid, double x, double y) {
        return habitat.Contains(x, y) && !avoid.Contains(x, y);
    }
};

struct Object {
    int kind = 0;        // the theme's kind number
    int layer = 0;       // drawn in ascending layers; equal layers keep their list order
    bool depth = false;  // within its layer, drawn in order of y: nearer (lower) in front
    // The anchor (each kind says which point of it that is: a flower's foot, a fish's
    // middle) and the object's own transformation around it.
    double x = 0;
    double y = 0;
    double size = 1;    // the kind's main measure in pixels
    double aspect = 1;  // width to height where a kind stretches (a facade, a shelf)
    double angle = 0;   // radians, clockwise on screen
    bool mirrored = false;
    Rgb colour;
    Rgb colour2;
    int detail = 0;           // which of the kind's variants
    int details = 1;          // how many variants a detail edit may choose from
    int palette = -1;         // Scene::palettes entry a recolour chooses from
    unsigned seed = 0;        // the object's own texture and small irregularities
    unsigned edits = 0;       // EditFlags
    Box habitat;              // where its anchor may go when moved or copied
    Box avoid{0, 0, -1, -1};  // and where not, inside the habitat (a pond in a lawn)
    double minSize = 0;
    double maxSize = 0;
};

class CSceneTheme;

struct Scene {
    const CSceneTheme* theme = nullptr;
    unsigned seed = 0;     // the film grain and the uneven light of the finished picture
    double mottle = 0.06;  // the light's brightness swing
    int grain = 4;         // +- per channel
    std::vector<Object> objects;
    std::vector<std::vector<Rgb>> palettes;

    // Adds a palette and returns its number.
    int AddPalette(std::vector<Rgb> colours) {
        palettes.push_back(std::move(colours));
        return int(palettes.size()) - 1;
    }
};

}  // namespace scene
