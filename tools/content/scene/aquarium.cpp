// The aquarium: water of some tint and depth with light rays, a sandy floor with rocks,
// coral and swaying weed, one sunken centrepiece (a castle, a wreck, a treasure chest, a
// diver's helmet or an amphora), and its life - fish of several kinds, jellyfish,
// seahorses, starfish, shells, a crab, a turtle and rising bubbles.
#include <algorithm>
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

// The values double as positions in the painter table of AquariumTheme, which lists names and draw
// functions without their kind: kFan is 5, and the entry at index 5 is the fan coral. A kind
// inserted, removed or moved here needs the same change there, or objects get another kind's
// painter.
enum Kind {
    kWater,
    kFloor,
    kRock,
    kWeed,
    kCoral,
    kFan,
    kCastle,
    kFlag,
    kWreck,
    kChest,
    kHelmet,
    kAmphora,
    kFish,
    kAngel,
    kPuffer,
    kJelly,
    kSeahorse,
    kStarfish,
    kShell,
    kCrab,
    kTurtle,
    kBubble,
    kPebble,
    kUrchin,
    kAnemone,
};

// Ordered from back to front. Objects do not join the scene in this order: the floor goes in
// before the far rocks, yet kLayerFar is below kLayerFloor, so that the sand can cover the rocks'
// feet.
enum Layer {
    kLayerWater,
    kLayerFar,
    kLayerFloor,
    kLayerBack,
    kLayerPiece,
    kLayerFront,
    kLayerBed,
    kLayerSwim,
    kLayerBubbles,
};

// Here size is the y where the light rays end. Rays and ripples come from a generator seeded with
// o.seed, so drawing the same object again repeats them, and an extra draw among the rays would
// shift all the ripples after it.
void DrawWater(cairo_t* cr, const Object& o) {
    VerticalGradient(cr, 0, kSize, o.colour, o.colour2);
    cairo_rectangle(cr, 0, 0, kSize, kSize);
    cairo_fill(cr);
    tool::Rng rng(o.seed);
    for (int i = 0; i < 5; ++i) {
        const double rx = rng.Uniform(-60, kSize);
        const double w = rng.Uniform(25, 60);
        // A ray slants to the right and widens on its way down: with w = 40 it is 40 wide at the
        // surface and 90 at the bottom, where it runs from rx + 60 to rx + 150. At 7% white it is
        // faint alone, and crossing rays add up to brighter patches.
        cairo_move_to(cr, rx, 0);
        cairo_line_to(cr, rx + w, 0);
        cairo_line_to(cr, rx + w + 110, o.size);
        cairo_line_to(cr, rx + 60, o.size);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.07);
        cairo_fill(cr);
    }
    // Ripples of the surface.
    for (int i = 0; i < 14; ++i) {
        const double x = rng.Uniform(0, kSize);
        const double y = rng.Uniform(4, 26);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 10, y - 4, x + 20, y + 4, x + 30, y);
        Line(cr, Hex(0xffffff), 1.4, 0.25);
    }
}

// Here size is the y about which the sand line waves, by 9 pixels up and down. The other measures
// of the seabed in ComposeAquarium depend on that 9.
void DrawFloor(cairo_t* cr, const Object& o) {
    tool::Rng rng(o.seed);
    const double top = o.size;
    const double phase = rng.Uniform(0, 6);
    cairo_move_to(cr, 0, kSize);
    // One wave is 55 * 2 pi, about 346 pixels, long; the phase of 0 to 6 shifts it by up to nearly
    // a full turn.
    for (int x = 0; x <= kSize; x += 10) {
        cairo_line_to(cr, x, top + std::sin(x / 55.0 + phase) * 9);
    }
    cairo_line_to(cr, kSize, kSize);
    cairo_close_path(cr);
    // The highest crest lies at top - 9, so a gradient starting at top - 10 covers it.
    VerticalGradient(cr, top - 10, kSize, o.colour, o.colour2);
    cairo_fill(cr);
    for (int i = 0; i < 160; ++i) {
        cairo_arc(cr, rng.Uniform(0, kSize), rng.Uniform(top + 8, kSize), rng.Uniform(0.7, 1.8), 0,
                  2 * M_PI);
        SetColor(cr, rng.Chance(0.5) ? Darker(o.colour2, 0.2) : Lighter(o.colour, 0.4), 0.7);
        cairo_fill(cr);
    }
}

// Stands on y = 0 and rises into negative y. Here size is half the width, and aspect scales it to
// the height: size 40 with aspect 0.75 gives a rock 80 wide and about 30 high. The uneven
// shoulders and the dark spots repeat for the same seed.
void DrawRock(cairo_t* cr, const Object& o) {
    tool::Rng rng(o.seed);
    const double w = o.size;
    const double h = w * o.aspect;
    cairo_move_to(cr, -w, 0);
    cairo_curve_to(cr, -w, -h * rng.Uniform(0.6, 1.0), -w * 0.3, -h * 1.1, 0, -h);
    cairo_curve_to(cr, w * 0.4, -h * 1.05, w, -h * rng.Uniform(0.5, 0.9), w, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -h, 0, 1.8);
    for (int i = 0; i < 4; ++i) {
        Ellipse(cr, rng.Uniform(-0.6, 0.6) * w, -rng.Uniform(0.2, 0.7) * h, w * 0.1, h * 0.06);
        Filled(cr, Darker(o.colour, 0.25), 0.5);
    }
}

// Each blade is one closed leaf, drawn up its left edge and down its right, 8 pixels wide at the
// foot. All blades share one sway, so the tuft leans as a whole. A detail of 0 to 2 gives 2 to 4
// blades.
void DrawWeed(cairo_t* cr, const Object& o) {
    tool::Rng rng(o.seed);
    const double h = o.size;
    const double sway = rng.Uniform(-18, 18);
    const int blades = 2 + o.detail;
    for (int k = 0; k < blades; ++k) {
        // Centres the tuft on its anchor: three blades stand at -7, 0 and 7, four at -10.5, -3.5,
        // 3.5 and 10.5, so one more blade moves the others too.
        const double ox = (k - (blades - 1) / 2.0) * 7;
        // Heights cycle through 75, 85 and 95% of size, which makes a fourth blade as short as the
        // first.
        const double top = h * (0.75 + 0.1 * (k % 3));
        cairo_move_to(cr, ox - 4, 0);
        cairo_curve_to(cr, ox - 20 + sway, -top * 0.4, ox + 20 + sway, -top * 0.7, ox + sway * 0.5,
                       -top);
        cairo_curve_to(cr, ox + 24 + sway, -top * 0.7, ox - 14 + sway, -top * 0.4, ox + 4, 0);
        cairo_close_path(cr);
        Shaded(cr, Mix(o.colour, Darker(o.colour, 0.3), 0.2 * k), -top, 0, 1.4);
    }
}

