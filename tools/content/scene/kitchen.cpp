// The kitchen: a tiled wall with two to four wooden shelves, maybe a window, a clock and a
// rail of hanging utensils, and the shelves crowded with jars, bottles, mugs, stacked
// plates, tins, teapots, potted herbs, fruit and books.
#include <algorithm>
#include <cmath>
#include <vector>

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

// Builds a kitchen as a flat list of objects and holds the code that paints each kind of them.
// KitchenTheme hands out both: ComposeKitchen fills the scene with placed, coloured objects, and a
// table pairs a name with a draw function for each kind. That table follows the order of this
// enum, so a new kind has to go into both at the same position. Draw functions work around the
// object's own origin with y growing downwards, so shelf items, whose foot is at 0, extend into
// negative y. Composing mixes two sources: the seed settles tiles, number of shelves and whether a
// window is possible, while rng supplies sizes, positions and colours.
enum Kind {
    kWall,
    kShelf,
    kWindow,
    kClock,
    kRail,
    kUtensil,
    kJar,
    kBottle,
    kMug,
    kPlates,
    kTin,
    kTeapot,
    kHerb,
    kFruit,
    kBowl,
    kBook,
    kFrame,
};

// Listed from the back of the picture to the front. Fruit go into kLayerItems and their bowl into
// kLayerFront, so the bowl can cover the lower part of the fruit although it is added after them.
enum Layer {
    kLayerWall,
    kLayerFixtures,
    kLayerHanging,
    kLayerShelf,
    kLayerBack,
    kLayerItems,
    kLayerFront,
};

// Size is the pitch of the tiles and has to be above zero, or the loops would not advance. The
// whole canvas is first filled with colour2, which stays visible as grout. With detail 1, a row
// where int(y / t) is odd starts half a tile to the left, at -t / 2, so that its left end is still
// covered.
void DrawWall(cairo_t* cr, const Object& o) {
    cairo_rectangle(cr, 0, 0, kSize, kSize);
    Filled(cr, o.colour2);
    const double t = o.size;
    for (double y = 0; y < kSize; y += t) {
        const double shift = o.detail == 1 && int(y / t) % 2 == 1 ? -t / 2 : 0;
        for (double x = shift; x < kSize; x += t) {
            // The inset of 1.2 on each side leaves 2.4 units of grout between neighbours: with a
            // pitch of 40, a tile runs from 1.2 to 38.8 and the next starts at 41.2.
            cairo_rectangle(cr, x + 1.2, y + 1.2, t - 2.4, t - 2.4);
        }
    }
    // The tiles are gathered in one path and filled once, so the gradient runs down the whole wall
    // instead of starting again in each tile.
    VerticalGradient(cr, 0, kSize, Lighter(o.colour, 0.3), o.colour);
    cairo_fill(cr);
}

// A shelf board across the wall at its y; size is its thickness.
void DrawShelf(cairo_t* cr, const Object& o) {
    // The board starts 4 units left of the picture and ends 4 units right of it, which keeps its
    // ends out of sight.
    cairo_rectangle(cr, -4, 0, kSize + 8, o.size);
    Shaded(cr, o.colour, 0, o.size, 2);
    cairo_rectangle(cr, -4, o.size, kSize + 8, 6);
    Filled(cr, Hex(0x000000), 0.15);
    // Two triangular brackets reach 16 below the board. With the board's thickness of 12 that
    // makes 28 units under the shelf line, which the item heights in ComposeKitchen have to
    // respect.
    for (double bx : {40.0, 460.0}) {
        cairo_move_to(cr, bx, o.size);
        cairo_line_to(cr, bx, o.size + 16);
        cairo_line_to(cr, bx + 12, o.size);
        cairo_close_path(cr);
        Shaded(cr, Darker(o.colour, 0.2), o.size, o.size + 16, 1.4);
    }
}

// The origin is the middle of the window; size is its width and aspect its height divided by its
// width.
void DrawWindow(cairo_t* cr, const Object& o) {
    const double w = o.size;
    const double h = w * o.aspect;
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    VerticalGradient(cr, -h / 2, h / 2, o.colour2, Hex(0xe1f5fe));
    cairo_fill(cr);
    // cairo_fill clears the path, so the same rectangle has to be laid again for the frame.
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    SetColor(cr, o.colour);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_move_to(cr, 0, -h / 2);
    cairo_line_to(cr, 0, h / 2);
    cairo_move_to(cr, -w / 2, 0);
    cairo_line_to(cr, w / 2, 0);
    Line(cr, o.colour, 4);
    // Side mirrors one curtain into two. At the top it covers the outer part of the pane, from
    // 0.28 to 0.5 of the width, and it narrows to the frame at the bottom: for a width of 120,
    // from 33.6 to 60 above and 64 at the lowest corner.
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, side * w / 2, -h / 2 - 6);
        cairo_line_to(cr, side * w * 0.28, -h / 2 - 6);
        cairo_curve_to(cr, side * w * 0.38, 0, side * w * 0.42, h * 0.2, side * w / 2 + side * 4,
                       h / 2);
        cairo_close_path(cr);
        Shaded(cr, Hex(0xef9a9a), -h / 2, h / 2, 1.4);
    }
}

