// How different two pictures look, for the level maker's visibility check: CIE L*a*b*
// colour differences (CIE76 delta E) per pixel, for normal colour vision and under a
// simulated deuteranopia (Machado, Oliveira and Fernandes 2009, severity 1), so that no
// difference depends on telling red from green.
#pragma once

#include <vector>

#include "io/pixmap.h"

namespace level {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool Intersects(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    Rect Grown(int by) const { return Rect{x - by, y - by, w + 2 * by, h + 2 * by}; }
};

// The Lab values of a picture's pixels, three floats each, for both kinds of vision.
class LabPicture {
public:
    explicit LabPicture(const tool::Pixmap& rgb);
    const float* Normal(int x, int y) const { return &normal_[(size_t(y) * width_ + x) * 3]; }
    const float* Deutan(int x, int y) const { return &deutan_[(size_t(y) * width_ + x) * 3]; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_;
    int height_;
    std::vector<float> normal_;
    std::vector<float> deutan_;
};

// One pixel's Lab values (normal and simulated deuteranopia) from 8-bit RGB.
void PixelLab(const uint8_t* rgb, float normal[3], float deutan[3]);
float DeltaE(const float a[3], const float b[3]);

// Mean delta E over a rectangle between two pictures of the same size.
struct Visibility {
    double normal = 0;
    double deutan = 0;
    double Weakest() const { return normal < deutan ? normal : deutan; }
};
Visibility Measure(const LabPicture& a, const LabPicture& b, const Rect& r);
Visibility Measure(const tool::Pixmap& a, const tool::Pixmap& b, const Rect& r);

// A difference counts as clearly visible at this mean delta E, for both kinds of vision.
constexpr double kVisibleDeltaE = 12.0;
inline bool IsVisible(const Visibility& v) {
    return v.Weakest() >= kVisibleDeltaE;
}

}  // namespace level