// Branches are stroked twice, dark at width 11 and then in the coral's colour at width 8, which
// leaves a rim of 1.5 pixels on each side. Finishing the dark pass for all branches first lets
// them merge at the root with no rims between them.
void DrawCoral(cairo_t* cr, const Object& o) {
    tool::Rng rng(o.seed);
    const double h = o.size;
    const int branches = 3 + o.detail;
    for (int pass = 0; pass < 2; ++pass) {
        // Seeded anew for each pass, so both get the same angles and lengths; otherwise the
        // coloured strokes would miss their dark rims.
        tool::Rng r2(o.seed);
        for (int i = 0; i < branches; ++i) {
            // Neighbours are 0.45 radians apart and each strays by at most 0.15, so at least 0.15
            // stays between them and branches cannot change places.
            const double a =
                -M_PI / 2 + (i - (branches - 1) / 2.0) * 0.45 + r2.Uniform(-0.15, 0.15);
            const double len = h * r2.Uniform(0.6, 1.0);
            const double ex = std::cos(a) * len;
            const double ey = std::sin(a) * len;
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, ex * 0.2, ey * 0.5, ex * 0.8, ey * 0.6, ex, ey);
            Line(cr, pass == 0 ? Darker(o.colour, 0.45) : o.colour, pass == 0 ? 11 : 8);
            if (pass == 1) {
                cairo_arc(cr, ex, ey, 4.5, 0, 2 * M_PI);
                Filled(cr, Lighter(o.colour, 0.45));
            }
        }
    }
    (void)rng;
}

void DrawFan(cairo_t* cr, const Object& o) {
    // A sea fan: a flat, lacy fan on a short stalk.
    const double h = o.size;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -h * 0.25);
    Line(cr, Darker(o.colour, 0.35), 4);
    cairo_move_to(cr, 0, -h * 0.2);
    for (int i = 0; i <= 12; ++i) {
        const double a = -M_PI * (0.1 + 0.8 * i / 12.0);
        // (i * 7) % 3 runs through 0, 1 and 2 again and again, so the rim steps through 0.90, 0.98
        // and 1.06 of h: a ragged edge that needs no random numbers.
        const double r = h * (0.9 + 0.08 * ((i * 7) % 3));
        cairo_line_to(cr, std::cos(a) * r * 0.85, -h * 0.2 + std::sin(a) * r * 0.8);
    }
    cairo_close_path(cr);
    SetColor(cr, o.colour, 0.75);
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(o.colour, 0.4));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    for (int i = 0; i < 9; ++i) {
        const double a = -M_PI * (0.12 + 0.76 * i / 8.0);
        cairo_move_to(cr, 0, -h * 0.2);
        cairo_line_to(cr, std::cos(a) * h * 0.76, -h * 0.2 + std::sin(a) * h * 0.72);
    }
    const int rings = 1 + o.detail;
    for (int k = 1; k <= rings; ++k) {
        // Rings are spaced evenly: a single one lies at 0.375 h, two lie at 0.25 h and 0.5 h, so a
        // change of detail moves the first ring as well.
        const double r = h * 0.75 * k / (rings + 1.0);
        // Without a new sub-path, cairo would join the end of the last rib to the start of the arc
        // with a stray line.
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, 0, -h * 0.2);
        cairo_scale(cr, 0.85, 0.8);
        cairo_arc(cr, 0, 0, r / 0.85, -M_PI * 0.9, -M_PI * 0.1);
        // Restoring drops the scale but keeps the path, so the Line after the loop strokes ribs
        // and rings together with an undistorted pen.
        cairo_restore(cr);
    }
    Line(cr, Darker(o.colour, 0.35), 1.3);
}

// A castle of one or two towers, anchored at the middle of its base; size is its width.
void DrawCastle(cairo_t* cr, const Object& o) {
    const double w = o.size;
    const double h = w * 0.75;
    cairo_rectangle(cr, -w / 2, -h, w, h);
    Shaded(cr, o.colour, -h, 0, 2);
    // The towers span -0.62 to -0.32 and 0.32 to 0.62 of the width, which puts their middles at
    // -0.47 and 0.47. ComposeAquarium places the flags by those two numbers, so a change to the
    // towers must be carried over there.
    for (double tx : {-0.62, 0.32}) {
        const double th = h * 1.5;
        cairo_rectangle(cr, w * tx, -th, w * 0.3, th);
        Shaded(cr, o.colour, -th, 0, 2);
        for (int b = 0; b < 3; ++b) {
            // Three merlons of 0.08 w at steps of 0.11 w fill the tower's width of 0.30 w exactly.
            cairo_rectangle(cr, w * tx + b * w * 0.11, -th - 8, w * 0.08, 9);
            Shaded(cr, o.colour, -th - 8, -th + 1, 1.4);
        }
        cairo_rectangle(cr, w * (tx + 0.1), -th * 0.75, w * 0.1, w * 0.16);
        Filled(cr, Hex(0x263238));
    }
    cairo_arc(cr, 0, -h * 0.3, w * 0.16, M_PI, 2 * M_PI);
    cairo_line_to(cr, w * 0.16, 0);
    cairo_line_to(cr, -w * 0.16, 0);
    cairo_close_path(cr);
    Filled(cr, Hex(0x263238));
}

// The anchor is the foot of the pole, and the pennant points right unless the flag is mirrored.
void DrawFlag(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -s * 1.4);
    Line(cr, Hex(0x37474f), 2);
    cairo_move_to(cr, 0, -s * 1.4);
    cairo_line_to(cr, s, -s * 1.15);
    cairo_line_to(cr, 0, -s * 0.9);
    cairo_close_path(cr);
    Outlined(cr, o.colour, 1.2);
}

void DrawWreck(cairo_t* cr, const Object& o) {
    const double w = o.size;
    cairo_move_to(cr, -w * 0.55, -w * 0.3);
    cairo_line_to(cr, w * 0.5, -w * 0.38);
    cairo_curve_to(cr, w * 0.45, -w * 0.1, w * 0.3, 0, w * 0.1, 0);
    cairo_line_to(cr, -w * 0.4, 0);
    cairo_curve_to(cr, -w * 0.5, -w * 0.05, -w * 0.55, -w * 0.2, -w * 0.55, -w * 0.3);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -w * 0.38, 0, 2);
    // The loop only gathers the four planks in the path; the one Line after it strokes them all.
    for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, -w * 0.5 + i * w * 0.05, -w * (0.27 - i * 0.07));
        cairo_line_to(cr, w * 0.4, -w * (0.33 - i * 0.08));
    }
    Line(cr, Darker(o.colour, 0.35), 1.2);
    cairo_move_to(cr, -w * 0.05, -w * 0.35);
    cairo_line_to(cr, w * 0.05, -w * 0.85);
    Line(cr, Darker(o.colour, 0.2), 5);
    // A detail of 0 to 2 gives 2 to 4 portholes. Their places do not depend on the count, so
    // changing it adds or drops portholes at the right-hand end and leaves the others alone.
    for (int i = 0; i < 2 + o.detail; ++i) {
        cairo_arc(cr, -w * 0.35 + i * w * 0.16, -w * 0.18, w * 0.035, 0, 2 * M_PI);
        Outlined(cr, Hex(0x263238), 1.5);
    }
}

