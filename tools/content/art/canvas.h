// Canvas: one Cairo image surface with its drawing context, owned together, and the game's
// font as a Cairo font face so text drawn on art matches the labels the game writes.
#pragma once

#include <cairo.h>

#include <string>

#include "io/pixmap.h"

namespace art {

class Canvas {
public:
    // A transparent ARGB surface of w x h pixels.
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Cr() const { return cr_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Straight-alpha pixels (4 channels) or the colours alone (3 channels).
    tool::Pixmap ToPixmap(int channels) const { return ToPixmap(channels, 0, 0, width_, height_); }
    // The same of the w x h pixels with the top-left corner (x, y).
    tool::Pixmap ToPixmap(int channels, int x, int y, int w, int h) const;
    // Paints a picture (3 or 4 channels) with its top-left corner at (x, y).
    void Paint(const tool::Pixmap& picture, double x, double y, double alpha = 1.0);

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// A Cairo surface made from a picture, released with the object.
class PixmapSurface {
public:
    explicit PixmapSurface(const tool::Pixmap& picture);
    ~PixmapSurface();
    PixmapSurface(const PixmapSurface&) = delete;
    PixmapSurface& operator=(const PixmapSurface&) = delete;
    cairo_surface_t* Get() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

// The game's TrueType font, loaded once per run of the tool. Until Load succeeds, text uses
// Cairo's default sans face.
class Font {
public:
    static Font& Instance();
    bool Load(const std::string& path);
    void Select(cairo_t* cr) const;
    ~Font();

private:
    Font() = default;
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    cairo_font_face_t* cairoFace_ = nullptr;
};

}  // namespace art
