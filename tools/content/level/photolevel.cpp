#include "level/photolevel.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "io/rng.h"
#include "level/differencepool.h"

namespace level {

namespace {

constexpr int kMargin = 2;
constexpr int kPad = 14;  // context around a region for inpainting and blending
// OpenCV's seamless cloning keeps the destination's gradients in a three-pixel rim inside
// the mask, so a mask for it reaches that much further past the object.
constexpr int kCloneRim = 3;
constexpr int kEnough = 300;     // candidates; then the choice has plenty to pick from
constexpr int kMaxTries = 2500;  // edits tried per photo

enum EditKind { kRemove, kClone, kRecolour, kMirror, kShift, kKinds };

const char* const kEditNames[kKinds] = {"remove object", "clone object", "recolour object",
                                        "mirror texture", "shift texture"};

// The photo and the maps every edit consults.
struct Photo {
    cv::Mat rgb;     // CV_8UC3
    cv::Mat lab;     // CV_32FC3, L in 0..100
    cv::Mat energy;  // CV_32F, gradient magnitude of the lightness
};

// A small object found by its colour: a connected patch of one colour cluster that stands
// out from what surrounds it.
struct Region {
    cv::Rect box;  // picture coordinates
    cv::Mat mask;  // box-sized CV_8U, 255 inside
    int area = 0;
    cv::Vec3f colour;       // mean Lab
    cv::Vec3f ringColour;   // mean Lab of the surroundings
    double contrast = 0;    // distance of the two
    double ringEnergy = 0;  // texture of the surroundings
    double ringSpread = 0;  // how evenly coloured the surroundings are
    double crispness = 0;   // gradient on its outline against the gradient around it
    bool even = false;      // its surroundings are even next to its contrast: it lies on them
};

struct Edit {
    cv::Mat out;     // the whole photo after the edit
    cv::Mat band;    // CV_8U, where the edit's edge runs: its seam must not show there
    cv::Rect reach;  // every pixel the edit may have changed lies inside
};

cv::Rect Inside(const cv::Rect& r) {
    return r & cv::Rect(0, 0, kPictureSize, kPictureSize);
}

double Mean(const cv::Mat& values, const cv::Mat& mask) {
    return cv::countNonZero(mask) > 0 ? cv::mean(values, mask)[0] : 0.0;
}

double LabDistance(const cv::Vec3f& a, const cv::Vec3f& b) {
    return double(cv::norm(a - b));
}

cv::Mat LightnessEnergy(const cv::Mat& rgb);

Photo Prepare(const tool::Pixmap& picture) {
    Photo p;
    p.rgb =
        cv::Mat(picture.height, picture.width, CV_8UC3, const_cast<uint8_t*>(picture.pixels.data()))
            .clone();
    cv::Mat f;
    p.rgb.convertTo(f, CV_32FC3, 1.0 / 255.0);
    cv::cvtColor(f, p.lab, cv::COLOR_RGB2Lab);
    p.energy = LightnessEnergy(p.rgb);
    return p;
}

// The gradient magnitude of the lightness of RGB pixels, in the units of Photo::energy.
cv::Mat LightnessEnergy(const cv::Mat& rgb) {
    cv::Mat f;
    rgb.convertTo(f, CV_32FC3, 1.0 / 255.0);
    cv::Mat lab;
    cv::cvtColor(f, lab, cv::COLOR_RGB2Lab);
    std::vector<cv::Mat> channels;
    cv::split(lab, channels);
    cv::Mat gx;
    cv::Mat gy;
    cv::Mat energy;
    cv::Sobel(channels[0], gx, CV_32F, 1, 0, 3);
    cv::Sobel(channels[0], gy, CV_32F, 0, 1, 3);
    cv::magnitude(gx, gy, energy);
    return energy * 0.25f;
}

// The pixels just around a mask (box-sized), as a mask of the grown box.
cv::Mat Ring(const cv::Mat& mask, int width) {
    cv::Mat grown;
    cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * width + 1, 2 * width + 1});
    cv::dilate(mask, grown, kernel);
    return grown - mask;
}

