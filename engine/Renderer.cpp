#include "engine/Renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Assert.h"
#include "engine/RenderDevice.h"
#include "engine/Texture.h"

namespace engine {

namespace {

uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Vertex MakeVertex(Vec2 pixel, Color4B color, Vec2 texCoord) {
    SDL_Vertex v{};
    v.position = {pixel.x, pixel.y};
    v.color = {color.r, color.g, color.b, color.a};
    v.tex_coord = {texCoord.x, texCoord.y};
    return v;
}

// Whether the quad (bottom-left, bottom-right, top-left, top-right; window pixels, y down)
// is an axis-aligned, unflipped, unturned copy of its texture rectangle. SDL's software
// renderer turns a pair of triangles that forms a rectangle into a plain scaled copy: fast,
// but wrong for a picture turned by a quarter turn, so only such quads are drawn that way.
bool IsUprightCopy(const std::vector<SDL_Vertex>& p) {
    return p[0].position.y == p[1].position.y && p[2].position.y == p[3].position.y &&
           p[0].position.x == p[2].position.x && p[1].position.x == p[3].position.x &&
           p[0].position.x < p[1].position.x && p[2].position.y < p[0].position.y &&
           p[0].tex_coord.y == p[1].tex_coord.y && p[2].tex_coord.y == p[3].tex_coord.y &&
           p[0].tex_coord.x == p[2].tex_coord.x && p[1].tex_coord.x == p[3].tex_coord.x &&
           p[0].tex_coord.x < p[1].tex_coord.x && p[2].tex_coord.y < p[0].tex_coord.y;
}

}  // namespace

Renderer::Renderer() : matrixStack_{AffineTransform::Identity()} {}

Renderer::~Renderer() = default;

void QuadCommand::Execute(Renderer& renderer) {
    renderer.DrawQuad(texture_, quad_, blend_);
}

void Renderer::AddCommand(RenderCommand* command) {
    DUO_ASSERT(command != nullptr, "Renderer: null command");
    commands_.push_back(command);
}

void Renderer::BindDevice() {
    target_ = RenderDevice::Instance().GetSDLRenderer();
    if (target_ != nullptr && target_ != stateApplied_) {
        stateApplied_ = target_;
        RestoreDefaults();
        InitPrimitives();
    }
}

void Renderer::IntroduceNewTextures() {
    const SDL_Rect pixel{0, 0, 1, 1};
    for (Texture* texture : RenderDevice::Instance().GetTextures()) {
        SDL_Texture* backend = texture->GetBackend();
        if (backend != nullptr && texture->introduced_ != backend) {
            texture->introduced_ = backend;
            SDL_RenderCopy(target_, backend, &pixel, &pixel);
        }
    }
}

Rect Renderer::WholeTarget() const {
    int width = 0;
    int height = 0;
    if (target_ != nullptr) {
        SDL_GetRendererOutputSize(target_, &width, &height);
    }
    return Rect(0, 0, static_cast<float>(width), static_cast<float>(height));
}

bool Renderer::Clear(const Rect& viewport, Color4B bars) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(target_, &width, &height);
    const SDL_Rect area{static_cast<int>(viewport.GetMinX()), static_cast<int>(viewport.GetMinY()),
                        static_cast<int>(viewport.size.width),
                        static_cast<int>(viewport.size.height)};
    const bool whole =
        area.w <= 0 || area.h <= 0 ||
        (area.x <= 0 && area.y <= 0 && area.x + area.w >= width && area.y + area.h >= height);
    if (whole) {
        SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
        SDL_RenderClear(target_);
        return false;
    }
    SDL_SetRenderDrawColor(target_, bars.r, bars.g, bars.b, 255);
    SDL_RenderClear(target_);
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    SDL_RenderFillRect(target_, &area);
    // What lies beyond the design space (a strip scrolled out of its window, a node half
    // off the edge) must not show on the bars.
    SDL_RenderSetClipRect(target_, &area);
    return true;
}

void Renderer::Render(const AffineTransform& designToPixels, const Rect& viewport, Color4B bars) {
    designToPixels_ = designToPixels;
    BindDevice();
    if (target_ != nullptr) {
        IntroduceNewTextures();
    }
    const bool clipped = target_ != nullptr && Clear(viewport, bars);
    clippedToViewport_ = clipped;
    clips_.clear();
    clips_.push_back(clipped ? viewport : WholeTarget());
    // Insertion sort: stable, allocation-free, and linear for the usual frame where most
    // commands share one global z-order.
    for (size_t i = 1; i < commands_.size(); ++i) {
        RenderCommand* command = commands_[i];
        size_t j = i;
        for (; j > 0 && command->GetGlobalZOrder() < commands_[j - 1]->GetGlobalZOrder(); --j) {
            commands_[j] = commands_[j - 1];
        }
        commands_[j] = command;
    }
    for (RenderCommand* command : commands_) {
        command->Execute(*this);
    }
    if (clipped || clips_.size() > 1) {
        SDL_RenderSetClipRect(target_, nullptr);
    }
    lastCommandCount_ = commands_.size();
    commands_.clear();
    matrixStack_.resize(1);
    matrixStack_.front() = AffineTransform::Identity();
    target_ = nullptr;
}

