// The garden: sky, hills and a lawn at some time of day and season, with a house or a
// shed, a fence or a hedge, trees with fruit, flower beds, a pond or a path or a washing
// line, and the small life of a garden - butterflies, birds, ladybirds, a gnome.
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

// The drawing table in GardenTheme lists its entries in this same order and holds no kind values,
// so position is the one link between a kind and its name and draw function. A new kind has to go
// into both lists at the same place; inserted in one alone, it shifts the later kinds onto the
// wrong drawing, so that for example a tulip would be drawn as a flower.
enum Kind {
    kSky,
    kSun,
    kCloud,
    kBird,
    kKite,
    kHill,
    kLawn,
    kTree,
    kFruit,
    kWall,
    kRoof,
    kChimney,
    kDoor,
    kWindow,
    kRails,
    kPost,
    kHedge,
    kFlower,
    kTulip,
    kBush,
    kMushroom,
    kStone,
    kPond,
    kLily,
    kDuck,
    kButterfly,
    kLadybird,
    kGnome,
    kCan,
    kBench,
    kBirdhouse,
    kLine,
    kShirt,
    kBalloon,
    kRobin,
    kRose,
    kSnail,
    kPebble,
};

// Runs from back to front, and several drawings depend on that. The chimney stands before the roof
// because its shaft reaches below its anchor and the roof has to cover the foot; the facade
// follows the roof, the posts follow the rails, and lilies and ducks follow the pond.
enum Layer {
    kLayerSky,
    kLayerSun,
    kLayerCloud,
    kLayerFlyer,
    kLayerHills,
    kLayerLawn,
    kLayerTreeBack,
    kLayerFruitBack,
    kLayerWall,
    kLayerChimney,
    kLayerRoof,
    kLayerFacade,
    kLayerRails,
    kLayerPosts,
    kLayerPond,
    kLayerOnPond,
    kLayerGround,
    kLayerAir,
    kLayerPerch,
};

// ---- drawing ---------------------------------------------------------------------------

void DrawSky(cairo_t* cr, const Object& o) {
    // The gradient ends at size, which ComposeGarden sets just below the horizon, while the
    // rectangle covers the whole canvas. Hills and lawn are painted over the lower part later.
    VerticalGradient(cr, 0, o.size, o.colour, o.colour2);
    cairo_rectangle(cr, 0, 0, kSize, kSize);
    cairo_fill(cr);
}

// Anchored at the disc's centre, with size as the radius. With detail 1 twelve rays stand 30
// degrees apart, running from 1.25 to 1.6 radii: for a radius of 30 that is from 37.5 to 48
// pixels, so a gap remains between disc and rays.
void DrawSun(cairo_t* cr, const Object& o) {
    const double r = o.size;
    if (o.detail == 1) {
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            // Starting each ray with a move keeps the twelve as separate pieces of a single path,
            // which is why one Line call after the loop is enough for them all.
            cairo_move_to(cr, std::cos(a) * r * 1.25, std::sin(a) * r * 1.25);
            cairo_line_to(cr, std::cos(a) * r * 1.6, std::sin(a) * r * 1.6);
        }
        Line(cr, o.colour, 3);
    }
    // The pale glow comes first and the disc is laid over it, so what remains visible of the glow
    // is a ring 0.15 radii wide. In the other order the glow would tint the disc as well.
    cairo_arc(cr, 0, 0, r * 1.15, 0, 2 * M_PI);
    Filled(cr, Lighter(o.colour, 0.4), 0.35);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    Shaded(cr, o.colour, -r, r, 2);
}

// Builds the outline of a cloud from five circles but paints nothing; the caller fills it. The
// rows hold x, y and radius as fractions of s, and variant picks one of three arrangements,
// wrapping at 3, so it must not be negative. The circles overlap and turn the same way, so under
// cairo's default winding rule they fill as one shape without holes.
void CloudPath(cairo_t* cr, double s, int variant) {
    static const double puffs[3][5][3] = {{{-0.5, 0.1, 0.28},
                                           {-0.2, -0.12, 0.36},
                                           {0.15, -0.18, 0.4},
                                           {0.48, 0.02, 0.3},
                                           {0.0, 0.12, 0.34}},
                                          {{-0.55, 0.08, 0.24},
                                           {-0.25, -0.05, 0.32},
                                           {0.1, -0.22, 0.34},
                                           {0.42, -0.04, 0.3},
                                           {0.7, 0.1, 0.22}},
                                          {{-0.35, 0.05, 0.3},
                                           {-0.05, -0.2, 0.38},
                                           {0.3, -0.08, 0.3},
                                           {0.05, 0.12, 0.3},
                                           {0.55, 0.12, 0.2}}};
    for (const auto& p : puffs[variant % 3]) {
        // Without a new sub-path cairo would join the end of the previous circle to the start of
        // this arc with a straight line, and the fill would gain stray wedges.
        cairo_new_sub_path(cr);
        cairo_arc(cr, p[0] * s, p[1] * s, p[2] * s, 0, 2 * M_PI);
    }
}

void DrawCloud(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // The first pass is the cloud's shaded underside: the same outline, shifted down by a tenth of
    // the size and filled with colour2, so that it shows below the lit cloud drawn afterwards.
    cairo_save(cr);
    cairo_translate(cr, 0, s * 0.1);
    CloudPath(cr, s, o.detail);
    // Restoring before the fill does not undo the shift. Cairo fixes path points with the
    // transform in force when they are added, and the path itself is not part of the saved state.
    cairo_restore(cr);
    Filled(cr, o.colour2, 0.9);
    CloudPath(cr, s, o.detail);
    VerticalGradient(cr, -s * 0.55, s * 0.45, o.colour, art::Mix(o.colour, o.colour2, 0.35));
    cairo_fill(cr);
    Highlight(cr, -0.05 * s, -0.2 * s, 0.3 * s, 0.08 * s, 0.35);
}

void DrawBird(cairo_t* cr, const Object& o) {
    // A swallow in flight: a dark body with swept wings and a forked tail.
    const double s = o.size;
    // The outline runs from the left wing tip over the back to the right tip, then round the
    // forked tail and back. The two wings differ in height and curve, so a mirrored bird can be
    // told from the original.
    cairo_move_to(cr, -s * 1.3, -s * 0.35);
    cairo_curve_to(cr, -s * 0.8, -s * 0.45, -s * 0.4, -s * 0.2, -s * 0.15, s * 0.05);
    cairo_line_to(cr, s * 0.25, s * 0.05);
    cairo_curve_to(cr, s * 0.5, -s * 0.3, s * 0.9, -s * 0.55, s * 1.3, -s * 0.5);
    cairo_curve_to(cr, s * 0.9, -s * 0.2, s * 0.55, s * 0.15, s * 0.35, s * 0.3);
    cairo_line_to(cr, s * 0.55, s * 0.75);
    cairo_line_to(cr, s * 0.2, s * 0.45);
    cairo_line_to(cr, 0, s * 0.8);
    cairo_line_to(cr, -s * 0.05, s * 0.35);
    cairo_curve_to(cr, -s * 0.35, s * 0.1, -s * 0.8, -s * 0.1, -s * 1.3, -s * 0.35);
    cairo_close_path(cr);
    Outlined(cr, o.colour, 1.2);
    Ellipse(cr, s * 0.05, s * 0.15, s * 0.2, s * 0.12);
    Filled(cr, Hex(0xffffff), 0.8);
}

// Anchored at the crossing of the two spars, with the tail hanging below. Tail and bows are
// painted before the sail so that the sail covers the point where the tail is attached.
void DrawKite(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_move_to(cr, 0, s * 0.9);
    // Zigzags the tail down from 0.9 to 2.4 sizes below the anchor, 0.15 to the right on odd steps
    // and to the left on even ones.
    for (int i = 1; i <= 6; ++i) {
        cairo_line_to(cr, (i % 2 == 0 ? -1 : 1) * s * 0.15, s * (0.9 + i * 0.25));
    }
    Line(cr, Hex(0x5d4037), 1.2);
    // Detail 0 to 2 gives two to four bows. The fourth sits at 1.1 + 3 * 0.35 = 2.15 sizes, still
    // above the tail's end at 2.4; a sixth, at 2.85, would hang in the air.
    for (int i = 0; i < 2 + o.detail; ++i) {
        const double by = s * (1.1 + i * 0.35);
        cairo_move_to(cr, 0, by);
        cairo_line_to(cr, -s * 0.15, by - s * 0.08);
        cairo_line_to(cr, -s * 0.15, by + s * 0.08);
        cairo_close_path(cr);
        cairo_move_to(cr, 0, by);
        cairo_line_to(cr, s * 0.15, by - s * 0.08);
        cairo_line_to(cr, s * 0.15, by + s * 0.08);
        cairo_close_path(cr);
        Outlined(cr, o.colour2, 0.8);
    }
    cairo_move_to(cr, 0, -s * 0.6);
    cairo_line_to(cr, s * 0.45, 0);
    cairo_line_to(cr, 0, s * 0.9);
    cairo_line_to(cr, -s * 0.45, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -s * 0.6, s * 0.9, 1.5);
    cairo_move_to(cr, 0, -s * 0.6);
    cairo_line_to(cr, 0, s * 0.9);
    cairo_move_to(cr, -s * 0.45, 0);
    cairo_line_to(cr, s * 0.45, 0);
    Line(cr, Darker(o.colour, 0.5), 1);
}

// Drawn in canvas coordinates, which is why hills are placed at 0, 0. Here size is the y of the
// ridge's middle line and aspect the height of its waves in pixels, not a ratio. Phase and
// wavelength come from the object's own seed, so drawing the same hill again gives the same ridge.
void DrawHill(cairo_t* cr, const Object& o) {
    tool::Rng rng(o.seed);
    const double phase = rng.Uniform(0, 6);
    const double wave = rng.Uniform(50, 90);
    cairo_move_to(cr, 0, kSize);
    for (int x = 0; x <= kSize; x += 10) {
        cairo_line_to(cr, x, o.size + std::sin(x / wave + phase) * o.aspect);
    }
    cairo_line_to(cr, kSize, kSize);
    cairo_close_path(cr);
    Shaded(cr, o.colour, o.size - o.aspect, o.size + 60, 1.2);
}

// Also in canvas coordinates, with size as the y of the lawn's upper edge. The grass is scattered
// from the object's seed, so an unchanged lawn looks the same in both twins of a scene.
void DrawLawn(cairo_t* cr, const Object& o) {
    cairo_rectangle(cr, 0, o.size, kSize, kSize - o.size);
    VerticalGradient(cr, o.size, kSize, o.colour, o.colour2);
    cairo_fill(cr);
    tool::Rng rng(o.seed);
    for (int i = 0; i < 420; ++i) {
        const double x = rng.Uniform(0, kSize);
        const double y = rng.Uniform(o.size + 4, kSize);
        // Blades grow towards the viewer: 200 pixels below the edge one is 3 + 200 / 40 = 8 pixels
        // high. At the highest allowed root, 4 below the edge, it is 3.1, so the tips do not stick
        // out above the lawn.
        const double h = 3 + (y - o.size) / 40;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.Uniform(-2, 2), y - h);
        Line(cr, rng.Chance(0.5) ? Darker(o.colour2, 0.25) : Lighter(o.colour, 0.2), 1.1, 0.7);
    }
}