void DrawClock(cairo_t* cr, const Object& o) {
    const double r = o.size;
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    Shaded(cr, o.colour, -r, r, 3);
    cairo_arc(cr, 0, 0, r * 0.82, 0, 2 * M_PI);
    Filled(cr, Hex(0xfffdf5));
    // Twelve ticks, 30 degrees apart, from 0.7 to 0.78 of the radius, so they end just inside the
    // face, whose edge is at 0.82. They form one path and are stroked together.
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        cairo_move_to(cr, std::cos(a) * r * 0.7, std::sin(a) * r * 0.7);
        cairo_line_to(cr, std::cos(a) * r * 0.78, std::sin(a) * r * 0.78);
    }
    Line(cr, Hex(0x37474f), 2);
    // The hands: detail is the hour.
    const double hour = -M_PI / 2 + o.detail * M_PI / 3;
    // Detail moves the hour hand by 60 degrees, that is by two hours, so the details 0 to 5 read
    // 12, 2, 4, 6, 8 and 10 o'clock. Detail 3 gives -90 + 180 = 90 degrees, which points straight
    // down because y grows downwards.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, std::cos(hour) * r * 0.45, std::sin(hour) * r * 0.45);
    Line(cr, Hex(0x212121), 3.5);
    cairo_move_to(cr, 0, 0);
    // The long hand stays at twelve, which agrees with an hour hand that stands on full hours.
    cairo_line_to(cr, 0, -r * 0.66);
    Line(cr, Hex(0x212121), 2.2);
}

// The ends come from the habitat, which holds canvas positions, and not from size. The rail object
// must therefore sit at x = 0, as ComposeKitchen places it; another x would shift the rail away
// from its utensils.
void DrawRail(cairo_t* cr, const Object& o) {
    cairo_move_to(cr, o.habitat.x0, 0);
    cairo_line_to(cr, o.habitat.x1, 0);
    Line(cr, Hex(0x9e9e9e), 5);
    for (double x : {o.habitat.x0, o.habitat.x1}) {
        cairo_arc(cr, x, 0, 5, 0, 2 * M_PI);
        Outlined(cr, Hex(0xbdbdbd), 1.4);
    }
}

// Utensils hang from the rail; detail chooses ladle, spatula, whisk or spoon.
void DrawUtensil(cairo_t* cr, const Object& o) {
    const double l = o.size;
    // The ring has its centre 4 below the origin and a radius of 4, so its top touches y = 0. That
    // is why a utensil can take the rail's own y.
    cairo_arc(cr, 0, 4, 4, 0, 2 * M_PI);
    SetColor(cr, Hex(0x757575));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The handle takes 0.6 of the length and starts under the ring: for a length of 50 it runs
    // from 8 to 38, and the heads below are drawn from there.
    cairo_rectangle(cr, -2.5, 8, 5, l * 0.6);
    Shaded(cr, o.colour, 8, 8 + l * 0.6, 1.2);
    const double y = 8 + l * 0.6;
    switch (o.detail) {
        case 0:
            // With y pointing down, the arc from 0 to pi is the lower half of the circle. Closing
            // it adds the flat rim on top.
            cairo_arc(cr, 0, y + l * 0.15, l * 0.17, 0, M_PI);
            cairo_close_path(cr);
            Shaded(cr, Hex(0xb0bec5), y, y + l * 0.32, 1.6);
            break;
        case 1:
            art::RoundedRect(cr, -l * 0.13, y, l * 0.26, l * 0.32, 3);
            Shaded(cr, Darker(o.colour, 0.1), y, y + l * 0.32, 1.6);
            for (int i = -1; i <= 1; ++i) {
                cairo_move_to(cr, i * l * 0.06, y + l * 0.06);
                cairo_line_to(cr, i * l * 0.06, y + l * 0.26);
            }
            Line(cr, Darker(o.colour, 0.4), 1.4);
            break;
        case 2:
            // The four wires share both end points and differ in how far k pulls them sideways.
            // The curve reaches three quarters of its control offset, so for a length of 50 the
            // outer wires bulge about 5 units.
            for (double k : {-1.0, -0.4, 0.4, 1.0}) {
                cairo_move_to(cr, 0, y);
                cairo_curve_to(cr, k * l * 0.14, y + l * 0.12, k * l * 0.14, y + l * 0.3, 0,
                               y + l * 0.38);
            }
            Line(cr, Hex(0x9e9e9e), 1.5);
            break;
        default:
            Ellipse(cr, 0, y + l * 0.12, l * 0.1, l * 0.14);
            Shaded(cr, Hex(0xb0bec5), y, y + l * 0.26, 1.6);
            break;
    }
}

