/*
 * Draws the game's interface pictures as named frames and returns them in four lists, one per
 * public function. Every frame comes from Make, which gives a painter a fresh canvas, so no Cairo
 * state passes from one frame to the next. The helpers append to the caller's list, so the order
 * of the calls is the order of the frames. Frames that come in states or steps carry a number from
 * 1 in their names. Offsets inside the painters are pixels of the finished picture, with y
 * pointing down.
 */
#include "art/uiset.h"

#include <cmath>
#include <functional>

#include "art/canvas.h"
#include "art/draw.h"
#include "art/glyphs.h"

namespace art {
namespace {

using Painter = std::function<void(cairo_t*, double w, double h)>;

// paint runs before Make returns, so painters may capture loop variables and parameters by
// reference, but none may keep the cairo_t, which goes with the canvas. Four channels keep the
// alpha, so pixels left unpainted stay transparent.
Frame Make(const std::string& name, int w, int h, const Painter& paint) {
    Canvas canvas(w, h);
    paint(canvas.Cr(), w, h);
    return Frame{name, canvas.ToPixmap(4)};
}

// The order is tied to the file names: frame i + 1 is painted in kLooks[i]. Buttons with two
// states use the first two entries, so Disabled has to stay last.
const Look kLooks[3] = {Look::Normal, Look::Pressed, Look::Disabled};

// A three-state caption button: B1 normal, B2 pressed, B3 disabled. The caption is written
// by the game, so the face stays plain.
void CaptionButton(std::vector<Frame>& out, const std::string& base, int w, int h, Rgb colour) {
    for (int i = 0; i < 3; ++i) {
        // The state digit follows the base directly, so the base "btn1" gives btn11.png, btn12.png
        // and btn13.png.
        out.push_back(Make(base + std::to_string(i + 1) + ".png", w, h,
                           [&](cairo_t* cr, double fw, double fh) {
                               // The corner radius follows the height: 0.32 * 112 = 35.84 for the
                               // tallest buttons and 0.32 * 56 = 17.92 for the flattest.
                               Candy(cr, 0, 0, fw, fh, fh * 0.32, colour, kLooks[i]);
                           }));
    }
}

using GlyphFn = std::function<void(cairo_t*, double cx, double cy, double s, Look look)>;

// states indexes kLooks and so may be 3 at most. The circle fills the square, and the glyph gets
// 0.62 of its width, which is 57.04 for a button of 92.
void RoundIconButton(std::vector<Frame>& out, const std::string& base, int size, Rgb colour,
                     int states, const GlyphFn& glyph) {
    for (int i = 0; i < states; ++i) {
        out.push_back(Make(base + std::to_string(i + 1) + ".png", size, size,
                           [&](cairo_t* cr, double w, double h) {
                               // dy is the vertical offset of the face in this look. Adding it to
                               // the glyph's centre keeps the glyph on the face when the pressed
                               // look sinks it.
                               const double dy =
                                   CandyCircle(cr, w / 2, h / 2, w / 2, colour, kLooks[i]);
                               glyph(cr, w / 2, h / 2 + dy, w * 0.62, kLooks[i]);
                           }));
    }
}

Rgb GlyphColour(Look look) {
    return look == Look::Disabled ? Hex(0xdadde3) : palette::kWhite;
}

// glyph is a plain function pointer with the common signature, so glyphs with an extra parameter,
// such as Arrow and Stopwatch, do not fit. Neither frame is a pressed state, unlike the second
// frame of the other round buttons.
void Switch(std::vector<Frame>& out, const std::string& base, Rgb colour,
            void (*glyph)(cairo_t*, double, double, double, Rgb)) {
    // State 1 is on, state 2 is off: the off face is greyed and struck through.
    for (int i = 0; i < 2; ++i) {
        const bool off = i == 1;
        out.push_back(Make(base + std::to_string(i + 1) + ".png", 92, 92,
                           [&](cairo_t* cr, double w, double h) {
                               const Look look = off ? Look::Disabled : Look::Normal;
                               const double dy = CandyCircle(cr, w / 2, h / 2, w / 2, colour, look);
                               glyph(cr, w / 2, h / 2 + dy, w * 0.6, GlyphColour(look));
                               if (off) {
                                   // The parameter named glyph does not hide the namespace here,
                                   // because a name before :: is looked up among namespaces and
                                   // types only. The slash is drawn after the glyph so that it
                                   // crosses over it.
                                   glyph::Slash(cr, w / 2, h / 2 + dy, w * 0.62, palette::kBerry);
                               }
                           }));
    }
}

// Appends four frames for a tool: the disc and three tiles. icon receives a centre and a size but
// no look, so it has to work at 84 * 0.8 = 67.2 as well as at 80 * 0.78 = 62.4, and the tile shows
// the disabled state without its help.
void ToolFrames(std::vector<Frame>& out, const std::string& base, Rgb colour,
                const std::function<void(cairo_t*, double, double, double)>& icon) {
    // The reward dialog shows the icon on a small disc of the tool's colour, so light
    // glyphs stay visible on the dialog. The play scene's button is a wide tile: the icon on
    // its left square and, on the right, a light well where the game writes the count (its
    // label starts 85 units in), so the count belongs to its button and stays clear of the
    // neighbours.
    out.push_back(Make(base + ".png", 84, 84, [&](cairo_t* cr, double w, double h) {
        // Radius 39 plus half of the outline reaches 40.5 of the 42 between centre and edge, so
        // the circle is not cut off.
        cairo_arc(cr, w / 2, h / 2, w / 2 - 3, 0, 2 * M_PI);
        SetColor(cr, colour);
        cairo_fill_preserve(cr);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        icon(cr, w / 2, h / 2, w * 0.8);
    }));
    for (int i = 0; i < 3; ++i) {
        out.push_back(Make(base + std::to_string(i + 1) + ".png", 120, 80,
                           [&](cairo_t* cr, double w, double h) {
                               const double dy = Candy(cr, 0, 0, w, h, 22, colour, kLooks[i]);
                               // The well spans x 77 to 113 of 120, so a label that starts at 85
                               // begins 8 inside it. Adding dy to y makes the well sink with the
                               // face.
                               RoundedRect(cr, 77, 14 + dy, 36, 46, 11);
                               SetColor(cr, palette::kWhite, 0.82);
                               cairo_fill_preserve(cr);
                               // ForLook is applied before Darker, so the rim is a darker shade of
                               // the colour the face shows in this look, not of the plain base
                               // colour.
                               SetColor(cr, Darker(ForLook(colour, kLooks[i]), 0.3));
                               cairo_set_line_width(cr, 2);
                               cairo_stroke(cr);
                               // h / 2 serves as x and y alike, which centres the icon in the left
                               // 80 x 80 square. The 3 lifts it a little, because the lip takes up
                               // the bottom of the tile.
                               icon(cr, h / 2, h / 2 + dy - 3, h * 0.78);
                               if (kLooks[i] == Look::Disabled) {
                                   // A translucent grey laid over everything dulls the icon and
                                   // the well together. It has to come last, and its larger inset
                                   // at the bottom, 7 against 3, keeps it off the lower edge.
                                   RoundedRect(cr, 3, 3, w - 6, h - 10, 19);
                                   cairo_set_source_rgba(cr, 0.85, 0.86, 0.88, 0.55);
                                   cairo_fill(cr);
                               }
                           }));
    }
}

// star1.png is the hollow star and star2.png the gold one. Both use the same outline, so replacing
// one by the other moves nothing.
void Stars(std::vector<Frame>& out) {
    for (int i = 0; i < 2; ++i) {
        const bool filled = i == 1;
        out.push_back(Make("star" + std::to_string(i + 1) + ".png", 56, 56,
                           [&](cairo_t* cr, double w, double h) {
                               StarPath(cr, w / 2, h / 2 + 2, w * 0.46, w * 0.21, 5);
                               if (filled) {
                                   // cairo_set_source takes its own reference to the pattern, so
                                   // the local one can be dropped at once; without that call the
                                   // pattern would leak. ProgressBar and MessageBox handle their
                                   // gradients in the same way.
                                   cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
                                   cairo_pattern_add_color_stop_rgb(g, 0, 1, 0.9, 0.45);
                                   cairo_pattern_add_color_stop_rgb(g, 1, 1, 0.66, 0.05);
                                   cairo_set_source(cr, g);
                                   cairo_pattern_destroy(g);
                               } else {
                                   cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
                               }
                               cairo_fill_preserve(cr);
                               SetColor(cr, palette::kInk);
                               cairo_set_line_width(cr, 3);
                               cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                               cairo_stroke(cr);
                               if (filled) {
                                   StarPath(cr, w / 2 - 4, h / 2 - 3, w * 0.18, w * 0.08, 5);
                                   cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
                                   cairo_fill(cr);
                               }
                           }));
    }
}

// Eight steps of 45 degrees make a full turn: frame 1 points up, frame 3 right and frame 5 down,
// and frame 8 at 315 degrees leads back to frame 1.
void Clock(std::vector<Frame>& out) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(Make("clock-" + std::to_string(i + 1) + ".png", 68, 68,
                           [&](cairo_t* cr, double w, double h) {
                               glyph::Stopwatch(cr, w / 2, h / 2, w * 0.98, palette::kInk,
                                                i * M_PI / 4);
                           }));
    }
}

