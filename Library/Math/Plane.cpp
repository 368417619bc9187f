/*
 * Implements building a plane from points, rescaling, the sphere side test and the ray tests.
 * IntersectsRay and GetRayIntersection share RayParameter and differ only in whether t equal to
 * the ray length counts as a hit.
 */
#include "Library/Math/Plane.h"

#include <cmath>

#include "Console/OS.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"

Plane::Plane(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    normal = (p1 - p0).CrossProduct(p2 - p0);
    normal.Normalize();
    // Negating normal·p0 makes normal·p + distance zero at p0; points (0,0,1), (1,0,1), (0,1,1)
    // give normal (0,0,1) and distance −1.
    distance = -normal.DotProduct(p0);
}

void Plane::Normalize() {
    const float m = normal.GetLength();
    if (m == 0.0f) {
        return;
    }
    normal /= m;
    // Dividing the distance by the same factor keeps the same set of points: (0,0,2) and 4 become
    // (0,0,1) and 2.
    distance /= m;
}

Plane::Side Plane::WhichSide(const Sphere& sphere) const {
    const float s = normal.DotProduct(sphere.position) + distance;
    // s is a true distance only for a unit normal; the comparison is inclusive, so a sphere
    // exactly radius away counts as touching.
    if (std::fabs(s) <= sphere.radius) {
        return NO_SIDE;
    }
    return s < 0.0f ? NEGATIVE_SIDE : POSITIVE_SIDE;
}

bool Plane::RayParameter(const Ray& ray, float& t) const {
    const float vd = normal.DotProduct(ray.direction);
    // A direction (nearly) perpendicular to the normal has no single crossing, so it is rejected
    // before dividing by vd.
    if (vd >= -Math::FLOAT_EPSILON && vd <= Math::FLOAT_EPSILON) {
        return false;
    }
    // Only planes whose normal faces the ray are hit.
    if (vd > 0.0f) {
        return false;
    }
    // Solves normal·p = distance, unlike WhichSide (see the class comment).
    t = (distance - normal.DotProduct(ray.origin)) / vd;
    return true;
}

bool Plane::IntersectsRay(const Ray& ray) const {
    float t = 0.0f;
    return RayParameter(ray, t) && t >= 0.0f && t < ray.length;
}

bool Plane::GetRayIntersection(const Ray& ray, Vector3& point) const {
    float t = 0.0f;
    if (!RayParameter(ray, t) || t < 0.0f || t > ray.length) {
        return false;
    }
    point = ray.origin + ray.direction * t;
    return true;
}

void Plane::Print(const char* name) const {
    OSReport("%s: %f %f %f %f\n", name, normal.x, normal.y, normal.z, distance);
}