// Items stand on a shelf: anchored at the middle of their foot; size is their height.
void DrawJar(cairo_t* cr, const Object& o) {
    // The generator starts from the object's own seed, so redrawing a jar puts its specks in the
    // same places and takes nothing from the composing generator.
    tool::Rng rng(o.seed);
    const double h = o.size;
    const double w = h * o.aspect;
    art::RoundedRect(cr, -w / 2, -h, w, h, w * 0.2);
    SetColor(cr, Hex(0xe3f2fd), 0.6);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x78909c));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    cairo_save(cr);
    art::RoundedRect(cr, -w / 2 + 2, -h + 2, w - 4, h - 4, w * 0.18);
    cairo_clip(cr);
    // Detail is the filling: 0.35, 0.5 or 0.65 of the height for 0, 1 and 2. A jar 60 high is
    // filled to 21, 30 or 39.
    const double level = h * (0.35 + 0.15 * o.detail);
    cairo_rectangle(cr, -w / 2, -level, w, level);
    Shaded(cr, o.colour2, -level, 0, 1);
    for (int i = 0; i < 6; ++i) {
        cairo_arc(cr, rng.Uniform(-w / 2 + 4, w / 2 - 4), -rng.Uniform(3, level - 2), 1.8, 0,
                  2 * M_PI);
        Filled(cr, Lighter(o.colour2, 0.4));
    }
    // The clip has to end here: it keeps the filling inside the glass, but the lid is wider than
    // the jar and rises 8 units above it.
    cairo_restore(cr);
    art::RoundedRect(cr, -w / 2 - 2, -h - 8, w + 4, 10, 3);
    Shaded(cr, o.colour, -h - 8, -h + 2, 1.6);
    cairo_rectangle(cr, -w / 2 + 4, -h * 0.72, w - 8, h * 0.2);
    Outlined(cr, Hex(0xfffde7), 1.2);
    Highlight(cr, -w * 0.25, -h * 0.6, w * 0.08, h * 0.25, 0.5);
}

// The width follows from the height by 0.34, and ComposeKitchen reserves shelf space with the same
// factor, so the two must change together. The cork stands 7 units above the height given by size.
void DrawBottle(cairo_t* cr, const Object& o) {
    const double h = o.size;
    const double w = h * 0.34;
    cairo_move_to(cr, -w / 2, 0);
    cairo_line_to(cr, -w / 2, -h * 0.6);
    cairo_curve_to(cr, -w / 2, -h * 0.75, -w * 0.2, -h * 0.75, -w * 0.15, -h);
    cairo_line_to(cr, w * 0.15, -h);
    cairo_curve_to(cr, w * 0.2, -h * 0.75, w / 2, -h * 0.75, w / 2, -h * 0.6);
    cairo_line_to(cr, w / 2, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -h, 0, 1.8);
    cairo_rectangle(cr, -w * 0.17, -h - 7, w * 0.34, 8);
    Outlined(cr, Hex(0xa1887f), 1.2);
    cairo_rectangle(cr, -w / 2 + 3, -h * 0.45, w - 6, h * 0.25);
    Outlined(cr, o.colour2, 1.2);
    Highlight(cr, -w * 0.25, -h * 0.4, w * 0.07, h * 0.25, 0.45);
}

// Mugs have their handle on the right unless mirrored; detail is their pattern.
void DrawMug(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // The handle is a half circle around the body's right edge. It is drawn first so that the body
    // covers its inner ends.
    cairo_arc(cr, s * 0.5, -s * 0.5, s * 0.28, -M_PI / 2, M_PI / 2);
    Line(cr, Darker(o.colour, 0.35), s * 0.15);
    art::RoundedRect(cr, -s / 2, -s, s, s, s * 0.12);
    Shaded(cr, o.colour, -s, 0, 1.8);
    // Detail 1 is a white dot and 2 a pair of bands; 0 leaves the mug plain.
    if (o.detail == 1) {
        cairo_arc(cr, 0, -s / 2, s * 0.18, 0, 2 * M_PI);
        Filled(cr, Hex(0xffffff), 0.9);
    } else if (o.detail == 2) {
        for (double y : {-0.7, -0.4}) {
            cairo_rectangle(cr, -s / 2 + 1, y * s, s - 2, s * 0.1);
        }
        Filled(cr, Hex(0xffffff), 0.85);
    }
}

// Size is the width here, not the height. Detail adds to a minimum of two plates, and the stack is
// painted from the bottom up, 6 units apart, so an upper plate overlaps the one below. Detail 3
// gives five plates and a stack 34 high.
void DrawPlates(cairo_t* cr, const Object& o) {
    const double w = o.size;
    const int n = 2 + o.detail;
    for (int i = 0; i < n; ++i) {
        Ellipse(cr, 0, -5 - i * 6, w / 2, 5);
        Shaded(cr, o.colour, -10 - i * 6, -i * 6, 1.6);
    }
}