// The photo cut into regions of one colour: mean-shift filtering evens out shading and
// texture inside objects while keeping their edges, and each region then grows from a seed
// over the pixels within a few levels of the seed's colour.
cv::Mat Segments(const Photo& p, int& count) {
    cv::Mat shifted;
    cv::pyrMeanShiftFiltering(p.rgb, shifted, 8, 18, 1);
    cv::Mat labels(p.rgb.size(), CV_32S, cv::Scalar(-1));
    std::vector<cv::Point> stack;
    count = 0;
    for (int y = 0; y < shifted.rows; ++y) {
        for (int x = 0; x < shifted.cols; ++x) {
            if (labels.at<int>(y, x) >= 0) {
                continue;
            }
            const cv::Vec3b seed = shifted.at<cv::Vec3b>(y, x);
            const int label = count++;
            labels.at<int>(y, x) = label;
            stack.push_back({x, y});
            while (!stack.empty()) {
                const cv::Point q = stack.back();
                stack.pop_back();
                for (const cv::Point d :
                     {cv::Point(1, 0), cv::Point(-1, 0), cv::Point(0, 1), cv::Point(0, -1)}) {
                    const cv::Point n = q + d;
                    if (n.x < 0 || n.y < 0 || n.x >= shifted.cols || n.y >= shifted.rows ||
                        labels.at<int>(n) >= 0) {
                        continue;
                    }
                    const cv::Vec3b c = shifted.at<cv::Vec3b>(n);
                    if (std::abs(c[0] - seed[0]) <= 6 && std::abs(c[1] - seed[1]) <= 6 &&
                        std::abs(c[2] - seed[2]) <= 6) {
                        labels.at<int>(n) = label;
                        stack.push_back(n);
                    }
                }
            }
        }
    }
    return labels;
}

// The things that stand out from their neighbourhood: where the photo differs clearly from
// a broad median of itself - a sheep on a meadow, a bottle against a wall, a stone in a
// stream - cut out by their colour contrast.
cv::Mat Standouts(const Photo& p, int& count) {
    cv::Mat background;
    cv::medianBlur(p.rgb, background, 41);
    cv::Mat f;
    background.convertTo(f, CV_32FC3, 1.0 / 255.0);
    cv::Mat lab;
    cv::cvtColor(f, lab, cv::COLOR_RGB2Lab);
    cv::Mat difference = p.lab - lab;
    std::vector<cv::Mat> channels;
    cv::split(difference, channels);
    cv::Mat distance;
    cv::magnitude(channels[1], channels[2], distance);
    cv::magnitude(distance, channels[0], distance);
    // A clear core, and around it the soft edge down to a milder difference, so that a
    // removed object leaves no ghost of its outline.
    cv::Mat core = distance > 22;
    cv::morphologyEx(core, core, cv::MORPH_OPEN,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, {3, 3}));
    cv::Mat near;
    cv::dilate(core, near, cv::getStructuringElement(cv::MORPH_ELLIPSE, {7, 7}));
    cv::Mat extent = (distance > 10) & near;
    cv::morphologyEx(extent, extent, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_ELLIPSE, {5, 5}));
    cv::Mat labels;
    count = cv::connectedComponents(extent, labels, 8, CV_32S);
    std::vector<uint8_t> cored(static_cast<size_t>(count), 0);
    for (int y = 0; y < labels.rows; ++y) {
        const int* l = labels.ptr<int>(y);
        const uint8_t* c = core.ptr<uint8_t>(y);
        for (int x = 0; x < labels.cols; ++x) {
            if (c[x] != 0) {
                cored[size_t(l[x])] = 1;
            }
        }
    }
    // Label 0 is the background, and a patch without a clear core is no object.
    for (int y = 0; y < labels.rows; ++y) {
        int* l = labels.ptr<int>(y);
        for (int x = 0; x < labels.cols; ++x) {
            if (l[x] == 0 || cored[size_t(l[x])] == 0) {
                l[x] = -1;
            }
        }
    }
    return labels;
}