void DrawChest(cairo_t* cr, const Object& o) {
    const double w = o.size;
    const double h = w * 0.6;
    cairo_rectangle(cr, -w / 2, -h, w, h);
    Shaded(cr, o.colour, -h, 0, 2);
    // Only a detail of exactly 1 opens the chest; other values draw the closed lid. Straps and
    // lock follow in both cases, in fixed pixel sizes rather than in parts of w.
    if (o.detail == 1) {
        // Open, with gold showing.
        cairo_move_to(cr, -w / 2, -h);
        cairo_line_to(cr, -w * 0.45, -h - w * 0.45);
        cairo_line_to(cr, w * 0.55, -h - w * 0.45);
        cairo_line_to(cr, w / 2, -h);
        cairo_close_path(cr);
        Shaded(cr, Darker(o.colour, 0.15), -h - w * 0.45, -h, 1.8);
        for (int i = 0; i < 7; ++i) {
            cairo_arc(cr, -w * 0.38 + i * w * 0.12, -h - 3 - (i % 2) * 4, w * 0.07, 0, 2 * M_PI);
            Outlined(cr, Hex(0xffd54f), 1);
        }
    } else {
        cairo_move_to(cr, -w / 2, -h);
        // The control points sit 0.35 w above the body, but a curve of this shape rises to three
        // quarters of that, about 0.26 w, so shading that starts at 0.3 w covers the whole lid.
        cairo_curve_to(cr, -w / 2, -h - w * 0.35, w / 2, -h - w * 0.35, w / 2, -h);
        cairo_close_path(cr);
        Shaded(cr, Darker(o.colour, 0.1), -h - w * 0.3, -h, 1.8);
    }
    for (double bx : {-0.32, 0.32}) {
        cairo_rectangle(cr, w * bx - 3, -h, 6, h);
        Filled(cr, Hex(0xbcaaa4));
    }
    cairo_rectangle(cr, -5, -h * 0.7, 10, 12);
    Outlined(cr, Hex(0xffd54f), 1.2);
}

void DrawHelmet(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // The dome reaches from -1.15 s to -0.05 s, the range handed to Shaded. The collar drawn next
    // spans -0.2 s to 0, so it covers the dome's lower end and closes the gap to the ground.
    cairo_arc(cr, 0, -s * 0.6, s * 0.55, 0, 2 * M_PI);
    Shaded(cr, o.colour, -s * 1.15, -s * 0.05, 2);
    cairo_rectangle(cr, -s * 0.6, -s * 0.2, s * 1.2, s * 0.2);
    Shaded(cr, Darker(o.colour, 0.15), -s * 0.2, 0, 1.6);
    cairo_arc(cr, 0, -s * 0.62, s * 0.26, 0, 2 * M_PI);
    Outlined(cr, Hex(0x37474f), 3);
    cairo_arc(cr, 0, -s * 0.62, s * 0.22, 0, 2 * M_PI);
    Filled(cr, Hex(0x0b3954), 0.85);
    if (o.detail == 1) {
        for (double a : {-0.8, 0.8}) {
            cairo_arc(cr, std::sin(a) * s * 0.45, -s * 0.6 - std::cos(a) * s * 0.1, s * 0.12, 0,
                      2 * M_PI);
            Outlined(cr, Hex(0x37474f), 2.5);
        }
    }
    Highlight(cr, -s * 0.2, -s * 0.85, s * 0.15, s * 0.08, 0.45);
}

void DrawAmphora(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_move_to(cr, -s * 0.12, -s);
    cairo_curve_to(cr, -s * 0.15, -s * 0.8, -s * 0.45, -s * 0.7, -s * 0.4, -s * 0.4);
    cairo_curve_to(cr, -s * 0.35, -s * 0.15, -s * 0.15, 0, 0, 0);
    cairo_curve_to(cr, s * 0.15, 0, s * 0.35, -s * 0.15, s * 0.4, -s * 0.4);
    cairo_curve_to(cr, s * 0.45, -s * 0.7, s * 0.15, -s * 0.8, s * 0.12, -s);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -s, 0, 2);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * s * 0.13, -s * 0.92);
        cairo_curve_to(cr, side * s * 0.4, -s * 0.95, side * s * 0.42, -s * 0.75, side * s * 0.3,
                       -s * 0.68);
        Line(cr, Darker(o.colour, 0.25), 3.5);
    }
    // Bands are added downwards in steps of 0.12 s: with detail 2 they lie 0.45, 0.33 and 0.21 s
    // above the foot.
    for (int i = 0; i < 1 + o.detail; ++i) {
        const double y = -s * (0.45 - i * 0.12);
        cairo_move_to(cr, -s * 0.38, y);
        cairo_line_to(cr, s * 0.38, y);
        Line(cr, Hex(0x3e2723), 2.2);
    }
}

// Fish swim facing right unless mirrored; size is half their length.
void DrawFish(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // Tail and back fin come before the body, so that its ellipse covers the places where they
    // join.
    cairo_move_to(cr, -s * 0.85, 0);
    cairo_line_to(cr, -s * 1.4, -s * 0.45);
    cairo_line_to(cr, -s * 1.28, 0);
    cairo_line_to(cr, -s * 1.4, s * 0.45);
    cairo_close_path(cr);
    Outlined(cr, Darker(o.colour, 0.15), 1.6);
    cairo_move_to(cr, -s * 0.2, -s * 0.45);
    cairo_line_to(cr, s * 0.2, -s * 0.8);
    cairo_line_to(cr, s * 0.4, -s * 0.4);
    cairo_close_path(cr);
    Outlined(cr, Darker(o.colour, 0.1), 1.4);
    Ellipse(cr, 0, 0, s, s * 0.55);
    Shaded(cr, o.colour, -s * 0.55, s * 0.55, 1.8);
    cairo_save(cr);
    // The body's ellipse is laid again as a clip, so stripes taller than the body end at its edge.
    // The save and restore around it keep the clip off what is drawn later, since cairo can only
    // narrow a clip in place.
    Ellipse(cr, 0, 0, s, s * 0.55);
    cairo_clip(cr);
    // Stripes run from the tail forwards, at -0.45 s and then -0.07 s. A detail of 0 leaves the
    // fish plain, so its three variants have none, one or two stripes.
    for (int i = 0; i < o.detail; ++i) {
        Ellipse(cr, -s * (0.45 - i * 0.38), 0, s * 0.1, s * 0.6);
        Filled(cr, o.colour2, 0.9);
    }
    cairo_restore(cr);
    cairo_save(cr);
    Ellipse(cr, 0, 0, s, s * 0.55);
    cairo_clip(cr);
    Ellipse(cr, s * 0.75, s * 0.1, s * 0.4, s * 0.5);
    Filled(cr, Lighter(o.colour, 0.45), 0.9);
    cairo_restore(cr);
    cairo_arc(cr, s * 0.55, -s * 0.1, s * 0.15, 0, 2 * M_PI);
    Filled(cr, Hex(0xffffff));
    cairo_arc(cr, s * 0.59, -s * 0.1, s * 0.08, 0, 2 * M_PI);
    Filled(cr, Hex(0x111111));
}

