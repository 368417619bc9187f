/*
 * Tests the free functions of CollisionUtil. IntersectRayTriangle hits only the side where (b - a)
 * × (c - a) faces against the ray, and returns the distance along the ray and two corner weights.
 * IntersectSphereTriangle returns a depth, a contact point and a push normal, taking edges as
 * infinite lines. IntersectSphereLine finds the nearest point of an unbounded line.
 * CreatePickingRay turns a pixel into a ray from the camera, using either given matrices and
 * target size or those held by the graphics manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "HostTest.h"
#include "Library/Collision/CollisionUtil.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Sphere.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector4.h"
#include "MathExpect.h"

namespace {

class CollisionUtilTest : public HostTest {};

}  // namespace

// ---- Ray and triangle ----

namespace {

// Front (b - a) × (c - a) = -z: hit by rays travelling along +z.
const Vector3 A(0, 0, 0);
const Vector3 B(0, 1, 0);
const Vector3 C(1, 0, 0);

struct RayTriangleCase {
    const char* name;
    Ray ray;
    bool hit;
    float t;
    Vector3 point;  // a·wa + b·wb + c·(1 - wa - wb)
};

void PrintTo(const RayTriangleCase& c, std::ostream* os) { *os << c.name; }

class RayTriangle : public HostTest, public ::testing::WithParamInterface<RayTriangleCase> {};

}  // namespace

TEST_P(RayTriangle, OneSidedHitWithDistanceAndWeights) {
    const RayTriangleCase& c = GetParam();
    // The out values start at -7, so a miss can be seen to leave t unwritten. The call takes them
    // in the order t, wb, wa.
    float t = -7.0f;
    float wb = -7.0f;
    float wa = -7.0f;
    ASSERT_EQ(CollisionUtil::IntersectRayTriangle(c.ray, A, B, C, t, wb, wa), c.hit);
    // The overload without out values must give the same answer in every case.
    EXPECT_EQ(CollisionUtil::IntersectRayTriangle(c.ray, A, B, C), c.hit);
    if (c.hit) {
        EXPECT_NEAR(t, c.t, 1e-5f);
        EXPECT_TRUE(VectorNear(A * wa + B * wb + C * (1 - wa - wb), c.point, 1e-5f));
        EXPECT_TRUE(VectorNear(c.ray.origin + c.ray.direction * t, c.point, 1e-5f));
    } else {
        EXPECT_EQ(t, -7.0f);
    }
}

// In Slanted the hit (0.2, 0.3, 0) lies 2 along x and 2 along z from the origin, a distance of
// 2√2. ThroughAVertex and ThroughTheLongEdge show the border counts as a hit. In Beside, x + y =
// 1.2 lies past the edge from b to c, where x + y = 1. InThePlane never crosses the plane.
INSTANTIATE_TEST_SUITE_P(
    Triangle, RayTriangle,
    ::testing::Values(
        RayTriangleCase{"Inside", Ray(Vector3(0.2f, 0.3f, -5), Vector3(0, 0, 1), 1), true, 5, Vector3(0.2f, 0.3f, 0)},
        RayTriangleCase{"Slanted", Ray(Vector3(-1.8f, 0.3f, -2), Vector3(1, 0, 1), 1), true, 2 * std::sqrt(2.0f),
                        Vector3(0.2f, 0.3f, 0)},
        // The length is not consulted, and a triangle behind the origin gives t < 0.
        RayTriangleCase{"BehindTheOrigin", Ray(Vector3(0.2f, 0.3f, 4), Vector3(0, 0, 1), 1), true, -4,
                        Vector3(0.2f, 0.3f, 0)},
        RayTriangleCase{"ThroughAVertex", Ray(Vector3(0, 1, -3), Vector3(0, 0, 1), 1), true, 3, Vector3(0, 1, 0)},
        RayTriangleCase{"ThroughTheLongEdge", Ray(Vector3(0.5f, 0.5f, -3), Vector3(0, 0, 1), 1), true, 3,
                        Vector3(0.5f, 0.5f, 0)},
        RayTriangleCase{"FromBehind", Ray(Vector3(0.2f, 0.3f, 5), Vector3(0, 0, -1), 1), false, 0, Vector3()},
        RayTriangleCase{"InThePlane", Ray(Vector3(-1, 0.2f, 0), Vector3(1, 0, 0), 1), false, 0, Vector3()},
        RayTriangleCase{"Beside", Ray(Vector3(0.6f, 0.6f, -5), Vector3(0, 0, 1), 1), false, 0, Vector3()},
        RayTriangleCase{"NoDirection", Ray(Vector3(0.2f, 0.3f, -5), Vector3(0, 0, 0), 1), false, 0, Vector3()}));

// ---- Sphere and triangle ----

namespace {

// In the ground plane, front (b - a) × (c - a) = +y.
const Vector3 GA(0, 0, 0);
const Vector3 GB(0, 0, 1);
const Vector3 GC(1, 0, 0);

// One expected sphere contact with the ground triangle: depth, contact point and push normal.
struct SphereTriangleCase {
    const char* name;
    Sphere sphere;
    bool hit;
    float enter;
    Vector3 position;
    Vector3 normal;
};

void PrintTo(const SphereTriangleCase& c, std::ostream* os) { *os << c.name; }

class SphereTriangle : public HostTest, public ::testing::WithParamInterface<SphereTriangleCase> {};

}  // namespace

TEST_P(SphereTriangle, ContactDepthPointAndPush) {
    const SphereTriangleCase& c = GetParam();
    // The outputs start at 7, so an unexpected write would show.
    float enter = -7.0f;
    Vector3 position(7, 7, 7);
    Vector3 normal(7, 7, 7);
    ASSERT_EQ(CollisionUtil::IntersectSphereTriangle(c.sphere, GA, GB, GC, enter, position, normal), c.hit);
    if (c.hit) {
        EXPECT_NEAR(enter, c.enter, 1e-5f);
        EXPECT_TRUE(VectorNear(position, c.position, 1e-5f));
        EXPECT_TRUE(VectorNear(normal, c.normal, 1e-5f));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ground, SphereTriangle,
    ::testing::Values(
        SphereTriangleCase{"AboveTheFace", Sphere(Vector3(0.25f, 0.5f, 0.25f), 1), true, 0.5f,
                           Vector3(0.25f, 0, 0.25f), Vector3(0, 1, 0)},
        SphereTriangleCase{"CentreInTheFace", Sphere(Vector3(0.25f, 0, 0.25f), 0.75f), true, 0.75f,
                           Vector3(0.25f, 0, 0.25f), Vector3(0, 1, 0)},
        // Beyond the edge from a to c the nearest edge line takes over.
        SphereTriangleCase{"BesideAnEdge", Sphere(Vector3(0.5f, 0.3f, -0.4f), 1), true, 0.5f, Vector3(0.5f, 0, 0),
                           Vector3(0, 0.6f, -0.8f)},
        // Edges are infinite lines: a sphere by the prolongation of an edge, clear
        // of the triangle, touches it.
        SphereTriangleCase{"ByAnEdgeProlonged", Sphere(Vector3(3, 0.3f, -0.4f), 0.6f), true, 0.1f,
                           Vector3(3, 0, 0), Vector3(0, 0.6f, -0.8f)},
        // Two edge lines equally near: the first tried, (a, b), is kept.
        SphereTriangleCase{"CornerTie", Sphere(Vector3(-0.3f, 0.4f, -0.3f), 1), true, 0.5f, Vector3(0, 0, -0.3f),
                           Vector3(-0.6f, 0.8f, 0)},
        // On an edge line in the plane there is no direction to the line: the face's normal.
        SphereTriangleCase{"CentreOnAnEdge", Sphere(Vector3(0.5f, 0, 0), 0.5f), true, 0.5f, Vector3(0.5f, 0, 0),
                           Vector3(0, 1, 0)},
        SphereTriangleCase{"BehindThePlane", Sphere(Vector3(0.25f, -0.5f, 0.25f), 1), false, 0, Vector3(),
                           Vector3()},
        SphereTriangleCase{"AboveItsReach", Sphere(Vector3(0.25f, 1.5f, 0.25f), 1), false, 0, Vector3(), Vector3()},
        SphereTriangleCase{"FarBeside", Sphere(Vector3(5, 0.5f, 5), 1), false, 0, Vector3(), Vector3()}));

// The centre's ground point (5, 5) lies about 6.4 from the edge line x + z = 1, beyond the radius
// of 1, so the call fails. Even so, the plane depth 1 - 0.5, the foot point and the face normal
// are written.
TEST_F(CollisionUtilTest, SphereTriangleMissBesideStillWritesThePlaneContact) {
    float enter = -7.0f;
    Vector3 position(7, 7, 7);
    Vector3 normal(7, 7, 7);
    ASSERT_FALSE(CollisionUtil::IntersectSphereTriangle(Sphere(Vector3(5, 0.5f, 5), 1), GA, GB, GC, enter,
                                                        position, normal));
    EXPECT_FLOAT_EQ(enter, 0.5f);
    EXPECT_TRUE(VectorNear(position, Vector3(5, 0, 5), 1e-6f));
    EXPECT_TRUE(VectorNear(normal, Vector3(0, 1, 0), 1e-6f));
}

TEST_F(CollisionUtilTest, SphereTriangleWithoutAreaHasNoContact) {
    float enter = -7.0f;
    Vector3 position(7, 7, 7);
    Vector3 normal(7, 7, 7);
    // Collinear corners: the sphere sits on their line.
    EXPECT_FALSE(CollisionUtil::IntersectSphereTriangle(Sphere(Vector3(0.5f, 0, 0), 1), Vector3(0, 0, 0),
                                                        Vector3(1, 0, 0), Vector3(2, 0, 0), enter, position,
                                                        normal));
    EXPECT_EQ(enter, -7.0f);
    EXPECT_TRUE(VectorNear(position, Vector3(7, 7, 7), 0.0f));
    EXPECT_TRUE(VectorNear(normal, Vector3(7, 7, 7), 0.0f));
    EXPECT_NE(Reports().find("Normalizing null vector"), std::string::npos);
}

TEST_F(CollisionUtilTest, SphereAgainstAnInfiniteLine) {
    Vector3 nearest(7, 7, 7);
    // The nearest point lies beyond b: the line is not clamped to the segment.
    ASSERT_TRUE(CollisionUtil::IntersectSphereLine(Sphere(Vector3(5, 0.5f, 0), 1), Vector3(0, 0, 0),
                                                   Vector3(1, 0, 0), nearest));
    EXPECT_TRUE(VectorNear(nearest, Vector3(5, 0, 0), 1e-6f));
    // Exactly the radius away still touches.
    ASSERT_TRUE(CollisionUtil::IntersectSphereLine(Sphere(Vector3(-2, 0, 1), 1), Vector3(0, 0, 0),
                                                   Vector3(1, 0, 0), nearest));
    EXPECT_TRUE(VectorNear(nearest, Vector3(-2, 0, 0), 1e-6f));

    nearest = Vector3(7, 7, 7);
    // At 1.5 from the line, the call fails and nearest keeps its value.
    EXPECT_FALSE(CollisionUtil::IntersectSphereLine(Sphere(Vector3(5, 1.5f, 0), 1), Vector3(0, 0, 0),
                                                    Vector3(1, 0, 0), nearest));
    EXPECT_TRUE(VectorNear(nearest, Vector3(7, 7, 7), 0.0f));

    // Equal points: the line is the point a.
    ASSERT_TRUE(CollisionUtil::IntersectSphereLine(Sphere(Vector3(1, 1, 0), 2), Vector3(1, 0, 0),
                                                   Vector3(1, 0, 0), nearest));
    EXPECT_TRUE(VectorNear(nearest, Vector3(1, 0, 0), 0.0f));
    EXPECT_FALSE(CollisionUtil::IntersectSphereLine(Sphere(Vector3(1, 3, 0), 2), Vector3(1, 0, 0),
                                                    Vector3(1, 0, 0), nearest));
}

// ---- Picking ray ----

namespace {

// A camera at (-4, 6, -10) looking at (3, 0, 20), with a 45 degree perspective from 2 to 2000 and
// a 640 × 456 target.
class PickingRayTest : public HostTest {
protected:
    static constexpr int WIDTH = 640;
    static constexpr int HEIGHT = 456;

    PickingRayTest() {
        projection.BuildPerspective(Math::PI * 0.25f, 4.0f / 3.0f, 2.0f, 2000.0f, true);
        view.BuildLookAt(camera, Vector3(3, 0, 20), Vector3(0, 1, 0));
    }

    // The pixel a world point lands on.
    Vector2 Project(const Vector3& point) const {
        // After the divide by w, x maps from -1..1 onto 0..640, and y is flipped so that +1 is row
        // 0. Clip (0, 0) therefore lands on pixel (320, 228).
        const Vector4 clip = (view * projection) * Vector4(point.x, point.y, point.z, 1.0f);
        return Vector2((clip.x / clip.w + 1.0f) * 0.5f * WIDTH, (1.0f - clip.y / clip.w) * 0.5f * HEIGHT);
    }

    Vector3 camera{-4, 6, -10};
    Matrix4 projection;
    Matrix4 view;
};

}  // namespace

TEST_F(PickingRayTest, RayFromTheCameraThroughThePixel) {
    const Vector2 pixels[] = {Vector2(320, 228), Vector2(0, 0), Vector2(640, 456), Vector2(100, 400),
                              Vector2(600, 30)};
    for (const Vector2& pixel : pixels) {
        // Points 5 and 50 along the ray must both project back onto the pixel, which pins the
        // whole ray rather than one point. The corners (0, 0) and (640, 456) are included.
        const Ray ray = CollisionUtil::CreatePickingRay(pixel, 1000.0f, projection, view, WIDTH, HEIGHT);
        EXPECT_TRUE(VectorNear(ray.origin, camera, 1e-4f));
        EXPECT_NEAR(ray.direction.GetLength(), 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(ray.length, 1000.0f);
        for (const float along : {5.0f, 50.0f}) {
            const Vector2 landed = Project(ray.origin + ray.direction * along);
            EXPECT_NEAR(landed.x, pixel.x, 0.05f) << pixel.x << "," << pixel.y;
            EXPECT_NEAR(landed.y, pixel.y, 0.05f) << pixel.x << "," << pixel.y;
        }
    }
}

TEST_F(PickingRayTest, CentrePixelLooksAlongTheView) {
    const Ray ray = CollisionUtil::CreatePickingRay(Vector2(320, 228), 10.0f, projection, view, WIDTH, HEIGHT);
    Vector3 forward = Vector3(3, 0, 20) - camera;
    forward.Normalize();
    EXPECT_TRUE(VectorNear(ray.direction, forward, 1e-5f));
    // The top-left pixel lies up and to the left of it.
    const Ray corner = CollisionUtil::CreatePickingRay(Vector2(0, 0), 10.0f, projection, view, WIDTH, HEIGHT);
    // Inverting the view gives the camera's own frame in world space. The top-left ray leans
    // against its right and towards its up, matching the flipped pixel y.
    const Matrix4 cameraFrame = view.Inverse();
    EXPECT_LT(corner.direction.DotProduct(cameraFrame.GetRight()), 0.0f);
    EXPECT_GT(corner.direction.DotProduct(cameraFrame.GetUp()), 0.0f);
}

TEST_F(PickingRayTest, EmptyTargetOrFlatProjectionLooksStraightAhead) {
    Vector3 forward = Vector3(3, 0, 20) - camera;
    forward.Normalize();
    // A zero width and height, or an all-zero projection, gives no pixel mapping. The ray then
    // runs straight along the view, from the camera towards the target.
    const Ray empty = CollisionUtil::CreatePickingRay(Vector2(100, 100), 10.0f, projection, view, 0, 0);
    EXPECT_TRUE(VectorNear(empty.direction, forward, 1e-5f));
    const Ray flat = CollisionUtil::CreatePickingRay(Vector2(100, 100), 10.0f, Matrix4::ZERO, view, WIDTH, HEIGHT);
    EXPECT_TRUE(VectorNear(flat.direction, forward, 1e-5f));
}

TEST_F(PickingRayTest, TheGraphicsManagersMatricesAndTargetGiveTheSameRay) {
    GraphicsManager* graphics = GraphicsManager::Instance();
    ASSERT_TRUE(graphics->Init(nullptr));  // the back buffer: 640 x 456
    // The short overload reads the manager's projection, view and back buffer size. Given the same
    // matrices and 640 × 456, it must match the full overload.
    graphics->SetMatrix(projection, MATRIXSTACK_PROJECTION);
    graphics->SetMatrix(view, MATRIXSTACK_VIEW);
    for (const Vector2& pixel : {Vector2(320, 228), Vector2(17, 400)}) {
        const Ray current = CollisionUtil::CreatePickingRay(pixel, 50.0f);
        const Ray given = CollisionUtil::CreatePickingRay(pixel, 50.0f, projection, view, 640, 456);
        EXPECT_TRUE(VectorNear(current.origin, given.origin, 1e-5f));
        EXPECT_TRUE(VectorNear(current.direction, given.direction, 1e-6f));
        EXPECT_FLOAT_EQ(current.length, 50.0f);
    }
}