// The regions that are small objects: a clear outline, standing out from even
// surroundings; a blob of out-of-focus background has neither.
void FindRegions(const Photo& p, const cv::Mat& labels, int count, std::vector<Region>& out) {
    std::vector<int> area(static_cast<size_t>(count), 0);
    std::vector<cv::Rect> boxes(static_cast<size_t>(count));
    for (int y = 0; y < labels.rows; ++y) {
        const int* row = labels.ptr<int>(y);
        for (int x = 0; x < labels.cols; ++x) {
            if (row[x] < 0) {
                continue;
            }
            const size_t l = size_t(row[x]);
            boxes[l] = area[l] == 0 ? cv::Rect(x, y, 1, 1) : (boxes[l] | cv::Rect(x, y, 1, 1));
            ++area[l];
        }
    }
    for (int i = 0; i < count; ++i) {
        const cv::Rect box = boxes[size_t(i)];
        const int a = area[size_t(i)];
        if (a < 80 || a > 6000 || box.width > 120 || box.height > 120 || box.width < 8 ||
            box.height < 9 || double(a) / box.area() < 0.3 || box.x < kPad || box.y < kPad ||
            box.x + box.width > kPictureSize - kPad || box.y + box.height > kPictureSize - kPad) {
            continue;
        }
        Region r;
        r.box = box;
        r.mask = labels(box) == i;
        r.area = a;
        const cv::Rect around =
            Inside(cv::Rect(box.x - 6, box.y - 6, box.width + 12, box.height + 12));
        cv::Mat maskAround = cv::Mat::zeros(around.size(), CV_8U);
        r.mask.copyTo(
            maskAround(cv::Rect(box.x - around.x, box.y - around.y, box.width, box.height)));
        const cv::Mat ring = Ring(maskAround, 5) & ~Ring(maskAround, 1);
        if (cv::countNonZero(ring) < 20) {
            continue;
        }
        const cv::Scalar inside = cv::mean(p.lab(around), maskAround);
        cv::Scalar ringMean;
        cv::Scalar ringStd;
        cv::meanStdDev(p.lab(around), ringMean, ringStd, ring);
        r.colour = cv::Vec3f(float(inside[0]), float(inside[1]), float(inside[2]));
        r.ringColour = cv::Vec3f(float(ringMean[0]), float(ringMean[1]), float(ringMean[2]));
        // How far the object's own colours lie from its surroundings: the mean of its more
        // distinct half, so a soft edge of in-between colours does not water it down.
        std::vector<float> distances;
        for (int y = 0; y < box.height; ++y) {
            const uint8_t* m = r.mask.ptr<uint8_t>(y);
            const cv::Vec3f* c = p.lab.ptr<cv::Vec3f>(box.y + y) + box.x;
            for (int x = 0; x < box.width; ++x) {
                if (m[x] != 0) {
                    distances.push_back(float(LabDistance(c[x], r.ringColour)));
                }
            }
        }
        std::sort(distances.begin(), distances.end());
        double upper = 0;
        for (size_t k = distances.size() / 2; k < distances.size(); ++k) {
            upper += double(distances[k]);
        }
        r.contrast = upper / double(std::max<size_t>(1, distances.size() - distances.size() / 2));
        r.ringSpread =
            std::sqrt(ringStd[0] * ringStd[0] + ringStd[1] * ringStd[1] + ringStd[2] * ringStd[2]);
        r.ringEnergy = Mean(p.energy(around), ring);
        cv::Mat inner;
        cv::erode(maskAround, inner, cv::getStructuringElement(cv::MORPH_ELLIPSE, {3, 3}));
        const cv::Mat outline = Ring(maskAround, 1) | (maskAround - inner);
        r.crispness = Mean(p.energy(around), outline) / std::max(r.ringEnergy, 1.0);
        if (r.contrast < 24 || r.crispness < 1.2 || r.ringSpread > 24) {
            continue;
        }
        r.even = r.contrast >= 2.2 * r.ringSpread;
        out.push_back(std::move(r));
    }
}

// The region's mask grown by `by`, placed in a picture-sized canvas's rectangle `roi`.
cv::Mat MaskIn(const Region& r, const cv::Rect& roi, int by) {
    cv::Mat m = cv::Mat::zeros(roi.size(), CV_8U);
    r.mask.copyTo(m(cv::Rect(r.box.x - roi.x, r.box.y - roi.y, r.box.width, r.box.height)));
    if (by > 0) {
        cv::dilate(m, m, cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * by + 1, 2 * by + 1}));
    }
    return m;
}

// The band along the edge of a mask, both sides.
cv::Mat EdgeBand(const cv::Mat& mask, int width) {
    cv::Mat grown;
    cv::Mat shrunk;
    const cv::Mat kernel =
        cv::getStructuringElement(cv::MORPH_ELLIPSE, {2 * width + 1, 2 * width + 1});
    cv::dilate(mask, grown, kernel);
    cv::erode(mask, shrunk, kernel);
    return grown - shrunk;
}

