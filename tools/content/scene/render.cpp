#include "scene/render.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "art/canvas.h"
#include "scene/theme.h"

namespace scene {

namespace {

void DrawAll(cairo_t* cr, const Scene& scene) {
    std::vector<size_t> order(scene.objects.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&scene](size_t a, size_t b) {
        const Object& oa = scene.objects[a];
        const Object& ob = scene.objects[b];
        if (oa.layer != ob.layer) {
            return oa.layer < ob.layer;
        }
        return (oa.depth ? oa.y : 0.0) < (ob.depth ? ob.y : 0.0);
    });
    for (size_t i : order) {
        scene.theme->Draw(cr, scene.objects[i]);
    }
}

// Uneven light and film grain, both functions of the picture position alone, so a
// region rendered on its own finishes exactly like the same pixels of the whole.
void Finish(tool::Pixmap& picture, int ox, int oy, const Scene& scene) {
    const float z = float(scene.seed % 1024) * 0.37f;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int px = ox + x;
            const int py = oy + y;
            const float n =
                stb_perlin_fbm_noise3(float(px) / 160.0f, float(py) / 160.0f, z, 2.0f, 0.5f, 3);
            const double f = 1.0 + scene.mottle * double(n);
            const int g =
                int(art::Hash01(scene.seed, px, py) * (2 * scene.grain + 1)) - scene.grain;
            uint8_t* p = picture.At(x, y);
            for (int c = 0; c < 3; ++c) {
                p[c] = uint8_t(std::clamp(int(std::lround(p[c] * f)) + g, 0, 255));
            }
        }
    }
}

}  // namespace

PixelBox PixelBox::Union(const PixelBox& o) const {
    if (Empty()) {
        return o;
    }
    if (o.Empty()) {
        return *this;
    }
    return PixelBox{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

tool::Pixmap Render(const Scene& scene) {
    return RenderRegion(scene, 0, 0, kSize, kSize);
}

tool::Pixmap RenderRegion(const Scene& scene, int x, int y, int w, int h) {
    // The whole picture's surface clipped to the region, not a small surface moved under
    // it: antialiased edges then cover exactly the pixels they cover in the whole.
    art::Canvas canvas(kSize, kSize);
    cairo_t* cr = canvas.Cr();
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    if (scene.theme != nullptr) {
        DrawAll(cr, scene);
    }
    tool::Pixmap picture = canvas.ToPixmap(3, x, y, w, h);
    Finish(picture, x, y, scene);
    return picture;
}

PixelBox Bounds(const Scene& scene, const Object& object) {
    cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(surface);
    scene.theme->Draw(cr, object);
    cairo_destroy(cr);
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    cairo_recording_surface_ink_extents(surface, &x, &y, &w, &h);
    cairo_surface_destroy(surface);
    if (w <= 0 || h <= 0) {
        return PixelBox{};
    }
    // One pixel more on each side for the antialiased edge.
    PixelBox box{int(std::floor(x)) - 1, int(std::floor(y)) - 1, int(std::ceil(x + w)) + 1,
                 int(std::ceil(y + h)) + 1};
    box.x0 = std::max(box.x0, 0);
    box.y0 = std::max(box.y0, 0);
    box.x1 = std::min(box.x1, kSize);
    box.y1 = std::min(box.y1, kSize);
    return box.Empty() ? PixelBox{} : box;
}

}  // namespace scene