void DrawAngel(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_move_to(cr, s * 0.9, 0);
    cairo_curve_to(cr, s * 0.5, -s * 0.5, 0, -s * 0.6, -s * 0.2, -s * 1.5);
    cairo_curve_to(cr, -s * 0.5, -s * 0.6, -s * 0.8, -s * 0.3, -s * 0.9, 0);
    cairo_curve_to(cr, -s * 0.8, s * 0.3, -s * 0.5, s * 0.6, -s * 0.2, s * 1.5);
    cairo_curve_to(cr, 0, s * 0.6, s * 0.5, s * 0.5, s * 0.9, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -s * 1.5, s * 1.5, 1.8);
    cairo_save(cr);
    // The outline above, point for point, now used as a clip for the dark bars. Change one copy
    // and the other must follow, or the bars will spill over the edge or stop short of it.
    cairo_move_to(cr, s * 0.9, 0);
    cairo_curve_to(cr, s * 0.5, -s * 0.5, 0, -s * 0.6, -s * 0.2, -s * 1.5);
    cairo_curve_to(cr, -s * 0.5, -s * 0.6, -s * 0.8, -s * 0.3, -s * 0.9, 0);
    cairo_curve_to(cr, -s * 0.8, s * 0.3, -s * 0.5, s * 0.6, -s * 0.2, s * 1.5);
    cairo_curve_to(cr, 0, s * 0.6, s * 0.5, s * 0.5, s * 0.9, 0);
    cairo_close_path(cr);
    cairo_clip(cr);
    // A detail of 0 gives one bar at 0.2 s, and 1 adds a second at -0.2 s.
    for (int i = 0; i < 1 + o.detail; ++i) {
        cairo_rectangle(cr, s * (0.2 - i * 0.4), -s * 1.5, s * 0.14, s * 3);
        Filled(cr, Hex(0x212121), 0.85);
    }
    cairo_restore(cr);
    cairo_move_to(cr, -s * 0.85, 0);
    cairo_line_to(cr, -s * 1.3, -s * 0.35);
    cairo_line_to(cr, -s * 1.3, s * 0.35);
    cairo_close_path(cr);
    Outlined(cr, Lighter(o.colour, 0.2), 1.4);
    cairo_arc(cr, s * 0.5, -s * 0.12, s * 0.12, 0, 2 * M_PI);
    Filled(cr, Hex(0x111111));
}

void DrawPuffer(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // Only detail 1 has spines: 14 at steps of pi / 7 make the full circle. They start at 0.85 s,
    // inside the body's radius of 0.9 s, and are drawn first, so the body hides their roots.
    if (o.detail == 1) {
        for (int i = 0; i < 14; ++i) {
            const double a = i * M_PI / 7;
            cairo_move_to(cr, std::cos(a) * s * 0.85, std::sin(a) * s * 0.85);
            cairo_line_to(cr, std::cos(a) * s * 1.2, std::sin(a) * s * 1.2);
        }
        Line(cr, Darker(o.colour, 0.4), 1.6);
    }
    cairo_move_to(cr, -s * 0.8, 0);
    cairo_line_to(cr, -s * 1.25, -s * 0.3);
    cairo_line_to(cr, -s * 1.25, s * 0.3);
    cairo_close_path(cr);
    Outlined(cr, o.colour, 1.4);
    cairo_arc(cr, 0, 0, s * 0.9, 0, 2 * M_PI);
    Shaded(cr, o.colour, -s * 0.9, s * 0.9, 1.8);
    Ellipse(cr, 0, s * 0.35, s * 0.6, s * 0.4);
    Filled(cr, Hex(0xfff8e1), 0.8);
    cairo_arc(cr, s * 0.45, -s * 0.25, s * 0.2, 0, 2 * M_PI);
    Filled(cr, Hex(0xffffff));
    cairo_arc(cr, s * 0.5, -s * 0.25, s * 0.1, 0, 2 * M_PI);
    Filled(cr, Hex(0x111111));
}

void DrawJelly(cairo_t* cr, const Object& o) {
    const double s = o.size;
    const int tentacles = 3 + o.detail;
    for (int i = 0; i < tentacles; ++i) {
        // The row is centred: five tentacles hang at -0.7, -0.35, 0, 0.35 and 0.7 s, all within
        // the bell, which reaches s to each side. The bell is drawn after them and covers their
        // upper ends.
        const double x = (i - (tentacles - 1) / 2.0) * s * 0.35;
        cairo_move_to(cr, x, 0);
        cairo_curve_to(cr, x - s * 0.3, s * 0.5, x + s * 0.3, s * 0.9, x, s * 1.4);
        Line(cr, Lighter(o.colour, 0.2), 2.2, 0.9);
    }
    cairo_move_to(cr, -s, 0);
    cairo_curve_to(cr, -s, -s * 1.2, s, -s * 1.2, s, 0);
    cairo_curve_to(cr, s * 0.5, s * 0.2, -s * 0.5, s * 0.2, -s, 0);
    cairo_close_path(cr);
    VerticalGradient(cr, -s, 0, Lighter(o.colour, 0.35), o.colour);
    // The preserving fill keeps the path for the outline stroked below; a plain cairo_fill would
    // clear it.
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(o.colour, 0.35));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    Highlight(cr, -s * 0.35, -s * 0.55, s * 0.25, s * 0.12, 0.5);
}

// A single closed outline, down the back to the curled tail and up the front. The snout is at
// -0.65 s, so an unmirrored seahorse faces left, opposite to the fish.
void DrawSeahorse(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_move_to(cr, 0, -s);
    cairo_curve_to(cr, s * 0.5, -s * 1.05, s * 0.6, -s * 0.6, s * 0.25, -s * 0.4);
    cairo_curve_to(cr, s * 0.55, -s * 0.1, s * 0.45, s * 0.45, 0, s * 0.6);
    cairo_curve_to(cr, -s * 0.3, s * 0.75, -s * 0.1, s * 1.05, s * 0.2, s * 0.95);
    cairo_curve_to(cr, -s * 0.3, s * 1.25, -s * 0.55, s * 0.8, -s * 0.2, s * 0.45);
    cairo_curve_to(cr, s * 0.1, s * 0.15, 0, -s * 0.2, -s * 0.15, -s * 0.45);
    cairo_line_to(cr, -s * 0.65, -s * 0.55);
    cairo_line_to(cr, -s * 0.6, -s * 0.75);
    cairo_curve_to(cr, -s * 0.4, -s * 0.85, -s * 0.3, -s * 1.0, 0, -s);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -s, s, 1.6);
    cairo_arc(cr, -s * 0.05, -s * 0.72, s * 0.08, 0, 2 * M_PI);
    Filled(cr, Hex(0x111111));
}

