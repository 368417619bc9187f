/*
 * Exercises TerrainArea and ExtendedTerrainArea through the TerrainWorldTest fixture. It covers
 * point-in-polygon tests that ignore height, edge and ray crossing helpers, way point editing and
 * snapping, reading settings with a range check, and the collision of the walls with spheres, rays
 * and capsules. Most tests place a 10 by 10 square built by Square, whose settings text Place
 * reads under the "TerrainArea" section name. Points flattens the way points so a whole list is
 * compared in one expectation. Each expected number below is traced from the square's corners.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/Math/Capsule.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"
#include "Library/Math/Vector2.h"
#include "Library/Terrain/TerrainArea.h"
#include "MathExpect.h"
#include "TerrainWorldTest.h"

namespace {

// The list that GetSphereIntersection and GetCapsuleIntersection fill with contacts.
typedef std::vector<CollisionPrimitive::IntersectionInfo> Contacts;

class TerrainAreaTest : public TerrainWorldTest {
protected:
    // The square (0,0), (10,0), (10,10), (0,10) at height 0.
    template <class T = ExtendedTerrainArea>
    T* Square(bool reversed = false) {
        // Way points are written as x, height, z, so the square lies in the x-z plane with every
        // height 0. "Snap to ground" 0 keeps those heights as read. The template defaults to
        // ExtendedTerrainArea because the plain TerrainArea reports nothing as inside.
        return Place<T>("Square", std::string("\"Reverse Winding\" ") + (reversed ? "1" : "0") +
                                      "\n\"Snap to ground\" 0\n"
                                      "[WayPoints] \"\"\n{\n\"Num WayPoints\" 4\n"
                                      "\"way point 00\" 0 0 0\n\"way point 01\" 10 0 0\n"
                                      "\"way point 02\" 10 0 10\n\"way point 03\" 0 0 10\n}\n",
                        "TerrainArea");
    }
    // Copies the positions in index order, so a failing comparison prints every point at once.
    static std::vector<Vector3> Points(const TerrainArea& area) {
        std::vector<Vector3> points;
        for (int i = 0; i < area.GetWayPointCount(); ++i) {
            points.push_back(area.GetWayPointPosition(i));
        }
        return points;
    }
};

}  // namespace

// ---- Inside test -----------------------------------------------------------------

TEST_F(TerrainAreaTest, InsideCountsCrossingsAndIgnoresHeight) {
    // The y values of ±500 and 50 check that only x and z decide. (9.5, 0, 0.5) sits just inside
    // the corner at (10, 0).
    const ExtendedTerrainArea* area = Square();
    const struct {
        Vector3 point;
        bool inside;
    } cases[] = {
        {{5, 0, 5}, true},   {{5, 500, 5}, true},   {{5, -500, 5}, true}, {{15, 0, 5}, false},
        {{15, 50, 5}, false}, {{-3, 0, 5}, false}, {{5, 0, 12}, false},  {{9.5f, 0, 0.5f}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(area->IsInside(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
    }
    // The plain area has no inside of its own: no archetype, no shapes.
    EXPECT_FALSE(Square<TerrainArea>()->IsInside(Vector3(5, 0, 5)));
}

TEST_F(TerrainAreaTest, EdgeTestsSeeTheClosingEdge) {
    const ExtendedTerrainArea* area = Square();
    // Only the closing edge (0,10) -> (0,0) crosses x = 0.
    EXPECT_TRUE(area->EdgeIntersectsLineSegment(Vector2(-1, 5), Vector2(1, 5)));
    // From x = 2 to x = 8 at z = 5, the segment stays wholly inside the square and crosses no
    // edge.
    EXPECT_FALSE(area->EdgeIntersectsLineSegment(Vector2(2, 5), Vector2(8, 5)));
    // Starting at x = -5 and running 100 along +x, the ray crosses both x = 0 and x = 10, which
    // gives 2.
    EXPECT_EQ(area->CalculateRayIntersectionCount(Ray(Vector3(-5, 0, 5), Vector3(1, 0, 0), 100)), 2);
    // With length 10 the ray reaches z = 15 and crosses the edge at z = 10. With length 4 it stops
    // at z = 9.
    EXPECT_TRUE(area->EdgeIntersectsRay(Ray(Vector3(5, 9, 5), Vector3(0, 0, 1), 10)));
    EXPECT_FALSE(area->EdgeIntersectsRay(Ray(Vector3(5, 9, 5), Vector3(0, 0, 1), 4)));
    Vector2 begin;
    Vector2 end;
    // The 2d begin is the origin's (x, z) with the height 7 dropped. The end lies 3 along z, at z
    // = 2 + 3, so the direction's length of 2 does not stretch the ray.
    area->GetRayBeginAndEnd(Ray(Vector3(1, 7, 2), Vector3(0, 0, 2), 3), begin, end);
    EXPECT_EQ(begin, Vector2(1, 2));
    EXPECT_EQ(end, Vector2(1, 5));
    // The (x, z) of way point 02, which is (10, 0, 10).
    EXPECT_EQ(area->GetWayPointPosition2d(2), Vector2(10, 10));
}

// ---- Way points ------------------------------------------------------------------

TEST_F(TerrainAreaTest, ANewAreaHasThreePointsThatEditingNeverGoesBelow) {
    ExtendedTerrainArea area;
    // A default-constructed area starts with the three points checked next.
    EXPECT_TRUE(area.IsArea());
    EXPECT_EQ(Points(area), (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}));
    // At three points the delete is refused and the count stays 3.
    area.DeleteWayPoint(1);
    EXPECT_EQ(area.GetWayPointCount(), 3);
    area.InsertWayPoint(0);  // the midpoint of points 0 and 1
    EXPECT_EQ(Points(area), (std::vector<Vector3>{{0, 0, 0}, {0.5f, 0, 0}, {1, 0, 0}, {1, 0, 1}}));
    area.InsertWayPoint(3);  // after the last: plus (3, 0, 3)
    EXPECT_EQ(area.GetWayPointPosition(4), Vector3(4, 0, 4));
    // Index 1 removes (0.5, 0, 0), and then index 3 removes the appended (4, 0, 4), which leaves
    // the original three.
    area.DeleteWayPoint(1);
    area.DeleteWayPoint(3);
    EXPECT_EQ(Points(area), (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}));
}

TEST_F(TerrainAreaTest, SnapToGroundTakesTheGroundHeightOnMovesOnly) {
    // LoadMainArea supplies the ground the snap samples. The expected heights, 2 at (15, 15) and 0
    // at (0, 0), come from it.
    LoadMainArea();
    TerrainArea* area = Place<TerrainArea>(
        "Snapped", "[WayPoints] \"\"\n{\n\"Num WayPoints\" 3\n\"way point 00\" 15 7 15\n}\n", "TerrainArea");
    EXPECT_TRUE(area->IsSnappedToGround());
    EXPECT_EQ(area->GetWayPointPosition(0), Vector3(15, 7, 15));  // as read
    area->SetWayPointPosition(1, Vector3(15, 99, 15));              // the terrace's overlap: 2
    EXPECT_NEAR(area->GetWayPointPosition(1).y, 2.0f, 1e-4f);
    area->SetWayPointPosition(2, Vector3(0, 99, 0));  // the lawn
    EXPECT_NEAR(area->GetWayPointPosition(2).y, 0.0f, 1e-4f);

    // This area has no WayPoints block and keeps the three default points. With snapping off, a
    // move keeps y = 99.
    TerrainArea* free = Place<TerrainArea>("Free", "\"Snap to ground\" 0\n", "TerrainArea");
    free->SetWayPointPosition(0, Vector3(15, 99, 15));
    EXPECT_EQ(free->GetWayPointPosition(0), Vector3(15, 99, 15));
}

// ---- Settings ----------------------------------------------------------------------

TEST_F(TerrainAreaTest, ReadingResizesFilesAndSpansTheBoxVertically) {
    // The count is read before placing, so the check below proves exactly one registration.
    const int before = Manager()->GetElementCount();
    TerrainArea* area = Place<TerrainArea>("Five",
                                           "\"Reverse Winding\" 1\n"
                                           "[WayPoints] \"\"\n{\n\"Num WayPoints\" 5\n"
                                           "\"way point 00\" -2 50 1\n\"way point 02\" 6 -3 4\n"
                                           "\"way point 04\" 3 0 8\n}\n",
                                           "TerrainArea");
    EXPECT_TRUE(area->IsReversedWinding());
    // Missing keys keep the point: the default's (1,0,0) and a new (0,0,0).
    EXPECT_EQ(Points(*area), (std::vector<Vector3>{{-2, 50, 1}, {1, 0, 0}, {6, -3, 4}, {0, 0, 0}, {3, 0, 8}}));
    // The box spans x from -2 to 6 and z from 0 to 8 over all five points. Vertically it is fixed
    // to ±1000, whatever the point heights of 50 and -3.
    EXPECT_EQ(area->GetAABB().minVertex, Vector3(-2, -1000, 0));
    EXPECT_EQ(area->GetAABB().maxVertex, Vector3(6, 1000, 8));
    // A tiny sphere at the box's top corner touches the bounding sphere. The sphere therefore
    // encloses the full vertical span.
    EXPECT_TRUE(area->GetBoundingSphere().Intersects(Sphere(Vector3(6, 1000, 8), 0.01f)));
    EXPECT_TRUE(area->WasAddedToManager());
    EXPECT_EQ(Manager()->GetElementCount(), before + 1);
    // Surplus points are dropped on the next read.
    ReadSettings(*area, "[TerrainArea] \"Five\"\n{\n[WayPoints] \"\"\n{\n\"Num WayPoints\" 3\n}\n}\n", "Five");
    EXPECT_EQ(Points(*area), (std::vector<Vector3>{{-2, 50, 1}, {1, 0, 0}, {6, -3, 4}}));
    EXPECT_EQ(Manager()->GetElementCount(), before + 1);
}

TEST_F(TerrainAreaTest, ABadPointCountIsRefusedAndThePointsKept) {
    // Counts below three and counts too large are each refused. The whole block is ignored,
    // including the point 00 given, and a report names the rejected count.
    for (const char* count : {"2", "0", "-4", "1001", "2147483647"}) {
        TerrainArea* area = Place<TerrainArea>(
            "Bad", std::string("[WayPoints] \"\"\n{\n\"Num WayPoints\" ") + count + "\n\"way point 00\" 9 9 9\n}\n",
            "TerrainArea");
        EXPECT_EQ(Points(*area), (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}})) << count;
        EXPECT_TRUE(Has(Reports(), "Num WayPoints " + std::string(count) + " out of range")) << count;
        // Removed each pass so the next "Bad" is placed afresh from the defaults.
        Remove(area);
    }
}

// ---- Walls ---------------------------------------------------------------------------

TEST_F(TerrainAreaTest, SpheresTouchTheFacesButNotTheRims) {
    // By default the walls of this square face outwards.
    const TerrainArea* area = Square<TerrainArea>();
    Contacts contacts;
    // The sphere's centre is 0.5 outside the edge z = 0 and its radius is 1. The overlap is 1 -
    // 0.5 = 0.5, the normal points outwards along -z, and the contact lies on the wall plane.
    EXPECT_TRUE(area->GetSphereIntersection(Sphere(Vector3(3, -20, -0.5f), 1), contacts));
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_TRUE(VectorNear(contacts[0].normal, Vector3(0, 0, -1), 1e-5f));
    EXPECT_NEAR(contacts[0].position.z, 0.0f, 1e-5f);
    EXPECT_NEAR(contacts[0].distance, 0.5f, 1e-5f);

    // Resting on the top rim: touching, but the contact points up.
    const Sphere onRim(Vector3(5, 100.8f, -0.2f), 1);
    // The yes/no query counts this touch, but the contact query drops it and appends nothing.
    EXPECT_TRUE(area->IntersectsSphere(onRim));
    contacts.clear();
    EXPECT_FALSE(area->GetSphereIntersection(onRim, contacts));
    EXPECT_TRUE(contacts.empty());

    // From inside the default walls are not there; far away the box rejects.
    EXPECT_FALSE(area->IntersectsSphere(Sphere(Vector3(3, -20, 0.5f), 1)));
    EXPECT_FALSE(area->GetSphereIntersection(Sphere(Vector3(3, -20, 0.5f), 1), contacts));
    // A sphere at (50, 0, 50) lies far outside the square's box.
    EXPECT_FALSE(area->IntersectsSphere(Sphere(Vector3(50, 0, 50), 1)));
}

TEST_F(TerrainAreaTest, ReverseWindingTurnsTheWallsInwards) {
    const TerrainArea* area = Square<TerrainArea>(true);
    Contacts contacts;
    // With reversed winding the outside sphere gets no contact. The one at z = +0.5 gets a normal
    // pointing into the square.
    EXPECT_FALSE(area->GetSphereIntersection(Sphere(Vector3(3, -20, -0.5f), 1), contacts));
    EXPECT_TRUE(area->GetSphereIntersection(Sphere(Vector3(3, -20, 0.5f), 1), contacts));
    ASSERT_EQ(contacts.size(), 1u);
    EXPECT_TRUE(VectorNear(contacts[0].normal, Vector3(0, 0, 1), 1e-5f));
    // A ray from inside outwards hits; from outside inwards it passes.
    EXPECT_TRUE(area->IntersectsRay(Ray(Vector3(5, 3, 2), Vector3(0, 0, -1), 5)));
    EXPECT_FALSE(area->IntersectsRay(Ray(Vector3(5, 3, -2), Vector3(0, 0, 1), 5)));
}

TEST_F(TerrainAreaTest, RaysCountAStartOnTheWallOnlyForTheNearestHit) {
    const TerrainArea* area = Square<TerrainArea>();
    CollisionPrimitive::IntersectionInfo info;
    EXPECT_TRUE(area->IntersectsRay(Ray(Vector3(5, 3, -2), Vector3(0, 0, 1), 5)));
    ASSERT_TRUE(area->GetRayIntersection(Ray(Vector3(5, 3, -2), Vector3(0, 0, 1), 5), info));
    EXPECT_TRUE(VectorNear(info.position, Vector3(5, 3, 0), 1e-4f));
    EXPECT_TRUE(VectorNear(info.normal, Vector3(0, 0, -1), 1e-5f));
    // The ray runs from z = -2 to z = 3, so its end lies 3 behind the wall at z = 0.
    EXPECT_NEAR(info.distance, 3.0f, 1e-4f);  // how far the ray's end lies behind the wall

    // This ray starts exactly on the wall plane z = 0.
    const Ray onWall(Vector3(5, 3, 0), Vector3(0, 0, 1), 5);
    EXPECT_FALSE(area->IntersectsRay(onWall));
    // The start counts for the nearest-hit query only. The distance 5 is the ray's full length
    // past the wall.
    EXPECT_TRUE(area->GetRayIntersection(onWall, info));
    EXPECT_NEAR(info.distance, 5.0f, 1e-4f);

    // Too short, and above the walls: nothing, the search distance left.
    for (const Ray& ray : {Ray(Vector3(5, 3, -2), Vector3(0, 0, 1), 1), Ray(Vector3(5, 150, -2), Vector3(0, 0, 1), 5)}) {
        EXPECT_FALSE(area->IntersectsRay(ray));
        EXPECT_FALSE(area->GetRayIntersection(ray, info));
        // A miss still writes this search distance into info.distance.
        EXPECT_FLOAT_EQ(info.distance, 100000.0f);
    }
}

TEST_F(TerrainAreaTest, CapsulesArePushedOffEitherSideOfAWall) {
    const TerrainArea* area = Square<TerrainArea>();
    // Capsules whose centres lie 0.4 on either side of the wall z = 0 are each pushed away from
    // it.
    for (float z : {-0.4f, 0.4f}) {
        Contacts contacts;
        ASSERT_TRUE(area->GetCapsuleIntersection(Capsule(Vector2(5, z), Vector2(1, 0), 1, 0.5f), contacts)) << z;
        ASSERT_EQ(contacts.size(), 1u);
        // The push is carried in the normal, whose length equals the distance, while the position
        // stays zero.
        EXPECT_EQ(contacts[0].position, Vector3::ZERO);
        EXPECT_EQ(contacts[0].normal.x, 0.0f);
        EXPECT_EQ(contacts[0].normal.y, 0.0f);
        EXPECT_NEAR(contacts[0].normal.z, z > 0 ? 0.35f : -0.35f, 1e-4f);  // out by radius 0.25 + 0.5 - 0.4
        EXPECT_NEAR(contacts[0].distance, 0.35f, 1e-4f);
    }
    Contacts contacts;
    // A capsule at the centre (5, 5) is too far from every wall. One at (50, 5) lies outside the
    // box.
    EXPECT_FALSE(area->GetCapsuleIntersection(Capsule(Vector2(5, 5), Vector2(1, 0), 1, 0.5f), contacts));
    EXPECT_FALSE(area->GetCapsuleIntersection(Capsule(Vector2(50, 5), Vector2(1, 0), 1, 0.5f), contacts));
    EXPECT_TRUE(contacts.empty());
}

TEST_F(TerrainAreaTest, TwoEqualPointsMakeAPostNotANaN) {
    // All three points coincide, so every edge has length zero.
    TerrainArea* area = Place<TerrainArea>(
        "Post",
        "\"Snap to ground\" 0\n[WayPoints] \"\"\n{\n\"Num WayPoints\" 3\n"
        "\"way point 00\" 0 0 0\n\"way point 01\" 0 0 0\n\"way point 02\" 0 0 0\n}\n",
        "TerrainArea");
    Contacts contacts;
    // The capsule is still pushed 0.25 along +x with a finite normal, although it has no edge
    // direction to normalize.
    ASSERT_TRUE(area->GetCapsuleIntersection(Capsule(Vector2(0.5f, 0), Vector2(0, 1), 0, 0.5f), contacts));
    for (const auto& contact : contacts) {
        EXPECT_NEAR(contact.normal.x, 0.25f, 1e-4f);
        EXPECT_EQ(contact.normal.z, 0.0f);
    }
}