// Whether the photo under the mask placed at `at` looks like the region's surroundings -
// as even, as textured and of the same colour - so a copy or a cover is plausible there and
// hides nothing that stands out.
bool LooksLikeSurroundings(const Photo& p, const Region& r, const cv::Mat& mask,
                           const cv::Rect& at) {
    if ((at & cv::Rect(kPad / 2, kPad / 2, kPictureSize - kPad, kPictureSize - kPad)) != at) {
        return false;
    }
    cv::Scalar mean;
    cv::Scalar spread;
    cv::meanStdDev(p.lab(at), mean, spread, mask);
    const double colour =
        LabDistance(cv::Vec3f(float(mean[0]), float(mean[1]), float(mean[2])), r.ringColour);
    const double evenness =
        std::sqrt(spread[0] * spread[0] + spread[1] * spread[1] + spread[2] * spread[2]);
    double lowest = 0;
    double highest = 0;
    cv::minMaxLoc(p.energy(at), &lowest, &highest, nullptr, nullptr, mask);
    const double energy = Mean(p.energy(at), mask);
    return colour < 8 && evenness < r.ringSpread * 1.3 + 2 && energy < r.ringEnergy * 1.4 + 1.5 &&
           highest < r.ringEnergy * 3 + 6;
}

// Pastes the blended pixels into `out` over the object and a soft edge of a pixel or two,
// leaving the rest of the cloning mask as it was: the blend already meets the photo there,
// and the difference stays as tight as the object.
void PasteFeathered(const cv::Mat& blended, const cv::Mat& object, cv::Mat out) {
    cv::Mat alpha;
    cv::dilate(object, alpha, cv::getStructuringElement(cv::MORPH_ELLIPSE, {3, 3}));
    alpha.convertTo(alpha, CV_32F, 1.0 / 255.0);
    cv::GaussianBlur(alpha, alpha, {5, 5}, 1.0);
    for (int y = 0; y < out.rows; ++y) {
        cv::Vec3b* d = out.ptr<cv::Vec3b>(y);
        const cv::Vec3b* b = blended.ptr<cv::Vec3b>(y);
        const float* a = alpha.ptr<float>(y);
        for (int x = 0; x < out.cols; ++x) {
            if (a[x] > 0.001f) {
                for (int c = 0; c < 3; ++c) {
                    d[x][c] = cv::saturate_cast<uint8_t>(d[x][c] * (1 - a[x]) + b[x][c] * a[x]);
                }
            }
        }
    }
}

// Removal: the region's pixels filled from around it - by inpainting where the
// surroundings are even, by blending in a nearby patch of background where they are
// textured (a smooth fill would show there as a blur).
bool Remove(const Photo& p, const Region& r, tool::Rng& rng, Edit& e) {
    const cv::Rect roi = Inside(
        cv::Rect(r.box.x - kPad, r.box.y - kPad, r.box.width + 2 * kPad, r.box.height + 2 * kPad));
    const bool even = r.ringEnergy < 6 && r.ringSpread < 10;
    const cv::Mat mask = MaskIn(r, roi, even ? 2 : 2 + kCloneRim);
    e.out = p.rgb.clone();
    if (even) {
        cv::Mat filled;
        cv::inpaint(p.rgb(roi), mask, filled, 5, cv::INPAINT_TELEA);
        filled.copyTo(e.out(roi), mask);
    } else {
        bool found = false;
        for (int i = 0; i < 16 && !found; ++i) {
            const double a = rng.Uniform(0, 2 * M_PI);
            const double d = rng.Uniform(std::max(r.box.width, r.box.height) + 6.0, 80.0);
            const cv::Rect from = roi + cv::Point(int(std::cos(a) * d), int(std::sin(a) * d));
            if (Inside(from) != from || !LooksLikeSurroundings(p, r, mask, from)) {
                continue;
            }
            const cv::Rect br = cv::boundingRect(mask);
            cv::Mat blended;
            cv::seamlessClone(p.rgb(from), p.rgb(roi), mask,
                              cv::Point(br.x + br.width / 2, br.y + br.height / 2), blended,
                              cv::NORMAL_CLONE);
            PasteFeathered(blended, MaskIn(r, roi, 1), e.out(roi));
            found = true;
        }
        if (!found) {
            return false;
        }
    }
    e.reach = Inside(cv::Rect(r.box.x - 6, r.box.y - 6, r.box.width + 12, r.box.height + 12));
    e.band = cv::Mat::zeros(p.rgb.size(), CV_8U);
    EdgeBand(mask, 2).copyTo(e.band(roi));
    // A fill much smoother than its surroundings shows as a smudge.
    const double filled = Mean(LightnessEnergy(e.out(roi)), mask);
    return filled >= r.ringEnergy * 0.45 - 1.0;
}

