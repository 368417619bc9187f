#pragma once
// A solid shape that terrain elements collide with. It keeps its shape in the
// model's own space; SetTransform places a copy in the world for one element,
// and every query reads only that copy, so one primitive of an archetype
// serves all the elements that share it, one query at a time.

#include "Library/Math/Vector3.h"

class AABB;
class Box;
class Capsule;
class Color;
class Matrix4;
class Ray;
class Sphere;

class CollisionPrimitive {
public:
    // One contact; what each field means depends on the query.
    struct IntersectionInfo {
        Vector3 position;  // a point of the contact
        Vector3 normal;    // the contact direction or separating vector
        float distance = 0.0f;
    };

    virtual ~CollisionPrimitive() = default;

    // The world matrix and the per-axis scaling of the owning element.
    virtual void SetTransform(const Matrix4& matrix, const Vector3& scale) = 0;
    virtual bool Intersects(const Sphere& sphere) const = 0;
    // The ray is in world space.
    virtual bool Intersects(const Ray& ray) const = 0;
    virtual bool Intersects(const Box& box) const = 0;
    // normal points from the primitive towards the sphere.
    virtual bool GetSphereIntersection(const Sphere& sphere, IntersectionInfo& info) const = 0;
    // The capsule lives in the ground plane: normal (x and z only; y keeps what
    // the caller put there) is the push that moves the capsule out, and x and
    // z are 0 on a miss.
    virtual bool GetCapsuleIntersection(const Capsule& capsule, IntersectionInfo& info) const = 0;
    virtual bool GetRayIntersection(const Ray& ray, IntersectionInfo& info) const = 0;
    virtual bool IsInside(const Vector3& point) const = 0;
    virtual void RenderDebug(const Color& color) const = 0;
    // Grows the box by the world shape.
    virtual void AddToAABB(AABB& aabb) const = 0;
};
