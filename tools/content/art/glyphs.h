// Icon glyphs drawn in a unit box centred on (cx, cy) with size s: the symbols on buttons,
// tools and badges. Each uses the colour it is given for its main strokes.
#pragma once

#include "art/draw.h"

namespace art::glyph {

void Cross(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Check(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Arrow(cairo_t* cr, double cx, double cy, double s, Rgb c, bool right);
void Note(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Speaker(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Slash(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Trophy(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Magnifier(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Stopwatch(cairo_t* cr, double cx, double cy, double s, Rgb c, double handAngle);
void PlusBadge(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Snowflake(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Skip(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Trash(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Lock(cairo_t* cr, double cx, double cy, double s, Rgb c);
void DownArrow(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Gear(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Pause(cairo_t* cr, double cx, double cy, double s, Rgb c);
void Play(cairo_t* cr, double cx, double cy, double s, Rgb c);

}  // namespace art::glyph