// Anchored at the foot of the trunk, with size as the nominal height. Blob count, places and
// shades come from the object's seed, so a recoloured or mirrored tree keeps its shape as long as
// its seed is kept.
void DrawTree(cairo_t* cr, const Object& o) {
    tool::Rng rng(o.seed);
    const double h = o.size;
    const double trunkW = h * 0.1;
    cairo_move_to(cr, -trunkW * 0.7, 0);
    cairo_line_to(cr, -trunkW * 0.45, -h * 0.5);
    cairo_line_to(cr, trunkW * 0.45, -h * 0.5);
    cairo_line_to(cr, trunkW * 0.7, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour2, -h * 0.5, 0);
    cairo_move_to(cr, 0, -h * 0.45);
    cairo_line_to(cr, h * 0.16, -h * 0.62);
    Line(cr, Darker(o.colour2, 0.2), trunkW * 0.35);
    if (o.detail == 1) {
        // A pine: stacked tiers.
        for (int t = 0; t < 4; ++t) {
            // Tiers go from the bottom up, each partly covering the one below. The lowest spans
            // -0.35h to -0.67h with a half width of 0.36h; the fourth has its tip at -1.12h, so a
            // pine stands about an eighth taller than its size says.
            const double top = -h * (0.55 + t * 0.15);
            const double w = h * (0.36 - t * 0.07);
            cairo_move_to(cr, -w, top + h * 0.2);
            cairo_line_to(cr, 0, top - h * 0.12);
            cairo_line_to(cr, w, top + h * 0.2);
            cairo_close_path(cr);
            Shaded(cr, Mix(o.colour, Darker(o.colour, 0.3), t * 0.15), top - h * 0.1, top + h * 0.2,
                   1.4);
        }
        return;
    }
    // The crown is five to seven overlapping discs with centres between 0.58 and 0.82 of the
    // height. ComposeGarden uses the same band for the box in which it hangs fruit, so a change to
    // these numbers has to be made there too, or the fruit floats beside the leaves.
    const int blobs = rng.Int(5, 7);
    for (int i = 0; i < blobs; ++i) {
        const double bx = rng.Uniform(-0.26, 0.3) * h;
        const double by = -h * rng.Uniform(0.58, 0.82);
        const double br = h * rng.Uniform(0.17, 0.24);
        cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
        Shaded(cr, Mix(o.colour, Darker(o.colour, 0.35), rng.Uniform(0, 0.6)), by - br, by + br,
               1.4);
    }
    for (int i = 0; i < 6; ++i) {
        Highlight(cr, rng.Uniform(-0.25, 0.25) * h, -h * rng.Uniform(0.66, 0.9), h * 0.05, h * 0.03,
                  0.18);
    }
}

void DrawFruit(cairo_t* cr, const Object& o) {
    const double r = o.size;
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    Shaded(cr, o.colour, -r, r, 1);
    cairo_move_to(cr, 0, -r * 0.8);
    cairo_line_to(cr, r * 0.3, -r * 1.5);
    Line(cr, Hex(0x4e342e), 1.2);
    Highlight(cr, -r * 0.35, -r * 0.35, r * 0.3, r * 0.2, 0.5);
}

// Walls are anchored at their bottom centre; size is the width, aspect the height ratio.
void DrawWall(cairo_t* cr, const Object& o) {
    const double w = o.size;
    const double h = w * o.aspect;
    cairo_rectangle(cr, -w / 2, -h, w, h);
    Shaded(cr, o.colour, -h, 0);
    tool::Rng rng(o.seed);
    // Detail 1 draws boards 8 pixels apart. Otherwise ten brick outlines of 12 by 6 are scattered;
    // the limits allow for their size, so a brick's right side stays at least 8 pixels inside the
    // wall and its lower side 4 above the ground.
    if (o.detail == 1) {
        // Clapboards.
        for (double y = -h + 8; y < -2; y += 8) {
            cairo_move_to(cr, -w / 2 + 1, y);
            cairo_line_to(cr, w / 2 - 1, y);
        }
        Line(cr, Darker(o.colour, 0.2), 1, 0.7);
    } else {
        for (int i = 0; i < 10; ++i) {
            const double bx = rng.Uniform(-w / 2 + 6, w / 2 - 20);
            const double by = rng.Uniform(-h + 6, -10);
            cairo_rectangle(cr, bx, by, 12, 6);
            SetColor(cr, Darker(o.colour, 0.12), 0.5);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
    // The plinth is drawn last, covering the lowest 6 pixels of the wall and jutting out 2 on
    // either side.
    cairo_rectangle(cr, -w / 2 - 2, -6, w + 4, 6);
    Shaded(cr, Hex(0x9e9e9e), -6, 0, 1);
}

// Anchored at the middle of the wall's top edge; size is the wall's width.
void DrawRoof(cairo_t* cr, const Object& o) {
    const double w = o.size;
    const double rise = w * o.aspect;
    // The eaves reach 0.58 of the width from the middle, so the roof overhangs the wall by 8
    // percent on either side. Ending at y = 2 rather than 0 makes it cover the wall's upper
    // outline.
    cairo_move_to(cr, -w * 0.58, 2);
    cairo_line_to(cr, 0, -rise);
    cairo_line_to(cr, w * 0.58, 2);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -rise, 2, 2);
    if (o.detail == 1) {
        for (int row = 1; row < 4; ++row) {
            const double y = -rise + rise * row / 4;
            // Half the roof's width at this height, by similar triangles: the slope spans 0.58w
            // over a height of rise + 2. With w = 100 and rise = 40, row 2 lies at y = -20, so
            // half = 58 * 20 / 42, about 27.6, and the line ends on the slope.
            const double half = w * 0.58 * (y + rise) / (rise + 2);
            cairo_move_to(cr, -half, y);
            cairo_line_to(cr, half, y);
        }
        Line(cr, Darker(o.colour, 0.35), 1.2);
    }
}

void DrawChimney(cairo_t* cr, const Object& o) {
    const double h = o.size;
    // The shaft is 1.3 sizes long and so ends 0.3 sizes below the anchor. That extra length lies
    // behind the roof and fills the gap under the sloping edge, also when the chimney is resized.
    cairo_rectangle(cr, -h * 0.22, -h, h * 0.44, h * 1.3);
    Shaded(cr, o.colour, -h, 0);
    cairo_rectangle(cr, -h * 0.28, -h - 4, h * 0.56, 6);
    Shaded(cr, Darker(o.colour, 0.2), -h - 4, -h + 2);
}

// Anchored at its bottom centre; size is the height. Mirroring moves the handle.
void DrawDoor(cairo_t* cr, const Object& o) {
    const double h = o.size;
    const double w = h * 0.5;
    // Detail 2 is an arched door. Angles grow clockwise on the canvas because y points down, so
    // the arc from pi to 2 pi passes over the top. Its centre lies one radius below -h, which
    // keeps the arched door exactly as high as the square one.
    if (o.detail == 2) {
        cairo_move_to(cr, -w / 2, 0);
        cairo_line_to(cr, -w / 2, -h + w / 2);
        cairo_arc(cr, 0, -h + w / 2, w / 2, M_PI, 2 * M_PI);
        cairo_line_to(cr, w / 2, 0);
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, -w / 2, -h, w, h);
    }
    Shaded(cr, o.colour, -h, 0);
    if (o.detail == 1) {
        cairo_rectangle(cr, -w * 0.25, -h * 0.85, w * 0.5, h * 0.22);
        Outlined(cr, Hex(0xbfe6ff), 1);
    }
    cairo_rectangle(cr, -w * 0.3, -h * 0.45, w * 0.6, h * 0.35);
    SetColor(cr, Darker(o.colour, 0.25), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The handle sits to the right of the middle, the one part of the door that is not
    // symmetrical, so it alone shows whether the door is mirrored. The radius has a floor of 1.6
    // pixels: a door 46 high gets 2.3, but one 30 high would get 1.5 and is raised.
    cairo_arc(cr, w * 0.3, -h * 0.48, std::max(1.6, h * 0.05), 0, 2 * M_PI);
    Outlined(cr, Hex(0xffc107), 0.8);
}

// Anchored at its centre; size is the width. colour is the frame, colour2 the glass.
void DrawWindow(cairo_t* cr, const Object& o) {
    const double w = o.size;
    const double h = w * 0.9;
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    Shaded(cr, o.colour2, -h / 2, h / 2, 2.5);
    // The rectangle is laid down a second time so that the frame can be stroked in its own colour
    // over the edge of the glass.
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    SetColor(cr, o.colour);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    switch (o.detail) {
        case 0:
            cairo_move_to(cr, 0, -h / 2);
            cairo_line_to(cr, 0, h / 2);
            cairo_move_to(cr, -w / 2, 0);
            cairo_line_to(cr, w / 2, 0);
            Line(cr, o.colour, 2);
            break;
        case 1:
            cairo_move_to(cr, 0, -h / 2);
            cairo_line_to(cr, 0, h / 2);
            Line(cr, o.colour, 2);
            break;
        case 2:
            // Curtains drawn half way.
            for (double side : {-1.0, 1.0}) {
                cairo_move_to(cr, side * w / 2, -h / 2);
                cairo_line_to(cr, side * w * 0.1, -h / 2);
                cairo_curve_to(cr, side * w * 0.25, -h * 0.1, side * w * 0.3, h * 0.2, side * w / 2,
                               h * 0.3);
                cairo_close_path(cr);
                Outlined(cr, Hex(0xef9a9a), 1);
            }
            break;
        default:
            // Shutters.
            for (double side : {-1.0, 1.0}) {
                // Shutters hang outside the frame, so this variant is 1.7 widths plus 2 pixels
                // wide. For a window of 27 that is about 48, which still fits the spacing of 0.33
                // house widths, 53 pixels for a house of 160, that AddHouse uses.
                cairo_rectangle(cr, side > 0 ? w / 2 + 1 : -w / 2 - w * 0.35 - 1, -h / 2, w * 0.35,
                                h);
                Shaded(cr, Hex(0x43a047), -h / 2, h / 2, 1.2);
            }
            break;
    }
    cairo_rectangle(cr, -w / 2 - 3, h / 2, w + 6, 4);
    Shaded(cr, Lighter(o.colour, 0.2), h / 2, h / 2 + 4, 1);
}

void DrawRails(cairo_t* cr, const Object& o) {
    // Two rails along the fence line from x0 to x1; size is the fence's height.
    const double h = o.size;
    // The rails lie at 30 and 70 percent of the fence's height. Their ends come from the habitat,
    // which for this kind is not a region to be placed in but the extent of the drawing itself;
    // the object's x therefore stays 0.
    for (double f : {0.3, 0.7}) {
        cairo_rectangle(cr, o.habitat.x0, -h * f - 3, o.habitat.x1 - o.habitat.x0, 6);
        Shaded(cr, Darker(o.colour, 0.08), -h * f - 3, -h * f + 3, 1.2);
    }
}

void DrawPost(cairo_t* cr, const Object& o) {
    const double h = o.size;
    const double w = 14;
    cairo_move_to(cr, -w / 2, 0);
    // Detail 0 has a pointed top and any other value a round one. Both reach exactly -h, so
    // switching the detail does not change the post's height.
    if (o.detail == 0) {
        cairo_line_to(cr, -w / 2, -h + 7);
        cairo_line_to(cr, 0, -h);
        cairo_line_to(cr, w / 2, -h + 7);
    } else {
        cairo_line_to(cr, -w / 2, -h + w / 2);
        cairo_arc(cr, 0, -h + w / 2, w / 2, M_PI, 2 * M_PI);
    }
    cairo_line_to(cr, w / 2, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -h, 0, 1.4);
}

void DrawHedge(cairo_t* cr, const Object& o) {
    // A clipped hedge along the garden's edge, from habitat.x0 to habitat.x1: a dark body
    // with a bumpy, leafy top.
    tool::Rng rng(o.seed);
    const double h = o.size;
    const double x0 = o.habitat.x0;
    const double x1 = o.habitat.x1;
    cairo_move_to(cr, x0, 0);
    cairo_line_to(cr, x0, -h * 0.8);
    // Each bump is 14 pixels wide and begins where the last one ended. The loop runs while x is
    // below x1, so the final bump may end up to 14 pixels past it before the outline returns to x1
    // at the ground.
    for (double x = x0; x < x1; x += 14) {
        cairo_curve_to(cr, x + 3, -h - rng.Uniform(0, 6), x + 11, -h - rng.Uniform(0, 6), x + 14,
                       -h * 0.85);
    }
    cairo_line_to(cr, x1, 0);
    cairo_close_path(cr);
    VerticalGradient(cr, -h, 0, Lighter(o.colour, 0.15), Darker(o.colour, 0.35));
    // Keeps the path after filling so that the same bumpy outline can be stroked; building it
    // again would draw new random bumps.
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(o.colour, 0.55));
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // The number of leaves follows the hedge's area, one for 30 square pixels: a hedge 300 long
    // and 45 high gets 450, so long and short hedges look equally dense.
    for (int i = 0; i < int((x1 - x0) * h / 30); ++i) {
        const double x = rng.Uniform(x0 + 4, x1 - 4);
        const double y = -rng.Uniform(4, h * 0.9);
        Ellipse(cr, x, y, 3.5, 2.2);
        Filled(cr, rng.Chance(0.5) ? Lighter(o.colour, 0.25) : Darker(o.colour, 0.25), 0.6);
    }
}