void DrawStarfish(cairo_t* cr, const Object& o) {
    const double s = o.size;
    art::StarPath(cr, 0, 0, s, s * 0.45, 5, 0);
    Shaded(cr, o.colour, -s, s, 1.6);
    tool::Rng rng(o.seed);
    // A dot's centre is at most 0.42 s from the middle (0.3 s both ways), less than the star's
    // inner radius of 0.45 s, so dots cannot land in the gaps between the arms. The object's seed
    // keeps them in place from one drawing to the next.
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, rng.Uniform(-0.3, 0.3) * s, rng.Uniform(-0.3, 0.3) * s, 1.6, 0, 2 * M_PI);
        Filled(cr, Hex(0xfff3e0));
    }
}

void DrawShell(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_move_to(cr, 0, s * 0.4);
    cairo_arc(cr, 0, s * 0.4, s, M_PI * 1.15, M_PI * 1.85);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -s, s * 0.4, 1.5);
    // Four ribs divide the opening of 0.7 pi into five equal wedges and stop at 0.9 s, short of
    // the rim.
    for (int i = 1; i < 5; ++i) {
        const double a = M_PI * (1.15 + 0.7 * i / 5);
        cairo_move_to(cr, 0, s * 0.4);
        cairo_line_to(cr, std::cos(a) * s * 0.9, s * 0.4 + std::sin(a) * s * 0.9);
    }
    Line(cr, Darker(o.colour, 0.35), 1.2);
}

void DrawCrab(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // Legs and claw arms start at 0.5 s, inside the body's half-width of 0.8 s, and the body is
    // drawn after them, so it hides the joints.
    for (double side : {-1.0, 1.0}) {
        for (int leg = 0; leg < 3; ++leg) {
            cairo_move_to(cr, side * s * 0.5, leg * s * 0.15);
            cairo_line_to(cr, side * s * 1.1, s * 0.3 + leg * s * 0.15);
        }
        Line(cr, Darker(o.colour, 0.3), 2.5);
        cairo_move_to(cr, side * s * 0.5, -s * 0.2);
        cairo_line_to(cr, side * s * 0.9, -s * 0.45);
        Line(cr, Darker(o.colour, 0.3), 2.5);
        cairo_arc(cr, side * s * 1.0, -s * 0.55, s * 0.28, 0, 2 * M_PI);
        Outlined(cr, o.colour, 1.4);
    }
    Ellipse(cr, 0, 0, s * 0.8, s * 0.5);
    Shaded(cr, o.colour, -s * 0.5, s * 0.5, 1.6);
    for (double side : {-1.0, 1.0}) {
        cairo_arc(cr, side * s * 0.25, -s * 0.55, s * 0.12, 0, 2 * M_PI);
        Outlined(cr, Hex(0xffffff), 1);
        cairo_arc(cr, side * s * 0.25, -s * 0.55, s * 0.05, 0, 2 * M_PI);
        Filled(cr, Hex(0x111111));
    }
}

