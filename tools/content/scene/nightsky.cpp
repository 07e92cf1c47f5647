// The night sky: a deep gradient full of stars, the moon, a shooting star and a ribbon of
// aurora over hills with lit houses, pine trees, an owl on a branch, lanterns and fireflies.
#include <cmath>

#include "scene/painter.h"
#include "scene/themes.h"

namespace scene {

using art::Darker;
using art::Hex;
using art::Lighter;
using art::SetColor;

static void House(cairo_t* cr, tool::Rng& rng, double x, double ground, double w) {
    const double h = w * rng.Uniform(0.6, 0.9);
    const Rgb wall = Hsv(rng.Uniform(200, 260), 0.35, rng.Uniform(0.3, 0.45));
    cairo_rectangle(cr, x, ground - h, w, h);
    Shaded(cr, wall, ground - h, ground);
    cairo_move_to(cr, x - 6, ground - h);
    cairo_line_to(cr, x + w / 2, ground - h - w * 0.5);
    cairo_line_to(cr, x + w + 6, ground - h);
    cairo_close_path(cr);
    Shaded(cr, Darker(wall, 0.35), ground - h - w * 0.5, ground - h);
    for (int i = 0; i < 2; ++i) {
        const double wx = x + w * (0.15 + i * 0.45);
        cairo_rectangle(cr, wx, ground - h * 0.75, w * 0.28, w * 0.24);
        const bool lit = rng.Chance(0.75);
        Shaded(cr, lit ? Hsv(rng.Uniform(35, 55), 0.7, 1.0) : Hex(0x263238), ground - h * 0.75,
               ground - h * 0.75 + w * 0.24);
    }
    cairo_rectangle(cr, x + w * 0.38, ground - h * 0.38, w * 0.24, h * 0.38);
    Shaded(cr, Hex(0x4e342e), ground - h * 0.38, ground);
}

static void Pine(cairo_t* cr, tool::Rng& rng, double x, double ground, double h) {
    const Rgb c = Hsv(rng.Uniform(140, 180), 0.5, rng.Uniform(0.18, 0.3));
    for (int i = 0; i < 3; ++i) {
        const double top = ground - h + i * h * 0.22;
        const double half = h * (0.18 + i * 0.08);
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x + half, top + h * 0.4);
        cairo_line_to(cr, x - half, top + h * 0.4);
        cairo_close_path(cr);
        Shaded(cr, c, top, top + h * 0.4);
    }
    cairo_rectangle(cr, x - 3, ground - h * 0.16, 6, h * 0.16);
    SetColor(cr, Hex(0x3e2723));
    cairo_fill(cr);
}

static void Owl(cairo_t* cr, double x, double y, double s, Rgb body) {
    cairo_move_to(cr, x - s * 2.4, y + s * 0.95);
    cairo_line_to(cr, x + s * 2.4, y + s * 0.8);
    SetColor(cr, Hex(0x4e342e));
    cairo_set_line_width(cr, s * 0.3);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s * 0.75, s);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    Shaded(cr, body, y - s, y + s);
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, x + side * s * 0.65, y - s * 0.7);
        cairo_line_to(cr, x + side * s * 0.55, y - s * 1.15);
        cairo_line_to(cr, x + side * s * 0.25, y - s * 0.85);
        cairo_close_path(cr);
        Outlined(cr, body, 1);
        cairo_arc(cr, x + side * s * 0.3, y - s * 0.35, s * 0.26, 0, 2 * M_PI);
        Outlined(cr, Hex(0xfff59d), 1);
        cairo_arc(cr, x + side * s * 0.3, y - s * 0.35, s * 0.11, 0, 2 * M_PI);
        SetColor(cr, Hex(0x111111));
        cairo_fill(cr);
    }
    cairo_move_to(cr, x - s * 0.1, y - s * 0.15);
    cairo_line_to(cr, x + s * 0.1, y - s * 0.15);
    cairo_line_to(cr, x, y + s * 0.05);
    cairo_close_path(cr);
    SetColor(cr, Hex(0xffa000));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y + s * 0.35);
    cairo_scale(cr, s * 0.4, s * 0.45);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, Lighter(body, 0.35));
    cairo_fill(cr);
}

static void Lantern(cairo_t* cr, tool::Rng& rng, double x, double y) {
    const Rgb c = Hsv(rng.Uniform(-10, 50), 0.85, 1.0);
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, 30);
    cairo_pattern_add_color_stop_rgba(glow, 0, c.r, c.g, c.b, 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, x, y, 30, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 11, 14);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    Shaded(cr, c, y - 14, y + 14);
    cairo_rectangle(cr, x - 5, y - 17, 10, 4);
    cairo_rectangle(cr, x - 5, y + 13, 10, 4);
    SetColor(cr, Hex(0x3e2723));
    cairo_fill(cr);
}

