#pragma once
// A capsule in the ground plane: a segment in XZ with a radius and no height,
// the collision shape of everything that moves on the ground. Its tests return
// the displacement that separates the shapes.

#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"

class Box;
class Sphere;

class Capsule {
public:
    Capsule() : origin(0.0f, 0.0f), direction(Vector2::X_AXIS), extent(1.0f), radius(1.0f) {}
    // The direction is taken as it is (not normalised).
    Capsule(const Vector2& _origin, const Vector2& _direction, float _extent, float _radius)
        : origin(_origin), direction(_direction), extent(_extent), radius(_radius) {}

    // Distance from the point to the axis segment; diff = nearest axis point - point.
    float GetDistanceTo(const Vector2& point, Vector2& diff) const;
    // Distance between the axis segments; diff = nearest point here - nearest point there.
    float GetDistanceTo(const Capsule& other, Vector2& diff) const;

    bool CollidesWith(const Vector2& point, Vector2& separatingVector) const;
    bool CollidesWith(const Sphere& sphere, Vector2& separatingVector) const;
    // The vector moves the other capsule out of this one.
    bool CollidesWith(const Capsule& other, Vector2& separatingVector) const;
    // The vector moves this capsule out of the box's footprint.
    bool CollidesWith(const Box& box, Vector2& separatingVector) const;

    // The same on (x, z); y of the output is never written.
    bool CollidesWith(const Vector3& point, Vector3& separatingVector) const;
    bool CollidesWith(const Sphere& sphere, Vector3& separatingVector) const;
    bool CollidesWith(const Capsule& other, Vector3& separatingVector) const;
    bool CollidesWith(const Box& box, Vector3& separatingVector) const;

    Sphere GetBoundingSphere(float y) const;

    Vector2 origin;     // x is world x, y is world z
    Vector2 direction;  // unit direction of the axis
    float extent;       // half the axis length
    float radius;
};

// A 3D cylinder with a ray test.
class Ray;

class Cylinder {
public:
    Cylinder() : center(Vector3::ZERO), axis(Vector3::Y_AXIS), radius(1.0f), height(1.0f) {}
    Cylinder(const Vector3& _center, const Vector3& _axis, float _radius, float _height)
        : center(_center), axis(_axis), radius(_radius), height(_height) {}

    void SetCenter(const Vector3& value) { center = value; }
    const Vector3& GetCenter() const { return center; }
    void SetAxis(const Vector3& value) { axis = value; }
    const Vector3& GetAxis() const { return axis; }
    void SetRadius(float value) { radius = value; }
    float GetRadius() const { return radius; }
    void SetHeight(float value) { height = value; }
    float GetHeight() const { return height; }

    // Only rays along or straight across the axis can hit; the length is not used.
    bool Intersects(const Ray& ray, float unused) const;

    Vector3 center;
    Vector3 axis;
    float radius;
    float height;
};
