/*
 * Implements the sphere's ray and box overlap tests, fitting a sphere around points, and growing
 * one sphere to enclose another; the tests compare squared distances so they need no square roots.
 */
#include "Library/Math/Sphere.h"

#include <cmath>

#include "Library/Math/AABB.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Ray.h"

bool Sphere::Intersects(const Ray& ray) const {
    const Vector3 l = ray.origin - position;
    const float c = l.DotProduct(l) - radius * radius;
    // An origin inside or on the sphere always hits.
    if (c <= 0.0f) {
        return true;
    }
    const float b = ray.direction.DotProduct(l);
    // Outside and pointing away, the half-line only moves off, so there is no hit.
    if (b >= 0.0f) {
        return false;
    }
    // With a unit direction this is the discriminant test b² − c ≥ 0; origin (−5,0,0), direction
    // (1,0,0), unit sphere at the origin give c = 24, b = −5, and 25 ≥ 24 hits.
    return b * b >= c;
}

bool Sphere::Intersects(const AABB& box) const {
    float d = 0.0f;
    // Sums per axis the squared gap from the centre to the box's nearest point; axes where the
    // centre lies within the box's range add nothing.
    for (int i = 0; i < 3; ++i) {
        const float p = position.tuple[i];
        if (p < box.minVertex.tuple[i]) {
            const float s = p - box.minVertex.tuple[i];
            d += s * s;
        } else if (p > box.maxVertex.tuple[i]) {
            const float s = p - box.maxVertex.tuple[i];
            d += s * s;
        }
    }
    return d <= radius * radius;
}

void Sphere::FromVertices(const Vector3* vertices, int count, Sphere& result) {
    result.Reset();
    if (!vertices || count <= 0) {
        return;
    }
    Vector3 sum;
    for (int i = 0; i < count; ++i) {
        sum += vertices[i];
    }
    // The centre is the mean, not the minimal enclosing centre, so the sphere can be larger than
    // necessary.
    result.position = sum * (1.0f / static_cast<float>(count));
    float maxSquared = 0.0f;
    for (int i = 0; i < count; ++i) {
        const float squared = (vertices[i] - result.position).GetSquaredLength();
        if (squared > maxSquared) {
            maxSquared = squared;
        }
    }
    result.radius = std::sqrt(maxSquared);
}

void Sphere::Grow(const Sphere& other) {
    const Vector3 d = other.position - position;
    const float distSqr = d.DotProduct(d);
    const float rd = other.radius - radius;
    // A radius gap at least the centre distance means one sphere lies inside the other; this is
    // replaced only when other is the larger one.
    if (rd * rd >= distSqr) {
        // One contains the other.
        if (rd >= 0.0f) {
            *this = other;
        }
        return;
    }
    const float dist = std::sqrt(distSqr);
    if (dist > Math::FLOAT_EPSILON) {
        // Moves the centre so the new sphere touches both far sides; centres 0 and 4 on x with
        // radii 1 and 1 give centre 2 and radius 3.
        position += d * ((dist + rd) / (2.0f * dist));
    }
    radius = 0.5f * (dist + radius + other.radius);
}
