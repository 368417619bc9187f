#include "Library/Collision/CollisionPrimitiveSphere.h"

#include <algorithm>
#include <cmath>

#include "Library/Math/AABB.h"
#include "Library/Math/Box.h"
#include "Library/Math/Capsule.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Ray.h"

CollisionPrimitiveSphere::CollisionPrimitiveSphere(const Vector3& _position, float _radius)
    : position(_position), radius(_radius), sphere(_position, _radius) {}

void CollisionPrimitiveSphere::SetTransform(const Matrix4& matrix, const Vector3& scale) {
    const Vector3 scaled(position.x * scale.x, position.y * scale.y, position.z * scale.z);
    sphere.position = matrix * scaled;
    sphere.radius = radius * std::max({scale.x, scale.y, scale.z});
}

bool CollisionPrimitiveSphere::Intersects(const Sphere& other) const { return sphere.Intersects(other); }

bool CollisionPrimitiveSphere::Intersects(const Ray& ray) const { return sphere.Intersects(ray); }

bool CollisionPrimitiveSphere::Intersects(const Box& box) const { return box.Intersects(sphere); }

bool CollisionPrimitiveSphere::GetSphereIntersection(const Sphere& other, IntersectionInfo& info) const {
    const Vector3& c1 = sphere.position;
    const float r1 = sphere.radius;
    const float r2 = other.radius;
    const Vector3 d = other.position - c1;
    info.normal = d;
    const float q = d.GetSquaredLength();
    // Equal centres have no circle to meet in (and q would divide by zero below).
    if (q == 0.0f || q > (r1 + r2) * (r1 + r2)) {
        return false;
    }
    // Where along d the surfaces' circle lies. Outside 0..1 the circle is not
    // between the centres (one sphere deep inside the other), which counts as
    // no contact even where the surfaces still cross.
    const float k = 0.5f * (1.0f + (r1 * r1 - r2 * r2) / q);
    if (k < 0.0f || k > 1.0f) {
        return false;
    }
    const float h2 = r1 * r1 - q * k * k;
    if (h2 < 0.0f) {
        return false;
    }
    info.position = c1 + d * k;
    info.distance = std::sqrt(h2);
    info.normal = d / std::sqrt(q);
    return true;
}

bool CollisionPrimitiveSphere::GetCapsuleIntersection(const Capsule& capsule, IntersectionInfo& info) const {
    // The capsule reports the push for the sphere; the capsule moves the other way.
    const bool hit = capsule.CollidesWith(sphere, info.normal);
    info.normal.x = -info.normal.x;
    info.normal.z = -info.normal.z;
    if (!hit) {
        info.normal.x = 0.0f;
        info.normal.z = 0.0f;
        return false;
    }
    // The whole vector's length: a y the caller left in normal counts too.
    info.distance = info.normal.GetLength();
    return true;
}

bool CollisionPrimitiveSphere::GetRayIntersection(const Ray& ray, IntersectionInfo& info) const {
    const Vector3 d = ray.direction * ray.length;
    const float lengthSquared = ray.length * ray.length;
    // A segment without length has no entry point (and would divide by zero).
    if (lengthSquared == 0.0f || d == Vector3::ZERO) {
        return false;
    }
    const Vector3 m = ray.origin - sphere.position;
    const float b = m.DotProduct(d);
    const float disc = b * b - lengthSquared * (m.GetSquaredLength() - sphere.radius * sphere.radius);
    if (disc < 0.0f) {
        return false;
    }
    float t = 0.0f;
    if (disc == 0.0f) {
        t = -b / lengthSquared;
        if (t < 0.0f || t > 1.0f) {
            return false;
        }
    } else {
        const float root = std::sqrt(disc);
        const float t1 = (-b - root) / lengthSquared;
        const float t2 = (-b + root) / lengthSquared;
        if (t1 > 1.0f || t2 < 0.0f) {
            return false;
        }
        // From inside, the exit point.
        t = t1 >= 0.0f ? t1 : t2;
    }
    info.position = ray.origin + d * t;
    Vector3 normal = info.position - sphere.position;
    const float length = normal.GetLength();
    normal.Normalize();
    info.normal = normal;
    info.distance = length - sphere.radius;
    return true;
}

bool CollisionPrimitiveSphere::IsInside(const Vector3& point) const { return sphere.IsInside(point); }

void CollisionPrimitiveSphere::RenderDebug(const Color&) const {}

void CollisionPrimitiveSphere::AddToAABB(AABB& aabb) const {
    const Vector3 reach(sphere.radius, sphere.radius, sphere.radius);
    aabb.AddVertex(sphere.position - reach);
    aabb.AddVertex(sphere.position + reach);
}
