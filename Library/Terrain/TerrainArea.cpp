/*
 * Turns a closed loop of way points into vertical wall triangles and answers ray, sphere and
 * capsule queries against them, while ExtendedTerrainArea tests points and segments against the
 * same loop flattened to x/z. Serialize reads the flags and points, then rebuilds the box and
 * sphere and hands the element to TerrainManager, so newly read points only reach the bounds
 * through it. Each wall segment runs from the previous point to the current one, with point 0
 * paired with the last, and AnyWallTriangle feeds both triangles of each segment to the query
 * lambdas. CalculateTriangles fixes the winding, and the one-sided tests receive corners in first,
 * third, second order.
 */
#include "Library/Terrain/TerrainArea.h"

#include <cstdio>

#include "Library/Base/Factory.h"
#include "Library/Collision/CollisionUtil.h"
#include "Library/Debug/Debug.h"
#include "Library/Math/Capsule.h"
#include "Library/Math/ExtendedMath.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"
#include "Library/Math/Vector2.h"
#include "Library/Terrain/TerrainManager.h"
#include "Library/Util/Color.h"

namespace {

// Registers TerrainArea with the GameElementBase factory under the key "TerrainArea".
const FactoryRegister<GameElementBase, TerrainArea> registerTerrainArea("TerrainArea");

// The nearest hit of GetRayIntersection is searched from here.
constexpr float FAR_PENETRATION = 100000.0f;
// Wall contacts whose normal rises more than this come from a wall's top rim.
constexpr float MAX_CONTACT_NORMAL_Y = 0.1f;
// Radius of the flat 2D capsule built for each wall segment in GetCapsuleIntersection; every
// segment gets the same value.
constexpr float WALL_CAPSULE_RADIUS = 0.25f;
// Where InsertWayPoint puts a point after the last one.
const Vector3 APPEND_OFFSET(3.0f, 0.0f, 3.0f);
// The inside test's ray along +X.
constexpr float INSIDE_RAY_LENGTH = 10000.0f;

// Drops the height: x stays x and z becomes the 2D y, so (3, 7, -2) gives (3, -2).
Vector2 Ground(const Vector3& point) { return Vector2(point.x, point.z); }

}  // namespace

TerrainArea::TerrainArea() {
    // Starts with exactly MIN_WAY_POINTS points, a unit right triangle at the origin in x/z, so a
    // fresh area is already a closed polygon with three walls.
    wayPoints = {Vector3(0.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 1.0f)};
}

// ---- Settings ----------------------------------------------------------------

void TerrainArea::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("TerrainArea", name);
    serializer->Update("Reverse Winding", &isReversedWinding);
    serializer->Update("Snap to ground", &snapToGround);
    serializer->Section("WayPoints", "");
    serializer->Hint("changed", "");
    // The current count is offered first; when reading it is replaced by the stored value, which
    // then decides how many points are resized and read.
    int count = GetWayPointCount();
    serializer->Update("Num WayPoints", &count);
    // A count outside 3..1000 leaves the vector untouched and skips every point key, so the old
    // polygon survives a bad value; for example a count of 2 only warns and keeps the existing
    // points.
    if (count < MIN_WAY_POINTS || count > MAX_WAY_POINTS) {
        Warning("TerrainArea %s: Num WayPoints %d out of range (%d to %d), points kept!\n", GetName() ? GetName() : "",
                count, MIN_WAY_POINTS, MAX_WAY_POINTS);
    } else {
        // Growing fills new slots with ZERO before the keys overwrite them; shrinking drops the
        // tail points.
        wayPoints.resize(static_cast<size_t>(count), Vector3::ZERO);
        for (int i = 0; i < count; ++i) {
            char key[32];
            // Keys are zero-padded to two digits, as in "way point 07"; index 100 and above simply
            // takes three digits, well within the 32-byte buffer.
            std::snprintf(key, sizeof(key), "way point %02d", i);
            serializer->Update(key, &wayPoints[static_cast<size_t>(i)]);
        }
    }
    // The two SectionEnd calls close "WayPoints" and then "TerrainArea", in reverse order of the
    // two Section calls.
    serializer->SectionEnd();
    serializer->SectionEnd();
    // After reading, bounds are rebuilt straight from the points, and wasAddedToManager tells the
    // manager whether this is the first registration; it is then set, so later reads count as
    // updates.
    if (serializer->IsReading()) {
        isMatrixDirty = true;
        ComputeBoundingVolumes();
        TerrainManager::Instance()->UpdateElement(*this, wasAddedToManager);
        wasAddedToManager = true;
    }
}

