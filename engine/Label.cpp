#include "engine/Label.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/FontCache.h"
#include "engine/GLView.h"
#include "engine/RenderDevice.h"
#include "engine/Renderer.h"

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

int TextWidth(TTF_Font* font, const std::string& text) {
    int w = 0;
    int h = 0;
    if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) {
        return 0;
    }
    return w;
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
    text_ = text;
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

void Label::Layout() {
    const float scale = PixelScale();
    renderedScale_ = scale;
    renderedWithoutDevice_ = RenderDevice::Instance().GetSDLRenderer() == nullptr;
    texture_.Reset();
    TTF_Font* font = FontCache::Instance().GetFont(
        fontFile_, std::max(1, static_cast<int>(std::lround(fontSize_ * scale))));
    if (font == nullptr || text_.empty()) {
        SetContentSize(dimensions_);
        return;
    }
    const std::vector<std::string> lines = WrapLines(font, dimensions_.width * scale);
    const int lineSkip = TTF_FontLineSkip(font);
    const int lineHeight = TTF_FontHeight(font);
    int width = static_cast<int>(std::lround(dimensions_.width * scale));
    if (width <= 0) {
        for (const std::string& line : lines) {
            width = std::max(width, TextWidth(font, line));
        }
    }
    int height = static_cast<int>(std::lround(dimensions_.height * scale));
    if (height <= 0) {
        height = static_cast<int>(lines.size() - 1) * lineSkip + lineHeight;
    }
    SetContentSize(Size(static_cast<float>(width) / scale, static_cast<float>(height) / scale));
    if (width <= 0 || height <= 0) {
        return;
    }

    // White glyphs with coverage in alpha; the colour comes from the vertices.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        SurfaceHandle glyphs(TTF_RenderUTF8_Blended(font, lines[i].c_str(), {255, 255, 255, 255}));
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
            uint8_t* dst = pixels.data() + (static_cast<size_t>(y + row) * width + x + fromX) * 4;
            std::copy_n(src, static_cast<size_t>(toX - fromX) * 4, dst);
        }
        SDL_UnlockSurface(rgba.get());
    }
    RefPtr<Texture> texture(Texture::Create());
    if (texture->InitWithData(pixels.data(), pixels.size(), PixelFormat::RGBA8888, width, height,
                              Size(static_cast<float>(width), static_cast<float>(height)),
                              Texture::Restore::KeepPixels)) {
        texture_ = texture;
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