// Flowers are anchored at the foot of the stem; size is the head's radius.
void DrawFlower(cairo_t* cr, const Object& o) {
    tool::Rng rng(o.seed);
    const double r = o.size;
    // The head's centre is 3.2 radii above the foot, and stem, petals and eye are all placed from
    // it. The petals reach 0.62 + 0.58 = 1.2 radii out, so the whole flower is about 4.4 sizes
    // tall.
    const double hy = -r * 3.2;
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, r * 0.3, -r, -r * 0.4, -r * 2.2, 0, hy);
    Line(cr, Hex(0x2e7d32), std::max(1.5, r * 0.22));
    cairo_move_to(cr, 0, -r * 1.2);
    cairo_curve_to(cr, r * 0.6, -r * 1.6, r * 1.0, -r * 1.4, r * 1.2, -r * 1.8);
    cairo_curve_to(cr, r * 0.8, -r * 1.0, r * 0.4, -r * 1.0, 0, -r * 1.2);
    Outlined(cr, Hex(0x43a047), 1);
    // Detail adds petals: 0 to 3 gives five to eight. The spacing follows from the count, and the
    // seed turns the whole head.
    const int petals = 5 + o.detail;
    const double rot = rng.Uniform(0, M_PI);
    for (int i = 0; i < petals; ++i) {
        const double a = rot + i * 2 * M_PI / petals;
        // Moves to the petal's middle and turns by its angle, so that the long axis of the ellipse
        // points away from the head's centre. The state is restored before outlining, since the
        // finished path keeps its place.
        cairo_save(cr);
        cairo_translate(cr, std::cos(a) * r * 0.62, hy + std::sin(a) * r * 0.62);
        cairo_rotate(cr, a);
        Ellipse(cr, 0, 0, r * 0.58, r * 0.3);
        cairo_restore(cr);
        Outlined(cr, o.colour, 1);
    }
    cairo_arc(cr, 0, hy, r * 0.34, 0, 2 * M_PI);
    Outlined(cr, o.colour2, 1);
}

void DrawTulip(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -s * 2.6);
    Line(cr, Hex(0x388e3c), std::max(1.6, s * 0.16));
    cairo_move_to(cr, 0, -s * 0.3);
    cairo_curve_to(cr, -s * 0.8, -s * 0.8, -s * 0.7, -s * 1.6, -s * 0.5, -s * 1.9);
    cairo_curve_to(cr, -s * 0.3, -s * 1.2, -s * 0.1, -s * 0.8, 0, -s * 0.3);
    Outlined(cr, Hex(0x66bb6a), 1);
    // The cup spans 2.5 to 3.6 sizes above the foot and is drawn after the stem, which ends at
    // 2.6, so it hides the stem's end. A tulip has no variants and takes just the one colour from
    // the object.
    const double top = -s * 3.6;
    cairo_move_to(cr, -s * 0.45, -s * 2.5);
    cairo_curve_to(cr, -s * 0.6, -s * 3.0, -s * 0.5, top, -s * 0.4, top + s * 0.1);
    cairo_line_to(cr, -s * 0.15, top + s * 0.45);
    cairo_line_to(cr, 0, top);
    cairo_line_to(cr, s * 0.15, top + s * 0.45);
    cairo_line_to(cr, s * 0.4, top + s * 0.1);
    cairo_curve_to(cr, s * 0.5, top, s * 0.6, -s * 3.0, s * 0.45, -s * 2.5);
    cairo_close_path(cr);
    Shaded(cr, o.colour, top, -s * 2.5, 1.2);
}

void DrawBush(cairo_t* cr, const Object& o) {
    tool::Rng rng(o.seed);
    const double w = o.size;
    // Five discs side by side, 0.18 widths apart, with the second and fourth raised by a tenth of
    // the width to make the top uneven. They sink a fifth of their radius below the anchor, so the
    // bush sits in the grass instead of touching it at points.
    for (int k = 0; k < 5; ++k) {
        const double bx = (k - 2) * w * 0.18 + rng.Uniform(-3, 3);
        const double br = w * rng.Uniform(0.2, 0.28);
        const double by = -br * 0.8 - (k % 2) * w * 0.1;
        cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
        Shaded(cr, Mix(o.colour, Darker(o.colour, 0.3), rng.Uniform(0, 0.5)), by - br, by + br,
               1.3);
    }
    if (o.detail > 0) {
        // Detail 1 puts red berries on the bush, a higher value white ones, and 0 leaves it bare.
        const Rgb dot = o.detail == 1 ? Hex(0xd32f2f) : Hex(0xfafafa);
        for (int i = 0; i < 9; ++i) {
            cairo_arc(cr, rng.Uniform(-0.4, 0.4) * w, -rng.Uniform(0.15, 0.55) * w, 2.6, 0,
                      2 * M_PI);
            Outlined(cr, dot, 0.8);
        }
    }
}

void DrawMushroom(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_move_to(cr, -s * 0.18, 0);
    cairo_curve_to(cr, -s * 0.22, -s * 0.3, -s * 0.16, -s * 0.5, -s * 0.14, -s * 0.55);
    cairo_line_to(cr, s * 0.14, -s * 0.55);
    cairo_curve_to(cr, s * 0.16, -s * 0.5, s * 0.22, -s * 0.3, s * 0.18, 0);
    cairo_close_path(cr);
    Shaded(cr, Hex(0xfff3e0), -s * 0.55, 0, 1.2);
    cairo_move_to(cr, -s * 0.58, -s * 0.5);
    cairo_curve_to(cr, -s * 0.55, -s * 1.15, s * 0.55, -s * 1.15, s * 0.58, -s * 0.5);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -s * 1.05, -s * 0.5, 1.3);
    static const double spots[5][2] = {
        {-0.28, -0.72}, {0.12, -0.86}, {0.34, -0.64}, {-0.05, -0.62}, {-0.4, -0.58}};
    // Detail 0, 1 and 2 show no, three or five spots. The table holds five, so n must not grow
    // past that without more entries.
    const int n = o.detail == 0 ? 0 : (o.detail == 1 ? 3 : 5);
    for (int i = 0; i < n; ++i) {
        Ellipse(cr, spots[i][0] * s, spots[i][1] * s, s * 0.09, s * 0.07);
        Filled(cr, Hex(0xffffff), 0.95);
    }
}

void DrawStone(cairo_t* cr, const Object& o) {
    Ellipse(cr, 0, 0, o.size, o.size * o.aspect);
    Shaded(cr, o.colour, -o.size * o.aspect, o.size * o.aspect, 1.3);
    Highlight(cr, -o.size * 0.3, -o.size * o.aspect * 0.4, o.size * 0.35, o.size * o.aspect * 0.2,
              0.25);
}

void DrawPond(cairo_t* cr, const Object& o) {
    const double rx = o.size;
    const double ry = o.size * o.aspect;
    // The bank is a larger ellipse under the water, and what shows of it is a rim 6 pixels wide at
    // the sides and 5 above and below. The pond box in ComposeGarden leaves 8 pixels, so it takes
    // in this rim.
    Ellipse(cr, 0, 0, rx + 6, ry + 5);
    Shaded(cr, Hex(0xa1887f), -ry, ry, 1.2);
    Ellipse(cr, 0, 0, rx, ry);
    VerticalGradient(cr, -ry, ry, o.colour, o.colour2);
    cairo_fill(cr);
    tool::Rng rng(o.seed);
    for (int i = 0; i < 4; ++i) {
        // Ripples start between -0.5 and 0.3 of the half width and are a quarter of it long, so
        // they end at 0.55 at most. Half way up, the ellipse is still 0.87 wide, so they do not
        // run onto the bank.
        const double y = rng.Uniform(-0.5, 0.5) * ry;
        const double x = rng.Uniform(-0.5, 0.3) * rx;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rx * 0.25, y);
        Line(cr, Hex(0xffffff), 1.5, 0.45);
    }
}

void DrawLily(cairo_t* cr, const Object& o) {
    const double r = o.size;
    // The flattening to half height applies to the path alone. It is undone before the outline is
    // drawn, because a stroke made under it would come out thinner above and below than at the
    // sides.
    cairo_save(cr);
    cairo_scale(cr, 1, 0.5);
    cairo_move_to(cr, 0, 0);
    // Starting at the centre and leaving out 0.3 radians on both sides of the x axis cuts the
    // notch of the leaf, about 34 degrees wide. The object's angle then decides where the notch
    // points.
    cairo_arc(cr, 0, 0, r, 0.3, 2 * M_PI - 0.3);
    cairo_close_path(cr);
    cairo_restore(cr);
    Shaded(cr, o.colour, -r * 0.5, r * 0.5, 1);
    if (o.detail == 1) {
        for (int i = 0; i < 6; ++i) {
            const double a = i * M_PI / 3;
            Ellipse(cr, std::cos(a) * r * 0.25, -r * 0.3 + std::sin(a) * r * 0.15, r * 0.28,
                    r * 0.14);
            Outlined(cr, Hex(0xf8bbd0), 0.8);
        }
        cairo_arc(cr, 0, -r * 0.3, r * 0.12, 0, 2 * M_PI);
        Filled(cr, Hex(0xffeb3b));
    }
}

