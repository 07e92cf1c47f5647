/*
 * Converts 8-bit RGB to Lab values for two kinds of vision and averages the colour distance over
 * rectangles. Each pixel goes through a lookup table to linear light and from there to Lab twice,
 * once directly and once after the colour deficiency matrix. LabPicture stores these values for a
 * whole picture, and the two Measure overloads either read such stores or convert pixels as they
 * go. Rectangles are not clipped, so they must lie inside both pictures.
 */
#include "level/perception.h"

#include <algorithm>
#include <cmath>

namespace level {

namespace {

const std::vector<float>& LinearTable() {
    // Built on the first call and shared afterwards, so the power function runs 256 times in total
    // instead of three times per pixel.
    static const std::vector<float> table = [] {
        std::vector<float> t(256);
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[size_t(i)] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

double LabF(double t) {
    // The straight line replaces the cube root near black, where the root becomes very steep. Both
    // branches give about 0.207 at the threshold, so there is no jump.
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

void LinearToLab(double r, double g, double b, float out[3]) {
    // Dividing by the white point brings x, y and z to about 1 for white, which gives L = 100 with
    // a and b near 0. Greys likewise stay near a = b = 0.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const double fx = LabF(x);
    const double fy = LabF(y);
    const double fz = LabF(z);
    out[0] = float(116 * fy - 16);
    out[1] = float(500 * (fx - fy));
    out[2] = float(200 * (fy - fz));
}

}  // namespace

void PixelLab(const uint8_t* rgb, float normal[3], float deutan[3]) {
    const auto& lin = LinearTable();
    const double r = static_cast<double>(lin[rgb[0]]);
    const double g = static_cast<double>(lin[rgb[1]]);
    const double b = static_cast<double>(lin[rgb[2]]);
    LinearToLab(r, g, b, normal);
    // The matrix works on linear light, so it has to come after the table lookup. Each row sums to
    // about 1, which leaves greys unchanged. Saturated colours can leave the range: pure blue
    // gives -0.228 for red and yellow gives 1.228, hence the clamps.
    const double dr = std::clamp(0.367322 * r + 0.860646 * g - 0.227968 * b, 0.0, 1.0);
    const double dg = std::clamp(0.280085 * r + 0.672501 * g + 0.047413 * b, 0.0, 1.0);
    const double db = std::clamp(-0.011820 * r + 0.042940 * g + 0.968881 * b, 0.0, 1.0);
    LinearToLab(dr, dg, db, deutan);
}

float DeltaE(const float a[3], const float b[3]) {
    const float dl = a[0] - b[0];
    const float da = a[1] - b[1];
    const float db = a[2] - b[2];
    return std::sqrt(dl * dl + da * da + db * db);
}

// The second buffer takes its size from the first, which relies on normal_ being declared before
// deutan_ in the class.
LabPicture::LabPicture(const tool::Pixmap& rgb)
    : width_(rgb.width),
      height_(rgb.height),
      normal_(size_t(rgb.width) * rgb.height * 3),
      deutan_(normal_.size()) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const size_t i = (size_t(y) * width_ + x) * 3;
            PixelLab(rgb.At(x, y), &normal_[i], &deutan_[i]);
        }
    }
}

Visibility Measure(const LabPicture& a, const LabPicture& b, const Rect& r) {
    Visibility v;
    // An empty rectangle yields zeros instead of a division by zero, and IsVisible then reports it
    // as not visible.
    if (r.w <= 0 || r.h <= 0) {
        return v;
    }
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            v.normal += double(DeltaE(a.Normal(x, y), b.Normal(x, y)));
            v.deutan += double(DeltaE(a.Deutan(x, y), b.Deutan(x, y)));
        }
    }
    const double n = double(r.w) * r.h;
    v.normal /= n;
    v.deutan /= n;
    return v;
}

Visibility Measure(const tool::Pixmap& a, const tool::Pixmap& b, const Rect& r) {
    Visibility v;
    if (r.w <= 0 || r.h <= 0) {
        return v;
    }
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            float an[3], ad[3], bn[3], bd[3];
            // Both pixels are converted again on each call, so measuring many rectangles of the
            // same pair costs less with the LabPicture overload.
            PixelLab(a.At(x, y), an, ad);
            PixelLab(b.At(x, y), bn, bd);
            v.normal += double(DeltaE(an, bn));
            v.deutan += double(DeltaE(ad, bd));
        }
    }
    const double n = double(r.w) * r.h;
    v.normal /= n;
    v.deutan /= n;
    return v;
}

}  // namespace level