void Right(std::vector<Frame>& out) {
    // A green ring that grows out of the found spot, then the check mark draws in.
    const int n = 6;
    for (int i = 0; i < n; ++i) {
        out.push_back(Make("right-" + std::to_string(i + 1) + ".png", 116, 116,
                           [&](cairo_t* cr, double w, double h) {
                               const double t = double(i + 1) / n;
                               // The ring finishes before the sequence does: grow is 0.23 in frame
                               // 1, 0.93 in frame 4 and held at 1 from frame 5. The radius goes
                               // from about 25 to 50, and with half of the white line it reaches
                               // 56.5 of the 58 available.
                               const double grow = std::min(1.0, t * 1.4);
                               const double r = (w / 2 - 8) * (0.35 + 0.65 * grow);
                               cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
                               SetColor(cr, palette::kWhite, 0.85);
                               // White at 13 under green at 7 leaves 3 of white on each side,
                               // which sets the ring off from the picture behind it.
                               cairo_set_line_width(cr, 13);
                               cairo_stroke_preserve(cr);
                               SetColor(cr, palette::kLeaf);
                               cairo_set_line_width(cr, 7);
                               cairo_stroke(cr);
                               if (i >= 2) {
                                   // The check starts in frame 3 at 58 / 3 = 19.3 and has its full
                                   // size of 58 in frame 5. The limit holds it there in frame 6,
                                   // where the quotient would be 1.33, so the last two frames are
                                   // the same picture.
                                   const double s = w * 0.5 * std::min(1.0, (i - 1) / 3.0);
                                   glyph::Check(cr, w / 2, h / 2, s, palette::kLeaf);
                               }
                           }));
    }
}

