/*
 * Shows a rectangle of a texture and turns it into draw commands. The init methods end in
 * SetTextureRect, which stores the rectangle, sets the content size and marks the quad dirty. Draw
 * then rebuilds the local corners if needed, transforms them and queues the command. The texture,
 * rectangle, rotation and trim offset say what is displayed, while frame_ is a cached description
 * that is checked against them before GetSpriteFrame returns it.
 */
#include "engine/Sprite.h"

#include <cmath>
#include <utility>

#include "engine/Renderer.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// Gives the caller null when init fails, so a null texture or frame doesn't produce a half-built
// sprite.
template <typename Init>
Sprite* MakeSprite(Init init) {
    RefPtr<Sprite> sprite(CreateAutoreleased<Sprite>());
    return init(*sprite) ? sprite.Get() : nullptr;
}

Rect WholeTexture(const Texture& texture) {
    return {0, 0, static_cast<float>(texture.GetPixelsWide()),
            static_cast<float>(texture.GetPixelsHigh())};
}

// The texture coordinate of the pixel edge at `pixel` of a side `size` pixels long. SDL takes
// a rectangle's corners back to pixels by multiplying by the size and cutting off the
// fraction; pixel / size is exact only for a power of two, and otherwise may come back a
// hair below the edge, one pixel short. So it is the least coordinate that does not.
float EdgeCoord(float pixel, float size) {
    float coord = pixel / size;
    while (coord * size < pixel) {
        // Steps to the next larger float. The 2.0 only sets the direction: it lies above the
        // coordinate of any edge inside the texture, which is at most about 1.
        coord = std::nextafter(coord, 2.0f);
    }
    return coord;
}

}  // namespace

Sprite* Sprite::Create() {
    return CreateAutoreleased<Sprite>();
}

Sprite* Sprite::Create(const std::string& file) {
    return MakeSprite([&](Sprite& s) { return s.InitWithFile(file); });
}

Sprite* Sprite::Create(const std::string& file, Rect rect) {
    return MakeSprite([&](Sprite& s) {
        return s.InitWithTexture(TextureCache::Instance().AddImage(file), rect, false);
    });
}

Sprite* Sprite::CreateWithTexture(Texture* texture) {
    return MakeSprite([&](Sprite& s) { return s.InitWithTexture(texture); });
}

