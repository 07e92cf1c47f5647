// The shared brushes of the procedural scenes: colour helpers, outlined shapes with shading,
// and a few motifs (clouds, trees, flowers) that several themes use, plus the grain and
// texture passes applied to the finished picture.
#pragma once

#include <cairo.h>

#include "art/draw.h"
#include "io/pixmap.h"
#include "io/rng.h"

namespace scene {

using art::Rgb;
using art::VerticalGradient;

Rgb Hsv(double hue, double sat, double val);
// A lively colour from anywhere on the wheel.
Rgb Bright(tool::Rng& rng);

// Fills the current path with a top-lit gradient of c and outlines it in a darker shade.
void Shaded(cairo_t* cr, Rgb c, double y0, double y1, double line = 1.6);
void Outlined(cairo_t* cr, Rgb c, double line = 1.6);
void Highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.35);

void Cloud(cairo_t* cr, double x, double y, double s, double alpha);
void Tree(cairo_t* cr, tool::Rng& rng, double x, double groundY, double height);
void Flower(cairo_t* cr, tool::Rng& rng, double x, double y, double r, Rgb petals);
void Bird(cairo_t* cr, double x, double y, double s, Rgb c);

// Film grain of +-amount per channel, deterministic per seed.
void Grain(tool::Pixmap& picture, unsigned seed, int amount);
// Large-scale light variation, as if lit unevenly: strength is the brightness swing.
void Mottle(tool::Pixmap& picture, unsigned seed, double strength);

}  // namespace scene
