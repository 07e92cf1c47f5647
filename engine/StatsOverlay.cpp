/*
 * Averages frame timings over windows of about half a second and shows them as text painted into a
 * texture. FrameDone gathers the figures and, when a window ends, formats them and calls Refresh,
 * which paints the built-in font into an RGBA buffer and loads it into the texture. Draw only
 * queues a quad with the latest texture, so frames between refreshes cost no repainting; before
 * the first FrameDone there is no texture and nothing is queued.
 */
#include "engine/StatsOverlay.h"

#include <SDL2/SDL_timer.h>

#include <array>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/GLView.h"
#include "engine/Renderer.h"

namespace engine {

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kPixelSize = 2;  // window pixels per font pixel
constexpr uint64_t kRefreshMs = 500;

// Rows run from top to bottom, and '#' is a lit pixel. A new character in the overlay's format
// string needs an entry in the table, or it shows as a gap.
struct Glyph {
    char c;
    std::array<const char*, kGlyphHeight> rows;
};

// Only the characters the overlay writes.
constexpr Glyph kGlyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
};

const Glyph* FindGlyph(char c) {
    for (const Glyph& glyph : kGlyphs) {
        if (glyph.c == c) {
            return &glyph;
        }
    }
    return nullptr;  // drawn as a space
}

}  // namespace

void StatsOverlay::FrameDone(double seconds, size_t commands) {
    const uint64_t now = SDL_GetTicks64();
    // Zero marks a window not yet started.
    if (windowStartMs_ == 0) {
        windowStartMs_ = now;
    }
    ++framesInWindow_;
    secondsInWindow_ += seconds;
    lastCommands_ = commands;
    const uint64_t elapsed = now - windowStartMs_;
    // Empty text lets the very first frame through, so something shows at once; its elapsed time
    // is 0, and the rate is then given as 0 to avoid the division.
    if (elapsed < kRefreshMs && !text_.empty()) {
        return;
    }
    char text[96];
    // For example, 30 frames over 500 ms give 30 * 1000 / 500 = 60.0.
    const double fps = elapsed > 0 ? framesInWindow_ * 1000.0 / static_cast<double>(elapsed) : 0;
    // The milliseconds are the mean over the window; framesInWindow_ was incremented above, so the
    // divisor is at least 1. The two counts are not averaged but taken at this frame.
    std::snprintf(text, sizeof text, "FPS %.1f / %.1f MS / %zu DRAW / %zu OBJ", fps,
                  secondsInWindow_ * 1000.0 / framesInWindow_, lastCommands_,
                  Ref::GetLiveObjectCount());
    windowStartMs_ = now;
    framesInWindow_ = 0;
    secondsInWindow_ = 0;
    Refresh(text);
}

void StatsOverlay::Refresh(const std::string& text) {
    text_ = text;
    const int cell = kGlyphWidth + 1;
    // A character takes 5 font pixels and a gap of 1, after a left margin of 1: ten characters
    // give (10 * 6 + 1) * 2 = 122 window pixels. The height adds a blank font row above and below:
    // (7 + 2) * 2 = 18.
    const int width = (static_cast<int>(text.size()) * cell + 1) * kPixelSize;
    const int height = (kGlyphHeight + 2) * kPixelSize;
    // White glyphs on a translucent dark plate, readable over any scene.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    // The vector starts zeroed, so setting the alpha bytes alone makes the plate black.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 160;
    }
    for (size_t n = 0; n < text.size(); ++n) {
        const Glyph* glyph = FindGlyph(text[n]);
        for (int gy = 0; glyph != nullptr && gy < kGlyphHeight; ++gy) {
            for (int gx = 0; gx < kGlyphWidth; ++gx) {
                if (glyph->rows[gy][gx] != '#') {
                    continue;
                }
                for (int py = 0; py < kPixelSize; ++py) {
                    for (int px = 0; px < kPixelSize; ++px) {
                        // The leading 1 skips the margin: the second character's left column
                        // starts at (1 + 6 + 0) * 2 = 14.
                        const int x = (1 + static_cast<int>(n) * cell + gx) * kPixelSize + px;
                        const int y = (1 + gy) * kPixelSize + py;
                        uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                        p[0] = p[1] = p[2] = p[3] = 255;
                    }
                }
            }
        }
    }
    if (!texture_) {
        texture_ = Texture::Create();
    }
    texture_->InitWithData(rgba.data(), rgba.size(), PixelFormat::RGBA8888, width, height,
                           Size(static_cast<float>(width), static_cast<float>(height)),
                           Texture::Restore::KeepPixels);
}

void StatsOverlay::Draw(Renderer& renderer, const GLView& view) {
    if (!texture_) {
        return;
    }
    // One texture pixel per window pixel, whatever the design scale.
    const float w = static_cast<float>(texture_->GetPixelsWide()) / view.GetScaleX();
    const float h = static_cast<float>(texture_->GetPixelsHigh()) / view.GetScaleY();
    const Color4B white{255, 255, 255, 255};
    // The buffer's first row is the top of the text, so the corners at height h take v = 0 and
    // those at 0 take v = 1.
    const Quad quad{{{{0, 0}, white, {0, 1}},
                     {{w, 0}, white, {1, 1}},
                     {{0, h}, white, {0, 0}},
                     {{w, h}, white, {1, 0}}}};
    // The command is a member, so the pointer handed to the renderer stays valid after this
    // returns.
    command_.Init(std::numeric_limits<float>::max(), texture_.Get(), quad);
    renderer.AddCommand(&command_);
}

}  // namespace engine
