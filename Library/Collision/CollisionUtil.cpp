#include "Library/Collision/CollisionUtil.h"

#include <cmath>

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Plane.h"
#include "Library/Math/Sphere.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"

namespace {

// A pixel in -1..1 across the target, divided by the projection's scale; an
// empty target or a flat projection gives the middle instead of a division by zero.
float ViewSlope(float pixel, int size, float projectionScale) {
    if (size <= 0 || projectionScale == 0.0f) {
        return 0.0f;
    }
    return (2.0f * pixel / static_cast<float>(size) - 1.0f) / projectionScale;
}

}  // namespace

Ray CollisionUtil::CreatePickingRay(const Vector2& screenPosition, float maxDistance) {
    const GraphicsManager* graphics = GraphicsManager::Instance();
    const RenderTarget* target = graphics->GetRenderTarget();
    return CreatePickingRay(screenPosition, maxDistance, graphics->GetMatrix(MATRIXSTACK_PROJECTION),
                            graphics->GetMatrix(MATRIXSTACK_VIEW), target ? target->GetWidth() : 0,
                            target ? target->GetHeight() : 0);
}

Ray CollisionUtil::CreatePickingRay(const Vector2& screenPosition, float maxDistance, const Matrix4& projection,
                                    const Matrix4& view, int width, int height) {
    const float x = ViewSlope(screenPosition.x, width, projection.entry[0]);
    // Pixel y grows downwards, view y upwards.
    const float y = -ViewSlope(screenPosition.y, height, projection.entry[5]);
    const Matrix4 camera = view.Inverse();
    const Vector3 direction = camera.GetRight() * x + camera.GetUp() * y + camera.GetDir();
    return Ray(camera.GetTranslation(), direction, maxDistance);
}

bool CollisionUtil::IntersectRayTriangle(const Ray& ray, const Vector3& a, const Vector3& b, const Vector3& c,
                                         float& t, float& wb, float& wa) {
    const Vector3 e1 = a - c;
    const Vector3 e2 = b - c;
    const Vector3& direction = ray.direction;
    const Vector3 p = direction.CrossProduct(e2);
    const float det = e1.DotProduct(p);
    // Parallel rays and rays that reach the back both miss.
    if (det < Math::FLOAT_EPSILON) {
        return false;
    }
    const Vector3 s = ray.origin - c;
    const float u = s.DotProduct(p);
    if (u < 0.0f || u > det) {
        return false;
    }
    const Vector3 q = s.CrossProduct(e1);
    const float v = direction.DotProduct(q);
    if (v < 0.0f || u + v > det) {
        return false;
    }
    t = e2.DotProduct(q) / det;
    wb = v / det;
    wa = u / det;
    return true;
}

bool CollisionUtil::IntersectRayTriangle(const Ray& ray, const Vector3& a, const Vector3& b, const Vector3& c) {
    float t = 0.0f;
    float wb = 0.0f;
    float wa = 0.0f;
    return IntersectRayTriangle(ray, a, b, c, t, wb, wa);
}

bool CollisionUtil::IntersectSphereTriangle(const Sphere& sphere, const Vector3& a, const Vector3& b, const Vector3& c,
                                            float& enter, Vector3& position, Vector3& normal) {
    const Plane plane(a, b, c);
    // Collinear corners leave the plane without a normal: no surface to touch,
    // and the interior test below would divide by zero.
    if (plane.normal == Vector3::ZERO) {
        return false;
    }
    const Vector3& centre = sphere.position;
    const float dist = plane.normal.DotProduct(centre) + plane.distance;
    if (dist < 0.0f || dist > sphere.radius) {
        return false;
    }
    enter = sphere.radius - dist;
    normal = plane.normal;
    position = centre - plane.normal * dist;

    const Vector3 e0 = c - a;
    const Vector3 e1 = b - a;
    const Vector3 w = position - a;
    const float d00 = e0.DotProduct(e0);
    const float d01 = e0.DotProduct(e1);
    const float d02 = e0.DotProduct(w);
    const float d11 = e1.DotProduct(e1);
    const float d12 = e1.DotProduct(w);
    const float denominator = d00 * d11 - d01 * d01;
    if (denominator != 0.0f) {
        const float f = 1.0f / denominator;
        const float u = (d11 * d02 - d01 * d12) * f;
        const float v = (d00 * d12 - d01 * d02) * f;
        // Strictly inside: a centre above an edge is settled by the edges.
        if (u > 0.0f && v > 0.0f && u + v < 1.0f) {
            return true;
        }
    }

    // The edges as infinite lines, as the terrain expects: a sphere beside an
    // edge's prolongation, outside the triangle, may touch it.
    const Vector3* edges[3][2] = {{&a, &b}, {&a, &c}, {&b, &c}};
    bool touched = false;
    float nearestSquared = 0.0f;
    for (const auto& edge : edges) {
        Vector3 point;
        if (!IntersectSphereLine(sphere, *edge[0], *edge[1], point)) {
            continue;
        }
        const float squared = (centre - point).GetSquaredLength();
        if (!touched || squared < nearestSquared) {
            touched = true;
            nearestSquared = squared;
            position = point;
        }
    }
    if (!touched) {
        return false;
    }
    const Vector3 away = centre - position;
    const float length = away.GetLength();
    // A centre on an edge line in the plane has no direction of its own: push along the face.
    normal = length > 0.0f ? away / length : plane.normal;
    enter = sphere.radius - length;
    return true;
}

bool CollisionUtil::IntersectSphereLine(const Sphere& sphere, const Vector3& a, const Vector3& b, Vector3& nearest) {
    const Vector3 line = b - a;
    const float lengthSquared = line.GetSquaredLength();
    const float t = lengthSquared > 0.0f ? (sphere.position - a).DotProduct(line) / lengthSquared : 0.0f;
    const Vector3 point = a + line * t;
    if ((sphere.position - point).GetSquaredLength() > sphere.radius * sphere.radius) {
        return false;
    }
    nearest = point;
    return true;
}
