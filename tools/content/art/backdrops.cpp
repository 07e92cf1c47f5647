#include "art/backdrops.h"

#include <cmath>

#include "art/canvas.h"
#include "art/draw.h"
#include "art/glyphs.h"

namespace art {
namespace {

// The size of every full-screen background. Rows count downwards from the top, and many positions
// below are plain numbers chosen for this size, so changing it means moving them too.
constexpr int kW = 1280;
constexpr int kH = 800;

// Soft out-of-focus discs: the "lens" motif that runs through every screen.
void Bokeh(cairo_t* cr, unsigned seed, int count, double alpha) {
    for (int i = 0; i < count; ++i) {
        const double x = Hash01(seed, i, 1) * kW;
        const double y = Hash01(seed, i, 2) * kH;
        // The third hash picks the radius, at least 12: a hash of 0.5 gives 47.
        const double r = 12 + Hash01(seed, i, 3) * 70;
        cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
        // The alpha drops to 60 percent at 0.7 of the radius and to nothing at the rim, so the
        // disc shows no hard edge. With alpha 0.22 the stops are 0.22, 0.132 and 0.
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
        cairo_pattern_add_color_stop_rgba(g, 0.7, 1, 1, 1, alpha * 0.6);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        cairo_fill(cr);
        // cairo_set_source took its own reference, so this releases only ours; without it each
        // disc would leak a pattern.
        cairo_pattern_destroy(g);
    }
}

void DiagonalLines(cairo_t* cr, double alpha) {
    // Each line climbs at 45 degrees from the bottom edge to the top. Starting at -kH fills the
    // upper left corner, which lines starting at 0 would leave bare. A spacing of 28 along the
    // edge is about 19.8 across the lines, so 8 px strokes leave gaps of about 12.
    for (double x = -kH; x < kW; x += 28) {
        cairo_move_to(cr, x, kH);
        cairo_line_to(cr, x + kH, 0);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
}

void Sky(cairo_t* cr, unsigned seed) {
    // VerticalGradient sets the source and the paint after it covers the whole canvas, so this
    // must come before the lines and discs.
    VerticalGradient(cr, 0, kH, Hex(0x5fc4f0), Hex(0xc9ecff));
    cairo_paint(cr);
    DiagonalLines(cr, 0.05);
    Bokeh(cr, seed, 26, 0.22);
}

// A translucent rounded panel that groups what a scene puts on it.
void Panel(cairo_t* cr, double x, double y, double w, double h, double alpha) {
    // The shadow goes down first, so the panel lies over it.
    SoftShadow(cr, x, y, w, h, 30, 8, 0.18);
    RoundedRect(cr, x, y, w, h, 30);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kWhite, 0.9);
    // The stroke is centred on the edge, so the border reaches 2 px beyond the given rectangle.
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// A header or footer strip; a light one carries dark text (the catalogue's XP line).
void Band(cairo_t* cr, double y, double h, bool top, bool light = false) {
    if (light) {
        VerticalGradient(cr, y, y + h, Hex(0xfff8e6), Hex(0xf2dcae));
    } else {
        VerticalGradient(cr, y, y + h, Hex(0x2c3e6b), Hex(0x1f2a44));
    }
    cairo_rectangle(cr, 0, y, kW, h);
    cairo_fill(cr);
    // Forty dots, 32 apart, run from x 16 to 1264 and so span the width evenly. Without a new
    // sub-path for each, cairo would join the dots with lines.
    for (int i = 0; i < 40; ++i) {
        cairo_new_sub_path(cr);
        // Dots and stripe sit on the edge that faces the middle of the screen. The header of
        // Band(0, 116) has its dots at row 106 and its stripe at 112..116; the footer of Band(742,
        // 58) has them at 752 and 742..746.
        cairo_arc(cr, 16 + i * 32, top ? y + h - 10 : y + 10, 3, 0, 2 * M_PI);
    }
    SetColor(cr, palette::kGold, 0.55);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, top ? y + h - 4 : y, kW, 4);
    SetColor(cr, palette::kOrange);
    cairo_fill(cr);
}

// Writes the two-coloured name centred on cx. Both halves are measured first, and the second
// starts where the first one's advance ends. The save and restore pair keeps the font, line width
// and join from leaking to the caller.
void Wordmark(cairo_t* cr, double cx, double cy, double size) {
    cairo_save(cr);
    // Font and size have to be set before the text is measured, as the extents depend on both.
    Font::Instance().Select(cr);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t duo;
    cairo_text_extents_t scope;
    cairo_text_extents(cr, "Duo", &duo);
    cairo_text_extents(cr, "scope", &scope);
    const double total = duo.x_advance + scope.x_advance;
    const double x0 = cx - total / 2;
    // Text is placed by its baseline, so this drops it 0.36 of the size below cy: size 110 at row
    // 600 gives 639.6.
    const double base = cy + size * 0.36;
    struct Piece {
        const char* text;
        double x;
        Rgb colour;
    } pieces[2] = {{"Duo", x0, palette::kOrange}, {"scope", x0 + duo.x_advance, palette::kTeal}};
    for (const Piece& p : pieces) {
        // First pass: a thicker ink outline set a little lower, which shows as a drop edge below
        // the letters. At size 110 it is 17.6 px wide and 5.5 px down.
        cairo_move_to(cr, p.x, base + size * 0.05);
        cairo_text_path(cr, p.text);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, size * 0.16);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        // The stroke above consumed the path, so the text is laid out again, this time on the true
        // baseline.
        cairo_move_to(cr, p.x, base);
        cairo_text_path(cr, p.text);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, size * 0.12);
        cairo_stroke_preserve(cr);
        // Filling after the outline covers the inner half of the stroke, so the letters keep their
        // full width.
        VerticalGradient(cr, base - size * 0.75, base, Lighter(p.colour, 0.35), p.colour);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Two picture cards side by side with a lens over them: the Duoscope mark.
void Mark(cairo_t* cr, double cx, double cy, double s) {
    const Rgb skies[2] = {Hex(0x8fd3ff), Hex(0x8fd3ff)};
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        // The cards stand 0.27 s to either side and tilt outwards by 0.1 radian, almost 6 degrees.
        // For s = 420 each is about 202 px wide and, tilt aside, some 25 px apart.
        cairo_translate(cr, cx + (i == 0 ? -0.27 : 0.27) * s, cy);
        cairo_rotate(cr, i == 0 ? -0.1 : 0.1);
        const double w = s * 0.48;
        RoundedRect(cr, -w / 2, -w / 2, w, w, s * 0.06);
        SetColor(cr, palette::kWhite);
        cairo_fill_preserve(cr);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, s * 0.03);
        cairo_stroke(cr);
        const double p = w * 0.84;
        // This inner save bounds the clip to the picture; the outer one undoes the move and tilt.
        // Without the pair, the second card would be cut by the first card's clip.
        cairo_save(cr);
        RoundedRect(cr, -p / 2, -p / 2, p, p, s * 0.03);
        cairo_clip(cr);
        SetColor(cr, skies[i]);
        cairo_paint(cr);
        // The hill runs past no edge of the picture square; the clip rounds off its lower corners.
        cairo_move_to(cr, -p / 2, p / 2);
        cairo_curve_to(cr, -p / 4, -p * 0.05, p / 6, p * 0.05, p / 2, p * 0.1);
        cairo_line_to(cr, p / 2, p / 2);
        cairo_close_path(cr);
        SetColor(cr, palette::kLeaf);
        cairo_fill(cr);
        // The one difference between the two cards: the sun's colour and place.
        cairo_arc(cr, i == 0 ? -p * 0.2 : p * 0.2, -p * 0.22, p * 0.13, 0, 2 * M_PI);
        SetColor(cr, i == 0 ? palette::kGold : palette::kOrange);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_restore(cr);
    }
    const double lx = cx + s * 0.3;
    const double ly = cy + s * 0.12;
    // The handle is drawn before the glass, which then covers its inner end. An offset of 0.12 s
    // both ways is 0.17 s along the diagonal, right on the lens's rim.
    cairo_move_to(cr, lx + s * 0.12, ly + s * 0.12);
    cairo_line_to(cr, lx + s * 0.3, ly + s * 0.3);
    // Nothing restores this cap, so the context still has round caps when Mark returns.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, s * 0.1);
    cairo_stroke(cr);
    // The same line again, narrower: 0.06 s of colour over 0.1 s of ink leaves an outline of 0.02
    // s on each side.
    cairo_move_to(cr, lx + s * 0.12, ly + s * 0.12);
    cairo_line_to(cr, lx + s * 0.3, ly + s * 0.3);
    SetColor(cr, palette::kBerry);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    cairo_arc(cr, lx, ly, s * 0.17, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0.85, 0.95, 1, 0.45);
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, s * 0.045);
    cairo_stroke(cr);
    // With rows counting downwards, these angles run from just above the left side to the top,
    // which puts the glint at the upper left.
    cairo_arc(cr, lx, ly, s * 0.11, M_PI * 1.1, M_PI * 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
}