void Wrong(std::vector<Frame>& out) {
    // A red cross pops in, overshoots and settles, then fades before the sprite goes.
    const double scales[6] = {0.45, 0.9, 1.1, 1.0, 1.0, 0.9};
    const double alphas[6] = {1, 1, 1, 1, 0.7, 0.35};
    for (int i = 0; i < 6; ++i) {
        out.push_back(Make("wrong-" + std::to_string(i + 1) + ".png", 96, 96,
                           [&](cairo_t* cr, double w, double h) {
                               // Disc and cross are painted into a group and faded as one picture.
                               // Fading each on its own would let the disc show through the cross.
                               cairo_push_group(cr);
                               const double s = w * 0.8 * scales[i];
                               cairo_arc(cr, w / 2, h / 2, s * 0.5, 0, 2 * M_PI);
                               SetColor(cr, palette::kWhite, 0.8);
                               cairo_fill(cr);
                               glyph::Cross(cr, w / 2, h / 2, s, palette::kBerry);
                               cairo_pop_group_to_source(cr);
                               cairo_paint_with_alpha(cr, alphas[i]);
                           }));
    }
}

void Missed(std::vector<Frame>& out) {
    // Where a difference was that time ran out on: an orange ring, dashed so that it reads
    // as "here" rather than "found", drawn in as the found mark's ring is.
    const int n = 4;
    for (int i = 0; i < n; ++i) {
        out.push_back(Make("missed-" + std::to_string(i + 1) + ".png", 116, 116,
                           [&](cairo_t* cr, double w, double h) {
                               const double grow = double(i + 1) / n;
                               // The radius grows in even steps of 6.25, from 31.25 to 50, so the
                               // last frame has the same ring size as the finished found mark.
                               const double r = (w / 2 - 8) * (0.5 + 0.5 * grow);
                               cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
                               SetColor(cr, palette::kWhite, 0.85);
                               cairo_set_line_width(cr, 13);
                               cairo_stroke_preserve(cr);
                               // Dashes are set after the white pass, so the white ring stays
                               // whole and shows through the gaps. The lengths, 14 on and 7 off,
                               // run along the ring.
                               const double dash[2] = {14, 7};
                               cairo_set_dash(cr, dash, 2, 0);
                               SetColor(cr, palette::kOrange);
                               cairo_set_line_width(cr, 7);
                               cairo_stroke(cr);
                               // A dash count of 0 turns dashing off. The pattern would otherwise
                               // stay in the context and could break up the outline of the text
                               // that follows.
                               cairo_set_dash(cr, nullptr, 0, 0);
                               Text(cr, "!", w / 2, h / 2 + 2, 40 * grow, palette::kOrange, 0, 3,
                                    palette::kWhite);
                           }));
    }
}

