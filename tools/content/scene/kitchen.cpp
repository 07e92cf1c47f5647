// The kitchen shelf: a tiled wall with hanging utensils and three wooden shelves crowded
// with jars, bottles, mugs, stacked plates, tins, a teapot, fruit bowls and potted herbs.
#include <cmath>

#include "scene/painter.h"
#include "scene/themes.h"

namespace scene {

using art::Darker;
using art::Hex;
using art::Lighter;
using art::SetColor;

static void Jar(cairo_t* cr, tool::Rng& rng, double x, double base, double w, double h) {
    art::RoundedRect(cr, x, base - h, w, h, w * 0.2);
    SetColor(cr, Hex(0xe3f2fd), 0.6);
    cairo_fill_preserve(cr);
    SetColor(cr, Hex(0x78909c));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const Rgb fill = Bright(rng);
    art::RoundedRect(cr, x + 3, base - h * rng.Uniform(0.4, 0.8), w - 6, h * 0.8, w * 0.15);
    cairo_save(cr);
    art::RoundedRect(cr, x + 2, base - h + 2, w - 4, h - 4, w * 0.18);
    cairo_clip(cr);
    Shaded(cr, fill, base - h, base, 0.8);
    for (int i = 0; i < 8; ++i) {
        cairo_arc(cr, x + rng.Uniform(4, w - 4), base - rng.Uniform(4, h * 0.4), 2, 0, 2 * M_PI);
        SetColor(cr, Lighter(fill, 0.4));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    art::RoundedRect(cr, x - 2, base - h - 8, w + 4, 10, 3);
    Shaded(cr, Bright(rng), base - h - 8, base - h + 2);
    if (rng.Chance(0.7)) {
        cairo_rectangle(cr, x + 4, base - h * 0.6, w - 8, h * 0.25);
        Outlined(cr, Hex(0xfffde7), 1);
        cairo_rectangle(cr, x + 8, base - h * 0.52, w - 16, 3);
        SetColor(cr, Bright(rng));
        cairo_fill(cr);
    }
    Highlight(cr, x + w * 0.25, base - h * 0.6, w * 0.08, h * 0.25, 0.5);
}

static void Bottle(cairo_t* cr, tool::Rng& rng, double x, double base, double w, double h) {
    const Rgb glass = Hsv(rng.Uniform(80, 220), 0.6, 0.6);
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x, base - h * 0.6);
    cairo_curve_to(cr, x, base - h * 0.75, x + w * 0.3, base - h * 0.75, x + w * 0.35, base - h);
    cairo_line_to(cr, x + w * 0.65, base - h);
    cairo_curve_to(cr, x + w * 0.7, base - h * 0.75, x + w, base - h * 0.75, x + w, base - h * 0.6);
    cairo_line_to(cr, x + w, base);
    cairo_close_path(cr);
    Shaded(cr, glass, base - h, base, 1.5);
    cairo_rectangle(cr, x + w * 0.33, base - h - 8, w * 0.34, 9);
    Outlined(cr, Hex(0xa1887f), 1);
    cairo_rectangle(cr, x + 3, base - h * 0.45, w - 6, h * 0.25);
    Outlined(cr, Bright(rng), 1);
    Highlight(cr, x + w * 0.25, base - h * 0.4, w * 0.07, h * 0.25, 0.45);
}

static void Mug(cairo_t* cr, tool::Rng& rng, double x, double base, double s) {
    const Rgb c = Bright(rng);
    cairo_arc(cr, x + s, base - s * 0.5, s * 0.3, -M_PI / 2, M_PI / 2);
    SetColor(cr, Darker(c, 0.4));
    cairo_set_line_width(cr, s * 0.14);
    cairo_stroke(cr);
    art::RoundedRect(cr, x, base - s, s, s, s * 0.12);
    Shaded(cr, c, base - s, base);
    if (rng.Chance(0.5)) {
        cairo_arc(cr, x + s / 2, base - s / 2, s * 0.18, 0, 2 * M_PI);
        SetColor(cr, Hex(0xffffff), 0.85);
        cairo_fill(cr);
    }
}

static void Plates(cairo_t* cr, tool::Rng& rng, double x, double base, double w) {
    const Rgb c = Hsv(rng.Uniform(0, 360), 0.35, 0.95);
    const int n = rng.Int(3, 6);
    for (int i = 0; i < n; ++i) {
        const double y = base - 4 - i * 7;
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y);
        cairo_scale(cr, w / 2, 5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        Outlined(cr, i % 2 == 0 ? c : Hex(0xffffff), 1.2);
    }
}

static void Tin(cairo_t* cr, tool::Rng& rng, double x, double base, double w, double h) {
    const Rgb c = Bright(rng);
    cairo_rectangle(cr, x, base - h, w, h);
    Shaded(cr, c, base - h, base);
    cairo_rectangle(cr, x, base - h * 0.7, w, h * 0.4);
    Outlined(cr, Lighter(c, 0.7), 1);
    cairo_arc(cr, x + w / 2, base - h * 0.5, h * 0.12, 0, 2 * M_PI);
    SetColor(cr, Bright(rng));
    cairo_fill(cr);
    for (double ry : {base - h, base - 2}) {
        cairo_rectangle(cr, x - 1, ry - 1, w + 2, 3);
        SetColor(cr, Hex(0xb0bec5));
        cairo_fill(cr);
    }
}

static void Teapot(cairo_t* cr, tool::Rng& rng, double x, double base, double s) {
    const Rgb c = Bright(rng);
    cairo_move_to(cr, x + s * 0.8, base - s * 0.5);
    cairo_curve_to(cr, x + s * 1.2, base - s * 0.6, x + s * 1.2, base - s * 0.9, x + s * 1.4,
                   base - s);
    SetColor(cr, Darker(c, 0.3));
    cairo_set_line_width(cr, s * 0.14);
    cairo_stroke(cr);
    cairo_arc(cr, x - s * 0.8, base - s * 0.55, s * 0.28, M_PI / 2, 3 * M_PI / 2);
    cairo_set_line_width(cr, s * 0.1);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, x, base - s * 0.5);
    cairo_scale(cr, s * 0.85, s * 0.5);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    Shaded(cr, c, base - s, base);
    cairo_arc(cr, x, base - s, s * 0.1, 0, 2 * M_PI);
    Outlined(cr, Darker(c, 0.2), 1);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, x - s * 0.4 + i * s * 0.4, base - s * 0.5, s * 0.08, 0, 2 * M_PI);
        SetColor(cr, Hex(0xffffff));
        cairo_fill(cr);
    }
}

