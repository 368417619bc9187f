/*
 * Exercises two box types from the math library: AABB, an axis-aligned box held as min and max
 * vertices, and Box, a half-extent box placed by a Matrix4. The tests cover the sentinel empty
 * state, growing by points and boxes, corner order, containment, overlap, ray segments, spheres,
 * separating-axis overlap and the penetration push. The fixture builds AABBs by writing their
 * fields directly and builds Boxes from a rotation about Y plus a centre. Reports(), inherited
 * from HostTest, captures printed output, so a test can check that Print wrote text or that other
 * calls wrote nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostTest.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Box.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"
#include "MathExpect.h"

namespace {

class BoxTest : public HostTest {
protected:
    // Writes the fields directly rather than adding vertices, so the result is exactly the given
    // min and max with no sentinel merging.
    static AABB Bounds(const Vector3& min, const Vector3& max) {
        AABB box;
        box.minVertex = min;
        box.maxVertex = max;
        return box;
    }
    // A box of half extents e centred at c, turned about Y.
    static Box Oriented(const Vector3& c, const Vector3& e, float angleY = 0.0f) {
        Matrix4 m = Matrix4::CreateRotationY(angleY);
        // The centre is written after the rotation is built, so c becomes the translation as given
        // instead of being turned with the box.
        m.SetTranslation(c.x, c.y, c.z);
        return Box(m, e);
    }
};

// Listed in the order GetCorners must produce: x changes first, then y, around the z-min face
// (indices 0 to 3) and then the z-max face (4 to 7); index 0 is the min vertex and index 6 is the
// max.
const Vector3 CORNERS[8] = {{0, 1, 2}, {3, 1, 2}, {3, 4, 2}, {0, 4, 2}, {0, 1, 5}, {3, 1, 5}, {3, 4, 5}, {0, 4, 5}};

}  // namespace

// The empty state has min greater than max on every axis, so even points and rays deep inside the
// sentinel range are rejected. The dimension is -10000 - 10000 = -20000 and the centre averages to
// zero.
TEST_F(BoxTest, EmptyBoxContainsAndMeetsNothing) {
    const AABB empty;
    EXPECT_EQ(empty.minVertex, Vector3(10000, 10000, 10000));
    EXPECT_EQ(empty.maxVertex, Vector3(-10000, -10000, -10000));
    EXPECT_FALSE(empty.IsInside(Vector3::ZERO));
    EXPECT_FALSE(empty.Intersects(Bounds({-5000, -5000, -5000}, {5000, 5000, 5000})));
    EXPECT_FALSE(empty.Intersects(Ray(Vector3(-20000, 0, 0), Vector3(1, 0, 0), 40000)));
    EXPECT_FALSE(empty.Intersects(Ray(Vector3::ZERO, Vector3(1, 1, 1), 100000)));
    EXPECT_EQ(empty.GetDimension(), Vector3(-20000, -20000, -20000));
    EXPECT_EQ(empty.GetCenter(), Vector3::ZERO);

    AABB one;
    // One vertex sets both min and max, because it lies below the +10000 sentinel min and above
    // the -10000 sentinel max.
    one.AddVertex(Vector3(1, -2, 3));
    EXPECT_EQ(one.minVertex, Vector3(1, -2, 3));
    EXPECT_EQ(one.maxVertex, Vector3(1, -2, 3));
    one.Reset();
    EXPECT_EQ(one.minVertex, empty.minVertex);
}

TEST_F(BoxTest, AddingAnEmptyBoxGrowsToTheSentinels) {
    // Kept as it is: the empty box's corners are added like any points.
    AABB box = Bounds({-1, -1, -1}, {1, 1, 1});
    // Mixing the sentinels gives corners with both +10000 and -10000 on every axis, so the box
    // stretches to ±10000.
    box.AddAABB(AABB());
    EXPECT_EQ(box.minVertex, Vector3(-10000, -10000, -10000));
    EXPECT_EQ(box.maxVertex, Vector3(10000, 10000, 10000));

    AABB merged = Bounds({0, 0, 0}, {1, 1, 1});
    // The merge works per axis: x min(0, -2) = -2, y keeps 0 over 0.5, y max(1, 3) = 3, and z
    // keeps 1 over 0.5.
    merged.AddAABB(Bounds({-2, 0.5f, 0}, {0.5f, 3, 0.5f}));
    EXPECT_EQ(merged.minVertex, Vector3(-2, 0, 0));
    EXPECT_EQ(merged.maxVertex, Vector3(1, 3, 1));
}

TEST_F(BoxTest, AddVerticesAndCorners) {
    AABB box;
    // A null array leaves the box empty even when the count is nonzero.
    box.AddVertices(nullptr, 5);
    EXPECT_EQ(box.minVertex, AABB().minVertex);
    box.AddVertices(CORNERS, 8);
    EXPECT_EQ(box.minVertex, Vector3(0, 1, 2));
    EXPECT_EQ(box.maxVertex, Vector3(3, 4, 5));
    Vector3 corners[8];
    box.GetCorners(corners);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(corners[i], CORNERS[i]) << i;
    }
    // Centre is (min + max) / 2, e.g. x (0 + 3) / 2 = 1.5; dimension is max - min.
    EXPECT_EQ(box.GetCenter(), Vector3(1.5f, 2.5f, 3.5f));
    EXPECT_EQ(box.GetDimension(), Vector3(3, 3, 3));
}

// Bounds are inclusive: a point on the face x = 2 is inside, and boxes that only share the corner
// (2, 2, 2) still overlap.
TEST_F(BoxTest, ContainmentAndOverlapIncludeTheBounds) {
    const AABB box = Bounds({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(box.IsInside(Vector3(2, 0, 1)));
    EXPECT_FALSE(box.IsInside(Vector3(2.001f, 0, 1)));
    EXPECT_TRUE(box.IsInside(Bounds({0, 0, 0}, {2, 1, 1})));
    EXPECT_FALSE(box.IsInside(Bounds({0, 0, -0.1f}, {2, 1, 1})));
    EXPECT_TRUE(box.Intersects(Bounds({2, 2, 2}, {3, 3, 3})));
    EXPECT_FALSE(box.Intersects(Bounds({2.01f, 0, 0}, {3, 3, 3})));
    EXPECT_FALSE(box.Intersects(Bounds({0, -3, 0}, {2, -0.5f, 2})));
    EXPECT_TRUE(box.Intersects(Bounds({-1, -1, -1}, {3, 3, 3})));
}

TEST_F(BoxTest, AABBAgainstRaySegments) {
    const AABB box = Bounds({0, 0, 0}, {2, 2, 2});
    struct Case {
        Ray ray;
        bool hit;
        const char* what;
    };
    // Length limits the segment. From x = -1, length 0.99 stops at -0.01 and misses, while length
    // 1 ends on the face x = 0. The "past the corner" ray is at y = 4.5 when x = 0 and only drops
    // to y = 2 at x = 2.5, which is beyond the box.
    const Case cases[] = {
        {Ray(Vector3(1, 1, 1), Vector3(1, 0, 0), 0), true, "inside, length 0"},
        {Ray(Vector3(-1, 1, 1), Vector3(1, 0, 0), 0), false, "outside, length 0"},
        {Ray(Vector3(-1, 1, 1), Vector3(1, 0, 0), 0.99f), false, "stops short"},
        {Ray(Vector3(-1, 1, 1), Vector3(1, 0, 0), 1), true, "ends on the face"},
        {Ray(Vector3(-1, 1, 1), Vector3(-1, 0, 0), 10), false, "points away"},
        {Ray(Vector3(5, 1, 1), Vector3(-1, 0, 0), 10), true, "from the far side"},
        {Ray(Vector3(-1, 3, 1), Vector3(1, 0, 0), 10), false, "passes above"},
        {Ray(Vector3(-1, -1, 1), Vector3(1, 1, 0), 3), true, "diagonal through the edge"},
        {Ray(Vector3(-1, 2.5f, 1), Vector3(1, -1, 0), 10), true, "diagonal into the top"},
        {Ray(Vector3(-1, 5.5f, 1), Vector3(1, -1, 0), 10), false, "diagonal past the corner"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.Intersects(c.ray), c.hit) << c.what;
    }
}

TEST_F(BoxTest, OrientedBoxSetKeepsTheOffsetInWorldAxes) {
    Matrix4 turn = Matrix4::CreateRotationY(Math::HALF_PI);
    turn.SetTranslation(10, 0, 0);
    // The min/max midpoint (1, 1, 1) is added to the translation (10, 0, 0) unrotated, giving (11,
    // 1, 1), and the extent is half of the size 2.
    const Box box(turn, Vector3(0, 0, 0), Vector3(2, 2, 2));
    // Not the turned offset: callers rely on the plain sum.
    EXPECT_TRUE(VectorNear(box.matrix.GetTranslation(), Vector3(11, 1, 1), 1e-6f));
    EXPECT_EQ(box.extent, Vector3(1, 1, 1));

    Box fromBounds;
    // Centre of (-1..3, 0..2, 2..4) is (1, 1, 3) and half its size (4, 2, 2) is (2, 1, 1).
    fromBounds.Set(Bounds({-1, 0, 2}, {3, 2, 4}), Matrix4::IDENTITY);
    EXPECT_EQ(fromBounds.matrix.GetTranslation(), Vector3(1, 1, 3));
    EXPECT_EQ(fromBounds.extent, Vector3(2, 1, 1));
    // Setting only a matrix replaces the placement and keeps the previous extent.
    fromBounds.Set(turn);
    EXPECT_TRUE(MatrixNear(fromBounds.matrix, turn, 0.0f));
    EXPECT_EQ(fromBounds.extent, Vector3(2, 1, 1));

    Vector3 axes[3];
    // For a quarter turn about Y, axes[0] is the box's local x direction in world terms, (0, 0,
    // -1), which matches the note on IsInside below.
    box.GetInverseRotation(axes);
    EXPECT_TRUE(VectorNear(axes[0], Vector3(0, 0, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(axes[2], Vector3(1, 0, 0), 1e-6f));
}

TEST_F(BoxTest, OrientedBoxContainsStrictly) {
    const Box flat;
    // A default Box contains not even the origin, because containment is strict.
    EXPECT_FALSE(flat.IsInside(Vector3::ZERO));
    const Box box = Oriented(Vector3(5, 0, 0), Vector3(2, 1, 0.5f), Math::HALF_PI);
    // Turned a quarter: its local x runs along world −z.
    EXPECT_TRUE(box.IsInside(Vector3(5, 0, 1.9f)));
    EXPECT_FALSE(box.IsInside(Vector3(6.9f, 0, 0)));
    EXPECT_TRUE(box.IsInside(Vector3(5.4f, 0.9f, -1.9f)));
    EXPECT_FALSE(box.IsInside(Vector3(5, 1, 0)));
    const Box axisAligned = Oriented(Vector3::ZERO, Vector3(1, 1, 1));
    EXPECT_FALSE(axisAligned.IsInside(Vector3(1, 0, 0)));
    EXPECT_TRUE(axisAligned.IsInside(Vector3(0.999f, 0, 0)));
}

TEST_F(BoxTest, OrientedCornersFollowTheAABBOrder) {
    // Half a turn maps local (x, y, z) to (-x, y, -z). Corner 0, local (-1, -2, -3), becomes (1,
    // -2, 3) + (1, 2, 3) = (2, 0, 6).
    const Box box = Oriented(Vector3(1, 2, 3), Vector3(1, 2, 3), Math::PI);
    Vector3 corners[8];
    box.GetCorners(corners);
    // Half a turn about Y flips x and z.
    EXPECT_TRUE(VectorNear(corners[0], Vector3(2, 0, 6), 1e-5f));
    EXPECT_TRUE(VectorNear(corners[6], Vector3(0, 4, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(corners[1], Vector3(0, 0, 6), 1e-5f));
}

TEST_F(BoxTest, OrientedBoxesSeparateOnAnyOfFifteenAxes) {
    const Box a = Oriented(Vector3::ZERO, Vector3(1, 1, 1));
    EXPECT_TRUE(a.Intersects(Oriented(Vector3(2, 0, 0), Vector3(1, 1, 1))));
    // Touching faces at distance 2 count as overlap; 2.0001 separates.
    EXPECT_FALSE(a.Intersects(Oriented(Vector3(2.0001f, 0, 0), Vector3(1, 1, 1))));
    EXPECT_TRUE(a.Intersects(Oriented(Vector3(0, 0, 2), Vector3(1, 1, 1))));
    EXPECT_FALSE(a.Intersects(Oriented(Vector3(0, 0, 2.0001f), Vector3(1, 1, 1))));
    // A box turned 45 degrees reaches sqrt(2) along its diagonal.
    const float quarterTurn = Math::PI / 4.0f;
    // The turned box reaches about 1.414 along x, so it touches a's face at 1 while its centre is
    // below about 2.414: 2.4 overlaps, 2.45 does not.
    EXPECT_TRUE(a.Intersects(Oriented(Vector3(2.4f, 0, 0), Vector3(1, 1, 1), quarterTurn)));
    EXPECT_FALSE(a.Intersects(Oriented(Vector3(2.45f, 0, 0), Vector3(1, 1, 1), quarterTurn)));
    // Separated only on an edge-edge axis.
    Matrix4 tilted = Matrix4::CreateRotationX(quarterTurn) * Matrix4::CreateRotationY(quarterTurn);
    tilted.SetTranslation(2.3f, 2.3f, 0);
    EXPECT_FALSE(a.Intersects(Box(tilted, Vector3(1, 1, 1))));
    tilted.SetTranslation(1.5f, 1.5f, 0);
    EXPECT_TRUE(a.Intersects(Box(tilted, Vector3(1, 1, 1))));

    // The AABB overload also counts touching at x = 1 as overlap.
    EXPECT_TRUE(a.Intersects(Bounds({1, -5, -5}, {3, 5, 5})));
    EXPECT_FALSE(a.Intersects(Bounds({1.01f, -5, -5}, {3, 5, 5})));
}

TEST_F(BoxTest, OrientedBoxAgainstRaySegments) {
    // Turned 45 degrees, the box's nearest point on the x axis is about 10 - 1.414 = 8.586, so a
    // segment of 8.6 reaches it and 8.5 does not.
    const Box box = Oriented(Vector3(10, 0, 0), Vector3(1, 1, 1), Math::PI / 4.0f);
    EXPECT_TRUE(box.Intersects(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0), 20), false));
    EXPECT_TRUE(box.Intersects(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0), 8.6f), false));
    EXPECT_FALSE(box.Intersects(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0), 8.5f), false));
    EXPECT_FALSE(box.Intersects(Ray(Vector3(0, 2, 0), Vector3(1, 0, 0), 20), false));
    EXPECT_TRUE(box.Intersects(Ray(Vector3(10, 0, 0), Vector3(0, 1, 0), 0), false));
    // Already local: tested against the box at the origin.
    EXPECT_TRUE(box.Intersects(Ray(Vector3(-5, 0, 0), Vector3(1, 0, 0), 10), true));
    EXPECT_FALSE(box.Intersects(Ray(Vector3(-5, 0, 0), Vector3(1, 0, 0), 3.9f), true));
    // Starting at y = 1.5 and climbing, this ray never comes down to the face y = 1.
    EXPECT_FALSE(box.Intersects(Ray(Vector3(-5, 1.5f, 0), Vector3(1, 0.1f, 0), 10), true));
}

TEST_F(BoxTest, OrientedBoxAgainstSpheres) {
    const Box box = Oriented(Vector3::ZERO, Vector3(1, 1, 1));
    // The sphere's near side is at 1.9 - 1 = 0.9, inside the face at 1; at 2.1 it stops at 1.1.
    // Near the corner (1, 1, 1), the distance is √1.08 ≈ 1.04 for 1.6 (a miss) and √0.75 ≈ 0.87
    // for 1.5 (a hit).
    EXPECT_TRUE(box.Intersects(Sphere(Vector3(1.9f, 0, 0), 1)));
    EXPECT_FALSE(box.Intersects(Sphere(Vector3(2.1f, 0, 0), 1)));
    EXPECT_FALSE(box.Intersects(Sphere(Vector3(1.6f, 1.6f, 1.6f), 1)));
    EXPECT_TRUE(box.Intersects(Sphere(Vector3(1.5f, 1.5f, 1.5f), 1)));
    // Kept as it is: near an edge but outside, no candidate axis separates.
    EXPECT_TRUE(box.Intersects(Sphere(Vector3(1.8f, 1.8f, 0), 1)));
    // None of these calls may print anything.
    EXPECT_EQ(Reports(), "");
}

TEST_F(BoxTest, GetIntersectionGivesTheSmallestPush) {
    const Box a = Oriented(Vector3::ZERO, Vector3(1, 1, 1));
    Vector3 penetration(9, 9, 9);
    // Overlap is 0.5 on x against 1.8 on y, so the push is along x. It points from the other box
    // towards this one, hence -0.5.
    EXPECT_TRUE(a.GetIntersection(Oriented(Vector3(1.5f, 0.2f, 0), Vector3(1, 1, 1)), penetration));
    EXPECT_TRUE(VectorNear(penetration, Vector3(-0.5f, 0, 0), 1e-6f));
    // Overlaps are 1.7, 0.2 and 1.9, so y wins, and the other box lies below, giving +0.2.
    EXPECT_TRUE(a.GetIntersection(Oriented(Vector3(0.3f, -1.8f, 0.1f), Vector3(1, 1, 1)), penetration));
    EXPECT_TRUE(VectorNear(penetration, Vector3(0, 0.2f, 0), 1e-6f));
    penetration = Vector3(9, 9, 9);
    // When the boxes do not overlap, the output vector is left untouched.
    EXPECT_FALSE(a.GetIntersection(Oriented(Vector3(2.5f, 0, 0), Vector3(1, 1, 1)), penetration));
    EXPECT_EQ(penetration, Vector3(9, 9, 9));
    // Same centre: there is no direction to push along.
    EXPECT_TRUE(a.GetIntersection(a, penetration));
    EXPECT_EQ(penetration, Vector3::ZERO);
    EXPECT_EQ(Reports(), "");
}

TEST_F(BoxTest, PrintWritesTheCorners) {
    // Print writes the name, then min and max with six decimals, inside braces.
    Bounds({0, 1, 2}, {3, 4, 5}).Print("bounds");
    EXPECT_EQ(Reports(),
              "bounds{\n   MinVertex: 0.000000 1.000000 2.000000\n   MaxVertex: 3.000000 4.000000 5.000000\n}\n");
}