// ---- Way points -----------------------------------------------------------------

void TerrainArea::SetWayPointPosition(int index, const Vector3& position) {
    // With snapToGround set, the given y is replaced by the terrain height at (x, z); otherwise
    // the position is stored as given. The index must lie in 0..count-1.
    const float height = snapToGround ? TerrainManager::Instance()->GetHeightAt(position.x, position.z) : position.y;
    wayPoints[static_cast<size_t>(index)] = Vector3(position.x, height, position.z);
    // Makes the next UpdateModelMatrix rebuild the bounding volumes from the moved point.
    isMatrixDirty = true;
}

void TerrainArea::InsertWayPoint(int index) {
    const size_t i = static_cast<size_t>(index);
    // Between two points the new one is their midpoint; after the last point it goes 3 units
    // further in x and z. Example: with points (0,0,0) and (2,0,4), index 0 gives (1,0,2) and
    // index 1 gives (5,0,7).
    const Vector3 point = index < GetWayPointCount() - 1 ? (wayPoints[i] + wayPoints[i + 1]) * 0.5f
                                                          : wayPoints[i] + APPEND_OFFSET;
    // Inserted right after index, so the new point splits the segment from index to index+1.
    wayPoints.insert(wayPoints.begin() + index + 1, point);
}

void TerrainArea::DeleteWayPoint(int index) {
    // Deletion is refused at three points so the polygon keeps its closing edge; the index must be
    // valid.
    if (GetWayPointCount() > MIN_WAY_POINTS) {
        wayPoints.erase(wayPoints.begin() + index);
    }
}

// ---- Frame and drawing ------------------------------------------------------------

void TerrainArea::Update(float seconds) { TerrainElement::Update(seconds); }

void TerrainArea::Render() {
    TerrainElement::Render();
    // The overlay receives green and a label; TerrainElement's RenderCollisionObjects ignores
    // both.
    RenderCollisionObjects(Color::GREEN, "CollisionPrimitives");
}

void TerrainArea::RenderWithRenderer(TerrainRenderer& renderer) {
    TerrainElement::RenderWithRenderer(renderer);
    RenderCollisionObjects(Color::GREEN, "CollisionPrimitives");
}

void TerrainArea::RenderWall() {
    const size_t count = wayPoints.size();
    for (size_t i = 0; i < count; ++i) {
        // i == 0 pairs the last point with the first, giving the closing wall.
        RenderDebugPlane(wayPoints[i == 0 ? count - 1 : i - 1], wayPoints[i]);
    }
}

void TerrainArea::RenderDebugPlane(const Vector3& from, const Vector3& to) {
    // The debug display draws nothing in this build; the triangles are what it would get.
    Triangle a;
    Triangle b;
    // Uses the short DEBUG_WALL_HALF_HEIGHT of 2, not the 100-unit collision walls.
    CalculateTriangles(from, to, DEBUG_WALL_HALF_HEIGHT, a, b);
}

// ---- Geometry ---------------------------------------------------------------------

void TerrainArea::ComputeBoundingVolumes() {
    // The point heights are ignored: each point adds two vertices at y = ±1000, so the box covers
    // the polygon's x/z extent and a fixed vertical band.
    aabb.Reset();
    for (const Vector3& point : wayPoints) {
        aabb.AddVertex(Vector3(point.x, BOX_HALF_HEIGHT, point.z));
        aabb.AddVertex(Vector3(point.x, -BOX_HALF_HEIGHT, point.z));
    }
    Vector3 corners[8];
    aabb.GetCorners(corners);
    Sphere::FromVertices(corners, 8, boundingSphere);
}

