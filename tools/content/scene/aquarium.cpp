// The aquarium: blue water with light rays, a sandy floor, rocks, coral and swaying weed,
// a castle, shells and starfish, a crab, bubbles and a shoal of striped fish.
#include <cmath>

#include "scene/painter.h"
#include "scene/themes.h"

namespace scene {

using art::Darker;
using art::Hex;
using art::Lighter;
using art::SetColor;

static void Fish(cairo_t* cr, tool::Rng& rng, double x, double y, double s) {
    const bool left = rng.Chance(0.5);
    const Rgb body = Bright(rng);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (left) {
        cairo_scale(cr, -1, 1);
    }
    cairo_move_to(cr, -s * 0.9, 0);
    cairo_line_to(cr, -s * 1.4, -s * 0.45);
    cairo_line_to(cr, -s * 1.3, 0);
    cairo_line_to(cr, -s * 1.4, s * 0.45);
    cairo_close_path(cr);
    Outlined(cr, Darker(body, 0.15), 1.3);
    cairo_move_to(cr, -s * 0.2, -s * 0.45);
    cairo_line_to(cr, s * 0.2, -s * 0.8);
    cairo_line_to(cr, s * 0.4, -s * 0.4);
    cairo_close_path(cr);
    Outlined(cr, Darker(body, 0.1), 1.2);
    cairo_save(cr);
    cairo_scale(cr, s, s * 0.55);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    Shaded(cr, body, -s * 0.55, s * 0.55, 1.4);
    if (rng.Chance(0.6)) {
        const Rgb stripe = rng.Chance(0.5) ? Hex(0xffffff) : Darker(body, 0.45);
        for (double sx : {-0.35, 0.15}) {
            cairo_save(cr);
            cairo_translate(cr, s * sx, 0);
            cairo_scale(cr, s * 0.12, s * 0.48);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            SetColor(cr, stripe, 0.9);
            cairo_fill(cr);
        }
    }
    cairo_arc(cr, s * 0.55, -s * 0.1, s * 0.14, 0, 2 * M_PI);
    SetColor(cr, Hex(0xffffff));
    cairo_fill(cr);
    cairo_arc(cr, s * 0.58, -s * 0.1, s * 0.07, 0, 2 * M_PI);
    SetColor(cr, Hex(0x111111));
    cairo_fill(cr);
    cairo_restore(cr);
}

static void Weed(cairo_t* cr, tool::Rng& rng, double x, double base, double h) {
    const Rgb green = Hsv(rng.Uniform(90, 160), 0.65, rng.Uniform(0.45, 0.7));
    const double sway = rng.Uniform(-20, 20);
    for (int k = 0; k < 3; ++k) {
        const double ox = x + (k - 1) * 7;
        cairo_move_to(cr, ox - 4, base);
        cairo_curve_to(cr, ox - 20 + sway, base - h * 0.4, ox + 20 + sway, base - h * 0.7,
                       ox + sway * 0.5, base - h * (0.8 + 0.1 * k));
        cairo_curve_to(cr, ox + 24 + sway, base - h * 0.7, ox - 14 + sway, base - h * 0.4, ox + 4,
                       base);
        cairo_close_path(cr);
        Shaded(cr, green, base - h, base, 1.2);
    }
}

static void Coral(cairo_t* cr, tool::Rng& rng, double x, double base, double h) {
    const Rgb c = Hsv(rng.Uniform(-20, 40), 0.7, 0.95);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + rng.Uniform(-0.8, 0.8);
        const double len = h * rng.Uniform(0.5, 1.0);
        const double ex = x + std::cos(a) * len;
        const double ey = base + std::sin(a) * len;
        cairo_move_to(cr, x, base);
        cairo_line_to(cr, ex, ey);
        SetColor(cr, Darker(c, 0.4));
        cairo_set_line_width(cr, 11);
        cairo_stroke(cr);
        cairo_move_to(cr, x, base);
        cairo_line_to(cr, ex, ey);
        SetColor(cr, c);
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
        cairo_arc(cr, ex, ey, 5, 0, 2 * M_PI);
        SetColor(cr, Lighter(c, 0.4));
        cairo_fill(cr);
    }
}

static void Castle(cairo_t* cr, tool::Rng& rng, double x, double base) {
    const Rgb stone = Hsv(rng.Uniform(20, 50), 0.2, 0.8);
    cairo_rectangle(cr, x, base - 70, 90, 70);
    Shaded(cr, stone, base - 70, base);
    for (double tx : {-10.0, 70.0}) {
        cairo_rectangle(cr, x + tx, base - 110, 30, 110);
        Shaded(cr, stone, base - 110, base);
        for (int b = 0; b < 3; ++b) {
            cairo_rectangle(cr, x + tx + b * 11, base - 118, 8, 9);
            Shaded(cr, stone, base - 118, base - 109);
        }
        cairo_rectangle(cr, x + tx + 10, base - 90, 10, 16);
        SetColor(cr, Hex(0x263238));
        cairo_fill(cr);
    }
    cairo_arc(cr, x + 45, base - 24, 16, M_PI, 2 * M_PI);
    cairo_line_to(cr, x + 61, base);
    cairo_line_to(cr, x + 29, base);
    cairo_close_path(cr);
    SetColor(cr, Hex(0x263238));
    cairo_fill(cr);
    cairo_move_to(cr, x + 85, base - 118);
    cairo_line_to(cr, x + 85, base - 150);
    SetColor(cr, Hex(0x37474f));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, x + 85, base - 150);
    cairo_line_to(cr, x + 110, base - 142);
    cairo_line_to(cr, x + 85, base - 134);
    cairo_close_path(cr);
    Outlined(cr, Bright(rng), 1);
}

