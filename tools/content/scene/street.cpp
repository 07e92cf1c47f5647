// The street: a row of town houses at some time of day, each with its own windows,
// door, awning and sign; the pavement with lamps, trees in planters, benches, bins and
// hydrants; the road with cars, a bus, a bicycle; pigeons, a cat, clouds and birds.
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

// The order must match the drawer table in StreetTheme, which lists names and functions without
// any kind value: kSky is 0 beside "sky", kWindow 6 beside "window", kPot 25 beside "flower pot".
// Add or move an entry in both places, or the kinds line up with the wrong drawers.
enum Kind {
    kSky,
    kSun,
    kCloud,
    kBird,
    kFacade,
    kCornice,
    kWindow,
    kDoor,
    kAwning,
    kSign,
    kChimney,
    kPavement,
    kRoad,
    kLamp,
    kPlanter,
    kCar,
    kBus,
    kBicycle,
    kBench,
    kBin,
    kHydrant,
    kPigeon,
    kCat,
    kWires,
    kFlag,
    kPot,
};

// Listed from the back of the picture to the front. A layer is not tied to a kind: a pigeon goes
// into kLayerWires when it sits on a wire and into kLayerStreet when it walks on the pavement.
enum Layer {
    kLayerSky,
    kLayerSun,
    kLayerCloud,
    kLayerBuilding,
    kLayerFront,
    kLayerRoof,
    kLayerGround,
    kLayerStreet,
    kLayerTraffic,
    kLayerWires,
    kLayerAir,
};

// Size is the y where the gradient ends, the foot of the houses; the rectangle still covers the
// whole picture, so no pixel is left unpainted behind the other objects.
void DrawSky(cairo_t* cr, const Object& o) {
    VerticalGradient(cr, 0, o.size, o.colour, o.colour2);
    cairo_rectangle(cr, 0, 0, kSize, kSize);
    cairo_fill(cr);
}

void DrawSun(cairo_t* cr, const Object& o) {
    // The faint halo goes down first, so the disc covers its middle and only the ring outside the
    // radius shows.
    cairo_arc(cr, 0, 0, o.size * 1.3, 0, 2 * M_PI);
    Filled(cr, Lighter(o.colour, 0.5), 0.3);
    cairo_arc(cr, 0, 0, o.size, 0, 2 * M_PI);
    Shaded(cr, o.colour, -o.size, o.size, 2);
    if (o.detail == 1) {
        // A crescent: the night's moon.
        cairo_arc(cr, o.size * 0.45, -o.size * 0.25, o.size * 0.85, 0, 2 * M_PI);
        // ComposeStreet puts the top colour of the sky into colour2, so this smaller disc, shifted
        // up and to the right, hides part of the moon. At size 20 it has radius 17 and its centre
        // at (9, -5).
        Filled(cr, o.colour2);
    }
}

void DrawCloud(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // Three shapes of four puffs, each an x, a y and a radius in parts of the size: {-0.45, 0.05,
    // 0.3} at size 60 is a circle of radius 18 around (-27, 3).
    static const double puffs[3][4][3] = {
        {{-0.45, 0.05, 0.3}, {-0.1, -0.15, 0.38}, {0.3, -0.05, 0.32}, {0.6, 0.1, 0.2}},
        {{-0.5, 0.1, 0.22}, {-0.2, -0.1, 0.32}, {0.15, -0.15, 0.3}, {0.45, 0.05, 0.26}},
        {{-0.3, 0.0, 0.3}, {0.05, -0.2, 0.34}, {0.4, 0.0, 0.28}, {0.0, 0.12, 0.28}}};
    // The shade is painted first and a little lower, then the body over it, which leaves a darker
    // rim along the underside. The puffs of a pass are filled as one path, so their overlaps do
    // not add up to a denser white.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& p : puffs[o.detail % 3]) {
            // Without a new sub-path cairo would join each arc to the end of the previous one with
            // a straight line.
            cairo_new_sub_path(cr);
            cairo_arc(cr, p[0] * s, p[1] * s + (pass == 0 ? s * 0.08 : 0), p[2] * s, 0, 2 * M_PI);
        }
        Filled(cr, pass == 0 ? o.colour2 : o.colour, 0.95);
    }
}

void DrawBird(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_move_to(cr, -s, -s * 0.1);
    cairo_curve_to(cr, -s * 0.6, -s * 0.7, -s * 0.25, -s * 0.5, 0, 0);
    cairo_curve_to(cr, s * 0.25, -s * 0.5, s * 0.6, -s * 0.7, s, -s * 0.1);
    // The floor keeps small birds readable: size 8 would give a stroke of 2.24 and gets 2.4, while
    // size 12 gives 3.36.
    Line(cr, o.colour, std::max(2.4, s * 0.28));
}

// Facades are anchored at their bottom left; size is the width, aspect the height ratio.
void DrawFacade(cairo_t* cr, const Object& o) {
    const double w = o.size;
    // ComposeStreet sets aspect to (base - top) / w, so this recovers the wall's height: base 350,
    // top 150 and width 100 make an aspect of 2 and a height of 200.
    const double h = w * o.aspect;
    cairo_rectangle(cr, 0, -h, w, h);
    Shaded(cr, o.colour, -h, 0, 2);
    tool::Rng rng(o.seed);
    // Horizontal courses 10 pixels apart, held 2 pixels in from both sides and ending more than 4
    // pixels above the foot.
    if (o.detail == 1) {
        for (double y = -h + 10; y < -4; y += 10) {
            cairo_move_to(cr, 2, y);
            cairo_line_to(cr, w - 2, y);
        }
        Line(cr, Darker(o.colour, 0.12), 1, 0.6);
    }
    // The ledge runs from 8 pixels above the wall to 2 below its top and sticks out 2 pixels on
    // each side. ComposeStreet anchors the cornice at the ledge's upper edge, so a change of the 8
    // here needs the same change there.
    cairo_rectangle(cr, -2, -h - 8, w + 4, 10);
    Shaded(cr, Darker(o.colour, 0.3), -h - 8, -h + 2, 1.6);
}

void DrawCornice(cairo_t* cr, const Object& o) {
    // A gable or a parapet on top of a facade; anchored at the facade's top left.
    const double w = o.size;
    // At a width of 100 the gable peaks 35 above the anchor and overhangs by 4 on each side; the
    // parapet is a block 70 wide and 14 high, centred on the house.
    if (o.detail == 0) {
        cairo_move_to(cr, -4, -6);
        cairo_line_to(cr, w / 2, -w * 0.35);
        cairo_line_to(cr, w + 4, -6);
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, w * 0.15, -w * 0.18, w * 0.7, w * 0.14);
    }
    Shaded(cr, o.colour, -w * 0.35, 0, 2);
}