// The play scene's pieces that keep their shape over its stretched background: the sign
// between the pictures, and the badge that tells the clock pauses the game.
void PlayPieces(std::vector<Frame>& out) {
    out.push_back(Make("differ.png", 58, 58, [](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, 24, 0, 2 * M_PI);
        SetColor(cr, palette::kOrange);
        cairo_fill_preserve(cr);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // x is the left end of both bars, which are 21 long and so centred on the sign. The slash
        // runs from x + 17 at the top to x + 4 at the bottom; halfway between them is x + 10.5,
        // the centre again.
        const double x = w / 2 - 10.5;
        cairo_move_to(cr, x, h / 2 - 8);
        cairo_line_to(cr, x + 21, h / 2 - 8);
        cairo_move_to(cr, x, h / 2 + 8);
        cairo_line_to(cr, x + 21, h / 2 + 8);
        cairo_move_to(cr, x + 17, h / 2 - 16);
        cairo_line_to(cr, x + 4, h / 2 + 16);
        SetColor(cr, palette::kWhite);
        cairo_set_line_width(cr, 4.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }));
    out.push_back(Make("pausebadge.png", 32, 32, [](cairo_t* cr, double w, double h) {
        cairo_arc(cr, w / 2, h / 2, w / 2 - 2, 0, 2 * M_PI);
        SetColor(cr, palette::kSky);
        cairo_fill_preserve(cr);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        glyph::Pause(cr, w / 2, h / 2, w * 0.7, palette::kWhite);
    }));
}

// The settings' controls: a slider (its track "slider1", the fill "slider2" laid over it
// as a progress bar, and its knob) and an on/off toggle (state 1 on, state 2 off).
void SettingsControls(std::vector<Frame>& out) {
    for (int i = 0; i < 2; ++i) {
        out.push_back(Make("slider" + std::to_string(i + 1) + ".png", 440, 28,
                           [&](cairo_t* cr, double w, double h) {
                               // Track and fill share this shape, 436 x 24 with a radius of 12, so
                               // the fill lines up with the track when both are placed at the same
                               // point. The fill has no outline, and the outer half of the track's
                               // ink line stays visible around it.
                               RoundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
                               if (i == 0) {
                                   SetColor(cr, palette::kWhite, 0.9);
                                   cairo_fill_preserve(cr);
                                   SetColor(cr, palette::kInk);
                                   cairo_set_line_width(cr, 3);
                                   cairo_stroke(cr);
                               } else {
                                   VerticalGradient(cr, 2, h - 2, Lighter(palette::kTeal, 0.3),
                                                    palette::kTeal);
                                   cairo_fill(cr);
                               }
                           }));
    }
    out.push_back(Make("sliderknob.png", 48, 48, [](cairo_t* cr, double w, double h) {
        CandyCircle(cr, w / 2, h / 2, w / 2 - 1, palette::kOrange, Look::Normal);
    }));
    for (int i = 0; i < 2; ++i) {
        const bool on = i == 0;
        out.push_back(Make("toggle" + std::to_string(i + 1) + ".png", 112, 56,
                           [&](cairo_t* cr, double w, double h) {
                               RoundedRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
                               SetColor(cr, on ? palette::kLeaf : Hex(0xb8c0cc));
                               cairo_fill_preserve(cr);
                               SetColor(cr, palette::kInk);
                               cairo_set_line_width(cr, 3);
                               cairo_stroke(cr);
                               // The word goes on the side the knob leaves free: for on it is
                               // centred near x 37 with the knob at 84, for off near x 75 with the
                               // knob at 28.
                               Text(cr, on ? "ON" : "OFF", on ? w * 0.33 : w * 0.67, h / 2, 20,
                                    palette::kWhite, 0, 2);
                               // The knob's centre lies h / 2 = 28 from the end, which is also the
                               // centre of the body's rounded end. Radius 20 inside a body radius
                               // of 25 therefore leaves an even band of colour around it.
                               cairo_arc(cr, on ? w - h / 2 : h / 2, h / 2, h / 2 - 8, 0, 2 * M_PI);
                               SetColor(cr, palette::kWhite);
                               cairo_fill_preserve(cr);
                               SetColor(cr, palette::kInk);
                               cairo_stroke(cr);
                           }));
    }
}

// Shadow, face and rim are painted in that order. Half of the rim's width of 4 lies outside the
// rectangle, and the shadow spreads further, so callers inset the rectangle from the frame. The
// tiles leave 4 above and 8 below.
void Card(cairo_t* cr, double x, double y, double w, double h, double r, Rgb face, Rgb rim) {
    SoftShadow(cr, x, y, w, h, r, 5, 0.35);
    RoundedRect(cr, x, y, w, h, r);
    VerticalGradient(cr, y, y + h, Lighter(face, 0.35), face);
    cairo_fill_preserve(cr);
    SetColor(cr, rim);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// A photograph as a white-rimmed card of a sky with a sun over hills, 88 x 100, centred at
// (cx, cy) and turned by angle.
void PhotoCard(cairo_t* cr, double cx, double cy, double angle, Rgb sky) {
    // Between save and restore the card is laid out around its own origin and turns as a whole.
    // The caller's transform, line width and source come back afterwards.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    RoundedRect(cr, -44, -52, 88, 100, 10);
    SetColor(cr, palette::kWhite);
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, -36, -44, 72, 62, 6);
    SetColor(cr, sky);
    cairo_fill(cr);
    cairo_arc(cr, 14, -28, 8, 0, 2 * M_PI);
    SetColor(cr, palette::kGold);
    cairo_fill(cr);
    // The hills start and end on the picture's lower edge at y 18. Their colour is derived from
    // sky, so one argument tints both parts of the picture.
    cairo_move_to(cr, -36, 18);
    cairo_line_to(cr, -10, -10);
    cairo_line_to(cr, 8, 8);
    cairo_line_to(cr, 20, -2);
    cairo_line_to(cr, 36, 18);
    cairo_close_path(cr);
    SetColor(cr, Darker(sky, 0.3));
    cairo_fill(cr);
    cairo_restore(cr);
}

