#pragma once
// A sphere placed by a bone of the model.

#include "Library/Collision/CollisionPrimitive.h"
#include "Library/Math/Sphere.h"

class CollisionPrimitiveSphere : public CollisionPrimitive {
public:
    // The world sphere starts as the model-space sphere.
    CollisionPrimitiveSphere(const Vector3& _position, float _radius);

    // The radius grows by the largest scale component, so the sphere stays round.
    void SetTransform(const Matrix4& matrix, const Vector3& scale) override;
    bool Intersects(const Sphere& other) const override;
    // The ray as a half-line: its length is not used.
    bool Intersects(const Ray& ray) const override;
    bool Intersects(const Box& box) const override;
    // The circle in which the two surfaces meet: position its centre, distance
    // its radius, normal the unit direction towards the given sphere.
    bool GetSphereIntersection(const Sphere& other, IntersectionInfo& info) const override;
    // distance is the length of the push.
    bool GetCapsuleIntersection(const Capsule& capsule, IntersectionInfo& info) const override;
    // Where the segment enters the sphere, or leaves it when it starts inside:
    // normal is the outward unit normal there and distance its distance from
    // the surface.
    bool GetRayIntersection(const Ray& ray, IntersectionInfo& info) const override;
    // The surface counts as inside.
    bool IsInside(const Vector3& point) const override;
    void RenderDebug(const Color& color) const override;
    void AddToAABB(AABB& aabb) const override;

    Vector3 position;  // the centre in the model's space
    float radius;      // in the model's space
    Sphere sphere;     // in the world, from the last SetTransform
};
