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

}  // namespace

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

bool Label::CanOpenFont() const {
    return FontCache::Instance().GetFont(
               fontFile_, std::max(1, static_cast<int>(std::lround(fontSize_ * PixelScale())))) !=
           nullptr;
}

float Label::PixelScale() {
    const GLView* view = Director::Instance().GetOpenGLView();
    return view != nullptr ? std::max(view->GetScaleX(), view->GetScaleY()) : 1.0f;
}

void Label::SetString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    Layout();
}

void Label::ComposeFromGlyphs(const std::string& characters) {
    composed_ = true;
    glyphSet_ = characters;
    font_ = nullptr;  // fetched again, and the characters rendered, by the layout
    Layout();
}

void Label::SetAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    Layout();
}

void Label::SetDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    Layout();
}

std::vector<std::string> Label::WrapLines(TTF_Font* font, float maxWidthPixels) const {
    std::vector<std::string> lines;
    for (const std::string& paragraph : SplitLines(text_)) {
        if (maxWidthPixels <= 0 || TextWidth(font, paragraph) <= maxWidthPixels) {
            lines.push_back(paragraph);
            continue;
        }
        // Greedy word wrap; a word wider than the box keeps a line of its own.
        std::string line;
        size_t pos = 0;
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
    renderedScale_ = scale;
    renderedWithoutDevice_ = RenderDevice::Instance().GetSDLRenderer() == nullptr;
    TTF_Font* font = Font(std::max(1, static_cast<int>(std::lround(fontSize_ * scale))));
    if (font == nullptr || text_.empty()) {
        texture_.Reset();
        SetContentSize(dimensions_);
        return;
    }
    if (composed_) {
        LayOutGlyphs(font, scale);
    } else {
        LayOutLines(font, scale);
    }
}

void Label::SetBoxSize(int& width, int& height, float scale, int textWidth, int lines,
                       TTF_Font* font) {
    width = static_cast<int>(std::lround(dimensions_.width * scale));
    if (width <= 0) {
        width = textWidth;
    }
    height = static_cast<int>(std::lround(dimensions_.height * scale));
    if (height <= 0) {
        height = (lines - 1) * Ttf().FontLineSkip(font) + Ttf().FontHeight(font);
    }
    SetContentSize(Size(static_cast<float>(width) / scale, static_cast<float>(height) / scale));
}

void Label::LayOutLines(TTF_Font* font, float scale) {
    const std::vector<std::string> lines = WrapLines(font, dimensions_.width * scale);
    int textWidth = 0;
    for (const std::string& line : lines) {
        textWidth = std::max(textWidth, TextWidth(font, line));
    }
    int width = 0;
    int height = 0;
    SetBoxSize(width, height, scale, textWidth, static_cast<int>(lines.size()), font);
    if (width <= 0 || height <= 0) {
        texture_.Reset();
        return;
    }

    // White glyphs with coverage in alpha; the colour comes from the vertices.
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    const int lineSkip = Ttf().FontLineSkip(font);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        SurfaceHandle glyphs(
            Ttf().RenderUTF8_Blended(font, lines[i].c_str(), {255, 255, 255, 255}));
        SurfaceHandle rgba(
            glyphs ? SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
        if (!rgba || SDL_LockSurface(rgba.get()) != 0) {
            continue;
        }
        int x = 0;
        if (alignment_ == TextHAlignment::Center) {
            x = (width - rgba->w) / 2;
        } else if (alignment_ == TextHAlignment::Right) {
            x = width - rgba->w;
        }
        const int y = static_cast<int>(i) * lineSkip;
        // Clip the line to the box on every side.
        const int fromX = std::max(0, -x);
        const int toX = std::min(rgba->w, width - x);
        for (int row = 0; row < rgba->h && y + row < height; ++row) {
            if (toX <= fromX || y + row < 0) {
                continue;
            }
            const auto* src = static_cast<const uint8_t*>(rgba->pixels) +
                              static_cast<size_t>(row) * rgba->pitch + fromX * 4;
            uint8_t* dst = pixels_.data() + (static_cast<size_t>(y + row) * width + x + fromX) * 4;
            std::copy_n(src, static_cast<size_t>(toX - fromX) * 4, dst);
        }
        SDL_UnlockSurface(rgba.get());
    }
    Publish(width, height);
}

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
                return;
            }
            if (previous != 0) {
                pen += Ttf().GetFontKerningSizeGlyphs32(font, previous, c);
            }
            left = std::min(left, pen + glyph->offsetX);
            right = std::max(right, pen + glyph->offsetX + glyph->width);
            pen += glyph->advance;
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
    SetBoxSize(width, height, scale, textWidth, lines, font);
    if (width <= 0 || height <= 0) {
        texture_.Reset();
        return;
    }

    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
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
            if (previous != 0) {
                pen += Ttf().GetFontKerningSizeGlyphs32(font, previous, c);
            }
            previous = c;
            const int x0 = pen + glyph->offsetX;
            pen += glyph->advance;
            for (int row = 0; row < glyph->height && top + row < height; ++row) {
                for (int col = std::max(0, -x0); col < glyph->width && x0 + col < width; ++col) {
                    const uint8_t a = glyph->alpha[static_cast<size_t>(row) * glyph->width + col];
                    uint8_t* dst =
                        pixels_.data() + (static_cast<size_t>(top + row) * width + x0 + col) * 4;
                    // Where glyphs overlap, the stronger coverage shows.
                    if (a > dst[3]) {
                        dst[0] = dst[1] = dst[2] = 255;
                        dst[3] = a;
                    }
                }
            }
        });
    });
    Publish(width, height);
}

void Label::Publish(int width, int height) {
    if (texture_ && texture_->GetPixelsWide() == width && texture_->GetPixelsHigh() == height &&
        texture_->UpdateWithData(pixels_.data(), pixels_.size())) {
        return;
    }
    RefPtr<Texture> texture(Texture::Create());
    if (texture->InitWithData(pixels_.data(), pixels_.size(), PixelFormat::RGBA8888, width, height,
                              Size(static_cast<float>(width), static_cast<float>(height)),
                              Texture::Restore::KeepPixels)) {
        texture_ = texture;
    } else {
        texture_.Reset();
    }
}

void Label::Visit(Renderer& renderer, const AffineTransform& parentTransform,
                  uint32_t parentFlags) {
    const bool deviceArrived =
        renderedWithoutDevice_ && RenderDevice::Instance().GetSDLRenderer() != nullptr;
    if (IsVisible() && (deviceArrived || PixelScale() != renderedScale_)) {
        Layout();
    }
    Node::Visit(renderer, parentTransform, parentFlags);
}

void Label::Draw(Renderer& renderer, const AffineTransform& transform, uint32_t /*flags*/) {
    if (!texture_) {
        return;
    }
    const Size size = GetContentSize();
    const Color4B node = GetDisplayedColor4B();
    const Color4B color{static_cast<uint8_t>(textColor_.r * node.r / 255),
                        static_cast<uint8_t>(textColor_.g * node.g / 255),
                        static_cast<uint8_t>(textColor_.b * node.b / 255),
                        static_cast<uint8_t>(textColor_.a * node.a / 255)};
    const Quad quad{{{transform.Apply({0, 0}), color, {0, 1}},
                     {transform.Apply({size.width, 0}), color, {1, 1}},
                     {transform.Apply({0, size.height}), color, {0, 0}},
                     {transform.Apply({size.width, size.height}), color, {1, 0}}}};
    command_.Init(GetGlobalZOrder(), texture_.Get(), quad);
    renderer.AddCommand(&command_);
}

}  // namespace engine
