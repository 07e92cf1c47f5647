/*
 * Builds icons as Cairo paths whose offsets are fractions of s around (cx, cy), then hands each
 * part to Stroke for line work or FillOutlined for solid shapes; both add an ink edge and use up
 * the path. Parts are painted back to front, so a later part can hide the joints of an earlier
 * one. Several glyphs add to the current path without clearing it, so a caller should have no path
 * pending. Source, line width, cap and join stay changed on the shared context afterwards.
 */
#include "art/glyphs.h"

#include <cmath>

namespace art::glyph {

// Paints the current path twice: in ink at 1.55 times the width, then in c at the width itself.
// For width 10 the ink is 15.5 wide and shows 2.75 beyond each edge. Subpaths stroked in one call
// share a single ink pass, so no ink line cuts through the colour where they cross.
static void Stroke(cairo_t* cr, Rgb c, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, width + width * 0.55);
    cairo_stroke_preserve(cr);
    SetColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// The ink line is centred on the edge and drawn after the fill, so the shape grows by line / 2 on
// each side. Cairo closes an open path for the fill but not for the stroke, which is why cornered
// outlines are closed before this call.
static void FillOutlined(cairo_t* cr, Rgb c, double line) {
    SetColor(cr, c);
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Cross(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    const double h = s * 0.32;
    cairo_move_to(cr, cx - h, cy - h);
    cairo_line_to(cr, cx + h, cy + h);
    cairo_move_to(cr, cx + h, cy - h);
    cairo_line_to(cr, cx - h, cy + h);
    Stroke(cr, c, s * 0.17);
}

void Check(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_move_to(cr, cx - s * 0.33, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.1, cy + s * 0.26);
    cairo_line_to(cr, cx + s * 0.36, cy - s * 0.24);
    Stroke(cr, c, s * 0.15);
}

// d mirrors the horizontal offsets, so the tip lies at cx + 0.3 * s for right and at cx - 0.3 * s
// for left. The shaft stops at 0.28 * s, where the strokes of the head cover its round end.
void Arrow(cairo_t* cr, double cx, double cy, double s, Rgb c, bool right) {
    const double d = right ? 1 : -1;
    cairo_move_to(cr, cx - d * s * 0.3, cy);
    cairo_line_to(cr, cx + d * s * 0.28, cy);
    cairo_move_to(cr, cx + d * s * 0.04, cy - s * 0.26);
    cairo_line_to(cr, cx + d * s * 0.3, cy);
    cairo_line_to(cr, cx + d * s * 0.04, cy + s * 0.26);
    Stroke(cr, c, s * 0.14);
}

void Note(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    const double line = s * 0.05;
    // The transform is active only while the arc is added. Cairo keeps path points already
    // transformed, so after the restore the head is still a tilted ellipse, but its outline is
    // stroked with an even width.
    cairo_save(cr);
    cairo_translate(cr, cx - s * 0.18, cy + s * 0.22);
    cairo_rotate(cr, -0.35);
    cairo_scale(cr, 1.25, 0.9);
    cairo_arc(cr, 0, 0, s * 0.11, 0, 2 * M_PI);
    cairo_restore(cr);
    FillOutlined(cr, c, line);
    cairo_save(cr);
    cairo_translate(cr, cx + s * 0.2, cy + s * 0.14);
    cairo_rotate(cr, -0.35);
    cairo_scale(cr, 1.25, 0.9);
    cairo_arc(cr, 0, 0, s * 0.11, 0, 2 * M_PI);
    cairo_restore(cr);
    FillOutlined(cr, c, line);
    cairo_move_to(cr, cx - s * 0.06, cy + s * 0.2);
    cairo_line_to(cr, cx - s * 0.06, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.32, cy - s * 0.38);
    cairo_line_to(cr, cx + s * 0.32, cy + s * 0.12);
    Stroke(cr, c, s * 0.07);
}

void Speaker(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_move_to(cr, cx - s * 0.34, cy - s * 0.1);
    cairo_line_to(cr, cx - s * 0.18, cy - s * 0.1);
    cairo_line_to(cr, cx + s * 0.04, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.04, cy + s * 0.3);
    cairo_line_to(cr, cx - s * 0.18, cy + s * 0.1);
    cairo_line_to(cr, cx - s * 0.34, cy + s * 0.1);
    cairo_close_path(cr);
    FillOutlined(cr, c, s * 0.05);
    // An empty path keeps cairo_arc from drawing a line from a leftover point to the start of the
    // wave. Angle 0 points right, so -0.8 to 0.8 radians opens the wave away from the cone.
    cairo_new_path(cr);
    cairo_arc(cr, cx + s * 0.06, cy, s * 0.16, -0.8, 0.8);
    Stroke(cr, c, s * 0.06);
    cairo_new_path(cr);
    cairo_arc(cr, cx + s * 0.06, cy, s * 0.3, -0.8, 0.8);
    Stroke(cr, c, s * 0.06);
}

void Slash(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_move_to(cr, cx - s * 0.36, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.36, cy + s * 0.36);
    Stroke(cr, c, s * 0.09);
}

void Trophy(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    const double line = s * 0.05;
    // Handles.
    cairo_new_path(cr);
    cairo_arc(cr, cx - s * 0.22, cy - s * 0.14, s * 0.11, M_PI * 0.5, M_PI * 1.5);
    Stroke(cr, c, s * 0.05);
    cairo_new_path(cr);
    // cairo_arc would raise the end angle from -90 to 270 degrees and pass through 180, bulging
    // left like the other handle. The negative arc passes through 0 and bulges right.
    cairo_arc_negative(cr, cx + s * 0.22, cy - s * 0.14, s * 0.11, M_PI * 0.5, -M_PI * 0.5);
    Stroke(cr, c, s * 0.05);
    // Cup.
    cairo_move_to(cr, cx - s * 0.24, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.24, cy - s * 0.3);
    cairo_curve_to(cr, cx + s * 0.24, cy + s * 0.02, cx + s * 0.1, cy + s * 0.1, cx + s * 0.05,
                   cy + s * 0.12);
    cairo_line_to(cr, cx + s * 0.05, cy + s * 0.24);
    cairo_line_to(cr, cx + s * 0.18, cy + s * 0.24);
    cairo_line_to(cr, cx + s * 0.18, cy + s * 0.34);
    cairo_line_to(cr, cx - s * 0.18, cy + s * 0.34);
    cairo_line_to(cr, cx - s * 0.18, cy + s * 0.24);
    cairo_line_to(cr, cx - s * 0.05, cy + s * 0.24);
    cairo_line_to(cr, cx - s * 0.05, cy + s * 0.12);
    cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.1, cx - s * 0.24, cy + s * 0.02, cx - s * 0.24,
                   cy - s * 0.3);
    cairo_close_path(cr);
    FillOutlined(cr, c, line);
    StarPath(cr, cx, cy - s * 0.12, s * 0.09, s * 0.04, 5);
    SetColor(cr, palette::kWhite, 0.9);
    cairo_fill(cr);
}

// The handle goes first, so the lens hides its inner end: it starts at 0.75 * r on both axes,
// about 1.06 * r from the lens centre. Only the rim takes c; handle and glass have fixed colours.
void Magnifier(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    const double r = s * 0.24;
    const double ox = cx - s * 0.07;
    const double oy = cy - s * 0.07;
    cairo_move_to(cr, ox + r * 0.75, oy + r * 0.75);
    cairo_line_to(cr, cx + s * 0.36, cy + s * 0.36);
    Stroke(cr, Hex(0x8a5a2b), s * 0.13);
    cairo_new_path(cr);
    cairo_arc(cr, ox, oy, r, 0, 2 * M_PI);
    SetColor(cr, Hex(0xcfefff), 0.95);
    cairo_fill_preserve(cr);
    Stroke(cr, c, s * 0.08);
    cairo_new_path(cr);
    cairo_arc(cr, ox, oy, r * 0.62, M_PI * 1.1, M_PI * 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
}

// handAngle is in radians clockwise from twelve: 0 points up and pi / 2 points right. The dial
// sits 0.06 * s low to make room for the knob on top, whose lower edge the rim covers.
void Stopwatch(cairo_t* cr, double cx, double cy, double s, Rgb c, double handAngle) {
    const double r = s * 0.32;
    const double oy = cy + s * 0.06;
    cairo_rectangle(cr, cx - s * 0.07, oy - r - s * 0.14, s * 0.14, s * 0.1);
    FillOutlined(cr, c, s * 0.04);
    cairo_new_path(cr);
    cairo_arc(cr, cx, oy, r, 0, 2 * M_PI);
    SetColor(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    Stroke(cr, c, s * 0.08);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        // Ticks end at 0.9 * r, so those at 12, 3, 6 and 9 are 0.18 * r long and the others 0.08 *
        // r.
        const double in = i % 3 == 0 ? 0.72 : 0.82;
        cairo_move_to(cr, cx + std::sin(a) * r * in, oy - std::cos(a) * r * in);
        cairo_line_to(cr, cx + std::sin(a) * r * 0.9, oy - std::cos(a) * r * 0.9);
    }
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, oy);
    cairo_line_to(cr, cx + std::sin(handAngle) * r * 0.72, oy - std::cos(handAngle) * r * 0.72);
    SetColor(cr, palette::kBerry);
    cairo_set_line_width(cr, s * 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_arc(cr, cx, oy, s * 0.04, 0, 2 * M_PI);
    SetColor(cr, palette::kInk);
    cairo_fill(cr);
}

// The outline reaches 0.42 * s + 0.05 * s = 0.47 * s from the centre, so the badge fits a square
// of side s. The plus is stroked directly rather than through Stroke, so it has no ink border.
void PlusBadge(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_arc(cr, cx, cy, s * 0.42, 0, 2 * M_PI);
    FillOutlined(cr, c, s * 0.1);
    cairo_move_to(cr, cx - s * 0.2, cy);
    cairo_line_to(cr, cx + s * 0.2, cy);
    cairo_move_to(cr, cx, cy - s * 0.2);
    cairo_line_to(cr, cx, cy + s * 0.2);
    SetColor(cr, palette::kWhite);
    cairo_set_line_width(cr, s * 0.14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void Snowflake(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3;
        const double dx = std::cos(a);
        const double dy = std::sin(a);
        const double r = s * 0.38;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + dx * r, cy + dy * r);
        for (double t : {0.5, 0.75}) {
            const double bx = cx + dx * r * t;
            const double by = cy + dy * r * t;
            // Branches shorten towards the tip: 0.12 * s * 0.85 = 0.102 * s halfway along the arm
            // and 0.087 * s at three quarters.
            const double l = s * 0.12 * (1.1 - t * 0.5);
            for (double side : {-1.0, 1.0}) {
                const double ba = a + side * 0.8;
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx + std::cos(ba) * l, by + std::sin(ba) * l);
            }
        }
    }
    Stroke(cr, c, s * 0.06);
}

void Skip(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    // The triangles span -0.28 to 0 and 0 to 0.28 of s, so the first tip touches the back of the
    // second. The bar starts at 0.26 * s and is drawn last, over the second tip.
    for (double off : {-0.2, 0.08}) {
        cairo_move_to(cr, cx + s * (off - 0.08), cy - s * 0.26);
        cairo_line_to(cr, cx + s * (off + 0.2), cy);
        cairo_line_to(cr, cx + s * (off - 0.08), cy + s * 0.26);
        cairo_close_path(cr);
        FillOutlined(cr, c, s * 0.05);
    }
    cairo_rectangle(cr, cx + s * 0.26, cy - s * 0.26, s * 0.08, s * 0.52);
    FillOutlined(cr, c, s * 0.05);
}

void Trash(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    const double line = s * 0.05;
    cairo_move_to(cr, cx - s * 0.24, cy - s * 0.16);
    cairo_line_to(cr, cx + s * 0.24, cy - s * 0.16);
    cairo_line_to(cr, cx + s * 0.19, cy + s * 0.34);
    cairo_line_to(cr, cx - s * 0.19, cy + s * 0.34);
    cairo_close_path(cr);
    FillOutlined(cr, c, line);
    RoundedRect(cr, cx - s * 0.3, cy - s * 0.28, s * 0.6, s * 0.1, s * 0.03);
    FillOutlined(cr, c, line);
    RoundedRect(cr, cx - s * 0.09, cy - s * 0.36, s * 0.18, s * 0.1, s * 0.03);
    FillOutlined(cr, c, line);
    for (double x : {-0.09, 0.0, 0.09}) {
        cairo_move_to(cr, cx + s * x, cy - s * 0.06);
        cairo_line_to(cr, cx + s * x * 0.85, cy + s * 0.26);
    }
    SetColor(cr, palette::kInk, 0.6);
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
}

// The shackle is drawn before the body, which covers the ends of its legs. The left leg is a
// subpath of its own that meets the arc at the same point, and the round caps close that seam.
void Lock(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - s * 0.06, s * 0.18, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + s * 0.18, cy + s * 0.02);
    cairo_move_to(cr, cx - s * 0.18, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.18, cy - s * 0.06);
    Stroke(cr, Hex(0xb0b6c0), s * 0.07);
    RoundedRect(cr, cx - s * 0.28, cy, s * 0.56, s * 0.38, s * 0.06);
    FillOutlined(cr, c, s * 0.05);
    cairo_arc(cr, cx, cy + s * 0.17, s * 0.06, 0, 2 * M_PI);
    SetColor(cr, palette::kInk);
    cairo_fill(cr);
}

