// Measures the shape of what a screenshot of the play scene shows, in screen pixels, for the
// end-to-end runs at several window shapes:
//
//   duo_e2e_shapes frames SHOT      the grey insides of the two picture frames (the pictures
//                                   hidden by a pause): "frame K WIDTH HEIGHT" for each, the
//                                   longest grey runs across and down
//   duo_e2e_shapes mark BEFORE AFTER  the found mark's green that appeared on the left half
//                                   below the top bar between two screenshots: "mark WIDTH
//                                   HEIGHT"
//   duo_e2e_shapes bars SHOT        how many whole black columns and rows edge the frame:
//                                   "bars LEFT RIGHT TOP BOTTOM"
//
// Exit 1 when a picture cannot be read or shows nothing to measure.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/Image.h"

namespace {

struct Box {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    void Add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

struct Picture {
    engine::Image image;
    int channels = 3;
    const uint8_t* At(int x, int y) const {
        return image.GetData() + (static_cast<size_t>(y) * image.GetWidth() + x) * channels;
    }
};

bool Read(const char* path, Picture& picture) {
    if (!picture.image.InitWithImageFile(path)) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return false;
    }
    picture.channels = engine::BytesPerPixel(picture.image.GetPixelFormat());
    return true;
}

bool Near(const uint8_t* p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
}

// The frames' inside is 0x9aa5b8: in each half of the screen, its longest run of that grey
// along a row is the inside's width and along a column its height (the pause box over the
// middle leaves a band of each frame clear; stray grey pixels elsewhere make no long run).
int Frames(const Picture& shot) {
    const int w = shot.image.GetWidth();
    const int h = shot.image.GetHeight();
    const auto grey = [&shot](int x, int y) { return Near(shot.At(x, y), 0x9a, 0xa5, 0xb8, 6); };
    for (int k = 0; k < 2; ++k) {
        const int from = k * (w / 2);
        const int to = from + w / 2;
        int width = 0;
        int height = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = from, run = 0; x < to; ++x) {
                run = grey(x, y) ? run + 1 : 0;
                width = std::max(width, run);
            }
        }
        for (int x = from; x < to; ++x) {
            for (int y = 0, run = 0; y < h; ++y) {
                run = grey(x, y) ? run + 1 : 0;
                height = std::max(height, run);
            }
        }
        if (width == 0) {
            std::fprintf(stderr, "no frame %d\n", k);
            return 1;
        }
        std::printf("frame %d %d %d\n", k, width, height);
    }
    return 0;
}

int Mark(const Picture& before, const Picture& after) {
    const int w = before.image.GetWidth();
    const int h = before.image.GetHeight();
    if (after.image.GetWidth() != w || after.image.GetHeight() != h) {
        std::fprintf(stderr, "the two screenshots differ in size\n");
        return 1;
    }
    Box changed;
    for (int y = h * 15 / 100; y < h; ++y) {
        for (int x = 0; x < w / 2; ++x) {
            const uint8_t* a = before.At(x, y);
            const uint8_t* b = after.At(x, y);
            // The found mark's ring and check are the game's leaf green, 0x3bb273.
            if (!Near(a, b[0], b[1], b[2], 40) && Near(b, 0x3b, 0xb2, 0x73, 12)) {
                changed.Add(x, y);
            }
        }
    }
    if (changed.Empty()) {
        std::fprintf(stderr, "nothing appeared\n");
        return 1;
    }
    std::printf("mark %d %d\n", changed.Width(), changed.Height());
    return 0;
}

bool BlackColumn(const Picture& shot, int x) {
    for (int y = 0; y < shot.image.GetHeight(); ++y) {
        if (!Near(shot.At(x, y), 0, 0, 0, 0)) {
            return false;
        }
    }
    return true;
}

bool BlackRow(const Picture& shot, int y) {
    for (int x = 0; x < shot.image.GetWidth(); ++x) {
        if (!Near(shot.At(x, y), 0, 0, 0, 0)) {
            return false;
        }
    }
    return true;
}

int Bars(const Picture& shot) {
    const int w = shot.image.GetWidth();
    const int h = shot.image.GetHeight();
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    while (left < w && BlackColumn(shot, left)) {
        ++left;
    }
    while (right < w - left && BlackColumn(shot, w - 1 - right)) {
        ++right;
    }
    while (top < h && BlackRow(shot, top)) {
        ++top;
    }
    while (bottom < h - top && BlackRow(shot, h - 1 - bottom)) {
        ++bottom;
    }
    std::printf("bars %d %d %d %d\n", left, right, top, bottom);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    Picture first;
    Picture second;
    if ((what == "frames" || what == "bars") && argc == 3) {
        if (!Read(argv[2], first)) {
            return 1;
        }
        return what == "frames" ? Frames(first) : Bars(first);
    }
    if (what == "mark" && argc == 4) {
        return Read(argv[2], first) && Read(argv[3], second) ? Mark(first, second) : 1;
    }
    std::fprintf(stderr, "usage: %s frames SHOT | mark BEFORE AFTER | bars SHOT\n", argv[0]);
    return 2;
}
