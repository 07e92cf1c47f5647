/*
 * Makes the altered patch for one rectangle of a picture: Alter picks the routine, which reads the
 * base without changing it and returns a new picture of the area's size. Random choices come from
 * the caller's rng, so the same seed and the same order of calls repeat the result. Only the clone
 * and remove kinds consult the detail function, to rank the places they could copy from. The
 * routines work on three colour bytes per pixel.
 */
#include "level/alterations.h"

#include <algorithm>
#include <cmath>

#include "art/canvas.h"
#include "art/draw.h"

namespace level {

namespace {

// Rounds, then limits to a byte: 254.6 gives 255, -3 gives 0 and 300 gives 255, where a bare cast
// could wrap round.
uint8_t Clamp8(double v) {
    return uint8_t(std::clamp(int(std::lround(v)), 0, 255));
}

tool::Pixmap Recolour(const tool::Pixmap& base, const Rect& area, tool::Rng& rng) {
    // Rotate the chroma in YIQ, keeping the luminance: a hue change of 100 to 260 degrees.
    const double angle = rng.Uniform(100, 260) * M_PI / 180;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Lengthens the rotated chroma by 10 to 50 percent, so colours also become more saturated.
    const double boost = rng.Uniform(1.1, 1.5);
    tool::Pixmap out = tool::Crop(base, area.x, area.y, area.w, area.h);
    for (int y = 0; y < area.h; ++y) {
        for (int x = 0; x < area.w; ++x) {
            uint8_t* p = out.At(x, y);
            // The weights of i and of q each add up to zero, so a grey pixel has no chroma to turn
            // and keeps its value. All three sums must be taken before p is overwritten below.
            const double yy = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            const double i = 0.596 * p[0] - 0.274 * p[1] - 0.322 * p[2];
            const double q = 0.211 * p[0] - 0.523 * p[1] + 0.312 * p[2];
            const double i2 = (c * i - s * q) * boost;
            const double q2 = (s * i + c * q) * boost;
            p[0] = Clamp8(yy + 0.956 * i2 + 0.621 * q2);
            p[1] = Clamp8(yy - 0.272 * i2 - 0.647 * q2);
            p[2] = Clamp8(yy - 1.106 * i2 + 1.703 * q2);
        }
    }
    return out;
}

tool::Pixmap Brightness(const tool::Pixmap& base, const Rect& area, tool::Rng& rng) {
    const bool darker = rng.Chance(0.5);
    // Darkening turns 200 into 90 to 120. Brightening turns 100 into 175 to 200, and its lift of
    // 40 changes black as well, which a gain alone would leave at 0.
    const double gain = darker ? rng.Uniform(0.45, 0.6) : rng.Uniform(1.35, 1.6);
    const double lift = darker ? 0.0 : 40.0;
    tool::Pixmap out = tool::Crop(base, area.x, area.y, area.w, area.h);
    for (auto& v : out.pixels) {
        v = Clamp8(v * gain + lift);
    }
    return out;
}

tool::Pixmap Mirror(const tool::Pixmap& base, const Rect& area, tool::Rng& rng) {
    // Three times in ten the patch is flipped top to bottom, otherwise left to right. In an area
    // 10 wide, a left-right flip fills x = 0 from column 9.
    const bool vertical = rng.Chance(0.3);
    tool::Pixmap out(area.w, area.h, 3);
    for (int y = 0; y < area.h; ++y) {
        for (int x = 0; x < area.w; ++x) {
            const int sx = vertical ? x : area.w - 1 - x;
            const int sy = vertical ? area.h - 1 - y : y;
            std::copy_n(base.At(area.x + sx, area.y + sy), 3, out.At(x, y));
        }
    }
    return out;
}

// An area that is not square gets the half turn, without drawing from rng.
tool::Pixmap Rotate(const tool::Pixmap& base, const Rect& area, tool::Rng& rng) {
    // A quarter turn needs a square area; the maker asks for one.
    const int turns = area.w == area.h ? rng.Int(1, 3) : 2;
    tool::Pixmap out(area.w, area.h, 3);
    for (int y = 0; y < area.h; ++y) {
        for (int x = 0; x < area.w; ++x) {
            int sx = x;
            int sy = y;
            // Works back from each target pixel to its source, so no pixel is left unfilled. With
            // a side of 4, one turn fills (0, 0) from (0, 3), a clockwise quarter; three turns
            // fill it from (3, 0), the quarter the other way.
            if (turns == 1) {
                sx = y;
                sy = area.w - 1 - x;
            } else if (turns == 2) {
                sx = area.w - 1 - x;
                sy = area.h - 1 - y;
            } else {
                sx = area.h - 1 - y;
                sy = x;
            }
            std::copy_n(base.At(area.x + sx, area.y + sy), 3, out.At(x, y));
        }
    }
    return out;
}

// Clone copies a busy area from elsewhere over this one; remove covers it with the
// quietest neighbouring area, as if the object had been painted out.
tool::Pixmap CopyFrom(const tool::Pixmap& base, const Rect& area, tool::Rng& rng,
                      const DetailFn& detail, bool busiest) {
    // An x of -1 marks that no candidate has been accepted yet.
    Rect best{-1, 0, area.w, area.h};
    double bestScore = busiest ? -1.0 : 1e30;
    // Skips places that leave the picture or overlap the area itself. The strict comparison keeps
    // the earlier candidate on a tie.
    auto consider = [&](Rect r) {
        if (r.x < 0 || r.y < 0 || r.x + r.w > base.width || r.y + r.h > base.height ||
            r.Intersects(area)) {
            return;
        }
        const double score = detail(r);
        if (busiest ? score > bestScore : score < bestScore) {
            bestScore = score;
            best = r;
        }
    };
    if (busiest) {
        // Sixteen random places are tried. The area must fit inside the base, or the ranges given
        // to Int would be empty.
        for (int i = 0; i < 16; ++i) {
            consider(Rect{rng.Int(0, base.width - area.w), rng.Int(0, base.height - area.h), area.w,
                          area.h});
        }
    } else {
        // The four neighbours stand two pixels clear of the area: for x = 50 and width 30, the
        // left one starts at 18 and the right one at 82.
        const int gap = 2;
        consider(Rect{area.x - area.w - gap, area.y, area.w, area.h});
        consider(Rect{area.x + area.w + gap, area.y, area.w, area.h});
        consider(Rect{area.x, area.y - area.h - gap, area.w, area.h});
        consider(Rect{area.x, area.y + area.h + gap, area.w, area.h});
    }
    // With every candidate rejected, the patch is the untouched area.
    if (best.x < 0) {
        return tool::Crop(base, area.x, area.y, area.w, area.h);
    }
    return tool::Crop(base, best.x, best.y, best.w, best.h);
}

art::Rgb ContrastingColour(const tool::Pixmap& patch) {
    // The colour of a small palette that stands out most from the patch's mean, for both
    // kinds of vision.
    double sum[3] = {0, 0, 0};
    for (int y = 0; y < patch.height; ++y) {
        for (int x = 0; x < patch.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += patch.At(x, y)[c];
            }
        }
    }
    // The patch must not be empty, since the sums are divided by its pixel count.
    const double n = double(patch.width) * patch.height;
    const uint8_t mean[3] = {Clamp8(sum[0] / n), Clamp8(sum[1] / n), Clamp8(sum[2] / n)};
    float mn[3];
    float md[3];
    PixelLab(mean, mn, md);
    static const unsigned kPalette[] = {0xffffff, 0x111111, 0xffd600, 0x1e88e5, 0xe53935,
                                        0x8e24aa, 0xff6d00, 0x00bfa5, 0x6d4c41, 0xf48fb1};
    art::Rgb best = art::Hex(kPalette[0]);
    float bestScore = -1;
    for (unsigned hex : kPalette) {
        // Splits the palette entry into its bytes: 0xffd600 becomes 255, 214, 0.
        const uint8_t rgb[3] = {uint8_t(hex >> 16), uint8_t(hex >> 8), uint8_t(hex)};
        float cn[3];
        float cd[3];
        PixelLab(rgb, cn, cd);
        // A colour counts for no more than its weaker distance: 40 and 12 score 12, and lose to 20
        // and 18, which score 18.
        const float score = std::min(DeltaE(cn, mn), DeltaE(cd, md));
        if (score > bestScore) {
            bestScore = score;
            best = art::Hex(hex);
        }
    }
    return best;
}

tool::Pixmap Shape(const tool::Pixmap& base, const Rect& area, tool::Rng& rng) {
    const tool::Pixmap patch = tool::Crop(base, area.x, area.y, area.w, area.h);
    art::Canvas canvas(area.w, area.h);
    // The original patch goes on first, so the picture still shows around the figure.
    canvas.Paint(patch, 0, 0);
    cairo_t* cr = canvas.Cr();
    const art::Rgb colour = ContrastingColour(patch);
    const double cx = area.w / 2.0;
    const double cy = area.h / 2.0;
    // The 4 pixel margin leaves room for the outline: a 40x60 area gives a radius of 16. The
    // shorter side must exceed 8 for the radius to be positive.
    const double r = std::min(area.w, area.h) / 2.0 - 4;
    switch (rng.Int(0, 4)) {
        case 0:
            cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
            break;
        case 1:
            art::StarPath(cr, cx, cy, r, r * 0.45, 5, rng.Uniform(0, 1));
            break;
        case 2:
            cairo_move_to(cr, cx, cy - r);
            cairo_line_to(cr, cx + r * 0.9, cy + r * 0.75);
            cairo_line_to(cr, cx - r * 0.9, cy + r * 0.75);
            cairo_close_path(cr);
            break;
        case 3:
            art::RoundedRect(cr, cx - r * 0.85, cy - r * 0.85, r * 1.7, r * 1.7, r * 0.3);
            break;
        default:
            // A heart from two mirrored curves, up from the bottom tip to the notch and back down.
            // The control points lie 1.4 r to the side, but the curve itself reaches only about
            // 0.75 r.
            cairo_move_to(cr, cx, cy + r * 0.8);
            cairo_curve_to(cr, cx - r * 1.4, cy - r * 0.2, cx - r * 0.5, cy - r * 1.2, cx,
                           cy - r * 0.4);
            cairo_curve_to(cr, cx + r * 0.5, cy - r * 1.2, cx + r * 1.4, cy - r * 0.2, cx,
                           cy + r * 0.8);
            cairo_close_path(cr);
            break;
    }
    art::SetColor(cr, colour);
    // Keeps the path so that the stroke below can outline the same figure; a plain fill would
    // clear it.
    cairo_fill_preserve(cr);
    art::SetColor(cr, art::Darker(colour, 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A translucent white spot up and left of the centre serves as a highlight. The stroke has
    // cleared the path, so no line joins this arc to the figure.
    cairo_arc(cr, cx - r * 0.3, cy - r * 0.3, r * 0.2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_fill(cr);
    return canvas.ToPixmap(3);
}

}  // namespace

const char* AlterationName(Alteration a) {
    switch (a) {
        case Alteration::Recolour:
            return "recolour";
        case Alteration::Brightness:
            return "brightness";
        case Alteration::Mirror:
            return "mirror";
        case Alteration::Rotate:
            return "rotate";
        case Alteration::Clone:
            return "clone";
        case Alteration::Remove:
            return "remove";
        case Alteration::Shape:
            return "shape";
        case Alteration::kCount:
            break;
    }
    // Reached for kCount and for values outside the enum.
    return "?";
}

// A Shape patch keeps the base picture along its edges, since the figure stops short of them.
bool IsFeathered(Alteration a) {
    return a != Alteration::Shape;
}

tool::Pixmap Alter(Alteration kind, const tool::Pixmap& base, const Rect& area, tool::Rng& rng,
                   const DetailFn& detail) {
    switch (kind) {
        case Alteration::Recolour:
            return Recolour(base, area, rng);
        case Alteration::Brightness:
            return Brightness(base, area, rng);
        case Alteration::Mirror:
            return Mirror(base, area, rng);
        case Alteration::Rotate:
            return Rotate(base, area, rng);
        case Alteration::Clone:
            return CopyFrom(base, area, rng, detail, true);
        case Alteration::Remove:
            return CopyFrom(base, area, rng, detail, false);
        // kCount shares the path of Shape, so the function returns a patch for it too.
        case Alteration::Shape:
        case Alteration::kCount:
            break;
    }
    return Shape(base, area, rng);
}

}  // namespace level
