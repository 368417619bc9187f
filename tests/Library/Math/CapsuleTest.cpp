#include <gtest/gtest.h>

#include <cmath>

#include "HostTest.h"
#include "Library/Math/Box.h"
#include "Library/Math/Capsule.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"

namespace {

class CapsuleTest : public HostTest {
protected:
    // Along x through the origin, axis from -2 to 2, radius 1.
    Capsule bar{Vector2(0, 0), Vector2(1, 0), 2.0f, 1.0f};
};

void ExpectVector(const Vector2& actual, float x, float y) {
    EXPECT_NEAR(actual.x, x, 1e-5f);
    EXPECT_NEAR(actual.y, y, 1e-5f);
}

}  // namespace

TEST_F(CapsuleTest, DefaultShape) {
    const Capsule capsule;
    EXPECT_EQ(capsule.direction, Vector2(1, 0));
    EXPECT_EQ(capsule.extent, 1.0f);
    EXPECT_EQ(capsule.radius, 1.0f);
}

TEST_F(CapsuleTest, PointDistanceToTheAxisSegment) {
    Vector2 diff;
    EXPECT_FLOAT_EQ(bar.GetDistanceTo(Vector2(-5, 0), diff), 3.0f);
    ExpectVector(diff, 3, 0);
    EXPECT_FLOAT_EQ(bar.GetDistanceTo(Vector2(5, 0), diff), 3.0f);
    ExpectVector(diff, -3, 0);
    EXPECT_FLOAT_EQ(bar.GetDistanceTo(Vector2(1, 2), diff), 2.0f);
    ExpectVector(diff, 0, -2);
}

TEST_F(CapsuleTest, PointInsideIsPushedOut) {
    Vector2 out;
    ASSERT_TRUE(bar.CollidesWith(Vector2(0, 0.5f), out));
    ExpectVector(out, 0, 0.5f);
    EXPECT_FALSE(bar.CollidesWith(Vector2(0, 1.5f), out));
    // On the axis there is no direction to leave by.
    EXPECT_FALSE(bar.CollidesWith(Vector2(1, 0), out));
}

TEST_F(CapsuleTest, SphereAgainstCapsule) {
    Vector2 out;
    ASSERT_TRUE(bar.CollidesWith(Sphere(Vector3(0, 7, 1.5f), 1.0f), out));
    ExpectVector(out, 0, 0.5f);
    EXPECT_FALSE(bar.CollidesWith(Sphere(Vector3(0, 0, 2.5f), 1.0f), out));
    // A centre on the axis has no direction, however big the sphere.
    EXPECT_FALSE(bar.CollidesWith(Sphere(Vector3(1, 0, 0), 100.0f), out));
}

TEST_F(CapsuleTest, SegmentDistances) {
    struct Case {
        Capsule other;
        float distance;
        float diffX, diffY;
    };
    const Case cases[] = {
        // Parallel, overlapping in x: the middle of the overlap on both axes.
        {Capsule(Vector2(1, 1), Vector2(1, 0), 1, 1), 1.0f, 0, -1},
        // Parallel but opposite direction.
        {Capsule(Vector2(0, -3), Vector2(-1, 0), 1, 1), 3.0f, 0, 3},
        // Perpendicular, beyond the end: end point to the other's axis.
        {Capsule(Vector2(5, 0), Vector2(0, 1), 1, 1), 3.0f, -3, 0},
        // Perpendicular and crossing.
        {Capsule(Vector2(1, 0), Vector2(0, 1), 2, 1), 0.0f, 0, 0},
        // Skewed, nearest at both ends.
        {Capsule(Vector2(4, 3), Vector2(0.6f, 0.8f), 1, 1), std::sqrt(6.8f), -1.4f, -2.2f},
    };
    for (const Case& c : cases) {
        Vector2 diff;
        const float distance = bar.GetDistanceTo(c.other, diff);
        EXPECT_NEAR(distance, c.distance, 1e-4f);
        EXPECT_NEAR(distance, diff.GetLength(), 1e-4f);
        if (c.distance > 0) {
            ExpectVector(diff, c.diffX, c.diffY);
        } else {
            EXPECT_NEAR(distance, 0.0f, 1e-5f);
        }
    }
}

