#include "Library/Math/ConvexHull.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "Library/Math/ExtendedMath.h"
#include "Library/Math/MathUtil.h"

namespace {

constexpr float EPSILON = Math::FLOAT_EPSILON;

// Slopes dy/|dx| from o, for points left and right of its vertical.
float LeftSlope(const Vector2& o, const Vector2& p) { return (p.y - o.y) / (o.x - p.x); }
float RightSlope(const Vector2& o, const Vector2& p) { return (p.y - o.y) / (p.x - o.x); }

bool IsLeft(const Vector2& o, const Vector2& p) { return p.x < o.x; }
// Not left, and within EPSILON of o's vertical.
bool IsVertical(const Vector2& o, const Vector2& p) { return p.x - o.x <= EPSILON; }

}  // namespace

// The angle runs from 0 (+x) to 180° (−x) for points on or above o: left
// points come first (smaller slope first), then the vertical band, then right
// points (larger slope first). Points within EPSILON of the vertical all share
// one angle, so that the order stays consistent with AngleEqual there.
bool ConvexHull::AngleLower(const Vector2& o, const Vector2& p1, const Vector2& p2) {
    const bool left1 = IsLeft(o, p1);
    const bool left2 = IsLeft(o, p2);
    if (left1) {
        return !left2 || LeftSlope(o, p1) < LeftSlope(o, p2);
    }
    if (left2) {
        return false;
    }
    const bool vertical1 = IsVertical(o, p1);
    const bool vertical2 = IsVertical(o, p2);
    if (vertical1 || vertical2) {
        return vertical1 && !vertical2;
    }
    return RightSlope(o, p1) > RightSlope(o, p2);
}

bool ConvexHull::AngleEqual(const Vector2& o, const Vector2& p1, const Vector2& p2) {
    const bool left1 = IsLeft(o, p1);
    if (left1 != IsLeft(o, p2)) {
        return false;
    }
    if (left1) {
        return std::fabs(LeftSlope(o, p1) - LeftSlope(o, p2)) <= EPSILON;
    }
    const bool vertical1 = IsVertical(o, p1);
    if (vertical1 || IsVertical(o, p2)) {
        return vertical1 && IsVertical(o, p2);
    }
    return std::fabs(RightSlope(o, p1) - RightSlope(o, p2)) <= EPSILON;
}

bool ConvexHull::AngleLowerOrFarther(const Vector2& o, const Vector2& p1, const Vector2& p2) {
    if (AngleEqual(o, p1, p2)) {
        return (p1 - o).GetSquaredLength() > (p2 - o).GetSquaredLength();
    }
    return AngleLower(o, p1, p2);
}

bool ConvexHull::IsPolarAngleLower(const Vector2& p1, const Vector2& p2) { return AngleLower(polarOrigin, p1, p2); }

bool ConvexHull::IsPolarAngleEqual(const Vector2& p1, const Vector2& p2) { return AngleEqual(polarOrigin, p1, p2); }

bool ConvexHull::IsPolarAngleLowerAndSecondlyDistanceFurther(const Vector2& p1, const Vector2& p2) {
    return AngleLowerOrFarther(polarOrigin, p1, p2);
}

ConvexHull::ConvexHull(std::vector<Vector2>& points) {
    const size_t count = points.size();
    if (count == 0) {
        return;
    }
    minX = maxX = points[0].x;
    minY = maxY = points[0].y;
    if (count == 1) {
        convexHull.push_back(points[0]);
        return;
    }

    // The pivot is the first point with the smallest y; points sharing that y
    // do not compete on x.
    size_t pivot = 0;
    for (size_t i = 1; i < count; ++i) {
        const Vector2& p = points[i];
        if (p.x < minX) {
            minX = p.x;
        } else if (p.x > maxX) {
            maxX = p.x;
        }
        if (p.y < minY) {
            minY = p.y;
            pivot = i;
        } else if (p.y > maxY) {
            maxY = p.y;
        }
    }
    polarOrigin = points[pivot];
    std::swap(points[0], points[pivot]);
    const Vector2 o = points[0];

    // A stable sort stays within the range even where the tolerant angle
    // equality makes the order inconsistent between nearly equal angles.
    std::stable_sort(points.begin() + 1, points.end(),
                     [&o](const Vector2& a, const Vector2& b) { return AngleLowerOrFarther(o, a, b); });

    // Of each run of equal angles only the first (the farthest) stays.
    size_t last = 1;
    for (size_t i = 2; i < count; ++i) {
        if (!AngleEqual(o, points[i], points[last])) {
            ++last;
            points[last] = points[i];
        }
    }
    points.resize(last + 1);

    // The corners turn clockwise; a left turn, or a straight line within
    // EPSILON, drops the corner it turns at.
    std::vector<size_t> stack;
    stack.reserve(points.size());
    stack.push_back(0);
    stack.push_back(1);
    for (size_t i = 2; i < points.size(); ++i) {
        while (stack.size() >= 2) {
            const Vector2& a = points[stack[stack.size() - 2]];
            const Vector2& b = points[stack.back()];
            if (ExtendedMath::CrossProduct(b - a, points[i] - a) >= -EPSILON) {
                stack.pop_back();
            } else {
                break;
            }
        }
        stack.push_back(i);
    }
    convexHull.reserve(stack.size());
    for (size_t index : stack) {
        convexHull.push_back(points[index]);
    }
}

bool ConvexHull::IsPointInside(const Vector2& point) const {
    if (convexHull.size() < 3) {
        return false;
    }
    const Vector2& o = convexHull[0];
    if (point.y < o.y) {
        return false;
    }
    // The first corner whose angle is not greater than the point's.
    const auto it =
        std::lower_bound(convexHull.begin() + 1, convexHull.end(), point,
                         [&o](const Vector2& corner, const Vector2& p) { return AngleLower(o, corner, p); });
    if (it == convexHull.end()) {
        return false;
    }
    const Vector2& corner = *it;
    const Vector2& previous = *(it - 1);
    return ExtendedMath::CrossProduct(previous - corner, point - corner) > EPSILON;
}

bool ConvexHull::IntersectsLineSegment(const Vector2& p1, const Vector2& p2) const {
    if (convexHull.empty()) {
        return false;
    }
    for (size_t i = 0; i + 1 < convexHull.size(); ++i) {
        if (ExtendedMath::LineSegmentsIntersect(p1, p2, convexHull[i], convexHull[i + 1])) {
            return true;
        }
    }
    return ExtendedMath::LineSegmentsIntersect(p1, p2, convexHull.back(), convexHull.front());
}

bool ConvexHull::IntersectsRectangle(const Vector2& origin, const Vector2& size) const {
    // An empty hull has no area for the rectangle to meet, whatever its
    // (zero) bounding rectangle says.
    if (convexHull.empty()) {
        return false;
    }
    const Vector2 c0 = origin;
    const Vector2 c1(origin.x + size.x, origin.y);
    const Vector2 c2(origin.x, origin.y + size.y);
    const Vector2 c3 = origin + size;
    if (IsPointInside(c0) || IsPointInside(c1) || IsPointInside(c2) || IsPointInside(c3)) {
        return true;
    }
    if (IntersectsLineSegment(c0, c1) || IntersectsLineSegment(c1, c3) || IntersectsLineSegment(c3, c2) ||
        IntersectsLineSegment(c2, c0)) {
        return true;
    }
    return origin.x <= minX && origin.x + size.x >= maxX && origin.y <= minY && origin.y + size.y >= maxY;
}
