#pragma once
// Static collision helpers: the picking ray through a screen pixel, the
// one-sided ray/triangle test of the mesh picker and the terrain areas, and
// the sphere/triangle contact of the terrain areas.

#include "Library/Math/Ray.h"

class Matrix4;
class Sphere;
class Vector2;
class Vector3;

class CollisionUtil {
public:
    // The world ray through a pixel of the current render target (y down) from
    // the graphics manager's current view and projection, maxDistance long.
    static Ray CreatePickingRay(const Vector2& screenPosition, float maxDistance);
    // The same through a pixel of a width × height target from the camera of view and projection.
    static Ray CreatePickingRay(const Vector2& screenPosition, float maxDistance, const Matrix4& projection,
                                const Matrix4& view, int width, int height);

    // Only a triangle whose front, (b - a) × (c - a), faces the ray is hit, its
    // edges and corners included. t is the distance along the ray and may be
    // negative: the length is not consulted, callers test 0 <= t <= length.
    // The hit point is a·wa + b·wb + c·(1 - wa - wb).
    static bool IntersectRayTriangle(const Ray& ray, const Vector3& a, const Vector3& b, const Vector3& c, float& t,
                                     float& wb, float& wa);
    static bool IntersectRayTriangle(const Ray& ray, const Vector3& a, const Vector3& b, const Vector3& c);

    // A sphere whose centre lies in front of the triangle's plane, within its
    // radius: enter is the depth, position the contact point and normal the
    // unit push towards the centre. A triangle with no area has no contact.
    static bool IntersectSphereTriangle(const Sphere& sphere, const Vector3& a, const Vector3& b, const Vector3& c,
                                        float& enter, Vector3& position, Vector3& normal);
    // The sphere against the infinite line through a and b; on a hit nearest is
    // the line's point nearest the centre. Equal points make the line the point a.
    static bool IntersectSphereLine(const Sphere& sphere, const Vector3& a, const Vector3& b, Vector3& nearest);
};
