/*
 * Builds, redirects and moves rays. The constructor and FromPoints keep the direction unit,
 * SetDirection relies on the caller's flag, and Transform leaves the rotated direction exactly as
 * the matrix produces it.
 */
#include "Library/Math/Ray.h"

#include "Library/Math/Matrix4.h"

Ray::Ray(const Vector3& origin, const Vector3& direction, float length)
    : origin(origin), direction(direction), length(length) {
    if (this->direction != Vector3::ZERO) {
        this->direction.Normalize();
    }
}

void Ray::SetDirection(const Vector3& newDirection, bool isNormalized) {
    direction = newDirection;
    if (!isNormalized) {
        direction.Normalize();
    }
}

void Ray::FromPoints(const Vector3& from, const Vector3& to) {
    origin = from;
    const Vector3 offset = to - from;
    // The length becomes the distance between the points, so the ray ends exactly at the second
    // point.
    length = offset.GetLength();
    if (length != 0.0f) {
        direction = offset / length;
    }
}

void Ray::Transform(const Matrix4& matrix) {
    origin = matrix * origin;
    direction = matrix.GetRotation() * direction;
}