// Windows are anchored at their centre; size is the width.
void DrawWindow(cairo_t* cr, const Object& o) {
    const double w = o.size;
    // The usual width of 24 gives a pane 30 high. Colour is the frame and colour2 the glass.
    const double h = w * 1.25;
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    Shaded(cr, o.colour2, -h / 2, h / 2, 2.5);
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    SetColor(cr, o.colour);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    switch (o.detail) {
        case 0:
            cairo_move_to(cr, 0, -h / 2);
            cairo_line_to(cr, 0, h / 2);
            cairo_move_to(cr, -w / 2, -h * 0.05);
            cairo_line_to(cr, w / 2, -h * 0.05);
            Line(cr, o.colour, 2);
            break;
        case 1:
            // A blind half down.
            cairo_rectangle(cr, -w / 2 + 1.5, -h / 2 + 1.5, w - 3, h * 0.45);
            Filled(cr, Hex(0xfff3e0), 0.95);
            break;
        case 2:
            // A flower box.
            cairo_rectangle(cr, -w / 2 - 2, h / 2 - 2, w + 4, 7);
            Shaded(cr, Hex(0x8d6e63), h / 2 - 2, h / 2 + 5, 1.2);
            for (int i = 0; i < 3; ++i) {
                cairo_arc(cr, -w * 0.3 + i * w * 0.3, h / 2 - 4, 3.5, 0, 2 * M_PI);
                Outlined(cr, i == 1 ? Hex(0xfff176) : Hex(0xf06292), 1);
            }
            break;
        default:
            // An arched top.
            cairo_arc(cr, 0, -h / 2, w / 2, M_PI, 2 * M_PI);
            Shaded(cr, o.colour, -h / 2 - w / 2, -h / 2, 1.6);
            break;
    }
    // The sill comes after the variants so that it also runs across the front of the flower box.
    cairo_rectangle(cr, -w / 2 - 3, h / 2, w + 6, 3);
    Filled(cr, Lighter(o.colour, 0.3));
}

// Size is the height here, not the width: the 48 from ComposeStreet makes a door about 23 wide.
// The anchor is the middle of its foot, so it stands directly on the base line.
void DrawDoor(cairo_t* cr, const Object& o) {
    const double h = o.size;
    const double w = h * 0.48;
    cairo_rectangle(cr, -w / 2, -h, w, h);
    Shaded(cr, o.colour, -h, 0, 2);
    if (o.detail == 1) {
        cairo_rectangle(cr, -w * 0.3, -h * 0.88, w * 0.6, h * 0.3);
        Outlined(cr, Hex(0xb3e5fc), 1.2);
    } else {
        cairo_rectangle(cr, -w * 0.3, -h * 0.85, w * 0.6, h * 0.3);
        cairo_rectangle(cr, -w * 0.3, -h * 0.45, w * 0.6, h * 0.3);
        SetColor(cr, Darker(o.colour, 0.3));
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
    }
    // The knob sits on the right; this is the one part of the door that is not symmetrical, and so
    // the one that mirroring moves.
    cairo_arc(cr, w * 0.3, -h * 0.5, 2.2, 0, 2 * M_PI);
    Outlined(cr, Hex(0xffc107), 0.8);
}