void DrawDuck(cairo_t* cr, const Object& o) {
    // Anchored at the waterline: the body rests at y = 0, where a pale line marks the water. The
    // duck looks to the right unless it is mirrored.
    const double s = o.size;
    Ellipse(cr, 0, -s * 0.35, s * 0.75, s * 0.38);
    Shaded(cr, o.colour, -s * 0.75, 0, 1.3);
    cairo_arc(cr, s * 0.5, -s * 0.85, s * 0.26, 0, 2 * M_PI);
    Shaded(cr, o.colour, -s * 1.1, -s * 0.6, 1.3);
    cairo_move_to(cr, s * 0.72, -s * 0.9);
    cairo_line_to(cr, s * 1.02, -s * 0.82);
    cairo_line_to(cr, s * 0.72, -s * 0.74);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xff9800), 1);
    cairo_arc(cr, s * 0.56, -s * 0.9, s * 0.05, 0, 2 * M_PI);
    Filled(cr, Hex(0x212121));
    cairo_move_to(cr, -s * 0.4, -s * 0.45);
    cairo_curve_to(cr, -s * 0.1, -s * 0.7, s * 0.2, -s * 0.55, s * 0.25, -s * 0.35);
    Line(cr, Darker(o.colour, 0.3), 1.2);
    cairo_move_to(cr, -s * 0.9, 0);
    cairo_line_to(cr, s * 0.9, 0);
    Line(cr, Hex(0xffffff), 1.2, 0.5);
}

void DrawButterfly(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // Both wings come from the same numbers with the sign of x changed. They are drawn before the
    // body, which covers the seam between them.
    for (double side : {-1.0, 1.0}) {
        Ellipse(cr, side * s * 0.5, -s * 0.25, s * 0.55, s * 0.45);
        Outlined(cr, o.colour, 1.1);
        Ellipse(cr, side * s * 0.38, s * 0.32, s * 0.32, s * 0.28);
        Outlined(cr, Lighter(o.colour, 0.3), 1.1);
        if (o.detail == 0) {
            cairo_arc(cr, side * s * 0.55, -s * 0.3, s * 0.15, 0, 2 * M_PI);
            Filled(cr, Hex(0xffffff), 0.85);
        } else {
            cairo_move_to(cr, side * s * 0.2, -s * 0.5);
            cairo_line_to(cr, side * s * 0.85, -s * 0.2);
            Line(cr, Darker(o.colour, 0.5), s * 0.1);
        }
    }
    Ellipse(cr, 0, 0, s * 0.09, s * 0.5);
    Filled(cr, Hex(0x3e2723));
    cairo_move_to(cr, 0, -s * 0.45);
    cairo_line_to(cr, -s * 0.25, -s * 0.8);
    cairo_move_to(cr, 0, -s * 0.45);
    cairo_line_to(cr, s * 0.25, -s * 0.8);
    Line(cr, Hex(0x3e2723), 1);
}

void DrawLadybird(cairo_t* cr, const Object& o) {
    // The head points along positive x, so the object's angle is the direction in which the beetle
    // crawls. It is drawn before the body, leaving 0.3 sizes of it in view.
    const double s = o.size;
    cairo_arc(cr, s * 0.7, 0, s * 0.4, 0, 2 * M_PI);
    Filled(cr, Hex(0x212121));
    cairo_arc(cr, 0, 0, s * 0.8, 0, 2 * M_PI);
    Shaded(cr, o.colour, -s * 0.8, s * 0.8, 1.2);
    cairo_move_to(cr, s * 0.8, 0);
    cairo_line_to(cr, -s * 0.8, 0);
    Line(cr, Hex(0x212121), 1.2);
    static const double spots[6][2] = {{-0.3, -0.35}, {0.25, -0.4}, {-0.35, 0.35},
                                       {0.25, 0.4},   {-0.6, -0.1}, {-0.6, 0.15}};
    // Detail 0 to 2 gives two, four or six spots, and six is all the table has. The details count
    // of 3 set in ComposeGarden keeps this in range; raising it needs more rows here first.
    for (int i = 0; i < 2 + o.detail * 2; ++i) {
        cairo_arc(cr, spots[i][0] * s, spots[i][1] * s, s * 0.16, 0, 2 * M_PI);
        Filled(cr, Hex(0x212121));
    }
}

// Built up from the feet at y = 0: coat, beard, face, nose, then the hat over the top of the face.
// The nose and the bent tip of the hat lie to the right, which is what makes mirroring visible;
// recolouring touches the hat alone.
void DrawGnome(cairo_t* cr, const Object& o) {
    const double s = o.size;
    Ellipse(cr, 0, -s * 0.35, s * 0.32, s * 0.35);
    Shaded(cr, Hex(0x1e88e5), -s * 0.7, 0, 1.2);
    cairo_move_to(cr, -s * 0.22, -s * 0.55);
    cairo_curve_to(cr, -s * 0.3, -s * 0.2, s * 0.3, -s * 0.2, s * 0.22, -s * 0.55);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xfafafa), 1);
    cairo_arc(cr, 0, -s * 0.68, s * 0.16, 0, 2 * M_PI);
    Outlined(cr, Hex(0xffccbc), 1);
    cairo_arc(cr, s * 0.1, -s * 0.66, s * 0.05, 0, 2 * M_PI);
    Filled(cr, Hex(0xe57373));
    cairo_move_to(cr, -s * 0.22, -s * 0.78);
    cairo_curve_to(cr, -s * 0.15, -s * 1.1, s * 0.1, -s * 1.25, s * 0.3, -s * 1.3);
    cairo_curve_to(cr, s * 0.15, -s * 1.05, s * 0.25, -s * 0.9, s * 0.22, -s * 0.78);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -s * 1.3, -s * 0.78, 1.2);
}

void DrawCan(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // Spout and handle go first so that the body covers their inner ends. The spout points to the
    // right and the rose of the can sits at its tip, so mirroring turns the can round.
    cairo_move_to(cr, s * 0.35, -s * 0.4);
    cairo_line_to(cr, s * 0.95, -s * 0.95);
    Line(cr, Darker(o.colour, 0.15), s * 0.12);
    Ellipse(cr, s * 0.97, -s * 0.97, s * 0.1, s * 0.06);
    Outlined(cr, Darker(o.colour, 0.2), 1);
    cairo_arc(cr, -s * 0.1, -s * 0.75, s * 0.28, M_PI, 2 * M_PI);
    Line(cr, Darker(o.colour, 0.3), s * 0.08);
    art::RoundedRect(cr, -s * 0.4, -s * 0.75, s * 0.8, s * 0.75, s * 0.1);
    Shaded(cr, o.colour, -s * 0.75, 0, 1.3);
    Highlight(cr, -s * 0.2, -s * 0.45, s * 0.08, s * 0.22, 0.35);
}

void DrawBench(cairo_t* cr, const Object& o) {
    const double w = o.size;
    for (double lx : {-0.4, 0.4}) {
        cairo_rectangle(cr, lx * w - 3, -w * 0.22, 6, w * 0.22);
        Shaded(cr, Hex(0x424242), -w * 0.22, 0, 1);
    }
    cairo_rectangle(cr, -w / 2, -w * 0.27, w, w * 0.07);
    Shaded(cr, o.colour, -w * 0.27, -w * 0.2, 1.2);
    // The two planks of the backrest start at 0.52 and 0.41 widths above the ground. The uprights
    // that hold them come after, in front of the planks.
    for (int i = 0; i < 2; ++i) {
        cairo_rectangle(cr, -w / 2 + w * 0.05, -w * (0.52 - i * 0.11), w * 0.9, w * 0.07);
        Shaded(cr, o.colour, -w * 0.52, -w * 0.3, 1.2);
    }
    cairo_rectangle(cr, -w * 0.42, -w * 0.52, 4, w * 0.3);
    cairo_rectangle(cr, w * 0.42 - 4, -w * 0.52, 4, w * 0.3);
    Filled(cr, Hex(0x424242));
}

void DrawBirdhouse(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_rectangle(cr, -2.5, -s * 1.2, 5, s * 1.2);
    Shaded(cr, Hex(0x6d4c41), -s * 1.2, 0, 1);
    cairo_rectangle(cr, -s * 0.25, -s * 1.6, s * 0.5, s * 0.42);
    Shaded(cr, o.colour, -s * 1.6, -s * 1.18, 1.2);
    cairo_move_to(cr, -s * 0.34, -s * 1.58);
    cairo_line_to(cr, 0, -s * 1.85);
    cairo_line_to(cr, s * 0.34, -s * 1.58);
    cairo_close_path(cr);
    Shaded(cr, Hex(0xb71c1c), -s * 1.85, -s * 1.58, 1.2);
    // The entrance is a round hole for detail 0 and a square one otherwise; both are left as a
    // path and filled by the call below.
    if (o.detail == 0) {
        cairo_arc(cr, 0, -s * 1.42, s * 0.09, 0, 2 * M_PI);
    } else {
        cairo_rectangle(cr, -s * 0.08, -s * 1.5, s * 0.16, s * 0.16);
    }
    Filled(cr, Hex(0x3e2723));
}

void DrawLine(cairo_t* cr, const Object& o) {
    // A washing line between two poles at habitat.x0 and habitat.x1; size is the height.
    for (double px : {o.habitat.x0, o.habitat.x1}) {
        cairo_rectangle(cr, px - 3, -o.size, 6, o.size);
        Shaded(cr, Hex(0x8d6e63), -o.size, 0, 1);
    }
    cairo_move_to(cr, o.habitat.x0, -o.size + 4);
    // The curve's ends hang 4 pixels below the pole tops and its control points 14, so the middle
    // sags to 0.25 * 4 + 0.75 * 14 = 11.5 pixels. ComposeGarden hangs the shirts 12 below the pole
    // tops to match, so the sag cannot be changed here alone.
    cairo_curve_to(cr, o.habitat.x0 + 40, -o.size + 14, o.habitat.x1 - 40, -o.size + 14,
                   o.habitat.x1, -o.size + 4);
    Line(cr, Hex(0xeeeeee), 1.4);
}

// Unlike the things that stand on the ground, a shirt is anchored at its collar and hangs down
// from y = 0.
void DrawShirt(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_move_to(cr, -s * 0.3, 0);
    cairo_line_to(cr, -s * 0.62, s * 0.22);
    cairo_line_to(cr, -s * 0.5, s * 0.42);
    cairo_line_to(cr, -s * 0.32, s * 0.34);
    cairo_line_to(cr, -s * 0.32, s * 1.0);
    cairo_line_to(cr, s * 0.32, s * 1.0);
    cairo_line_to(cr, s * 0.32, s * 0.34);
    cairo_line_to(cr, s * 0.5, s * 0.42);
    cairo_line_to(cr, s * 0.62, s * 0.22);
    cairo_line_to(cr, s * 0.3, 0);
    cairo_curve_to(cr, s * 0.15, s * 0.12, -s * 0.15, s * 0.12, -s * 0.3, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour, 0, s, 1.2);
    if (o.detail > 0) {
        // The clip keeps the stripes on the body of the shirt. It has to be lifted again before
        // the pegs are drawn, as they sit above the clipped area and would vanish.
        cairo_save(cr);
        cairo_rectangle(cr, -s * 0.32, s * 0.4, s * 0.64, s * 0.6);
        cairo_clip(cr);
        for (int i = 0; i < o.detail + 1; ++i) {
            // Spreads detail + 1 stripes over the lower body: two lie at 0.5 and 0.7 of the size,
            // three at 0.5, 0.63 and 0.77.
            const double y = s * (0.5 + i * 0.4 / (o.detail + 1));
            cairo_rectangle(cr, -s * 0.32, y, s * 0.64, s * 0.07);
        }
        Filled(cr, Hex(0xffffff), 0.9);
        cairo_restore(cr);
    }
    for (double px : {-0.2, 0.2}) {
        cairo_rectangle(cr, px * s - 1.5, -3, 3, 7);
        Filled(cr, Hex(0x8d6e63));
    }
}

