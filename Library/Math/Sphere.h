#pragma once
// A bounding sphere: overlap tests and merging.

#include "Library/Math/Vector3.h"

class AABB;
class Ray;

class Sphere {
public:
    Sphere() : position(Vector3::ZERO), radius(0.0f) {}
    Sphere(const Vector3& position, float radius) : position(position), radius(radius) {}

    void Reset() {
        position = Vector3::ZERO;
        radius = 0.0f;
    }
    void Translate(const Vector3& offset) { position += offset; }

    // Bounds inclusive.
    bool IsInside(const Vector3& point) const { return (position - point).GetSquaredLength() <= radius * radius; }
    bool Intersects(const Sphere& other) const {
        const float radii = radius + other.radius;
        return (position - other.position).GetSquaredLength() <= radii * radii;
    }
    // The ray as a half-line from its origin; its length is not used.
    bool Intersects(const Ray& ray) const;
    bool Intersects(const AABB& box) const;

    // Centre at the mean of the points, radius to the farthest. No points give the reset sphere.
    static void FromVertices(const Vector3* vertices, int count, Sphere& result);
    // Becomes a sphere enclosing both.
    void Grow(const Sphere& other);

    Vector3 position;
    float radius;
};