// Only the shell and its plates take the object's colour; head and flippers are a fixed green, so
// recolouring a turtle leaves them as they are. They are drawn before the shell, which covers
// their inner ends.
void DrawTurtle(cairo_t* cr, const Object& o) {
    const double s = o.size;
    for (double side : {-1.0, 1.0}) {
        Ellipse(cr, side * s * 0.45, s * 0.55, s * 0.35, s * 0.16);
        Outlined(cr, Hex(0x9ccc65), 1.4);
        Ellipse(cr, side * s * 0.5, -s * 0.5, s * 0.45, s * 0.18);
        Outlined(cr, Hex(0x9ccc65), 1.4);
    }
    cairo_arc(cr, s * 1.0, -s * 0.1, s * 0.3, 0, 2 * M_PI);
    Outlined(cr, Hex(0x9ccc65), 1.4);
    cairo_arc(cr, s * 1.1, -s * 0.18, s * 0.06, 0, 2 * M_PI);
    Filled(cr, Hex(0x111111));
    Ellipse(cr, 0, 0, s * 0.85, s * 0.6);
    Shaded(cr, o.colour, -s * 0.6, s * 0.6, 1.8);
    for (int i = -1; i <= 1; ++i) {
        Ellipse(cr, i * s * 0.4, 0, s * 0.18, s * 0.2);
        SetColor(cr, Darker(o.colour, 0.35));
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
}

// Painted in white alone, without reading o.colour, so a recolour would change nothing;
// ComposeAquarium offers none for bubbles.
void DrawBubble(cairo_t* cr, const Object& o) {
    cairo_arc(cr, 0, 0, o.size, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Highlight(cr, -o.size * 0.35, -o.size * 0.35, o.size * 0.28, o.size * 0.2, 0.9);
}

void DrawUrchin(cairo_t* cr, const Object& o) {
    const double s = o.size;
    for (int i = 0; i < 18; ++i) {
        // With y growing downwards, pi to 2 pi is the upper half of the circle, so the spines
        // point up and sideways and not into the sand. Dividing by 17 for 18 spines places one at
        // each end of the range.
        const double a = M_PI + i * M_PI / 17;
        cairo_move_to(cr, std::cos(a) * s * 0.5, -s * 0.3 + std::sin(a) * s * 0.5);
        cairo_line_to(cr, std::cos(a) * s * 1.15, -s * 0.3 + std::sin(a) * s * 1.15);
    }
    Line(cr, Darker(o.colour, 0.3), 1.5);
    Ellipse(cr, 0, -s * 0.3, s * 0.6, s * 0.45);
    Shaded(cr, o.colour, -s * 0.8, 0, 1.5);
}

void DrawAnemone(cairo_t* cr, const Object& o) {
    const double s = o.size;
    const int n = 7 + 2 * o.detail;
    for (int i = 0; i < n; ++i) {
        // n is 7 or 9, always odd, so one tentacle stands straight up: with n = 7, i = 3 gives -pi
        // / 2.
        const double a = -M_PI * (0.1 + 0.8 * i / (n - 1));
        cairo_move_to(cr, std::cos(a) * s * 0.3, -s * 0.35);
        cairo_curve_to(cr, std::cos(a) * s * 0.7, -s * 0.5 + std::sin(a) * s * 0.4,
                       std::cos(a) * s * 0.9, -s * 0.4 + std::sin(a) * s * 0.8,
                       std::cos(a) * s * 1.0, -s * 0.35 + std::sin(a) * s * 0.9);
        // Unlike the coral, each tentacle gets its dark stroke and its coloured one before the
        // next begins, so a later one crosses the earlier ones with its rim of 1 pixel showing.
        Line(cr, Darker(o.colour, 0.3), 5);
        cairo_move_to(cr, std::cos(a) * s * 0.3, -s * 0.35);
        cairo_curve_to(cr, std::cos(a) * s * 0.7, -s * 0.5 + std::sin(a) * s * 0.4,
                       std::cos(a) * s * 0.9, -s * 0.4 + std::sin(a) * s * 0.8,
                       std::cos(a) * s * 1.0, -s * 0.35 + std::sin(a) * s * 0.9);
        Line(cr, o.colour, 3);
    }
    // The foot comes last, to cover the roots of the tentacles, and has colour2 to itself.
    cairo_move_to(cr, -s * 0.4, 0);
    cairo_curve_to(cr, -s * 0.45, -s * 0.3, -s * 0.3, -s * 0.4, 0, -s * 0.4);
    cairo_curve_to(cr, s * 0.3, -s * 0.4, s * 0.45, -s * 0.3, s * 0.4, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour2, -s * 0.4, 0, 1.5);
}

void DrawPebble(cairo_t* cr, const Object& o) {
    Ellipse(cr, 0, 0, o.size, o.size * 0.6);
    Shaded(cr, o.colour, -o.size * 0.6, o.size * 0.6, 1.4);
}

// ---- composing -------------------------------------------------------------------------

struct Waters {
    Rgb top, bottom, sandTop, sandBottom;
};

// Water and sand are picked as matched sets. ComposeAquarium takes the centrepiece from the same
// remainder of the seed, so each water has one fixed piece: the shallows a castle, the deep blue a
// wreck, the lagoon a chest, the twilight a helmet and the sunlit water an amphora.
Waters PickWaters(unsigned n) {
    switch (n % 5) {
        case 0:  // tropical shallows
            return {Hex(0x4dd0e1), Hex(0x00838f), Hex(0xffe0a3), Hex(0xd4a85a)};
        case 1:  // deep blue
            return {Hex(0x4fc3f7), Hex(0x0d3c78), Hex(0xe6cf9a), Hex(0xa88b52)};
        case 2:  // green lagoon
            return {Hex(0x80cbc4), Hex(0x1f6b5f), Hex(0xd9c98f), Hex(0x9b8a4f)};
        case 3:  // twilight
            return {Hex(0x7986cb), Hex(0x1a1f5c), Hex(0xcfc0a0), Hex(0x8a7a5c)};
        default:  // sunlit
            return {Hex(0x81d4fa), Hex(0x0277bd), Hex(0xfff1c1), Hex(0xe0b870)};
    }
}

// Everything is drawn from one generator in a fixed sequence, so adding, dropping or reordering a
// draw changes all that follows it and gives other scenes for the same seeds. Objects are copied
// into the list, so their fields must be set before they are pushed.
void ComposeAquarium(Scene& s, tool::Rng& rng, unsigned seed) {
    const Waters waters = PickWaters(seed);
    const double floorTop = rng.Uniform(370, 420);
    s.mottle = 0.05;

    // The rays end 20 below the middle of the sand line, which dips by 9 at most, so their cut
    // ends lie behind the floor. The edit mask of 0 offers no edit of the water, and the same goes
    // for the floor.
    Object water = MakeObject(kWater, kLayerWater, 0, 0, floorTop + 20, 0, rng);
    water.colour = waters.top;
    water.colour2 = waters.bottom;
    s.objects.push_back(water);
    Object floor = MakeObject(kFloor, kLayerFloor, 0, 0, floorTop, 0, rng);
    floor.colour = waters.sandTop;
    floor.colour2 = waters.sandBottom;
    s.objects.push_back(floor);

    // The bed starts 12 below the middle of the sand line, past its deepest dip of 9, so whatever
    // is anchored there stands on sand. With floorTop = 400 the bed runs from y = 412 to 492 and
    // the sea from 45 to 370.
    const Box bed{15, floorTop + 12, 485, 492};
    const Box sea{40, 45, 460, floorTop - 30};
    // Each object here with kCopy or kMove among its edits is given a habitat, through this helper
    // or by hand; weed, flags, far rocks and centrepieces have neither edit and get none. A new
    // object with one of these edits needs a habitat too.
    auto onBed = [&](Object& o, const Box& habitat) {
        o.habitat = habitat;
        o.depth = true;
        s.objects.push_back(o);
    };

    // Far rocks behind everything, then the centrepiece.
    const int stones = s.AddPalette({Hex(0x78909c), Hex(0x8d6e63), Hex(0x607d8b), Hex(0xa1887f)});
    // The bound is drawn again before every pass, so the count leans low: with even odds 2, 3 and
    // 4 rocks come up 3, 4 and 2 times in 9. The test that ends the loop uses up a draw as well.
    // Other loops below work the same way, and moving the bound out of one would change the
    // scenes.
    for (int i = 0; i < rng.Int(2, 4); ++i) {
        Object r = MakeObject(kRock, kLayerFar, rng.Uniform(0, kSize), floorTop + 14,
                              rng.Uniform(35, 60), kRecolour | kRemove, rng);
        r.aspect = rng.Uniform(0.6, 0.9);
        Paint(r, s, stones, rng);
        s.objects.push_back(r);
    }
    const int piece = int(seed % 5);
    const double px = rng.Uniform(110, 390);
    const double py = floorTop + rng.Uniform(22, 40);
    const int pieceColours =
        s.AddPalette({Hex(0xd7ccc8), Hex(0xffccbc), Hex(0xb0bec5), Hex(0xfff59d), Hex(0xa5d6a7)});
    Object centre;
    if (piece == 0) {
        // The castle can only be recoloured. Its flags are separate objects placed from its
        // position and size, so removing, moving or resizing the castle would leave them hanging
        // in the water.
        centre = MakeObject(kCastle, kLayerPiece, px, py, rng.Uniform(80, 100), kRecolour, rng);
        Paint(centre, s, pieceColours, rng);
        const int flags =
            s.AddPalette({Hex(0xe53935), Hex(0xfdd835), Hex(0x1e88e5), Hex(0xffffff)});
        for (double tx : {-0.47, 0.47}) {
            // A flag's foot, 1.18 sizes up, falls between the tower's top at 1.125 sizes and the
            // tips of the merlons 8 pixels above it: for size 90 that is 106, between 101 and 109.
            Object flag =
                MakeObject(kFlag, kLayerPiece, px + tx * centre.size, py - centre.size * 1.18, 14,
                           kRemove | kRecolour | kMirror, rng);
            Paint(flag, s, flags, rng);
            flag.mirrored = rng.Chance(0.3);
            s.objects.push_back(flag);
        }
    } else if (piece == 1) {
        centre = MakeObject(kWreck, kLayerPiece, px, py, rng.Uniform(150, 190),
                            kRecolour | kDetail | kMirror, rng);
        // Set by hand to the first colour of its palette instead of through Paint, so the wreck
        // starts out the same brown in every scene. The chest, helmet, amphora, crab and turtle
        // are handled likewise.
        centre.colour = Hex(0x8d6e63);
        centre.palette = s.AddPalette({Hex(0x8d6e63), Hex(0x6d4c41), Hex(0x90a4ae)});
        centre.details = 3;
        centre.mirrored = rng.Chance(0.5);
    } else if (piece == 2) {
        centre =
            MakeObject(kChest, kLayerPiece, px, py, rng.Uniform(60, 75), kRecolour | kDetail, rng);
        centre.palette = s.AddPalette({Hex(0x8d5524), Hex(0x5d4037), Hex(0xa1887f)});
        centre.colour = Hex(0x8d5524);
        centre.details = 2;
        centre.detail = rng.Int(0, 1);
    } else if (piece == 3) {
        centre = MakeObject(kHelmet, kLayerPiece, px, py, rng.Uniform(55, 70),
                            kRecolour | kDetail | kMirror, rng);
        centre.palette = s.AddPalette({Hex(0xffb300), Hex(0xbcaaa4), Hex(0x90a4ae)});
        centre.colour = Hex(0xffb300);
        centre.details = 2;
    } else {
        // The one centrepiece that may be removed or turned.
        centre = MakeObject(kAmphora, kLayerPiece, px, py, rng.Uniform(60, 75),
                            kRecolour | kDetail | kTurn | kRemove, rng);
        centre.palette = s.AddPalette({Hex(0xd84315), Hex(0xbf8040), Hex(0x8d6e63)});
        centre.colour = Hex(0xd84315);
        centre.angle = rng.Uniform(-0.3, 0.3);
        centre.details = 3;
        centre.detail = rng.Int(0, 2);
    }
    s.objects.push_back(centre);

    const int greens =
        s.AddPalette({Hex(0x43a047), Hex(0x2e7d32), Hex(0x9ccc65), Hex(0x00897b), Hex(0x827717)});
    for (int i = 0; i < rng.Int(4, 8); ++i) {
        Object w =
            MakeObject(kWeed, kLayerBack, rng.Uniform(10, 490), floorTop + rng.Uniform(18, 40),
                       rng.Uniform(90, 170), kRemove | kRecolour | kResize | kDetail, rng);
        Paint(w, s, greens, rng);
        // details is the number of variants and detail the one in use, counted from 0, so Int(0,
        // 2) with both ends included matches 3. A painter that learns a new variant needs both
        // numbers raised here.
        w.details = 3;
        w.detail = rng.Int(0, 2);
        // Wider than the starting range of 90 to 170, which leaves a resize room in both
        // directions even at the extremes.
        w.minSize = 70;
        w.maxSize = 200;
        s.objects.push_back(w);
    }
    const int corals =
        s.AddPalette({Hex(0xff7043), Hex(0xf06292), Hex(0xffca28), Hex(0xba68c8), Hex(0xfafafa)});
    for (int i = 0; i < rng.Int(3, 6); ++i) {
        const bool fan = rng.Chance(0.4);
        const double y = rng.Uniform(bed.y0 + 5, bed.y1 - 20);
        Object c =
            MakeObject(fan ? kFan : kCoral, kLayerFront, rng.Uniform(20, 480), y,
                       rng.Uniform(35, 60), kRemove | kCopy | kRecolour | kDetail | kMirror, rng);
        Paint(c, s, corals, rng);
        // A fan has two variants and a branching coral three, so the draw below takes its limit
        // from details instead of a fixed number.
        c.details = fan ? 2 : 3;
        c.detail = rng.Int(0, c.details - 1);
        c.mirrored = rng.Chance(0.5);
        c.minSize = 30;
        c.maxSize = 70;
        onBed(c, bed);
    }
    for (int i = 0; i < rng.Int(1, 3); ++i) {
        Object r =
            MakeObject(kRock, kLayerFront, rng.Uniform(20, 480), rng.Uniform(bed.y0 + 10, bed.y1),
                       rng.Uniform(16, 28), kRemove | kCopy | kRecolour, rng);
        r.aspect = rng.Uniform(0.5, 0.8);
        Paint(r, s, stones, rng);
        onBed(r, bed);
    }
    const int stars =
        s.AddPalette({Hex(0xff7043), Hex(0xffca28), Hex(0xab47bc), Hex(0xef5350), Hex(0xfff59d)});
    for (int i = 0; i < rng.Int(2, 5); ++i) {
        Object st =
            MakeObject(kStarfish, kLayerBed, rng.Uniform(20, 480), rng.Uniform(bed.y0 + 15, bed.y1),
                       rng.Uniform(11, 17), kRemove | kCopy | kRecolour | kTurn | kMove, rng);
        Paint(st, s, stars, rng);
        // A five-armed star looks the same after 2 pi / 5, about 1.26, so 0 to 1.2 covers nearly
        // every distinct position.
        st.angle = rng.Uniform(0, 1.2);
        onBed(st, bed);
    }
    const int shells = s.AddPalette({Hex(0xffe0e6), Hex(0xffccbc), Hex(0xfff8e1), Hex(0xd7ccc8)});
    for (int i = 0; i < rng.Int(3, 5); ++i) {
        Object sh =
            MakeObject(kShell, kLayerBed, rng.Uniform(20, 480), rng.Uniform(bed.y0 + 15, bed.y1),
                       rng.Uniform(9, 14), kRemove | kCopy | kRecolour | kTurn | kMove, rng);
        Paint(sh, s, shells, rng);
        sh.angle = rng.Uniform(-0.5, 0.5);
        onBed(sh, bed);
    }
    const int pebbles = s.AddPalette({Hex(0xeeeeee), Hex(0x90a4ae), Hex(0x6d4c41)});
    for (int i = 0; i < rng.Int(2, 5); ++i) {
        Object p =
            MakeObject(kPebble, kLayerBed, rng.Uniform(20, 480), rng.Uniform(bed.y0 + 20, bed.y1),
                       rng.Uniform(5, 8), kRemove | kCopy | kRecolour, rng);
        Paint(p, s, pebbles, rng);
        onBed(p, bed);
    }
    const int spines = s.AddPalette({Hex(0x4a148c), Hex(0x212121), Hex(0xc2185b)});
    for (int i = 0; i < rng.Int(1, 3); ++i) {
        Object u =
            MakeObject(kUrchin, kLayerBed, rng.Uniform(20, 480), rng.Uniform(bed.y0 + 15, bed.y1),
                       rng.Uniform(10, 14), kRemove | kCopy | kRecolour | kResize | kMove, rng);
        Paint(u, s, spines, rng);
        onBed(u, bed);
    }
    const int tentacles =
        s.AddPalette({Hex(0xff8a65), Hex(0xf48fb1), Hex(0xb39ddb), Hex(0xfff176)});
    for (int i = 0; i < rng.Int(1, 3); ++i) {
        Object a = MakeObject(kAnemone, kLayerFront, rng.Uniform(20, 480),
                              rng.Uniform(bed.y0 + 5, bed.y1 - 10), rng.Uniform(20, 28),
                              kRemove | kCopy | kRecolour | kDetail, rng);
        Paint(a, s, tentacles, rng);
        a.colour2 = Hex(0x8d6e63);
        a.details = 2;
        a.detail = rng.Int(0, 1);
        onBed(a, bed);
    }
    if (rng.Chance(0.8)) {
        Object crab =
            MakeObject(kCrab, kLayerBed, rng.Uniform(40, 460), rng.Uniform(bed.y0 + 20, bed.y1 - 5),
                       rng.Uniform(14, 18), kRemove | kRecolour | kMove | kTurn, rng);
        crab.palette = s.AddPalette({Hex(0xe64a19), Hex(0xffa000), Hex(0x8e24aa)});
        crab.colour = Hex(0xe64a19);
        onBed(crab, bed);
    }

    // The swimmers.
    const int scales = s.AddPalette({Hex(0xff9800), Hex(0xffeb3b), Hex(0xe53935), Hex(0x42a5f5),
                                     Hex(0xab47bc), Hex(0xffffff), Hex(0x26c6da), Hex(0xf06292)});
    // Drawn once, before the loop, so 12 to 18 fish are equally likely, unlike the counts redrawn
    // on each pass.
    const int fish = rng.Int(12, 18);
    for (int i = 0; i < fish; ++i) {
        // Of ten equal chances six give a plain fish, two an angelfish and two a pufferfish.
        const int species = rng.Int(0, 9);
        const Kind kind = species < 6 ? kFish : (species < 8 ? kAngel : kPuffer);
        Object f =
            MakeObject(kind, kLayerSwim, rng.Uniform(sea.x0, sea.x1), rng.Uniform(sea.y0, sea.y1),
                       rng.Uniform(13, 24),
                       kRemove | kCopy | kRecolour | kMirror | kResize | kMove | kDetail, rng);
        Paint(f, s, scales, rng);
        // Only DrawFish reads this, for its stripes, but the draw is made for all three kinds.
        f.colour2 = rng.Chance(0.5) ? Hex(0xffffff) : Hex(0x263238);
        f.mirrored = rng.Chance(0.5);
        f.details = kind == kFish ? 3 : 2;
        f.detail = rng.Int(0, f.details - 1);
        f.habitat = sea;
        f.minSize = 11;
        f.maxSize = 28;
        s.objects.push_back(f);
    }
    const int jellies = s.AddPalette({Hex(0xf8bbd0), Hex(0xce93d8), Hex(0xb3e5fc), Hex(0xffe0b2)});
    for (int i = 0; i < rng.Int(0, 3); ++i) {
        // The tentacles hang 1.4 sizes below the anchor, 28 pixels for the largest, so staying 60
        // above the sea's lower edge keeps them clear of the sand.
        Object j = MakeObject(kJelly, kLayerSwim, rng.Uniform(sea.x0, sea.x1),
                              rng.Uniform(sea.y0, sea.y1 - 60), rng.Uniform(14, 20),
                              kRemove | kCopy | kRecolour | kMove | kDetail, rng);
        Paint(j, s, jellies, rng);
        j.details = 3;
        j.detail = rng.Int(0, 2);
        j.habitat = sea;
        // Equal limits pin the size to the one drawn; the seahorses do the same.
        j.minSize = j.maxSize = j.size;
        s.objects.push_back(j);
    }
    const int horses = s.AddPalette({Hex(0xffb300), Hex(0xf06292), Hex(0x4db6ac)});
    for (int i = 0; i < rng.Int(0, 2); ++i) {
        Object h = MakeObject(kSeahorse, kLayerSwim, rng.Uniform(sea.x0, sea.x1),
                              rng.Uniform(sea.y0 + 40, sea.y1), rng.Uniform(18, 24),
                              kRemove | kCopy | kRecolour | kMirror | kMove, rng);
        Paint(h, s, horses, rng);
        h.mirrored = rng.Chance(0.5);
        h.habitat = sea;
        h.minSize = h.maxSize = h.size;
        s.objects.push_back(h);
    }
    // One seed in three has a turtle. Together with seed % 5 above, the combination of water,
    // centrepiece and turtle repeats every 15 seeds.
    if (seed % 3 == 0) {
        Object t = MakeObject(kTurtle, kLayerSwim, rng.Uniform(sea.x0 + 40, sea.x1 - 40),
                              rng.Uniform(sea.y0, sea.y1 - 40), rng.Uniform(26, 34),
                              kRemove | kRecolour | kMirror | kMove, rng);
        t.palette = s.AddPalette({Hex(0x6d8b3a), Hex(0x8d6e63), Hex(0x4e7a5a)});
        t.colour = Hex(0x6d8b3a);
        t.mirrored = rng.Chance(0.5);
        t.habitat = sea;
        s.objects.push_back(t);
    }
    // Bubbles rise in one or two columns and a few strays.
    const int columns = rng.Int(1, 2);
    for (int c = 0; c < columns; ++c) {
        const double bx = rng.Uniform(40, 460);
        double by = floorTop - rng.Uniform(10, 40);
        for (int i = 0; i < rng.Int(4, 7); ++i) {
            // Each bubble sits 30 to 60 above the last and up to 8 to either side of the column.
            // The check below ends a column near the surface: from by = 330 with rises of 60, the
            // fifth bubble is placed at 90, by falls to 30 and the loop stops.
            Object b = MakeObject(kBubble, kLayerBubbles, bx + rng.Uniform(-8, 8), by,
                                  rng.Uniform(5, 9), kRemove | kCopy | kMove | kResize, rng);
            b.habitat = Box{20, 30, 480, floorTop - 20};
            b.minSize = 5;
            b.maxSize = 12;
            s.objects.push_back(b);
            by -= rng.Uniform(30, 60);
            if (by < 40) {
                break;
            }
        }
    }
}

}  // namespace

const CSceneTheme& AquariumTheme() {
    // Built on the first call and kept until the program exits, so the returned reference stays
    // good. The entries must follow the order of Kind one for one.
    static const CSceneTheme theme(
        "aquarium", ComposeAquarium,
        {{"water", DrawWater},     {"sand", DrawFloor},        {"rock", DrawRock},
         {"weed", DrawWeed},       {"coral", DrawCoral},       {"fan coral", DrawFan},
         {"castle", DrawCastle},   {"flag", DrawFlag},         {"wreck", DrawWreck},
         {"chest", DrawChest},     {"helmet", DrawHelmet},     {"amphora", DrawAmphora},
         {"fish", DrawFish},       {"angelfish", DrawAngel},   {"pufferfish", DrawPuffer},
         {"jellyfish", DrawJelly}, {"seahorse", DrawSeahorse}, {"starfish", DrawStarfish},
         {"shell", DrawShell},     {"crab", DrawCrab},         {"turtle", DrawTurtle},
         {"bubble", DrawBubble},   {"pebble", DrawPebble},     {"sea urchin", DrawUrchin},
         {"anemone", DrawAnemone}});
    return theme;
}

}  // namespace scene