void DrawBalloon(cairo_t* cr, const Object& o) {
    // A hot-air balloon, anchored at its envelope's centre; details are its stripe count.
    const double s = o.size;
    cairo_move_to(cr, -s * 0.35, s * 0.85);
    cairo_line_to(cr, -s * 0.16, s * 1.25);
    cairo_move_to(cr, s * 0.35, s * 0.85);
    cairo_line_to(cr, s * 0.16, s * 1.25);
    Line(cr, Hex(0x5d4037), 1.2);
    cairo_rectangle(cr, -s * 0.18, s * 1.22, s * 0.36, s * 0.26);
    Shaded(cr, Hex(0xa1887f), s * 1.22, s * 1.48, 1.3);
    cairo_move_to(cr, -s * 0.35, s * 0.85);
    cairo_curve_to(cr, -s * 1.1, s * 0.2, -s * 0.9, -s * 1.0, 0, -s * 1.0);
    cairo_curve_to(cr, s * 0.9, -s * 1.0, s * 1.1, s * 0.2, s * 0.35, s * 0.85);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -s, s * 0.85, 1.6);
    // The envelope's outline is built again to serve as a clip, because the stripes are ellipses
    // taller than the balloon, from -1.2 to 1.0 sizes against -1.0 to 0.85. The two outlines must
    // stay equal, or stripes spill over the edge or stop short of it.
    cairo_save(cr);
    cairo_move_to(cr, -s * 0.35, s * 0.85);
    cairo_curve_to(cr, -s * 1.1, s * 0.2, -s * 0.9, -s * 1.0, 0, -s * 1.0);
    cairo_curve_to(cr, s * 0.9, -s * 1.0, s * 1.1, s * 0.2, s * 0.35, s * 0.85);
    cairo_close_path(cr);
    cairo_clip(cr);
    const int stripes = 1 + o.detail;
    for (int i = 0; i < stripes; ++i) {
        // Centres the stripes around the middle, half a size apart: one lies at 0, two at -0.25
        // and 0.25, three at -0.5, 0 and 0.5 sizes.
        const double x = (i - (stripes - 1) / 2.0) * s * 0.5;
        Ellipse(cr, x, -s * 0.1, s * 0.11, s * 1.1);
        Filled(cr, o.colour2, 0.95);
    }
    cairo_restore(cr);
    Highlight(cr, -s * 0.35, -s * 0.45, s * 0.14, s * 0.3, 0.3);
}

void DrawRobin(cairo_t* cr, const Object& o) {
    // A small bird sitting on the fence or the hedge, anchored at its feet.
    const double s = o.size;
    cairo_move_to(cr, -s * 0.5, -s * 0.55);
    cairo_line_to(cr, -s * 1.1, -s * 0.35);
    cairo_line_to(cr, -s * 0.55, -s * 0.25);
    cairo_close_path(cr);
    Outlined(cr, Hex(0x6d4c41), 1);
    Ellipse(cr, 0, -s * 0.55, s * 0.6, s * 0.45);
    Outlined(cr, Hex(0x8d6e63), 1.2);
    // The breast is the one part that takes the object's colour; the rest of the bird is fixed, so
    // recolouring a robin is a small change.
    Ellipse(cr, s * 0.22, -s * 0.45, s * 0.32, s * 0.3);
    Filled(cr, o.colour);
    cairo_arc(cr, s * 0.45, -s * 0.95, s * 0.3, 0, 2 * M_PI);
    Outlined(cr, Hex(0x8d6e63), 1.2);
    cairo_arc(cr, s * 0.55, -s * 1.0, s * 0.06, 0, 2 * M_PI);
    Filled(cr, Hex(0x111111));
    cairo_move_to(cr, s * 0.72, -s * 0.98);
    cairo_line_to(cr, s * 0.95, -s * 0.92);
    cairo_line_to(cr, s * 0.72, -s * 0.86);
    cairo_close_path(cr);
    Filled(cr, Hex(0xffa000));
    cairo_move_to(cr, -s * 0.05, -s * 0.12);
    cairo_line_to(cr, -s * 0.1, 0);
    cairo_move_to(cr, s * 0.15, -s * 0.12);
    cairo_line_to(cr, s * 0.12, 0);
    Line(cr, Hex(0x5d4037), 1.1);
}

void DrawRose(cairo_t* cr, const Object& o) {
    // A cluster of blossoms on the hedge; details are how many.
    tool::Rng rng(o.seed);
    const double s = o.size;
    const int n = 2 + o.detail;
    for (int i = 0; i < n; ++i) {
        // Blossoms stand in a row centred on the anchor, 0.9 sizes apart with a pixel of jitter.
        // Detail 1 gives three, near -0.9, 0 and 0.9 sizes. A higher detail adds a blossom and
        // also shifts the others, since the row is centred anew.
        const double x = (i - (n - 1) / 2.0) * s * 0.9 + rng.Uniform(-1, 1);
        const double y = rng.Uniform(-s * 0.4, s * 0.4);
        cairo_arc(cr, x, y, s * 0.55, 0, 2 * M_PI);
        Outlined(cr, o.colour, 1.2);
        cairo_arc(cr, x, y, s * 0.25, 0, 2 * M_PI);
        SetColor(cr, Darker(o.colour, 0.35));
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }
}

void DrawSnail(cairo_t* cr, const Object& o) {
    const double s = o.size;
    cairo_move_to(cr, -s * 0.9, 0);
    cairo_curve_to(cr, -s * 0.6, -s * 0.25, s * 0.7, -s * 0.2, s * 1.0, -s * 0.5);
    cairo_line_to(cr, s * 1.1, -s * 0.15);
    cairo_curve_to(cr, s * 0.9, 0, s * 0.2, s * 0.05, -s * 0.9, 0);
    cairo_close_path(cr);
    Outlined(cr, Hex(0xd7ccc8), 1.1);
    cairo_move_to(cr, s * 0.95, -s * 0.45);
    cairo_line_to(cr, s * 1.05, -s * 0.85);
    cairo_move_to(cr, s * 0.95, -s * 0.45);
    cairo_line_to(cr, s * 1.25, -s * 0.75);
    Line(cr, Hex(0xa1887f), 1.1);
    cairo_arc(cr, 0, -s * 0.55, s * 0.5, 0, 2 * M_PI);
    Shaded(cr, o.colour, -s * 1.05, -s * 0.05, 1.4);
    cairo_move_to(cr, 0, -s * 0.55);
    // Draws the shell's spiral in two turns from the centre outwards. The radius grows by 0.04
    // sizes for each radian; the last step, at 12.3, gives 0.49 sizes, just inside the shell's
    // radius of 0.5.
    for (double a = 0; a < 4 * M_PI; a += 0.3) {
        const double r = s * 0.04 * a;
        cairo_line_to(cr, std::cos(a) * r, -s * 0.55 + std::sin(a) * r);
    }
    Line(cr, Darker(o.colour, 0.45), 1.2);
}

void DrawPebble(cairo_t* cr, const Object& o) {
    // The bumps of the outline come from the object's seed, so a recoloured pebble keeps its shape
    // as long as its seed stays the same.
    tool::Rng rng(o.seed);
    const double s = o.size;
    cairo_move_to(cr, -s, 0);
    cairo_curve_to(cr, -s, -s * rng.Uniform(0.6, 0.9), s * rng.Uniform(0.2, 0.6), -s * 0.8, s,
                   -s * 0.2);
    cairo_curve_to(cr, s * 1.1, 0, s * 0.4, s * 0.2, -s, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -s * 0.8, s * 0.2, 1.4);
    Highlight(cr, -s * 0.2, -s * 0.45, s * 0.3, s * 0.12, 0.3);
}

// ---- composing -------------------------------------------------------------------------

struct Mood {
    // PickMood fills these by position, so the order of the fields is also the order of the values
    // there; two swapped colours would compile without complaint.
    Rgb skyTop, skyBottom, sun, cloud, cloudShade;
    bool sunRays;
};

// Leaves must not be empty, since ComposeGarden takes its first colour for the bushes. Leaves and
// flowers become palettes of the scene, so they supply both the first colours and those for later
// recolouring.
struct Season {
    Rgb lawnTop, lawnBottom, hillFar, hillNear;
    std::vector<Rgb> leaves;
    std::vector<Rgb> flowers;
};

// Wraps at 4, so any seed gives a mood. Noon is the one that starts with rays on the sun.
Mood PickMood(unsigned n) {
    switch (n % 4) {
        case 0:  // morning
            return {Hex(0x5fb0ec), Hex(0xfff1d6), Hex(0xffe082),
                    Hex(0xffffff), Hex(0x9fb6cc), false};
        case 1:  // noon
            return {Hex(0x3d8fe0), Hex(0xc9ecff), Hex(0xffd54f),
                    Hex(0xffffff), Hex(0x9db4c8), true};
        case 2:  // evening
            return {Hex(0xe8764a), Hex(0xffe0b2), Hex(0xffee58),
                    Hex(0xfff3e6), Hex(0xc98a86), false};
        default:  // a grey, soft day
            return {Hex(0x7f98a6), Hex(0xe3ebef), Hex(0xfff8e1),
                    Hex(0xfafafa), Hex(0x8a9ba6), false};
    }
}

Season PickSeason(unsigned n) {
    switch (n % 3) {
        case 0:  // spring
            return {Hex(0xa5d66a),
                    Hex(0x6aa84f),
                    Hex(0xc5e1a5),
                    Hex(0x9ccc65),
                    {Hex(0x9ccc65), Hex(0x7cb342), Hex(0xaed581)},
                    {Hex(0xf48fb1), Hex(0xfff176), Hex(0xce93d8), Hex(0xffffff), Hex(0x81d4fa),
                     Hex(0x7e57c2)}};
        case 1:  // summer
            return {Hex(0x7cb342),
                    Hex(0x33691e),
                    Hex(0x9ccc65),
                    Hex(0x689f38),
                    {Hex(0x558b2f), Hex(0x2e7d32), Hex(0x689f38)},
                    {Hex(0xffffff), Hex(0xffb300), Hex(0x8e24aa), Hex(0x1e88e5), Hex(0xf48fb1),
                     Hex(0xfdd835), Hex(0xec407a), Hex(0x4a148c)}};
        default:  // autumn
            return {Hex(0x9ab24e),
                    Hex(0x5b7a2a),
                    Hex(0xd2b98a),
                    Hex(0xa5a03a),
                    {Hex(0xef6c00), Hex(0xc62828), Hex(0xf9a825), Hex(0xbf7a2a)},
                    {Hex(0xfff8e1), Hex(0xffa000), Hex(0x6a1b9a), Hex(0xfbc02d), Hex(0xad1457),
                     Hex(0x3949ab)}};
    }
}