void DrawNightSky(cairo_t* cr, tool::Rng& rng) {
    VerticalGradient(cr, 0, kSize, Hex(0x0b1030), Hex(0x3b2a6b));
    cairo_paint(cr);
    // Aurora ribbon.
    const double ay = rng.Uniform(120, 190);
    cairo_move_to(cr, 0, ay);
    for (int x = 0; x <= kSize; x += 10) {
        cairo_line_to(cr, x, ay + std::sin(x / 60.0) * 25);
    }
    for (int x = kSize; x >= 0; x -= 10) {
        cairo_line_to(cr, x, ay - 50 + std::sin(x / 45.0) * 20);
    }
    cairo_close_path(cr);
    cairo_pattern_t* aurora = cairo_pattern_create_linear(0, ay - 70, 0, ay + 25);
    const Rgb ac = Hsv(rng.Uniform(120, 190), 0.7, 0.9);
    cairo_pattern_add_color_stop_rgba(aurora, 0, ac.r, ac.g, ac.b, 0);
    cairo_pattern_add_color_stop_rgba(aurora, 1, ac.r, ac.g, ac.b, 0.35);
    cairo_set_source(cr, aurora);
    cairo_fill(cr);
    cairo_pattern_destroy(aurora);
    for (int i = 0; i < 140; ++i) {
        const double r = rng.Uniform(0.6, 1.8);
        cairo_arc(cr, rng.Uniform(0, kSize), rng.Uniform(0, 330), r, 0, 2 * M_PI);
        SetColor(cr, Hsv(rng.Uniform(30, 230), 0.2, 1.0), rng.Uniform(0.5, 1.0));
        cairo_fill(cr);
    }
    for (int i = 0; i < 12; ++i) {
        art::StarPath(cr, rng.Uniform(10, 490), rng.Uniform(10, 300), rng.Uniform(5, 9), 2, 4,
                      rng.Uniform(0, 1));
        SetColor(cr, Hsv(rng.Uniform(40, 60), 0.3, 1.0));
        cairo_fill(cr);
    }
    const double mx = rng.Uniform(70, 430);
    const double my = rng.Uniform(60, 110);
    cairo_arc(cr, mx, my, 40, 0, 2 * M_PI);
    Shaded(cr, Hex(0xfff8e1), my - 40, my + 40, 2);
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, mx + rng.Uniform(-24, 24), my + rng.Uniform(-24, 24), rng.Uniform(3, 7), 0,
                  2 * M_PI);
        SetColor(cr, Hex(0xe0d6b8));
        cairo_fill(cr);
    }
    const double sx = rng.Uniform(60, 400);
    cairo_move_to(cr, sx, 40);
    cairo_line_to(cr, sx + 70, 80);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    art::StarPath(cr, sx + 72, 81, 7, 2.5, 5);
    SetColor(cr, Hex(0xffffff));
    cairo_fill(cr);
    for (int i = 0; i < 2; ++i) {
        const double base = 330 + i * 50;
        cairo_move_to(cr, 0, kSize);
        for (int x = 0; x <= kSize; x += 10) {
            cairo_line_to(cr, x, base + std::sin(x / 80.0 + i * 2 + rng.Uniform(0, 0.2)) * 22);
        }
        cairo_line_to(cr, kSize, kSize);
        cairo_close_path(cr);
        Shaded(cr, i == 0 ? Hex(0x1b3a4b) : Hex(0x12303a), base - 30, kSize);
    }
    for (int i = 0; i < 6; ++i) {
        Pine(cr, rng, rng.Uniform(10, 490), rng.Uniform(350, 400), rng.Uniform(60, 110));
    }
    double hx = rng.Uniform(0, 60);
    while (hx < kSize - 60) {
        const double w = rng.Uniform(55, 80);
        House(cr, rng, hx, rng.Uniform(420, 460), w);
        hx += w + rng.Uniform(25, 70);
    }
    Owl(cr, rng.Uniform(60, 440), rng.Uniform(230, 300), rng.Uniform(14, 20),
        Hsv(rng.Uniform(20, 40), 0.5, 0.55));
    for (int i = 0; i < 4; ++i) {
        Lantern(cr, rng, rng.Uniform(20, 480), rng.Uniform(330, 480));
    }
    for (int i = 0; i < 18; ++i) {
        const double fx = rng.Uniform(0, kSize);
        const double fy = rng.Uniform(300, kSize);
        cairo_arc(cr, fx, fy, 2, 0, 2 * M_PI);
        SetColor(cr, Hex(0xeeff41), 0.9);
        cairo_fill(cr);
    }
}

}  // namespace scene
