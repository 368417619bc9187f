#include "Library/Math/Line2d.h"

#include <cmath>

#include "Library/Math/MathUtil.h"

namespace {

// Side values this close to zero count as on the line.
constexpr float SIDE_TOLERANCE = 0.001f;

}  // namespace

bool Line2d::GetLineIntersection(const Line2d& other, Vector2& point) const {
    const float det = b * other.a - other.b * a;
    if (std::fabs(det) <= Math::FLOAT_EPSILON) {
        return false;
    }
    const float x = (other.b * c - b * other.c) / det;
    float y;
    if (std::fabs(b) > Math::FLOAT_EPSILON) {
        y = (-c - a * x) / b;
    } else if (std::fabs(other.b) > Math::FLOAT_EPSILON) {
        y = (-other.c - other.a * x) / other.b;
    } else {
        return false;
    }
    point = Vector2(x, y);
    return true;
}

Vector2 Line2d::CalcPoint() const {
    if (std::fabs(a) > Math::FLOAT_EPSILON) {
        return Vector2(-c / a, 0.0f);
    }
    return Vector2(0.0f, -c / b);
}

void Line2d::Calc2Points(Vector2& p1, Vector2& p2) const {
    if (std::fabs(a) <= Math::FLOAT_EPSILON) {
        p1 = Vector2(0.0f, -c / b);
        p2 = Vector2(1.0f, -c / b);
    } else if (std::fabs(b) > Math::FLOAT_EPSILON) {
        p1 = Vector2(0.0f, -c / b);
        p2 = Vector2(-c / a, 0.0f);
    } else {
        p1 = Vector2(-c / a, 0.0f);
        p2 = Vector2(-c / a, 1.0f);
    }
}

bool Line2d::ArePointsAtSameSide(const Vector2& p1, const Vector2& p2) const {
    // The signed distances from the line equation. Measuring along the normal
    // of the two points of Calc2Points instead fails for oblique lines through
    // or near the origin, where those points meet and every pair of points
    // would be on the same side.
    const float length = std::sqrt(a * a + b * b);
    if (length == 0.0f) {
        return true;
    }
    float s1 = (a * p1.x + b * p1.y + c) / length;
    float s2 = (a * p2.x + b * p2.y + c) / length;
    if (s1 > -SIDE_TOLERANCE && s1 < SIDE_TOLERANCE) {
        s1 = 0.0f;
    }
    if (s2 > -SIDE_TOLERANCE && s2 < SIDE_TOLERANCE) {
        s2 = 0.0f;
    }
    return !(s1 * s2 < -Math::FLOAT_EPSILON);
}

bool Line2d::Contains(const Vector2& point) const {
    return std::fabs(a * point.x + b * point.y + c) <= Math::FLOAT_EPSILON;
}

float Line2d::GetDistanceTo(const Vector2& point) const {
    return std::fabs(a * point.x + b * point.y + c) / std::sqrt(a * a + b * b);
}

float Line2d::GetSquaredDistanceTo(const Vector2& point) const {
    const float s = a * point.x + b * point.y + c;
    return s * s / (a * a + b * b);
}