void DrawTin(cairo_t* cr, const Object& o) {
    const double h = o.size;
    const double w = h * 0.75;
    cairo_rectangle(cr, -w / 2, -h, w, h);
    Shaded(cr, Hex(0xb0bec5), -h, 0, 1.6);
    cairo_rectangle(cr, -w / 2, -h * 0.8, w, h * 0.6);
    Shaded(cr, o.colour, -h * 0.8, -h * 0.2, 1.4);
    // Both marks are centred at half the tin's height, in the middle of the label, which runs from
    // 0.2 to 0.8 of it.
    if (o.detail == 1) {
        cairo_arc(cr, 0, -h * 0.5, h * 0.16, 0, 2 * M_PI);
        Filled(cr, Hex(0xffffff), 0.9);
    } else {
        cairo_rectangle(cr, -w / 2, -h * 0.55, w, h * 0.1);
        Filled(cr, Hex(0xffffff), 0.9);
    }
    Ellipse(cr, 0, -h, w / 2, 3);
    Outlined(cr, Hex(0xcfd8dc), 1);
}

// Teapots pour to the right unless mirrored.
void DrawTeapot(cairo_t* cr, const Object& o) {
    const double s = o.size;
    // Spout and handle come before the body, which then hides where they join it. The spout
    // reaches 0.95 of the size to the right and the handle about 0.8 to the left, hence the 1.7
    // heights of shelf width in ComposeKitchen.
    cairo_move_to(cr, s * 0.45, -s * 0.45);
    cairo_curve_to(cr, s * 0.75, -s * 0.5, s * 0.8, -s * 0.8, s * 0.95, -s * 0.85);
    Line(cr, Darker(o.colour, 0.3), s * 0.13);
    cairo_arc(cr, -s * 0.55, -s * 0.5, s * 0.25, M_PI / 2, 3 * M_PI / 2);
    Line(cr, Darker(o.colour, 0.3), s * 0.1);
    Ellipse(cr, 0, -s * 0.45, s * 0.6, s * 0.45);
    Shaded(cr, o.colour, -s * 0.9, 0, 1.8);
    cairo_arc(cr, 0, -s * 0.95, s * 0.1, 0, 2 * M_PI);
    Outlined(cr, Darker(o.colour, 0.2), 1.2);
    if (o.detail == 1) {
        for (int i = -1; i <= 1; ++i) {
            cairo_arc(cr, i * s * 0.28, -s * 0.45, s * 0.08, 0, 2 * M_PI);
            Filled(cr, Hex(0xffffff), 0.9);
        }
    }
}

void DrawHerb(cairo_t* cr, const Object& o) {
    tool::Rng rng(o.seed);
    const double s = o.size;
    // Seven stems fan out by up to 0.9 radians to either side of upright, squeezed to 0.6
    // sideways. The leaf repeats the formula for the stem's tip, so both have to be changed
    // together.
    for (int i = 0; i < 7; ++i) {
        const double a = -M_PI / 2 + rng.Uniform(-0.9, 0.9);
        const double len = s * rng.Uniform(0.6, 1.0);
        cairo_move_to(cr, 0, -s * 0.5);
        cairo_line_to(cr, std::cos(a) * len * 0.6, -s * 0.5 + std::sin(a) * len);
        Line(cr, Hex(0x2e7d32), 1.6);
        Ellipse(cr, std::cos(a) * len * 0.6, -s * 0.5 + std::sin(a) * len, s * 0.13, s * 0.08);
        Outlined(cr, Hex(0x66bb6a), 1);
    }
    // The blossoms take their random numbers after the stems have taken theirs, so switching
    // detail on or off leaves the foliage as it was.
    if (o.detail == 1) {
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, rng.Uniform(-0.3, 0.3) * s, -s * rng.Uniform(0.9, 1.3), s * 0.1, 0,
                      2 * M_PI);
            Outlined(cr, Hex(0xffffff), 1);
        }
    }
    // The pot is painted last, over the lower ends of the stems, which start at its rim.
    cairo_move_to(cr, -s * 0.35, -s * 0.5);
    cairo_line_to(cr, s * 0.35, -s * 0.5);
    cairo_line_to(cr, s * 0.27, 0);
    cairo_line_to(cr, -s * 0.27, 0);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -s * 0.5, 0, 1.6);
}

void DrawFruit(cairo_t* cr, const Object& o) {
    // Size is the radius of a round fruit, not its height: with 10, the round one is 20 tall and
    // the pear about 22.
    const double r = o.size;
    if (o.detail == 1) {
        // A pear.
        cairo_arc(cr, 0, -r * 0.8, r * 0.85, 0, 2 * M_PI);
        // Without a new sub-path cairo would join the end of the first circle to the start of the
        // second with a line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, -r * 1.7, r * 0.55, 0, 2 * M_PI);
        Shaded(cr, o.colour, -r * 2.2, 0, 1.4);
    } else {
        cairo_arc(cr, 0, -r, r, 0, 2 * M_PI);
        Shaded(cr, o.colour, -2 * r, 0, 1.4);
    }
    cairo_move_to(cr, 0, o.detail == 1 ? -r * 2.2 : -r * 1.9);
    cairo_line_to(cr, r * 0.25, o.detail == 1 ? -r * 2.6 : -r * 2.3);
    Line(cr, Hex(0x5d4037), 1.6);
    Highlight(cr, -r * 0.35, -r * 1.3, r * 0.25, r * 0.15, 0.5);
}

