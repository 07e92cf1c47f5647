// CZoomView: how closely the play scene's two pictures are looked at, shared by both. The
// view is a square window onto the 500 x 500 picture: zoomed from 1x (the whole picture) to
// 4x, centred on a picture point, never beyond the picture's edges. Frame points are where
// a point shows in the picture's frame (0..500 each way, origin bottom-left, y up, as on
// screen at 1x); picture points are the picture's own local coordinates (the same at 1x).
//
// A plain value owned by the play scene, which moves the pictures to match it.
#pragma once

#include "engine/Math.h"

class CZoomView {
public:
    static constexpr float kSide = 500.0f;
    static constexpr float kMinZoom = 1.0f;
    static constexpr float kMaxZoom = 4.0f;
    // One notch of the wheel, one press of + or -.
    static constexpr float kStep = 1.25f;

    float GetZoom() const { return zoom_; }
    bool IsZoomed() const { return zoom_ > kMinZoom; }
    // The picture point in the middle of the frame.
    engine::Vec2 GetCentre() const { return centre_; }

    // Where a frame point looks on the picture, and back.
    engine::Vec2 ToPicture(engine::Vec2 frame) const;
    engine::Vec2 ToFrame(engine::Vec2 picture) const;

    // Zooms by the factor (above 1 in, below 1 out), keeping the picture point under the
    // frame point where it is, as far as the limits and the edges allow.
    void ZoomAt(engine::Vec2 frame, float factor);
    // The picture follows a move of the finger by delta frame units, as far as its edges.
    void PanBy(engine::Vec2 delta);
    // Back to the whole picture.
    void Reset();

private:
    // Keeps the view inside the picture.
    void Clamp();

    float zoom_ = kMinZoom;
    engine::Vec2 centre_{kSide / 2.0f, kSide / 2.0f};
};
