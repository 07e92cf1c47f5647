// The shared brushes of the drawn scenes: colour helpers and outlined, shaded shapes, so
// every theme's objects share one cartoon style.
#pragma once

#include <cairo.h>

#include "art/draw.h"

namespace scene {

using art::Rgb;
using art::VerticalGradient;

Rgb Hsv(double hue, double sat, double val);

// Fills the current path with a top-lit gradient of c and outlines it in a darker shade.
void Shaded(cairo_t* cr, Rgb c, double y0, double y1, double line = 2.0);
void Outlined(cairo_t* cr, Rgb c, double line = 2.0);
void Filled(cairo_t* cr, Rgb c, double alpha = 1.0);
// A soft white gloss.
void Highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.35);
// An ellipse path as a new sub-path.
void Ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
// A round-capped stroke of the current path.
void Line(cairo_t* cr, Rgb c, double width, double alpha = 1.0);

}  // namespace scene