// Adds wall, roof, perhaps a chimney, a door and windows to the scene. Here cx is the middle of
// the house, ground the y of its foot and w the width of the wall. The parts are separate objects
// whose places are worked out from the wall's final height, so its aspect has to be settled before
// anything else is placed.
void AddHouse(Scene& s, tool::Rng& rng, double cx, double ground, double w) {
    const int walls = s.AddPalette({Hex(0xfff3e0), Hex(0xffe0b2), Hex(0xd7ccc8), Hex(0xc5e1a5),
                                    Hex(0xb3e5fc), Hex(0xf8bbd0), Hex(0xfff59d)});
    const int roofs =
        s.AddPalette({Hex(0xc0392b), Hex(0x6d4c41), Hex(0x455a64), Hex(0x2e7d32), Hex(0x8e24aa)});
    const int doors =
        s.AddPalette({Hex(0x8d5524), Hex(0x1565c0), Hex(0xc62828), Hex(0x2e7d32), Hex(0xf9a825)});
    const int frames = s.AddPalette({Hex(0xffffff), Hex(0x5d4037), Hex(0x1565c0), Hex(0x2e7d32)});
    // A tall house gets a higher wall and, further down, a second row of windows.
    const bool tall = rng.Chance(0.4);
    Object wall = MakeObject(kWall, kLayerWall, cx, ground, w, kRecolour, rng);
    wall.aspect = tall ? rng.Uniform(0.85, 1.0) : rng.Uniform(0.55, 0.7);
    wall.detail = rng.Int(0, 1);
    Paint(wall, s, walls, rng);
    s.objects.push_back(wall);
    const double h = w * wall.aspect;
    // Takes the wall's width as its size and stands on the wall's top edge; the overhang is added
    // when it is drawn.
    Object roof = MakeObject(kRoof, kLayerRoof, cx, ground - h, w, kRecolour | kDetail, rng);
    roof.aspect = rng.Uniform(0.35, 0.5);
    roof.details = 2;
    roof.detail = rng.Int(0, 1);
    Paint(roof, s, roofs, rng);
    s.objects.push_back(roof);
    if (rng.Chance(0.8)) {
        const double side = rng.Chance(0.5) ? -1 : 1;
        // Stands 0.28 widths from the middle, at 0.45 of the roof's rise. The slope there is at
        // about 0.52 of the rise, so the anchor lies just inside the roof and the shaft comes out
        // of it. Moving it further out would need a lower foot.
        Object chimney =
            MakeObject(kChimney, kLayerChimney, cx + side * w * 0.28,
                       ground - h - w * roof.aspect * 0.45, w * 0.22, kRemove | kResize, rng);
        chimney.colour = Hex(0xa1543a);
        chimney.minSize = w * 0.14;
        chimney.maxSize = w * 0.3;
        s.objects.push_back(chimney);
    }
    const double doorX = cx + rng.Uniform(-0.25, 0.25) * w;
    // Stands 5 pixels above the foot of the wall, about where the plinth ends. The height is 0.55
    // of the wall's up to 46: a wall 60 high gets a door of 33, one 100 high a door of 46.
    Object door = MakeObject(kDoor, kLayerFacade, doorX, ground - 5, std::min(h * 0.55, 46.0),
                             kRecolour | kMirror | kDetail, rng);
    door.details = 3;
    door.detail = rng.Int(0, 2);
    door.mirrored = rng.Chance(0.5);
    Paint(door, s, doors, rng);
    s.objects.push_back(door);
    const Rgb glass = Hex(0xbfe6ff);
    // Drawn once for the whole house, so its windows start with equal frames and a recoloured one
    // stands out. That is also why palette and colour are set by hand below instead of by Paint.
    const Rgb frame = Pick(s.palettes[size_t(frames)], rng);
    const int rows = tall ? 2 : 1;
    const double winW = std::clamp(w * 0.17, 18.0, 28.0);
    for (int r = 0; r < rows; ++r) {
        // Middle of the row, measured down from the wall's top. A tall wall 108 high gives (108 -
        // 20) / 2.3, about 38 for a row, so the two rows lie 19 and 57 pixels down.
        const double wy = ground - h + (r + 0.5) * (h - (tall ? 20 : 12)) / (rows + 0.3);
        for (double fx : {-0.33, 0.0, 0.33}) {
            const double wx = cx + fx * w;
            // Leaves out a window that would run into the door. It must be both near it sideways
            // and low enough: with a door 46 high and windows of 20, one whose middle is less than
            // 56 above ground goes, while the upper row of a tall house stays.
            if (std::abs(wx - doorX) < winW && wy > ground - door.size - winW * 0.5) {
                continue;
            }
            // A house with one row has no middle window; a tall one has it in about half of the
            // rows. The random draw is skipped for a single row, so the two cases use up different
            // amounts of the random sequence.
            if (fx == 0.0 && (rows == 1 || rng.Chance(0.5))) {
                continue;
            }
            Object win =
                MakeObject(kWindow, kLayerFacade, wx, wy, winW, kRemove | kRecolour | kDetail, rng);
            win.palette = frames;
            win.colour = frame;
            win.colour2 = glass;
            win.details = 4;
            win.detail = rng.Int(0, 3);
            s.objects.push_back(win);
        }
    }
}

