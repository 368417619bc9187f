#pragma once
// Axis-aligned rectangles in float and int. A rectangle spans x to x + width
// and y to y + height, edges included.

class Vector2;

class FRect {
public:
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    FRect() = default;
    FRect(float left, float top, float w, float h) : x(left), y(top), width(w), height(h) {}
    // Position from the first vector, size from the second.
    FRect(const Vector2& position, const Vector2& size);
    void Set(float left, float top, float w, float h) {
        x = left;
        y = top;
        width = w;
        height = h;
    }

    // The point lies inside, edges included.
    bool Intersection(float px, float py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
    // The overlap; the zero rectangle when one ends before the other starts on
    // either axis (rectangles that only touch overlap with zero width or height).
    static FRect Intersection(const FRect& a, const FRect& b);
    // Both the other's corner (x, y) and its far corner lie inside.
    bool Contains(const FRect& other) const {
        return Intersection(other.x, other.y) && Intersection(other.x + other.width, other.y + other.height);
    }
};

class IRect {
public:
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    IRect() = default;
    IRect(int left, int top, int w, int h) : x(left), y(top), width(w), height(h) {}
    void Set(int left, int top, int w, int h) {
        x = left;
        y = top;
        width = w;
        height = h;
    }

    bool Intersection(int px, int py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
    static IRect Intersection(const IRect& a, const IRect& b);
};