static void Starfish(cairo_t* cr, tool::Rng& rng, double x, double y, double s) {
    art::StarPath(cr, x, y, s, s * 0.45, 5, rng.Uniform(0, 1));
    Shaded(cr, Hsv(rng.Uniform(0, 40), 0.75, 0.95), y - s, y + s);
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, x + rng.Uniform(-0.4, 0.4) * s, y + rng.Uniform(-0.4, 0.4) * s, 1.6, 0,
                  2 * M_PI);
        SetColor(cr, Hex(0xfff3e0));
        cairo_fill(cr);
    }
}

static void Shell(cairo_t* cr, tool::Rng& rng, double x, double y, double s) {
    const Rgb c = Hsv(rng.Uniform(0, 50), 0.35, 0.98);
    cairo_move_to(cr, x, y + s * 0.4);
    cairo_arc(cr, x, y + s * 0.4, s, M_PI * 1.15, M_PI * 1.85);
    cairo_close_path(cr);
    Shaded(cr, c, y - s, y + s * 0.4);
    for (int i = 1; i < 5; ++i) {
        const double a = M_PI * (1.15 + 0.7 * i / 5);
        cairo_move_to(cr, x, y + s * 0.4);
        cairo_line_to(cr, x + std::cos(a) * s * 0.9, y + s * 0.4 + std::sin(a) * s * 0.9);
    }
    SetColor(cr, Darker(c, 0.35));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

static void Crab(cairo_t* cr, double x, double y, double s) {
    const Rgb red = Hex(0xe64a19);
    for (double side : {-1.0, 1.0}) {
        for (int leg = 0; leg < 3; ++leg) {
            cairo_move_to(cr, x + side * s * 0.5, y + leg * s * 0.15);
            cairo_line_to(cr, x + side * s * 1.1, y + s * 0.3 + leg * s * 0.15);
        }
        SetColor(cr, Darker(red, 0.3));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_arc(cr, x + side * s * 1.0, y - s * 0.5, s * 0.28, 0, 2 * M_PI);
        Outlined(cr, red, 1.2);
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s * 0.8, s * 0.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    Shaded(cr, red, y - s * 0.5, y + s * 0.5);
    for (double side : {-1.0, 1.0}) {
        cairo_arc(cr, x + side * s * 0.25, y - s * 0.55, s * 0.12, 0, 2 * M_PI);
        Outlined(cr, Hex(0xffffff), 1);
    }
}

void DrawAquarium(cairo_t* cr, tool::Rng& rng) {
    VerticalGradient(cr, 0, kSize, Hex(0x4fc3f7), Hex(0x01579b));
    cairo_paint(cr);
    for (int i = 0; i < 5; ++i) {
        const double rx = rng.Uniform(0, kSize);
        cairo_move_to(cr, rx, 0);
        cairo_line_to(cr, rx + 40, 0);
        cairo_line_to(cr, rx + 120, 420);
        cairo_line_to(cr, rx + 50, 420);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 0, kSize);
    for (int x = 0; x <= kSize; x += 10) {
        cairo_line_to(cr, x, 410 + std::sin(x / 50.0 + rng.Uniform(0, 1)) * 8);
    }
    cairo_line_to(cr, kSize, kSize);
    cairo_close_path(cr);
    VerticalGradient(cr, 400, kSize, Hex(0xffe0a3), Hex(0xd4a85a));
    cairo_fill(cr);
    for (int i = 0; i < 120; ++i) {
        cairo_arc(cr, rng.Uniform(0, kSize), rng.Uniform(415, kSize), rng.Uniform(0.8, 2), 0,
                  2 * M_PI);
        SetColor(cr, rng.Chance(0.5) ? Hex(0xb08850) : Hex(0xfff3d0), 0.7);
        cairo_fill(cr);
    }
    Castle(cr, rng, rng.Uniform(40, 340), 430);
    for (int i = 0; i < 4; ++i) {
        const double rx = rng.Uniform(0, kSize);
        cairo_save(cr);
        cairo_translate(cr, rx, 430);
        cairo_scale(cr, rng.Uniform(30, 50), rng.Uniform(18, 30));
        cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
        cairo_restore(cr);
        Shaded(cr, Hsv(rng.Uniform(180, 240), 0.15, rng.Uniform(0.45, 0.65)), 400, 430);
    }
    for (int i = 0; i < 6; ++i) {
        Weed(cr, rng, rng.Uniform(10, 490), 440, rng.Uniform(90, 190));
    }
    for (int i = 0; i < 3; ++i) {
        Coral(cr, rng, rng.Uniform(20, 480), 445, rng.Uniform(40, 70));
    }
    for (int i = 0; i < 3; ++i) {
        Starfish(cr, rng, rng.Uniform(20, 480), rng.Uniform(450, 490), rng.Uniform(12, 18));
    }
    for (int i = 0; i < 3; ++i) {
        Shell(cr, rng, rng.Uniform(20, 480), rng.Uniform(455, 490), rng.Uniform(9, 14));
    }
    Crab(cr, rng.Uniform(60, 440), rng.Uniform(460, 480), rng.Uniform(14, 18));
    for (int i = 0; i < 10; ++i) {
        Fish(cr, rng, rng.Uniform(40, 460), rng.Uniform(40, 380), rng.Uniform(14, 30));
    }
    for (int i = 0; i < 24; ++i) {
        const double r = rng.Uniform(2, 7);
        cairo_arc(cr, rng.Uniform(10, 490), rng.Uniform(10, 400), r, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

}  // namespace scene