void Tiles(std::vector<Frame>& out) {
    // The package tile: the thumbnail (150 x 150) sits in the inset at the centre.
    out.push_back(Make("packageframe.png", 200, 196, [](cairo_t* cr, double w, double h) {
        Card(cr, 6, 4, w - 12, h - 12, 22, palette::kCream, palette::kInk);
        // The inset is 160 square, so a thumbnail of 150 keeps a border of 5 on each side.
        RoundedRect(cr, w / 2 - 80, h / 2 - 80, 160, 160, 10);
        SetColor(cr, Hex(0xd9c7a0));
        cairo_fill(cr);
    }));
    // The catalogue tile: title on top, picture (200 wide) in the middle, button and
    // progress bar at the bottom.
    out.push_back(Make("packageframe2.png", 222, 318, [](cairo_t* cr, double w, double h) {
        Card(cr, 6, 4, w - 12, h - 12, 22, palette::kMist, palette::kInk);
        RoundedRect(cr, 14, 12, w - 28, 44, 14);
        SetColor(cr, palette::kWhite, 0.75);
        cairo_fill(cr);
        // The middle of the well lies 171 above the lower edge: 318 - 171 = 147, and 88 less gives
        // a top of 59, just under the title band that ends at 56. The well ends at 235 and the
        // card at 310, which leaves 75 for the button and the bar.
        RoundedRect(cr, w / 2 - 104, h - 171 - 88, 208, 176, 8);
        SetColor(cr, Hex(0xb7c9da));
        cairo_fill(cr);
    }));
}

// Both ends are notched by 0.3 * h, and the text may use the width between the notches less 8. The
// "New" tag has h = 42, so its notch is 12.6 and its text is limited to 84 - 25.2 - 8 = 50.8.
void Ribbon(cairo_t* cr, double w, double h, Rgb colour, const std::string& text, double size) {
    const double notch = h * 0.3;
    cairo_move_to(cr, 3, 3);
    cairo_line_to(cr, w - 3, 3);
    cairo_line_to(cr, w - 3 - notch, h / 2);
    cairo_line_to(cr, w - 3, h - 3);
    cairo_line_to(cr, 3, h - 3);
    cairo_line_to(cr, 3 + notch, h / 2);
    cairo_close_path(cr);
    VerticalGradient(cr, 0, h, Lighter(colour, 0.25), colour);
    cairo_fill_preserve(cr);
    SetColor(cr, palette::kInk);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    Text(cr, text, w / 2, h / 2, size, palette::kWhite, w - 2 * notch - 8, 1.6);
}

