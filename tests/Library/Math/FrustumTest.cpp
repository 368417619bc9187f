/*
 * Checks culling with Frustum: its default six planes bound the cube −1..1, planes can be built
 * from a matrix, and Intersects classifies an AABB or a Sphere as inside, outside or intersecting.
 * The fixture builds boxes from two corners and a camera view-projection, and HostTest's Reports
 * collects what Print writes.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostTest.h"
#include "Library/Base/String.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Frustum.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Sphere.h"
#include "MathExpect.h"

namespace {

class FrustumTest : public HostTest {
protected:
    // Sets the two corners directly; callers pass the minimum before the maximum.
    static AABB Box(const Vector3& min, const Vector3& max) {
        AABB box;
        box.minVertex = min;
        box.maxVertex = max;
        return box;
    }

    // A camera at (0, 5, −20) looking at the origin, 45 degrees, near 2, far 2000.
    static Matrix4 ViewProjection() {
        const Matrix4 view = Matrix4::CreateLookAt(Vector3(0, 5, -20), Vector3::ZERO, Vector3::Y_AXIS);
        const Matrix4 projection = Matrix4::CreatePerspective(Math::PI / 4.0f, 4.0f / 3.0f, 2.0f, 2000.0f, true);
        return view * projection;
    }
};

}  // namespace

TEST_F(FrustumTest, DefaultFrustumIsTheUnitCube) {
    const Frustum frustum;
    EXPECT_EQ(frustum.Intersects(Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f})), INTERSECT_INSIDE);
    EXPECT_EQ(frustum.Intersects(Box({2, 2, 2}, {3, 3, 3})), INTERSECT_OUTSIDE);
    EXPECT_EQ(frustum.Intersects(Box({0, 0, 0}, {2, 0.5f, 0.5f})), INTERSECT_INTERSECTS);
    // Corners on a plane count as inside.
    EXPECT_EQ(frustum.Intersects(Box({-1, -1, -1}, {1, 1, 1})), INTERSECT_INSIDE);
    EXPECT_EQ(frustum.Intersects(Sphere(Vector3(1.5f, 0, 0), 1)), INTERSECT_INTERSECTS);
    EXPECT_EQ(frustum.Intersects(Sphere(Vector3(2.5f, 0, 0), 1)), INTERSECT_OUTSIDE);
    EXPECT_EQ(frustum.Intersects(Sphere(Vector3(0, 0.2f, 0), 0.5f)), INTERSECT_INSIDE);
}

TEST_F(FrustumTest, ABoxBeyondACornerButBehindNoSinglePlaneIntersects) {
    // Kept as it is: each plane sees some corners in front, so the box is not rejected.
    const Frustum frustum;
    // Every corner of this box has x of at least 1.2, beyond x = 1.
    EXPECT_EQ(frustum.Intersects(Box({1.2f, 1.2f, -0.5f}, {5, 5, 0.5f})), INTERSECT_OUTSIDE);
    // This box starts at 0.5, inside the cube, and reaches past it, so it straddles the planes.
    EXPECT_EQ(frustum.Intersects(Box({0.5f, 0.5f, -0.5f}, {5, 5, 0.5f})), INTERSECT_INTERSECTS);
}

TEST_F(FrustumTest, PlanesComeFromColumnSumsOfTheMatrix) {
    // The identity gives the unit cube of the default frustum, whose top and
    // bottom entries hold each other's planes (the cube is the same).
    const Frustum fromIdentity(Matrix4::IDENTITY);
    const Frustum defaults;
    const int swapped[6] = {0, 1, 3, 2, 4, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fromIdentity.planes[i].normal, defaults.planes[swapped[i]].normal) << i;
        EXPECT_EQ(fromIdentity.planes[i].distance, defaults.planes[swapped[i]].distance) << i;
    }
    // Entry 2 built from the identity keeps y ≤ 1, so a point at y = 1.5 is on its negative side.
    EXPECT_EQ(fromIdentity.planes[2].WhichSide(Vector3(0, 1.5f, 0)), Plane::NEGATIVE_SIDE);
    const Matrix4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    Frustum frustum;
    frustum.FromMatrix4(m);
    // Each plane combines the matrix's fourth column with another. Entry 0 adds the first, giving
    // (4 + 1, 8 + 5, 12 + 9) with distance 16 + 13; entry 2 subtracts the second; entry 5
    // subtracts the third.
    EXPECT_EQ(frustum.planes[0].normal, Vector3(4 + 1, 8 + 5, 12 + 9));
    EXPECT_EQ(frustum.planes[0].distance, 16 + 13);
    EXPECT_EQ(frustum.planes[2].normal, Vector3(4 - 2, 8 - 6, 12 - 10));
    EXPECT_EQ(frustum.planes[5].distance, 16 - 15);
    Plane nearPlane, farPlane;
    Frustum::CalcNearClippingPlane(m, nearPlane);
    Frustum::CalcFarClippingPlane(m, farPlane);
    // The separate near and far helpers must give the same planes as entries 4 and 5.
    EXPECT_EQ(nearPlane.normal, frustum.planes[4].normal);
    EXPECT_EQ(nearPlane.distance, frustum.planes[4].distance);
    EXPECT_EQ(farPlane.normal, frustum.planes[5].normal);
    EXPECT_EQ(farPlane.distance, frustum.planes[5].distance);
}

TEST_F(FrustumTest, CullsAgainstACameraView) {
    Frustum frustum(ViewProjection());
    // Normalising makes each normal unit length, so plane values become real distances.
    frustum.Normalize();
    for (const Plane& plane : frustum.planes) {
        EXPECT_NEAR(plane.normal.GetLength(), 1.0f, 1e-5f);
    }
    struct Case {
        AABB box;
        IntersectionType expected;
    };
    // The camera sits at z = −20 looking toward +z, so a box from −40 to −30 lies behind it and
    // one from −25 to 25 passes through it. The far plane lies near z = 1980, between the last two
    // boxes' ranges.
    const Case boxes[] = {
        {Box({-1, -1, -1}, {1, 1, 1}), INTERSECT_INSIDE},
        {Box({-1, -1, -40}, {1, 1, -30}), INTERSECT_OUTSIDE},    // behind the camera
        {Box({-1, -1, -25}, {1, 1, 25}), INTERSECT_INTERSECTS},  // through the camera
        {Box({100, -1, -1}, {102, 1, 1}), INTERSECT_OUTSIDE},    // far to the right
        {Box({-1, -1, 2100}, {1, 1, 2200}), INTERSECT_OUTSIDE},  // beyond the far plane
        {Box({-1, -1, 1900}, {1, 1, 2100}), INTERSECT_INTERSECTS},
    };
    for (const Case& c : boxes) {
        EXPECT_EQ(frustum.Intersects(c.box), c.expected) << c.box.minVertex.ToString().CStr();
    }
    EXPECT_EQ(frustum.Intersects(Sphere(Vector3::ZERO, 2)), INTERSECT_INSIDE);
    EXPECT_EQ(frustum.Intersects(Sphere(Vector3(0, 5, -25), 2)), INTERSECT_OUTSIDE);
    // A sphere centred on the camera straddles the near plane.
    EXPECT_EQ(frustum.Intersects(Sphere(Vector3(0, 5, -20), 2)), INTERSECT_INTERSECTS);
}

TEST_F(FrustumTest, NearPlaneLiesCloserThanTheProjectionsNearPlane) {
    // Clip z >= −w with depth 0..1 puts the near plane at n·f/(2f − n): about 1 for n = 2.
    const Matrix4 projection = Matrix4::CreatePerspective(Math::PI / 4.0f, 1.0f, 2.0f, 2000.0f, true);
    const Frustum frustum(projection);
    // 2·2000 / (4000 − 2) is about 1.0005, about half the requested near distance 2; a sphere at z
    // = 1.5 falls between the two and is kept.
    const float nearDepth = 2.0f * 2000.0f / (2.0f * 2000.0f - 2.0f);
    EXPECT_EQ(frustum.planes[4].WhichSide(Vector3(0, 0, nearDepth - 0.01f)), Plane::NEGATIVE_SIDE);
    EXPECT_EQ(frustum.planes[4].WhichSide(Vector3(0, 0, nearDepth + 0.01f)), Plane::POSITIVE_SIDE);
    EXPECT_EQ(frustum.planes[5].WhichSide(Vector3(0, 0, 1999)), Plane::POSITIVE_SIDE);
    EXPECT_EQ(frustum.planes[5].WhichSide(Vector3(0, 0, 2001)), Plane::NEGATIVE_SIDE);
    // A point between the two near planes is kept.
    EXPECT_EQ(frustum.Intersects(Sphere(Vector3(0, 0, 1.5f), 0.1f)), INTERSECT_INSIDE);
}

// Print writes the title line first, then one line per plane with its name, ": : " and the four
// values to six decimals. The default Left plane is (1, 0, 0, 1) and Far is (0, 0, −1, 1).
TEST_F(FrustumTest, PrintNamesThePlanes) {
    Frustum().Print("View");
    const std::string reports = Reports();
    EXPECT_EQ(reports.find("View\n"), 0u);
    EXPECT_NE(reports.find("Left: : 1.000000 0.000000 0.000000 1.000000\n"), std::string::npos);
    EXPECT_NE(reports.find("Far: : 0.000000 0.000000 -1.000000 1.000000\n"), std::string::npos);
}
