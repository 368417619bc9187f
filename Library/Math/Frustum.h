#pragma once
// Six planes taken from a view·projection matrix, for culling boxes and
// spheres. A point is inside a plane when it is not on its negative side.

#include "Library/Math/IntersectionType.h"
#include "Library/Math/Plane.h"

class AABB;
class Matrix4;
class Sphere;

class Frustum {
public:
    // The cube from −1 to 1 on every axis.
    Frustum();
    explicit Frustum(const Matrix4& matrix);

    // The planes of a combined view·projection matrix, normals inward, not normalised.
    void FromMatrix4(const Matrix4& matrix);
    void Normalize();

    // A box outside the frustum but not wholly behind any one plane counts as
    // intersecting; a corner exactly on a plane counts as inside.
    IntersectionType Intersects(const AABB& box) const;
    IntersectionType Intersects(const Sphere& sphere) const;

    // Only the near (column 3 + column 2) or far (column 3 − column 2) plane, not normalised.
    static void CalcNearClippingPlane(const Matrix4& matrix, Plane& plane);
    static void CalcFarClippingPlane(const Matrix4& matrix, Plane& plane);

    void Print(const char* name) const;

    // Left, right, top, bottom, near, far.
    Plane planes[6];
};