void Badges(std::vector<Frame>& out) {
    out.push_back(Make("New.png", 84, 42, [](cairo_t* cr, double w, double h) {
        Ribbon(cr, w, h, palette::kBerry, "New", 24);
    }));
    out.push_back(Make("clear.png", 140, 46, [](cairo_t* cr, double w, double h) {
        Ribbon(cr, w, h, palette::kLeaf, "CLEAR", 24);
    }));
    out.push_back(Make("add.png", 34, 34, [](cairo_t* cr, double w, double h) {
        glyph::PlusBadge(cr, w / 2, h / 2, w * 0.9, palette::kLeaf);
    }));
    out.push_back(Make("newrecord.png", 250, 150, [](cairo_t* cr, double w, double h) {
        // A rubber stamp, slightly tilted, with a worn double rim.
        cairo_translate(cr, w / 2, h / 2);
        // The origin is now the middle of the frame, so the stamp's parts use offsets from the
        // centre and turn together, about 8 degrees anticlockwise. The transform needs no reset,
        // since the canvas ends with this frame.
        cairo_rotate(cr, -0.14);
        const Rgb red = Hex(0xd7263d);
        RoundedRect(cr, -110, -52, 220, 104, 18);
        SetColor(cr, palette::kWhite, 0.7);
        cairo_fill_preserve(cr);
        SetColor(cr, red);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        RoundedRect(cr, -100, -42, 200, 84, 12);
        // Red is still the current source after the outer stroke, so only the width is set for the
        // inner rim.
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        Text(cr, "NEW", 0, -14, 36, red, 180);
        Text(cr, "RECORD", 0, 22, 30, red, 180);
    }));
    for (int i = 0; i < 4; ++i) {
        out.push_back(Make(
            "down-" + std::to_string(i + 1) + ".png", 46, 56, [&](cairo_t* cr, double w, double h) {
                // The sine gives 0, 1, 0 and -1, so the arrow is at rest, 6 lower, at rest and 6
                // higher before the cycle repeats. With its outline the arrow is about 36 tall, so
                // the swing stays inside the 56 of the frame.
                const double bounce = std::sin(i * M_PI / 2) * 6;
                glyph::DownArrow(cr, w / 2, h / 2 + bounce - 1, w * 0.9, palette::kOrange);
            }));
    }
    out.push_back(Make("More Sets.png", 150, 150, [](cairo_t* cr, double w, double h) {
        // A fanned stack of picture cards with a plus: more puzzles to fetch.
        const Rgb colours[3] = {palette::kSky, palette::kTeal, palette::kOrange};
        // The cards share one centre and turn by -0.22, 0 and 0.22 radians. Later cards cover
        // earlier ones, so the orange one ends up on top.
        for (int i = 0; i < 3; ++i) {
            PhotoCard(cr, w / 2, h / 2 + 6, (i - 1) * 0.22, colours[i]);
        }
        // Bottom right: the board's "New" tag covers the top-right corner of the tile.
        glyph::PlusBadge(cr, w - 32, h - 30, 48, palette::kLeaf);
    }));
    // The catalogue's tile of the player's own photographs: a folder that photographs stand
    // out of, with a plus. As wide as the tile shows a picture, so it is drawn unscaled.
    out.push_back(Make("Your photos.png", 200, 168, [](cairo_t* cr, double w, double h) {
        const double left = 30;
        const double right = w - 30;
        const double top = h / 2 - 8;
        // One setting serves all the folder's outlines, including the front drawn after the
        // photographs, because PhotoCard changes the width only between its save and restore.
        cairo_set_line_width(cr, 3);
        // Fills and outlines the path just built and uses it up, so each part of the folder behind
        // the photographs is one path followed by one call.
        const auto back = [cr] {
            SetColor(cr, Darker(palette::kGold, 0.18));
            cairo_fill_preserve(cr);
            SetColor(cr, palette::kInk);
            cairo_stroke(cr);
        };
        // Painting order gives the depth: tab, back, photographs, front. The tab reaches 14 below
        // the top of the back, which then covers the tab's lower edge.
        RoundedRect(cr, left, top - 16, 62, 30, 8);  // the folder's tab
        back();
        RoundedRect(cr, left, top, right - left, h - 18 - top, 10);  // its back
        back();
        PhotoCard(cr, w / 2 - 22, h / 2 - 18, -0.16, palette::kSky);
        PhotoCard(cr, w / 2 + 24, h / 2 - 24, 0.12, palette::kLeaf);
        // The front starts 30 below the top of the back, at y 106, and covers the lower part of
        // the photographs, so they seem to stand inside. It is 6 wider on each side there and
        // narrows to the width of the back at the bottom.
        cairo_move_to(cr, left - 6, top + 30);  // its front, leaning out
        cairo_line_to(cr, right + 6, top + 30);
        cairo_line_to(cr, right, h - 18);
        cairo_line_to(cr, left, h - 18);
        cairo_close_path(cr);
        VerticalGradient(cr, top + 30, h - 18, Lighter(palette::kGold, 0.3), palette::kGold);
        cairo_fill_preserve(cr);
        SetColor(cr, palette::kInk);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        glyph::PlusBadge(cr, right - 6, h - 36, 46, palette::kLeaf);
    }));
}

void ProgressBar(std::vector<Frame>& out) {
    out.push_back(Make("frameprogrossbar1.png", 184, 26, [](cairo_t* cr, double w, double h) {
        RoundedRect(cr, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2);
        SetColor(cr, Hex(0x2b3a5c));
        cairo_fill_preserve(cr);
        SetColor(cr, palette::kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }));
    // The fill is cut from the left by the game, so it is drawn edge to edge inside the rim.
    out.push_back(Make("frameprogrossbar2.png", 184, 26, [](cairo_t* cr, double w, double h) {
        // The frame has the same size as the track, so both can be placed at the same point. The
        // inset of 4 clears the track's rim, whose inner edge is at 3.
        RoundedRect(cr, 4, 4, w - 8, h - 8, (h - 8) / 2);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 4, 0, h - 4);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.55, 0.9, 0.62);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.14, 0.62, 0.36);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
        // The loop only collects the slanted lines, 18 apart and leaning 9 to the right; one
        // stroke then paints them all with the same faint white.
        for (double x = 0; x < w; x += 18) {
            cairo_move_to(cr, x, h - 4);
            cairo_line_to(cr, x + 9, 4);
        }
        cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }));
}

