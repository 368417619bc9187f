#pragma once
// The convex hull of a set of 2D points (Graham's scan), with tests of a point,
// a segment or an axis-aligned rectangle against it. The sea surface takes the
// hull of where the camera's view meets the water and tests its tiles
// against it.
//
// Corners run from the pivot (the lowest point) in order of decreasing polar
// angle about it: from next to −x, through +y, towards +x.

#include <vector>

#include "Library/Math/Vector2.h"

class ConvexHull {
public:
    // Builds the hull of the points; the vector is reordered and shortened.
    explicit ConvexHull(std::vector<Vector2>& points);

    // Strictly inside: a point on an edge is outside. Fewer than 3 corners
    // hold no point.
    bool IsPointInside(const Vector2& point) const;
    // The segment p1–p2 crosses a hull edge (the closing edge tested last).
    bool IntersectsLineSegment(const Vector2& p1, const Vector2& p2) const;
    // The rectangle from origin to origin + size meets the hull: a corner
    // inside it, an edge crossing it, or the hull wholly inside the rectangle.
    bool IntersectsRectangle(const Vector2& origin, const Vector2& size) const;

    // Angle comparisons about polarOrigin, for points on or above it.
    // Lower: p1 comes first in the hull's order (its angle is greater).
    static bool IsPolarAngleLower(const Vector2& p1, const Vector2& p2);
    static bool IsPolarAngleEqual(const Vector2& p1, const Vector2& p2);
    // Equal angles: the farther point first; otherwise IsPolarAngleLower.
    static bool IsPolarAngleLowerAndSecondlyDistanceFurther(const Vector2& p1, const Vector2& p2);

    std::vector<Vector2> convexHull;
    // The bounding rectangle of all input points; a single point for a hull
    // of one point, all zero for an empty hull.
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;

    // The pivot of the hull built last, read by the static comparisons. The
    // queries of a hull use its own pivot, so hulls built one after the other
    // each answer for themselves.
    inline static Vector2 polarOrigin{0.0f, 0.0f};

private:
    static bool AngleLower(const Vector2& o, const Vector2& p1, const Vector2& p2);
    static bool AngleEqual(const Vector2& o, const Vector2& p1, const Vector2& p2);
    static bool AngleLowerOrFarther(const Vector2& o, const Vector2& p1, const Vector2& p2);
};
