// A text in a TrueType font: one or more lines (split on "\n", and wrapped at the width of
// the dimensions when those are given), aligned left, centred or right. Anchored at its
// centre; its content size is the text's extent in design units (or the dimensions).
//
// The glyphs are rendered at the window's pixel scale, so text stays crisp in a window
// larger than the design space, and again when that scale changes. The text colour and the
// node's colour and opacity multiply. A new text of the same pixel size reuses the texture.
//
// A label whose text changes all the time (a countdown) can compose its text from glyphs
// rendered once (ComposeFromGlyphs): a new text then costs no allocation at all.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/RenderCommand.h"
#include "engine/SdlHandles.h"
#include "engine/Texture.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };

class Label : public Node {
public:
    // Null when the font file cannot be opened at that size. dimensions (0, 0): as large as
    // the text; a width wraps lines at it; a height fixes the box height (text from the top).
    static Label* CreateWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, Size dimensions = Size(),
                                TextHAlignment alignment = TextHAlignment::Left);

    Label(const std::string& fontFile, float fontSize);

    // The width in design units one line of text takes in the font at the size, as a label
    // would show it now; 0 when the font cannot be opened.
    static float LineWidth(const std::string& text, const std::string& fontFile, float fontSize);

    // The same text again changes nothing.
    void SetString(const std::string& text);
    // From now on the text is put together from single glyphs the font cache keeps, instead
    // of being rendered as a whole line; the characters given are rendered at once (others
    // on their first use). Lines break at "\n" only: a width in the dimensions sets the
    // box but does not wrap.
    void ComposeFromGlyphs(const std::string& characters);
    bool IsComposedFromGlyphs() const { return composed_; }
    const std::string& GetString() const { return text_; }
    void SetTextColor(Color4B color) { textColor_ = color; }
    Color4B GetTextColor() const { return textColor_; }
    void SetAlignment(TextHAlignment alignment);
    TextHAlignment GetAlignment() const { return alignment_; }
    void SetDimensions(float width, float height);
    Size GetDimensions() const { return dimensions_; }
    float GetFontSize() const { return fontSize_; }
    const std::string& GetFontFile() const { return fontFile_; }
    // The rendered text (null for an empty text); its pixels are the window's pixels.
    Texture* GetTexture() const { return texture_.Get(); }

    // Renders the glyphs again first when the window's pixel scale changed (or a render
    // device appeared since the text was set), so that the new content size is in place
    // before the transform is taken.
    void Visit(Renderer& renderer, const AffineTransform& parentTransform,
               uint32_t parentFlags) override;
    void Draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    ~Label() override = default;

private:
    static float PixelScale();
    bool CanOpenFont() const;
    // Renders the text into the texture at the current pixel scale and sets the content size.
    void Layout();
    void LayOutLines(TTF_Font* font, float scale);
    void LayOutGlyphs(TTF_Font* font, float scale);
    // The size of the box the text goes in, in pixels: the dimensions, or the text's extent.
    void SetBoxSize(int& width, int& height, float scale, int textWidth, int lines, TTF_Font* font);
    // The font at the pixel size; the composing label keeps it while the cache does.
    TTF_Font* Font(int pixelSize);
    // The pixels become the texture: the same one again when its size is unchanged.
    void Publish(int width, int height);
    std::vector<std::string> WrapLines(TTF_Font* font, float maxWidthPixels) const;

    std::string fontFile_;
    float fontSize_;
    std::string text_;
    Color4B textColor_;
    TextHAlignment alignment_ = TextHAlignment::Left;
    Size dimensions_;
    float renderedScale_ = 0.0f;
    bool renderedWithoutDevice_ = false;
    RefPtr<Texture> texture_;
    QuadCommand command_;
    std::vector<uint8_t> pixels_;  // the rendered box, RGBA, kept for the next text
    bool composed_ = false;
    std::string glyphSet_;  // rendered as soon as the font is known
    TTF_Font* font_ = nullptr;
    int fontPixels_ = 0;
    unsigned fontGeneration_ = 0;
};

}  // namespace engine
