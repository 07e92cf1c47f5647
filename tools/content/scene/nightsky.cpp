// The night sky: a sky of some hue with the moon in one of its phases, stars of every
// size, a shooting star, planets and drifting clouds over a skyline of hills, pines and
// little houses with lit windows - or a lake that mirrors it - with an owl, bats,
// lanterns, fireflies and a campfire.
#include <algorithm>
#include <array>
#include <cmath>

#include "scene/compose.h"
#include "scene/painter.h"
#include "scene/theme.h"

namespace scene {

namespace {

using art::Darker;
using art::Hex;
using art::Lighter;
using art::Mix;
using art::SetColor;

// Builds a night landscape as a list of objects and holds the painting code for each kind.
// ComposeNightSky takes a colour set from PickNight, draws a horizon, and places everything
// relative to it: first the sky and what is in it, then hills or a lake, then what stands on the
// ground, and last the small lights and the owl. The draw functions see one object at a time and
// paint around its origin, with y growing downwards; sky, hills and lake are placed at 0, 0 and
// read size as a height in the picture instead. NightSkyTheme lists names and draw functions in
// the order of this enum, so both must be extended at the same position.
enum Kind {
    kSky,
    kStar,
    kMoon,
    kComet,
    kPlanet,
    kCloud,
    kHill,
    kPine,
    kHouse,
    kWindow,
    kOwl,
    kBat,
    kLantern,
    kFirefly,
    kFire,
    kTent,
    kLake,
    kRock,
    kLighthouse,
    kMushroom,
    kPost,
};

// Listed from the back of the picture to the front. House windows rely on it: they are objects in
// kLayerFront, while the house itself is in kLayerBuild.
enum Layer {
    kLayerSky,
    kLayerStars,
    kLayerMoon,
    kLayerCloud,
    kLayerFar,
    kLayerNear,
    kLayerBuild,
    kLayerFront,
    kLayerLife,
};

// Size is the y where the gradient ends, not an extent of the object; the fill covers the whole
// canvas regardless. The composer puts that end 40 below the horizon, where hills or lake hide it.
void DrawSky(cairo_t* cr, const Object& o) {
    VerticalGradient(cr, 0, o.size, o.colour, o.colour2);
    cairo_rectangle(cr, 0, 0, kSize, kSize);
    cairo_fill(cr);
    // Faint dust of tiny stars, part of the sky itself.
    tool::Rng rng(o.seed);
    // The dust is no set of objects, so it cannot be altered singly. It comes from the sky's own
    // seed, which makes a redraw repeat it, and it stays above o.size.
    for (int i = 0; i < 140; ++i) {
        cairo_arc(cr, rng.Uniform(0, kSize), rng.Uniform(0, o.size), rng.Uniform(0.4, 0.9), 0,
                  2 * M_PI);
        Filled(cr, Hex(0xffffff), rng.Uniform(0.3, 0.7));
    }
}

// Stars: detail 0 a round glow, 1 a four-pointed sparkle, 2 a five-pointed star.
void DrawStar(cairo_t* cr, const Object& o) {
    const double r = o.size;
    // The faint halo has 1.6 times the size as its radius, more than the 1.3 of the longest
    // points, so it surrounds all three shapes.
    cairo_arc(cr, 0, 0, r * 1.6, 0, 2 * M_PI);
    Filled(cr, o.colour, 0.18);
    if (o.detail == 0) {
        cairo_arc(cr, 0, 0, r * 0.7, 0, 2 * M_PI);
        Filled(cr, o.colour);
    } else if (o.detail == 1) {
        art::StarPath(cr, 0, 0, r * 1.3, r * 0.3, 4, 0);
        Filled(cr, o.colour);
    } else {
        art::StarPath(cr, 0, 0, r * 1.2, r * 0.5, 5, 0);
        Outlined(cr, o.colour, 1);
    }
}

// The moon's phase is its detail: full, gibbous, half, crescent.
void DrawMoon(cairo_t* cr, const Object& o) {
    const double r = o.size;
    cairo_arc(cr, 0, 0, r * 1.35, 0, 2 * M_PI);
    Filled(cr, o.colour, 0.15);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    Shaded(cr, o.colour, -r, r, 1.5);
    // Craters as x, y and radius in fractions of the moon's radius. The first entry names its type
    // because the bare braces after it give the list no element type.
    for (const auto& c :
         {std::array<double, 3>{-0.3, -0.2, 0.18}, {0.25, 0.3, 0.14}, {0.1, -0.45, 0.1}}) {
        cairo_arc(cr, c[0] * r, c[1] * r, c[2] * r, 0, 2 * M_PI);
        Filled(cr, Darker(o.colour, 0.12), 0.7);
    }
    if (o.detail > 0) {
        // The unlit part, a disc's worth of shadow clipped to the moon.
        cairo_save(cr);
        // The clip is one unit wider than the disc so that the shadow also covers the outline on
        // the dark side.
        cairo_arc(cr, 0, 0, r + 1, 0, 2 * M_PI);
        cairo_clip(cr);
        // The shadow, 1.1 radii wide, slides in from the right. Its left edge lies at 0.55, 0.1
        // and -0.35 of the radius for details 1, 2 and 3, so a moon of radius 40 is lit up to x =
        // 22, 4 or -14. It is painted after the craters and therefore dims them too.
        const double shift = r * (2.1 - 0.45 * o.detail);
        cairo_arc(cr, shift, -r * 0.05, r * 1.1, 0, 2 * M_PI);
        Filled(cr, o.colour2, 0.92);
        cairo_restore(cr);
    }
}

// The origin is the head, and the tail reaches three sizes to the left. It fades from 0.9 at the
// head to nothing at its end.
void DrawComet(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_pattern_t* g = cairo_pattern_create_linear(-s * 3, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, o.colour.r, o.colour.g, o.colour.b, 0.9);
    cairo_move_to(cr, -s * 3, -s * 0.1);
    cairo_line_to(cr, 0, -s * 0.35);
    cairo_line_to(cr, 0, s * 0.35);
    cairo_line_to(cr, -s * 3, s * 0.1);
    cairo_close_path(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // cairo_set_source holds a reference of its own, so the one from creating the pattern must be
    // released here, or it would leak with each drawing.
    cairo_pattern_destroy(g);
    art::StarPath(cr, 0, 0, s * 0.6, s * 0.25, 4, 0.4);
    Filled(cr, Hex(0xffffff));
}

void DrawPlanet(cairo_t* cr, const Object& o) {
    const double r = o.size;
    // The ring is drawn twice. This first, complete one is partly covered by the disc, which makes
    // its upper half pass behind the planet.
    if (o.detail == 1) {
        Ellipse(cr, 0, 0, r * 1.9, r * 0.45);
        SetColor(cr, Lighter(o.colour, 0.4));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    Shaded(cr, o.colour, -r, r, 1.5);
    cairo_save(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    // The bands are plain rectangles as wide as the disc; the clip gives them its round edge.
    cairo_clip(cr);
    for (double y : {-0.35, 0.1, 0.5}) {
        cairo_rectangle(cr, -r, y * r, 2 * r, r * 0.14);
    }
    Filled(cr, Darker(o.colour, 0.25), 0.6);
    cairo_restore(cr);
    if (o.detail == 1) {
        // The second ring is clipped to y above zero, the lower half, and so lies in front of the
        // disc. Both ellipses must keep the same measures, or the halves would not meet.
        cairo_save(cr);
        cairo_rectangle(cr, -r * 2, 0, r * 4, r);
        cairo_clip(cr);
        Ellipse(cr, 0, 0, r * 1.9, r * 0.45);
        SetColor(cr, Lighter(o.colour, 0.4));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void DrawCloud(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // Two cloud shapes of four circles, given as x, y and radius in fractions of the size. The
    // remainder taken from detail below selects one of the two rows.
    static const double puffs[2][4][3] = {
        {{-0.45, 0.05, 0.26}, {-0.1, -0.1, 0.34}, {0.3, -0.02, 0.28}, {0.6, 0.08, 0.18}},
        {{-0.5, 0.08, 0.2}, {-0.2, -0.08, 0.28}, {0.15, -0.12, 0.3}, {0.45, 0.04, 0.24}}};
    for (const auto& p : puffs[o.detail % 2]) {
        // Without this, cairo would connect the circles with straight lines.
        cairo_new_sub_path(cr);
        cairo_arc(cr, p[0] * s, p[1] * s, p[2] * s, 0, 2 * M_PI);
    }
    // The circles are filled as one path, so overlaps show no seams and the gradient runs over the
    // whole cloud.
    VerticalGradient(cr, -s * 0.4, s * 0.3, Lighter(o.colour, 0.25), o.colour);
    cairo_fill(cr);
}

// Size is the y of the ridge's middle line, and aspect is the strength of the waves in units, not
// a ratio. With size 330 and aspect 40 the plain ridge stays between 310 and 350; detail 1 adds
// humps that can lift it to 270.
void DrawHill(cairo_t* cr, const Object& o) {
    tool::Rng rng(o.seed);
    const double phase = rng.Uniform(0, 6);
    // The outline starts in the lower left corner and closes through the lower right one, so
    // everything under the ridge is filled.
    cairo_move_to(cr, 0, kSize);
    for (int x = 0; x <= kSize; x += 10) {
        // Aspect also widens the wave through the divisor, so higher hills are longer too. Both
        // sines use the phase drawn from the object's seed, which keeps the ridge the same when it
        // is redrawn.
        const double y = o.size + std::sin(x / (50.0 + o.aspect) + phase) * o.aspect * 0.5 +
                         (o.detail == 1 ? std::abs(std::sin(x / 37.0 + phase * 2)) * -o.aspect : 0);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, kSize, kSize);
    cairo_close_path(cr);
    VerticalGradient(cr, o.size - o.aspect, kSize, o.colour, o.colour2);
    cairo_fill(cr);
}

void DrawPine(cairo_t* cr, const Object& o) {
    const double h = o.size;
    cairo_rectangle(cr, -h * 0.04, -h * 0.2, h * 0.08, h * 0.2);
    Filled(cr, Darker(o.colour, 0.4));
    // Three tiers from the bottom up, each 0.4 of the height and starting 0.25 above the last, so
    // they overlap. For a height of 80 the bases are at 12, 32 and 52 and the top is at 84, a
    // little more than the size.
    for (int t = 0; t < 3; ++t) {
        const double base = -h * (0.15 + t * 0.25);
        const double w = h * (0.32 - t * 0.08);
        cairo_move_to(cr, -w, base);
        cairo_line_to(cr, 0, base - h * 0.4);
        cairo_line_to(cr, w, base);
        cairo_close_path(cr);
        VerticalGradient(cr, base - h * 0.4, base, Lighter(o.colour, 0.15), o.colour);
        cairo_fill_preserve(cr);
        SetColor(cr, Darker(o.colour, 0.4));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    if (o.detail == 1) {
        // Snow on the tiers.
        for (int t = 0; t < 3; ++t) {
            const double base = -h * (0.15 + t * 0.25);
            cairo_move_to(cr, -h * 0.1, base - h * 0.28);
            cairo_line_to(cr, 0, base - h * 0.4);
            cairo_line_to(cr, h * 0.1, base - h * 0.28);
            cairo_close_path(cr);
            Filled(cr, Hex(0xeceff1));
        }
    }
}

// A little house; its windows are objects of their own.
void DrawHouse(cairo_t* cr, const Object& o) {
    const double w = o.size;
    // ComposeNightSky repeats this factor of 0.7 to place the windows, so a change here has to be
    // made there as well.
    const double h = w * 0.7;
    cairo_rectangle(cr, -w / 2, -h, w, h);
    Shaded(cr, o.colour, -h, 0, 1.6);
    // The roof juts out by a tenth of the width on both sides and starts 2 units below the top of
    // the walls, which avoids a gap between them.
    cairo_move_to(cr, -w * 0.6, -h + 2);
    cairo_line_to(cr, 0, -h - w * 0.45);
    cairo_line_to(cr, w * 0.6, -h + 2);
    cairo_close_path(cr);
    Shaded(cr, o.colour2, -h - w * 0.45, -h, 1.6);
    // The chimney comes after the roof. Its lower end, 0.15 of the width above the walls, lies
    // within the roof's slope, so it appears to grow out of it.
    cairo_rectangle(cr, w * 0.22, -h - w * 0.4, w * 0.12, w * 0.25);
    Filled(cr, Darker(o.colour, 0.3));
}

void DrawWindow(cairo_t* cr, const Object& o) {
    const double w = o.size;
    // A lit window gets a square halo twice its width, painted first so that the pane lies on top
    // of it.
    if (o.detail == 1) {
        cairo_rectangle(cr, -w, -w, 2 * w, 2 * w);
        Filled(cr, Hex(0xffe082), 0.25);
    }
    cairo_rectangle(cr, -w / 2, -w / 2, w, w);
    if (o.detail == 1) {
        Shaded(cr, Hex(0xffd54f), -w / 2, w / 2, 1.4);
    } else {
        Shaded(cr, Hex(0x263238), -w / 2, w / 2, 1.4);
    }
    cairo_move_to(cr, 0, -w / 2);
    cairo_line_to(cr, 0, w / 2);
    cairo_move_to(cr, -w / 2, 0);
    cairo_line_to(cr, w / 2, 0);
    Line(cr, o.colour, 1.4);
}

void DrawOwl(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // The branch belongs to the owl, so the two are removed or mirrored together.
    cairo_move_to(cr, -s * 0.9, s * 0.05);
    cairo_line_to(cr, s * 0.9, s * 0.05);
    Line(cr, Hex(0x4e342e), 4);
    Ellipse(cr, 0, -s * 0.55, s * 0.5, s * 0.6);
    Shaded(cr, o.colour, -s * 1.15, 0, 1.6);
    Ellipse(cr, 0, -s * 0.35, s * 0.3, s * 0.32);
    Filled(cr, Lighter(o.colour, 0.35));
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * s * 0.25, -s * 1.0);
        cairo_line_to(cr, side * s * 0.45, -s * 1.3);
        cairo_line_to(cr, side * s * 0.45, -s * 0.95);
        cairo_close_path(cr);
        Filled(cr, o.colour);
        cairo_arc(cr, side * s * 0.2, -s * 0.8, s * 0.17, 0, 2 * M_PI);
        Outlined(cr, Hex(0xfff59d), 1.2);
        // With detail 1 both pupils move the same way, because the shift is not multiplied by
        // side: the owl looks to its right in the drawing. At 0.06 + 0.08 of the size they stay
        // inside the eye, whose radius is 0.17.
        cairo_arc(cr, side * s * 0.2 + (o.detail == 1 ? s * 0.06 : 0), -s * 0.8, s * 0.08, 0,
                  2 * M_PI);
        Filled(cr, Hex(0x111111));
    }
    cairo_move_to(cr, -s * 0.06, -s * 0.68);
    cairo_line_to(cr, s * 0.06, -s * 0.68);
    cairo_line_to(cr, 0, -s * 0.56);
    cairo_close_path(cr);
    Filled(cr, Hex(0xffa000));
}

void DrawBat(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // The outline runs from the head to the left wing tip, back along the lower edge, and over the
    // right wing to the start. The right half repeats the left one with x negated, so a changed
    // point needs its counterpart changed as well.
    cairo_move_to(cr, 0, -s * 0.15);
    cairo_curve_to(cr, -s * 0.4, -s * 0.5, -s * 0.8, -s * 0.4, -s * 1.1, -s * 0.45);
    cairo_curve_to(cr, -s * 0.9, -s * 0.2, -s * 0.85, 0, -s * 0.75, s * 0.1);
    cairo_curve_to(cr, -s * 0.6, 0, -s * 0.4, 0, -s * 0.3, s * 0.15);
    cairo_curve_to(cr, -s * 0.2, s * 0.05, -s * 0.1, s * 0.05, 0, s * 0.2);
    cairo_curve_to(cr, s * 0.1, s * 0.05, s * 0.2, s * 0.05, s * 0.3, s * 0.15);
    cairo_curve_to(cr, s * 0.4, 0, s * 0.6, 0, s * 0.75, s * 0.1);
    cairo_curve_to(cr, s * 0.85, 0, s * 0.9, -s * 0.2, s * 1.1, -s * 0.45);
    cairo_curve_to(cr, s * 0.8, -s * 0.4, s * 0.4, -s * 0.5, 0, -s * 0.15);
    cairo_close_path(cr);
    Filled(cr, o.colour);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * s * 0.05, -s * 0.1);
        cairo_line_to(cr, side * s * 0.15, -s * 0.4);
        cairo_line_to(cr, side * s * 0.2, -s * 0.08);
        cairo_close_path(cr);
        Filled(cr, o.colour);
    }
}

// The origin is the middle of the paper body. The cord goes up to 1.6 sizes and the glow reaches
// 1.4 around the centre, so the lantern takes clearly more space than its size.
void DrawLantern(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_arc(cr, 0, 0, s * 1.4, 0, 2 * M_PI);
    Filled(cr, o.colour, 0.2);
    cairo_move_to(cr, 0, -s * 0.9);
    cairo_line_to(cr, 0, -s * 1.6);
    Line(cr, Hex(0x212121), 1.2);
    Ellipse(cr, 0, 0, s * 0.6, s * 0.85);
    Shaded(cr, o.colour, -s * 0.85, s * 0.85, 1.4);
    for (double x : {-0.3, 0.0, 0.3}) {
        cairo_move_to(cr, x * s, -s * 0.8);
        cairo_line_to(cr, x * s, s * 0.8);
    }
    Line(cr, Darker(o.colour, 0.3), 1, 0.8);
    cairo_rectangle(cr, -s * 0.3, -s * 0.98, s * 0.6, s * 0.16);
    cairo_rectangle(cr, -s * 0.3, s * 0.82, s * 0.6, s * 0.16);
    Filled(cr, Hex(0x212121));
}

// Size is the radius of the bright core; the halo is 2.2 times as wide, so a firefly of size 3
// covers a radius of 6.6.
void DrawFirefly(cairo_t* cr, const Object& o) {
    cairo_arc(cr, 0, 0, o.size * 2.2, 0, 2 * M_PI);
    Filled(cr, o.colour, 0.25);
    cairo_arc(cr, 0, 0, o.size, 0, 2 * M_PI);
    Filled(cr, Lighter(o.colour, 0.5));
}

void DrawFire(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, -s * 0.5, 0, 0, -s * 0.5, s * 1.8);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.72, 0.3, 0.35);
    // The outer stop has the same colour as the inner one with no opacity, so the glow runs out
    // without a visible edge.
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.72, 0.3, 0);
    cairo_arc(cr, 0, -s * 0.5, s * 1.8, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    for (double a : {-0.5, 0.5}) {
        cairo_move_to(cr, -s * 0.8, 0);
        cairo_line_to(cr, s * 0.8, a * s * 0.4);
        Line(cr, Hex(0x6d4c41), s * 0.22);
    }
    // Detail 0, 1 and 2 give two, three and four flames.
    const int flames = 2 + o.detail;
    for (int i = 0; i < flames; ++i) {
        // The flames are centred around x = 0, and the outer ones are lower: three stand at -0.35,
        // 0 and 0.35 of the size with heights of 1.1, 1.3 and 1.1. The division by 2.0 keeps the
        // halves that an even number needs.
        const double x = (i - (flames - 1) / 2.0) * s * 0.35;
        const double h = s * (1.3 - 0.2 * std::abs(i - (flames - 1) / 2.0));
        cairo_move_to(cr, x - s * 0.28, -s * 0.1);
        cairo_curve_to(cr, x - s * 0.35, -h * 0.6, x - s * 0.05, -h * 0.8, x, -h);
        cairo_curve_to(cr, x + s * 0.05, -h * 0.8, x + s * 0.35, -h * 0.6, x + s * 0.28, -s * 0.1);
        cairo_close_path(cr);
        VerticalGradient(cr, -h, 0, Hex(0xffee58), o.colour);
        cairo_fill(cr);
    }
}

void DrawTent(cairo_t* cr, const Object& o) {
    const double w = o.size;
    cairo_move_to(cr, -w / 2, 0);
    cairo_line_to(cr, 0, -w * 0.6);
    cairo_line_to(cr, w / 2, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -w * 0.6, 0, 1.8);
    cairo_move_to(cr, -w * 0.14, 0);
    cairo_line_to(cr, 0, -w * 0.38);
    cairo_line_to(cr, w * 0.14, 0);
    cairo_close_path(cr);
    // Detail 1 shows light in the entrance; otherwise it is dark.
    Filled(cr, o.detail == 1 ? Hex(0xffd54f) : Hex(0x1a1a2e));
}

// Size is the y of the far shore, and the water fills the canvas from there down. Composing puts
// the object at 0, 0 to match.
void DrawLake(cairo_t* cr, const Object& o) {
    cairo_rectangle(cr, 0, o.size, kSize, kSize - o.size);
    VerticalGradient(cr, o.size, kSize, o.colour, o.colour2);
    cairo_fill(cr);
    tool::Rng rng(o.seed);
    for (int i = 0; i < 30; ++i) {
        // The glints start 6 units below the shore, so none lies right on its edge.
        const double y = rng.Uniform(o.size + 6, kSize);
        const double x = rng.Uniform(0, kSize);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.Uniform(10, 40), y);
        Line(cr, Hex(0xb3c7ff), 1.2, 0.3);
    }
}

// Size is half the width: a rock of 20 is 40 wide and, by its curve, a little over 10 high.
void DrawRock(cairo_t* cr, const Object& o) {
    const double w = o.size;
    cairo_move_to(cr, -w, 0);
    cairo_curve_to(cr, -w * 0.9, -w * 0.6, w * 0.4, -w * 0.8, w, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -w * 0.6, 0, 1.6);
}

void DrawLighthouse(cairo_t* cr, const Object& o) {
    const double h = o.size;
    // The beam is drawn before the tower. It starts at 0.92 of the height, within the lamp room,
    // which is painted over it later.
    if (o.detail == 1) {
        cairo_move_to(cr, 0, -h * 0.92);
        cairo_line_to(cr, h * 1.4, -h * 1.1);
        cairo_line_to(cr, h * 1.4, -h * 0.74);
        cairo_close_path(cr);
        Filled(cr, Hex(0xfff59d), 0.3);
    }
    cairo_move_to(cr, -h * 0.12, 0);
    cairo_line_to(cr, -h * 0.08, -h * 0.85);
    cairo_line_to(cr, h * 0.08, -h * 0.85);
    cairo_line_to(cr, h * 0.12, 0);
    cairo_close_path(cr);
    Shaded(cr, Hex(0xeceff1), -h * 0.85, 0, 1.6);
    cairo_save(cr);
    // The tower's outline is laid a second time as a clip, so the stripes can be simple rectangles
    // wider than the tower and still end at its sloping walls. The two outlines must stay alike.
    cairo_move_to(cr, -h * 0.12, 0);
    cairo_line_to(cr, -h * 0.08, -h * 0.85);
    cairo_line_to(cr, h * 0.08, -h * 0.85);
    cairo_line_to(cr, h * 0.12, 0);
    cairo_close_path(cr);
    cairo_clip(cr);
    for (double y : {-0.2, -0.5}) {
        cairo_rectangle(cr, -h * 0.2, y * h - h * 0.08, h * 0.4, h * 0.12);
    }
    Filled(cr, o.colour);
    // The clip has to go before the lamp room and the roof, which rise above the tower's outline.
    cairo_restore(cr);
    cairo_rectangle(cr, -h * 0.1, -h * 0.98, h * 0.2, h * 0.13);
    Filled(cr, Hex(0xfff59d));
    cairo_move_to(cr, -h * 0.12, -h * 0.98);
    cairo_line_to(cr, 0, -h * 1.08);
    cairo_line_to(cr, h * 0.12, -h * 0.98);
    cairo_close_path(cr);
    Filled(cr, o.colour);
}

void DrawMushroom(cairo_t* cr, const Object& o) {
    // A glowing toadstool.
    const double s = o.size;
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, -s * 0.6, 0, 0, -s * 0.6, s * 1.5);
    // The glow takes the cap's colour, so recolouring a toadstool changes its light as well.
    cairo_pattern_add_color_stop_rgba(glow, 0, o.colour.r, o.colour.g, o.colour.b, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, o.colour.r, o.colour.g, o.colour.b, 0);
    cairo_arc(cr, 0, -s * 0.6, s * 1.5, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_rectangle(cr, -s * 0.12, -s * 0.6, s * 0.24, s * 0.6);
    Filled(cr, Hex(0xd7ccc8));
    // The cap ends at 0.55 of the size and the stalk reaches 0.6, so the cap covers the top of the
    // stalk.
    cairo_move_to(cr, -s * 0.5, -s * 0.55);
    cairo_curve_to(cr, -s * 0.5, -s * 1.1, s * 0.5, -s * 1.1, s * 0.5, -s * 0.55);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -s * 1.0, -s * 0.55, 1.3);
}

