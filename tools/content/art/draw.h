// The drawing vocabulary of Duoscope's art: the palette, rounded "candy" bodies with a lip,
// gloss and outline, text fitted to a box, stars and a few icon glyphs. Every piece of the UI
// set is composed from these, which keeps the style coherent.
#pragma once

#include <cairo.h>

#include <string>

namespace art {

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

Rgb Hex(unsigned rgb);
Rgb Mix(Rgb a, Rgb b, double t);
inline Rgb Darker(Rgb c, double t) {
    return Mix(c, Rgb{0, 0, 0}, t);
}
inline Rgb Lighter(Rgb c, double t) {
    return Mix(c, Rgb{1, 1, 1}, t);
}
Rgb Grey(Rgb c);
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0);
// Sets the source to a vertical gradient from top (at y0) to bottom (at y1).
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom);

namespace palette {
inline const Rgb kInk = Hex(0x1f2a44);
inline const Rgb kOrange = Hex(0xff9f1c);
inline const Rgb kTeal = Hex(0x22b3a6);
inline const Rgb kSky = Hex(0x4ea8de);
inline const Rgb kBerry = Hex(0xe5484d);
inline const Rgb kLeaf = Hex(0x3bb273);
inline const Rgb kGold = Hex(0xffd23f);
inline const Rgb kPlum = Hex(0x8e6cd8);
inline const Rgb kCream = Hex(0xfff3d6);
inline const Rgb kMist = Hex(0xe6f0f8);
inline const Rgb kWhite = Hex(0xffffff);
}  // namespace palette

enum class Look { Normal, Pressed, Disabled };

// The colour a body of base colour c shows in a look: pressed is darker, disabled is grey.
Rgb ForLook(Rgb c, Look look);

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// A soft shadow under a rounded rectangle, built from stacked translucent outlines.
void SoftShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread,
                double alpha);

// The game's button body filling (x, y, w, h): a darker lip at the bottom, a vertical
// gradient face, an outline and a gloss. Pressed sinks the face onto the lip. Returns the
// face's vertical offset, so callers can place icons and text on the face.
double Candy(cairo_t* cr, double x, double y, double w, double h, double r, Rgb base, Look look);
// The same as a circle.
double CandyCircle(cairo_t* cr, double cx, double cy, double radius, Rgb base, Look look);

// Centred text, scaled down to fit maxWidth, with an optional dark outline.
void Text(cairo_t* cr, const std::string& text, double cx, double cy, double size, Rgb fill,
          double maxWidth = 0, double outline = 0, Rgb outlineColor = palette::kInk);

void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotation = 0);

// Deterministic 0..1 noise for textures and placement, from a seed and two coordinates.
double Hash01(unsigned seed, int a, int b);

}  // namespace art
