/*
 * Turns the path a caller has built on the cairo context into painted shapes, and converts hue,
 * saturation and value to Rgb. The fills and strokes here consume the current path, so build a new
 * one before each call. Source colour, line width and joins stay changed afterwards.
 */
#include "scene/painter.h"

#include <cmath>

namespace scene {

using art::Darker;
using art::SetColor;

Rgb Hsv(double hue, double sat, double val) {
    // The second fmod brings negative hues into range: -30 becomes 330, then 5.5, so sector 5 with
    // f 0.5.
    hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    const int i = int(hue);
    const double f = hue - i;
    const double p = val * (1 - sat);
    const double q = val * (1 - sat * f);
    const double t = val * (1 - sat * (1 - f));
    switch (i) {
        case 0:
            return Rgb{val, t, p};
        case 1:
            return Rgb{q, val, p};
        case 2:
            return Rgb{p, val, t};
        case 3:
            return Rgb{p, q, val};
        case 4:
            return Rgb{t, p, val};
        default:
            return Rgb{val, p, q};
    }
}

void Shaded(cairo_t* cr, Rgb c, double y0, double y1, double line) {
    VerticalGradient(cr, y0, y1, art::Lighter(c, 0.25), Darker(c, 0.15));
    // Preserving the path lets the stroke below follow the same edge, covering the fill's rim with
    // half its width.
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(c, 0.55));
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Outlined(cairo_t* cr, Rgb c, double line) {
    SetColor(cr, c);
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(c, 0.55));
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Filled(cairo_t* cr, Rgb c, double alpha) {
    SetColor(cr, c, alpha);
    cairo_fill(cr);
}

void Highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    Ellipse(cr, cx, cy, rx, ry);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A zero scale would put the context into an error state and stop all later drawing, hence the
    // floor.
    cairo_scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring keeps the path but drops the scaling, so a later stroke has even width.
    cairo_restore(cr);
}

void Line(cairo_t* cr, Rgb c, double width, double alpha) {
    SetColor(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

}  // namespace scene
