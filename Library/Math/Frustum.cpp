#include "Library/Math/Frustum.h"

#include "Console/OS.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Sphere.h"

namespace {

// The plane col3 + sign·col(column) of the matrix.
void SetFromColumns(const Matrix4& matrix, int column, float sign, Plane& plane) {
    const float* m = matrix.entry;
    plane.Set(m[3] + sign * m[column], m[7] + sign * m[4 + column], m[11] + sign * m[8 + column],
              m[15] + sign * m[12 + column]);
}

}  // namespace

Frustum::Frustum() {
    // The top and bottom entries hold each other's planes compared with
    // FromMatrix4(IDENTITY); the enclosed cube is the same.
    planes[0] = Plane(1.0f, 0.0f, 0.0f, 1.0f);
    planes[1] = Plane(-1.0f, 0.0f, 0.0f, 1.0f);
    planes[2] = Plane(0.0f, 1.0f, 0.0f, 1.0f);
    planes[3] = Plane(0.0f, -1.0f, 0.0f, 1.0f);
    planes[4] = Plane(0.0f, 0.0f, 1.0f, 1.0f);
    planes[5] = Plane(0.0f, 0.0f, -1.0f, 1.0f);
}

Frustum::Frustum(const Matrix4& matrix) { FromMatrix4(matrix); }

void Frustum::FromMatrix4(const Matrix4& matrix) {
    SetFromColumns(matrix, 0, 1.0f, planes[0]);
    SetFromColumns(matrix, 0, -1.0f, planes[1]);
    SetFromColumns(matrix, 1, -1.0f, planes[2]);
    SetFromColumns(matrix, 1, 1.0f, planes[3]);
    // Clip z >= −w: with the 0..1 depth of the left-handed perspective this lies
    // nearer the eye than the projection's near plane, so culling keeps a little more.
    SetFromColumns(matrix, 2, 1.0f, planes[4]);
    SetFromColumns(matrix, 2, -1.0f, planes[5]);
}

void Frustum::Normalize() {
    for (Plane& plane : planes) {
        plane.Normalize();
    }
}

IntersectionType Frustum::Intersects(const Sphere& sphere) const {
    IntersectionType result = INTERSECT_INSIDE;
    for (const Plane& plane : planes) {
        const Plane::Side side = plane.WhichSide(sphere);
        if (side == Plane::NEGATIVE_SIDE) {
            return INTERSECT_OUTSIDE;
        }
        if (side == Plane::NO_SIDE) {
            result = INTERSECT_INTERSECTS;
        }
    }
    return result;
}

void Frustum::CalcNearClippingPlane(const Matrix4& matrix, Plane& plane) { SetFromColumns(matrix, 2, 1.0f, plane); }

void Frustum::CalcFarClippingPlane(const Matrix4& matrix, Plane& plane) { SetFromColumns(matrix, 2, -1.0f, plane); }

void Frustum::Print(const char* name) const {
    static const char* const NAMES[6] = {"Left: ", "Right: ", "Top: ", "Bottom: ", "Near: ", "Far: "};
    OSReport("%s\n", name);
    for (int i = 0; i < 6; ++i) {
        planes[i].Print(NAMES[i]);
    }
}
