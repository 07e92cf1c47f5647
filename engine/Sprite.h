// A node showing a rectangle of a texture: a whole picture file, a sprite frame of a sheet,
// or any rectangle of a texture. Retains its texture (and the frame it shows). Anchored at
// its centre; its content size is the rectangle's size (a trimmed frame's original size).
//
// Factories return null, and make nothing, when the picture, frame or texture is missing.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/RenderCommand.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite (draws nothing until it gets a texture).
    static Sprite* Create();
    // A picture file found through FileUtils and cached in the TextureCache.
    static Sprite* Create(const std::string& file);
    static Sprite* Create(const std::string& file, Rect rect);
    static Sprite* CreateWithTexture(Texture* texture);
    // rect in texture pixels, top-left origin; rotated: stored a quarter turn clockwise.
    static Sprite* CreateWithTexture(Texture* texture, Rect rect, bool rotated = false);
    static Sprite* CreateWithSpriteFrame(SpriteFrame* frame);
    // A frame of the SpriteFrameCache.
    static Sprite* CreateWithSpriteFrameName(const std::string& name);

    Sprite();

    // For subclasses built in two steps; each returns false and changes nothing on failure.
    bool InitWithFile(const std::string& file);
    bool InitWithTexture(Texture* texture);
    bool InitWithTexture(Texture* texture, Rect rect, bool rotated);
    bool InitWithSpriteFrame(SpriteFrame* frame);
    bool InitWithSpriteFrameName(const std::string& name);

    // Replaces the texture and keeps the rectangle (a sprite without one takes the whole
    // texture).
    void SetTexture(Texture* texture);
    Texture* GetTexture() const { return texture_.Get(); }

    // The shown rectangle (texture pixels, top-left origin); the content size becomes its
    // size. The one-argument form keeps the rotation and drops any trim offset.
    void SetTextureRect(Rect rect);
    void SetTextureRect(Rect rect, bool rotated, Size untrimmedSize);
    Rect GetTextureRect() const { return rect_; }
    bool IsTextureRectRotated() const { return rectRotated_; }

    void SetSpriteFrame(SpriteFrame* frame);
    void SetSpriteFrame(const std::string& name);
    // A frame describing what the sprite shows now.
    SpriteFrame* GetSpriteFrame();
    bool IsFrameDisplayed(const SpriteFrame* frame) const;

    void SetFlippedX(bool flipped);
    void SetFlippedY(bool flipped);
    bool IsFlippedX() const { return flippedX_; }
    bool IsFlippedY() const { return flippedY_; }

    // Lightens what the sprite shows by drawing it once more on top with its colours added
    // at amount / 255 of their strength, within its own shape; 0 (the default) is off.
    void SetHighlight(uint8_t amount) { highlight_ = amount; }
    uint8_t GetHighlight() const { return highlight_; }

    void Draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    ~Sprite() override = default;

private:
    void UpdateQuad();

    RefPtr<Texture> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 frameOffset_;  // the trim offset of the shown frame, y up
    bool flippedX_ = false;
    bool flippedY_ = false;

    // Node-space corners with texture coordinates; worldQuad_ follows the transform.
    Quad localQuad_{};
    Quad worldQuad_{};
    bool quadDirty_ = true;
    QuadCommand command_;
    uint8_t highlight_ = 0;
    QuadCommand highlightCommand_;
};

}  // namespace engine