void DrawAwning(cairo_t* cr, const Object& o) {
    // Anchored at its top left; size is its width. Details are its stripe count.
    const double w = o.size;
    // Details 0, 1 and 2 give 4, 6 and 8 stripes. The count is even, so an awning starts with its
    // colour and ends with white.
    const int stripes = 4 + 2 * o.detail;
    for (int i = 0; i < stripes; ++i) {
        // Both edges use the same formula, so the right edge of one stripe is exactly the left
        // edge of the next: 6 stripes on a width of 120 run 0 to 20, 20 to 40 and so on.
        const double x0 = i * w / stripes;
        const double x1 = (i + 1) * w / stripes;
        cairo_move_to(cr, x0, 0);
        cairo_line_to(cr, x1, 0);
        cairo_line_to(cr, x1 + 3, 14);
        cairo_line_to(cr, x0 + 3, 14);
        cairo_close_path(cr);
        Filled(cr, i % 2 == 0 ? o.colour : Hex(0xffffff));
        // A half disc as wide as the stripe hangs from its lower edge, moved by the same 3 pixels
        // as that edge.
        cairo_arc(cr, (x0 + x1) / 2 + 3, 14, (x1 - x0) / 2, 0, M_PI);
        Filled(cr, i % 2 == 0 ? o.colour : Hex(0xffffff));
    }
    // The extra 3 pixels let the outline take in both the upper edge and the shifted lower one.
    cairo_rectangle(cr, 0, 0, w + 3, 14);
    SetColor(cr, Darker(o.colour, 0.4));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

void DrawSign(cairo_t* cr, const Object& o) {
    const double w = o.size;
    art::RoundedRect(cr, -w / 2, -w * 0.2, w, w * 0.4, 4);
    Shaded(cr, o.colour, -w * 0.2, w * 0.2, 2);
    // Three blocks stand in for lettering; the other variant is a disc between two bars. All of it
    // scales with the width, so a narrow sign keeps the same layout.
    if (o.detail == 0) {
        for (int i = 0; i < 3; ++i) {
            cairo_rectangle(cr, -w * 0.35 + i * w * 0.25, -w * 0.06, w * 0.18, w * 0.12);
        }
        Filled(cr, Hex(0xffffff), 0.9);
    } else {
        cairo_arc(cr, 0, 0, w * 0.12, 0, 2 * M_PI);
        Filled(cr, Hex(0xffffff), 0.95);
        cairo_rectangle(cr, -w * 0.38, -w * 0.04, w * 0.2, w * 0.08);
        cairo_rectangle(cr, w * 0.18, -w * 0.04, w * 0.2, w * 0.08);
        Filled(cr, Hex(0xffffff), 0.9);
    }
}

// Size is the height, and the anchor is the middle of the foot. At size 20 the shaft is 10 wide
// and the cap 12.8, rising 4 pixels above the shaft.
void DrawChimney(cairo_t* cr, const Object& o) {
    const double h = o.size;
    cairo_rectangle(cr, -h * 0.25, -h, h * 0.5, h);
    Shaded(cr, o.colour, -h, 0, 1.6);
    cairo_rectangle(cr, -h * 0.32, -h - 4, h * 0.64, 6);
    Shaded(cr, Darker(o.colour, 0.2), -h - 4, -h + 2, 1.4);
}

// The object stays at the origin and size carries the y of the upper edge, not an extent. The
// paving is 34 deep and the kerb strip below it 5, which is where the 39 for the road in
// ComposeStreet comes from.
void DrawPavement(cairo_t* cr, const Object& o) {
    cairo_rectangle(cr, 0, o.size, kSize, 34);
    VerticalGradient(cr, o.size, o.size + 34, o.colour, o.colour2);
    cairo_fill(cr);
    for (double x = 0; x < kSize; x += 32) {
        cairo_move_to(cr, x, o.size);
        // The joints lean 8 pixels to the left on their way down, which makes the flat band read
        // as paving seen at a slant.
        cairo_line_to(cr, x - 8, o.size + 34);
    }
    Line(cr, Darker(o.colour2, 0.2), 1, 0.6);
    cairo_rectangle(cr, 0, o.size + 34, kSize, 5);
    Filled(cr, Darker(o.colour2, 0.3));
}

// As with the pavement, size is the y of the upper edge; the road fills everything from there to
// the bottom of the picture.
void DrawRoad(cairo_t* cr, const Object& o) {
    cairo_rectangle(cr, 0, o.size, kSize, kSize - o.size);
    VerticalGradient(cr, o.size, kSize, o.colour, o.colour2);
    cairo_fill(cr);
    // The dashes lie halfway down the road, between the wheel lines that ComposeStreet puts at
    // 0.38 and 0.9 of its depth.
    const double mid = (o.size + kSize) / 2;
    for (double dx = 10; dx < kSize; dx += 60) {
        cairo_rectangle(cr, dx, mid - 3, 34, 6);
    }
    Filled(cr, Hex(0xfff59d));
}

// The post stands on the anchor and only the arm and the lantern reach out, up to 23 pixels to the
// right, so mirroring turns the lamp without shifting its foot.
void DrawLamp(cairo_t* cr, const Object& o) {
    const double h = o.size;
    cairo_rectangle(cr, -2.5, -h, 5, h);
    Shaded(cr, Hex(0x37474f), -h, 0, 1.4);
    cairo_move_to(cr, 0, -h);
    cairo_curve_to(cr, 0, -h - 14, 14, -h - 14, 16, -h - 6);
    Line(cr, Hex(0x37474f), 3);
    art::RoundedRect(cr, 9, -h - 8, 14, 14, 3);
    Shaded(cr, o.detail == 1 ? Hex(0xfff176) : Hex(0x9e9e9e), -h - 8, -h + 6, 1.4);
    // The glow is painted last and mostly transparent, so it tints the lantern as well as the air
    // around it.
    if (o.detail == 1) {
        cairo_arc(cr, 16, -h, 14, 0, 2 * M_PI);
        Filled(cr, Hex(0xfff59d), 0.3);
    }
}

void DrawPlanter(cairo_t* cr, const Object& o) {
    // Seeding from the object gives the same crown at every drawing. The numbers are taken in the
    // order x, y, radius and shade for each of five blobs; one draw more or less would reshape all
    // the blobs after it.
    tool::Rng rng(o.seed);
    const double h = o.size;
    cairo_rectangle(cr, -3, -h * 0.55, 6, h * 0.45);
    Shaded(cr, Hex(0x795548), -h * 0.55, 0, 1.2);
    for (int i = 0; i < 5; ++i) {
        const double bx = rng.Uniform(-0.25, 0.25) * h;
        const double by = -h * rng.Uniform(0.6, 0.85);
        const double br = h * rng.Uniform(0.17, 0.24);
        cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
        Shaded(cr, Mix(o.colour, Darker(o.colour, 0.3), rng.Uniform(0, 0.5)), by - br, by + br,
               1.6);
    }
    // The tub is drawn last to hide the end of the trunk: at height 80 the trunk stops 8 above the
    // anchor, and the tub covers from 12.8 above it to 3.2 below.
    cairo_rectangle(cr, -h * 0.18, -h * 0.16, h * 0.36, h * 0.2);
    Shaded(cr, o.colour2, -h * 0.16, h * 0.04, 1.6);
}

// Vehicles face right unless mirrored; anchored at the middle of their wheels' line.
void DrawCar(cairo_t* cr, const Object& o) {
    const double len = o.size;
    // Everything follows from the length: a car of 100 has a body 28 high, its cabin roof 46 above
    // the wheel line and, with detail 1, a roof load that ends at 55.
    const double h = len * 0.28;
    art::RoundedRect(cr, -len / 2, -h, len, h, 8);
    Shaded(cr, o.colour, -h, 0, 2);
    cairo_move_to(cr, -len * 0.3, -h);
    cairo_line_to(cr, -len * 0.18, -h - len * 0.18);
    cairo_line_to(cr, len * 0.2, -h - len * 0.18);
    cairo_line_to(cr, len * 0.32, -h);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -h - len * 0.2, -h, 2);
    cairo_rectangle(cr, -len * 0.16, -h - len * 0.15, len * 0.15, len * 0.13);
    cairo_rectangle(cr, len * 0.02, -h - len * 0.15, len * 0.15, len * 0.13);
    Filled(cr, Hex(0xb3e5fc));
    if (o.detail == 1) {
        cairo_rectangle(cr, -len * 0.2, -h - len * 0.27, len * 0.4, len * 0.08);
        Shaded(cr, Hex(0x424242), -h - len * 0.27, -h - len * 0.19, 1.4);
    }
    // The wheels are centred on the anchor line, so the tyres reach 0.09 of the length below the
    // object's y.
    for (double wx : {-len * 0.28, len * 0.28}) {
        cairo_arc(cr, wx, 0, len * 0.09, 0, 2 * M_PI);
        Outlined(cr, Hex(0x263238), 1.5);
        cairo_arc(cr, wx, 0, len * 0.04, 0, 2 * M_PI);
        Filled(cr, Hex(0xb0bec5));
    }
    // The headlight is at the right end and the tail light at the left, so the drawing has a
    // direction of travel that mirroring reverses.
    cairo_arc(cr, len / 2 - 4, -h * 0.6, 3.5, 0, 2 * M_PI);
    Filled(cr, Hex(0xfff59d));
    cairo_rectangle(cr, -len / 2, -h * 0.65, 4, 5);
    Filled(cr, Hex(0xe53935));
}