// Fills an empty scene from back to front: sky, hills, house, trees, the garden's edge, one
// feature, then what stands or flies on the lawn. The seed picks mood, season, layout and feature
// directly, the rest comes from rng. All steps share that one sequence, so an added, dropped or
// moved draw changes what follows it in the existing gardens.
void ComposeGarden(Scene& s, tool::Rng& rng, unsigned seed) {
    const Mood mood = PickMood(seed);
    // Adding seed / 4 shifts the season by one more after four seeds, so it does not stay in step
    // with the mood. Seeds 0, 4 and 8 all have morning, but give 0, 5 and 10, which are spring,
    // autumn and summer; twelve seeds in a row from 0 meet all twelve pairs.
    const Season season = PickSeason(seed / 4 + seed);
    // Nearly all heights below derive from this one value, between 190 and 265: the sky's
    // gradient, the habitats of what flies, the hills, and through ground the house, the fence and
    // the lawn.
    const double horizon = rng.Uniform(190, 265);
    s.mottle = 0.06;

    // The 0 stands for no allowed edits. The hills, the lawn, the fence rails, the hedge, the pond
    // and the washing line are made the same way, so the altered twin keeps them as they are.
    Object sky = MakeObject(kSky, kLayerSky, 0, 0, horizon + 10, 0, rng);
    sky.colour = mood.skyTop;
    sky.colour2 = mood.skyBottom;
    s.objects.push_back(sky);

    const Box skyBox{20, 25, 480, horizon - 60};
    Object sun = MakeObject(kSun, kLayerSun, rng.Uniform(60, 440), rng.Uniform(50, 90),
                            rng.Uniform(22, 36), kResize | kMove | kDetail, rng);
    sun.colour = mood.sun;
    sun.details = 2;
    // The mood decides whether the sun starts with rays, but with two details an edit may switch
    // them in any mood.
    sun.detail = mood.sunRays ? 1 : 0;
    sun.habitat = Box{40, 40, 460, 110};
    sun.minSize = 16;
    sun.maxSize = 44;
    s.objects.push_back(sun);

    const int clouds = rng.Int(3, 6);
    for (int i = 0; i < clouds; ++i) {
        // Spread over the sky's width, so they do not pile up on each other.
        const double band = 440.0 / clouds;
        Object c = MakeObject(kCloud, kLayerCloud, 30 + band * (i + rng.Uniform(0.2, 0.8)),
                              rng.Uniform(35, std::max(60.0, horizon - 110)), rng.Uniform(35, 75),
                              kRemove | kCopy | kMove | kResize | kMirror | kDetail, rng);
        c.colour = mood.cloud;
        c.colour2 = mood.cloudShade;
        c.details = 3;
        c.detail = rng.Int(0, 2);
        c.mirrored = rng.Chance(0.5);
        c.habitat = Box{40, 40, 460, std::max(60.0, horizon - 110)};
        c.minSize = 40;
        c.maxSize = 110;
        s.objects.push_back(c);
    }
    const int birds = rng.Int(3, 7);
    for (int i = 0; i < birds; ++i) {
        Object b = MakeObject(kBird, kLayerFlyer, rng.Uniform(30, 470),
                              rng.Uniform(skyBox.y0, skyBox.y1 + 20), rng.Uniform(9, 13),
                              kRemove | kCopy | kMove | kMirror | kTurn, rng);
        b.colour = Hex(0x263238);
        b.habitat = skyBox;
        b.mirrored = rng.Chance(0.5);
        b.angle = rng.Uniform(-0.3, 0.3);
        b.minSize = 9;
        b.maxSize = 13;
        s.objects.push_back(b);
    }
    // Tied to the seed and independent of the kite's test below, so some gardens have both: seed 7
    // leaves 1 when divided by 3 and 2 when divided by 5.
    if (seed % 3 == 1) {
        const int envelopes = s.AddPalette(
            {Hex(0xe53935), Hex(0x1e88e5), Hex(0xfdd835), Hex(0x8e24aa), Hex(0x00897b)});
        for (int i = 0; i < rng.Int(1, 2); ++i) {
            Object b =
                MakeObject(kBalloon, kLayerFlyer, rng.Uniform(60, 440),
                           rng.Uniform(55, std::max(70.0, horizon - 80)), rng.Uniform(16, 24),
                           kRemove | kCopy | kRecolour | kDetail | kMove | kResize, rng);
            Paint(b, s, envelopes, rng);
            b.colour2 = Hex(0xfff8e1);
            b.details = 3;
            b.detail = rng.Int(0, 2);
            b.habitat = Box{50, 50, 450, std::max(70.0, horizon - 80)};
            b.minSize = 14;
            b.maxSize = 28;
            s.objects.push_back(b);
        }
    }
    if (seed % 5 == 2) {
        const int kites = s.AddPalette(
            {Hex(0xe53935), Hex(0x1e88e5), Hex(0xfdd835), Hex(0x8e24aa), Hex(0x43a047)});
        Object k =
            MakeObject(kKite, kLayerFlyer, rng.Uniform(80, 420), rng.Uniform(50, 90),
                       rng.Uniform(20, 28), kRemove | kRecolour | kTurn | kDetail | kMove, rng);
        Paint(k, s, kites, rng);
        k.colour2 = Hex(0xffffff);
        k.angle = rng.Uniform(-0.4, 0.4);
        k.details = 3;
        k.detail = rng.Int(0, 2);
        k.habitat = skyBox;
        s.objects.push_back(k);
    }

    for (int i = 0; i < 2; ++i) {
        // The near hill's middle line is 8 above the horizon and its waves are at most 20, so it
        // dips to 12 below the horizon at worst. The lawn begins at 15 below, so no sky shows
        // between them. Larger waves or a lower lawn would open a gap.
        Object hill = MakeObject(kHill, kLayerHills, 0, 0, horizon - 30 + i * 22, 0, rng);
        hill.aspect = rng.Uniform(8, 20);
        hill.colour = i == 0 ? season.hillFar : season.hillNear;
        s.objects.push_back(hill);
    }
    Object lawn = MakeObject(kLawn, kLayerLawn, 0, 0, horizon + 15, 0, rng);
    lawn.colour = season.lawnTop;
    lawn.colour2 = season.lawnBottom;
    s.objects.push_back(lawn);

    const int leaves = s.AddPalette(season.leaves);
    const int pines = s.AddPalette({Hex(0x2e7d32), Hex(0x33691e), Hex(0x1b5e20)});
    const int flowers = s.AddPalette(season.flowers);
    // Lemons, oranges and plums: they stand out from the leaves also for red-green
    // deficient eyes, unlike red apples.
    const int fruits = s.AddPalette({Hex(0xffca28), Hex(0xff9800), Hex(0x6a1b9a), Hex(0xfff59d)});
    const double ground = horizon + 15;

    // The layout: where the house stands, if there is one, and what bounds the garden.
    const int layout = int((seed * 7 + 3) % 5);
    // A negative value means that there is no house; the trees below test for it before keeping
    // their distance.
    double houseX = -1;
    double houseW = 0;
    if (layout != 4) {
        houseW = rng.Uniform(110, 160);
        houseX = layout == 0   ? rng.Uniform(90, 170)
                 : layout == 1 ? rng.Uniform(330, 410)
                               : rng.Uniform(180, 320);
        AddHouse(s, rng, houseX, ground + 8, houseW);
    }
    const int trees = layout == 4 ? rng.Int(3, 5) : rng.Int(1, 3);
    for (int i = 0; i < trees; ++i) {
        double tx = 0;
        // Tries up to eight places for a trunk clear of the house: for a house 140 wide, more than
        // 105 from its middle. If none is found the last one stands, and the tree then lies behind
        // the house, in an earlier layer.
        for (int t = 0; t < 8; ++t) {
            tx = rng.Uniform(20, 480);
            if (houseX < 0 || std::abs(tx - houseX) > houseW * 0.5 + 35) {
                break;
            }
        }
        const double th = rng.Uniform(110, 170);
        Object tree = MakeObject(kTree, kLayerTreeBack, tx, ground + rng.Uniform(0, 12), th,
                                 kRecolour | kMirror | kRemove, rng);
        tree.colour2 = Hex(0x8b5a2b);
        tree.detail = rng.Chance(0.25) ? 1 : 0;
        // Pines stay green all year.
        Paint(tree, s, tree.detail == 1 ? pines : leaves, rng);
        tree.mirrored = rng.Chance(0.5);
        s.objects.push_back(tree);
        if (tree.detail == 0 && rng.Chance(0.7)) {
            // One colour for the whole tree, so a recoloured fruit differs from its neighbours.
            const Rgb fruit = Pick(s.palettes[size_t(fruits)], rng);
            // The band of the crown where DrawTree puts the middles of its leaf discs, so the
            // fruit hangs among the leaves. It is also the habitat of the fruit, which keeps an
            // added one on the same tree. Pines are left out, as their tiers have another outline.
            const Box crown{tx - th * 0.25, tree.y - th * 0.82, tx + th * 0.25, tree.y - th * 0.58};
            for (int f = 0; f < rng.Int(3, 6); ++f) {
                Object fr = MakeObject(kFruit, kLayerFruitBack, rng.Uniform(crown.x0, crown.x1),
                                       rng.Uniform(crown.y0, crown.y1), th * 0.035,
                                       kRemove | kCopy | kRecolour, rng);
                fr.palette = fruits;
                fr.colour = fruit;
                fr.habitat = crown;
                fr.minSize = fr.maxSize = fr.size;
                s.objects.push_back(fr);
            }
        }
    }

    // The garden's edge: a picket fence, a hedge, or open lawn.
    const int edge = int((seed * 3 + 1) % 3);
    const double fenceY = ground + rng.Uniform(28, 48);
    if (edge == 0) {
        const int posts = s.AddPalette(
            {Hex(0xfaf3e3), Hex(0xffffff), Hex(0xbcaaa4), Hex(0x90caf9), Hex(0xffcc80)});
        // Rails and posts share this colour and the posts one shape of top, so a post that is
        // recoloured or given the other top differs from the rest of the row.
        const Rgb wood = rng.Chance(0.6) ? Hex(0xfaf3e3) : Pick(s.palettes[size_t(posts)], rng);
        const double h = rng.Uniform(40, 52);
        const double x0 = rng.Chance(0.5) ? 0 : rng.Uniform(0, 180);
        const double x1 = rng.Chance(0.5) ? kSize : rng.Uniform(320, 500);
        Object rails = MakeObject(kRails, kLayerRails, 0, fenceY, h, 0, rng);
        rails.colour = wood;
        rails.habitat = Box{x0, fenceY, x1, fenceY};
        s.objects.push_back(rails);
        const int round = rng.Int(0, 1);
        // Posts are 14 wide and stand 24 apart, which leaves gaps of 10. The first begins one
        // pixel inside the rails. For a fence from 0 to 400 they stand at 8, 32 and so on to 392,
        // seventeen in all.
        for (double x = x0 + 8; x < x1 - 6; x += 24) {
            Object post =
                MakeObject(kPost, kLayerPosts, x, fenceY, h, kRemove | kRecolour | kDetail, rng);
            post.palette = posts;
            post.colour = wood;
            post.details = 2;
            post.detail = round;
            s.objects.push_back(post);
        }
    } else if (edge == 1) {
        Object hedge = MakeObject(kHedge, kLayerRails, 0, fenceY, rng.Uniform(38, 50), 0, rng);
        hedge.colour = Hex(0x4f7f2f);
        hedge.habitat = Box{rng.Uniform(-20, 120), fenceY, rng.Uniform(380, 520), fenceY};
        s.objects.push_back(hedge);
    }
    if (edge != 2) {
        // Small life on the garden's edge: robins on top, roses on a hedge.
        const Object line = s.objects.back();  // a copy: more objects follow
        const double top = edge == 0 ? fenceY - line.size + 2 : fenceY - line.size * 0.92;
        const Box perch{std::max(line.habitat.x0, 0.0) + 15, top,
                        std::min(line.habitat.x1, 500.0) - 15, top};
        const int breasts = s.AddPalette({Hex(0xf4511e), Hex(0xfdd835), Hex(0x90caf9)});
        for (int i = 0; i < rng.Int(1, 3); ++i) {
            Object robin =
                MakeObject(kRobin, kLayerPerch, rng.Uniform(perch.x0, perch.x1), top,
                           rng.Uniform(10, 13), kRemove | kCopy | kMirror | kRecolour, rng);
            Paint(robin, s, breasts, rng);
            robin.habitat = perch;
            robin.mirrored = rng.Chance(0.5);
            robin.minSize = robin.maxSize = robin.size;
            s.objects.push_back(robin);
        }
        if (edge == 1) {
            const int roses =
                s.AddPalette({Hex(0xffffff), Hex(0xf8bbd0), Hex(0xfff176), Hex(0xce93d8)});
            // The middle of the hedge, from 30 to 70 percent of its height: for one 40 high,
            // between 12 and 28 pixels above its foot, so the blossoms keep clear of the bumpy top
            // and the ground.
            const Box body{perch.x0, fenceY - line.size * 0.7, perch.x1, fenceY - line.size * 0.3};
            for (int i = 0; i < rng.Int(3, 6); ++i) {
                Object rose = MakeObject(kRose, kLayerPerch, rng.Uniform(body.x0, body.x1),
                                         rng.Uniform(body.y0, body.y1), rng.Uniform(6, 8),
                                         kRemove | kCopy | kRecolour | kDetail, rng);
                Paint(rose, s, roses, rng);
                rose.details = 3;
                rose.detail = rng.Int(0, 2);
                rose.habitat = body;
                rose.minSize = rose.maxSize = rose.size;
                s.objects.push_back(rose);
            }
        }
    }
    const double lawnTop = edge == 2 ? ground + 10 : fenceY + 12;

    // One feature on the lawn: a pond, a washing line, or a path of stepping stones.
    const int feature = int((seed * 5 + 2) % 4);
    // Starts inverted, with x1 below x0, to mean that there is no pond; onLawn relies on this. It
    // is also handed on as the region to avoid, so it keeps this value in gardens without water.
    Box pondBox{0, 0, -1, -1};
    if (feature == 0) {
        const double px = rng.Uniform(150, 350);
        // The pond lies at least 70 below the lawn's top. That top is at most 340, so the lower
        // limit is at most 410 and stays below 430.
        const double py = rng.Uniform(std::max(lawnTop + 70, 380.0), 430);
        Object pond = MakeObject(kPond, kLayerPond, px, py, rng.Uniform(75, 105), 0, rng);
        pond.aspect = rng.Uniform(0.32, 0.42);
        pond.colour = Hex(0x4fc3f7);
        pond.colour2 = Hex(0x0277bd);
        s.objects.push_back(pond);
        const double ry = pond.size * pond.aspect;
        pondBox = Box{px - pond.size - 8, py - ry - 8, px + pond.size + 8, py + ry + 8};
        // A box well inside the ellipse: its furthest corner is at 0.6 and 0.5 of the half axes,
        // and 0.36 + 0.25 = 0.61 is below 1. Lilies and ducks thus keep their anchors on the water
        // wherever in the box they are put.
        const Box water{px - pond.size * 0.6, py - ry * 0.4, px + pond.size * 0.6, py + ry * 0.5};
        const int pads = s.AddPalette({Hex(0x66bb6a), Hex(0x43a047)});
        for (int i = 0; i < rng.Int(2, 4); ++i) {
            Object lily = MakeObject(kLily, kLayerOnPond, rng.Uniform(water.x0, water.x1),
                                     rng.Uniform(water.y0, water.y1), rng.Uniform(8, 12),
                                     kRemove | kCopy | kDetail | kMove, rng);
            Paint(lily, s, pads, rng);
            lily.details = 2;
            lily.detail = rng.Int(0, 1);
            lily.habitat = water;
            lily.angle = rng.Uniform(-1, 1);
            s.objects.push_back(lily);
        }
        const int ducks = s.AddPalette({Hex(0xfafafa), Hex(0xffee58), Hex(0xa1887f)});
        for (int i = 0; i < rng.Int(1, 2); ++i) {
            Object duck = MakeObject(kDuck, kLayerOnPond, rng.Uniform(water.x0, water.x1),
                                     rng.Uniform(water.y0, water.y1), rng.Uniform(15, 20),
                                     kRemove | kCopy | kMirror | kRecolour | kMove, rng);
            Paint(duck, s, ducks, rng);
            duck.mirrored = rng.Chance(0.5);
            duck.habitat = water;
            duck.minSize = duck.maxSize = duck.size;
            s.objects.push_back(duck);
        }
    } else if (feature == 1) {
        const double x0 = rng.Uniform(40, 140);
        const double x1 = x0 + rng.Uniform(200, 300);
        const double ly = rng.Uniform(lawnTop + 60, lawnTop + 100);
        Object line = MakeObject(kLine, kLayerGround, 0, ly, 95, 0, rng);
        line.depth = true;
        line.habitat = Box{x0, ly, std::min(x1, 470.0), ly};
        s.objects.push_back(line);
        const int clothes = s.AddPalette({Hex(0xe53935), Hex(0x1e88e5), Hex(0xfdd835),
                                          Hex(0x43a047), Hex(0xffffff), Hex(0xab47bc)});
        // The pole tops are at ly - 95, where 95 is the line's size from above, and the cord hangs
        // up to about 12 below them. Both places have to change together if the poles get another
        // height.
        const double top = ly - 95 + 4 + 8;
        for (double x = x0 + 28; x < line.habitat.x1 - 22; x += rng.Uniform(38, 50)) {
            Object shirt = MakeObject(kShirt, kLayerGround, x, top, rng.Uniform(26, 34),
                                      kRemove | kRecolour | kDetail, rng);
            shirt.depth = true;
            shirt.y = top;
            Paint(shirt, s, clothes, rng);
            shirt.details = 3;
            shirt.detail = rng.Int(0, 2);
            // Moves the shirt from the ground layer to the later air layer. Its y is 83 above the
            // foot of the line, so it says nothing useful about how near the shirt is, and the
            // layer has to bring it in front of the line.
            shirt.layer = kLayerAir;
            s.objects.push_back(shirt);
        }
    } else if (feature == 2) {
        double sx = rng.Uniform(180, 320);
        // The path comes down the lawn in steps of 38, each stone shifted sideways by up to 34
        // from the last. Sizes grow from about 18 at the lawn's top towards 34 at the lower edge
        // of the canvas, as nearer stones look larger.
        for (double sy = lawnTop + 30; sy < 505; sy += 38) {
            const double depth = (sy - lawnTop) / (kSize - lawnTop);
            Object stone =
                MakeObject(kStone, kLayerPond, sx, sy, 18 + depth * 16, kRemove | kResize, rng);
            stone.aspect = 0.42;
            stone.colour = Hex(0xbcaaa4);
            stone.minSize = stone.size * 0.65;
            stone.maxSize = stone.size * 1.3;
            s.objects.push_back(stone);
            sx += rng.Uniform(-34, 34);
        }
    }

    // True for any point when there is no pond, because the box is then still inverted. It tests
    // the anchor alone, so a wide bush beside the pond may still reach over it.
    auto onLawn = [&](double x, double y) {
        return !(pondBox.x1 > pondBox.x0 && pondBox.Contains(x, y));
    };
    const Box lawnBox{12, lawnTop + 10, 488, 492};
    // Takes the object by value, since it may move it, and adds it to the scene only if it ends up
    // off the pond. It retries up to ten times and then gives up, so the counts in the loops below
    // are upper limits. Habitat, avoid and depth are set here, and whatever a caller sets for them
    // is overwritten.
    auto place = [&](Object o, const Box& habitat) {
        for (int t = 0; t < 10 && !onLawn(o.x, o.y); ++t) {
            o.x = rng.Uniform(habitat.x0, habitat.x1);
            o.y = rng.Uniform(habitat.y0, habitat.y1);
        }
        if (!onLawn(o.x, o.y)) {
            return;  // nothing grows in the pond
        }
        o.habitat = habitat;
        o.avoid = pondBox;
        o.depth = true;
        s.objects.push_back(o);
    };
    const int bushes = rng.Int(3, 6);
    const int bushColours =
        s.AddPalette({Darker(season.leaves[0], 0.1), Hex(0x2e7d32), Hex(0x558b2f), Hex(0x827717)});
    for (int i = 0; i < bushes; ++i) {
        Object b = MakeObject(kBush, kLayerGround, rng.Uniform(20, 480),
                              rng.Uniform(lawnBox.y0, lawnBox.y1 - 20), rng.Uniform(55, 85),
                              kRemove | kCopy | kRecolour | kDetail | kMirror, rng);
        Paint(b, s, bushColours, rng);
        b.details = 3;
        b.detail = rng.Int(0, 2);
        place(b, lawnBox);
    }
    // Flowers grow in one or two beds, or scattered over the lawn.
    const bool beds = rng.Chance(0.5);
    const int nFlowers = rng.Int(24, 40);
    const double bedX = rng.Uniform(80, 420);
    const double bedY = rng.Uniform(lawnBox.y0 + 20, lawnBox.y1 - 30);
    for (int i = 0; i < nFlowers; ++i) {
        const bool tulip = rng.Chance(0.3);
        // Half of them in the bed, when there is one; the rest over the lawn.
        const bool inBed = beds && i % 2 == 0;
        const double x = inBed ? bedX + rng.Uniform(-90, 90) : rng.Uniform(lawnBox.x0, lawnBox.x1);
        const double y = inBed ? bedY + rng.Uniform(-30, 30) : rng.Uniform(lawnBox.y0, lawnBox.y1);
        // How near the plant is, from 0 at the lawn's top towards 1 at the lower edge of the
        // canvas; a flower half way down gets a size of 8 + 3 = 11, a tulip 8.5. It cannot be
        // negative: a bed's middle is at least 30 below the lawn's top and its flowers at most 30
        // above that middle.
        const double depth = (y - lawnTop) / (kSize - lawnTop);
        Object f = MakeObject(
            tulip ? kTulip : kFlower, kLayerGround, x, y, (tulip ? 6 : 8) + depth * (tulip ? 5 : 6),
            kRemove | kCopy | kRecolour | kMove | kResize | (tulip ? 0u : unsigned(kDetail)), rng);
        Paint(f, s, flowers, rng);
        f.colour2 = rng.Chance(0.7) ? Hex(0xffd54f) : Hex(0x6d4c41);
        // Must agree with the drawing: four petal counts for a flower, while a tulip has a single
        // form and is therefore also made without the detail flag.
        f.details = tulip ? 1 : 4;
        f.detail = tulip ? 0 : rng.Int(0, 3);
        f.minSize = f.size * 0.7;
        f.maxSize = f.size * 1.5;
        place(f, lawnBox);
    }
    const int caps = s.AddPalette({Hex(0xe53935), Hex(0x8d6e63), Hex(0xffb74d)});
    for (int i = 0; i < rng.Int(2, 5); ++i) {
        Object m = MakeObject(kMushroom, kLayerGround, rng.Uniform(20, 480),
                              rng.Uniform(lawnBox.y0 + 30, lawnBox.y1), rng.Uniform(16, 26),
                              kRemove | kCopy | kRecolour | kDetail | kMove, rng);
        Paint(m, s, caps, rng);
        m.details = 3;
        m.detail = rng.Int(0, 2);
        place(m, lawnBox);
    }
    // One or two pieces of garden furniture.
    const int things =
        s.AddPalette({Hex(0x1e88e5), Hex(0xe53935), Hex(0x43a047), Hex(0xfdd835), Hex(0x8d6e63)});
    const int pieces = rng.Int(1, 3);
    for (int i = 0; i < pieces; ++i) {
        // Steps by two, so a garden mixes either gnome and bench or can and birdhouse. Seed 1
        // gives 1, 3 and 1: a can, a birdhouse and, if there is a third piece, another can.
        const int which = int((seed + unsigned(i) * 2) % 4);
        const double x = rng.Uniform(40, 460);
        const double y = rng.Uniform(lawnBox.y0 + 20, lawnBox.y1 - 10);
        Object o;
        if (which == 0) {
            o = MakeObject(kGnome, kLayerGround, x, y, rng.Uniform(30, 40),
                           kRemove | kRecolour | kMirror | kMove, rng);
        } else if (which == 1) {
            o = MakeObject(kCan, kLayerGround, x, y, rng.Uniform(26, 34),
                           kRemove | kRecolour | kMirror | kMove, rng);
        } else if (which == 2) {
            o = MakeObject(kBench, kLayerGround, x, y, rng.Uniform(70, 90), kRemove | kRecolour,
                           rng);
        } else {
            o = MakeObject(kBirdhouse, kLayerGround, x, y, rng.Uniform(36, 46),
                           kRemove | kRecolour | kDetail, rng);
            o.details = 2;
        }
        Paint(o, s, things, rng);
        o.mirrored = rng.Chance(0.5);
        place(o, lawnBox);
    }
    const int wings =
        s.AddPalette({Hex(0xff7043), Hex(0x42a5f5), Hex(0xffee58), Hex(0xab47bc), Hex(0xf06292)});
    // Reaches from above the horizon down over the lawn. Butterflies are added directly and not
    // through place, as they may fly over the pond.
    const Box airBox{30, horizon - 40, 470, 460};
    for (int i = 0; i < rng.Int(2, 5); ++i) {
        Object b = MakeObject(kButterfly, kLayerAir, rng.Uniform(airBox.x0, airBox.x1),
                              rng.Uniform(airBox.y0, airBox.y1), rng.Uniform(10, 15),
                              kRemove | kCopy | kRecolour | kTurn | kMove | kDetail, rng);
        Paint(b, s, wings, rng);
        b.angle = rng.Uniform(-0.4, 0.4);
        b.details = 2;
        b.detail = rng.Int(0, 1);
        b.habitat = airBox;
        s.objects.push_back(b);
    }
    const int bugs = s.AddPalette({Hex(0xe53935), Hex(0xffa000)});
    for (int i = 0; i < rng.Int(1, 4); ++i) {
        Object l = MakeObject(kLadybird, kLayerAir, rng.Uniform(lawnBox.x0, lawnBox.x1),
                              rng.Uniform(lawnBox.y0 + 40, lawnBox.y1), rng.Uniform(6, 8),
                              kRemove | kCopy | kMove | kDetail, rng);
        Paint(l, s, bugs, rng);
        l.angle = rng.Uniform(-1.5, 1.5);
        l.details = 3;
        l.detail = rng.Int(0, 2);
        l.habitat = lawnBox;
        l.avoid = pondBox;
        l.minSize = l.maxSize = l.size;
        // A ladybird that lands in the pond is dropped at once, without the further tries that
        // place makes. It bypasses place because it belongs to the air layer and takes no part in
        // the depth order.
        if (onLawn(l.x, l.y)) {
            s.objects.push_back(l);
        }
    }
    const int shells = s.AddPalette({Hex(0xffb74d), Hex(0xa1887f), Hex(0xf06292)});
    for (int i = 0; i < rng.Int(0, 2); ++i) {
        Object snail = MakeObject(kSnail, kLayerGround, rng.Uniform(lawnBox.x0, lawnBox.x1),
                                  rng.Uniform(lawnBox.y0 + 60, lawnBox.y1), rng.Uniform(9, 12),
                                  kRemove | kCopy | kMirror | kRecolour | kMove, rng);
        Paint(snail, s, shells, rng);
        snail.mirrored = rng.Chance(0.5);
        place(snail, lawnBox);
    }
    const int rocks = s.AddPalette({Hex(0xbdbdbd), Hex(0x8d6e63), Hex(0xd7ccc8)});
    for (int i = 0; i < rng.Int(2, 5); ++i) {
        // Drawn ahead of the object because the size depends on it: 100 pixels below the lawn's
        // top a pebble measures 8 + 100 / 25 = 12.
        const double y = rng.Uniform(lawnBox.y0 + 80, lawnBox.y1 + 4);
        Object pebble =
            MakeObject(kPebble, kLayerGround, rng.Uniform(lawnBox.x0, lawnBox.x1), y,
                       8 + (y - lawnTop) / 25, kRemove | kCopy | kRecolour | kResize, rng);
        Paint(pebble, s, rocks, rng);
        place(pebble, lawnBox);
    }
}

}  // namespace

