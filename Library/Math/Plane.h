#pragma once
// An oriented plane. Two distance conventions meet here, on purpose: the
// constructors from points, Set(point, normal) and WhichSide use
// normal·p + distance = 0, while IntersectsRay and GetRayIntersection solve
// normal·p = distance. They agree for planes through the origin; a caller that
// builds a plane from points and casts rays at it negates the distance first.

#include "Library/Math/Vector3.h"

class Ray;
class Sphere;

class Plane {
public:
    enum Side {
        NO_SIDE = 0,
        POSITIVE_SIDE = 1,
        NEGATIVE_SIDE = 2,
    };

    // Normal (1, 0, 0), distance 1.
    Plane() : normal(Vector3::X_AXIS), distance(1.0f) {}
    Plane(const Vector3& normal, float distance) : normal(normal), distance(distance) {}
    Plane(float a, float b, float c, float d) : normal(a, b, c), distance(d) {}
    // Through three points, normal (p1 − p0) × (p2 − p0) normalised; collinear
    // points warn and leave a null normal.
    Plane(const Vector3& p0, const Vector3& p1, const Vector3& p2);

    void Set(float a, float b, float c, float d) {
        normal = Vector3(a, b, c);
        distance = d;
    }
    // Through the point, with the normal as given (not normalised).
    void Set(const Vector3& point, const Vector3& newNormal) {
        normal = newNormal;
        distance = -newNormal.DotProduct(point);
    }
    const Vector3& GetNormal() const { return normal; }
    float GetDistance() const { return distance; }
    void SetNormal(const Vector3& newNormal) { normal = newNormal; }
    void SetDistance(float newDistance) { distance = newDistance; }

    // Scales normal and distance so the normal is unit; a null normal leaves the plane as it is.
    void Normalize();

    // By the sign of normal·p + distance.
    Side WhichSide(const Vector3& point) const {
        const float s = normal.DotProduct(point) + distance;
        if (s < 0.0f) {
            return NEGATIVE_SIDE;
        }
        return s > 0.0f ? POSITIVE_SIDE : NO_SIDE;
    }
    // NO_SIDE when the sphere touches or crosses the plane.
    Side WhichSide(const Sphere& sphere) const;

    // Hit from the front (the normal facing the ray) with 0 <= t < length, for normal·p = distance.
    bool IntersectsRay(const Ray& ray) const;
    // The same test, but t = length still hits; writes the hit point.
    bool GetRayIntersection(const Ray& ray, Vector3& point) const;

    // "%s: %f %f %f %f\n" with the normal and the distance.
    void Print(const char* name) const;

    Vector3 normal;
    float distance;

private:
    // The ray parameter of the hit, or false for a parallel ray or one meeting the back.
    bool RayParameter(const Ray& ray, float& t) const;
};
