/*
 * Plain value types for positions, sizes, rectangles, 2D affine transforms and colours. Rect
 * stores an origin and a size and derives its far edges and middle on request, so moving the
 * origin moves the whole rectangle. Transform2D maps points and, through their corners,
 * rectangles; chained with then(), the left-hand transform is applied first.
 */
#pragma once

// engine/math uses no other engine folder.

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    Vec2 operator-() const { return {-x, -y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Equal within single-precision epsilon per coordinate.
    bool equals(const Vec2& o) const {
        // The tolerance is absolute, about 1.19e-7, and the test is strict. Between coordinates of
        // 1 or more, neighbouring floats are at least that far apart, so there only exact matches
        // pass.
        const float eps = std::numeric_limits<float>::epsilon();
        return std::fabs(x - o.x) < eps && std::fabs(y - o.y) < eps;
    }
    // Exact, unlike equals(); a NaN coordinate makes a vector differ even from itself.
    bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vec2& o) const { return !(*this == o); }
    // The squares are summed in double, so a coordinate such as 1e30 does not overflow to infinity
    // on the way.
    float length() const { return static_cast<float>(std::sqrt(double(x) * x + double(y) * y)); }
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float minX() const { return origin.x; }
    // A negative width puts maxX() below minX(), and containsPoint() is then false for every
    // point.
    float maxX() const { return origin.x + size.width; }
    float minY() const { return origin.y; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width * 0.5f; }
    float midY() const { return origin.y + size.height * 0.5f; }
    // Edges count as inside.
    bool containsPoint(const Vec2& p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // Rectangles that only share an edge or a corner intersect; the collision pass relies
    // on that.
    bool intersectsRect(const Rect& r) const {
        // Only a strict gap separates two rectangles: spans 0..10 and 10..20 meet, since 10 < 10
        // is false.
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    Rect unionWith(const Rect& r) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// Row-vector affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Transform2D {
    // The defaults form the identity, which is why identity() can return an empty initialiser.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Transform2D identity() { return {}; }
    static Transform2D translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this then `parent`: the transform from this node's space to the parent's parent.
    Transform2D then(const Transform2D& parent) const {
        // Order matters: a translation by (10, 0) and then a scale of 2 gives tx = 20, while the
        // scale first and then the translation gives tx = 10.
        return {a * parent.a + b * parent.c,
                a * parent.b + b * parent.d,
                c * parent.a + d * parent.c,
                c * parent.b + d * parent.d,
                tx * parent.a + ty * parent.c + parent.tx,
                tx * parent.b + ty * parent.d + parent.ty};
    }
    Transform2D inverted() const;
    // Axis-aligned bounds of a transformed rectangle.
    Rect applyToRect(const Rect& r) const;
};

struct Rgb {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr Rgb() = default;
    constexpr Rgb(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_) : r(r_), g(g_), b(b_) {}
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

struct Rgba {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Rgba() = default;
    constexpr Rgba(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    // Pairs a colour with an alpha; rgb() drops the alpha again and gives back the same colour.
    constexpr Rgba(const Rgb& c, std::uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    Rgb rgb() const { return {r, g, b}; }
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};

// Float colour for interpolation (particles, tints).
struct RgbaF {
    // The default of 1 stands where the byte colours have 255; nothing here clamps a channel to
    // that range.
    float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace engine
