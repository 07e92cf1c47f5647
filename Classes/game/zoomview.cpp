#include "game/zoomview.h"

#include <algorithm>

namespace {
constexpr engine::Vec2 kMiddle{CZoomView::kSide / 2.0f, CZoomView::kSide / 2.0f};
}  // namespace

engine::Vec2 CZoomView::ToPicture(engine::Vec2 frame) const {
    if (!IsZoomed()) {
        return frame;  // exactly: a tap at 1x lands where it always did
    }
    return centre_ + (frame - kMiddle) * (1.0f / zoom_);
}

engine::Vec2 CZoomView::ToFrame(engine::Vec2 picture) const {
    if (!IsZoomed()) {
        return picture;
    }
    return kMiddle + (picture - centre_) * zoom_;
}

void CZoomView::ZoomAt(engine::Vec2 frame, float factor) {
    if (!(factor > 0.0f)) {
        return;
    }
    const engine::Vec2 held = ToPicture(frame);
    zoom_ = std::clamp(zoom_ * factor, kMinZoom, kMaxZoom);
    // Steps in and out again come back to 1x exactly, not a hair above it.
    if (zoom_ < kMinZoom * 1.001f) {
        Reset();
        return;
    }
    // The held point stays under the frame point: centre = held - (frame - middle) / zoom.
    centre_ = held - (frame - kMiddle) * (1.0f / zoom_);
    Clamp();
}

void CZoomView::PanBy(engine::Vec2 delta) {
    centre_ = centre_ - delta * (1.0f / zoom_);
    Clamp();
}

void CZoomView::Reset() {
    zoom_ = kMinZoom;
    centre_ = kMiddle;
}

void CZoomView::Clamp() {
    const float half = kSide / 2.0f / zoom_;
    centre_ = engine::Vec2(std::clamp(centre_.x, half, kSide - half),
                           std::clamp(centre_.y, half, kSide - half));
}
