// Small geometry and colour value types, passed by value everywhere.
// Design space: origin at the bottom-left, y upwards.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Serves as both a point and an offset; arithmetic works on each component separately.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares the floats exactly, so two values that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;

    float Length() const { return std::sqrt(x * x + y * y); }
    float Distance(Vec2 o) const { return (*this - o).Length(); }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// Stored as the bottom-left corner plus a size; the maximum and middle edges are worked out on
// each call, so they cannot go stale.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float GetMinX() const { return origin.x; }
    constexpr float GetMaxX() const { return origin.x + size.width; }
    constexpr float GetMinY() const { return origin.y; }
    constexpr float GetMaxY() const { return origin.y + size.height; }
    constexpr float GetMidX() const { return origin.x + size.width / 2.0f; }
    constexpr float GetMidY() const { return origin.y + size.height / 2.0f; }
    // Edges included on all four sides.
    constexpr bool ContainsPoint(Vec2 p) const {
        return p.x >= GetMinX() && p.x <= GetMaxX() && p.y >= GetMinY() && p.y <= GetMaxY();
    }
    constexpr bool IntersectsRect(const Rect& r) const {
        // Rules out the four ways of lying apart and negates the result. The comparisons are
        // strict, so touching edges count: a rect ending at x = 10 intersects one starting at x =
        // 10 if their y ranges also meet.
        return !(GetMaxX() < r.GetMinX() || r.GetMaxX() < GetMinX() || GetMaxY() < r.GetMinY() ||
                 r.GetMaxY() < GetMinY());
    }
};

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    constexpr bool operator==(const Color4B&) const = default;
};

struct Color4F {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    constexpr bool operator==(const Color4F&) const = default;
    static constexpr Color4F From(Color4B c) {
        // Maps 0..255 onto 0..1, so 255 gives exactly 1.0 and 51 gives 0.2.
        return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    }
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    // The defaults form the identity, which is why Identity() can return an empty initialiser. The
    // factories and Inverse fill the fields by position, so this order must stay a, b, c, d, tx,
    // ty.
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static constexpr AffineTransform Identity() { return {}; }
    static constexpr AffineTransform Translation(float x, float y) {
        return {1.0f, 0.0f, 0.0f, 1.0f, x, y};
    }
    static constexpr AffineTransform Scaling(float sx, float sy) {
        return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f};
    }

    constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // (this * other)(p) == this(other(p)): other is applied first.
    constexpr AffineTransform operator*(const AffineTransform& o) const {
        // Order matters: Translation(10, 0) * Scaling(2, 2) takes (1, 1) to (12, 2), while the
        // swapped product takes it to (22, 2).
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    AffineTransform Inverse() const {
        const float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0 on one axis, has no inverse.
        // Callers get the identity instead of a division by zero, so the result does not undo the
        // transform in that case.
        if (det == 0.0f) {
            return Identity();
        }
        const float inv = 1.0f / det;
        // The 2x2 part is inverted first and the translation is then carried back through it. With
        // a = 2, d = 4, tx = 10, ty = 20 the determinant is 8, giving a = 0.5, d = 0.25, tx = -5,
        // ty = -5; (1, 1) maps to (12, 24) and back to (1, 1).
        return {
            d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    constexpr bool operator==(const AffineTransform&) const = default;
};

}  // namespace engine