Sprite* Sprite::CreateWithTexture(Texture* texture, Rect rect, bool rotated) {
    return MakeSprite([&](Sprite& s) { return s.InitWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::CreateWithSpriteFrame(SpriteFrame* frame) {
    return MakeSprite([&](Sprite& s) { return s.InitWithSpriteFrame(frame); });
}

Sprite* Sprite::CreateWithSpriteFrameName(const std::string& name) {
    return MakeSprite([&](Sprite& s) { return s.InitWithSpriteFrameName(name); });
}

Sprite::Sprite() {
    SetAnchorPoint({0.5f, 0.5f});
}

bool Sprite::InitWithFile(const std::string& file) {
    return InitWithTexture(TextureCache::Instance().AddImage(file));
}

bool Sprite::InitWithTexture(Texture* texture) {
    return texture != nullptr && InitWithTexture(texture, WholeTexture(*texture), false);
}

bool Sprite::InitWithTexture(Texture* texture, Rect rect, bool rotated) {
    if (texture == nullptr) {
        return false;
    }
    frame_.Reset();
    texture_ = texture;
    SetTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::InitWithSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr || frame->GetTexture() == nullptr) {
        return false;
    }
    SetSpriteFrame(frame);
    return true;
}

bool Sprite::InitWithSpriteFrameName(const std::string& name) {
    return InitWithSpriteFrame(SpriteFrameCache::Instance().GetSpriteFrameByName(name));
}

void Sprite::SetTexture(Texture* texture) {
    texture_ = texture;
    // A rectangle that already has an area is kept, so swapping textures shows the same region of
    // the new one. Only an empty rectangle is replaced by the whole texture.
    if (texture != nullptr && (rect_.size.width <= 0 || rect_.size.height <= 0)) {
        SetTextureRect(WholeTexture(*texture), false, WholeTexture(*texture).size);
    }
    quadDirty_ = true;
}

void Sprite::SetTextureRect(Rect rect) {
    // A plain rectangle carries no trimming, so the offset goes and the content size becomes the
    // rectangle's own size. The rotation flag stays as it was.
    frameOffset_ = {};
    SetTextureRect(rect, rectRotated_, rect.size);
}

// rect.size is the upright size even when rotated is true; UpdateQuad swaps the sides when it
// reads the texture. untrimmedSize becomes the content size, so a trimmed frame keeps its full
// box.
void Sprite::SetTextureRect(Rect rect, bool rotated, Size untrimmedSize) {
    rect_ = rect;
    rectRotated_ = rotated;
    SetContentSize(untrimmedSize);
    quadDirty_ = true;
}

void Sprite::SetSpriteFrame(SpriteFrame* frame) {
    if (frame == nullptr) {
        return;
    }
    RefPtr<SpriteFrame> keep(frame);  // frame_ may hold the last reference to the old one
    frame_ = frame;
    texture_ = frame->GetTexture();
    frameOffset_ = frame->GetOffset();
    SetTextureRect(frame->GetRect(), frame->IsRotated(), frame->GetOriginalSize());
}

void Sprite::SetSpriteFrame(const std::string& name) {
    SetSpriteFrame(SpriteFrameCache::Instance().GetSpriteFrameByName(name));
}

bool Sprite::IsFrameDisplayed(const SpriteFrame* frame) const {
    return frame != nullptr && frame->GetTexture() == texture_.Get() && frame->GetRect() == rect_ &&
           frame->IsRotated() == rectRotated_ && frame->GetOffset() == frameOffset_ &&
           frame->GetOriginalSize() == GetContentSize();
}

SpriteFrame* Sprite::GetSpriteFrame() {
    // The texture and rectangle setters can leave frame_ out of date. In that case a new frame is
    // made from the current state and kept for later calls.
    if (!IsFrameDisplayed(frame_.Get())) {
        frame_ = SpriteFrame::Create(texture_.Get(), rect_, rectRotated_, frameOffset_,
                                     GetContentSize());
    }
    return frame_.Get();
}

void Sprite::SetFlippedX(bool flipped) {
    flippedX_ = flipped;
    quadDirty_ = true;
}

void Sprite::SetFlippedY(bool flipped) {
    flippedY_ = flipped;
    quadDirty_ = true;
}

void Sprite::UpdateQuad() {
    // Where the rectangle sits inside the content box: centred, moved by the trim offset.
    const Size content = GetContentSize();
    // Flipping mirrors the whole content box, so the trim offset changes sign along with the
    // image.
    const Vec2 offset{flippedX_ ? -frameOffset_.x : frameOffset_.x,
                      flippedY_ ? -frameOffset_.y : frameOffset_.y};
    // Content 100 wide, rectangle 60 wide and offset 5 give x1 = 5 + 20 = 25 and x2 = 85. Flipped,
    // x1 = -5 + 20 = 15 and x2 = 75, the mirror image about the centre at 50.
    const float x1 = offset.x + (content.width - rect_.size.width) / 2;
    const float y1 = offset.y + (content.height - rect_.size.height) / 2;
    const float x2 = x1 + rect_.size.width;
    const float y2 = y1 + rect_.size.height;
    // Corner order is bottom-left, bottom-right, top-left, top-right; the texture coordinates
    // below must follow it.
    localQuad_[0].position = {x1, y1};
    localQuad_[1].position = {x2, y1};
    localQuad_[2].position = {x1, y2};
    localQuad_[3].position = {x2, y2};

    // A size of 1 keeps the divisions in EdgeCoord defined when there is no texture.
    const float w = texture_ ? static_cast<float>(texture_->GetPixelsWide()) : 1.0f;
    const float h = texture_ ? static_cast<float>(texture_->GetPixelsHigh()) : 1.0f;
    if (rectRotated_) {
        // Stored turned clockwise: the upright left edge runs along the stored top edge.
        float left = EdgeCoord(rect_.origin.x, w);
        // Width and height trade places in the texture: an upright 60 x 40 rectangle stored at
        // (10, 20) covers x 10 to 50 and y 20 to 80.
        float right = EdgeCoord(rect_.origin.x + rect_.size.height, w);
        float top = EdgeCoord(rect_.origin.y, h);
        float bottom = EdgeCoord(rect_.origin.y + rect_.size.width, h);
        // Moving right in the upright image means moving down in the stored one, so a horizontal
        // flip swaps top and bottom here.
        if (flippedX_) {
            std::swap(top, bottom);
        }
        if (flippedY_) {
            std::swap(left, right);
        }
        localQuad_[0].texCoord = {left, top};
        localQuad_[1].texCoord = {left, bottom};
        localQuad_[2].texCoord = {right, top};
        localQuad_[3].texCoord = {right, bottom};
    } else {
        float left = EdgeCoord(rect_.origin.x, w);
        float right = EdgeCoord(rect_.origin.x + rect_.size.width, w);
        float top = EdgeCoord(rect_.origin.y, h);
        float bottom = EdgeCoord(rect_.origin.y + rect_.size.height, h);
        if (flippedX_) {
            std::swap(left, right);
        }
        if (flippedY_) {
            std::swap(top, bottom);
        }
        // Texture rows count downwards while node space has y up, so the lower corners take the
        // bottom coordinate.
        localQuad_[0].texCoord = {left, bottom};
        localQuad_[1].texCoord = {right, bottom};
        localQuad_[2].texCoord = {left, top};
        localQuad_[3].texCoord = {right, top};
    }
}

void Sprite::Draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) {
        return;
    }
    // Remembered before the flag is cleared, because the loop below must also refresh the world
    // corners after a rebuild, even if the transform didn't change.
    const bool rebuild = quadDirty_;
    if (quadDirty_) {
        UpdateQuad();
        quadDirty_ = false;
    }
    const Color4B color = GetDisplayedColor4B();
    for (size_t i = 0; i < worldQuad_.size(); ++i) {
        if (rebuild || (flags & kDrawFlagTransformDirty) != 0) {
            worldQuad_[i].position = transform.Apply(localQuad_[i].position);
            worldQuad_[i].texCoord = localQuad_[i].texCoord;
        }
        // Set on every draw, since a colour or opacity change marks neither the quad nor the
        // transform dirty.
        worldQuad_[i].color = color;
    }
    command_.Init(GetGlobalZOrder(), texture_.Get(), worldQuad_);
    // The renderer's list holds pointers until Render executes them, so the commands are members;
    // a local one would be gone by then.
    renderer.AddCommand(&command_);
    if (highlight_ > 0) {
        Quad lit = worldQuad_;
        // Scales the highlight by the sprite's own alpha, so a faded sprite glows less: highlight
        // 128 at alpha 128 gives 16384 / 255, cut to 64.
        const auto strength = static_cast<uint8_t>(highlight_ * color.a / 255);
        for (QuadVertex& v : lit) {
            v.color = Color4B{255, 255, 255, strength};
        }
        // Draws the same texture again in additive mode to brighten it. Being added second at the
        // same z-order, it stays after the normal command through the renderer's stable sort.
        highlightCommand_.Init(GetGlobalZOrder(), texture_.Get(), lit, BlendMode::Add);
        renderer.AddCommand(&highlightCommand_);
    }
}

}  // namespace engine