void DrawBus(cairo_t* cr, const Object& o) {
    const double len = o.size;
    const double h = len * 0.42;
    art::RoundedRect(cr, -len / 2, -h, len, h, 8);
    Shaded(cr, o.colour, -h, 0, 2);
    // The side windows share the length less 30, which leaves room for the door at the front. A
    // bus of 150 with 4 windows has them 30 apart and 25 wide; with 5 they are 24 apart and 19
    // wide, and in both cases the last one ends 7 pixels before the door.
    const int windows = 4 + o.detail;
    for (int i = 0; i < windows; ++i) {
        cairo_rectangle(cr, -len / 2 + 8 + i * (len - 30) / windows, -h + 7,
                        (len - 30) / windows - 5, h * 0.35);
    }
    cairo_rectangle(cr, len / 2 - 20, -h + 7, 14, h * 0.5);
    Filled(cr, Hex(0xb3e5fc));
    cairo_rectangle(cr, -len / 2, -h * 0.42, len, 5);
    Filled(cr, Hex(0xffffff), 0.9);
    for (double wx : {-len * 0.3, len * 0.3}) {
        cairo_arc(cr, wx, 0, len * 0.07, 0, 2 * M_PI);
        Outlined(cr, Hex(0x263238), 1.5);
        cairo_arc(cr, wx, 0, len * 0.03, 0, 2 * M_PI);
        Filled(cr, Hex(0xb0bec5));
    }
}

void DrawBicycle(cairo_t* cr, const Object& o) {
    const double s = o.size;
    for (double wx : {-s * 0.5, s * 0.5}) {
        // The centre lies one radius above the anchor, so unlike the cars' wheels these touch the
        // ground exactly at the object's y.
        cairo_arc(cr, wx, -s * 0.32, s * 0.32, 0, 2 * M_PI);
        Line(cr, Hex(0x263238), 2.2);
    }
    // Frame, saddle post and fork are separate sub-paths of one stroke, which gives them the same
    // colour and thickness.
    cairo_move_to(cr, -s * 0.5, -s * 0.32);
    cairo_line_to(cr, -s * 0.1, -s * 0.32);
    cairo_line_to(cr, s * 0.25, -s * 0.75);
    cairo_line_to(cr, -s * 0.2, -s * 0.75);
    cairo_line_to(cr, -s * 0.5, -s * 0.32);
    cairo_move_to(cr, -s * 0.1, -s * 0.32);
    cairo_line_to(cr, -s * 0.25, -s * 0.85);
    cairo_move_to(cr, s * 0.5, -s * 0.32);
    cairo_line_to(cr, s * 0.3, -s * 0.9);
    Line(cr, o.colour, 3);
    cairo_move_to(cr, -s * 0.35, -s * 0.88);
    cairo_line_to(cr, -s * 0.15, -s * 0.88);
    cairo_move_to(cr, s * 0.22, -s * 0.92);
    cairo_line_to(cr, s * 0.42, -s * 0.95);
    Line(cr, Hex(0x212121), 3);
    // The basket hangs over the front wheel, on the right before mirroring.
    if (o.detail == 1) {
        cairo_rectangle(cr, s * 0.3, -s * 0.98, s * 0.3, s * 0.2);
        Shaded(cr, Hex(0x8d6e63), -s * 0.98, -s * 0.78, 1.2);
    }
}

void DrawBench(cairo_t* cr, const Object& o) {
    const double w = o.size;
    for (double lx : {-0.4, 0.4}) {
        cairo_rectangle(cr, lx * w - 3, -w * 0.22, 6, w * 0.22);
        Filled(cr, Hex(0x37474f));
    }
    cairo_rectangle(cr, -w / 2, -w * 0.27, w, w * 0.07);
    Shaded(cr, o.colour, -w * 0.27, -w * 0.2, 1.4);
    // Two slats of the backrest, 0.11 of the width apart. They share one shading range, so the
    // light runs over the whole back and does not start again on each slat.
    for (int i = 0; i < 2; ++i) {
        cairo_rectangle(cr, -w / 2 + w * 0.05, -w * (0.52 - i * 0.11), w * 0.9, w * 0.07);
        Shaded(cr, o.colour, -w * 0.52, -w * 0.3, 1.4);
    }
}

void DrawBin(cairo_t* cr, const Object& o) {
    const double h = o.size;
    cairo_move_to(cr, -h * 0.3, -h);
    cairo_line_to(cr, h * 0.3, -h);
    cairo_line_to(cr, h * 0.25, 0);
    cairo_line_to(cr, -h * 0.25, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -h, 0, 1.8);
    cairo_rectangle(cr, -h * 0.35, -h - 5, h * 0.7, 6);
    Shaded(cr, Darker(o.colour, 0.2), -h - 5, -h + 1, 1.4);
    // The ribs stay within 0.12 of the height on either side of the middle, well inside the
    // tapering body, whose half width shrinks from 0.3 to 0.25.
    for (double x : {-0.12, 0.0, 0.12}) {
        cairo_move_to(cr, x * h, -h * 0.85);
        cairo_line_to(cr, x * h, -h * 0.15);
    }
    Line(cr, Darker(o.colour, 0.3), 1.2);
}

void DrawHydrant(cairo_t* cr, const Object& o) {
    const double h = o.size;
    cairo_rectangle(cr, -h * 0.22, -h * 0.8, h * 0.44, h * 0.8);
    Shaded(cr, o.colour, -h * 0.8, 0, 1.6);
    // The dome is a little wider than the barrel, with a radius of 0.24 against a half width of
    // 0.22, so it overhangs like a lid.
    cairo_arc(cr, 0, -h * 0.8, h * 0.24, M_PI, 2 * M_PI);
    Shaded(cr, o.colour, -h * 1.05, -h * 0.8, 1.6);
    cairo_rectangle(cr, -h * 0.38, -h * 0.6, h * 0.76, h * 0.14);
    Shaded(cr, Darker(o.colour, 0.15), -h * 0.6, -h * 0.46, 1.4);
}

