/*
 * Turns a string into white pixels with the glyph coverage in alpha, keeps them in a texture and
 * draws that as one quad tinted by its vertex colours. Pixels come either from whole lines
 * rendered by SDL_ttf (Render, then Show) or, after ComposeFromGlyphs, from single glyphs of the
 * FontCache (LayOutGlyphs). Both routes size the staging buffer with Stage, fill it and hand it
 * over with Publish, which reuses the texture where it can. Visit lays the text out again when the
 * view's scale changes or a renderer first appears, and otherwise renders prefetched texts one per
 * visit, so that a later SetString can skip the font work.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/FontCache.h"
#include "engine/GLView.h"
#include "engine/RenderDevice.h"
#include "engine/Renderer.h"
#include "engine/TtfLibrary.h"

namespace engine {

namespace {

// Empty lines are kept: "a\n" gives "a" and "", and an empty text gives one empty line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// Only reached with an open font, so the library is there.
const TtfLibrary& Ttf() {
    return *TtfLibrary::Get();
}

int TextWidth(TTF_Font* font, const std::string& text) {
    int w = 0;
    int h = 0;
    if (text.empty() || Ttf().SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
}

// Calls f with each character (code point) of text[from, to), read as UTF-8; a byte that
// starts no valid sequence stands for itself.
template <typename F>
void ForEachCharacter(const std::string& text, size_t from, size_t to, F&& f) {
    size_t i = from;
    while (i < to) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow, and the mask on the next line
        // keeps its payload bits. For 0xC3 0xA9, extra is 1, the mask 0x1f leaves 3, and adding
        // the 6 bits of 0xA9 gives 0xE9.
        int extra = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : 0;
        uint32_t c = extra == 0 ? b : (b & (0x3fu >> extra));
        size_t next = i + 1;
        for (; extra > 0 && next < to; --extra, ++next) {
            const auto more = static_cast<unsigned char>(text[next]);
            if ((more & 0xc0) != 0x80) {
                break;
            }
            c = (c << 6) | (more & 0x3f);
        }
        // The sequence was cut short by the end or by a byte that does not continue it. Going back
        // to i + 1 means the bytes after the lead are read again as characters of their own.
        if (extra > 0) {
            c = b;
            next = i + 1;
        }
        f(c);
        i = next;
    }
}

// Calls f with the bounds of each line of the text.
template <typename F>
void ForEachLine(const std::string& text, F&& f) {
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        f(start, end == std::string::npos ? text.size() : end);
        if (end == std::string::npos) {
            return;
        }
        start = end + 1;
    }
}

// part of whole as a texture coordinate: the least float that, times whole, is not short
// of part, so that the renderer's rectangle of texels ends where the box does.
float Share(int part, int whole) {
    if (part >= whole) {
        return 1.0f;
    }
    float share = static_cast<float>(part) / static_cast<float>(whole);
    // Division may round down: 7 of 10 gives about 0.69999999, which times 10 falls short of 7, so
    // the share moves up to the next float. The product is taken in double, as float rounding
    // could hide the shortfall.
    while (static_cast<double>(share) * whole < part) {
        share = std::nextafter(share, 1.0f);
    }
    return share;
}

}  // namespace

// Gives null when the font cannot be opened. Alignment and dimensions are written straight to the
// fields, since their setters would each run a layout; SetString then does the one that is needed.
Label* Label::CreateWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            Size dimensions, TextHAlignment alignment) {
    RefPtr<Label> label(CreateAutoreleased<Label>(fontFile, fontSize));
    if (!label->CanOpenFont()) {
        return nullptr;
    }
    label->alignment_ = alignment;
    label->dimensions_ = dimensions;
    label->SetString(text);
    return label.Get();
}

Label::Label(const std::string& fontFile, float fontSize)
    : fontFile_(fontFile), fontSize_(fontSize) {
    SetAnchorPoint({0.5f, 0.5f});
}

int Label::FontPixels(float scale) const {
    return std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
}

bool Label::CanOpenFont() const {
    return FontCache::Instance().GetFont(fontFile_, FontPixels(PixelScale())) != nullptr;
}

// The larger of the two axis scales is used, so that text is not rendered too coarsely for either
// axis. Without a view, one unit is one pixel.
float Label::PixelScale() {
    const GLView* view = Director::Instance().GetOpenGLView();
    return view != nullptr ? std::max(view->GetScaleX(), view->GetScaleY()) : 1.0f;
}

void Label::SetString(const std::string& text) {
    if (text == text_) {
        return;
    }
    // Stored before ShowText, which finds the text to show in text_.
    text_ = text;
    ShowText();
}

// Only records the texts; Visit renders them later, one at a time. Entries kept by the resize
// still hold the pixels of their former text, so the ready count must be reset before any of them
// can be matched. A label composed from glyphs ignores the call.
void Label::Prefetch(const std::vector<std::string>& texts) {
    if (composed_) {
        return;
    }
    prefetched_.resize(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        prefetched_[i].text = texts[i];
    }
    DropPrefetched();
}

// Marks the renderings as out of date but keeps the texts and their buffers, so PrefetchNext
// starts again from the first one. Needed whenever the scale, alignment or box changes, as all
// three are baked into the pixels.
void Label::DropPrefetched() {
    prefetchedReady_ = 0;
    reservedWidth_ = 0;
    reservedHeight_ = 0;
}

void Label::ShowText() {
    // Only the first prefetchedReady_ entries hold pixels that match their text and the current
    // settings; the rest are still waiting for PrefetchNext.
    for (size_t i = 0; i < prefetchedReady_; ++i) {
        if (prefetched_[i].text == text_) {
            Show(prefetched_[i]);
            return;
        }
    }
    Layout();
}

void Label::ComposeFromGlyphs(const std::string& characters) {
    composed_ = true;
    glyphSet_ = characters;
    font_ = nullptr;  // fetched again, and the characters rendered, by the layout
    // An empty list also stops Visit from calling PrefetchNext, whose renderings would be of no
    // use to LayOutGlyphs.
    prefetched_.clear();
    DropPrefetched();
    Layout();
}

void Label::SetAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    DropPrefetched();
    Layout();
}

// A zero or negative size leaves that axis to the text: BoxSize then takes the text's own extent,
// and a zero width also turns word wrap off.
void Label::SetDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    DropPrefetched();
    Layout();
}

std::vector<std::string> Label::WrapLines(const std::string& text, TTF_Font* font,
                                          float maxWidthPixels) const {
    std::vector<std::string> lines;
    for (const std::string& paragraph : SplitLines(text)) {
        if (maxWidthPixels <= 0 || TextWidth(font, paragraph) <= maxWidthPixels) {
            lines.push_back(paragraph);
            continue;
        }
        // Greedy word wrap; a word wider than the box keeps a line of its own.
        std::string line;
        size_t pos = 0;
        // The test is <= so that a trailing space still yields an empty last word and is kept.
        // With room for five equal letters, "aa bb cc" grows to "aa bb", finds "aa bb cc" too
        // wide, puts "aa bb" out and goes on with "cc".
        while (pos <= paragraph.size()) {
            size_t space = paragraph.find(' ', pos);
            if (space == std::string::npos) {
                space = paragraph.size();
            }
            const std::string word = paragraph.substr(pos, space - pos);
            const std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && TextWidth(font, candidate) > maxWidthPixels) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
            pos = space + 1;
        }
        lines.push_back(line);
    }
    return lines;
}

// Measures with the pixel size a label of this font would use, then divides by the scale to return
// node units. The text counts as a single line, and a font that cannot be opened gives 0.
float Label::LineWidth(const std::string& text, const std::string& fontFile, float fontSize) {
    const float scale = PixelScale();
    const int pixels = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    TTF_Font* font = FontCache::Instance().GetFont(fontFile, pixels);
    return font != nullptr ? static_cast<float>(TextWidth(font, text)) / scale : 0.0f;
}

TTF_Font* Label::Font(int pixelSize) {
    FontCache& cache = FontCache::Instance();
    if (!composed_) {
        return cache.GetFont(fontFile_, pixelSize);
    }
    // The kept pointer is used again only while both the pixel size and the cache's generation are
    // unchanged. The generation is stored after GetFont, so a change made by that call is already
    // counted.
    if (font_ == nullptr || fontPixels_ != pixelSize || fontGeneration_ != cache.GetGeneration()) {
        font_ = cache.GetFont(fontFile_, pixelSize);
        fontPixels_ = pixelSize;
        fontGeneration_ = cache.GetGeneration();
        ForEachCharacter(glyphSet_, 0, glyphSet_.size(),
                         [&](uint32_t c) { cache.GetGlyph(font_, c); });
    }
    return font_;
}

void Label::Layout() {
    const float scale = PixelScale();
    // The old texture was sized for the old scale; dropping it stops Stage from keeping that size
    // as a minimum for the new one.
    if (scale != renderedScale_) {
        DropTexture();
        DropPrefetched();
    }
    renderedScale_ = scale;
    // Remembered so that Visit can repeat the layout once a renderer exists.
    renderedWithoutDevice_ = RenderDevice::Instance().GetSDLRenderer() == nullptr;
    TTF_Font* font = Font(FontPixels(scale));
    if (font == nullptr || text_.empty()) {
        DropTexture();
        SetContentSize(dimensions_);
        return;
    }
    if (composed_) {
        LayOutGlyphs(font, scale);
    } else {
        // The coverage is needed only until its pixels are staged.
        Rendering rendering;
        Render(text_, font, scale, rendering);
        Show(rendering);
    }
}

// Each axis is settled on its own: a dimension that rounds to 0 pixels takes the text's extent.
// Three lines with a skip of 20 and a font height of 24 make 2 * 20 + 24 = 64 pixels.
void Label::BoxSize(int& width, int& height, float scale, int textWidth, int lines,
                    TTF_Font* font) const {
    width = static_cast<int>(std::lround(dimensions_.width * scale));
    if (width <= 0) {
        width = textWidth;
    }
    height = static_cast<int>(std::lround(dimensions_.height * scale));
    if (height <= 0) {
        height = (lines - 1) * Ttf().FontLineSkip(font) + Ttf().FontHeight(font);
    }
}

// Leaves the label itself unchanged and writes only to out, which lets the same code serve both
// the shown text and the prefetched ones. A line that fails to render stays blank while the others
// go on.
void Label::Render(const std::string& text, TTF_Font* font, float scale, Rendering& out) const {
    const std::vector<std::string> lines = WrapLines(text, font, dimensions_.width * scale);
    int textWidth = 0;
    for (const std::string& line : lines) {
        textWidth = std::max(textWidth, TextWidth(font, line));
    }
    int width = 0;
    int height = 0;
    BoxSize(width, height, scale, textWidth, static_cast<int>(lines.size()), font);
    out.width = std::max(0, width);
    out.height = std::max(0, height);
    out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    out.lines.clear();
    const int lineSkip = Ttf().FontLineSkip(font);
    for (size_t i = 0; i < lines.size() && width > 0 && height > 0; ++i) {
        if (lines[i].empty()) {
            continue;
        }
        // White glyphs with coverage in alpha; the colour comes from the vertices.
        SurfaceHandle glyphs(
            Ttf().RenderUTF8_Blended(font, lines[i].c_str(), {255, 255, 255, 255}));
        SurfaceHandle rgba(
            glyphs ? SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
        if (!rgba || SDL_LockSurface(rgba.get()) != 0) {
            continue;
        }
        int x = 0;
        if (alignment_ == TextHAlignment::Center) {
            // Negative when the line is wider than the box. For a box of 100 and a line of 120, x
            // is -10, so fromX is 10 and toX 110, and the middle 100 columns are kept.
            x = (width - rgba->w) / 2;
        } else if (alignment_ == TextHAlignment::Right) {
            x = width - rgba->w;
        }
        const int y = static_cast<int>(i) * lineSkip;
        // Clip the line to the box on every side.
        const int fromX = std::max(0, -x);
        const int toX = std::min(rgba->w, width - x);
        const int fromRow = std::max(0, -y);
        const int toRow = std::min(rgba->h, height - y);
        if (toX > fromX && toRow > fromRow) {
            // Show paints these rectangles white, so they must be clipped to the box exactly as
            // the coverage is.
            out.lines.push_back({x + fromX, y + fromRow, toX - fromX, toRow - fromRow});
        }
        for (int row = fromRow; row < toRow && toX > fromX; ++row) {
            const auto* src = static_cast<const uint8_t*>(rgba->pixels) +
                              static_cast<size_t>(row) * rgba->pitch + fromX * 4;
            uint8_t* dst = out.alpha.data() + static_cast<size_t>(y + row) * width + x + fromX;
            for (int col = 0; col < toX - fromX; ++col) {
                // Only the fourth byte of each RGBA pixel, its alpha, is kept; out.alpha has one
                // byte per pixel.
                dst[col] = src[col * 4 + 3];
            }
        }
        SDL_UnlockSurface(rgba.get());
    }
}

// Expects a rendering made at renderedScale_, which turns its pixels back into node units for the
// content size.
void Label::Show(const Rendering& rendering) {
    const int width = rendering.width;
    const int height = rendering.height;
    SetContentSize(Size(static_cast<float>(width) / renderedScale_,
                        static_cast<float>(height) / renderedScale_));
    if (width <= 0 || height <= 0) {
        DropTexture();
        return;
    }
    Stage(width, height);
    const auto stride = static_cast<size_t>(stageWidth_);
    for (const SDL_Rect& line : rendering.lines) {
        for (int row = line.y; row < line.y + line.h; ++row) {
            uint8_t* dst = pixels_.data() + (row * stride + line.x) * 4;
            // All four bytes are filled in one go; the loop below then replaces every alpha in the
            // box with the real coverage. Outside the lines the colour stays 0.
            std::fill_n(dst, static_cast<size_t>(line.w) * 4, uint8_t{255});
        }
    }
    for (int row = 0; row < height; ++row) {
        const uint8_t* src = rendering.alpha.data() + static_cast<size_t>(row) * width;
        uint8_t* dst = pixels_.data() + row * stride * 4 + 3;
        for (int col = 0; col < width; ++col) {
            dst[static_cast<size_t>(col) * 4] = src[col];
        }
    }
    Publish();
}

void Label::PrefetchNext() {
    TTF_Font* font = Font(FontPixels(renderedScale_));
    if (font == nullptr) {
        // Without this Visit would find texts still waiting and try again each time.
        prefetched_.clear();  // nothing to render them with
        DropPrefetched();
        return;
    }
    // The text passed in belongs to the very entry being written, so Render must not touch
    // out.text.
    Render(prefetched_[prefetchedReady_].text, font, renderedScale_, prefetched_[prefetchedReady_]);
    if (++prefetchedReady_ < prefetched_.size()) {
        return;
    }
    // All ready: from now on any of them fits the texture, the text and the pixels.
    size_t longest = text_.size();
    for (const Rendering& rendering : prefetched_) {
        reservedWidth_ = std::max(reservedWidth_, rendering.width);
        reservedHeight_ = std::max(reservedHeight_, rendering.height);
        longest = std::max(longest, rendering.text.size());
    }
    text_.reserve(longest);
    if (!text_.empty()) {
        // Showing the current text again lets Stage see the reserved size and grow the texture
        // now, rather than at the first change of text.
        ShowText();
    }
}

// Decides whether the present texture can be overwritten, and clears pixels_ for the new text. The
// reserved size must fit as well, or a later prefetched text would need yet another texture.
void Label::Stage(int width, int height) {
    const int textureWidth = texture_ ? texture_->GetPixelsWide() : 0;
    const int textureHeight = texture_ ? texture_->GetPixelsHigh() : 0;
    stageInPlace_ = width <= textureWidth && height <= textureHeight &&
                    reservedWidth_ <= textureWidth && reservedHeight_ <= textureHeight;
    if (stageInPlace_) {
        // One spare column and row, where the texture has them, for CopyEdges to fill: a 30 x 20
        // text in a 100 x 40 texture stages 31 x 21.
        stageWidth_ = std::min(width + 1, textureWidth);
        stageHeight_ = std::min(height + 1, textureHeight);
    } else {
        // A larger texture keeps room for what the last one held.
        stageWidth_ = std::max({width, reservedWidth_, textureWidth});
        // Each axis grows separately: a 120 x 20 text after a 100 x 40 texture gets 120 x 40.
        stageHeight_ = std::max({height, reservedHeight_, textureHeight});
    }
    usedWidth_ = width;
    usedHeight_ = height;
    pixels_.assign(static_cast<size_t>(stageWidth_) * static_cast<size_t>(stageHeight_) * 4, 0);
}

// Repeats the last used column and row just past the box. An update in place leaves older text
// further out in the texture, and filtering at the box's edge could otherwise blend it in. The
// used size must be at least 1 x 1, which callers ensure by not staging an empty box.
void Label::CopyEdges() {
    const auto stride = static_cast<size_t>(stageWidth_) * 4;
    if (stageWidth_ > usedWidth_) {
        for (int row = 0; row < usedHeight_; ++row) {
            uint8_t* edge = pixels_.data() + row * stride + static_cast<size_t>(usedWidth_) * 4;
            std::copy_n(edge - 4, 4, edge);
        }
    }
    if (stageHeight_ > usedHeight_) {
        const uint8_t* last = pixels_.data() + (usedHeight_ - 1) * stride;
        // The column was copied first, so this row takes the corner pixel along.
        std::copy_n(last, std::min(stageWidth_, usedWidth_ + 1) * 4,
                    pixels_.data() + usedHeight_ * stride);
    }
}

void Label::Publish() {
    CopyEdges();
    // If the update fails, a new texture of just the staged size replaces the old one. Should that
    // fail too, texture_ stays empty and Draw adds nothing.
    if (stageInPlace_ &&
        texture_->UpdateWithData(pixels_.data(), pixels_.size(), 0, 0, stageWidth_, stageHeight_)) {
        return;
    }
    RefPtr<Texture> texture(Texture::Create());
    DropTexture();
    // The staged pixels are the label's one copy: after a lost context the texture is drawn
    // again from them (RestoreTexture), rather than from a second copy of its own.
    if (texture->InitWithData(
            pixels_.data(), pixels_.size(), PixelFormat::RGBA8888, stageWidth_, stageHeight_,
            Size(static_cast<float>(stageWidth_), static_cast<float>(stageHeight_)),
            Texture::Restore::Empty)) {
        texture->SetRestorer(this);
        texture_ = texture;
    }
}

Label::~Label() {
    DropTexture();
}

void Label::DropTexture() {
    if (texture_) {
        // The texture may be held elsewhere and outlive the label, so its pointer back to the
        // label is cleared before the reference is let go.
        texture_->SetRestorer(nullptr);
        texture_.Reset();
    }
}

// After an update in place pixels_ may cover less than the whole texture. That is enough, because
// Draw uses only the used part, which lies within the staged area.
void Label::RestoreTexture(Texture& texture) {
    if (&texture == texture_.Get() && !pixels_.empty()) {
        texture.UpdateWithData(pixels_.data(), pixels_.size(), 0, 0, stageWidth_, stageHeight_);
    }
}

// Goes over the text twice: first to find the widest line and the line count, which fix the box,
// then to place the glyphs. Lines break only at a newline here; a set width aligns and clips but
// does not wrap.
void Label::LayOutGlyphs(TTF_Font* font, float scale) {
    FontCache& cache = FontCache::Instance();
    // The extent of one line from its first byte to its end: where the pen starts (right of
    // any glyph that reaches back) and how wide the glyphs reach.
    struct Extent {
        int start = 0;
        int width = 0;
    };
    auto measure = [&](size_t from, size_t to) {
        int pen = 0;
        int left = 0;
        int right = 0;
        uint32_t previous = 0;
        ForEachCharacter(text_, from, to, [&](uint32_t c) {
            const FontCache::Glyph* glyph = cache.GetGlyph(font, c);
            if (glyph == nullptr) {
                // A character without a glyph takes no space and does not become previous, so
                // kerning joins its neighbours.
                return;
            }
            if (previous != 0) {
                pen += Ttf().GetFontKerningSizeGlyphs32(font, previous, c);
            }
            left = std::min(left, pen + glyph->offsetX);
            right = std::max(right, pen + glyph->offsetX + glyph->width);
            pen += glyph->advance;
            // The advance counts as well as the ink, so a trailing space still widens the line. A
            // lone glyph with offset -2, width 10 and advance 9 gives left -2 and right 9, hence
            // start 2 and width 11.
            right = std::max(right, pen);
            previous = c;
        });
        return Extent{-left, right - left};
    };
    int textWidth = 0;
    int lines = 0;
    ForEachLine(text_, [&](size_t from, size_t to) {
        textWidth = std::max(textWidth, measure(from, to).width);
        ++lines;
    });
    int width = 0;
    int height = 0;
    BoxSize(width, height, scale, textWidth, lines, font);
    SetContentSize(Size(static_cast<float>(width) / scale, static_cast<float>(height) / scale));
    if (width <= 0 || height <= 0) {
        DropTexture();
        return;
    }

    Stage(width, height);
    const auto stride = static_cast<size_t>(stageWidth_);
    const int lineSkip = Ttf().FontLineSkip(font);
    int line = 0;
    ForEachLine(text_, [&](size_t from, size_t to) {
        const Extent extent = measure(from, to);
        int pen = extent.start;
        if (alignment_ == TextHAlignment::Center) {
            pen += (width - extent.width) / 2;
        } else if (alignment_ == TextHAlignment::Right) {
            pen += width - extent.width;
        }
        const int top = line++ * lineSkip;
        uint32_t previous = 0;
        ForEachCharacter(text_, from, to, [&](uint32_t c) {
            const FontCache::Glyph* glyph = cache.GetGlyph(font, c);
            if (glyph == nullptr) {
                return;
            }
            // Kerning, offset and advance must be applied in the same order as in measure, or the
            // glyphs would drift from the extent used to align them.
            if (previous != 0) {
                pen += Ttf().GetFontKerningSizeGlyphs32(font, previous, c);
            }
            previous = c;
            const int x0 = pen + glyph->offsetX;
            pen += glyph->advance;
            for (int row = 0; row < glyph->height && top + row < height; ++row) {
                // Clipping happens per pixel on the left, right and bottom: with x0 at -3 the
                // first three columns are skipped. The top needs no check, since top is never
                // negative.
                for (int col = std::max(0, -x0); col < glyph->width && x0 + col < width; ++col) {
                    const uint8_t a = glyph->alpha[static_cast<size_t>(row) * glyph->width + col];
                    uint8_t* dst =
                        pixels_.data() + (static_cast<size_t>(top + row) * stride + x0 + col) * 4;
                    // Where glyphs overlap, the stronger coverage shows.
                    if (a > dst[3]) {
                        dst[0] = dst[1] = dst[2] = 255;
                        dst[3] = a;
                    }
                }
            }
        });
    });
    Publish();
}

void Label::Visit(Renderer& renderer, const AffineTransform& parentTransform,
                  uint32_t parentFlags) {
    const bool deviceArrived =
        renderedWithoutDevice_ && RenderDevice::Instance().GetSDLRenderer() != nullptr;
    // A hidden label puts off all this work until it is visible. The layout comes before
    // Node::Visit so that the visit already sees the new content size.
    if (IsVisible()) {
        if (deviceArrived || PixelScale() != renderedScale_) {
            // One visit either lays out or prefetches a single text, never both. drawn_ holds
            // prefetching back until after the first visible visit, which keeps that first frame
            // short.
            Layout();
        } else if (drawn_ && prefetchedReady_ < prefetched_.size()) {
            PrefetchNext();
        }
        drawn_ = true;
    }
    Node::Visit(renderer, parentTransform, parentFlags);
}

void Label::Draw(Renderer& renderer, const AffineTransform& transform, uint32_t /*flags*/) {
    if (!texture_) {
        return;
    }
    const Size size = GetContentSize();
    const Color4B node = GetDisplayedColor4B();
    // Multiplies the text's own colour by the node's, with 255 as one: 128 and 200 give 25600 /
    // 255 = 100.
    const Color4B color{static_cast<uint8_t>(textColor_.r * node.r / 255),
                        static_cast<uint8_t>(textColor_.g * node.g / 255),
                        static_cast<uint8_t>(textColor_.b * node.b / 255),
                        static_cast<uint8_t>(textColor_.a * node.a / 255)};
    // The texture may be larger than the text, so only the used part is mapped; 30 used columns of
    // 100 end at about 0.3.
    const float u = Share(usedWidth_, texture_->GetPixelsWide());
    const float v = Share(usedHeight_, texture_->GetPixelsHigh());
    // Rows are stored top first while the node's y grows upwards, so the bottom corners take v and
    // the top corners 0.
    const Quad quad{{{transform.Apply({0, 0}), color, {0, v}},
                     {transform.Apply({size.width, 0}), color, {u, v}},
                     {transform.Apply({0, size.height}), color, {0, 0}},
                     {transform.Apply({size.width, size.height}), color, {u, 0}}}};
    // The renderer receives the address of command_, so it is a member rather than a local that
    // would be gone when Draw returns.
    command_.Init(GetGlobalZOrder(), texture_.Get(), quad);
    renderer.AddCommand(&command_);
}

}  // namespace engine
