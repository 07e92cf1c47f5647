// Rendering an object list: the whole picture, one rectangle of it (the same pixels, for
// judging a change quickly), and the pixels one object covers.
#pragma once

#include "io/pixmap.h"
#include "scene/object.h"

namespace scene {

// Whole pixels, x0/y0 included, x1/y1 excluded.
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelBox Union(const PixelBox& o) const;
};

// The opaque kSize x kSize picture of the scene.
tool::Pixmap Render(const Scene& scene);
// The w x h pixels of Render(scene) whose top-left corner is (x, y).
tool::Pixmap RenderRegion(const Scene& scene, int x, int y, int w, int h);
// Every pixel the object can touch, antialiasing included; empty when it draws nothing.
PixelBox Bounds(const Scene& scene, const Object& object);

}  // namespace scene