void DrawPost(cairo_t* cr, const Object& o) {
    // A fence post with its rail towards the right.
    const double h = o.size;
    cairo_rectangle(cr, -3, -h, 6, h);
    Shaded(cr, o.colour, -h, 0, 1.4);
    if (o.detail == 1) {
        cairo_move_to(cr, -3, -h);
        cairo_line_to(cr, 0, -h - 5);
        cairo_line_to(cr, 3, -h);
        cairo_close_path(cr);
        Filled(cr, o.colour);
    }
    // Each post brings its own piece of rail, from x = 3 to 33. The composer sets posts 33 apart,
    // so a rail ends at the middle of the next post, and removing a post takes its rail away too.
    cairo_rectangle(cr, 3, -h * 0.7, 30, 4);
    Filled(cr, Darker(o.colour, 0.1));
}

// ---- composing -------------------------------------------------------------------------

struct Night {
    // Top and bottom are the ends of the sky's gradient; the lake uses them again, the other way
    // round. The others are base colours for hills and clouds.
    Rgb top, bottom, hillFar, hillNear, cloud;
};

// Takes the number modulo 4, so whatever the seed is, one of the four sets comes back; the default
// branch is the remainder 3.
Night PickNight(unsigned n) {
    switch (n % 4) {
        case 0:  // deep blue
            return {Hex(0x0b1437), Hex(0x30487a), Hex(0x1f2d52), Hex(0x111a33), Hex(0x44557c)};
        case 1:  // violet
            return {Hex(0x1a0b33), Hex(0x5b3b7a), Hex(0x2b1f48), Hex(0x160f29), Hex(0x5d4a80)};
        case 2:  // teal, with the last light
            return {Hex(0x061f2b), Hex(0x2d6a73), Hex(0x17363f), Hex(0x0b1d22), Hex(0x3e6a72)};
        default:  // late dusk
            return {Hex(0x14143c), Hex(0xa35f6e), Hex(0x3a2a4a), Hex(0x1d1528), Hex(0x7a5a78)};
    }
}

