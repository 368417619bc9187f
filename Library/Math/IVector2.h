/*
 * Component-wise integer arithmetic on a pair of ints that can also be read as a two-element
 * array, with compound forms that change the vector in place and return it for chaining.
 */
#pragma once
// A 2D integer vector: grid cells and pixel positions.

class IVector2 {
public:
    // x and y share storage with tuple, so tuple[0] reads x and tuple[1] reads y.
    union {
        struct {
            int x, y;
        };
        int tuple[2];
    };

    static const IVector2 ZERO;
    static const IVector2 X_AXIS;
    static const IVector2 Y_AXIS;

    constexpr IVector2() : x(0), y(0) {}
    constexpr IVector2(int x, int y) : x(x), y(y) {}
    constexpr IVector2(const IVector2& other) = default;
    IVector2& operator=(const IVector2& other) = default;

    IVector2 operator-() const { return IVector2(-x, -y); }
    IVector2 operator+(const IVector2& v) const { return IVector2(x + v.x, y + v.y); }
    IVector2 operator-(const IVector2& v) const { return IVector2(x - v.x, y - v.y); }
    // Multiplies matching components, not a dot product: (2, 3) * (4, 5) gives (8, 15).
    IVector2 operator*(const IVector2& v) const { return IVector2(x * v.x, y * v.y); }
    // Integer division, truncating toward zero.
    IVector2 operator/(const IVector2& v) const { return IVector2(x / v.x, y / v.y); }
    IVector2 operator*(int s) const { return IVector2(x * s, y * s); }
    // Each component is divided by s and truncated toward zero, so (7, −7) / 2 gives (3, −3); s
    // must not be zero.
    IVector2 operator/(int s) const { return IVector2(x / s, y / s); }
    IVector2& operator+=(const IVector2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    IVector2& operator-=(const IVector2& v) {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    IVector2& operator*=(const IVector2& v) {
        x *= v.x;
        y *= v.y;
        return *this;
    }
    // Both components of v must be nonzero; each is divided independently.
    IVector2& operator/=(const IVector2& v) {
        x /= v.x;
        y /= v.y;
        return *this;
    }
    IVector2& operator*=(int s) {
        x *= s;
        y *= s;
        return *this;
    }
    IVector2& operator/=(int s) {
        x /= s;
        y /= s;
        return *this;
    }
    bool operator==(const IVector2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const IVector2& v) const { return !(*this == v); }
};

// Inline constexpr definitions give every including file one shared definition without a separate
// source file.
inline constexpr IVector2 IVector2::ZERO{0, 0};
inline constexpr IVector2 IVector2::X_AXIS{1, 0};
inline constexpr IVector2 IVector2::Y_AXIS{0, 1};
