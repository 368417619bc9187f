/*
 * Geometric queries on the oriented box: building it from corner points, testing whether a point
 * is inside, listing its corners, and separating-axis tests against boxes, axis-aligned boxes, ray
 * segments and spheres. Every test uses the three local axes that GetInverseRotation reads from
 * the matrix rows, together with the half extents. The ray test and IsInside first move the other
 * shape into the box's own frame. An axis-aligned box is turned into a Box with the identity
 * matrix and goes through the box-box test. The sphere test uses GetNearestCornerAxis for its last
 * axis.
 */
#include "Library/Math/Box.h"

#include <cmath>

#include "Library/Math/AABB.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"

void Box::Set(const Matrix4& newMatrix, const Vector3& lowCornerPoint, const Vector3& highCornerPoint) {
    matrix = newMatrix;
    // The box is centred between the corners, and its half extent is half the diagonal: corners
    // (0,0,0) and (4,2,2) give centre (2,1,1) and extent (2,1,1).
    matrix.Translate((lowCornerPoint + highCornerPoint) * 0.5f);
    extent = (highCornerPoint - lowCornerPoint) * 0.5f;
}

void Box::Set(const AABB& box, const Matrix4& newMatrix) { Set(newMatrix, box.minVertex, box.maxVertex); }

void Box::GetInverseRotation(Vector3* axes) const {
    axes[0] = matrix.GetRight();
    axes[1] = matrix.GetUp();
    axes[2] = matrix.GetDir();
}

bool Box::IsInside(const Vector3& point) const {
    // In local coordinates the box spans -extent to extent on each axis, so comparing absolute
    // coordinates with the half extents is enough.
    const Vector3 local = matrix.Inverse() * point;
    return std::fabs(local.x) < extent.x && std::fabs(local.y) < extent.y && std::fabs(local.z) < extent.z;
}

void Box::GetCorners(Vector3* corners) const {
    // The corners are built about the box's own centre and then carried into world space by the
    // matrix.
    AABB local;
    local.minVertex = -extent;
    local.maxVertex = extent;
    local.GetCorners(corners);
    for (int i = 0; i < 8; ++i) {
        corners[i] = matrix * corners[i];
    }
}

bool Box::Intersects(const Box& other) const {
    Vector3 a[3];
    Vector3 b[3];
    GetInverseRotation(a);
    other.GetInverseRotation(b);
    const float* ea = extent.tuple;
    const float* eb = other.extent.tuple;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // r[i][j] expresses the other box's axis j in this box's axes; the absolute values
            // give each box's projected radius on an axis.
            r[i][j] = a[i].DotProduct(b[j]);
            absR[i][j] = std::fabs(r[i][j]);
        }
    }
    const Vector3 offset = other.matrix.GetTranslation() - matrix.GetTranslation();
    const float t[3] = {offset.DotProduct(a[0]), offset.DotProduct(a[1]), offset.DotProduct(a[2])};

    // The axes are tested in order: this box's, then the other's, then the nine cross products.
    // Any axis where the centre gap exceeds the sum of the two projected radii separates the
    // boxes.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float s = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::fabs(s) > ra + eb[j]) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // For the axis a[i] x b[j], the offset and both radii are written directly in terms of
            // r, without forming the cross product.
            const float s = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            const float radii =
                ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j] + eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::fabs(s) > radii) {
                return false;
            }
        }
    }
    return true;
}

bool Box::Intersects(const AABB& box) const {
    Box other;
    other.Set(box, Matrix4::IDENTITY);
    return Intersects(other);
}

bool Box::Intersects(const Ray& ray, bool isLocal) const {
    Ray local = ray;
    if (!isLocal) {
        local.Transform(matrix.Inverse());
    }
    // The segment becomes a midpoint m and a half vector h in the box's frame, where the box is
    // centred at the origin. The test checks the three box axes, then the three cross products of
    // the box axes with the segment.
    const Vector3 e = local.direction * local.length;
    const Vector3 m = local.origin + e * 0.5f;
    const Vector3 h = local.origin - m;
    const float hx = std::fabs(h.x);
    const float hy = std::fabs(h.y);
    const float hz = std::fabs(h.z);
    if (std::fabs(m.x) > extent.x + hx || std::fabs(m.y) > extent.y + hy || std::fabs(m.z) > extent.z + hz) {
        return false;
    }
    if (std::fabs(m.y * h.z - m.z * h.y) > extent.y * hz + extent.z * hy) {
        return false;
    }
    if (std::fabs(m.x * h.z - m.z * h.x) > extent.x * hz + extent.z * hx) {
        return false;
    }
    return std::fabs(m.x * h.y - m.y * h.x) <= extent.x * hy + extent.y * hx;
}

