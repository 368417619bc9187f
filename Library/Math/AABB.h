#pragma once
// An axis-aligned box by its minimum and maximum corners: the bounds of meshes
// and models and the volume of culling and picking. The empty box has its
// minimum above its maximum (±10000, which serves as infinity) so that the
// first point added becomes the whole box.

#include "Library/Math/Vector3.h"

class Ray;

class AABB {
public:
    static constexpr float EMPTY_EXTENT = 10000.0f;

    // The empty box.
    AABB() : minVertex(Vector3::ZERO), maxVertex(Vector3::ZERO) { Reset(); }

    void Reset() {
        minVertex = Vector3(EMPTY_EXTENT, EMPTY_EXTENT, EMPTY_EXTENT);
        maxVertex = Vector3(-EMPTY_EXTENT, -EMPTY_EXTENT, -EMPTY_EXTENT);
    }
    // The minimum and maximum tests are independent, so the first point sets both.
    void AddVertex(const Vector3& point) {
        for (int i = 0; i < 3; ++i) {
            if (point.tuple[i] < minVertex.tuple[i]) {
                minVertex.tuple[i] = point.tuple[i];
            }
            if (point.tuple[i] > maxVertex.tuple[i]) {
                maxVertex.tuple[i] = point.tuple[i];
            }
        }
    }
    // A null array adds nothing.
    void AddVertices(const Vector3* points, int count);
    // Adds the other box's two corners. An empty box as the argument grows this
    // one to at least ±10000: its corners are added like any other points.
    void AddAABB(const AABB& other) {
        AddVertex(other.minVertex);
        AddVertex(other.maxVertex);
    }

    Vector3 GetCenter(void) const { return (minVertex + maxVertex) * 0.5f; }
    Vector3 GetDimension(void) const { return maxVertex - minVertex; }

    // Boxes that only touch intersect.
    bool Intersects(const AABB& other) const {
        for (int i = 0; i < 3; ++i) {
            if (minVertex.tuple[i] > other.maxVertex.tuple[i] || other.minVertex.tuple[i] > maxVertex.tuple[i]) {
                return false;
            }
        }
        return true;
    }
    // The segment from origin to origin + direction·length.
    bool Intersects(const Ray& ray) const;
    // Bounds inclusive.
    bool IsInside(const Vector3& point) const {
        for (int i = 0; i < 3; ++i) {
            if (point.tuple[i] < minVertex.tuple[i] || point.tuple[i] > maxVertex.tuple[i]) {
                return false;
            }
        }
        return true;
    }
    bool IsInside(const AABB& other) const {
        for (int i = 0; i < 3; ++i) {
            if (other.minVertex.tuple[i] < minVertex.tuple[i] || other.maxVertex.tuple[i] > maxVertex.tuple[i]) {
                return false;
            }
        }
        return true;
    }
    // Eight corners: 0-3 the min-z face (min x min y, max x min y, max x max y,
    // min x max y), 4-7 the same on the max-z face.
    void GetCorners(Vector3* corners) const {
        const Vector3& a = minVertex;
        const Vector3& b = maxVertex;
        corners[0] = Vector3(a.x, a.y, a.z);
        corners[1] = Vector3(b.x, a.y, a.z);
        corners[2] = Vector3(b.x, b.y, a.z);
        corners[3] = Vector3(a.x, b.y, a.z);
        corners[4] = Vector3(a.x, a.y, b.z);
        corners[5] = Vector3(b.x, a.y, b.z);
        corners[6] = Vector3(b.x, b.y, b.z);
        corners[7] = Vector3(a.x, b.y, b.z);
    }

    void Print(const char* name) const;

    Vector3 minVertex;
    Vector3 maxVertex;
};