// A copy of the region somewhere near with the same kind of surroundings, blended in.
bool Clone(const Photo& p, const Region& r, tool::Rng& rng, Edit& e) {
    const cv::Rect roi = Inside(
        cv::Rect(r.box.x - kPad, r.box.y - kPad, r.box.width + 2 * kPad, r.box.height + 2 * kPad));
    const cv::Mat mask = MaskIn(r, roi, 2 + kCloneRim);
    for (int i = 0; i < 20; ++i) {
        const int dx = int(rng.Uniform(-150, 150));
        const int dy = int(rng.Uniform(-40, 40));
        if (std::abs(dx) < r.box.width + 8 && std::abs(dy) < r.box.height + 8) {
            continue;
        }
        const cv::Rect to = roi + cv::Point(dx, dy);
        const cv::Rect core = r.box + cv::Point(dx, dy);
        if (Inside(to) != to || !LooksLikeSurroundings(p, r, mask, to)) {
            continue;
        }
        const cv::Rect br = cv::boundingRect(mask);
        cv::Mat blended;
        cv::seamlessClone(p.rgb(roi), p.rgb(to), mask,
                          cv::Point(br.x + br.width / 2, br.y + br.height / 2), blended,
                          cv::NORMAL_CLONE);
        e.out = p.rgb.clone();
        PasteFeathered(blended, MaskIn(r, roi, 1), e.out(to));
        e.reach = Inside(cv::Rect(core.x - 6, core.y - 6, core.width + 12, core.height + 12));
        e.band = cv::Mat::zeros(p.rgb.size(), CV_8U);
        EdgeBand(mask, 2).copyTo(e.band(to));
        return true;
    }
    return false;
}

// The region in another colour: its hue turned in the Lab plane, or its lightness moved
// when it has little colour, through a feathered mask.
bool Recolour(const Photo& p, const Region& r, tool::Rng& rng, Edit& e) {
    const cv::Rect roi =
        Inside(cv::Rect(r.box.x - 4, r.box.y - 4, r.box.width + 8, r.box.height + 8));
    cv::Mat alpha;
    MaskIn(r, roi, 0).convertTo(alpha, CV_32F, 1.0 / 255.0);
    cv::GaussianBlur(alpha, alpha, {5, 5}, 1.2);
    cv::Mat lab = p.lab(roi).clone();
    const double chroma = std::hypot(double(r.colour[1]), double(r.colour[2]));
    const double turn = (rng.Chance(0.5) ? 1 : -1) * rng.Uniform(1.6, 2.8);
    const double lift = (r.colour[0] > 55 ? -1 : 1) * rng.Uniform(22, 34);
    const float c = float(std::cos(turn));
    const float s = float(std::sin(turn));
    for (int y = 0; y < lab.rows; ++y) {
        cv::Vec3f* row = lab.ptr<cv::Vec3f>(y);
        const float* a = alpha.ptr<float>(y);
        for (int x = 0; x < lab.cols; ++x) {
            cv::Vec3f v = row[x];
            if (chroma > 15) {
                const float na = v[1] * c - v[2] * s;
                const float nb = v[1] * s + v[2] * c;
                v[1] = na;
                v[2] = nb;
            } else {
                v[0] = std::clamp(v[0] + float(lift), 0.0f, 100.0f);
                v[1] += float(r.colour[0] > 55 ? 0 : 18);
                v[2] += float(r.colour[0] > 55 ? 30 : -24);
            }
            row[x] = row[x] * (1 - a[x]) + v * a[x];
        }
    }
    cv::Mat rgb;
    cv::cvtColor(lab, rgb, cv::COLOR_Lab2RGB);
    rgb.convertTo(rgb, CV_8UC3, 255.0);
    e.out = p.rgb.clone();
    rgb.copyTo(e.out(roi));
    e.reach = roi;
    e.band = cv::Mat::zeros(p.rgb.size(), CV_8U);
    cv::Mat m = MaskIn(r, roi, 2);
    EdgeBand(m, 2).copyTo(e.band(roi));
    return true;
}

