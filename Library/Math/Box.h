#pragma once
// An oriented box: a matrix whose rows 0-2 are the box's local axes in world
// space and whose translation (entries 12-14) is its centre, and the half
// extents along those axes.

#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector3.h"

class AABB;
class Ray;
class Sphere;

class Box {
public:
    // Identity matrix, zero extent.
    Box(void) : matrix(Matrix4::IDENTITY), extent(Vector3::ZERO) {}
    Box(const Matrix4& matrix, const Vector3& extent) { Set(matrix, extent); }
    Box(const Matrix4& matrix, const Vector3& lowCornerPoint, const Vector3& highCornerPoint) {
        Set(matrix, lowCornerPoint, highCornerPoint);
    }

    void Set(const Matrix4& newMatrix, const Vector3& newExtent) {
        matrix = newMatrix;
        extent = newExtent;
    }
    void Set(const Matrix4& newMatrix) { matrix = newMatrix; }
    // The corners' midpoint is added to the translation in world axes: the
    // offset is not turned by the matrix. Callers rely on that.
    void Set(const Matrix4& newMatrix, const Vector3& lowCornerPoint, const Vector3& highCornerPoint);
    void Set(const AABB& box, const Matrix4& newMatrix);

    // The three local axes in world space (rows 0-2 of the matrix).
    void GetInverseRotation(Vector3* axes) const;
    // Strictly inside: a point on a face, or any point of a flat box, is not.
    bool IsInside(const Vector3& point) const;
    // The eight corners in the order of AABB::GetCorners, in world space.
    void GetCorners(Vector3* corners) const;
    // The sphere test's fourth axis: the unit direction from a point to the
    // box's nearest corner, with the box's half-length along it (its local
    // axes given, as GetInverseRotation makes them).
    Vector3 GetNearestCornerAxis(const Vector3& point, const Vector3* axes, float& reach) const;

    // Separating-axis tests; touching boxes intersect.
    bool Intersects(const Box& other) const;
    bool Intersects(const AABB& box) const;
    // The segment of the ray; isLocal says it is already in the box's frame.
    bool Intersects(const Ray& ray, bool isLocal) const;
    // Four candidate axes: a sphere near an edge but outside may be reported as
    // intersecting, which the collision code accepts.
    bool Intersects(const Sphere& sphere) const;
    // As Intersects(Box), and on overlap the smallest push along the tested axes.
    bool GetIntersection(const Box& other, Vector3& penetration) const;

    Matrix4 matrix;
    Vector3 extent;
};
