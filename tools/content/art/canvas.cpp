/*
 * Moves pixels between Cairo image surfaces and the tool's pixmaps, with drawing in between
 * through the context a Canvas owns. Cairo holds ARGB32 colours multiplied by alpha in
 * native-endian words, while pixmaps hold straight-alpha bytes in red, green, blue, alpha order,
 * so PixmapSurface multiplies on the way in and ToPixmap divides on the way out. One shared Font
 * serves all text, so Load has to succeed before any text that should use the file's face.
 */
#include "art/canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace art {

Canvas::Canvas(int w, int h)
    : width_(w),
      height_(h),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    // The context holds its own reference to the surface, so the pixels are freed once both calls
    // have run.
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

tool::Pixmap Canvas::ToPixmap(int channels, int ox, int oy, int w, int h) const {
    cairo_surface_flush(surface_);
    tool::Pixmap out(w, h, channels);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t argb;
            // The rectangle must lie inside the surface, as nothing clips it here.
            std::memcpy(&argb, data + size_t(oy + y) * stride + size_t(ox + x) * 4, 4);
            const unsigned a = argb >> 24;
            unsigned r = (argb >> 16) & 255;
            unsigned g = (argb >> 8) & 255;
            unsigned b = argb & 255;
            // Undoes the premultiplication, rounding to nearest: a stored 64 at alpha 128 gives
            // (64 * 255 + 64) / 128 = 128. Alpha 255 needs no division and alpha 0 would divide by
            // zero.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            uint8_t* d = out.At(x, y);
            d[0] = uint8_t(r > 255 ? 255 : r);
            d[1] = uint8_t(g > 255 ? 255 : g);
            d[2] = uint8_t(b > 255 ? 255 : b);
            if (channels == 4) {
                d[3] = uint8_t(a);
            }
        }
    }
    return out;
}

void Canvas::Paint(const tool::Pixmap& picture, double x, double y, double alpha) {
    PixmapSurface source(picture);
    cairo_save(cr_);
    cairo_set_source_surface(cr_, source.Get(), x, y);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

PixmapSurface::PixmapSurface(const tool::Pixmap& picture)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height)) {
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* s = picture.At(x, y);
            // A picture without alpha counts as opaque, which leaves its colours unchanged by the
            // multiplication below.
            const unsigned a = picture.channels == 4 ? s[3] : 255;
            const uint32_t argb =
                (a << 24) | ((s[0] * a / 255) << 16) | ((s[1] * a / 255) << 8) | (s[2] * a / 255);
            std::memcpy(data + size_t(y) * stride + size_t(x) * 4, &argb, 4);
        }
    }
    // Tells Cairo that the pixels were written directly, so it drops anything it cached from them.
    cairo_surface_mark_dirty(surface_);
}

PixmapSurface::~PixmapSurface() {
    cairo_surface_destroy(surface_);
}

Font& Font::Instance() {
    static Font font;
    return font;
}

bool Font::Load(const std::string& path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return false;
    }
    // Members change only after both FreeType calls succeed, so a failed load leaves Select as it
    // was.
    library_ = library;
    face_ = face;
    cairoFace_ = cairo_ft_font_face_create_for_ft_face(face, 0);
    return true;
}

void Font::Select(cairo_t* cr) const {
    if (cairoFace_ != nullptr) {
        cairo_set_font_face(cr, cairoFace_);
    } else {
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    }
}

Font::~Font() {
    // Released from user to used: the Cairo face refers to the FreeType face, which belongs to the
    // library.
    if (cairoFace_ != nullptr) {
        cairo_font_face_destroy(cairoFace_);
    }
    if (face_ != nullptr) {
        FT_Done_Face(static_cast<FT_Face>(face_));
    }
    if (library_ != nullptr) {
        FT_Done_FreeType(static_cast<FT_Library>(library_));
    }
}

}  // namespace art
