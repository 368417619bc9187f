/*
 * Holds the box's out-of-line parts: adding a point array, the segment test and a debug print.
 */
#include "Library/Math/AABB.h"

#include "Console/OS.h"
#include "Library/Math/Ray.h"

void AABB::AddVertices(const Vector3* points, int count) {
    if (!points) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        AddVertex(points[i]);
    }
}

// For each axis on which the origin lies outside the box, t is the fraction of the segment at
// which it reaches the nearer face, and the segment is rejected if it cannot get that far. Axes
// with the origin inside get −1, so they never win the choice below. With box [0,1]³, origin (−1,
// 0.5, 0.5), direction (1, 0, 0) and length 2, x gives t = 0.5, and (0, 0.5, 0.5) lies within y
// and z, so the test passes.
bool AABB::Intersects(const Ray& ray) const {
    const Vector3& o = ray.origin;
    const Vector3 d = ray.direction * ray.length;
    float t[3];
    bool outside = false;
    for (int i = 0; i < 3; ++i) {
        if (o.tuple[i] < minVertex.tuple[i]) {
            const float gap = minVertex.tuple[i] - o.tuple[i];
            if (gap > d.tuple[i]) {
                return false;
            }
            t[i] = gap / d.tuple[i];
            outside = true;
        } else if (o.tuple[i] > maxVertex.tuple[i]) {
            const float gap = maxVertex.tuple[i] - o.tuple[i];
            if (gap < d.tuple[i]) {
                return false;
            }
            t[i] = gap / d.tuple[i];
            outside = true;
        } else {
            t[i] = -1.0f;
        }
    }
    // An origin inside the box, bounds inclusive, intersects whatever the direction.
    if (!outside) {
        return true;
    }
    // The slab entered last decides; ties favour x, then y.
    int axis = 2;
    if (t[0] >= t[1] && t[0] >= t[2]) {
        axis = 0;
    } else if (t[1] >= t[0] && t[1] >= t[2]) {
        axis = 1;
    }
    for (int i = 0; i < 3; ++i) {
        if (i == axis) {
            continue;
        }
        const float p = o.tuple[i] + d.tuple[i] * t[axis];
        if (p < minVertex.tuple[i] || p > maxVertex.tuple[i]) {
            return false;
        }
    }
    return true;
}

void AABB::Print(const char* name) const {
    OSReport("%s{\n", name);
    minVertex.Print("   MinVertex");
    maxVertex.Print("   MaxVertex");
    OSReport("}\n");
}
