/*
 * Turns colours and boxes into Cairo paths, gradients and fills that share one look. Candy and
 * CandyCircle take their face colour from ForLook, paint lip, face and gloss from back to front,
 * and return the offset at which callers centre things on the face. Results pass through the Cairo
 * context: SetColor and the gradient helpers leave a source set, while RoundedRect and StarPath
 * leave a path for the caller to fill or stroke. Text restores the context, but the button bodies
 * leave their source and line width behind.
 */
#include "art/draw.h"

#include <algorithm>
#include <cmath>

#include "art/canvas.h"

namespace art {

Rgb Hex(unsigned rgb) {
    return Rgb{double((rgb >> 16) & 255) / 255.0, double((rgb >> 8) & 255) / 255.0,
               double(rgb & 255) / 255.0};
}

Rgb Mix(Rgb a, Rgb b, double t) {
    return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Grey(Rgb c) {
    // The weights follow the eye's sensitivity and add up to 1, so white stays white and greys
    // keep their value.
    const double y = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return Rgb{y, y, y};
}

void SetColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    // The context took its own reference in cairo_set_source, so the gradient stays usable after
    // this release.
    cairo_pattern_destroy(g);
}

Rgb ForLook(Rgb c, Look look) {
    switch (look) {
        case Look::Pressed:
            return Darker(c, 0.18);
        case Look::Disabled:
            // Pure red turns into grey 0.3, then moves a quarter of the way to white: 0.3 + 0.7 *
            // 0.25 = 0.475.
            return Lighter(Grey(c), 0.25);
        case Look::Normal:
            break;
    }
    return c;
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Caps the radius so opposite corners cannot overlap: a 40 x 20 box asked for 15 gets 10 and
    // ends in half circles.
    r = std::min({r, w / 2, h / 2});
    // Starts without a current point, otherwise Cairo would draw a line from it to the first arc.
    // The straight sides come from Cairo joining each arc to the next.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread,
                double alpha) {
    const int steps = 6;
    // Each layer adds a sixth of alpha, so the overlap is dark in the middle and fades outwards.
    // With alpha 0.3 the outermost ring gets 0.05 and the centre 1 - 0.95^6, about 0.26.
    for (int i = steps; i >= 1; --i) {
        const double grow = spread * i / steps;
        RoundedRect(cr, x - grow, y - grow + spread * 0.5, w + 2 * grow, h + 2 * grow, r + grow);
        cairo_set_source_rgba(cr, 0.05, 0.08, 0.15, alpha / steps);
        cairo_fill(cr);
    }
}

static void FaceGradient(cairo_t* cr, double y, double h, Rgb face) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    const Rgb top = Lighter(face, 0.22);
    const Rgb bottom = Darker(face, 0.06);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

double Candy(cairo_t* cr, double x, double y, double w, double h, double r, Rgb base, Look look) {
    const Rgb face = ForLook(base, look);
    const double lip = std::max(3.0, h * 0.08);
    const double sink = look == Look::Pressed ? lip * 0.7 : 0.0;
    const double line = std::max(2.0, std::min(w, h) * 0.035);
    // A stroke straddles its path, so moving the path in by half a line keeps the outline inside
    // the given box.
    const double inset = line / 2;
    // Lip: the body's darker underside, seen below the face.
    RoundedRect(cr, x + inset, y + lip + inset, w - line, h - lip - line, r);
    SetColor(cr, Darker(face, 0.35));
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    // Face.
    const double fy = y + inset + sink;
    const double fh = h - lip - line;
    RoundedRect(cr, x + inset, fy, w - line, fh, r);
    FaceGradient(cr, fy, fh, face);
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_stroke(cr);
    // Gloss over the upper half of the face.
    const double gx = x + inset + line * 1.5;
    const double gw = w - line - line * 3;
    const double gh = fh * 0.42;
    RoundedRect(cr, gx, fy + line * 1.2, gw, gh, std::max(1.0, r - line));
    cairo_pattern_t* g = cairo_pattern_create_linear(0, fy, 0, fy + gh + line);
    // The white fades to almost nothing at the lower end, which hides the edge of the gloss.
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, look == Look::Disabled ? 0.25 : 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0.04);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    return sink;
}

double CandyCircle(cairo_t* cr, double cx, double cy, double radius, Rgb base, Look look) {
    const Rgb face = ForLook(base, look);
    const double lip = std::max(3.0, radius * 0.14);
    const double sink = look == Look::Pressed ? lip * 0.7 : 0.0;
    const double line = std::max(2.0, radius * 0.07);
    // Leaves room for the outline and for the lip and face circles, which shift half a lip down
    // and up. At radius 50 the lip is 7 and rr 44.75, so the bottom edge is 3.5 + 44.75 + 1.75 =
    // 50.
    const double rr = radius - line / 2 - lip / 2;
    cairo_set_line_width(cr, line);
    cairo_arc(cr, cx, cy + lip / 2, rr, 0, 2 * M_PI);
    SetColor(cr, Darker(face, 0.35));
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_stroke(cr);
    const double fcy = cy - lip / 2 + sink;
    cairo_new_path(cr);
    cairo_arc(cr, cx, fcy, rr, 0, 2 * M_PI);
    FaceGradient(cr, fcy - rr, 2 * rr, face);
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, fcy - rr * 0.42);
    cairo_scale(cr, 1.0, 0.55);
    cairo_arc(cr, 0, 0, rr * 0.72, 0, 2 * M_PI);
    // The path keeps the flattened shape it was built with, so the scale can be undone before the
    // fill.
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, look == Look::Disabled ? 0.22 : 0.38);
    cairo_fill(cr);
    // Relative to cy, negative being up: at radius 50 this is -3.5 normally and 1.4 when pressed.
    return sink - lip / 2;
}

void Text(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
          double maxWidth, double outline, Rgb outlineColor) {
    cairo_save(cr);
    Font::Instance().Select(cr);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    if (maxWidth > 0 && ext.width > maxWidth) {
        // Text 200 wide at size 40 with a limit of 100 drops to size 20. It is measured again
        // because the centring below needs the new extents.
        size *= maxWidth / ext.width;
        cairo_set_font_size(cr, size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // Subtracting the bearings centres the visible ink, not the baseline or the advance width.
    cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
    cairo_text_path(cr, text.c_str());
    if (outline > 0) {
        SetColor(cr, outlineColor);
        // Half the stroke falls inside the letters and is covered by the fill, so doubling the
        // width leaves `outline` pixels showing.
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    SetColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Outer and inner corners alternate at steps of pi / points, starting straight up: 36
        // degrees apart for five points.
        const double a = rotation - M_PI / 2 + M_PI * i / points;
        const double r = (i % 2 == 0) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

double Hash01(unsigned seed, int a, int b) {
    // Unsigned arithmetic wraps by definition, so negative coordinates are fine and the same
    // inputs repeat the same value on each run.
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(a) * 0x85EBCA77u ^ uint32_t(b) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Dividing by 2^32 keeps the result below 1, so scaling it by n and truncating gives an index
    // under n.
    return double(h) / 4294967296.0;
}

}  // namespace art
