/*
 * Tests CollisionPrimitiveBox, which keeps a model-space offset matrix and extent. SetTransform,
 * given a world matrix and a scale, derives from them the world-space box that every query reads.
 * The scale moves the offset's translation and stretches the extent axis by axis before the world
 * matrix applies, and the offset's rotation stays unscaled. Because the model values are kept,
 * each SetTransform starts afresh from them. Queries cover point containment, overlap with
 * spheres, rays and boxes, the enclosing AABB, and contacts reported as a depth, a normal and a
 * position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "HostTest.h"
#include "Library/Collision/CollisionPrimitiveBox.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Capsule.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"
#include "MathExpect.h"

namespace {

using Info = CollisionPrimitive::IntersectionInfo;

class CollisionPrimitiveBoxTest : public HostTest {
protected:
    // A 2 × 2 × 2 cube around the origin, untransformed.
    CollisionPrimitiveBox cube{Matrix4::IDENTITY, Vector3(1, 1, 1)};
};

}  // namespace

TEST_F(CollisionPrimitiveBoxTest, UntransformedPrimitiveIsTheModelSpaceBox) {
    // With no SetTransform the world box is the model box: centre (5, 0, 0) and half-sizes (1, 2,
    // 3). The point (5.5, 1.5, 2.5) therefore lies 0.5, 1.5 and 2.5 from the centre, inside on
    // every axis.
    const CollisionPrimitiveBox primitive(Matrix4::CreateTranslation(5, 0, 0), Vector3(1, 2, 3));
    EXPECT_TRUE(primitive.IsInside(Vector3(5.5f, 1.5f, 2.5f)));
    EXPECT_FALSE(primitive.IsInside(Vector3(0, 0, 0)));
}

TEST_F(CollisionPrimitiveBoxTest, ScalingMovesTheOffsetAndStretchesTheExtent) {
    CollisionPrimitiveBox primitive(Matrix4::CreateTranslation(1, 0, 0), Vector3(1, 2, 3));
    // A scale of 2 turns the offset's translation (1, 0, 0) into (2, 0, 0) and the half-sizes (1,
    // 2, 3) into (2, 4, 6).
    primitive.SetTransform(Matrix4::IDENTITY, Vector3(2, 2, 2));
    EXPECT_TRUE(VectorNear(primitive.box.matrix.GetTranslation(), Vector3(2, 0, 0), 1e-6f));
    EXPECT_TRUE(VectorNear(primitive.box.extent, Vector3(2, 4, 6), 1e-6f));
    // The model-space shape stays for the next element.
    EXPECT_TRUE(VectorNear(primitive.offset.GetTranslation(), Vector3(1, 0, 0), 0.0f));
    EXPECT_TRUE(VectorNear(primitive.extent, Vector3(1, 2, 3), 0.0f));
}

TEST_F(CollisionPrimitiveBoxTest, OffsetIsAppliedBeforeTheWorldMatrixAndItsRotationIsNotScaled) {
    Matrix4 offset = Matrix4::CreateRotationY(Math::HALF_PI);
    offset.SetTranslation(1, 0, 0);
    CollisionPrimitiveBox primitive(offset, Vector3(1, 1, 1));
    primitive.SetTransform(Matrix4::CreateTranslation(0, 0, 5), Vector3(2, 3, 4));
    // The scaled offset (2, 0, 0) moved by the world matrix; the other order would give (7, 0, 0).
    EXPECT_TRUE(VectorNear(primitive.box.matrix.GetTranslation(), Vector3(2, 0, 5), 1e-5f));
    // The extent is multiplied by the scale axis by axis, (1, 1, 1) times (2, 3, 4), although the
    // box stays turned a quarter about y. Its right therefore points along world -z and its
    // direction along world +x.
    EXPECT_TRUE(VectorNear(primitive.box.extent, Vector3(2, 3, 4), 1e-6f));
    EXPECT_TRUE(VectorNear(primitive.box.matrix.GetRight(), Vector3(0, 0, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(primitive.box.matrix.GetDir(), Vector3(1, 0, 0), 1e-6f));
}

TEST_F(CollisionPrimitiveBoxTest, QueriesReadTheWorldBox) {
    // Moved to x = 10, the cube spans 9 to 11 on x. The sphere at 12 with radius 1.5 reaches 10.5,
    // inside the cube. The ray from 5 with length 6 ends at 11, past the face at 9, while length 3
    // stops at 8. The box at 11.5 spans 10.5 to 12.5 and overlaps, but the box at the origin does
    // not.
    cube.SetTransform(Matrix4::CreateTranslation(10, 0, 0), Vector3(1, 1, 1));
    EXPECT_TRUE(cube.IsInside(Vector3(10.5f, 0, 0)));
    EXPECT_FALSE(cube.IsInside(Vector3(0, 0, 0)));
    EXPECT_TRUE(cube.Intersects(Sphere(Vector3(12, 0, 0), 1.5f)));
    EXPECT_FALSE(cube.Intersects(Sphere(Vector3(0, 0, 0), 1.5f)));
    EXPECT_TRUE(cube.Intersects(Ray(Vector3(5, 0, 0), Vector3(1, 0, 0), 6)));
    EXPECT_FALSE(cube.Intersects(Ray(Vector3(5, 0, 0), Vector3(1, 0, 0), 3)));
    EXPECT_TRUE(cube.Intersects(Box(Matrix4::CreateTranslation(11.5f, 0, 0), Vector3(1, 1, 1))));
    EXPECT_FALSE(cube.Intersects(Box(Matrix4::IDENTITY, Vector3(1, 1, 1))));
    // Faces are outside.
    EXPECT_FALSE(cube.IsInside(Vector3(11, 0, 0)));

    AABB bounds;
    cube.AddToAABB(bounds);
    EXPECT_TRUE(VectorNear(bounds.minVertex, Vector3(9, -1, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(bounds.maxVertex, Vector3(11, 1, 1), 1e-6f));
}

TEST_F(CollisionPrimitiveBoxTest, AABBHoldsTheCornersOfATurnedBox) {
    CollisionPrimitiveBox primitive(Matrix4::CreateRotationY(Math::PI / 4), Vector3(1, 1, 1));
    primitive.SetTransform(Matrix4::IDENTITY, Vector3(1, 1, 1));
    AABB bounds;
    primitive.AddToAABB(bounds);
    // Turned 45 degrees about y, a corner such as (1, y, 1) swings onto the x or z axis at
    // distance √2. The bounds therefore reach ±√2 on x and z, while y stays ±1.
    const float r = std::sqrt(2.0f);
    EXPECT_TRUE(VectorNear(bounds.minVertex, Vector3(-r, -1, -r), 1e-5f));
    EXPECT_TRUE(VectorNear(bounds.maxVertex, Vector3(r, 1, r), 1e-5f));
}

// ---- Sphere contacts ----

namespace {

// One expected sphere contact against the fixture's cube. PrintTo lets gtest show just its name
// when a case fails.
struct SphereContactCase {
    const char* name;
    Sphere sphere;
    bool hit;
    float distance;  // the smallest penetration
    Vector3 normal;  // from the box towards the sphere
};

void PrintTo(const SphereContactCase& c, std::ostream* os) { *os << c.name; }

class BoxSphereContact : public CollisionPrimitiveBoxTest,
                         public ::testing::WithParamInterface<SphereContactCase> {};

// The unit diagonal (1, 1, 1) / √3 has this value in each component.
const float INV_SQRT3 = 1.0f / std::sqrt(3.0f);

}  // namespace

// Expected depths are extent + radius minus the centre's distance along an axis, taking the
// smallest. FacePlusX gives 1 + 1 - 1.5 = 0.5. CentreInside gives 1.25 on x and z but 1 + 0.25 -
// 0.5 = 0.75 on y, so y wins. The position is the box centre.
TEST_P(BoxSphereContact, PenetrationAlongTheShallowestAxis) {
    const SphereContactCase& c = GetParam();
    Info info;
    ASSERT_EQ(cube.GetSphereIntersection(c.sphere, info), c.hit);
    if (c.hit) {
        EXPECT_NEAR(info.distance, c.distance, 1e-5f);
        EXPECT_TRUE(VectorNear(info.normal, c.normal, 1e-5f));
        EXPECT_TRUE(VectorNear(info.position, Vector3(0, 0, 0), 0.0f));
    }
}

// Along the diagonal the cube reaches 3 / √3 = √3, and a centre at (1.5, 1.5, 1.5) lies 4.5 / √3
// along it. That gives a depth of about 0.13, less than 0.5 on each face axis. At 1.6 the diagonal
// gives about -0.04, a gap. BesideEdge ties x and y at 0.2 and expects x.
INSTANTIATE_TEST_SUITE_P(
    Cube, BoxSphereContact,
    ::testing::Values(
        SphereContactCase{"FacePlusX", Sphere(Vector3(1.5f, 0, 0), 1), true, 0.5f, Vector3(1, 0, 0)},
        SphereContactCase{"FaceMinusZ", Sphere(Vector3(0.2f, 0, -1.75f), 1), true, 0.25f, Vector3(0, 0, -1)},
        SphereContactCase{"CentreInside", Sphere(Vector3(0, 0.5f, 0), 0.25f), true, 0.75f, Vector3(0, 1, 0)},
        // Near a corner the corner axis is the shallowest.
        SphereContactCase{"Corner", Sphere(Vector3(1.5f, 1.5f, 1.5f), 1), true, std::sqrt(3.0f) + 1 - 4.5f * INV_SQRT3,
                          Vector3(INV_SQRT3, INV_SQRT3, INV_SQRT3)},
        // Within reach of all three face axes, but the corner axis separates.
        SphereContactCase{"BeyondCorner", Sphere(Vector3(1.6f, 1.6f, 1.6f), 1), false, 0, Vector3()},
        SphereContactCase{"BeyondFace", Sphere(Vector3(0, -2.5f, 0), 1), false, 0, Vector3()},
        // Only four axes are tried: a sphere beside an edge, clear of the box, still
        // reports a contact (the terrain accepts it).
        SphereContactCase{"BesideEdge", Sphere(Vector3(1.8f, 1.8f, 0), 1), true, 0.2f, Vector3(1, 0, 0)}));

TEST_F(CollisionPrimitiveBoxTest, SphereContactNormalIsInWorldAxes) {
    // The rotation then translation puts the box centre at (0, 0, 10) with half-size 2 along world
    // z. The sphere at z = 7.5 lies 2.5 from the centre, so the depth is 2 + 1 - 2.5 = 0.5 and the
    // normal points to -z. The position is the world centre.
    cube.SetTransform(Matrix4::CreateRotationY(Math::HALF_PI) * Matrix4::CreateTranslation(0, 0, 10),
                      Vector3(2, 1, 1));
    // The box's local x (extent 2) now runs along world -z.
    Info info;
    ASSERT_TRUE(cube.GetSphereIntersection(Sphere(Vector3(0, 0, 7.5f), 1), info));
    EXPECT_NEAR(info.distance, 0.5f, 1e-5f);
    EXPECT_TRUE(VectorNear(info.normal, Vector3(0, 0, -1), 1e-5f));
    EXPECT_TRUE(VectorNear(info.position, Vector3(0, 0, 10), 1e-5f));
}

// ---- Capsule contacts ----

TEST_F(CollisionPrimitiveBoxTest, CapsuleIsPushedOutOfTheFootprint) {
    // A 4 × 2 footprint: a capsule along x with radius 1 and extent 1.
    CollisionPrimitiveBox slab(Matrix4::IDENTITY, Vector3(2, 5, 1));
    // The slab's footprint is x in -2..2 and z in -1..1. The walker at z = 1.5 with radius 1
    // reaches z = 0.5, half a unit past the edge at z = 1. The normal carries that 0.5 push along
    // +z rather than a unit direction, and the distance equals it. In the corner case below, the
    // segment's end (2.25, 1.3) lies about 0.39 from the corner, within the radius of 0.5.
    const Capsule walker(Vector2(0, 1.5f), Vector2(1, 0), 1, 1);
    Info info;
    ASSERT_TRUE(slab.GetCapsuleIntersection(walker, info));
    EXPECT_TRUE(VectorNear(info.normal, Vector3(0, 0, 0.5f), 1e-5f));
    EXPECT_NEAR(info.distance, 0.5f, 1e-5f);
    EXPECT_TRUE(VectorNear(info.position, Vector3(), 0.0f));

    // The footprint's corners are rounded off: a capsule that overlaps the corner (2, 1) passes.
    EXPECT_FALSE(slab.GetCapsuleIntersection(Capsule(Vector2(2.3f, 1.3f), Vector2(1, 0), 0.05f, 0.5f), info));
}

// A miss sets the normal's x and z to zero and keeps the y the caller stored.
TEST_F(CollisionPrimitiveBoxTest, CapsuleMissZeroesTheGroundComponentsOnly) {
    Info info;
    info.normal = Vector3(4, 7, 4);
    EXPECT_FALSE(cube.GetCapsuleIntersection(Capsule(Vector2(10, 10), Vector2(1, 0), 1, 1), info));
    EXPECT_TRUE(VectorNear(info.normal, Vector3(0, 7, 0), 0.0f));
}

TEST_F(CollisionPrimitiveBoxTest, CapsuleDistanceCountsTheCallersHeight) {
    CollisionPrimitiveBox slab(Matrix4::IDENTITY, Vector3(2, 5, 1));
    Info info;
    info.normal.y = 2.0f;
    // The caller's y of 2 stays in the normal beside the 0.5 push on z. The distance is the length
    // of the whole normal, √(2² + 0.5²) = √4.25.
    ASSERT_TRUE(slab.GetCapsuleIntersection(Capsule(Vector2(0, 1.5f), Vector2(1, 0), 1, 1), info));
    EXPECT_TRUE(VectorNear(info.normal, Vector3(0, 2, 0.5f), 1e-5f));
    EXPECT_NEAR(info.distance, std::sqrt(4.25f), 1e-5f);
}

// ---- Ray contacts ----

TEST_F(CollisionPrimitiveBoxTest, RayEndingInsideGivesHowFarItsEndLiesBehindTheFace) {
    Info info;
    // The ray from x = -4 with length 5 ends at x = 1. It enters at x = -1, so its end lies 2
    // behind the entry face. The entry point becomes the position, and the face's outward normal
    // becomes the normal.
    ASSERT_TRUE(cube.GetRayIntersection(Ray(Vector3(-4, 0, 0), Vector3(1, 0, 0), 5), info));
    EXPECT_FLOAT_EQ(info.distance, 2.0f);
    EXPECT_TRUE(VectorNear(info.normal, Vector3(-1, 0, 0), 1e-6f));
    EXPECT_TRUE(VectorNear(info.position, Vector3(-1, 0, 0), 1e-5f));

    // Passing right through, the end lies 4 behind the entry face.
    ASSERT_TRUE(cube.GetRayIntersection(Ray(Vector3(-4, 0.5f, 0), Vector3(1, 0, 0), 7), info));
    EXPECT_FLOAT_EQ(info.distance, 4.0f);
    EXPECT_TRUE(VectorNear(info.position, Vector3(-1, 0.5f, 0), 1e-5f));
}

TEST_F(CollisionPrimitiveBoxTest, RayMissesLeaveTheStartingDistance) {
    struct Case {
        const char* name;
        Ray ray;
    };
    // Each ray either reaches no face or starts inside, where it enters none. After a miss the
    // distance reads 100000 and the position keeps the caller's value.
    const Case cases[] = {
        {"StopsShortOfTheFace", Ray(Vector3(-4, 0, 0), Vector3(1, 0, 0), 2)},
        {"StartsInside", Ray(Vector3(0, 0, 0), Vector3(1, 0, 0), 5)},
        {"PointsAway", Ray(Vector3(-4, 0, 0), Vector3(-1, 0, 0), 10)},
        {"PassesBeside", Ray(Vector3(-4, 1.5f, 0), Vector3(1, 0, 0), 10)},
    };
    for (const Case& c : cases) {
        Info info;
        info.position = Vector3(9, 9, 9);
        EXPECT_FALSE(cube.GetRayIntersection(c.ray, info)) << c.name;
        EXPECT_EQ(info.distance, 100000.0f) << c.name;
        EXPECT_TRUE(VectorNear(info.position, Vector3(9, 9, 9), 0.0f)) << c.name;
    }
}

namespace {

// One cube face: its outward normal and two directions lying in it.
struct FaceCase {
    const char* name;
    Vector3 outward;
    Vector3 across;  // two directions in the face
    Vector3 along;
};

void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }

class BoxRayFace : public CollisionPrimitiveBoxTest, public ::testing::WithParamInterface<FaceCase> {};

}  // namespace

// Both triangles of every face are wound to be hit from outside only.
TEST_P(BoxRayFace, BothHalvesOfTheFaceAreHitFromOutsideOnly) {
    const FaceCase& c = GetParam();
    for (const float side : {1.0f, -1.0f}) {
        // With 0.5 across and 0.3 along, the points for side +1 and side -1 fall on opposite sides
        // of either diagonal of the face. Each of the face's two triangles is therefore hit once.
        const Vector3 entry = c.outward + (c.across * 0.5f + c.along * 0.3f) * side;
        Info info;
        // The ray starts 3 outside the entry point and runs 4.5 inward, so its end lies 1.5 behind
        // the face.
        ASSERT_TRUE(cube.GetRayIntersection(Ray(entry + c.outward * 3, -c.outward, 4.5f), info)) << side;
        EXPECT_TRUE(VectorNear(info.position, entry, 1e-5f));
        EXPECT_TRUE(VectorNear(info.normal, c.outward, 1e-6f));
        EXPECT_NEAR(info.distance, 1.5f, 1e-5f);
        // From inside through the same point: no entry.
        EXPECT_FALSE(cube.GetRayIntersection(Ray(entry - c.outward * 0.5f, c.outward, 4), info));
    }
}

INSTANTIATE_TEST_SUITE_P(Cube, BoxRayFace,
                         ::testing::Values(FaceCase{"MinZ", Vector3(0, 0, -1), Vector3(1, 0, 0), Vector3(0, 1, 0)},
                                           FaceCase{"MaxX", Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)},
                                           FaceCase{"MaxZ", Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(0, 1, 0)},
                                           FaceCase{"MinX", Vector3(-1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1)},
                                           FaceCase{"MaxY", Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)},
                                           FaceCase{"MinY", Vector3(0, -1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)}));

TEST_F(CollisionPrimitiveBoxTest, RayMeetsTheTransformedBox) {
    cube.SetTransform(Matrix4::CreateRotationY(Math::PI / 4) * Matrix4::CreateTranslation(0, 0, 10),
                      Vector3(2, 2, 2));
    // Straight down onto the top face, now at y = 2.
    Info info;
    // After a 45 degree turn, a scale of 2 and a move to z = 10, the top face lies at y = 2. The
    // point (0.5, 10.5) is 0.5 from the centre on x and z, inside the turned square of half-size
    // 2. The ray from y = 6 with length 5 ends one unit below the face.
    ASSERT_TRUE(cube.GetRayIntersection(Ray(Vector3(0.5f, 6, 10.5f), Vector3(0, -1, 0), 5), info));
    EXPECT_TRUE(VectorNear(info.position, Vector3(0.5f, 2, 10.5f), 1e-5f));
    EXPECT_TRUE(VectorNear(info.normal, Vector3(0, 1, 0), 1e-5f));
    EXPECT_NEAR(info.distance, 1.0f, 1e-5f);
}