// Size is the width at the rim, and the rim lies 0.3 of that above the foot line. ComposeKitchen
// relies on this when it sets the fruit at 0.22 of the width.
void DrawBowl(cairo_t* cr, const Object& o) {
    const double w = o.size;
    cairo_move_to(cr, -w / 2, -w * 0.3);
    cairo_curve_to(cr, -w / 2, 0, w / 2, 0, w / 2, -w * 0.3);
    cairo_close_path(cr);
    Shaded(cr, o.colour, -w * 0.3, 0, 1.8);
    if (o.detail == 1) {
        cairo_move_to(cr, -w * 0.4, -w * 0.2);
        cairo_line_to(cr, w * 0.4, -w * 0.2);
        Line(cr, Hex(0xffffff), 2.5, 0.9);
    }
}

// Books stand upright, or lean when turned; colour2 is the band on the spine.
void DrawBook(cairo_t* cr, const Object& o) {
    const double h = o.size;
    const double w = h * o.aspect;
    cairo_rectangle(cr, -w / 2, -h, w, h);
    Shaded(cr, o.colour, -h, 0, 1.6);
    // The band moves down the spine with detail: its upper edge is at 0.8, 0.6 or 0.4 of the
    // height, so at 48, 36 or 24 on a book 60 high.
    cairo_rectangle(cr, -w / 2, -h * (0.8 - 0.2 * o.detail), w, h * 0.08);
    Filled(cr, o.colour2, 0.9);
}

void DrawFrame(cairo_t* cr, const Object& o) {
    const double w = o.size;
    const double h = w * 0.8;
    // Both halves of the string meet in one point 10 units above the frame, so the picture takes
    // up more height than w * 0.8.
    cairo_move_to(cr, 0, -h / 2 - 10);
    cairo_line_to(cr, -w * 0.3, -h / 2);
    cairo_move_to(cr, 0, -h / 2 - 10);
    cairo_line_to(cr, w * 0.3, -h / 2);
    Line(cr, Hex(0x5d4037), 1.2);
    cairo_rectangle(cr, -w / 2, -h / 2, w, h);
    Shaded(cr, o.colour, -h / 2, h / 2, 2);
    cairo_rectangle(cr, -w / 2 + 5, -h / 2 + 5, w - 10, h - 10);
    VerticalGradient(cr, -h / 2, h / 2, Hex(0x81d4fa), Hex(0xa5d6a7));
    cairo_fill(cr);
    cairo_move_to(cr, -w / 2 + 5, h / 2 - 5);
    cairo_line_to(cr, -w * 0.1, -h * 0.05);
    cairo_line_to(cr, w * 0.1, h * 0.15);
    cairo_line_to(cr, w * 0.3, -h * 0.15);
    cairo_line_to(cr, w / 2 - 5, h / 2 - 5);
    cairo_close_path(cr);
    Filled(cr, Hex(0x558b2f));
    if (o.detail == 1) {
        cairo_arc(cr, w * 0.2, -h * 0.22, w * 0.08, 0, 2 * M_PI);
        Filled(cr, Hex(0xffeb3b));
    }
}

// ---- composing -------------------------------------------------------------------------