void DownArrow(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_move_to(cr, cx - s * 0.14, cy - s * 0.4);
    cairo_line_to(cr, cx + s * 0.14, cy - s * 0.4);
    cairo_line_to(cr, cx + s * 0.14, cy);
    cairo_line_to(cr, cx + s * 0.34, cy);
    cairo_line_to(cr, cx, cy + s * 0.4);
    cairo_line_to(cr, cx - s * 0.34, cy);
    cairo_line_to(cr, cx - s * 0.14, cy);
    cairo_close_path(cr);
    FillOutlined(cr, c, s * 0.07);
}

void Gear(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    const int teeth = 8;
    const double outer = s * 0.42;
    const double root = s * 0.32;
    for (int i = 0; i < teeth * 4; ++i) {
        // Each tooth: up the flank, across the top, down, across the root.
        const double a = (i / 4 + (i % 4) * 0.25 - 0.12) * 2 * M_PI / teeth;
        // Integer i / 4 is the tooth and i % 4 its corner; corners 1 and 2 lie on the outer
        // radius. A tooth takes 45 degrees: tooth 0 has corners at -5.4, 5.85, 17.1 and 28.35
        // degrees, and tooth 1 starts at 39.6.
        const double r = (i % 4 == 1 || i % 4 == 2) ? outer : root;
        const double x = cx + std::cos(a) * r;
        const double y = cy + std::sin(a) * r;
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
    // Without a new subpath the arc would be joined to the outline by a line. The even-odd rule
    // leaves this inner circle unfilled, while FillOutlined still inks its edge.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, s * 0.13, 2 * M_PI, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    FillOutlined(cr, c, s * 0.06);
    // The fill rule belongs to the shared context, so it goes back to Cairo's default before other
    // shapes are filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void Pause(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    for (double side : {-1.0, 1.0}) {
        // Each bar spans 0.05 to 0.23 of s from the centre. Its outline takes another 0.03 * s of
        // the gap, which leaves 0.04 * s open between the inked bars.
        RoundedRect(cr, cx + side * s * 0.14 - s * 0.09, cy - s * 0.3, s * 0.18, s * 0.6, s * 0.05);
        FillOutlined(cr, c, s * 0.06);
    }
}

// Reaching 0.3 * s to the right but 0.2 * s to the left puts the centroid of the triangle close to
// cx.
void Play(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_move_to(cr, cx - s * 0.2, cy - s * 0.3);
    cairo_line_to(cr, cx + s * 0.3, cy);
    cairo_line_to(cr, cx - s * 0.2, cy + s * 0.3);
    cairo_close_path(cr);
    FillOutlined(cr, c, s * 0.06);
}

}  // namespace art::glyph
