// A text in a TrueType font: one or more lines (split on "\n", and wrapped at the width of
// the dimensions when those are given), aligned left, centred or right. Anchored at its
// centre; its content size is the text's extent in design units (or the dimensions).
//
// The glyphs are rendered at the window's pixel scale, so text stays crisp in a window
// larger than the design space, and again when that scale changes. The text colour and the
// node's colour and opacity multiply. A new text whose box fits the texture is drawn into it
// in place, from its top-left corner; a larger one makes a larger texture.
//
// A label whose text changes all the time (a countdown) can compose its text from glyphs
// rendered once (ComposeFromGlyphs): a new text then costs no allocation at all. A label
// that goes through a known list of texts (a card cycling through applications) can have
// them rendered ahead (Prefetch): showing one of them then costs no allocation either, and
// looks exactly as if it had been rendered then.
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/RenderCommand.h"
#include "engine/SdlHandles.h"
#include "engine/Texture.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };

class Label : public Node, private TextureRestorer {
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
    // Texts to be set later, in place of any given before: each is rendered once, one a
    // frame from the frame after the label was first drawn, and kept as coverage (a byte a
    // pixel); when the last is done the texture grows to hold the largest. A new pixel
    // scale, alignment or dimensions renders them again the same way. Not for a label that
    // composes its text from glyphs (it needs none).
    void Prefetch(const std::vector<std::string>& texts);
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
    // The rendered text (null for an empty text); its pixels are the window's pixels. The
    // text fills its top-left corner (its content size times the scale); the rest is clear.
    Texture* GetTexture() const { return texture_.Get(); }

    // Renders the glyphs again first when the window's pixel scale changed (or a render
    // device appeared since the text was set), so that the new content size is in place
    // before the transform is taken.
    void Visit(Renderer& renderer, const AffineTransform& parentTransform,
               uint32_t parentFlags) override;
    void Draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    ~Label() override;

private:
    // A text rendered whole, line by line, at the pixel scale: its box in pixels, the
    // glyphs' coverage a byte a pixel (rows top first), and the rectangles the rendered
    // lines cover, which are white where no glyph is (the rest of the box is clear): what
    // the texture's pixels are made from.
    struct Rendering {
        std::string text;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> alpha;
        std::vector<SDL_Rect> lines;
    };

    static float PixelScale();
    int FontPixels(float scale) const;
    bool CanOpenFont() const;
    // Shows the text from its prefetched rendering when there is one, else lays it out.
    void ShowText();
    // Renders the text into the texture at the current pixel scale and sets the content size.
    // A new scale starts over: a new texture, and the prefetched texts rendered again.
    void Layout();
    void Render(const std::string& text, TTF_Font* font, float scale, Rendering& out) const;
    void Show(const Rendering& rendering);
    void LayOutGlyphs(TTF_Font* font, float scale);
    void PrefetchNext();
    // Forgets the prefetched renderings (the texts stay, to be rendered again).
    void DropPrefetched();
    // The size of the box the text goes in, in pixels: the dimensions, or the text's extent.
    void BoxSize(int& width, int& height, float scale, int textWidth, int lines,
                 TTF_Font* font) const;
    // The font at the pixel size; the composing label keeps it while the cache does.
    TTF_Font* Font(int pixelSize);
    // Clears the pixels for a box: the texture's top-left corner with a column and a row
    // to spare when it fits there, else a whole new texture.
    void Stage(int width, int height);
    // Copies the box's last column and row into the spare ones, so that a filtered draw of
    // the box sees at its edge what it would at the texture's own.
    void CopyEdges();
    // The staged pixels go to the texture, or become a new one.
    void Publish();
    void DropTexture();
    // TextureRestorer: the staged pixels again, after a lost context.
    void RestoreTexture(Texture& texture) override;
    std::vector<std::string> WrapLines(const std::string& text, TTF_Font* font,
                                       float maxWidthPixels) const;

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
    std::vector<uint8_t> pixels_;  // the staged box, RGBA: the label's one copy of its pixels
    int usedWidth_ = 0;            // the box in the texture
    int usedHeight_ = 0;
    int stageWidth_ = 0;  // the staged pixels: the box and its spare edges, or a texture
    int stageHeight_ = 0;
    bool stageInPlace_ = false;
    std::vector<Rendering> prefetched_;
    size_t prefetchedReady_ = 0;  // rendered at the current scale, from the first
    int reservedWidth_ = 0;       // the largest prefetched box, once all are rendered
    int reservedHeight_ = 0;
    bool drawn_ = false;
    bool composed_ = false;
    std::string glyphSet_;  // rendered as soon as the font is known
    TTF_Font* font_ = nullptr;
    int fontPixels_ = 0;
    unsigned fontGeneration_ = 0;
};

}  // namespace engine