bool Box::Intersects(const Sphere& sphere) const {
    Vector3 axes[3];
    GetInverseRotation(axes);
    // Face axes come first: the sphere is out when its centre lies further from the box centre
    // along an axis than the half extent plus the radius.
    const Vector3 d = matrix.GetTranslation() - sphere.position;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d.DotProduct(axes[i])) > extent.tuple[i] + sphere.radius) {
            return false;
        }
    }
    float r = 0.0f;
    const Vector3 l = GetNearestCornerAxis(sphere.position, axes, r);
    return std::fabs(d.DotProduct(l)) <= r + sphere.radius;
}

Vector3 Box::GetNearestCornerAxis(const Vector3& point, const Vector3* axes, float& reach) const {
    Vector3 corners[8];
    GetCorners(corners);
    int nearest = 0;
    float nearestSquared = (corners[0] - point).GetSquaredLength();
    for (int i = 1; i < 8; ++i) {
        const float squared = (corners[i] - point).GetSquaredLength();
        if (squared < nearestSquared) {
            nearest = i;
            nearestSquared = squared;
        }
    }
    Vector3 axis = corners[nearest] - point;
    axis.Normalize();
    // This is the box's projected half length on the unit axis: each half extent times the
    // absolute dot product of the axis with that local axis, summed.
    reach = extent.x * std::fabs(axes[0].DotProduct(axis)) + extent.y * std::fabs(axes[1].DotProduct(axis)) +
            extent.z * std::fabs(axes[2].DotProduct(axis));
    return axis;
}

bool Box::GetIntersection(const Box& other, Vector3& penetration) const {
    Vector3 a[3];
    Vector3 b[3];
    GetInverseRotation(a);
    other.GetInverseRotation(b);
    const Vector3 offset = other.matrix.GetTranslation() - matrix.GetTranslation();

    // This box's axes, the other's, then the nine cross products (not normalised).
    Vector3 axes[15];
    for (int i = 0; i < 3; ++i) {
        axes[i] = a[i];
        axes[3 + i] = b[i];
        for (int j = 0; j < 3; ++j) {
            axes[6 + 3 * i + j] = a[i].CrossProduct(b[j]);
        }
    }

    // The overlap is kept signed, opposite in sign to s. Axes where the centres are level (s
    // within epsilon) are skipped, which also drops the zero cross products of parallel axes.
    float smallest = 1000000.0f;
    int smallestAxis = -1;
    for (int n = 0; n < 15; ++n) {
        const Vector3& axis = axes[n];
        const float s = offset.DotProduct(axis);
        const float ra = extent.x * std::fabs(a[0].DotProduct(axis)) + extent.y * std::fabs(a[1].DotProduct(axis)) +
                         extent.z * std::fabs(a[2].DotProduct(axis));
        const float rb = other.extent.x * std::fabs(b[0].DotProduct(axis)) +
                         other.extent.y * std::fabs(b[1].DotProduct(axis)) +
                         other.extent.z * std::fabs(b[2].DotProduct(axis));
        if (std::fabs(s) > ra + rb) {
            return false;
        }
        if (std::fabs(s) <= Math::FLOAT_EPSILON) {
            continue;
        }
        // Take this box at the origin and an equal one at x = 1.5, both with half extent 1. On the
        // x axis s = 1.5 and ra + rb = 2, so the overlap is -0.5, and the penetration (-0.5, 0, 0)
        // moves this box back out of the other.
        const float overlap = (s < 0.0f ? -1.0f : 1.0f) * (std::fabs(s) - (ra + rb));
        if (std::fabs(overlap) < std::fabs(smallest)) {
            smallest = overlap;
            smallestAxis = n;
        }
    }
    if (smallestAxis < 0) {
        // Same centre: no axis gives a direction to push along.
        penetration = Vector3::ZERO;
        return true;
    }
    Vector3 axis = axes[smallestAxis];
    axis.Normalize();
    penetration = axis * smallest;
    return true;
}
