/*
 * Tests CollisionPrimitiveSphere, which keeps a model-space centre and radius. On SetTransform it
 * derives the world sphere that all queries read. The centre is scaled axis by axis and then moved
 * by the world matrix, and the radius grows by the largest scale component. A sphere contact
 * reports the circle where the two surfaces cross: its centre as position, its radius as distance
 * and the unit direction to the other sphere as normal. Capsule contacts write only the normal's x
 * and z, and ray contacts give the surface point the segment reaches.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "HostTest.h"
#include "Library/Collision/CollisionPrimitiveSphere.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Box.h"
#include "Library/Math/Capsule.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Ray.h"
#include "MathExpect.h"

namespace {

using Info = CollisionPrimitive::IntersectionInfo;

class CollisionPrimitiveSphereTest : public HostTest {
protected:
    // Radius 1 around the origin, untransformed.
    CollisionPrimitiveSphere ball{Vector3(0, 0, 0), 1.0f};
};

}  // namespace

TEST_F(CollisionPrimitiveSphereTest, WorldRadiusGrowsByTheLargestScale) {
    CollisionPrimitiveSphere primitive(Vector3(1, 2, 3), 1.0f);
    EXPECT_TRUE(primitive.IsInside(Vector3(1, 2, 3.9f)));

    // Scale (1, 1, 3) multiplies the radius by its largest component, 3, and moves the centre (1,
    // 2, 3) to (1, 2, 9). The next call starts again from the model values, so scale (2, 1, 1)
    // gives radius 2 and centre (2, 2, 3).
    primitive.SetTransform(Matrix4::IDENTITY, Vector3(1, 1, 3));
    EXPECT_FLOAT_EQ(primitive.sphere.radius, 3.0f);
    EXPECT_TRUE(VectorNear(primitive.sphere.position, Vector3(1, 2, 9), 1e-6f));

    primitive.SetTransform(Matrix4::IDENTITY, Vector3(2, 1, 1));
    EXPECT_FLOAT_EQ(primitive.sphere.radius, 2.0f);
    EXPECT_TRUE(VectorNear(primitive.sphere.position, Vector3(2, 2, 3), 1e-6f));
    // The model-space shape stays for the next element.
    EXPECT_EQ(primitive.radius, 1.0f);
}

TEST_F(CollisionPrimitiveSphereTest, CentreIsScaledBeforeTheWorldMatrixMovesIt) {
    CollisionPrimitiveSphere primitive(Vector3(1, 2, 3), 1.0f);
    Matrix4 world = Matrix4::CreateRotationY(Math::HALF_PI);
    world.SetTranslation(10, 0, 0);
    // After the quarter turn the point is (3, 2, -2), and the translation adds 10 to x.
    primitive.SetTransform(world, Vector3(2, 1, 1));
    // (2, 2, 3) turned a quarter about y (x to -z, z to x), then moved.
    EXPECT_TRUE(VectorNear(primitive.sphere.position, Vector3(13, 2, -2), 1e-5f));
}

TEST_F(CollisionPrimitiveSphereTest, QueriesReadTheWorldSphere) {
    // The sphere now has centre (0, 5, 0) and radius 2. Unlike the box's faces, its surface point
    // (0, 7, 0) counts as inside. The sphere at y = 8 with radius 1 lies exactly 2 + 1 away and
    // still counts as an overlap, as does the box whose face lies at y = 7.
    ball.SetTransform(Matrix4::CreateTranslation(0, 5, 0), Vector3(2, 2, 2));
    EXPECT_TRUE(ball.IsInside(Vector3(0, 7, 0)));  // the surface counts
    EXPECT_FALSE(ball.IsInside(Vector3(0, 0, 0)));
    EXPECT_TRUE(ball.Intersects(Sphere(Vector3(0, 8, 0), 1)));
    EXPECT_FALSE(ball.Intersects(Sphere(Vector3(0, 0, 0), 1)));
    EXPECT_TRUE(ball.Intersects(Box(Matrix4::CreateTranslation(0, 8, 0), Vector3(1, 1, 1))));
    EXPECT_FALSE(ball.Intersects(Box(Matrix4::IDENTITY, Vector3(1, 1, 1))));
    // The ray as a half-line: a short one pointing at the sphere hits.
    EXPECT_TRUE(ball.Intersects(Ray(Vector3(0, 20, 0), Vector3(0, -1, 0), 1)));
    EXPECT_FALSE(ball.Intersects(Ray(Vector3(0, 20, 0), Vector3(0, 1, 0), 100)));

    AABB bounds;
    ball.AddToAABB(bounds);
    EXPECT_TRUE(VectorNear(bounds.minVertex, Vector3(-2, 3, -2), 1e-6f));
    EXPECT_TRUE(VectorNear(bounds.maxVertex, Vector3(2, 7, 2), 1e-6f));

    Info info;
    // Unlike Intersects, GetRayIntersection keeps to the length. Going down from y = 10, the
    // segment of 10 enters the sphere at y = 7.
    ASSERT_TRUE(ball.GetRayIntersection(Ray(Vector3(0, 10, 0), Vector3(0, -1, 0), 10), info));
    EXPECT_TRUE(VectorNear(info.position, Vector3(0, 7, 0), 1e-5f));
}

// ---- Sphere contacts ----

namespace {

// One pair of spheres: the primitive at the origin with ownRadius, and the other sphere, whose
// centre gives the contact's direction.
struct SphereMeetCase {
    const char* name;
    float ownRadius;
    Sphere other;
    bool hit;
};

void PrintTo(const SphereMeetCase& c, std::ostream* os) { *os << c.name; }

class SphereMeet : public CollisionPrimitiveSphereTest, public ::testing::WithParamInterface<SphereMeetCase> {};

}  // namespace

// The test rebuilds a point on the circle by stepping the reported radius from its centre,
// perpendicular to the normal. That point must lie on both surfaces. On a miss the only
// requirement is that the normal is not NaN.
TEST_P(SphereMeet, TheCircleWhereTheSurfacesMeet) {
    const SphereMeetCase& c = GetParam();
    const CollisionPrimitiveSphere primitive(Vector3(0, 0, 0), c.ownRadius);
    Info info;
    ASSERT_EQ(primitive.GetSphereIntersection(c.other, info), c.hit);
    if (!c.hit) {
        EXPECT_FALSE(std::isnan(info.normal.x));
        return;
    }
    // Every point of the circle lies on both surfaces.
    const Vector3 towards = c.other.position / c.other.position.GetLength();
    EXPECT_TRUE(VectorNear(info.normal, towards, 1e-6f));
    const Vector3 rim = info.position + towards.CalcPerpendicularVector() *
                                            (info.distance / towards.CalcPerpendicularVector().GetLength());
    EXPECT_NEAR(rim.GetLength(), c.ownRadius, 1e-5f);
    EXPECT_NEAR((rim - c.other.position).GetLength(), c.other.radius, 1e-5f);
}

// With distance d between centres, the circle's plane lies (d² + r² - R²) / 2d from the own
// centre. EqualRadii gives 0.5 with circle radius √0.75, and Touching gives 1 with radius 0.
// CircleBehindTheCentre gives (6.25 + 1 - 9) / 5 = -0.35. CircleBeyondTheOther gives (6.25 + 9 -
// 1) / 5 = 2.85, past the other centre at 2.5.
INSTANTIATE_TEST_SUITE_P(
    Unit, SphereMeet,
    ::testing::Values(SphereMeetCase{"EqualRadii", 1, Sphere(Vector3(0, 1, 0), 1), true},
                      SphereMeetCase{"UnequalRadii", 2, Sphere(Vector3(3, 0, 0), 1.5f), true},
                      SphereMeetCase{"Touching", 1, Sphere(Vector3(0, 0, 2), 1), true},
                      SphereMeetCase{"Apart", 1, Sphere(Vector3(3, 0, 0), 1), false},
                      // Same centre: no direction and no circle (and no division by zero).
                      SphereMeetCase{"SameCentreEqualRadii", 1, Sphere(Vector3(0, 0, 0), 1), false},
                      SphereMeetCase{"SameCentreOtherRadius", 1, Sphere(Vector3(0, 0, 0), 2), false},
                      SphereMeetCase{"OtherWhollyInside", 3, Sphere(Vector3(0.5f, 0, 0), 1), false},
                      SphereMeetCase{"WhollyInsideTheOther", 1, Sphere(Vector3(0.2f, 0, 0), 3), false},
                      // The surfaces cross, but the circle lies behind this centre: no contact.
                      SphereMeetCase{"CircleBehindTheCentre", 1, Sphere(Vector3(2.5f, 0, 0), 3), false},
                      SphereMeetCase{"CircleBeyondTheOther", 3, Sphere(Vector3(2.5f, 0, 0), 1), false}));

TEST_F(CollisionPrimitiveSphereTest, EqualSpheresOneApartMeetHalfway) {
    Info info;
    // With d = 1 the plane lies at (1 + 1 - 1) / 2 = 0.5 and the circle's radius is √(1 - 0.5²) =
    // √0.75.
    ASSERT_TRUE(ball.GetSphereIntersection(Sphere(Vector3(1, 0, 0), 1), info));
    EXPECT_TRUE(VectorNear(info.position, Vector3(0.5f, 0, 0), 1e-6f));
    EXPECT_NEAR(info.distance, std::sqrt(0.75f), 1e-6f);
    EXPECT_TRUE(VectorNear(info.normal, Vector3(1, 0, 0), 1e-6f));
}

TEST_F(CollisionPrimitiveSphereTest, MissStillWritesTheOffsetAsNormal) {
    Info info;
    info.position = Vector3(9, 9, 9);
    info.distance = 9;
    // The offset (3, 4, 0) has length 5, more than the sum of radii, 2. It is still written,
    // unnormalised, as the normal, while position and distance keep the caller's values.
    ASSERT_FALSE(ball.GetSphereIntersection(Sphere(Vector3(3, 4, 0), 1), info));
    EXPECT_TRUE(VectorNear(info.normal, Vector3(3, 4, 0), 0.0f));
    EXPECT_TRUE(VectorNear(info.position, Vector3(9, 9, 9), 0.0f));
    EXPECT_EQ(info.distance, 9.0f);
}

// ---- Capsule contacts ----

TEST_F(CollisionPrimitiveSphereTest, CapsuleIsPushedAwayFromTheScaledSphere) {
    // Scale (1, 1, 3) gives radius 3. The capsule axis at x = 4.5 then lies within 3 + 2 = 5 of
    // the centre, so the push is 0.5 along +x. With normal.y cleared, the distance equals that
    // push. At scale 1 the reach is 1 + 2, short of 4.5.
    ball.SetTransform(Matrix4::IDENTITY, Vector3(1, 1, 3));
    // Along z at x = 4.5 with radius 2: within 3 + 2 of the centre only with the scaled radius.
    const Capsule walker(Vector2(4.5f, 0), Vector2(0, 1), 1, 2);
    Info info;
    info.normal.y = 0.0f;
    ASSERT_TRUE(ball.GetCapsuleIntersection(walker, info));
    EXPECT_TRUE(VectorNear(info.normal, Vector3(0.5f, 0, 0), 1e-5f));
    EXPECT_NEAR(info.distance, 0.5f, 1e-5f);

    ball.SetTransform(Matrix4::IDENTITY, Vector3(1, 1, 1));
    EXPECT_FALSE(ball.GetCapsuleIntersection(walker, info));
}

TEST_F(CollisionPrimitiveSphereTest, CapsuleContactsOnTheGround) {
    struct Case {
        const char* name;
        Capsule capsule;
        bool hit;
        Vector3 normal;  // y is what the caller put there
    };
    // Every case starts with normal (8, 3, 8). A hit replaces x and z with the push: 1 + 1 - 1.5 =
    // 0.5 along +x, or 1 + 1 - 1.75 = 0.25 along -z. A miss sets x and z to zero. In all four
    // cases y and the position keep the caller's values.
    const Case cases[] = {
        {"FromPlusX", Capsule(Vector2(1.5f, 0), Vector2(0, 1), 1, 1), true, Vector3(0.5f, 3, 0)},
        {"FromMinusZ", Capsule(Vector2(0, -1.75f), Vector2(1, 0), 2, 1), true, Vector3(0, 3, -0.25f)},
        {"Apart", Capsule(Vector2(5, 5), Vector2(1, 0), 1, 1), false, Vector3(0, 3, 0)},
        // The sphere's centre on the capsule's axis gives no direction to push.
        {"CentreOnTheAxis", Capsule(Vector2(0, 0), Vector2(1, 0), 1, 1), false, Vector3(0, 3, 0)},
    };
    for (const Case& c : cases) {
        Info info;
        info.normal = Vector3(8, 3, 8);
        info.position = Vector3(9, 9, 9);
        EXPECT_EQ(ball.GetCapsuleIntersection(c.capsule, info), c.hit) << c.name;
        EXPECT_TRUE(VectorNear(info.normal, c.normal, 1e-5f)) << c.name;
        EXPECT_TRUE(VectorNear(info.position, Vector3(9, 9, 9), 0.0f)) << c.name;
    }
}

TEST_F(CollisionPrimitiveSphereTest, CapsuleDistanceCountsTheCallersHeight) {
    Info info;
    info.normal.y = 2.0f;
    // The 0.5 push on x joins the caller's y of 2, so the distance is √(0.5² + 2²) = √4.25.
    ASSERT_TRUE(ball.GetCapsuleIntersection(Capsule(Vector2(1.5f, 0), Vector2(0, 1), 1, 1), info));
    EXPECT_NEAR(info.distance, std::sqrt(4.25f), 1e-5f);
}

// ---- Ray contacts ----

namespace {

// One segment against the unit sphere, with the expected surface point and outward normal.
struct SphereRayCase {
    const char* name;
    Ray ray;
    bool hit;
    Vector3 position;
    Vector3 normal;
};

void PrintTo(const SphereRayCase& c, std::ostream* os) { *os << c.name; }

class SphereRay : public CollisionPrimitiveSphereTest, public ::testing::WithParamInterface<SphereRayCase> {};

}  // namespace

TEST_P(SphereRay, WhereTheSegmentMeetsTheSurface) {
    const SphereRayCase& c = GetParam();
    Info info;
    // Position and distance start at 9, so a miss can be seen to leave them. On a hit the test
    // expects the distance to read 0.
    info.position = Vector3(9, 9, 9);
    info.distance = 9;
    ASSERT_EQ(ball.GetRayIntersection(c.ray, info), c.hit);
    if (c.hit) {
        EXPECT_TRUE(VectorNear(info.position, c.position, 1e-5f));
        EXPECT_TRUE(VectorNear(info.normal, c.normal, 1e-5f));
        EXPECT_NEAR(info.distance, 0.0f, 1e-5f);
    } else {
        EXPECT_TRUE(VectorNear(info.position, Vector3(9, 9, 9), 0.0f));
        EXPECT_EQ(info.distance, 9.0f);
    }
}

// The segment itself must reach the surface. Grazes touches (0, 1, 0) after 5, but with length 4
// it ends at x = -1 and misses. EndsInside stops at x = -0.5, past the entry at -1, so it hits.
// StopsShort ends at x = -2.
INSTANTIATE_TEST_SUITE_P(
    Unit, SphereRay,
    ::testing::Values(
        SphereRayCase{"Enters", Ray(Vector3(-5, 0, 0), Vector3(1, 0, 0), 10), true, Vector3(-1, 0, 0),
                      Vector3(-1, 0, 0)},
        SphereRayCase{"EndsInside", Ray(Vector3(-5, 0, 0), Vector3(1, 0, 0), 4.5f), true, Vector3(-1, 0, 0),
                      Vector3(-1, 0, 0)},
        // From inside, where it leaves.
        SphereRayCase{"StartsInside", Ray(Vector3(0, 0, 0), Vector3(0, 0, 1), 5), true, Vector3(0, 0, 1),
                      Vector3(0, 0, 1)},
        SphereRayCase{"Grazes", Ray(Vector3(-5, 1, 0), Vector3(1, 0, 0), 10), true, Vector3(0, 1, 0),
                      Vector3(0, 1, 0)},
        SphereRayCase{"GrazesBeyondItsEnd", Ray(Vector3(-5, 1, 0), Vector3(1, 0, 0), 4), false, Vector3(),
                      Vector3()},
        SphereRayCase{"StopsShort", Ray(Vector3(-5, 0, 0), Vector3(1, 0, 0), 3), false, Vector3(), Vector3()},
        SphereRayCase{"PointsAway", Ray(Vector3(-5, 0, 0), Vector3(-1, 0, 0), 10), false, Vector3(), Vector3()},
        SphereRayCase{"PassesBeside", Ray(Vector3(-5, 1.5f, 0), Vector3(1, 0, 0), 10), false, Vector3(),
                      Vector3()},
        // A segment without length has no surface point (and nothing to divide by).
        SphereRayCase{"NoLength", Ray(Vector3(0, 0, 0), Vector3(1, 0, 0), 0), false, Vector3(), Vector3()},
        SphereRayCase{"NoDirection", Ray(Vector3(0, 0, 0), Vector3(0, 0, 0), 5), false, Vector3(), Vector3()}));