void Renderer::PushMatrix() {
    matrixStack_.push_back(matrixStack_.back());
}

void Renderer::PopMatrix() {
    DUO_ASSERT(matrixStack_.size() > 1, "Renderer: matrix stack underflow");
    matrixStack_.pop_back();
}

void Renderer::LoadMatrix(const AffineTransform& transform) {
    matrixStack_.back() = transform;
}

void Renderer::MultiplyMatrix(const AffineTransform& transform) {
    matrixStack_.back() = matrixStack_.back() * transform;
}

void Renderer::Submit(const Texture* texture, BlendMode blend) {
    SDL_Texture* backend = texture != nullptr ? texture->GetBackend() : nullptr;
    // The mode is the texture's own and SDL takes it when the geometry is queued, so every
    // draw sets the one it needs.
    if (backend != nullptr && blend == BlendMode::Add) {
        SDL_SetTextureBlendMode(backend, SDL_BLENDMODE_ADD);
    } else if (backend != nullptr) {
        // An opaque picture drawn fully opaque covers what is under it: a plain copy, which
        // the software renderer does several times faster than a blend to the same pixels (a
        // full-screen background is most of a frame).
        const bool covers = texture->IsOpaque() &&
                            std::all_of(vertices_.begin(), vertices_.end(),
                                        [](const SDL_Vertex& v) { return v.color.a == 255; });
        SDL_SetTextureBlendMode(backend, covers ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(target_, backend, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

void Renderer::DrawQuad(const Texture* texture, const Quad& quad, BlendMode blend) {
    // A texture whose backend is gone (context lost, not yet reloaded) draws nothing rather
    // than a white box.
    if (target_ == nullptr || (texture != nullptr && texture->GetBackend() == nullptr)) {
        return;
    }
    vertices_.clear();
    for (const QuadVertex& v : quad) {
        vertices_.push_back(MakeVertex(designToPixels_.Apply(v.position), v.color, v.texCoord));
    }
    if (IsUprightCopy(vertices_)) {
        if (!CropToClip(texture)) {
            return;  // wholly outside the clip
        }
        indices_.assign({0, 1, 2, 2, 1, 3});
    } else {
        // Four triangles around the centre: no pair of them forms a rectangle.
        SDL_Vertex centre{};
        for (const SDL_Vertex& v : vertices_) {
            centre.position.x += v.position.x / 4;
            centre.position.y += v.position.y / 4;
            centre.tex_coord.x += v.tex_coord.x / 4;
            centre.tex_coord.y += v.tex_coord.y / 4;
        }
        centre.color = vertices_[0].color;
        vertices_.push_back(centre);
        indices_.assign({0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4});
    }
    Submit(texture, blend);
}

// An upright copy reaching past the clip is cut down to the whole texels that show, so that
// the part drawn is mapped exactly as the whole would be. SDL's software renderer would
// otherwise scale a copy that leaves the target into a temporary surface of its full size,
// every frame (a picture zoomed in is several times the screen).
bool Renderer::CropToClip(const Texture* texture) {
    if (clips_.size() < 2 || texture == nullptr) {
        return true;  // the viewport alone: what lies beyond it is drawn as before
    }
    const Rect& clip = clips_.back();
    SnapToPixels(texture);
    SDL_Vertex* v = vertices_.data();  // bottom-left, bottom-right, top-left, top-right
    const float left = v[0].position.x;
    const float right = v[1].position.x;
    const float top = v[2].position.y;
    const float bottom = v[0].position.y;
    if (right <= clip.GetMinX() || left >= clip.GetMaxX() || bottom <= clip.GetMinY() ||
        top >= clip.GetMaxY()) {
        return false;
    }
    if (left >= clip.GetMinX() && right <= clip.GetMaxX() && top >= clip.GetMinY() &&
        bottom <= clip.GetMaxY()) {
        return true;
    }
    // Texels per pixel each way, and the texels that reach into the clip. Frames lie on whole
    // texels; their coordinates come back a hair off, by an amount that depends on where the
    // frame sits in its sheet, and unrounded that moved a cut copy by a pixel.
    const float texW = static_cast<float>(texture->GetPixelsWide());
    const float texH = static_cast<float>(texture->GetPixelsHigh());
    const float u0 = std::round(v[0].tex_coord.x * texW);
    const float u1 = std::round(v[1].tex_coord.x * texW);
    const float t0 = std::round(v[2].tex_coord.y * texH);
    const float t1 = std::round(v[0].tex_coord.y * texH);
    const float perX = (u1 - u0) / (right - left);
    const float perY = (t1 - t0) / (bottom - top);
    const float cu0 = std::max(u0, std::floor(u0 + (std::max(left, clip.GetMinX()) - left) * perX));
    const float cu1 = std::min(u1, std::ceil(u0 + (std::min(right, clip.GetMaxX()) - left) * perX));
    const float ct0 = std::max(t0, std::floor(t0 + (std::max(top, clip.GetMinY()) - top) * perY));
    const float ct1 = std::min(t1, std::ceil(t0 + (std::min(bottom, clip.GetMaxY()) - top) * perY));
    const float x0 = left + (cu0 - u0) / perX;
    const float x1 = left + (cu1 - u0) / perX;
    const float y0 = top + (ct0 - t0) / perY;
    const float y1 = top + (ct1 - t0) / perY;
    v[0].position = {x0, y1};
    v[1].position = {x1, y1};
    v[2].position = {x0, y0};
    v[3].position = {x1, y0};
    v[0].tex_coord = {cu0 / texW, ct1 / texH};
    v[1].tex_coord = {cu1 / texW, ct1 / texH};
    v[2].tex_coord = {cu0 / texW, ct0 / texH};
    v[3].tex_coord = {cu1 / texW, ct0 / texH};
    return true;
}

// A copy at its texels' own size (a mark kept to its size over a zoomed picture) goes on
// whole pixels: at a fractional place SDL would round its edges to a size a pixel off and
// scale it, smoothly, through a temporary copy.
void Renderer::SnapToPixels(const Texture* texture) {
    SDL_Vertex* v = vertices_.data();
    // Whole texels, as the frame rectangles are (their coordinates may be a hair off).
    const float width = std::round((v[1].tex_coord.x - v[0].tex_coord.x) *
                                   static_cast<float>(texture->GetPixelsWide()));
    const float height = std::round((v[0].tex_coord.y - v[2].tex_coord.y) *
                                    static_cast<float>(texture->GetPixelsHigh()));
    if (std::abs(v[1].position.x - v[0].position.x - width) > 0.01f ||
        std::abs(v[0].position.y - v[2].position.y - height) > 0.01f) {
        return;
    }
    const float x = std::round(v[0].position.x);
    const float y = std::round(v[2].position.y);
    v[0].position = {x, y + height};
    v[1].position = {x + width, y + height};
    v[2].position = {x, y};
    v[3].position = {x + width, y};
}

void Renderer::DrawSolidPoly(const Vec2* points, size_t count, Color4F color) {
    if (target_ == nullptr || points == nullptr || count < 3) {
        return;
    }
    const AffineTransform toPixels = designToPixels_ * GetMatrix();
    const Color4B c{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    vertices_.clear();
    indices_.clear();
    for (size_t i = 0; i < count; ++i) {
        vertices_.push_back(MakeVertex(toPixels.Apply(points[i]), c, {0, 0}));
    }
    for (int i = 1; i + 1 < static_cast<int>(count); ++i) {
        indices_.insert(indices_.end(), {0, i, i + 1});
    }
    Submit(nullptr, BlendMode::Alpha);
}

void Renderer::PushClip(const Rect& designRect) {
    const Vec2 a = designToPixels_.Apply(designRect.origin);
    const Vec2 b = designToPixels_.Apply({designRect.GetMaxX(), designRect.GetMaxY()});
    // Whole pixels: a pixel is inside when its centre is.
    const Rect& outer = clips_.back();
    const float left = std::max(std::round(std::min(a.x, b.x)), outer.GetMinX());
    const float top = std::max(std::round(std::min(a.y, b.y)), outer.GetMinY());
    const float right = std::min(std::round(std::max(a.x, b.x)), outer.GetMaxX());
    const float bottom = std::min(std::round(std::max(a.y, b.y)), outer.GetMaxY());
    clips_.push_back(Rect(left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)));
    ApplyClip();
}

void Renderer::PopClip() {
    DUO_ASSERT(clips_.size() > 1, "Renderer: clip stack underflow");
    clips_.pop_back();
    ApplyClip();
}

void Renderer::ApplyClip() {
    if (target_ == nullptr) {
        return;
    }
    if (clips_.size() == 1 && !clippedToViewport_) {
        SDL_RenderSetClipRect(target_, nullptr);
        return;
    }
    const Rect& clip = clips_.back();
    const SDL_Rect area{static_cast<int>(clip.GetMinX()), static_cast<int>(clip.GetMinY()),
                        static_cast<int>(clip.size.width), static_cast<int>(clip.size.height)};
    // SDL reads an empty rectangle as no clip at all: a pixel off the target instead.
    const SDL_Rect nothing{-2, -2, 1, 1};
    SDL_RenderSetClipRect(target_, area.w > 0 && area.h > 0 ? &area : &nothing);
}

void Renderer::InvalidateStateCache() {
    stateApplied_ = nullptr;
}

void Renderer::InitPrimitives() {
    SDL_Renderer* device = RenderDevice::Instance().GetSDLRenderer();
    if (device != nullptr) {
        // Untextured geometry blends with the renderer's draw blend mode.
        SDL_SetRenderDrawBlendMode(device, SDL_BLENDMODE_BLEND);
    }
}

void Renderer::RestoreDefaults() {
    SDL_Renderer* device = RenderDevice::Instance().GetSDLRenderer();
    if (device == nullptr) {
        return;
    }
    SDL_RenderSetViewport(device, nullptr);
    SDL_RenderSetClipRect(device, nullptr);
    SDL_RenderSetScale(device, 1.0f, 1.0f);
    SDL_SetRenderDrawColor(device, 0, 0, 0, 255);
}

}  // namespace engine
