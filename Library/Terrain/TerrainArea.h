#pragma once
// An invisible region of the level: a closed polygon of way points in the
// ground plane, bounded by vertical walls that reach 100 units above and
// below the points. It has no model; spheres, capsules and rays collide with
// its walls. The vertex order of the wall triangles decides which side of
// the polygon they act on, since the triangle tests are one-sided. The way
// points are world positions: matrix, scaling and archetype play no part.
//
// ExtendedTerrainArea adds a point-in-polygon test by counting edge
// crossings of a ray along +X.

#include <vector>

#include "Library/Math/Vector3.h"
#include "Library/Terrain/IWayPointPath.h"
#include "Library/Terrain/TerrainElement.h"

class Vector2;

class TerrainArea : public TerrainElement, public IWayPointPath {
public:
    struct Triangle {
        Vector3 v0;
        Vector3 v1;
        Vector3 v2;
    };

    // Half the height of the walls that collide.
    static constexpr float WALL_HALF_HEIGHT = 100.0f;
    // Half the height of the walls the debug display draws.
    static constexpr float DEBUG_WALL_HALF_HEIGHT = 2.0f;
    // How far the box reaches above and below the points.
    static constexpr float BOX_HALF_HEIGHT = 1000.0f;
    // "Num WayPoints" outside this range is refused: a polygon needs its
    // closing edge, and a huge count would only come from a broken file.
    static constexpr int MIN_WAY_POINTS = 3;
    static constexpr int MAX_WAY_POINTS = 1000;

    TerrainArea();

    // Section "TerrainArea" with only the area's own keys.
    void Serialize(Serializer* serializer, const char* name) override;
    void Render() override;
    void Update(float seconds) override;
    void RenderWithRenderer(TerrainRenderer& renderer) override;
    bool IntersectsSphere(const Sphere& sphere) const override;
    bool IntersectsRay(const Ray& ray) const override;
    bool GetSphereIntersection(const Sphere& sphere,
                               std::vector<CollisionPrimitive::IntersectionInfo>& result) const override;
    bool GetCapsuleIntersection(const Capsule& capsule,
                                std::vector<CollisionPrimitive::IntersectionInfo>& result) const override;
    bool GetRayIntersection(const Ray& ray, CollisionPrimitive::IntersectionInfo& result) const override;
    bool IsArea() const override { return true; }
    void ComputeBoundingVolumes() override;

    int GetWayPointCount() const override { return static_cast<int>(wayPoints.size()); }
    const Vector3& GetWayPointPosition(int index) const override { return wayPoints[static_cast<size_t>(index)]; }
    void SetWayPointPosition(int index, const Vector3& position) override;
    void InsertWayPoint(int index) override;
    void DeleteWayPoint(int index) override;
    void RenderEditing() override {}

    // The two wall triangles from p to q, `halfHeight` above and below.
    void CalculateTriangles(const Vector3& p, const Vector3& q, float halfHeight, Triangle& a, Triangle& b) const;
    // Debug drawing of every wall; nothing is drawn in this build.
    void RenderWall();
    void RenderDebugPlane(const Vector3& from, const Vector3& to);

    bool IsReversedWinding() const { return isReversedWinding; }
    bool IsSnappedToGround() const { return snapToGround; }

protected:
    // Calls test(triangle) for both triangles of every wall segment, segment
    // 0 (last point to point 0) first; stops and answers true when test does.
    template <class Test>
    bool AnyWallTriangle(Test test) const {
        const size_t count = wayPoints.size();
        for (size_t i = 0; i < count; ++i) {
            Triangle a;
            Triangle b;
            CalculateTriangles(wayPoints[i == 0 ? count - 1 : i - 1], wayPoints[i], WALL_HALF_HEIGHT, a, b);
            if (test(a) || test(b)) {
                return true;
            }
        }
        return false;
    }

    bool isReversedWinding = false;
    bool snapToGround = true;
    std::vector<Vector3> wayPoints;
};

class ExtendedTerrainArea : public TerrainArea {
public:
    ExtendedTerrainArea() = default;

    // Inside the polygon in the ground plane; the height is ignored.
    bool IsInside(const Vector3& point) const override;
    // Edges crossed by the ray's ground-plane segment.
    int CalculateRayIntersectionCount(const Ray& ray) const;
    // Any edge, the closing one included, crossing a–b (x/z).
    bool EdgeIntersectsLineSegment(const Vector2& a, const Vector2& b) const;
    bool EdgeIntersectsRay(const Ray& ray) const;
    // The ray's ground-plane segment.
    void GetRayBeginAndEnd(const Ray& ray, Vector2& begin, Vector2& end) const;
    Vector2 GetWayPointPosition2d(int index) const;
};
