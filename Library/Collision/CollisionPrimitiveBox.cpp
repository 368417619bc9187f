#include "Library/Collision/CollisionPrimitiveBox.h"

#include <cmath>

#include "Library/Collision/CollisionUtil.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Capsule.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"

namespace {

// Corner numbers of Box::GetCorners, two triangles per face, each wound so
// that (c - a) × (b - a) points out of the box.
constexpr int FACE_TRIANGLES[12][3] = {
    {0, 2, 3}, {0, 1, 2},  // min z
    {1, 6, 2}, {1, 5, 6},  // max x
    {5, 7, 6}, {5, 4, 7},  // max z
    {4, 3, 7}, {4, 0, 3},  // min x
    {3, 6, 7}, {3, 2, 6},  // max y
    {4, 1, 0}, {4, 5, 1},  // min y
};

// Larger than any penetration in the level.
constexpr float NO_PENETRATION = 1000000.0f;
// distance of a ray query that found no face.
constexpr float NO_FACE = 100000.0f;

Vector3 Scaled(const Vector3& v, const Vector3& scale) { return Vector3(v.x * scale.x, v.y * scale.y, v.z * scale.z); }

}  // namespace

CollisionPrimitiveBox::CollisionPrimitiveBox(const Matrix4& _offset, const Vector3& _extent)
    : extent(_extent), offset(_offset), box(_offset, _extent) {}

void CollisionPrimitiveBox::SetTransform(const Matrix4& matrix, const Vector3& scale) {
    Matrix4 placed = offset;
    const Vector3 translation = Scaled(offset.GetTranslation(), scale);
    placed.SetTranslation(translation.x, translation.y, translation.z);
    box.Set(placed * matrix, Scaled(extent, scale));
}

bool CollisionPrimitiveBox::Intersects(const Sphere& sphere) const { return box.Intersects(sphere); }

bool CollisionPrimitiveBox::Intersects(const Ray& ray) const { return box.Intersects(ray, false); }

bool CollisionPrimitiveBox::Intersects(const Box& other) const { return box.Intersects(other); }

bool CollisionPrimitiveBox::GetSphereIntersection(const Sphere& sphere, IntersectionInfo& info) const {
    Vector3 axes[3];
    box.GetInverseRotation(axes);
    const Vector3 d = box.matrix.GetTranslation() - sphere.position;
    float smallest = NO_PENETRATION;
    Vector3 smallestAxis;
    // False when the sphere lies beyond the box's reach along the axis;
    // otherwise keeps the axis when it needs the shortest push so far.
    auto measure = [&](const Vector3& axis, float reach) {
        const float p = d.DotProduct(axis);
        const float s = p < 0.0f ? -1.0f : 1.0f;
        if (p * s > reach + sphere.radius) {
            return false;
        }
        const float penetration = reach + sphere.radius - p * s;
        if (penetration < smallest) {
            smallest = penetration;
            smallestAxis = axis * s;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        if (!measure(axes[i], box.extent.tuple[i])) {
            return false;
        }
    }

    // The axis towards the corner nearest the sphere, as Box::Intersects(Sphere) tests it.
    float cornerReach = 0.0f;
    const Vector3 cornerAxis = box.GetNearestCornerAxis(sphere.position, axes, cornerReach);
    if (!measure(cornerAxis, cornerReach)) {
        return false;
    }

    info.distance = smallest;
    info.normal = -smallestAxis;
    info.position = box.matrix.GetTranslation();
    return true;
}

bool CollisionPrimitiveBox::GetCapsuleIntersection(const Capsule& capsule, IntersectionInfo& info) const {
    if (!capsule.CollidesWith(box, info.normal)) {
        return false;
    }
    // The whole vector's length: a y the caller left in normal counts too.
    info.distance = info.normal.GetLength();
    return true;
}

bool CollisionPrimitiveBox::GetRayIntersection(const Ray& ray, IntersectionInfo& info) const {
    info.distance = NO_FACE;
    Vector3 corners[8];
    box.GetCorners(corners);
    const Vector3 end = ray.origin + ray.direction * ray.length;
    bool found = false;
    for (const auto& triangle : FACE_TRIANGLES) {
        const Vector3& a = corners[triangle[0]];
        const Vector3& b = corners[triangle[1]];
        const Vector3& c = corners[triangle[2]];
        float t = 0.0f;
        float wb = 0.0f;
        float wa = 0.0f;
        // Swapped to (a, c, b) so that only faces the ray enters from outside are hit.
        if (!CollisionUtil::IntersectRayTriangle(ray, a, c, b, t, wb, wa) || t < 0.0f || t > ray.length) {
            continue;
        }
        const Vector3 hit = b + (a - b) * wa + (c - b) * wb;
        Vector3 normal = (c - a).CrossProduct(b - a);
        normal.Normalize();
        // Not the distance to the hit: how far the segment's end lies behind the face, the push back out.
        const float behind = (hit - end).DotProduct(normal);
        if (behind < info.distance) {
            info.position = hit;
            info.normal = normal;
            info.distance = behind;
            found = true;
        }
    }
    return found;
}

bool CollisionPrimitiveBox::IsInside(const Vector3& point) const { return box.IsInside(point); }

void CollisionPrimitiveBox::RenderDebug(const Color&) const {}

void CollisionPrimitiveBox::AddToAABB(AABB& aabb) const {
    Vector3 corners[8];
    box.GetCorners(corners);
    for (const Vector3& corner : corners) {
        aabb.AddVertex(corner);
    }
}