// The legs end at y 0, so the same drawing can stand on the pavement or on the wire as long as the
// anchor lies on that line. It looks to the right.
void DrawPigeon(cairo_t* cr, const Object& o) {
    const double s = o.size;
    Ellipse(cr, 0, -s * 0.5, s * 0.7, s * 0.42);
    Outlined(cr, o.colour, 1.4);
    cairo_move_to(cr, -s * 0.6, -s * 0.55);
    cairo_line_to(cr, -s * 1.05, -s * 0.45);
    cairo_line_to(cr, -s * 0.6, -s * 0.35);
    cairo_close_path(cr);
    Outlined(cr, Darker(o.colour, 0.2), 1.2);
    cairo_arc(cr, s * 0.55, -s * 0.95, s * 0.28, 0, 2 * M_PI);
    Outlined(cr, Darker(o.colour, 0.15), 1.4);
    cairo_arc(cr, s * 0.62, -s * 1.0, s * 0.06, 0, 2 * M_PI);
    Filled(cr, Hex(0xff6f00));
    cairo_move_to(cr, s * 0.8, -s * 0.95);
    cairo_line_to(cr, s * 1.0, -s * 0.88);
    Line(cr, Hex(0xffb300), 2);
    cairo_move_to(cr, 0, -s * 0.1);
    cairo_line_to(cr, 0, 0);
    cairo_move_to(cr, s * 0.2, -s * 0.1);
    cairo_line_to(cr, s * 0.2, 0);
    Line(cr, Hex(0xe57373), 1.4);
}

void DrawCat(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // The tail goes first, so the body painted afterwards covers its root.
    cairo_move_to(cr, -s * 0.55, -s * 0.2);
    cairo_curve_to(cr, -s * 1.0, -s * 0.4, -s * 0.9, -s * 1.0, -s * 0.7, -s * 1.1);
    Line(cr, Darker(o.colour, 0.2), s * 0.14);
    Ellipse(cr, 0, -s * 0.35, s * 0.55, s * 0.35);
    Outlined(cr, o.colour, 1.6);
    cairo_arc(cr, s * 0.5, -s * 0.75, s * 0.3, 0, 2 * M_PI);
    Outlined(cr, o.colour, 1.6);
    // The ears follow the head and start below its top, so their bases overlap it and leave no
    // gap.
    for (double ex : {0.32, 0.62}) {
        cairo_move_to(cr, s * (ex - 0.1), -s * 0.95);
        cairo_line_to(cr, s * ex, -s * 1.2);
        cairo_line_to(cr, s * (ex + 0.1), -s * 0.95);
        cairo_close_path(cr);
        Outlined(cr, o.colour, 1.2);
    }
    for (double ex : {0.42, 0.6}) {
        cairo_arc(cr, s * ex, -s * 0.78, s * 0.05, 0, 2 * M_PI);
        Filled(cr, Hex(0x76ff03));
    }
}

void DrawWires(cairo_t* cr, const Object& o) {
    cairo_move_to(cr, 0, o.size);
    // ComposeStreet repeats these y values, size, size + 30 twice and size - 4, to find where
    // pigeons and pennants touch the wire. Change both together, or they will float above it or
    // hang below it.
    cairo_curve_to(cr, 160, o.size + 30, 340, o.size + 30, kSize, o.size - 4);
    Line(cr, Hex(0x37474f), 1.6);
}

void DrawFlag(cairo_t* cr, const Object& o) {
    // One pennant of the bunting, hanging from its top middle.
    const double s = o.size;
    cairo_move_to(cr, -s * 0.5, 0);
    cairo_line_to(cr, s * 0.5, 0);
    cairo_line_to(cr, 0, s * 1.1);
    cairo_close_path(cr);
    Outlined(cr, o.colour, 1.2);
}

void DrawPot(cairo_t* cr, const Object& o) {
    // A flower pot on a window sill or a step.
    const double s = o.size;
    cairo_move_to(cr, -s * 0.4, -s * 0.6);
    cairo_line_to(cr, s * 0.4, -s * 0.6);
    cairo_line_to(cr, s * 0.3, 0);
    cairo_line_to(cr, -s * 0.3, 0);
    cairo_close_path(cr);
    // The clay has a fixed colour; the object's own colour goes to the blossoms.
    Shaded(cr, Hex(0xd7794a), -s * 0.6, 0, 1.4);
    for (int i = 0; i < 3; ++i) {
        // The middle blossom is raised by i % 2, which is 1 only for the second of the three.
        cairo_arc(cr, (i - 1) * s * 0.3, -s * 0.85 - (i % 2) * s * 0.15, s * 0.22, 0, 2 * M_PI);
        Outlined(cr, o.colour, 1.2);
    }
}

// ---- composing -------------------------------------------------------------------------

struct TimeOfDay {
    Rgb skyTop, skyBottom, sun, cloud, cloudShade, glass;
    // Set for dusk alone. It turns the sun into a moon, lights the lamps and some of the windows,
    // and darkens the birds.
    bool night;
};

// The remainder of the seed picks the time, so neighbouring seeds differ in light: seed 6 is dusk
// and seed 7 overcast.
TimeOfDay PickTime(unsigned n) {
    switch (n % 4) {
        case 0:  // morning
            return {Hex(0x7cc4f2), Hex(0xfff3e0), Hex(0xffe082), Hex(0xffffff),
                    Hex(0xb0c4d8), Hex(0x9fd3f5), false};
        case 1:  // noon
            return {Hex(0x3f8fdc), Hex(0xd6efff), Hex(0xffd54f), Hex(0xffffff),
                    Hex(0xa7bccc), Hex(0x90caf9), false};
        case 2:  // dusk: lit windows
            return {Hex(0x4a3b78), Hex(0xf7a072), Hex(0xffcc80), Hex(0xf3c4b2),
                    Hex(0x9c6f8c), Hex(0xffe082), true};
        default:  // overcast afternoon
            return {Hex(0x8fa6b5), Hex(0xe6edf1), Hex(0xfffde7), Hex(0xfafafa),
                    Hex(0x9aabb6), Hex(0xb3d4ea), false};
    }
}