static void FruitBowl(cairo_t* cr, tool::Rng& rng, double x, double base, double w) {
    const Rgb fruits[5] = {Hex(0xe53935), Hex(0xfdd835), Hex(0x7cb342), Hex(0xfb8c00),
                           Hex(0x8e24aa)};
    for (int i = 0; i < 5; ++i) {
        cairo_arc(cr, x + w * (0.2 + 0.15 * i), base - w * 0.3 - (i % 2) * 8, w * 0.13, 0,
                  2 * M_PI);
        Shaded(cr, fruits[rng.Int(0, 4)], base - w * 0.45, base - w * 0.15);
    }
    cairo_move_to(cr, x, base - w * 0.3);
    cairo_curve_to(cr, x, base, x + w, base, x + w, base - w * 0.3);
    cairo_close_path(cr);
    Shaded(cr, Hsv(rng.Uniform(0, 360), 0.5, 0.85), base - w * 0.3, base);
}

static void Herb(cairo_t* cr, tool::Rng& rng, double x, double base, double s) {
    for (int i = 0; i < 9; ++i) {
        const double a = -M_PI / 2 + rng.Uniform(-1.0, 1.0);
        const double lx = x + s / 2 + std::cos(a) * s * 0.6;
        const double ly = base - s * 0.8 + std::sin(a) * s * 0.6;
        cairo_save(cr);
        cairo_translate(cr, lx, ly);
        cairo_rotate(cr, a);
        cairo_scale(cr, s * 0.28, s * 0.12);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        Outlined(cr, Hsv(rng.Uniform(95, 130), 0.65, 0.6), 1);
    }
    cairo_move_to(cr, x, base - s * 0.8);
    cairo_line_to(cr, x + s, base - s * 0.8);
    cairo_line_to(cr, x + s * 0.85, base);
    cairo_line_to(cr, x + s * 0.15, base);
    cairo_close_path(cr);
    Shaded(cr, Hex(0xd84315), base - s * 0.8, base);
}