// A window of texture mirrored or shifted inside a feathered ellipse.
bool Texture(const Photo& p, bool mirror, tool::Rng& rng, Edit& e) {
    const int w = rng.Int(30, 60);
    const int h = rng.Int(26, 52);
    const cv::Rect box(rng.Int(kPad, kPictureSize - kPad - w),
                       rng.Int(kPad, kPictureSize - kPad - h), w, h);
    const double energy = cv::mean(p.energy(box))[0];
    if (energy < 6) {
        return false;
    }
    cv::Mat source;
    if (mirror) {
        cv::flip(p.rgb(box), source, 1);
    } else {
        const int dx = (rng.Chance(0.5) ? 1 : -1) * rng.Int(6, 12);
        const cv::Rect from = box + cv::Point(dx, 0);
        if (Inside(from) != from) {
            return false;
        }
        source = p.rgb(from).clone();
    }
    cv::Mat alpha = cv::Mat::zeros(box.size(), CV_32F);
    cv::ellipse(alpha, cv::Point(w / 2, h / 2), cv::Size(w / 2 - 5, h / 2 - 5), 0, 0, 360,
                cv::Scalar(1.0), cv::FILLED, cv::LINE_AA);
    cv::GaussianBlur(alpha, alpha, {9, 9}, 2.5);
    e.out = p.rgb.clone();
    cv::Mat target = e.out(box);
    for (int y = 0; y < h; ++y) {
        cv::Vec3b* d = target.ptr<cv::Vec3b>(y);
        const cv::Vec3b* s = source.ptr<cv::Vec3b>(y);
        const float* a = alpha.ptr<float>(y);
        for (int x = 0; x < w; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                d[x][ch] = cv::saturate_cast<uint8_t>(d[x][ch] * (1 - a[x]) + s[x][ch] * a[x]);
            }
        }
    }
    e.reach = box;
    e.band = cv::Mat::zeros(p.rgb.size(), CV_8U);
    cv::Mat m;
    cv::threshold(alpha, m, 0.5, 255, cv::THRESH_BINARY);
    m.convertTo(m, CV_8U);
    EdgeBand(m, 3).copyTo(e.band(box));
    return true;
}

// The seam along the edit's edge: its lightness gradients there no stronger than the
// photo's own.
bool SeamHidden(const Photo& p, const Edit& e) {
    const cv::Rect around =
        Inside(cv::Rect(e.reach.x - 6, e.reach.y - 6, e.reach.width + 12, e.reach.height + 12));
    const cv::Mat band = e.band(around);
    const double after = Mean(LightnessEnergy(e.out(around)), band);
    const double before = Mean(LightnessEnergy(p.rgb(around)), band);
    return after <= before * 1.3 + 1.5;
}

tool::Pixmap ToPixmap(const cv::Mat& m) {
    tool::Pixmap out(m.cols, m.rows, 3);
    for (int y = 0; y < m.rows; ++y) {
        std::memcpy(out.At(0, y), m.ptr<uint8_t>(y), size_t(m.cols) * 3);
    }
    return out;
}

}  // namespace