// Draws the frame outside the given rectangle, so the picture area keeps exactly w by h. From the
// outside in there are 4 px of ink and 6 px of cream; a caller has to leave 10 px free on every
// side, and more for the shadow.
void PictureFrame(cairo_t* cr, double x, double y, double w, double h) {
    SoftShadow(cr, x - 10, y - 10, w + 20, h + 20, 18, 8, 0.35);
    RoundedRect(cr, x - 10, y - 10, w + 20, h + 20, 18);
    SetColor(cr, palette::kInk);
    cairo_fill(cr);
    RoundedRect(cr, x - 6, y - 6, w + 12, h + 12, 14);
    VerticalGradient(cr, y, y + h, palette::kCream, Hex(0xe8d3a8));
    cairo_fill(cr);
    cairo_rectangle(cr, x, y, w, h);
    SetColor(cr, Hex(0x9aa5b8));
    cairo_fill(cr);
}

// The sky with rolling hills along the bottom, under the main menu and the settings.
void MainMenuHills(cairo_t* cr) {
    Sky(cr, 11);
    const Rgb hills[3] = {Hex(0x7ed08c), Hex(0x4fb56b), Hex(0x349455)};
    for (int i = 0; i < 3; ++i) {
        const double base = 640 + i * 45;
        cairo_move_to(cr, 0, kH);
        for (int x = 0; x <= kW; x += 16) {
            cairo_line_to(cr, x, base + std::sin(x / (180.0 - i * 30) + i * 1.7) * (26 - i * 4));
        }
        cairo_line_to(cr, kW, kH);
        cairo_close_path(cr);
        SetColor(cr, hills[i]);
        cairo_fill(cr);
    }
}

