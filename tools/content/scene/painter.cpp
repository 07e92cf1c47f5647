#include "scene/painter.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>

namespace scene {

using art::Darker;
using art::Lighter;
using art::SetColor;

Rgb Hsv(double hue, double sat, double val) {
    hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 60.0;
    const int i = int(hue);
    const double f = hue - i;
    const double p = val * (1 - sat);
    const double q = val * (1 - sat * f);
    const double t = val * (1 - sat * (1 - f));
    switch (i) {
        case 0:
            return Rgb{val, t, p};
        case 1:
            return Rgb{q, val, p};
        case 2:
            return Rgb{p, val, t};
        case 3:
            return Rgb{p, q, val};
        case 4:
            return Rgb{t, p, val};
        default:
            return Rgb{val, p, q};
    }
}

Rgb Bright(tool::Rng& rng) {
    return Hsv(rng.Uniform(0, 360), rng.Uniform(0.55, 0.9), rng.Uniform(0.7, 0.98));
}

void Shaded(cairo_t* cr, Rgb c, double y0, double y1, double line) {
    VerticalGradient(cr, y0, y1, Lighter(c, 0.25), Darker(c, 0.15));
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(c, 0.55));
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Outlined(cairo_t* cr, Rgb c, double line) {
    SetColor(cr, c);
    cairo_fill_preserve(cr);
    SetColor(cr, Darker(c, 0.55));
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
}

void Cloud(cairo_t* cr, double x, double y, double s, double alpha) {
    const double puffs[5][3] = {{-0.5, 0.1, 0.28},
                                {-0.2, -0.12, 0.36},
                                {0.15, -0.18, 0.4},
                                {0.48, 0.02, 0.3},
                                {0.0, 0.12, 0.34}};
    cairo_new_path(cr);
    for (const auto& p : puffs) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + p[0] * s, y + p[1] * s, p[2] * s, 0, 2 * M_PI);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
    Highlight(cr, x - 0.05 * s, y - 0.2 * s, 0.3 * s, 0.1 * s, 0.3 * alpha);
}

void Tree(cairo_t* cr, tool::Rng& rng, double x, double groundY, double height) {
    const double trunkW = height * 0.1;
    cairo_rectangle(cr, x - trunkW / 2, groundY - height * 0.45, trunkW, height * 0.45);
    Shaded(cr, art::Hex(0x8b5a2b), groundY - height * 0.45, groundY);
    const Rgb leaf = Hsv(rng.Uniform(85, 140), rng.Uniform(0.5, 0.75), rng.Uniform(0.5, 0.75));
    const int blobs = rng.Int(4, 7);
    for (int i = 0; i < blobs; ++i) {
        const double bx = x + rng.Uniform(-0.28, 0.28) * height;
        const double by = groundY - height * rng.Uniform(0.55, 0.85);
        const double br = height * rng.Uniform(0.16, 0.26);
        cairo_arc(cr, bx, by, br, 0, 2 * M_PI);
        Shaded(cr, art::Mix(leaf, Hsv(rng.Uniform(60, 150), 0.6, 0.6), rng.Uniform(0, 0.3)),
               by - br, by + br);
    }
    if (rng.Chance(0.5)) {
        const Rgb fruit = rng.Chance(0.5) ? art::Hex(0xe53935) : art::Hex(0xffb300);
        for (int i = 0; i < 5; ++i) {
            cairo_arc(cr, x + rng.Uniform(-0.3, 0.3) * height,
                      groundY - height * rng.Uniform(0.55, 0.9), height * 0.035, 0, 2 * M_PI);
            Outlined(cr, fruit, 1);
        }
    }
}

void Flower(cairo_t* cr, tool::Rng& rng, double x, double y, double r, Rgb petals) {
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + r * 0.4, y + r * 1.5, x - r * 0.3, y + r * 2.5, x, y + r * 3.2);
    SetColor(cr, art::Hex(0x2e7d32));
    cairo_set_line_width(cr, std::max(1.5, r * 0.25));
    cairo_stroke(cr);
    const int n = rng.Int(5, 8);
    const double rot = rng.Uniform(0, M_PI);
    for (int i = 0; i < n; ++i) {
        const double a = rot + i * 2 * M_PI / n;
        cairo_save(cr);
        cairo_translate(cr, x + std::cos(a) * r * 0.6, y + std::sin(a) * r * 0.6);
        cairo_rotate(cr, a);
        cairo_scale(cr, r * 0.6, r * 0.36);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        Outlined(cr, petals, 1);
    }
    cairo_arc(cr, x, y, r * 0.35, 0, 2 * M_PI);
    Outlined(cr, art::Hex(0xffd54f), 1);
}

void Bird(cairo_t* cr, double x, double y, double s, Rgb c) {
    cairo_move_to(cr, x - s, y);
    cairo_curve_to(cr, x - s * 0.6, y - s * 0.6, x - s * 0.2, y - s * 0.5, x, y);
    cairo_curve_to(cr, x + s * 0.2, y - s * 0.5, x + s * 0.6, y - s * 0.6, x + s, y);
    SetColor(cr, c);
    cairo_set_line_width(cr, std::max(1.5, s * 0.18));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void Grain(tool::Pixmap& picture, unsigned seed, int amount) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int n = int(art::Hash01(seed, x, y) * (2 * amount + 1)) - amount;
            uint8_t* p = picture.At(x, y);
            for (int c = 0; c < 3; ++c) {
                p[c] = uint8_t(std::clamp(int(p[c]) + n, 0, 255));
            }
        }
    }
}

void Mottle(tool::Pixmap& picture, unsigned seed, double strength) {
    const float z = float(seed % 1024) * 0.37f;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const float n =
                stb_perlin_fbm_noise3(float(x) / 160.0f, float(y) / 160.0f, z, 2.0f, 0.5f, 3);
            const double f = 1.0 + strength * double(n);
            uint8_t* p = picture.At(x, y);
            for (int c = 0; c < 3; ++c) {
                p[c] = uint8_t(std::clamp(int(std::lround(p[c] * f)), 0, 255));
            }
        }
    }
}

}  // namespace scene