static void Shelf(cairo_t* cr, tool::Rng& rng, double y) {
    double x = 12;
    while (x < kSize - 40) {
        const int kind = rng.Int(0, 7);
        double w = 0;
        switch (kind) {
            case 0:
            case 1:
                w = rng.Uniform(34, 50);
                Jar(cr, rng, x, y, w, rng.Uniform(50, 80));
                break;
            case 2:
                w = rng.Uniform(24, 32);
                Bottle(cr, rng, x, y, w, rng.Uniform(80, 105));
                break;
            case 3:
                w = rng.Uniform(30, 38);
                Mug(cr, rng, x, y, w);
                w += 14;
                break;
            case 4:
                w = rng.Uniform(56, 70);
                Plates(cr, rng, x, y, w);
                break;
            case 5:
                w = rng.Uniform(30, 40);
                Tin(cr, rng, x, y, w, rng.Uniform(40, 60));
                break;
            case 6:
                w = 70;
                Teapot(cr, rng, x + 36, y, 34);
                w += 16;
                break;
            default:
                w = rng.Uniform(60, 76);
                if (rng.Chance(0.5)) {
                    FruitBowl(cr, rng, x, y, w);
                } else {
                    Herb(cr, rng, x + 8, y, w * 0.7);
                }
                break;
        }
        x += w + rng.Uniform(6, 16);
    }
    cairo_rectangle(cr, 0, y, kSize, 14);
    VerticalGradient(cr, y, y + 14, Hex(0xbc8a5f), Hex(0x7a4e2d));
    cairo_fill(cr);
    for (int i = 0; i < 6; ++i) {
        const double gy = y + 2 + i * 2;
        cairo_move_to(cr, 0, gy);
        for (int gx = 0; gx <= kSize; gx += 25) {
            cairo_line_to(cr, gx, gy + std::sin(gx / 30.0 + i + y) * 0.8);
        }
    }
    SetColor(cr, Hex(0x5d3a1f), 0.35);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, y + 14, kSize, 6);
    SetColor(cr, Hex(0x000000), 0.15);
    cairo_fill(cr);
}

void DrawKitchen(cairo_t* cr, tool::Rng& rng) {
    const Rgb tile = Hsv(rng.Uniform(0, 360), 0.18, 0.96);
    SetColor(cr, tile);
    cairo_paint(cr);
    for (int y = 0; y < kSize; y += 25) {
        for (int x = (y / 25 % 2) * 12; x < kSize; x += 25) {
            cairo_rectangle(cr, x + 1, y + 1, 23, 23);
            SetColor(cr, Lighter(tile, art::Hash01(7, x, y) * 0.5), 1);
            cairo_fill(cr);
        }
    }
    // Hanging utensils along the top rail.
    cairo_rectangle(cr, 0, 16, kSize, 6);
    SetColor(cr, Hex(0x90a4ae));
    cairo_fill(cr);
    for (double ux = 30; ux < kSize - 20; ux += rng.Uniform(50, 80)) {
        const double len = rng.Uniform(50, 70);
        cairo_move_to(cr, ux, 22);
        cairo_line_to(cr, ux, 22 + len);
        SetColor(cr, Hex(0x6d4c41));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        const int kind = rng.Int(0, 2);
        if (kind == 0) {
            cairo_save(cr);
            cairo_translate(cr, ux, 22 + len + 8);
            cairo_scale(cr, 8, 12);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
            Shaded(cr, Hex(0xb0bec5), 22 + len, 22 + len + 20);
        } else if (kind == 1) {
            cairo_arc(cr, ux, 22 + len + 14, 14, 0, 2 * M_PI);
            Shaded(cr, Bright(rng), 22 + len, 22 + len + 28);
        } else {
            for (int t = -1; t <= 1; ++t) {
                cairo_move_to(cr, ux + t * 4, 22 + len);
                cairo_line_to(cr, ux + t * 4, 22 + len + 14);
            }
            SetColor(cr, Hex(0x78909c));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    }
    for (double y : {190.0, 330.0, 470.0}) {
        Shelf(cr, rng, y);
    }
}

}  // namespace scene