bool MakePhotoLevel(const tool::Pixmap& photo, unsigned seed, double hardness, Level& out,
                    std::string& error) {
    if (photo.width != kPictureSize || photo.height != kPictureSize || photo.channels != 3) {
        error = "the photo must be 500 x 500 RGB";
        return false;
    }
    cv::setNumThreads(1);
    // OpenCV builds its Lab conversion tables on first use without a lock; levels made on
    // several threads at once would build (and leak) them twice. The first caller builds
    // them here, the others wait for it.
    static const bool tablesReady = [] {
        cv::Mat rgb(1, 1, CV_32FC3, cv::Scalar(0.5, 0.5, 0.5));
        cv::Mat lab;
        cv::cvtColor(rgb, lab, cv::COLOR_RGB2Lab);
        cv::cvtColor(lab, rgb, cv::COLOR_Lab2RGB);
        return true;
    }();
    (void)tablesReady;
    const Photo p = Prepare(photo);
    std::vector<Region> regions;
    int count = 0;
    const cv::Mat standouts = Standouts(p, count);
    FindRegions(p, standouts, count, regions);
    const cv::Mat segments = Segments(p, count);
    FindRegions(p, segments, count, regions);
    tool::Rng rng(seed * 977u + 31u);
    CDifferencePool pool(photo, hardness);
    std::vector<int> used(regions.size(), 0);

    for (int attempt = 0; attempt < kMaxTries && (pool.Size() < kEnough || !pool.BandsFilled());
         ++attempt) {
        const int kind = rng.Int(0, kKinds - 1);
        Edit e;
        int group = -1;
        bool made = false;
        // OpenCV reports input it cannot work with by throwing; such an edit is simply
        // not made.
        try {
            if (kind == kMirror || kind == kShift) {
                made = Texture(p, kind == kMirror, rng, e);
                group = int(regions.size()) + attempt;
            } else if (!regions.empty()) {
                const int i = rng.Int(0, int(regions.size()) - 1);
                if (used[size_t(i)] >= 2) {
                    continue;
                }
                const Region& r = regions[size_t(i)];
                made = kind == kRemove  ? Remove(p, r, rng, e)
                       : kind == kClone ? Clone(p, r, rng, e)
                                        : Recolour(p, r, rng, e);
                group = i;
            }
        } catch (const cv::Exception&) {
            made = false;
        }
        if (!made || !SeamHidden(p, e)) {
            continue;
        }
        // The box of what visibly changed, with the margin. Blending moves the colours of
        // a whole mask a little; that drift is no part of the difference, and the seam
        // rule makes sure cutting it off at the box shows no edge.
        cv::Mat f;
        e.out(e.reach).convertTo(f, CV_32FC3, 1.0 / 255.0);
        cv::Mat lab;
        cv::cvtColor(f, lab, cv::COLOR_RGB2Lab);
        cv::Mat delta = lab - p.lab(e.reach);
        delta = delta.mul(delta);
        cv::Mat squared;
        cv::transform(delta, squared, cv::Matx13f(1, 1, 1));
        const cv::Rect changed = cv::boundingRect(squared > float(kChangedDeltaE * kChangedDeltaE));
        if (changed.area() == 0) {
            continue;
        }
        const cv::Rect box =
            Inside(cv::Rect(e.reach.x + changed.x - kMargin, e.reach.y + changed.y - kMargin,
                            changed.width + 2 * kMargin, changed.height + 2 * kMargin));
        // The patch's rim returns to the photo: the drift of the blend beyond the
        // difference must not reach the patch's edge, where the paste meets the base.
        cv::Mat patch = e.out(box).clone();
        for (int y = 0; y < patch.rows; ++y) {
            cv::Vec3b* d = patch.ptr<cv::Vec3b>(y);
            const cv::Vec3b* b = p.rgb.ptr<cv::Vec3b>(box.y + y) + box.x;
            for (int x = 0; x < patch.cols; ++x) {
                const int edge = std::min({x, y, patch.cols - 1 - x, patch.rows - 1 - y});
                if (edge < kMargin) {
                    const float a = float(edge) / kMargin;
                    for (int ch = 0; ch < 3; ++ch) {
                        d[x][ch] = cv::saturate_cast<uint8_t>(b[x][ch] + (d[x][ch] - b[x][ch]) * a);
                    }
                }
            }
        }
        Candidate c;
        c.rect = Rect{box.x, box.y, box.width, box.height};
        c.patch = ToPixmap(patch);
        c.what = kEditNames[kind];
        c.group = group;
        c.kind = kind;
        const bool kept = pool.Offer(std::move(c));
        if (kept && group >= 0 && size_t(group) < used.size()) {
            ++used[size_t(group)];
        }
    }
    if (!pool.Choose(seed, out)) {
        error = pool.Size() < kDifferences
                    ? "only " + std::to_string(pool.Size()) + " good differences found in it"
                    : "no 15 of its " + std::to_string(pool.Size()) +
                          " good differences lie far enough apart";
        return false;
    }
    return true;
}

}  // namespace level