const CSceneTheme& GardenTheme() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Since C++11 the construction of such a local static is also guarded against
    // several threads arriving at once.
    static const CSceneTheme theme("garden", ComposeGarden,
                                   {{"sky", DrawSky},
                                    {"sun", DrawSun},
                                    {"cloud", DrawCloud},
                                    {"bird", DrawBird},
                                    {"kite", DrawKite},
                                    {"hill", DrawHill},
                                    {"lawn", DrawLawn},
                                    {"tree", DrawTree},
                                    {"fruit", DrawFruit},
                                    {"wall", DrawWall},
                                    {"roof", DrawRoof},
                                    {"chimney", DrawChimney},
                                    {"door", DrawDoor},
                                    {"window", DrawWindow},
                                    {"rails", DrawRails},
                                    {"fence post", DrawPost},
                                    {"hedge", DrawHedge},
                                    {"flower", DrawFlower},
                                    {"tulip", DrawTulip},
                                    {"bush", DrawBush},
                                    {"mushroom", DrawMushroom},
                                    {"stone", DrawStone},
                                    {"pond", DrawPond},
                                    {"lily pad", DrawLily},
                                    {"duck", DrawDuck},
                                    {"butterfly", DrawButterfly},
                                    {"ladybird", DrawLadybird},
                                    {"gnome", DrawGnome},
                                    {"watering can", DrawCan},
                                    {"bench", DrawBench},
                                    {"birdhouse", DrawBirdhouse},
                                    {"washing line", DrawLine},
                                    {"shirt", DrawShirt},
                                    {"balloon", DrawBalloon},
                                    {"robin", DrawRobin},
                                    {"rose", DrawRose},
                                    {"snail", DrawSnail},
                                    {"pebble", DrawPebble}});
    return theme;
}

}  // namespace scene