// Fills the scene from the horizon outwards. The seed gives the night by seed % 4 and the ground
// by (seed / 4) % 3, so seeds 0 to 11 go through all twelve pairs once: seed 7 is late dusk over a
// lake. Placement and sizes come from rng, and since the draws follow one another, an added or
// removed draw changes everything composed after it.
void ComposeNightSky(Scene& s, tool::Rng& rng, unsigned seed) {
    const Night night = PickNight(seed);
    const int ground = int((seed / 4) % 3);  // hills with houses, a lake, a campsite
    const double horizon = rng.Uniform(320, 370);
    s.mottle = 0.04;
    s.grain = 3;

    Object sky = MakeObject(kSky, kLayerSky, 0, 0, horizon + 40, 0, rng);
    sky.colour = night.top;
    sky.colour2 = night.bottom;
    s.objects.push_back(sky);

    // The part of the sky for stars, planets and the comet. It ends 60 above the horizon: at 260
    // for a horizon of 320.
    const Box heaven{20, 20, 480, horizon - 60};
    Object moon = MakeObject(kMoon, kLayerMoon, rng.Uniform(70, 430), rng.Uniform(60, 130),
                             rng.Uniform(28, 42), kMove | kResize | kDetail, rng);
    moon.colour = Hex(0xfff8dc);
    // The shadow is blended with the night's upper sky colour, so the dark part of the moon suits
    // the sky behind it.
    moon.colour2 = Mix(Hex(0x2b2f45), night.top, 0.4);
    moon.details = 4;
    moon.detail = rng.Int(0, 3);
    // The moon has a smaller area than the stars, and it contains the whole range from which its
    // first position is drawn.
    moon.habitat = Box{60, 50, 440, 140};
    moon.minSize = 22;
    moon.maxSize = 48;
    s.objects.push_back(moon);

    const int starColours =
        s.AddPalette({Hex(0xffffff), Hex(0xfff59d), Hex(0xb3e5fc), Hex(0xffcc80)});
    const int stars = rng.Int(26, 40);
    for (int i = 0; i < stars; ++i) {
        Object st = MakeObject(kStar, kLayerStars, rng.Uniform(heaven.x0, heaven.x1),
                               rng.Uniform(heaven.y0, heaven.y1), rng.Uniform(2.5, 6),
                               kRemove | kCopy | kMove | kResize | kDetail | kRecolour, rng);
        Paint(st, s, starColours, rng);
        st.details = 3;
        st.detail = rng.Int(0, 2);
        st.habitat = heaven;
        // Stars start between 2.5 and 6 but may grow to 8, which leaves even the largest room for
        // a larger version.
        st.minSize = 2.5;
        st.maxSize = 8;
        s.objects.push_back(st);
    }
    if (rng.Chance(0.7)) {
        Object c = MakeObject(kComet, kLayerStars, rng.Uniform(120, 420), rng.Uniform(40, 160),
                              rng.Uniform(12, 18), kRemove | kMove | kTurn, rng);
        c.colour = Hex(0xfffde7);
        c.angle = rng.Uniform(0.2, 0.6);
        c.habitat = heaven;
        s.objects.push_back(c);
    }
    const int worlds = s.AddPalette({Hex(0xffb74d), Hex(0xe57373), Hex(0x81c784), Hex(0x64b5f6)});
    for (int i = 0; i < rng.Int(1, 2); ++i) {
        Object p = MakeObject(kPlanet, kLayerStars, rng.Uniform(heaven.x0 + 30, heaven.x1 - 30),
                              rng.Uniform(heaven.y0 + 20, heaven.y1), rng.Uniform(8, 13),
                              kRemove | kRecolour | kDetail | kMove, rng);
        Paint(p, s, worlds, rng);
        p.details = 2;
        p.detail = rng.Int(0, 1);
        p.habitat = heaven;
        s.objects.push_back(p);
    }
    for (int i = 0; i < rng.Int(1, 3); ++i) {
        Object c =
            MakeObject(kCloud, kLayerCloud, rng.Uniform(40, 460), rng.Uniform(60, horizon - 90),
                       rng.Uniform(50, 80), kRemove | kMove | kDetail, rng);
        c.colour = night.cloud;
        c.details = 2;
        c.detail = rng.Int(0, 1);
        c.habitat = Box{40, 60, 460, horizon - 90};
        s.objects.push_back(c);
    }
    // With a single entry in the palette the bats share one colour, and accordingly they are not
    // given kRecolour.
    const int wings = s.AddPalette({Hex(0x101018)});
    for (int i = 0; i < rng.Int(1, 3); ++i) {
        Object b =
            MakeObject(kBat, kLayerLife, rng.Uniform(40, 460), rng.Uniform(150, horizon - 40),
                       rng.Uniform(10, 14), kRemove | kCopy | kMove | kTurn, rng);
        Paint(b, s, wings, rng);
        b.angle = rng.Uniform(-0.3, 0.3);
        b.habitat = Box{40, 140, 460, horizon - 30};
        // Equal limits fix the size of a bat at the one it was given.
        b.minSize = b.maxSize = b.size;
        s.objects.push_back(b);
    }

    // The skyline.
    Object far = MakeObject(kHill, kLayerFar, 0, 0, horizon - 20, 0, rng);
    far.aspect = rng.Uniform(20, 45);
    far.detail = rng.Chance(0.5) ? 1 : 0;
    far.colour = night.hillFar;
    far.colour2 = Darker(night.hillFar, 0.3);
    s.objects.push_back(far);
    const int pines = s.AddPalette({Hex(0x1b3a2a), Hex(0x22402f), Hex(0x2c4a36)});
    if (ground == 1) {
        Object lake = MakeObject(kLake, kLayerNear, 0, 0, horizon + 10, 0, rng);
        // The water starts with a tone near the lower sky and ends in the upper sky's colour,
        // which makes it look like the sky turned upside down.
        lake.colour = Mix(night.bottom, night.top, 0.3);
        lake.colour2 = night.top;
        s.objects.push_back(lake);
        const int paint = s.AddPalette({Hex(0xe53935), Hex(0x1e88e5), Hex(0x43a047)});
        // The foot is 4 units below the shore line at horizon + 10, so the tower stands at the
        // edge of the water.
        Object lh = MakeObject(kLighthouse, kLayerBuild, rng.Uniform(60, 440), horizon + 14,
                               rng.Uniform(90, 120), kRecolour | kDetail, rng);
        Paint(lh, s, paint, rng);
        lh.details = 2;
        // The lamp starts out lit; the second variant is the tower without its beam.
        lh.detail = 1;
        s.objects.push_back(lh);
        const int rocks = s.AddPalette({Hex(0x37474f), Hex(0x4e342e), Hex(0x263238)});
        for (int i = 0; i < rng.Int(3, 5); ++i) {
            Object r =
                MakeObject(kRock, kLayerFront, rng.Uniform(20, 480), rng.Uniform(horizon + 40, 490),
                           rng.Uniform(18, 30), kRemove | kCopy | kResize, rng);
            Paint(r, s, rocks, rng);
            r.habitat = Box{20, horizon + 40, 480, 490};
            r.depth = true;
            s.objects.push_back(r);
        }
    } else {
        Object near = MakeObject(kHill, kLayerNear, 0, 0, horizon + 20, 0, rng);
        near.aspect = rng.Uniform(10, 20);
        near.colour = night.hillNear;
        near.colour2 = Darker(night.hillNear, 0.4);
        s.objects.push_back(near);
    }
    // At a lake the pines stand between 12 and 4 above the horizon, clear of the water that starts
    // 10 below it. On land they spread from 10 to 60 below it.
    for (int i = 0; i < rng.Int(4, 8); ++i) {
        const double y =
            ground == 1 ? horizon - 12 + rng.Uniform(0, 8) : horizon + rng.Uniform(10, 60);
        Object p = MakeObject(kPine, kLayerBuild, rng.Uniform(10, 490), y, rng.Uniform(50, 95),
                              kRemove | kCopy | kResize | kDetail, rng);
        Paint(p, s, pines, rng);
        p.details = 2;
        // Snow depends on the seed and not on a draw for each tree, so the pines of one picture
        // start out alike.
        p.detail = seed % 5 == 3 ? 1 : 0;
        // The habitat is a line at the tree's own y, so the foot keeps its height on the ground.
        p.habitat = Box{10, y, 490, y};
        p.depth = true;
        s.objects.push_back(p);
    }
    if (ground == 0) {
        const int walls =
            s.AddPalette({Hex(0x5d4037), Hex(0x455a64), Hex(0x6d4c41), Hex(0x4a3b5c)});
        const int roofs = s.AddPalette({Hex(0x8d3b3b), Hex(0x37474f), Hex(0x3e2723)});
        double hx = rng.Uniform(30, 90);
        // Hx is the left edge of the next house. It advances by the house's width and a gap of 40
        // to 110, so neighbours do not overlap.
        while (hx < 470) {
            const double w = rng.Uniform(60, 85);
            const double y = horizon + rng.Uniform(40, 90);
            Object house = MakeObject(kHouse, kLayerBuild, hx + w / 2, y, w, kRecolour, rng);
            Paint(house, s, walls, rng);
            house.colour2 = Pick(s.palettes[size_t(roofs)], rng);
            house.depth = true;
            s.objects.push_back(house);
            // The wall height as in DrawHouse. For a width of 80 it is 56, and the windows, 16
            // wide, have their centres 30.8 above the foot and 20 to each side of the middle.
            const double h = w * 0.7;
            for (double fx : {-0.25, 0.25}) {
                // The windows are objects of their own so that one light can differ. Nothing ties
                // them to the house, so it gets no flag that would move, resize or remove it and
                // leave them behind.
                Object win = MakeObject(kWindow, kLayerFront, hx + w / 2 + fx * w, y - h * 0.55,
                                        w * 0.2, kDetail, rng);
                win.colour = Darker(house.colour, 0.4);
                win.details = 2;
                win.detail = rng.Chance(0.6) ? 1 : 0;
                s.objects.push_back(win);
            }
            hx += w + rng.Uniform(40, 110);
        }
    } else if (ground == 2) {
        const int canvas =
            s.AddPalette({Hex(0xe65100), Hex(0x1565c0), Hex(0x2e7d32), Hex(0xc62828)});
        const double tx = rng.Uniform(80, 300);
        const double ty = horizon + rng.Uniform(60, 90);
        Object tent = MakeObject(kTent, kLayerFront, tx, ty, rng.Uniform(90, 110),
                                 kRecolour | kDetail | kMirror, rng);
        Paint(tent, s, canvas, rng);
        tent.details = 2;
        tent.detail = rng.Int(0, 1);
        tent.depth = true;
        s.objects.push_back(tent);
        // The fire is at least 90 from the middle of the tent, whose half width is 55 at most, so
        // 35 units or more lie between its centre and the canvas. Standing 20 lower, it seems
        // nearer to the viewer.
        Object fire = MakeObject(kFire, kLayerFront, tx + rng.Uniform(90, 150), ty + 20,
                                 rng.Uniform(18, 24), kDetail | kResize | kRemove, rng);
        fire.colour = Hex(0xff7043);
        fire.details = 3;
        fire.detail = rng.Int(0, 2);
        fire.depth = true;
        s.objects.push_back(fire);
    }
    if (ground != 1) {
        // A little fence and glowing toadstools in the foreground.
        const int wood = s.AddPalette({Hex(0x6d4c41), Hex(0x8d6e63), Hex(0x4e342e)});
        const double fy = rng.Uniform(445, 470);
        const double fx0 = rng.Uniform(20, 200);
        // Drawn once for the whole fence, so its posts start with the same top. A value of 1 gives
        // the pointed one.
        const int round = rng.Int(0, 1);
        for (int i = 0; i < rng.Int(4, 7); ++i) {
            // The step of 33 belongs to the rail in DrawPost, which ends 33 to the right of its
            // post's middle; another step would leave gaps or overlaps.
            Object post = MakeObject(kPost, kLayerFront, fx0 + i * 33, fy, rng.Uniform(30, 36),
                                     kRemove | kRecolour | kDetail, rng);
            Paint(post, s, wood, rng);
            post.details = 2;
            post.detail = round;
            if (post.x > 470) {
                break;
            }
            s.objects.push_back(post);
        }
        const int caps = s.AddPalette({Hex(0x80deea), Hex(0xce93d8), Hex(0xa5d6a7), Hex(0xffcc80)});
        const Box meadowBox{20, horizon + 40, 480, 495};
        for (int i = 0; i < rng.Int(3, 6); ++i) {
            Object m = MakeObject(kMushroom, kLayerFront, rng.Uniform(20, 480),
                                  rng.Uniform(horizon + 50, 495), rng.Uniform(10, 15),
                                  kRemove | kCopy | kRecolour | kResize | kMove, rng);
            Paint(m, s, caps, rng);
            m.habitat = meadowBox;
            m.depth = true;
            s.objects.push_back(m);
        }
    }
    const int lanterns = s.AddPalette({Hex(0xff8a65), Hex(0xffd54f), Hex(0xf06292), Hex(0x81d4fa)});
    // Two of three seeds have lanterns. They hang up to 50 above a common height, so they look
    // like one loose group.
    if (seed % 3 != 1) {
        const double ly = rng.Uniform(horizon - 40, horizon + 10);
        for (int i = 0; i < rng.Int(2, 4); ++i) {
            Object l =
                MakeObject(kLantern, kLayerLife, rng.Uniform(40, 460), ly + rng.Uniform(-50, 0),
                           rng.Uniform(9, 12), kRemove | kCopy | kRecolour | kMove, rng);
            Paint(l, s, lanterns, rng);
            l.habitat = Box{40, horizon - 120, 460, horizon};
            l.minSize = l.maxSize = l.size;
            s.objects.push_back(l);
        }
    }
    const int glows = s.AddPalette({Hex(0xd4e157), Hex(0xfff176)});
    // Fireflies take their first position and their habitat from the same box, so they start
    // inside it.
    const Box meadow{20, horizon + 30, 480, 490};
    for (int i = 0; i < rng.Int(3, 7); ++i) {
        Object f = MakeObject(kFirefly, kLayerLife, rng.Uniform(meadow.x0, meadow.x1),
                              rng.Uniform(meadow.y0, meadow.y1), rng.Uniform(2.2, 3.2),
                              kRemove | kCopy | kMove, rng);
        Paint(f, s, glows, rng);
        f.habitat = meadow;
        f.minSize = f.maxSize = f.size;
        s.objects.push_back(f);
    }
    // An owl on a bare branch at one side.
    const bool left = rng.Chance(0.5);
    // The x ranges leave the middle of the picture free: the owl sits between 40 and 120 or
    // between 380 and 460.
    Object owl = MakeObject(kOwl, kLayerLife, left ? rng.Uniform(40, 120) : rng.Uniform(380, 460),
                            rng.Uniform(horizon - 30, horizon + 60), rng.Uniform(22, 28),
                            kRemove | kRecolour | kMirror | kDetail, rng);
    owl.palette = s.AddPalette({Hex(0x8d6e63), Hex(0xbcaaa4), Hex(0x6d4c41)});
    owl.colour = Pick(s.palettes[size_t(owl.palette)], rng);
    owl.details = 2;
    // On the right the owl is mirrored, so its sideways glance, drawn towards positive x, goes
    // into the picture from either side.
    owl.mirrored = !left;
    s.objects.push_back(owl);
}

}  // namespace

const CSceneTheme& NightSkyTheme() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The entries below must stay in the order of Kind.
    static const CSceneTheme theme("nightsky", ComposeNightSky,
                                   {{"sky", DrawSky},
                                    {"star", DrawStar},
                                    {"moon", DrawMoon},
                                    {"shooting star", DrawComet},
                                    {"planet", DrawPlanet},
                                    {"cloud", DrawCloud},
                                    {"hill", DrawHill},
                                    {"pine", DrawPine},
                                    {"house", DrawHouse},
                                    {"window", DrawWindow},
                                    {"owl", DrawOwl},
                                    {"bat", DrawBat},
                                    {"lantern", DrawLantern},
                                    {"firefly", DrawFirefly},
                                    {"campfire", DrawFire},
                                    {"tent", DrawTent},
                                    {"lake", DrawLake},
                                    {"rock", DrawRock},
                                    {"lighthouse", DrawLighthouse},
                                    {"toadstool", DrawMushroom},
                                    {"fence post", DrawPost}});
    return theme;
}

}  // namespace scene