TEST_F(CapsuleTest, CapsulesPushEachOtherApart) {
    Vector2 out;
    const Capsule near(Vector2(0, 1.5f), Vector2(1, 0), 1, 1);
    ASSERT_TRUE(bar.CollidesWith(near, out));
    // Moves the other capsule away: from this axis towards it.
    ExpectVector(out, 0, 0.5f);
    const Capsule crossing(Vector2(0, 0), Vector2(0, 1), 3, 1);
    EXPECT_FALSE(bar.CollidesWith(crossing, out));
    const Capsule far(Vector2(0, 2), Vector2(1, 0), 1, 1);
    EXPECT_FALSE(bar.CollidesWith(far, out));
}

TEST_F(CapsuleTest, BoxFootprintBecomesACapsule) {
    // 4 by 2 footprint centred at (10, 0): a capsule along x, radius 1, extent 1.
    Matrix4 at = Matrix4::IDENTITY;
    at.SetTranslation(10, 0, 0);
    const Box box(at, Vector3(2, 5, 1));
    const Capsule walker(Vector2(10, 1.5f), Vector2(1, 0), 0.5f, 1.0f);
    Vector2 out;
    ASSERT_TRUE(walker.CollidesWith(box, out));
    // Footprint radius 1 + walker radius 1 = reach 2 at distance 1.5.
    ExpectVector(out, 0, 0.5f);
    const Capsule beyondEnd(Vector2(13.5f, 0), Vector2(0, 1), 0.0f, 1.0f);
    // The footprint axis ends at x = 11: distance 2.5 >= reach 2.
    EXPECT_FALSE(beyondEnd.CollidesWith(box, out));
    const Capsule cornerNear(Vector2(12.8f, 0), Vector2(0, 1), 0.0f, 1.0f);
    ASSERT_TRUE(cornerNear.CollidesWith(box, out));
    ExpectVector(out, 0.2f, 0);
}

TEST_F(CapsuleTest, GroundOverloadsWriteOnlyXAndZ) {
    Vector3 out(9, 9, 9);
    ASSERT_TRUE(bar.CollidesWith(Vector3(0, 100, 0.5f), out));
    EXPECT_FLOAT_EQ(out.y, 9.0f);
    EXPECT_NEAR(out.z, 0.5f, 1e-5f);
    out = Vector3(9, 9, 9);
    EXPECT_FALSE(bar.CollidesWith(Sphere(Vector3(0, 0, 10), 1), out));
    EXPECT_EQ(out, Vector3(0, 9, 0));
}

TEST_F(CapsuleTest, BoundingSphere) {
    const Capsule capsule(Vector2(3, 4), Vector2(1, 0), 2, 0.5f);
    const Sphere sphere = capsule.GetBoundingSphere(2);
    EXPECT_EQ(sphere.position, Vector3(3, 2, 4));
    EXPECT_FLOAT_EQ(sphere.radius, 2.5f);
}

TEST(CylinderTest, OnlyAxialAndCrossingRaysCanHit) {
    const Cylinder cylinder(Vector3(0, 0, 0), Vector3(0, 1, 0), 1.0f, 2.0f);
    // Along the axis: inside the radius hits, whatever the height.
    EXPECT_TRUE(cylinder.Intersects(Ray(Vector3(0.5f, -100, 0), Vector3(0, 1, 0), 1), 0));
    EXPECT_FALSE(cylinder.Intersects(Ray(Vector3(1.5f, 0, 0), Vector3(0, 1, 0), 1), 0));
    // Across the axis, within the height.
    EXPECT_TRUE(cylinder.Intersects(Ray(Vector3(-5, 0.5f, 0), Vector3(1, 0, 0), 1), 0));
    EXPECT_FALSE(cylinder.Intersects(Ray(Vector3(-5, 1.5f, 0), Vector3(1, 0, 0), 1), 0));
    EXPECT_FALSE(cylinder.Intersects(Ray(Vector3(-5, 0, 3), Vector3(1, 0, 0), 1), 0));
    // Slanted never hits.
    EXPECT_FALSE(cylinder.Intersects(Ray(Vector3(0, 0, 0), Vector3(1, 1, 0), 1), 0));
    EXPECT_EQ(Cylinder().GetHeight(), 1.0f);
}