void MessageBox(std::vector<Frame>& out) {
    out.push_back(Make("messagebox.png", 740, 400, [](cairo_t* cr, double w, double h) {
        SoftShadow(cr, 12, 10, w - 24, h - 24, 34, 10, 0.45);
        RoundedRect(cr, 10, 8, w - 20, h - 20, 34);
        SetColor(cr, palette::kInk);
        cairo_fill(cr);
        // The face is inset 8 more than the ink body on every side, and that difference is the
        // visible border. Its radius drops from 34 to 28 so that the corners follow each other.
        RoundedRect(cr, 18, 16, w - 36, h - 36, 28);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 16, 0, h - 20);
        cairo_pattern_add_color_stop_rgb(g, 0, 0.99, 0.99, 1.0);
        cairo_pattern_add_color_stop_rgb(g, 1, 0.84, 0.9, 0.96);
        cairo_set_source(cr, g);
        cairo_pattern_destroy(g);
        cairo_fill(cr);
        // A dotted rule above the button row, and a few sparkles in the corners.
        for (double x = 60; x < w - 50; x += 16) {
            // Each dot needs a subpath of its own, or Cairo would join the arcs with lines into
            // one shape. The dots run from x 60 to 684 at y 276.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, h - 124, 2.2, 0, 2 * M_PI);
        }
        SetColor(cr, palette::kSky, 0.45);
        cairo_fill(cr);
        StarPath(cr, 48, 46, 12, 4, 4);
        StarPath(cr, w - 50, 52, 9, 3, 4);
        SetColor(cr, palette::kGold);
        cairo_fill(cr);
    }));
}

}  // namespace

// The first digit of a caption button is its kind and the second its state, so btn23.png is the
// disabled state of the second kind.
std::vector<Frame> MainSheetFrames() {
    std::vector<Frame> out;
    CaptionButton(out, "btn1", 320, 112, palette::kOrange);
    CaptionButton(out, "btn2", 320, 112, palette::kTeal);
    CaptionButton(out, "btn3", 200, 72, palette::kOrange);
    CaptionButton(out, "btn4", 200, 72, palette::kLeaf);
    CaptionButton(out, "btn5", 200, 72, palette::kBerry);
    CaptionButton(out, "btn6", 200, 72, palette::kSky);
    CaptionButton(out, "btn7", 172, 56, palette::kLeaf);
    // Level buttons: the game writes the number; a locked level shows a padlock, small and
    // high in the corner, clear of a two-digit number's top.
    for (int i = 0; i < 3; ++i) {
        out.push_back(Make("level" + std::to_string(i + 1) + ".png", 112, 104,
                           [&](cairo_t* cr, double w, double h) {
                               Candy(cr, 0, 0, w, h, 26, palette::kSky, kLooks[i]);
                               if (kLooks[i] == Look::Disabled) {
                                   glyph::Lock(cr, w - 20, 16, 24, Hex(0xc9ced6));
                               }
                           }));
    }
    // Two states mean normal and pressed, so GlyphColour gives white for both frames.
    RoundIconButton(out, "exit", 72, palette::kBerry, 2,
                    [](cairo_t* cr, double cx, double cy, double s, Look look) {
                        glyph::Cross(cr, cx, cy, s, GlyphColour(look));
                    });
    for (int i = 0; i < 2; ++i) {
        // The inner loop alternates the sides, so the frames come out as pre1, next1, pre2, next2.
        // The same flag chooses the name and the direction of the arrow, which keeps the two in
        // agreement.
        for (bool right : {false, true}) {
            out.push_back(
                Make(std::string(right ? "next" : "pre") + std::to_string(i + 1) + ".png", 104, 76,
                     [&](cairo_t* cr, double w, double h) {
                         const double dy = Candy(cr, 0, 0, w, h, 30, palette::kPlum, kLooks[i]);
                         glyph::Arrow(cr, w / 2, h / 2 + dy - 3, h * 0.8, palette::kWhite, right);
                     }));
        }
    }
    Switch(out, "main_music", palette::kPlum, glyph::Note);
    Switch(out, "main_sound", palette::kSky, glyph::Speaker);
    // The trophy has one colour in every look, so the painter ignores that argument; with two
    // states no greyed face is drawn.
    RoundIconButton(out, "leaderboard", 92, palette::kGold, 2,
                    [](cairo_t* cr, double cx, double cy, double s, Look) {
                        glyph::Trophy(cr, cx, cy, s, palette::kOrange);
                    });
    RoundIconButton(out, "settings", 92, palette::kTeal, 2,
                    [](cairo_t* cr, double cx, double cy, double s, Look) {
                        glyph::Gear(cr, cx, cy, s, palette::kWhite);
                    });
    RoundIconButton(out, "SDelete", 56, palette::kBerry, 2,
                    [](cairo_t* cr, double cx, double cy, double s, Look) {
                        glyph::Trash(cr, cx, cy, s, palette::kWhite);
                    });
    ToolFrames(out, "magnifier", palette::kSky, [](cairo_t* cr, double cx, double cy, double s) {
        glyph::Magnifier(cr, cx, cy, s, palette::kInk);
    });
    ToolFrames(out, "extratime", palette::kLeaf, [](cairo_t* cr, double cx, double cy, double s) {
        // The watch is reduced to 0.9 and moved left to make room for the plus, which is drawn
        // second and overlaps its lower right. The hand's 0.9 radians are about 52 degrees,
        // between one and two o'clock.
        glyph::Stopwatch(cr, cx - s * 0.06, cy, s * 0.9, palette::kInk, 0.9);
        glyph::PlusBadge(cr, cx + s * 0.26, cy + s * 0.24, s * 0.36, palette::kOrange);
    });
    ToolFrames(out, "freeze", palette::kTeal, [](cairo_t* cr, double cx, double cy, double s) {
        glyph::Snowflake(cr, cx, cy, s, Hex(0xdff6ff));
    });
    ToolFrames(out, "pass", palette::kPlum, [](cairo_t* cr, double cx, double cy, double s) {
        glyph::Skip(cr, cx, cy, s, palette::kGold);
    });
    Stars(out);
    Clock(out);
    Right(out);
    Wrong(out);
    Missed(out);
    PlayPieces(out);
    Tiles(out);
    Badges(out);
    ProgressBar(out);
    return out;
}

