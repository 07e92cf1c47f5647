// The street: a row of town houses with windows, awnings and signs, trees in planters,
// lamps, a road with cars and a bus, and birds on the wires.
#include <cmath>

#include "scene/painter.h"
#include "scene/themes.h"

namespace scene {

using art::Darker;
using art::Hex;
using art::Lighter;
using art::SetColor;

static void Building(cairo_t* cr, tool::Rng& rng, double x, double w, double top, double base) {
    const Rgb wall = Hsv(rng.Uniform(0, 360), rng.Uniform(0.25, 0.55), rng.Uniform(0.7, 0.92));
    cairo_rectangle(cr, x, top, w, base - top);
    Shaded(cr, wall, top, base);
    cairo_rectangle(cr, x - 3, top - 8, w + 6, 10);
    Shaded(cr, Darker(wall, 0.3), top - 8, top + 2);
    const int cols = std::max(2, int(w / 28));
    const double cw = w / cols;
    const Rgb frame = Lighter(wall, 0.6);
    for (double y = top + 14; y < base - 70; y += 40) {
        for (int c = 0; c < cols; ++c) {
            const double wx = x + c * cw + cw * 0.2;
            cairo_rectangle(cr, wx, y, cw * 0.6, 26);
            const bool lit = rng.Chance(0.3);
            Shaded(cr, lit ? Hex(0xffe082) : Hex(0x90caf9), y, y + 26, 2);
            if (rng.Chance(0.35)) {
                cairo_rectangle(cr, wx, y, cw * 0.3, 26);
                SetColor(cr, Bright(rng), 0.8);
                cairo_fill(cr);
            }
            cairo_rectangle(cr, wx - 2, y + 26, cw * 0.6 + 4, 4);
            SetColor(cr, frame);
            cairo_fill(cr);
            if (rng.Chance(0.2)) {
                for (int f = 0; f < 3; ++f) {
                    cairo_arc(cr, wx + 4 + f * cw * 0.2, y + 24, 4, 0, 2 * M_PI);
                    Outlined(cr, Bright(rng), 1);
                }
            }
        }
    }
    // Shop front: door, window and a striped awning.
    const double doorX = x + w * rng.Uniform(0.15, 0.6);
    cairo_rectangle(cr, doorX, base - 50, 24, 50);
    Shaded(cr, Hsv(rng.Uniform(0, 360), 0.6, 0.5), base - 50, base);
    cairo_arc(cr, doorX + 19, base - 25, 2, 0, 2 * M_PI);
    SetColor(cr, Hex(0xffd54f));
    cairo_fill(cr);
    const Rgb stripe = Bright(rng);
    const int stripes = int(w / 12);
    for (int s = 0; s < stripes; ++s) {
        cairo_move_to(cr, x + s * w / stripes, base - 66);
        cairo_line_to(cr, x + (s + 1) * w / stripes, base - 66);
        cairo_line_to(cr, x + (s + 1) * w / stripes + 2, base - 54);
        cairo_line_to(cr, x + s * w / stripes + 2, base - 54);
        cairo_close_path(cr);
        SetColor(cr, s % 2 == 0 ? stripe : Hex(0xffffff));
        cairo_fill(cr);
    }
    if (rng.Chance(0.7)) {
        const double sx = x + w * 0.5;
        art::RoundedRect(cr, sx - 24, base - 90, 48, 18, 4);
        Shaded(cr, Bright(rng), base - 90, base - 72);
        cairo_rectangle(cr, sx - 14, base - 84, 28, 5);
        SetColor(cr, Hex(0xffffff), 0.85);
        cairo_fill(cr);
    }
}

static void Car(cairo_t* cr, tool::Rng& rng, double x, double y, double len, bool bus) {
    const Rgb body = Bright(rng);
    const double h = bus ? len * 0.42 : len * 0.28;
    art::RoundedRect(cr, x, y - h, len, h, 8);
    Shaded(cr, body, y - h, y);
    if (!bus) {
        cairo_move_to(cr, x + len * 0.2, y - h);
        cairo_line_to(cr, x + len * 0.32, y - h - len * 0.18);
        cairo_line_to(cr, x + len * 0.7, y - h - len * 0.18);
        cairo_line_to(cr, x + len * 0.82, y - h);
        cairo_close_path(cr);
        Shaded(cr, body, y - h - len * 0.2, y - h);
        cairo_rectangle(cr, x + len * 0.34, y - h - len * 0.15, len * 0.15, len * 0.13);
        cairo_rectangle(cr, x + len * 0.52, y - h - len * 0.15, len * 0.15, len * 0.13);
        SetColor(cr, Hex(0xb3e5fc));
        cairo_fill(cr);
    } else {
        for (double wx = x + 8; wx < x + len - 20; wx += 22) {
            cairo_rectangle(cr, wx, y - h + 6, 16, h * 0.35);
        }
        SetColor(cr, Hex(0xb3e5fc));
        cairo_fill(cr);
    }
    for (double wx : {x + len * 0.22, x + len * 0.78}) {
        cairo_arc(cr, wx, y, len * 0.09, 0, 2 * M_PI);
        Outlined(cr, Hex(0x263238), 1.5);
        cairo_arc(cr, wx, y, len * 0.04, 0, 2 * M_PI);
        SetColor(cr, Hex(0xb0bec5));
        cairo_fill(cr);
    }
    cairo_arc(cr, x + len - 4, y - h * 0.6, 3.5, 0, 2 * M_PI);
    SetColor(cr, Hex(0xfff59d));
    cairo_fill(cr);
}

static void Lamp(cairo_t* cr, double x, double base) {
    cairo_rectangle(cr, x - 2.5, base - 120, 5, 120);
    Shaded(cr, Hex(0x37474f), base - 120, base);
    art::RoundedRect(cr, x - 9, base - 136, 18, 20, 4);
    Shaded(cr, Hex(0xfff176), base - 136, base - 116);
}

void DrawStreet(cairo_t* cr, tool::Rng& rng) {
    VerticalGradient(cr, 0, 300, Hex(0x81d4fa), Hex(0xfff3e0));
    cairo_paint(cr);
    for (int i = 0; i < 3; ++i) {
        Cloud(cr, rng.Uniform(40, 460), rng.Uniform(30, 90), rng.Uniform(50, 90), 0.9);
    }
    const double base = 360;
    double x = -10;
    while (x < kSize) {
        const double w = rng.Uniform(80, 130);
        Building(cr, rng, x, w, rng.Uniform(90, 200), base);
        x += w;
    }
    // Wires with birds.
    cairo_move_to(cr, 0, 70);
    cairo_curve_to(cr, 160, 100, 340, 100, kSize, 66);
    SetColor(cr, Hex(0x37474f));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        const double bx = rng.Uniform(40, 460);
        cairo_arc(cr, bx, 84 + std::sin(bx / 160.0) * 6, 5, 0, 2 * M_PI);
        Outlined(cr, Hsv(rng.Uniform(0, 360), 0.4, 0.4), 1);
    }
    cairo_rectangle(cr, 0, base, kSize, 30);
    VerticalGradient(cr, base, base + 30, Hex(0xd7ccc8), Hex(0xa1887f));
    cairo_fill(cr);
    for (double tx = 0; tx < kSize; tx += 30) {
        cairo_move_to(cr, tx, base);
        cairo_line_to(cr, tx - 8, base + 30);
    }
    SetColor(cr, Hex(0x8d6e63), 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, base + 30, kSize, kSize - base - 30);
    VerticalGradient(cr, base + 30, kSize, Hex(0x607d8b), Hex(0x37474f));
    cairo_fill(cr);
    for (double dx = 10; dx < kSize; dx += 60) {
        cairo_rectangle(cr, dx, 440, 34, 6);
    }
    SetColor(cr, Hex(0xfff59d));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        const double tx = rng.Uniform(30, 470);
        Tree(cr, rng, tx, base + 8, rng.Uniform(70, 100));
        cairo_rectangle(cr, tx - 14, base - 6, 28, 16);
        Shaded(cr, Hex(0x8d6e63), base - 6, base + 10);
    }
    for (int i = 0; i < 3; ++i) {
        Lamp(cr, rng.Uniform(20, 480), base + 12);
    }
    Car(cr, rng, rng.Uniform(-20, 120), 425, rng.Uniform(90, 110), false);
    Car(cr, rng, rng.Uniform(250, 380), 425, rng.Uniform(140, 170), rng.Chance(0.5));
    Car(cr, rng, rng.Uniform(100, 300), 490, rng.Uniform(100, 120), false);
    // A traffic light on the kerb.
    const double lx = rng.Uniform(60, 440);
    cairo_rectangle(cr, lx - 2, base - 90, 4, 100);
    Shaded(cr, Hex(0x455a64), base - 90, base + 10);
    art::RoundedRect(cr, lx - 9, base - 128, 18, 44, 4);
    Shaded(cr, Hex(0x263238), base - 128, base - 84);
    const Rgb lights[3] = {Hex(0xe53935), Hex(0xffca28), Hex(0x43a047)};
    const int on = rng.Int(0, 2);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, lx, base - 120 + i * 13, 5, 0, 2 * M_PI);
        SetColor(cr, i == on ? lights[i] : Darker(lights[i], 0.6));
        cairo_fill(cr);
    }
}

}  // namespace scene
