#pragma once
// An oriented box placed by a bone of the model.

#include "Library/Collision/CollisionPrimitive.h"
#include "Library/Math/Box.h"
#include "Library/Math/Matrix4.h"

class CollisionPrimitiveBox : public CollisionPrimitive {
public:
    // The world box starts as the model-space box, so an untransformed primitive is usable.
    CollisionPrimitiveBox(const Matrix4& _offset, const Vector3& _extent);

    // The scaling moves the offset's translation and stretches the extent; the
    // offset's rotation is not scaled.
    void SetTransform(const Matrix4& matrix, const Vector3& scale) override;
    bool Intersects(const Sphere& sphere) const override;
    bool Intersects(const Ray& ray) const override;
    bool Intersects(const Box& other) const override;
    // Penetration along the box's three axes and the axis towards its corner
    // nearest the sphere: distance is the smallest, position the box's centre.
    bool GetSphereIntersection(const Sphere& sphere, IntersectionInfo& info) const override;
    // The box's footprint as a capsule; distance is the length of the push.
    bool GetCapsuleIntersection(const Capsule& capsule, IntersectionInfo& info) const override;
    // The faces the segment enters from outside: position is the entry point,
    // normal the face's outward normal, distance how far the segment's end lies
    // behind that face. distance starts at 100000, also on a miss.
    bool GetRayIntersection(const Ray& ray, IntersectionInfo& info) const override;
    // Points on a face are outside.
    bool IsInside(const Vector3& point) const override;
    void RenderDebug(const Color& color) const override;
    void AddToAABB(AABB& aabb) const override;

    Vector3 extent;  // half extents in the model's space
    Matrix4 offset;  // the placement in the model's space (the bone matrix)
    Box box;         // in the world, from the last SetTransform
};
