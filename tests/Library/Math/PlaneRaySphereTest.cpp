/*
 * Tests Plane, Ray and Sphere against hand-worked cases, and uses the fixture's captured Reports()
 * to see whether a null-vector warning was raised. The plane tests pin the convention WhichSide
 * uses, normal·p + distance = 0. The ray tests pin the opposite one, normal·p = distance, so a
 * plane built from points is hit by a ray at its mirrored height. The sphere tests count touching
 * as intersecting in every query shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostTest.h"
#include "Library/Base/String.h"
#include "Library/Math/AABB.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Plane.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"
#include "MathExpect.h"

namespace {

class ShapeTest : public HostTest {
protected:
    // True once any captured report contains the null-vector normalisation message, whichever call
    // produced it.
    bool Warned() { return Reports().find("Normalizing null vector") != std::string::npos; }
};

}  // namespace

TEST_F(ShapeTest, PlaneThroughPointsUsesTheAddedDistance) {
    // With these three points the normal comes out as +Y, so the point order sets the normal's
    // sign.
    const Plane ground(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
    EXPECT_EQ(ground.GetNormal(), Vector3(0, 1, 0));
    EXPECT_EQ(ground.GetDistance(), 0.0f);
    const Plane raised(Vector3(0, 2, 0), Vector3(0, 2, 1), Vector3(1, 2, 0));
    EXPECT_EQ(raised.GetNormal(), Vector3(0, 1, 0));
    // The distance is -normal·point: -(0,1,0)·(0,2,0) = -2, so normal·p + distance is 0 on the
    // plane y = 2.
    EXPECT_EQ(raised.GetDistance(), -2.0f);
    // WhichSide uses normal·p + distance: (0,3,0) gives 1 (positive), (0,2,5) gives 0 (on the
    // plane) and (7,1,0) gives -1 (negative).
    EXPECT_EQ(raised.WhichSide(Vector3(0, 3, 0)), Plane::POSITIVE_SIDE);
    EXPECT_EQ(raised.WhichSide(Vector3(0, 2, 5)), Plane::NO_SIDE);
    EXPECT_EQ(raised.WhichSide(Vector3(7, 1, 0)), Plane::NEGATIVE_SIDE);
    EXPECT_FALSE(Warned());

    Plane set;
    // The second argument is stored as the normal without normalising, and the distance is
    // -(0,3,0)·(0,2,0) = -6.
    set.Set(Vector3(0, 2, 0), Vector3(0, 3, 0));
    EXPECT_EQ(set.GetNormal(), Vector3(0, 3, 0));
    EXPECT_EQ(set.GetDistance(), -6.0f);

    // Collinear points give a zero cross product, so normalising it warns and leaves the normal
    // zero.
    const Plane collinear(Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2));
    EXPECT_EQ(collinear.GetNormal(), Vector3::ZERO);
    EXPECT_TRUE(Warned());
}

TEST_F(ShapeTest, PlaneDefaultsAccessorsAndNormalize) {
    Plane plane;
    EXPECT_EQ(plane.GetNormal(), Vector3(1, 0, 0));
    EXPECT_EQ(plane.GetDistance(), 1.0f);
    // Normalize divides the normal and the distance by the normal's length 2: (0,2,0),4 becomes
    // (0,1,0),2.
    plane.Set(0, 2, 0, 4);
    plane.Normalize();
    EXPECT_EQ(plane.GetNormal(), Vector3(0, 1, 0));
    EXPECT_EQ(plane.GetDistance(), 2.0f);
    // With a zero normal, Normalize changes nothing and the distance keeps its 3.
    plane.SetNormal(Vector3::ZERO);
    plane.SetDistance(3.0f);
    plane.Normalize();
    EXPECT_EQ(plane.GetNormal(), Vector3::ZERO);
    EXPECT_EQ(plane.GetDistance(), 3.0f);
    Plane(Vector3(0, 1, 0), -2).Print("p");
    // Print writes the label, then the three normal components and the distance, each to six
    // decimals.
    EXPECT_EQ(Reports(), "p: 0.000000 1.000000 0.000000 -2.000000\n");
}

TEST_F(ShapeTest, PlaneAgainstSphere) {
    const Plane plane(Vector3(0, 1, 0), -2);  // y = 2
    struct Case {
        Sphere sphere;
        Plane::Side side;
    };
    // The signed centre distance is compared with the radius. y=4 gives 2 > 1, so positive. y=3
    // and y=1 give exactly ±1, and touching counts as NO_SIDE. y=0.5 gives -1.5, so negative.
    const Case cases[] = {{Sphere(Vector3(0, 4, 0), 1), Plane::POSITIVE_SIDE},
                          {Sphere(Vector3(0, 3, 0), 1), Plane::NO_SIDE},
                          {Sphere(Vector3(5, 2.5f, 0), 1), Plane::NO_SIDE},
                          {Sphere(Vector3(0, 1, 0), 1), Plane::NO_SIDE},
                          {Sphere(Vector3(0, 0.5f, 0), 1), Plane::NEGATIVE_SIDE}};
    for (const Case& c : cases) {
        // The streamed y names the failing case.
        EXPECT_EQ(plane.WhichSide(c.sphere), c.side) << c.sphere.position.y;
    }
}

TEST_F(ShapeTest, RaysSolveTheOtherDistanceConvention) {
    // The ray tests solve normal·p = distance, unlike WhichSide: kept on purpose.
    const Ray down(Vector3(0, 5, 0), Vector3(0, -1, 0), 10);
    Vector3 hit;
    // From y=5 going down, the plane normal·p = 2 is reached at t = 3 inside length 10, so the hit
    // is at y = 2.
    EXPECT_TRUE(Plane(Vector3(0, 1, 0), 2).IntersectsRay(down));
    EXPECT_TRUE(Plane(Vector3(0, 1, 0), 2).GetRayIntersection(down, hit));
    EXPECT_EQ(hit, Vector3(0, 2, 0));
    EXPECT_TRUE(Plane(Vector3(0, 1, 0), -2).GetRayIntersection(down, hit));
    EXPECT_EQ(hit, Vector3(0, -2, 0));

    // The three-point plane stores distance -2, so under the ray convention the ray meets y = -2
    // rather than the plane through the points.
    Plane fromPoints(Vector3(0, 2, 0), Vector3(0, 2, 1), Vector3(1, 2, 0));
    EXPECT_TRUE(fromPoints.GetRayIntersection(down, hit));
    EXPECT_EQ(hit, Vector3(0, -2, 0));
    // Negating the distance moves the ray hit back onto the points' plane at y = 2.
    fromPoints.SetDistance(-fromPoints.GetDistance());
    EXPECT_TRUE(fromPoints.GetRayIntersection(down, hit));
    EXPECT_EQ(hit, Vector3(0, 2, 0));
}

TEST_F(ShapeTest, RaysHitOnlyTheFrontWithinTheirLength) {
    const Plane plane(Vector3(0, 1, 0), 2);
    // The hit starts as (9,9,9) so the final check shows that failed intersections leave it
    // unwritten.
    Vector3 hit(9, 9, 9);
    // This ray travels along the normal, away from the plane.
    const Ray up(Vector3(0, 5, 0), Vector3(0, 1, 0), 10);
    EXPECT_FALSE(plane.IntersectsRay(up));
    EXPECT_FALSE(plane.GetRayIntersection(up, hit));
    // This ray would reach y = 2 at t = 2, but it also travels along the normal, so it is
    // rejected.
    const Ray fromBelow(Vector3(0, 0, 0), Vector3(0, 1, 0), 10);
    EXPECT_FALSE(plane.IntersectsRay(fromBelow));
    // Reaching y = 2 needs t = 3, beyond the length 2.5.
    const Ray shortRay(Vector3(0, 5, 0), Vector3(0, -1, 0), 2.5f);
    EXPECT_FALSE(plane.IntersectsRay(shortRay));
    EXPECT_FALSE(plane.GetRayIntersection(shortRay, hit));
    // The direction is perpendicular to the normal, so the ray never meets the plane.
    const Ray parallel(Vector3(0, 5, 0), Vector3(1, 0, 0), 100);
    EXPECT_FALSE(plane.IntersectsRay(parallel));
    // Starting at y = 1 and heading down, the plane lies behind the origin (t = -1).
    const Ray away(Vector3(0, 1, 0), Vector3(0, -1, 0), 100);
    EXPECT_FALSE(plane.IntersectsRay(away));
    EXPECT_EQ(hit, Vector3(9, 9, 9));

    // Ending exactly on the plane: GetRayIntersection takes t = length, IntersectsRay does not.
    const Ray exact(Vector3(0, 5, 0), Vector3(0, -1, 0), 3);
    EXPECT_FALSE(plane.IntersectsRay(exact));
    EXPECT_TRUE(plane.GetRayIntersection(exact, hit));
    EXPECT_EQ(hit, Vector3(0, 2, 0));
}

TEST_F(ShapeTest, RayDirectionIsNormalisedAsAsked) {
    // The constructor scales (0,0,3) to unit length.
    const Ray ray(Vector3(1, 1, 1), Vector3(0, 0, 3), 2);
    EXPECT_EQ(ray.direction, Vector3(0, 0, 1));
    // A zero direction stays zero and the constructor does not warn, unlike SetDirection with
    // false further down.
    const Ray still(Vector3(1, 1, 1), Vector3::ZERO, 2);
    EXPECT_EQ(still.direction, Vector3::ZERO);
    EXPECT_FALSE(Warned());

    const Ray defaults;
    EXPECT_EQ(defaults.origin, Vector3::ZERO);
    EXPECT_EQ(defaults.direction, Vector3::Y_AXIS);
    EXPECT_EQ(defaults.length, 1.0f);

    Ray set;
    // With true the direction is stored as given. With false it is normalised, and a zero vector
    // then raises the warning.
    set.SetDirection(Vector3(0, 2, 0), true);
    EXPECT_EQ(set.direction, Vector3(0, 2, 0));
    set.SetDirection(Vector3(0, 2, 0), false);
    EXPECT_EQ(set.direction, Vector3(0, 1, 0));
    set.SetDirection(Vector3::ZERO, false);
    EXPECT_TRUE(Warned());
    set.SetOrigin(Vector3(1, 2, 3));
    set.SetLength(7);
    EXPECT_EQ(set.origin, Vector3(1, 2, 3));
    EXPECT_EQ(set.length, 7.0f);
}

TEST_F(ShapeTest, RayFromPointsAndTransform) {
    Ray ray;
    // The difference is (0,3,4), so the length is 5 and the direction is (0,0.6,0.8).
    ray.FromPoints(Vector3(1, 1, 1), Vector3(1, 4, 5));
    EXPECT_EQ(ray.origin, Vector3(1, 1, 1));
    EXPECT_EQ(ray.length, 5.0f);
    EXPECT_TRUE(VectorNear(ray.direction, Vector3(0, 0.6f, 0.8f), 1e-7f));
    // Equal points give length 0 and leave the previous direction in place.
    ray.FromPoints(Vector3(2, 2, 2), Vector3(2, 2, 2));
    EXPECT_EQ(ray.origin, Vector3(2, 2, 2));
    EXPECT_EQ(ray.length, 0.0f);
    EXPECT_TRUE(VectorNear(ray.direction, Vector3(0, 0.6f, 0.8f), 1e-7f));

    Ray moved(Vector3(1, 0, 0), Vector3(1, 0, 0), 3);
    // Rotating (1,0,0) a quarter turn about Y gives (0,0,-1), scaling by 2 gives (0,0,-2), and the
    // translation lifts it to (0,10,-2).
    Matrix4 m = Matrix4::CreateScale(2, 2, 2) * Matrix4::CreateRotationY(Math::HALF_PI);
    m.SetTranslation(0, 10, 0);
    moved.Transform(m);
    EXPECT_TRUE(VectorNear(moved.origin, Vector3(0, 10, -2), 1e-6f));
    // The direction is turned and scaled, not normalised again.
    EXPECT_TRUE(VectorNear(moved.direction, Vector3(0, 0, -2), 1e-6f));
    // The length stays 3 even though the direction is now twice unit length.
    EXPECT_EQ(moved.length, 3.0f);
}

TEST_F(ShapeTest, SphereAgainstRays) {
    const Sphere sphere(Vector3(0, 0, 10), 2);
    // The origin (0,1,10) is 1 from the centre, inside radius 2, so every direction hits.
    const Vector3 directions[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 1}};
    for (const Vector3& direction : directions) {
        EXPECT_TRUE(sphere.Intersects(Ray(Vector3(0, 1, 10), direction, 0.1f)));
    }
    // The length is not used: a short ray towards the sphere hits it.
    EXPECT_TRUE(sphere.Intersects(Ray(Vector3::ZERO, Vector3(0, 0, 1), 0.5f)));
    // The sphere lies behind this ray.
    EXPECT_FALSE(sphere.Intersects(Ray(Vector3::ZERO, Vector3(0, 0, -1), 100)));
    // Along (0,1,1) the closest approach to (0,0,10) is at (0,5,5), about 7.07 away, which is more
    // than 2.
    EXPECT_FALSE(sphere.Intersects(Ray(Vector3::ZERO, Vector3(0, 1, 1), 100)));
    // A ray passing exactly 2 from the centre touches and counts. At 2.01 it misses.
    EXPECT_TRUE(sphere.Intersects(Ray(Vector3(2, 0, 0), Vector3(0, 0, 1), 1)));
    EXPECT_FALSE(sphere.Intersects(Ray(Vector3(2.01f, 0, 0), Vector3(0, 0, 1), 1)));
}

TEST_F(ShapeTest, SphereAgainstPointsSpheresAndBoxes) {
    const Sphere sphere(Vector3(1, 0, 0), 1);
    // Points on the surface count as inside: (2,0,0) is exactly 1 from the centre.
    EXPECT_TRUE(sphere.IsInside(Vector3(2, 0, 0)));
    EXPECT_FALSE(sphere.IsInside(Vector3(2, 0.1f, 0)));
    // Centres 3 apart with radii 1 + 2 = 3 touch and count. At 3.1 apart they do not.
    EXPECT_TRUE(sphere.Intersects(Sphere(Vector3(4, 0, 0), 2)));
    EXPECT_FALSE(sphere.Intersects(Sphere(Vector3(4.1f, 0, 0), 2)));

    AABB box;
    // The box spans (3,-1,-1) to (5,1,1).
    box.AddVertex(Vector3(3, -1, -1));
    box.AddVertex(Vector3(5, 1, 1));
    struct Case {
        Vector3 centre;
        float radius;
        bool overlap;
    };
    // Each case compares the distance to the box's nearest point with the radius. (2,2,0) is √2 ≈
    // 1.414 from (3,1,0). (2,2,2) and (6,2,2) are √3 ≈ 1.732 from a corner. (4,0,-3) is exactly 2
    // from a face, so it touches.
    const Case cases[] = {{{4, 0, 0}, 0.1f, true}, {{2, 0, 0}, 1, true},     {{2, 0, 0}, 0.9f, false},
                          {{2, 2, 0}, 1.5f, true}, {{2, 2, 2}, 1.7f, false}, {{6, 2, 2}, 1.75f, true},
                          {{4, 0, -3}, 2, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Sphere(c.centre, c.radius).Intersects(box), c.overlap) << c.centre.ToString().CStr();
    }
}

TEST_F(ShapeTest, SphereGrowAndFromVertices) {
    Sphere grown(Vector3::ZERO, 1);
    // The union spans x from -1 to 5, so the centre is 2 and the radius 3.
    grown.Grow(Sphere(Vector3(4, 0, 0), 1));
    EXPECT_EQ(grown.position, Vector3(2, 0, 0));
    EXPECT_EQ(grown.radius, 3.0f);

    Sphere swallowed(Vector3::ZERO, 1);
    // The other sphere covers -4..6, which holds this one, so it is taken whole.
    swallowed.Grow(Sphere(Vector3(1, 0, 0), 5));
    EXPECT_EQ(swallowed.position, Vector3(1, 0, 0));
    EXPECT_EQ(swallowed.radius, 5.0f);

    Sphere kept(Vector3::ZERO, 1);
    // The other sphere lies inside this one, so nothing changes.
    kept.Grow(Sphere(Vector3(0.2f, 0, 0), 0.5f));
    EXPECT_EQ(kept.position, Vector3::ZERO);
    EXPECT_EQ(kept.radius, 1.0f);

    const Vector3 points[] = {{0, 0, 0}, {2, 0, 0}};
    Sphere fitted(Vector3(9, 9, 9), 9);
    // The old centre and radius are overwritten. Two points 2 apart give centre (1,0,0) and radius
    // 1.
    Sphere::FromVertices(points, 2, fitted);
    EXPECT_EQ(fitted.position, Vector3(1, 0, 0));
    EXPECT_EQ(fitted.radius, 1.0f);
    // No points leave the reset sphere rather than a NaN centre.
    Sphere::FromVertices(points, 0, fitted);
    EXPECT_EQ(fitted.position, Vector3::ZERO);
    EXPECT_EQ(fitted.radius, 0.0f);

    // Translate adds the offset to the zeroed position.
    fitted.Translate(Vector3(1, 2, 3));
    EXPECT_EQ(fitted.position, Vector3(1, 2, 3));
    fitted.Reset();
    EXPECT_EQ(fitted.position, Vector3::ZERO);
}