void ComposeKitchen(Scene& s, tool::Rng& rng, unsigned seed) {
    // Pairs of tile colour and grout colour; seed % 5 selects one.
    static const unsigned tiles[5][2] = {{0xe8f4f8, 0xb0c8d4},
                                         {0xfff3e0, 0xd7c0a0},
                                         {0xe8f5e9, 0xa5c8a8},
                                         {0xfce4ec, 0xd8aab8},
                                         {0xeeeeee, 0xbdbdbd}};
    const auto& tile = tiles[seed % 5];
    Object wall = MakeObject(kWall, kLayerWall, 0, 0, rng.Uniform(38, 56), 0, rng);
    wall.colour = Hex(tile[0]);
    wall.colour2 = Hex(tile[1]);
    // The same bit of the seed decides about the window below, so a wall with shifted rows comes
    // without one.
    wall.detail = int(seed % 2);
    s.objects.push_back(wall);
    s.mottle = 0.05;

    // Items on one shelf share a base line, so only a few of them can be differences
    // (their tap areas would overlap): three or four shelves give enough.
    const int shelves = 3 + int((seed / 2) % 2);
    const double top = shelves == 4 ? rng.Uniform(110, 130) : rng.Uniform(160, 200);
    // The space from top down to 480 is divided evenly. Three shelves from 180 give a gap of 100
    // and boards at 268, 368 and 468; four from 120 give a gap of 90. The lowest board, 12 thick,
    // ends at 480.
    const double gap = (480 - top) / shelves;
    // AddPalette returns an index into s.palettes. One wood is picked for all the boards, and the
    // picture frame below uses the same palette.
    const int wood = s.AddPalette({Hex(0x8d6e63), Hex(0xa1887f), Hex(0x6d4c41), Hex(0xbcaaa4)});
    const Rgb board = Pick(s.palettes[size_t(wood)], rng);

    // Above the shelves, side by side in some order: a window or a picture, a clock, and a
    // rail of hanging utensils.
    const double upper = top - 30;
    const int clockColours =
        s.AddPalette({Hex(0xe53935), Hex(0x1e88e5), Hex(0x43a047), Hex(0xfdd835)});
    const int handles = s.AddPalette({Hex(0x6d4c41), Hex(0xe53935), Hex(0x212121), Hex(0x1e88e5)});
    std::vector<int> order = {0, 1, 2};
    // A shuffle that swaps place i with one from i to 2. Rng.Int includes both its ends, so the
    // last round swaps place 2 with itself.
    for (size_t i = 0; i < order.size(); ++i) {
        std::swap(order[i], order[size_t(rng.Int(int(i), 2))]);
    }
    // With four shelves upper is at most 100, so a window needs three shelves, an even seed and a
    // top above 180. Otherwise a picture takes the place if upper exceeds 90.
    const bool window = upper > 150 && seed % 2 == 0;
    // X is the left edge of the next fixture. What is placed moves it on by its width and a gap;
    // what is left out does not move it.
    double x = rng.Uniform(15, 40);
    for (int item : order) {
        if (item == 0) {
            if (window) {
                const double w = rng.Uniform(120, 150);
                Object win =
                    MakeObject(kWindow, kLayerFixtures, x + w / 2, upper / 2 + 5, w, 0, rng);
                // The height is limited to upper - 40 so that the window stays above the shelves:
                // with upper 155 and a width of 150, the ratio becomes 115 / 150, about 0.77,
                // instead of 0.8.
                win.aspect = std::min(0.8, (upper - 40) / w);
                win.colour = Hex(0xfafafa);
                win.colour2 = Hex(0x81d4fa);
                s.objects.push_back(win);
                x += w + rng.Uniform(25, 45);
            } else if (upper > 90) {
                const double w = rng.Uniform(60, 80);
                Object f =
                    MakeObject(kFrame, kLayerFixtures, x + w / 2, std::min(upper / 2 + 5, 110.0), w,
                               kTurn | kRecolour | kDetail, rng);
                // Palette and colour are set by hand because the frame starts as a darker tone of
                // the boards and not as a random entry of the palette.
                f.palette = wood;
                f.colour = Darker(board, 0.1);
                // Details is the number of variants the draw function knows, and detail the
                // current one, from 0 to details - 1. The two must agree with the cases in that
                // function.
                f.details = 2;
                f.detail = rng.Int(0, 1);
                f.angle = rng.Uniform(-0.08, 0.08);
                s.objects.push_back(f);
                x += w + rng.Uniform(25, 45);
            }
        } else if (item == 1 && upper > 70) {
            // With upper 80 the radius is 32 and the centre at 40, which leaves 8 units above the
            // clock. From 84 on the radius stays at 34.
            const double r = std::min(34.0, upper / 2 - 8);
            Object c = MakeObject(kClock, kLayerFixtures, x + r, std::min(upper / 2, 80.0), r,
                                  kRecolour | kDetail, rng);
            Paint(c, s, clockColours, rng);
            c.details = 6;
            c.detail = rng.Int(0, 5);
            s.objects.push_back(c);
            x += 2 * r + rng.Uniform(25, 45);
        } else if (item == 2) {
            // The longest utensil, a whisk of 62, ends about 69 below the rail, so 75 keeps it
            // above upper. The floor of 16 holds the rail inside the picture when upper is small.
            const double ry = std::max(16.0, upper - 75);
            const double w = std::min(rng.Uniform(170, 250), 480 - x);
            // The rail may not pass x = 480. If less than 100 units are left, the rail and its
            // utensils are dropped.
            if (w < 100) {
                continue;
            }
            Object rail = MakeObject(kRail, kLayerFixtures, 0, ry, 1, 0, rng);
            rail.habitat = Box{x, ry, x + w, ry};
            s.objects.push_back(rail);
            // Hooks start 22 units from the left end and stop 12 before the right one. The
            // shortest rail, 100 wide, gets two: one at 22 and one between 56 and 68.
            for (double ux = x + 22; ux < x + w - 12; ux += rng.Uniform(34, 46)) {
                Object u = MakeObject(kUtensil, kLayerHanging, ux, ry, rng.Uniform(50, 62),
                                      kRemove | kRecolour | kDetail, rng);
                Paint(u, s, handles, rng);
                u.details = 4;
                u.detail = rng.Int(0, 3);
                s.objects.push_back(u);
            }
            x += w + rng.Uniform(25, 45);
        }
    }

    // Several kinds share a palette: lids also colours the tins, china serves mugs and teapots,
    // and pastel serves plates, bowls and bottle labels.
    const int lids = s.AddPalette(
        {Hex(0xe53935), Hex(0x1e88e5), Hex(0xfdd835), Hex(0x43a047), Hex(0x8e24aa), Hex(0xfb8c00)});
    const int fills =
        s.AddPalette({Hex(0xffcc80), Hex(0xa1887f), Hex(0xfff59d), Hex(0xef9a9a), Hex(0xc5e1a5)});
    const int glass =
        s.AddPalette({Hex(0x2e7d32), Hex(0x1565c0), Hex(0x6d4c41), Hex(0xad1457), Hex(0x00838f)});
    const int china = s.AddPalette({Hex(0xe53935), Hex(0x1e88e5), Hex(0xfdd835), Hex(0x43a047),
                                    Hex(0xff8a65), Hex(0x8e24aa), Hex(0x263238)});
    const int pastel = s.AddPalette({Hex(0xfafafa), Hex(0xbbdefb), Hex(0xffe0b2), Hex(0xf8bbd0)});
    const int fruitColours =
        s.AddPalette({Hex(0xffca28), Hex(0xff7043), Hex(0x7cb342), Hex(0xab47bc)});
    const int covers = s.AddPalette(
        {Hex(0xc62828), Hex(0x1565c0), Hex(0x2e7d32), Hex(0xf9a825), Hex(0x6a1b9a), Hex(0x00838f)});
    const int pots = s.AddPalette({Hex(0xd7794a), Hex(0x90a4ae), Hex(0xfafafa)});

    for (int k = 0; k < shelves; ++k) {
        const double y = top + (k + 1) * gap - 12;
        Object shelf = MakeObject(kShelf, kLayerShelf, 0, y, 12, 0, rng);
        shelf.colour = board;
        s.objects.push_back(shelf);
        // The 30 units kept free are the board above, 12 thick, its brackets of 16 and 2 to spare.
        const double room = gap - 30;  // the height items may have
        const Box along{20, y, 480, y};
        x = rng.Uniform(14, 40);
        while (x < 470) {
            // The twelve values weight the choice: jars, mugs and books have two each, the other
            // kinds one.
            const int pick = rng.Int(0, 11);
            (void)room;
            Object o;
            double width = 0;
            if (pick <= 1) {
                // The 10 units off the room hold the lid, which stands 8 above the glass. With a
                // gap of 87.5 the room is 57.5 and a jar gets at most 47.5.
                const double h = std::min(room - 10, rng.Uniform(46, 70));
                // X is 0 for the moment, because the middle of the item is known after its width
                // has been worked out. The end of the loop fills it in.
                o = MakeObject(kJar, kLayerItems, 0, y, h,
                               kRemove | kCopy | kRecolour | kDetail | kResize, rng);
                o.aspect = rng.Uniform(0.6, 0.85);
                Paint(o, s, lids, rng);
                o.colour2 = Pick(s.palettes[size_t(fills)], rng);
                o.details = 3;
                o.detail = rng.Int(0, 2);
                width = h * o.aspect + 6;
            } else if (pick == 2) {
                const double h = std::min(room - 10, rng.Uniform(60, 85));
                o = MakeObject(kBottle, kLayerItems, 0, y, h, kRemove | kCopy | kRecolour | kResize,
                               rng);
                Paint(o, s, glass, rng);
                o.colour2 = Pick(s.palettes[size_t(pastel)], rng);
                width = h * 0.34 + 8;
            } else if (pick <= 4) {
                const double h = std::min(room - 10, rng.Uniform(26, 34));
                o = MakeObject(kMug, kLayerItems, 0, y, h,
                               kRemove | kCopy | kRecolour | kMirror | kDetail, rng);
                Paint(o, s, china, rng);
                o.details = 3;
                o.detail = rng.Int(0, 2);
                o.mirrored = rng.Chance(0.5);
                // The extra half height is for the handle. It is shared between both sides, since
                // a mirrored mug has its handle on the left.
                width = h * 1.5;
            } else if (pick == 5) {
                o = MakeObject(kPlates, kLayerItems, 0, y, rng.Uniform(50, 64),
                               kRemove | kRecolour | kDetail, rng);
                Paint(o, s, pastel, rng);
                o.details = 4;
                o.detail = rng.Int(0, 3);
                width = o.size + 6;
            } else if (pick == 6) {
                const double h = std::min(room - 10, rng.Uniform(30, 42));
                o = MakeObject(kTin, kLayerItems, 0, y, h, kRemove | kCopy | kRecolour | kDetail,
                               rng);
                Paint(o, s, lids, rng);
                o.details = 2;
                o.detail = rng.Int(0, 1);
                width = h * 0.75 + 6;
            } else if (pick == 7) {
                const double h = std::min(room - 10, rng.Uniform(40, 50));
                o = MakeObject(kTeapot, kLayerItems, 0, y, h,
                               kRemove | kRecolour | kMirror | kDetail, rng);
                Paint(o, s, china, rng);
                o.details = 2;
                o.detail = rng.Int(0, 1);
                o.mirrored = rng.Chance(0.5);
                width = h * 1.7;
            } else if (pick == 8) {
                const double h = std::min(room - 10, rng.Uniform(40, 52));
                o = MakeObject(kHerb, kLayerItems, 0, y, h, kRemove | kCopy | kRecolour | kDetail,
                               rng);
                Paint(o, s, pots, rng);
                o.details = 2;
                o.detail = rng.Int(0, 1);
                width = h * 0.8;
            } else if (pick == 9) {
                // A bowl with fruit on it.
                const double w = rng.Uniform(60, 76);
                o = MakeObject(kBowl, kLayerFront, 0, y, w, kRecolour | kDetail, rng);
                Paint(o, s, pastel, rng);
                o.details = 2;
                width = w + 8;
                o.x = x + width / 2;
                const Box heap{o.x - w * 0.3, y - w * 0.26, o.x + w * 0.3, y - w * 0.26};
                // The fruit stand side by side, a quarter of the bowl's width apart. In a bowl 70
                // wide the outer two start 15.4 above the shelf and the rim is at 21, so their
                // lowest 5.6 units are hidden behind it.
                for (int f = 0; f < 3; ++f) {
                    Object fr = MakeObject(kFruit, kLayerItems, o.x + (f - 1) * w * 0.25,
                                           y - w * 0.22 - (f == 1 ? 6 : 0), rng.Uniform(9, 11),
                                           kRemove | kCopy | kRecolour | kDetail, rng);
                    Paint(fr, s, fruitColours, rng);
                    fr.details = 2;
                    fr.detail = rng.Int(0, 1);
                    // Fruit get the narrow strip above the bowl as their habitat instead of the
                    // whole shelf, and equal limits fix their size.
                    fr.habitat = heap;
                    fr.minSize = fr.maxSize = fr.size;
                    s.objects.push_back(fr);
                }
                s.objects.push_back(o);
                x += width + rng.Uniform(6, 18);
                // The end of the loop must be skipped: it would add the bowl a second time and
                // give it the habitat of a shelf item.
                continue;
            } else {
                // Two to four books.
                const int books = rng.Int(2, 4);
                for (int b = 0; b < books; ++b) {
                    const double h = std::min(room - 8, rng.Uniform(50, 68));
                    Object book = MakeObject(kBook, kLayerItems, x + 7, y, h,
                                             kRemove | kRecolour | kDetail, rng);
                    book.aspect = rng.Uniform(0.18, 0.26);
                    Paint(book, s, covers, rng);
                    book.colour2 = Hex(0xfff8e1);
                    book.details = 3;
                    book.detail = rng.Int(0, 2);
                    book.habitat = along;
                    s.objects.push_back(book);
                    // The cursor moves by the book's own width and 1 unit, so a row stands almost
                    // closed: 60 high with an aspect of 0.2 takes 13 units.
                    x += h * book.aspect + 1;
                }
                x += rng.Uniform(8, 20);
                continue;
            }
            o.x = x + width / 2;
            // An item whose reserved width would pass 490 is dropped before it is added, and it
            // ends the shelf, even if a narrower one would still fit.
            if (o.x + width / 2 > 490) {
                break;
            }
            o.habitat = along;
            o.minSize = o.size * 0.75;
            // Growth is limited to 1.3 times the size and to the room less 4: with a room of 70,
            // an item of 55 may reach 66 and not 71.5.
            o.maxSize = std::min(o.size * 1.3, room - 4);
            s.objects.push_back(o);
            x += width + rng.Uniform(6, 20);
        }
    }
}

}  // namespace

const CSceneTheme& KitchenTheme() {
    // The theme is built on the first call and kept for the rest of the program, so the returned
    // reference stays valid. The entries below stand in the order of Kind.
    static const CSceneTheme theme("kitchen", ComposeKitchen,
                                   {{"wall", DrawWall},
                                    {"shelf", DrawShelf},
                                    {"window", DrawWindow},
                                    {"clock", DrawClock},
                                    {"rail", DrawRail},
                                    {"utensil", DrawUtensil},
                                    {"jar", DrawJar},
                                    {"bottle", DrawBottle},
                                    {"mug", DrawMug},
                                    {"plates", DrawPlates},
                                    {"tin", DrawTin},
                                    {"teapot", DrawTeapot},
                                    {"herb pot", DrawHerb},
                                    {"fruit", DrawFruit},
                                    {"bowl", DrawBowl},
                                    {"book", DrawBook},
                                    {"picture", DrawFrame}});
    return theme;
}

}  // namespace scene