void MainMenu(cairo_t* cr) {
    MainMenuHills(cr);
    Mark(cr, 420, 330, 420);
    Wordmark(cr, 420, 600, 110);
    Text(cr, "Spot the differences!", 420, 690, 34, palette::kWhite, 0, 3);
    // The button column: play, help and the three round switches below them.
    Panel(cr, 860, 160, 356, 470, 0.35);
}

void Board(cairo_t* cr) {
    VerticalGradient(cr, 0, kH, Hex(0x8fd8f7), Hex(0xd8f1ff));
    cairo_paint(cr);
    // A faint grid of lenses behind the tiles.
    for (int y = 150; y < 760; y += 90) {
        // The division is on integers: y / 90 is 1 for row 150 and 2 for row 240, so rows start in
        // turn at x 85 and 40. That half-step shift staggers the lenses.
        for (int x = 40 + (y / 90 % 2) * 45; x < kW; x += 90) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, 18, 0, 2 * M_PI);
        }
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    Bokeh(cr, 23, 18, 0.18);
    // Drawn after the lenses and discs, which the opaque bands must cover. The footer's 742 + 58
    // ends on the bottom edge.
    Band(cr, 0, 116, true, true);
    Band(cr, 742, 58, false, true);
    cairo_save(cr);
    cairo_translate(cr, 0, 0);
    Mark(cr, 86, 58, 96);
    cairo_restore(cr);
    Wordmark(cr, 270, 56, 46);
}

void Levels(cairo_t* cr) {
    Sky(cr, 37);
    // The band holds the paging buttons and the close button; the panels hold the two
    // blocks of level buttons with their best times.
    Band(cr, 0, 112, true);
    Wordmark(cr, 640, 56, 56);
    // Two equal panels, 66..574 and 701..1209, that begin at row 118, just below the band's edge
    // at 112.
    Panel(cr, 66, 118, 508, 584, 0.4);
    Panel(cr, 701, 118, 508, 584, 0.4);
}

void Play(cairo_t* cr) {
    VerticalGradient(cr, 0, kH, Hex(0x3a4f85), Hex(0x1f2a44));
    cairo_paint(cr);
    DiagonalLines(cr, 0.03);
    Bokeh(cr, 41, 22, 0.08);
    // The top bar under the stars, the clock, the time and the tools.
    RoundedRect(cr, 20, 8, kW - 40, 88, 26);
    VerticalGradient(cr, 8, 96, Hex(0xfff8e6), Hex(0xf2dcae));
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    RoundedRect(cr, 40, 18, 310, 68, 20);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    RoundedRect(cr, 400, 18, 190, 68, 20);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
    // The picture frames and the sign between them are drawn by the game over this
    // background (picframe.png, the frame "differ"), so that they keep their shape on
    // every screen while the background stretches.
    Wordmark(cr, 643, 725, 44);
}