std::vector<Frame> SettingsSheetFrames() {
    std::vector<Frame> out;
    // At the height of 72 shared with btn3 to btn6, these get the same corner radius, and only the
    // width differs.
    CaptionButton(out, "btn8", 380, 72, palette::kBerry);  // a long caption: the settings' reset
    CaptionButton(out, "btn9", 380, 72, palette::kSky);    // as long, for a harmless choice
    SettingsControls(out);
    return out;
}

// The list holds a single frame, which at 740 x 400 is larger than any frame in the other lists.
std::vector<Frame> LoneFrames() {
    std::vector<Frame> out;
    MessageBox(out);
    return out;
}

std::vector<Frame> StartSheetFrames() {
    std::vector<Frame> out;
    for (int i = 0; i < 2; ++i) {
        const bool current = i == 1;
        out.push_back(Make("start_point-" + std::to_string(i + 1) + ".png", 24, 24,
                           [&](cairo_t* cr, double w, double h) {
                               // The current point differs in size as well as colour, radius 9.5
                               // against 7. With half of its outline it reaches 10.75 of the 12
                               // available.
                               cairo_arc(cr, w / 2, h / 2, current ? 9.5 : 7, 0, 2 * M_PI);
                               SetColor(cr, current ? palette::kGold : palette::kWhite,
                                        current ? 1.0 : 0.6);
                               cairo_fill_preserve(cr);
                               SetColor(cr, palette::kInk);
                               cairo_set_line_width(cr, 2.5);
                               cairo_stroke(cr);
                           }));
    }
    // The featured application: a dark card so its yellow name and white text stand out. The
    // name runs along the top over a gold rule; below it the icon sits on its plate at the
    // left (centred on (112, 142) from the bottom-left corner, where the game puts it) and
    // the description in the column right of the plate, both centred in the body.
    for (int i = 0; i < 2; ++i) {
        out.push_back(Make("start_focusframe" + std::to_string(i + 1) + ".png", 590, 352,
                           [&](cairo_t* cr, double w, double h) {
                               // The second frame differs from the first only in its darker face,
                               // so swapping them moves nothing.
                               const Rgb face = i == 0 ? Hex(0x24345c) : Hex(0x1b2848);
                               Card(cr, 8, 6, w - 16, h - 16, 30, face, palette::kGold);
                               // Heights given from the bottom edge are turned into Cairo's from
                               // the top: 352 - 258 puts the rule at y 94, and 352 - 142 puts the
                               // centre of the plate at y 210.
                               cairo_move_to(cr, 44, h - 258);
                               cairo_line_to(cr, w - 44, h - 258);
                               SetColor(cr, palette::kGold, 0.45);
                               cairo_set_line_width(cr, 2);
                               cairo_stroke(cr);
                               // Taking half of the side, 78, from the centre gives the corner, so
                               // the plate covers x 34 to 190 and y 132 to 288.
                               RoundedRect(cr, 112 - 78, h - 142 - 78, 156, 156, 26);
                               SetColor(cr, palette::kWhite, 0.12);
                               cairo_fill(cr);
                               Text(cr, "FEATURED", w - 86, h - 28, 16, palette::kGold);
                           }));
    }
    for (int i = 0; i < 2; ++i) {
        out.push_back(Make("start_play" + std::to_string(i + 1) + ".png", 270, 88,
                           [&](cairo_t* cr, double w, double h) {
                               // The offset that Candy returns is not needed, because nothing is
                               // placed on the face here.
                               Candy(cr, 0, 0, w, h, 30, palette::kLeaf, kLooks[i]);
                           }));
    }
    return out;
}

}  // namespace art