// Fills the scene from back to front, apart from the wires and birds, which follow the ground.
// Everything random comes from the one rng in sequence, so a draw added, dropped or moved changes
// what comes after it for the same seed. The seed itself decides the time of day, the wires and
// part of the street furniture; those choices together repeat every 12 seeds.
void ComposeStreet(Scene& s, tool::Rng& rng, unsigned seed) {
    const TimeOfDay time = PickTime(seed);
    // The line where the houses meet the pavement. Houses, pavement, road, furniture and lanes are
    // all placed from it.
    const double base = rng.Uniform(330, 370);
    s.mottle = 0.05;

    Object sky = MakeObject(kSky, kLayerSky, 0, 0, base, 0, rng);
    sky.colour = time.skyTop;
    sky.colour2 = time.skyBottom;
    s.objects.push_back(sky);
    Object sun = MakeObject(kSun, kLayerSun, rng.Uniform(60, 440), rng.Uniform(40, 70),
                            rng.Uniform(18, 26), kMove | kResize, rng);
    sun.colour = time.sun;
    sun.colour2 = time.skyTop;
    sun.detail = time.night ? 1 : 0;
    sun.habitat = Box{40, 30, 460, 80};
    s.objects.push_back(sun);
    // The bound is drawn anew before every pass, so each test also takes a number from rng. The
    // result is still at least two and at most four clouds.
    for (int i = 0; i < rng.Int(2, 4); ++i) {
        Object c =
            MakeObject(kCloud, kLayerCloud, 40 + i * 140 + rng.Uniform(0, 80), rng.Uniform(30, 90),
                       rng.Uniform(40, 70), kRemove | kCopy | kMove | kResize | kDetail, rng);
        c.colour = time.cloud;
        c.colour2 = time.cloudShade;
        c.details = 3;
        c.detail = rng.Int(0, 2);
        c.habitat = Box{30, 30, 470, 90};
        // The limits are wider than the 40 to 70 drawn above, so every cloud starts inside them.
        c.minSize = 35;
        c.maxSize = 80;
        s.objects.push_back(c);
    }

    // The row of houses.
    const int walls = s.AddPalette({Hex(0xef9a9a), Hex(0xffe082), Hex(0xa5d6a7), Hex(0x90caf9),
                                    Hex(0xce93d8), Hex(0xffccbc), Hex(0xd7ccc8), Hex(0xfff9c4)});
    // AddPalette returns an index into s.palettes, and objects keep that index rather than the
    // colours. Later palettes depend on the seed, so use the returned index and no fixed number.
    const int frames = s.AddPalette({Hex(0xffffff), Hex(0x5d4037), Hex(0x1a237e), Hex(0x1b5e20)});
    const int doors = s.AddPalette(
        {Hex(0x5d4037), Hex(0xc62828), Hex(0x1565c0), Hex(0x2e7d32), Hex(0x212121), Hex(0xfdd835)});
    const int awnings =
        s.AddPalette({Hex(0xe53935), Hex(0x1e88e5), Hex(0x43a047), Hex(0xfb8c00), Hex(0x8e24aa)});
    const int signs = s.AddPalette({Hex(0x00897b), Hex(0xc62828), Hex(0x283593), Hex(0xf9a825)});
    const int flowers = s.AddPalette({Hex(0xf06292), Hex(0xfff176), Hex(0xffffff), Hex(0xba68c8)});
    // Starting left of the picture cuts into the first house and leaves no gap at the edge; the
    // loop runs until a house reaches or passes the right edge.
    double x = rng.Uniform(-40, -5);
    int house = 0;
    while (x < kSize) {
        const double w = rng.Uniform(95, 140);
        const double top = rng.Uniform(110, 200);
        Object facade = MakeObject(kFacade, kLayerBuilding, x, base, w, kRecolour, rng);
        facade.aspect = (base - top) / w;
        facade.detail = rng.Int(0, 1);
        Paint(facade, s, walls, rng);
        s.objects.push_back(facade);
        Object cornice = MakeObject(kCornice, kLayerRoof, x, top - 8, w, kRecolour | kDetail, rng);
        // The gable takes a darker shade of the wall, so the facade has to be painted before this.
        cornice.colour = Darker(facade.colour, 0.25);
        cornice.palette = walls;
        cornice.details = 2;
        cornice.detail = rng.Int(0, 1);
        s.objects.push_back(cornice);
        if (rng.Chance(0.6)) {
            // The foot lies 6 above the wall's top, inside the band of the ledge, which spans 8
            // above to 2 below, so the chimney never stands clear of the house.
            Object ch = MakeObject(kChimney, kLayerBuilding, x + w * rng.Uniform(0.15, 0.85),
                                   top - 6, rng.Uniform(16, 24), kRemove | kResize, rng);
            ch.colour = Hex(0xa1543a);
            ch.minSize = 12;
            ch.maxSize = 30;
            s.objects.push_back(ch);
        }
        // Windows in rows above the shop front.
        const int cols = std::max(2, int(w / 42));
        const double cw = w / cols;
        const double winW = std::min(cw * 0.55, 24.0);
        // Picked once per house, so all its windows start with the same frames.
        const Rgb frame = Pick(s.palettes[size_t(frames)], rng);
        // The margin of 128 keeps the lowest row clear of the sign, whose top is at most 104 above
        // the base. With base 350 and top 120 the rows lie at 146 and 192; a wall of 154 or less
        // gets none.
        for (double wy = top + 26; wy < base - 128; wy += 46) {
            for (int c = 0; c < cols; ++c) {
                Object win = MakeObject(kWindow, kLayerFront, x + (c + 0.5) * cw, wy, winW,
                                        kRecolour | kDetail, rng);
                win.palette = frames;
                win.colour = frame;
                // At night about three panes in five are lit and the rest keep the daytime blue.
                // By day the && stops before Chance, so no number is taken from rng.
                win.colour2 = time.night && rng.Chance(0.6) ? time.glass : Hex(0x9fd3f5);
                win.details = 4;
                win.detail = rng.Int(0, 3);
                s.objects.push_back(win);
            }
        }
        // The shop front: door, awning, sign, a window and maybe pots.
        const double doorX = x + w * rng.Uniform(0.2, 0.75);
        Object door =
            MakeObject(kDoor, kLayerFront, doorX, base, 48, kRecolour | kMirror | kDetail, rng);
        Paint(door, s, doors, rng);
        door.details = 2;
        door.detail = rng.Int(0, 1);
        door.mirrored = rng.Chance(0.5);
        s.objects.push_back(door);
        // Inset by 4 on each side: with the 3 pixel shift of its lower edge the awning still ends
        // 1 pixel short of the neighbouring house.
        Object awning = MakeObject(kAwning, kLayerFront, x + 4, base - 76, w - 8,
                                   kRecolour | kDetail | kRemove, rng);
        Paint(awning, s, awnings, rng);
        awning.details = 3;
        awning.detail = rng.Int(0, 2);
        s.objects.push_back(awning);
        if (rng.Chance(0.75)) {
            Object sign = MakeObject(kSign, kLayerFront, x + w * 0.5, base - 92,
                                     std::min(60.0, w * 0.5), kRecolour | kDetail | kRemove, rng);
            Paint(sign, s, signs, rng);
            sign.details = 2;
            sign.detail = rng.Int(0, 1);
            s.objects.push_back(sign);
        }
        if (rng.Chance(0.6)) {
            // The pot goes to one side of the door at random. The door is about 11.5 wide on each
            // side of its middle, and 24 leaves even the largest pot clear of it.
            const double potX = doorX + (rng.Chance(0.5) ? -1 : 1) * 24;
            Object pot = MakeObject(kPot, kLayerFront, potX, base, rng.Uniform(16, 20),
                                    kRemove | kRecolour | kMove, rng);
            Paint(pot, s, flowers, rng);
            // A box without height: the pot can shift sideways along the base line, 10 pixels
            // clear of the house's ends, but not up or down.
            pot.habitat = Box{x + 10, base, x + w - 10, base};
            s.objects.push_back(pot);
        }
        x += w;
        ++house;
    }
    (void)house;

    Object pavement = MakeObject(kPavement, kLayerGround, 0, 0, base, 0, rng);
    pavement.colour = Hex(0xd7ccc8);
    pavement.colour2 = Hex(0xa1887f);
    s.objects.push_back(pavement);
    // The 39 is the pavement's 34 plus its kerb strip of 5 in DrawPavement; another value would
    // leave a gap or cover the kerb.
    Object road = MakeObject(kRoad, kLayerGround, 0, 0, base + 39, 0, rng);
    road.colour = Hex(0x607d8b);
    road.colour2 = Hex(0x37474f);
    s.objects.push_back(road);

    // Wires with birds or bunting between the houses.
    const double wireY = rng.Uniform(60, 110);
    // Even seeds get pigeons on the wire, odd ones bunting. As the time comes from the seed too,
    // pigeons go with morning and dusk, bunting with noon and overcast.
    if (seed % 2 == 0) {
        Object wires = MakeObject(kWires, kLayerWires, 0, 0, wireY, 0, rng);
        s.objects.push_back(wires);
        const int feathers = s.AddPalette({Hex(0x78909c), Hex(0x5d4037), Hex(0x90a4ae)});
        for (int i = 0; i < rng.Int(2, 5); ++i) {
            const double bx = rng.Uniform(30, 470);
            // Takes x / kSize as the curve's parameter, which is as exact as the control points
            // 160 and 340 in DrawWires are close to the thirds of kSize.
            const double t = bx / kSize;
            // The cubic Bezier from DrawWires written out for y. Halfway along, at t = 0.5, it
            // gives wireY + 22, so the bird sits in the sag of the wire.
            const double by = (1 - t) * (1 - t) * (1 - t) * wireY +
                              3 * (1 - t) * (1 - t) * t * (wireY + 30) +
                              3 * (1 - t) * t * t * (wireY + 30) + t * t * t * (wireY - 4);
            Object p = MakeObject(kPigeon, kLayerWires, bx, by, rng.Uniform(9, 12),
                                  kRemove | kMirror | kRecolour, rng);
            Paint(p, s, feathers, rng);
            p.mirrored = rng.Chance(0.5);
            s.objects.push_back(p);
        }
    } else {
        const int pennants = s.AddPalette({Hex(0xe53935), Hex(0xfdd835), Hex(0x1e88e5),
                                           Hex(0x43a047), Hex(0xffffff), Hex(0x8e24aa)});
        Object wires = MakeObject(kWires, kLayerWires, 0, 0, wireY, 0, rng);
        s.objects.push_back(wires);
        // Evenly spaced without rng: 14 pennants from x 20 to 462, each 13 wide with 21 between
        // them, hung on the same curve as the pigeons.
        for (double fx = 20; fx < 490; fx += 34) {
            const double t = fx / kSize;
            const double fy = (1 - t) * (1 - t) * (1 - t) * wireY +
                              3 * (1 - t) * (1 - t) * t * (wireY + 30) +
                              3 * (1 - t) * t * t * (wireY + 30) + t * t * t * (wireY - 4);
            Object f = MakeObject(kFlag, kLayerWires, fx, fy, 13, kRemove | kRecolour, rng);
            Paint(f, s, pennants, rng);
            s.objects.push_back(f);
        }
    }
    for (int i = 0; i < rng.Int(1, 4); ++i) {
        Object b = MakeObject(kBird, kLayerAir, rng.Uniform(30, 470), rng.Uniform(25, 100),
                              rng.Uniform(8, 12), kRemove | kCopy | kMove, rng);
        b.colour = time.night ? Hex(0x212121) : Hex(0x37474f);
        // The same ranges as the starting position, so a bird begins within its box.
        b.habitat = Box{30, 25, 470, 100};
        s.objects.push_back(b);
    }

    // The pavement's furniture.
    const Box kerb{15, base + 8, 485, base + 30};
    // Adds a finished object that can slide along its own line of the pavement but not leave it.
    // The object comes in by value and a copy goes into the scene, so set its colour, detail and
    // mirroring before the call; later changes would be lost.
    auto onKerb = [&](Object o) {
        o.habitat = Box{15, o.y, 485, o.y};
        o.depth = true;
        s.objects.push_back(o);
    };
    const int leaves = s.AddPalette({Hex(0x43a047), Hex(0x2e7d32), Hex(0x9ccc65), Hex(0xef6c00)});
    const int planters = s.AddPalette({Hex(0x8d6e63), Hex(0x607d8b), Hex(0xbcaaa4)});
    for (int i = 0; i < rng.Int(1, 3); ++i) {
        Object t = MakeObject(kPlanter, kLayerStreet, rng.Uniform(30, 470), base + 20,
                              rng.Uniform(70, 95), kRemove | kCopy | kRecolour | kResize, rng);
        Paint(t, s, leaves, rng);
        // The object's palette is the one for the leaves, so the tub's colour is picked here
        // directly.
        t.colour2 = Pick(s.palettes[size_t(planters)], rng);
        onKerb(t);
    }
    for (int i = 0; i < rng.Int(1, 3); ++i) {
        Object l = MakeObject(kLamp, kLayerStreet, rng.Uniform(20, 480), base + 16,
                              rng.Uniform(110, 130), kRemove | kCopy | kMirror | kDetail, rng);
        l.details = 2;
        l.detail = time.night ? 1 : 0;
        l.mirrored = rng.Chance(0.5);
        onKerb(l);
    }
    const int paints = s.AddPalette({Hex(0x2e7d32), Hex(0x5d4037), Hex(0x1565c0), Hex(0xc62828)});
    // Of every three seeds, remainder 0 has a bench and a hydrant, 1 a hydrant and the cat below,
    // and 2 a bench alone.
    const int things = int(seed % 3);
    if (things != 1) {
        Object b = MakeObject(kBench, kLayerStreet, rng.Uniform(40, 460), base + 22,
                              rng.Uniform(60, 75), kRemove | kRecolour, rng);
        Paint(b, s, paints, rng);
        onKerb(b);
    }
    Object bin = MakeObject(kBin, kLayerStreet, rng.Uniform(20, 480), base + 24,
                            rng.Uniform(22, 28), kRemove | kRecolour | kMove | kCopy, rng);
    Paint(bin, s, paints, rng);
    onKerb(bin);
    if (things != 2) {
        Object h = MakeObject(kHydrant, kLayerStreet, rng.Uniform(20, 480), base + 26,
                              rng.Uniform(20, 26), kRemove | kRecolour | kMove, rng);
        h.palette = s.AddPalette({Hex(0xe53935), Hex(0xfdd835), Hex(0x1e88e5)});
        h.colour = Hex(0xe53935);
        onKerb(h);
    }
    const int pigeons = s.AddPalette({Hex(0x90a4ae), Hex(0xbcaaa4), Hex(0x78909c)});
    for (int i = 0; i < rng.Int(1, 3); ++i) {
        Object p =
            MakeObject(kPigeon, kLayerStreet, rng.Uniform(20, 480), base + rng.Uniform(12, 30),
                       rng.Uniform(10, 13), kRemove | kCopy | kMirror | kMove, rng);
        // Not passed through onKerb, because pigeons may move over the whole depth of the pavement
        // and not just along one line.
        Paint(p, s, pigeons, rng);
        p.mirrored = rng.Chance(0.5);
        p.habitat = kerb;
        p.depth = true;
        s.objects.push_back(p);
    }
    if (seed % 3 == 1) {
        Object cat = MakeObject(kCat, kLayerStreet, rng.Uniform(40, 460), base + 24,
                                rng.Uniform(18, 22), kRemove | kMirror | kRecolour | kMove, rng);
        cat.palette = s.AddPalette({Hex(0x424242), Hex(0xffb74d), Hex(0xf5f5f5)});
        cat.colour = Pick(s.palettes[size_t(cat.palette)], rng);
        cat.mirrored = rng.Chance(0.5);
        onKerb(cat);
    }
    const int bikes = s.AddPalette({Hex(0xe53935), Hex(0x1e88e5), Hex(0x43a047), Hex(0xfdd835)});
    if (rng.Chance(0.6)) {
        Object b = MakeObject(kBicycle, kLayerStreet, rng.Uniform(40, 460), base + 30,
                              rng.Uniform(40, 48), kRemove | kRecolour | kMirror | kDetail, rng);
        Paint(b, s, bikes, rng);
        b.details = 2;
        b.mirrored = rng.Chance(0.5);
        onKerb(b);
    }

    // The traffic, in two lanes.
    const int bodies = s.AddPalette({Hex(0xe53935), Hex(0x1e88e5), Hex(0xfdd835), Hex(0x43a047),
                                     Hex(0xfafafa), Hex(0xff7043), Hex(0x8e24aa), Hex(0x263238)});
    // The wheel lines, measured from the road's upper edge at base + 39: the far lane at 0.38 of
    // its depth, the near one at 0.9.
    const double lane1 = base + 39 + (kSize - base - 39) * 0.38;
    const double lane2 = base + 39 + (kSize - base - 39) * 0.9;
    for (int lane = 0; lane < 2; ++lane) {
        const double y = lane == 0 ? lane1 : lane2;
        // The left end of the next vehicle. Each one is centred half its length further on, and
        // the next starts after its full length plus a gap of 40 to 140; the last may run past the
        // right edge.
        double cx = rng.Uniform(30, 120);
        while (cx < 470) {
            // Buses drive only in the far lane. For the near lane the test stops before Chance, so
            // rng is not used.
            const bool bus = lane == 0 && rng.Chance(0.25);
            const double len = bus ? rng.Uniform(140, 170) : rng.Uniform(85, 110);
            Object v = MakeObject(
                bus ? kBus : kCar, kLayerTraffic, cx + len / 2, y, len,
                kRecolour | kMirror | kMove | kDetail | (bus ? 0u : unsigned(kRemove)), rng);
            Paint(v, s, bodies, rng);
            // Drawings face right, so the near lane is mirrored to drive left.
            v.mirrored = lane == 1;
            v.details = 2;
            v.detail = rng.Int(0, 1);
            // Up to 30 pixels either way along the lane. As gaps are at least 40, one vehicle
            // shifted by itself stays 10 or more from its neighbour.
            v.habitat = Box{v.x - 30, y, v.x + 30, y};
            v.minSize = v.maxSize = v.size;
            s.objects.push_back(v);
            cx += len + rng.Uniform(40, 140);
        }
    }
}

}  // namespace

// Built at the first call and kept, so every caller gets a reference to the same theme. The table
// follows the order of Kind; its names can differ from the functions, as with "house" for
// DrawFacade and "tree" for DrawPlanter.
const CSceneTheme& StreetTheme() {
    static const CSceneTheme theme(
        "street", ComposeStreet,
        {{"sky", DrawSky},       {"sun", DrawSun},         {"cloud", DrawCloud},
         {"bird", DrawBird},     {"house", DrawFacade},    {"gable", DrawCornice},
         {"window", DrawWindow}, {"door", DrawDoor},       {"awning", DrawAwning},
         {"sign", DrawSign},     {"chimney", DrawChimney}, {"pavement", DrawPavement},
         {"road", DrawRoad},     {"lamp", DrawLamp},       {"tree", DrawPlanter},
         {"car", DrawCar},       {"bus", DrawBus},         {"bicycle", DrawBicycle},
         {"bench", DrawBench},   {"bin", DrawBin},         {"hydrant", DrawHydrant},
         {"pigeon", DrawPigeon}, {"cat", DrawCat},         {"wires", DrawWires},
         {"pennant", DrawFlag},  {"flower pot", DrawPot}});
    return theme;
}

}  // namespace scene