// The settings: one panel over the main menu's sky and hills, its title on a ribbon.
void Settings(cairo_t* cr) {
    MainMenuHills(cr);
    Panel(cr, 190, 96, 900, 640, 0.55);
    RoundedRect(cr, 470, 64, 340, 72, 30);
    VerticalGradient(cr, 64, 136, Lighter(palette::kPlum, 0.2), palette::kPlum);
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    Text(cr, "Settings", 640, 100, 40, palette::kWhite, 300, 3);
}

void Start(cairo_t* cr) {
    Sky(cr, 53);
    // This game's panel (top left) and the featured card's spot (bottom left).
    Panel(cr, 30, 130, 590, 270, 0.5);
    // The title over the strip.
    Mark(cr, 712, 250, 170);
    Wordmark(cr, 1020, 250, 74);
    Text(cr, "More sets to download", 934, 450, 28, palette::kWhite, 0, 2.5);
    // The strip window: a shelf from x 624 to 1244 and y 40 to 270 in the scene's
    // coordinates (rows 530 to 760 here), with the page dots near its bottom.
    RoundedRect(cr, 612, 518, 644, 254, 28);
    SetColor(cr, palette::kInk);
    cairo_fill(cr);
    RoundedRect(cr, 620, 526, 628, 238, 22);
    VerticalGradient(cr, 526, 764, Hex(0x33497a), Hex(0x24345c));
    cairo_fill(cr);
    cairo_rectangle(cr, 624, 530, 620, 230);
    VerticalGradient(cr, 530, 760, Hex(0x3b5590), Hex(0x2a3c68));
    cairo_fill(cr);
}

// The base tile of every icon. The 4 percent margin leaves room for the outer half of the outline:
// for s = 100 the tile starts at 4 and the ink at 2.25.
void Icon(cairo_t* cr, double s, Rgb top, Rgb bottom) {
    RoundedRect(cr, s * 0.04, s * 0.04, s * 0.92, s * 0.92, s * 0.22);
    VerticalGradient(cr, 0, s, top, bottom);
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, s * 0.035);
    cairo_stroke(cr);
}

// A pale patch over the upper part of the tile; it has to be drawn last, since it is meant to lie
// over the motif too.
void IconGloss(cairo_t* cr, double s) {
    RoundedRect(cr, s * 0.1, s * 0.08, s * 0.8, s * 0.36, s * 0.16);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.2);
    cairo_fill(cr);
}

}  // namespace

const std::vector<std::string>& BackgroundNames() {
    static const std::vector<std::string> names = {"bg1", "bg2", "bg3",
                                                   "bg4", "bg5", "start_background"};
    return names;
}

tool::Pixmap DrawBackground(const std::string& name) {
    void (*paint)(cairo_t*) = nullptr;
    if (name == "bg1") {
        paint = MainMenu;
    } else if (name == "bg2") {
        paint = Board;
    } else if (name == "bg3") {
        paint = Levels;
    } else if (name == "bg4") {
        paint = Play;
    } else if (name == "bg5") {
        paint = Settings;
    } else if (name == "start_background") {
        paint = Start;
    } else {
        return tool::Pixmap();
    }
    Canvas canvas(kW, kH);
    paint(canvas.Cr());
    return canvas.ToPixmap(3);
}

tool::Pixmap DrawPictureFrame() {
    Canvas canvas(kPictureFrameSide, kPictureFrameSide);
    const double inner = (kPictureFrameSide - 500) / 2.0;
    PictureFrame(canvas.Cr(), inner, inner, 500, 500);
    return canvas.ToPixmap(4);
}

tool::Pixmap DrawCompanyLogo() {
    // No background is painted, so the area around the mark and the name stays as the canvas
    // provides it.
    Canvas canvas(640, 320);
    Mark(canvas.Cr(), 320, 120, 200);
    Wordmark(canvas.Cr(), 320, 258, 78);
    return canvas.ToPixmap(4);
}

tool::Pixmap DrawGameIcon(int size) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.Cr();
    const double s = size;
    Icon(cr, s, Hex(0x7fd3ff), Hex(0x2f86c9));
    // A menu's smallest icons have a few pixels for the mark: there it fills the tile, and
    // the gloss, which would only blur it, is left out.
    if (size <= 32) {
        // The mark's centre is left of the tile's because the lens handle reaches about 0.65 of
        // the mark's size to the right, while the cards reach only a little over half to the left.
        // A 32 px icon gets a mark of about 23 px; at the smaller share below it would be under
        // 19.
        Mark(cr, s * 0.44, s * 0.48, s * 0.72);
    } else {
        Mark(cr, s * 0.44, s * 0.47, s * 0.58);
        IconGloss(cr, s);
    }
    return canvas.ToPixmap(4);
}

}  // namespace art
