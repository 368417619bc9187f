#pragma once
// An infinite line a·x + b·y + c = 0 in the plane; (a, b) is a normal of the
// line, not normalised. Used for the boat's wake and track and for plane
// traces seen from above.

#include "Library/Math/Vector2.h"

class Line2d {
public:
    // The x axis: a = 0, b = 1, c = 0.
    Line2d() = default;
    Line2d(float a, float b, float c) : a(a), b(b), c(c) {}
    // Through p1 and p2 (two equal points give the null line 0, 0, 0).
    Line2d(const Vector2& p1, const Vector2& p2) { Set(p1, p2); }

    void Set(float newA, float newB, float newC) {
        a = newA;
        b = newB;
        c = newC;
    }
    void Set(const Vector2& p1, const Vector2& p2) {
        a = p2.y - p1.y;
        b = p1.x - p2.x;
        c = p1.x * (p1.y - p2.y) + p1.y * (p2.x - p1.x);
    }

    // The crossing point; false for parallel lines, leaving the point as it was.
    bool GetLineIntersection(const Line2d& other, Vector2& point) const;
    // A point of the line: its x-axis crossing, or (0, −c/b) for a horizontal line.
    Vector2 CalcPoint() const;
    // Two points of the line: for an oblique line its two axis crossings
    // (which meet at the origin for a line through it), otherwise two points
    // one unit apart.
    void Calc2Points(Vector2& p1, Vector2& p2) const;
    // False only when the points lie on opposite sides; a point within 0.001
    // of the line counts as being on both sides.
    bool ArePointsAtSameSide(const Vector2& p1, const Vector2& p2) const;
    // Within Math::FLOAT_EPSILON of the line equation.
    bool Contains(const Vector2& point) const;
    float GetDistanceTo(const Vector2& point) const;
    float GetSquaredDistanceTo(const Vector2& point) const;

    float a = 0.0f;
    float b = 1.0f;
    float c = 0.0f;
};
