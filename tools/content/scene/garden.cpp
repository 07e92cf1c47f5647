// The garden: sky and hills, a cottage, a fence, trees and a crowd of flowers, bushes,
// butterflies, mushrooms and stepping stones on textured grass.
#include <cmath>

#include "scene/painter.h"
#include "scene/themes.h"

namespace scene {

using art::Darker;
using art::Hex;
using art::Lighter;

static void Cottage(cairo_t* cr, tool::Rng& rng, double x, double ground, double w) {
    const double h = w * 0.7;
    const Rgb wall = Hsv(rng.Uniform(20, 60), 0.25, 0.95);
    cairo_rectangle(cr, x, ground - h, w, h);
    Shaded(cr, wall, ground - h, ground);
    cairo_move_to(cr, x - w * 0.1, ground - h);
    cairo_line_to(cr, x + w / 2, ground - h - w * 0.45);
    cairo_line_to(cr, x + w * 1.1, ground - h);
    cairo_close_path(cr);
    Shaded(cr, Hsv(rng.Uniform(0, 20), 0.7, 0.75), ground - h - w * 0.45, ground - h);
    cairo_rectangle(cr, x + w * 0.4, ground - h * 0.55, w * 0.2, h * 0.55);
    Shaded(cr, Hex(0x7b4a22), ground - h * 0.55, ground);
    for (double wx : {0.1, 0.7}) {
        cairo_rectangle(cr, x + w * wx, ground - h * 0.8, w * 0.2, w * 0.18);
        Shaded(cr, Hex(0x9fd8ff), ground - h * 0.8, ground - h * 0.8 + w * 0.18);
        cairo_move_to(cr, x + w * (wx + 0.1), ground - h * 0.8);
        cairo_line_to(cr, x + w * (wx + 0.1), ground - h * 0.8 + w * 0.18);
        art::SetColor(cr, Darker(wall, 0.5));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, x + w * 0.72, ground - h - w * 0.38, w * 0.12, w * 0.22);
    Shaded(cr, Hex(0xa0522d), ground - h - w * 0.4, ground - h);
}

static void Fence(cairo_t* cr, double y, double h) {
    const Rgb wood = Hex(0xf5e6c8);
    cairo_rectangle(cr, 0, y + h * 0.25, kSize, h * 0.12);
    Shaded(cr, wood, y, y + h);
    cairo_rectangle(cr, 0, y + h * 0.65, kSize, h * 0.12);
    Shaded(cr, wood, y, y + h);
    for (double x = 6; x < kSize; x += 26) {
        cairo_move_to(cr, x, y + h);
        cairo_line_to(cr, x, y + 8);
        cairo_line_to(cr, x + 8, y);
        cairo_line_to(cr, x + 16, y + 8);
        cairo_line_to(cr, x + 16, y + h);
        cairo_close_path(cr);
        Shaded(cr, wood, y, y + h);
    }
}

static void Butterfly(cairo_t* cr, tool::Rng& rng, double x, double y, double s) {
    const Rgb wing = Bright(rng);
    for (double side : {-1.0, 1.0}) {
        cairo_save(cr);
        cairo_translate(cr, x + side * s * 0.5, y - s * 0.2);
        cairo_scale(cr, s * 0.55, s * 0.45);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        Outlined(cr, wing, 1.2);
        cairo_arc(cr, x + side * s * 0.4, y + s * 0.35, s * 0.3, 0, 2 * M_PI);
        Outlined(cr, Lighter(wing, 0.3), 1.2);
        cairo_arc(cr, x + side * s * 0.55, y - s * 0.25, s * 0.14, 0, 2 * M_PI);
        art::SetColor(cr, Hex(0xffffff), 0.8);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, x - s * 0.08, y - s * 0.5, s * 0.16, s * 1.0);
    art::SetColor(cr, Hex(0x3e2723));
    cairo_fill(cr);
}

static void Mushroom(cairo_t* cr, tool::Rng& rng, double x, double y, double s) {
    cairo_rectangle(cr, x - s * 0.18, y - s * 0.5, s * 0.36, s * 0.5);
    Shaded(cr, Hex(0xfff3e0), y - s * 0.5, y);
    cairo_arc(cr, x, y - s * 0.5, s * 0.55, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    const Rgb cap = rng.Chance(0.5) ? Hex(0xe53935) : Hex(0x8d6e63);
    Shaded(cr, cap, y - s * 1.05, y - s * 0.5);
    for (int i = 0; i < 4; ++i) {
        cairo_arc(cr, x + rng.Uniform(-0.35, 0.35) * s, y - s * rng.Uniform(0.65, 0.9), s * 0.08, 0,
                  2 * M_PI);
        art::SetColor(cr, Hex(0xffffff));
        cairo_fill(cr);
    }
}

void DrawGarden(cairo_t* cr, tool::Rng& rng) {
    VerticalGradient(cr, 0, 260, Hex(0x64b5f6), Hex(0xd6efff));
    cairo_paint(cr);
    const double sunX = rng.Uniform(60, 440);
    cairo_arc(cr, sunX, 60, 34, 0, 2 * M_PI);
    Shaded(cr, Hex(0xffd54f), 26, 94, 2);
    for (int i = 0; i < 3; ++i) {
        Cloud(cr, rng.Uniform(40, 460), rng.Uniform(40, 130), rng.Uniform(60, 110), 0.95);
    }
    for (int i = 0; i < 2; ++i) {
        const double base = 200 + i * 30;
        cairo_move_to(cr, 0, kSize);
        for (int x = 0; x <= kSize; x += 10) {
            cairo_line_to(cr, x, base + std::sin(x / 70.0 + rng.Uniform(0, 6)) * 16);
        }
        cairo_line_to(cr, kSize, kSize);
        cairo_close_path(cr);
        Shaded(cr, i == 0 ? Hex(0x9ccc65) : Hex(0x7cb342), base - 20, kSize);
    }
    Cottage(cr, rng, rng.Uniform(40, 300), 262, rng.Uniform(110, 150));
    Tree(cr, rng, rng.Uniform(20, 120), 265, rng.Uniform(110, 150));
    Tree(cr, rng, rng.Uniform(380, 480), 265, rng.Uniform(110, 150));
    Fence(cr, 222, 46);
    cairo_rectangle(cr, 0, 262, kSize, kSize - 262);
    VerticalGradient(cr, 262, kSize, Hex(0x8bc34a), Hex(0x558b2f));
    cairo_fill(cr);
    // Stepping stones wind down the lawn.
    double sx = rng.Uniform(180, 320);
    for (double sy = 290; sy < kSize; sy += 42) {
        cairo_save(cr);
        cairo_translate(cr, sx, sy);
        cairo_scale(cr, 30, 12 + (sy - 290) / 30);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        Shaded(cr, Hex(0xbcaaa4), sy - 15, sy + 15);
        sx += rng.Uniform(-30, 30);
    }
    for (int i = 0; i < 5; ++i) {
        const double bx = rng.Uniform(20, 480);
        const double by = rng.Uniform(300, 470);
        for (int k = 0; k < 4; ++k) {
            cairo_arc(cr, bx + (k - 1.5) * 16, by - (k % 2) * 10, 20, 0, 2 * M_PI);
            Shaded(cr, Hsv(rng.Uniform(95, 135), 0.6, 0.55), by - 30, by + 20);
        }
    }
    for (int i = 0; i < 26; ++i) {
        Flower(cr, rng, rng.Uniform(10, 490), rng.Uniform(280, 440), rng.Uniform(7, 13),
               Bright(rng));
    }
    for (int i = 0; i < 4; ++i) {
        Mushroom(cr, rng, rng.Uniform(20, 480), rng.Uniform(330, 490), rng.Uniform(14, 24));
    }
    for (int i = 0; i < 4; ++i) {
        Butterfly(cr, rng, rng.Uniform(30, 470), rng.Uniform(150, 420), rng.Uniform(9, 15));
    }
    for (int i = 0; i < 4; ++i) {
        Bird(cr, rng.Uniform(40, 460), rng.Uniform(30, 150), rng.Uniform(6, 11), Hex(0x37474f));
    }
}

}  // namespace scene