void TerrainArea::CalculateTriangles(const Vector3& p, const Vector3& q, float halfHeight, Triangle& a,
                                     Triangle& b) const {
    const Vector3 up(0.0f, halfHeight, 0.0f);
    const Vector3 pL = p - up;
    const Vector3 qL = q - up;
    const Vector3 pH = p + up;
    const Vector3 qH = q + up;
    // Both windings cover the same quad pL, qL, qH, pH; reversing flips which face the one-sided
    // tests accept. Example: p=(0,0,0), q=(1,0,0) and halfHeight 100 give a = (0,-100,0),
    // (1,-100,0), (0,100,0).
    if (isReversedWinding) {
        a = {qL, pL, pH};
        b = {qL, pH, qH};
    } else {
        a = {pL, qL, pH};
        b = {pH, qL, qH};
    }
}

// Every triangle goes to the one-sided tests as first, third, second corner.

bool TerrainArea::IntersectsRay(const Ray& ray) const {
    // Any triangle hit strictly between the origin and ray.length ends the search at once; there
    // is no box pre-check and no nearest-hit search here.
    return AnyWallTriangle([&](const Triangle& tri) {
        float t = 0.0f;
        float wb = 0.0f;
        float wa = 0.0f;
        return CollisionUtil::IntersectRayTriangle(ray, tri.v0, tri.v2, tri.v1, t, wb, wa) && t > 0.0f &&
               t < ray.length;
    });
}

bool TerrainArea::GetRayIntersection(const Ray& ray, CollisionPrimitive::IntersectionInfo& result) const {
    // Starting at 100000 lets the first real hit replace it; a hit whose penetration is not below
    // the current best is dropped.
    result.distance = FAR_PENETRATION;
    // end is where the ray stops; penetration is the offset from end to the hit point along the
    // triangle's normal, and the smallest value wins.
    const Vector3 end = ray.origin + ray.direction * ray.length;
    bool taken = false;
    AnyWallTriangle([&](const Triangle& tri) {
        float t = 0.0f;
        float wb = 0.0f;
        float wa = 0.0f;
        if (!CollisionUtil::IntersectRayTriangle(ray, tri.v0, tri.v2, tri.v1, t, wb, wa) || t < 0.0f ||
            t > ray.length) {
            return false;
        }
        // The normal of the triangle taken as v0, v2, v1, the same order handed to the ray test.
        Vector3 normal = (tri.v2 - tri.v0).CrossProduct(tri.v1 - tri.v0);
        normal.Normalize();
        const Vector3 point = tri.v0 * wa + tri.v2 * wb + tri.v1 * (1.0f - wa - wb);
        const float penetration = (point - end).DotProduct(normal);
        if (penetration < result.distance) {
            result.position = point;
            result.normal = normal;
            result.distance = penetration;
            taken = true;
        }
        // Returning false keeps AnyWallTriangle visiting every triangle, so the best hit is found
        // rather than the first.
        return false;
    });
    return taken;
}

bool TerrainArea::IntersectsSphere(const Sphere& sphere) const {
    // The box check rejects cheaply before two triangles per segment are tested.
    if (!sphere.Intersects(aabb)) {
        return false;
    }
    return AnyWallTriangle([&](const Triangle& tri) {
        float enter = 0.0f;
        Vector3 position;
        Vector3 normal;
        return CollisionUtil::IntersectSphereTriangle(sphere, tri.v0, tri.v2, tri.v1, enter, position, normal);
    });
}

bool TerrainArea::GetSphereIntersection(const Sphere& sphere,
                                        std::vector<CollisionPrimitive::IntersectionInfo>& result) const {
    if (!sphere.Intersects(aabb)) {
        return false;
    }
    bool appended = false;
    AnyWallTriangle([&](const Triangle& tri) {
        float enter = 0.0f;
        Vector3 position;
        Vector3 normal;
        // Contacts whose normal.y is above 0.1 are skipped; kept contacts have their normal
        // flattened to x/z without renormalizing, so (0.6, 0.05, 0.8) is stored as (0.6, 0, 0.8).
        if (CollisionUtil::IntersectSphereTriangle(sphere, tri.v0, tri.v2, tri.v1, enter, position, normal) &&
            normal.y <= MAX_CONTACT_NORMAL_Y) {
            result.push_back({position, Vector3(normal.x, 0.0f, normal.z), enter});
            appended = true;
        }
        // Every triangle is visited, so one sphere can add several contacts, one per wall triangle
        // it touches.
        return false;
    });
    return appended;
}

