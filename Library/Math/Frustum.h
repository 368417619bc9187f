#pragma once
// Six planes taken from a view·projection matrix, for culling boxes and
// spheres. A point is inside a plane when it is not on its negative side.

#include "Library/Math/AABB.h"
#include "Library/Math/IntersectionType.h"
#include "Library/Math/Plane.h"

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
    // Inline: culling loops run it for every box of a frame.
    IntersectionType Intersects(const AABB& box) const;
    IntersectionType Intersects(const Sphere& sphere) const;

    // Only the near (column 3 + column 2) or far (column 3 − column 2) plane, not normalised.
    static void CalcNearClippingPlane(const Matrix4& matrix, Plane& plane);
    static void CalcFarClippingPlane(const Matrix4& matrix, Plane& plane);

    void Print(const char* name) const;

    // Left, right, top, bottom, near, far.
    Plane planes[6];
};

inline IntersectionType Frustum::Intersects(const AABB& box) const {
    const Vector3& lo = box.minVertex;
    const Vector3& hi = box.maxVertex;
    bool allPassed = true;
    for (const Plane& plane : planes) {
        // Plane::WhichSide(corner) == NEGATIVE_SIDE for the eight corners of
        // AABB::GetCorners (counted in another order), written so it vectorises.
        const Vector3& n = plane.normal;
        int behind = 0;
        for (int corner = 0; corner < 8; ++corner) {
            const float x = (corner & 1) ? hi.x : lo.x;
            const float y = (corner & 2) ? hi.y : lo.y;
            const float z = (corner & 4) ? hi.z : lo.z;
            behind += n.x * x + n.y * y + n.z * z + plane.distance < 0.0f;
        }
        if (behind == 8) {
            return INTERSECT_OUTSIDE;
        }
        if (behind != 0) {
            allPassed = false;
        }
    }
    return allPassed ? INTERSECT_INSIDE : INTERSECT_INTERSECTS;
}
