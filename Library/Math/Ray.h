#pragma once
// A ray: an origin, a unit direction and a length (the extent used by the
// tests that take one).

#include "Library/Math/Vector3.h"

class Matrix4;

class Ray {
public:
    // From the origin straight up, length 1.
    Ray() : origin(Vector3::ZERO), direction(Vector3::Y_AXIS), length(1.0f) {}
    // The direction is normalised; a null direction stays null without a warning.
    Ray(const Vector3& origin, const Vector3& direction, float length);
    Ray(const Ray& other) = default;
    Ray& operator=(const Ray& other) = default;

    void SetOrigin(const Vector3& newOrigin) { origin = newOrigin; }
    void SetLength(float newLength) { length = newLength; }
    // Normalised (a null direction warns) unless the caller says it already is.
    void SetDirection(const Vector3& newDirection, bool isNormalized);
    // From the first point to the second; equal points leave the direction as it was.
    void FromPoints(const Vector3& from, const Vector3& to);
    // Origin as a point (with translation), direction by the 3×3 part only and
    // not normalised again; the length stays.
    void Transform(const Matrix4& matrix);

    Vector3 origin;
    Vector3 direction;
    float length;
};