bool TerrainArea::GetCapsuleIntersection(const Capsule& capsule,
                                         std::vector<CollisionPrimitive::IntersectionInfo>& result) const {
    // A sphere around the capsule is tested against the box first.
    if (!capsule.GetBoundingSphere(0.0f).Intersects(aabb)) {
        return false;
    }
    bool appended = false;
    const size_t count = wayPoints.size();
    for (size_t i = 0; i < count; ++i) {
        // Works in x/z only: each segment becomes a capsule centred on its midpoint, pointing from
        // the current point toward the previous one, with half the segment length. Points (4,0)
        // then (0,0) give centre (2,0), direction (1,0) and half-length 2.
        const Vector2 first = Ground(wayPoints[i == 0 ? count - 1 : i - 1]);
        const Vector2 second = Ground(wayPoints[i]);
        Vector2 direction = first - second;
        const float length = direction.GetLength();
        // Two equal points make a round post, not a NaN axis.
        direction = length > 0.0f ? direction * (1.0f / length) : Vector2::X_AXIS;
        const Capsule wall((first + second) * 0.5f, direction, 0.5f * length, WALL_CAPSULE_RADIUS);
        Vector2 push(0.0f, 0.0f);
        if (wall.CollidesWith(capsule, push)) {
            // Contacts carry a zero position, the 2D push lifted into x/z as the normal, and the
            // push length as the distance.
            result.push_back({Vector3::ZERO, Vector3(push.x, 0.0f, push.y), push.GetLength()});
            appended = true;
        }
    }
    return appended;
}

// ---- Inside test --------------------------------------------------------------------

bool ExtendedTerrainArea::IsInside(const Vector3& point) const {
    // An odd crossing count means inside: from inside a square the +X ray crosses one edge, from
    // outside zero or two. Only edges within 10000 units along +X are counted.
    const Ray ray(point, Vector3::X_AXIS, INSIDE_RAY_LENGTH);
    return CalculateRayIntersectionCount(ray) % 2 == 1;
}

int ExtendedTerrainArea::CalculateRayIntersectionCount(const Ray& ray) const {
    Vector2 begin;
    Vector2 end;
    GetRayBeginAndEnd(ray, begin, end);
    const int count = GetWayPointCount();
    int crossings = 0;
    for (int i = 0; i < count; ++i) {
        const Vector2 from = GetWayPointPosition2d(i);
        // The index wraps to 0, so the closing edge from the last point back to the first is
        // tested too.
        const Vector2 to = GetWayPointPosition2d(i + 1 < count ? i + 1 : 0);
        if (ExtendedMath::LineSegmentsIntersect(from, to, begin, end)) {
            ++crossings;
        }
    }
    return crossings;
}

bool ExtendedTerrainArea::EdgeIntersectsLineSegment(const Vector2& a, const Vector2& b) const {
    const int count = GetWayPointCount();
    for (int i = 0; i < count; ++i) {
        const Vector2 from = GetWayPointPosition2d(i);
        const Vector2 to = GetWayPointPosition2d(i + 1 < count ? i + 1 : 0);
        if (ExtendedMath::LineSegmentsIntersect(from, to, a, b)) {
            // Stops at the first crossing edge.
            return true;
        }
    }
    return false;
}

bool ExtendedTerrainArea::EdgeIntersectsRay(const Ray& ray) const {
    Vector2 begin;
    Vector2 end;
    GetRayBeginAndEnd(ray, begin, end);
    return EdgeIntersectsLineSegment(begin, end);
}

void ExtendedTerrainArea::GetRayBeginAndEnd(const Ray& ray, Vector2& begin, Vector2& end) const {
    Vector3 direction = ray.direction;
    // Normalizing makes ray.length a 3D length, and the 2D segment is its x/z shadow, so any y in
    // the direction shortens it. Example: direction (0,1,1) becomes (0,0.707,0.707), and length 10
    // ends 7.07 along z.
    direction.Normalize();
    begin = Vector2(ray.origin.x, ray.origin.z);
    end = Vector2(ray.origin.x + direction.x * ray.length, ray.origin.z + direction.z * ray.length);
}

Vector2 ExtendedTerrainArea::GetWayPointPosition2d(int index) const { return Ground(GetWayPointPosition(index)); }
