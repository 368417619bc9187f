/*
 * Intersection routines for a plane held as a unit normal and a distance, built by normalising a
 * copied Plane. Plane-plane uses the normals' cross product as the line direction and solves a 2×2
 * system for a point on the line. Line-plane solves for the parameter along the line. The top-down
 * trace fixes y in the plane equation.
 */
#include "Library/Math/AdvancedPlane.h"

#include <cmath>

#include "Library/Math/Line2d.h"
#include "Library/Math/MathUtil.h"

AdvancedPlane::AdvancedPlane(const Plane& plane) : Plane(plane) { normal.Normalize(); }

bool AdvancedPlane::GetPlaneIntersection(const Plane& otherPlane, Vector3& linePoint, Vector3& lineDirection) const {
    const Vector3& n = normal;
    const Vector3& m = otherPlane.normal;
    // Points of the planes satisfy n·x = e and m·x = f.
    const float e = -distance;
    const float f = -otherPlane.distance;
    // The cross product is zero for parallel normals, and with unit normals its length is the sine
    // of the angle between them, so the epsilon test also rejects nearly parallel planes.
    const Vector3 direction = n.CrossProduct(m);
    if (std::fabs(direction.x) <= Math::FLOAT_EPSILON && std::fabs(direction.y) <= Math::FLOAT_EPSILON &&
        std::fabs(direction.z) <= Math::FLOAT_EPSILON) {
        return false;
    }
    lineDirection = direction;
    // The point k·n + l·m lies on both planes; det = |n × m|², not zero here.
    const float a = n.DotProduct(n);
    const float b = n.DotProduct(m);
    const float c = m.DotProduct(m);
    const float det = a * c - b * b;
    // Cramer's rule on a·k + b·l = e and b·k + c·l = f. Example: the planes x = 2 (normal (1,0,0),
    // distance −2) and y = 3 give k = 2, l = 3, point (2, 3, 0) and direction (0, 0, 1).
    const float k = (e * c - f * b) / det;
    const float l = (f * a - e * b) / det;
    linePoint = n * k + m * l;
    return true;
}

bool AdvancedPlane::GetLineIntersection(const Vector3& linePoint, const Vector3& lineDirection,
                                        Vector3& intersection) const {
    const Vector3 q = linePoint + lineDirection;
    const float s = normal.DotProduct(linePoint) + distance;
    const float den = normal.DotProduct(linePoint - q);
    if (std::fabs(den) <= Math::FLOAT_EPSILON) {
        return false;
    }
    // s is the plane value at linePoint and den equals −normal·lineDirection, so t = s/den brings
    // the value to zero. t is not limited, so a point behind linePoint is returned too.
    const float t = s / den;
    intersection = linePoint + (q - linePoint) * t;
    return true;
}

bool AdvancedPlane::GetTopDownProjection(float y, Line2d& projection) const {
    if (std::fabs(normal.x) <= Math::FLOAT_EPSILON && std::fabs(normal.z) <= Math::FLOAT_EPSILON) {
        return false;
    }
    // Fixing y leaves normal.x·x + normal.z·z + (distance + y·normal.y) = 0, and these three
    // coefficients are passed in that order.
    projection = Line2d(normal.x, normal.z, distance + y * normal.y);
    return true;
}
