/*
 * Tests a table-driven sine and cosine, parabolic sine approximations, 2D orientation helpers,
 * interpolation, and rectangle and matrix helpers, along with the plane and frustum types built on
 * them. SineTableTest brackets each test with ExtendedMath::Init and Exit so the 4096-entry table
 * exists during the body; one test calls Exit early to check lookups without it. Warnings, such as
 * normalising a null vector, are read back through HostTest's Reports and matched by
 * CountsAsWarning. AdvancedPlane and AdvancedFrustum are checked through plane–plane and
 * line–plane intersections, a top-down trace and the eight frustum corners.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "HostTest.h"
#include "Library/Math/AdvancedFrustum.h"
#include "Library/Math/AdvancedPlane.h"
#include "Library/Math/ExtendedMath.h"
#include "Library/Math/Line2d.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Vector2.h"
#include "Library/Util/Rect.h"
#include "MathExpect.h"

namespace {

const float PI = Math::PI;
// The angle between two table samples.
const float STEP = 2.0f * Math::PI / 4095.0f;

// Each test runs between ExtendedMath::Init and ExtendedMath::Exit so the table exists; Exit also
// runs here after a test that already called it.
class SineTableTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ExtendedMath::Init();
    }
    void TearDown() override {
        ExtendedMath::Exit();
        HostTest::TearDown();
    }

    // Reads the stored table directly, bypassing the lookup functions, so cases can name an entry
    // by index.
    static float Entry(int index) { return ExtendedMath::GetSinTable()[static_cast<size_t>(index)]; }
};

// True when the reports hold "***WARNING: " followed by the given text anywhere.
bool CountsAsWarning(const std::string& reports, const std::string& text) {
    return reports.find("***WARNING: " + text) != std::string::npos;
}

}  // namespace

// 4096 samples spread evenly from −π to π inclusive, 4095 steps apart. Entry i equals
// FasterSin(i·STEP − π), so entries 0 and 4095 sit at −π and π, where the sine is near zero.
TEST_F(SineTableTest, InitFillsTheTableWithParabolicSamplesFromMinusPiToPi) {
    ASSERT_EQ(ExtendedMath::GetSinTable().size(), 4096u);
    EXPECT_TRUE(ExtendedMath::IsInited());
    for (int i : {0, 1, 1024, 2047, 2048, 4095}) {
        EXPECT_EQ(Entry(i), ExtendedMath::FasterSin(static_cast<float>(i) * STEP - PI)) << i;
    }
    EXPECT_NEAR(Entry(0), 0.0f, 1e-6f);
    EXPECT_NEAR(Entry(4095), 0.0f, 1e-5f);
    // A second Init keeps exactly 4096 entries.
    ExtendedMath::Init();
    EXPECT_EQ(ExtendedMath::GetSinTable().size(), 4096u);
}

TEST_F(SineTableTest, LookupsTruncateTowardZeroAndWrapThroughTwelveBits) {
    struct Case {
        float x;
        int entry;
    };
    // The cases fit an index of (x + π) / STEP, truncated toward zero and masked to its low twelve
    // bits. For x = π/2 that is 0.75 · 4095 = 3071.25, so entry 3071. For −π − 1.5·STEP it is
    // −1.5, truncated to −1, whose low twelve bits give 4095.
    const Case cases[] = {
        {-PI, 0},
        {0.0f, 2047},  // 2047.5 truncated: FasterSin of about −0.00077, just below 0
        {PI / 2.0f, 3071},
        {PI + 1.5f * STEP, 0},      // index 4096 reads entry 0
        {-PI - 0.5f * STEP, 0},     // −0.5 truncates to 0
        {-PI - 1.5f * STEP, 4095},  // −1 keeps its low twelve bits
        {-PI + 4095.5f * STEP, 4095},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtendedMath::Tabulated12BitSin(c.x), Entry(c.entry)) << c.x;
    }
    EXPECT_LT(ExtendedMath::Tabulated12BitSin(0.0f), 0.0f);
    EXPECT_GT(ExtendedMath::Tabulated12BitSin(0.0f), -0.001f);
    EXPECT_NEAR(ExtendedMath::Tabulated12BitSin(PI / 2.0f), 1.0f, 1e-5f);
    // Whole turns read the same entries, within one entry of rounding.
    for (float x = -3.0f; x < 3.0f; x += 0.37f) {
        // Adding 4π adds 2 · 4095 = 8190 to the index, which wraps to two entries behind the
        // original because the mask works in 4096s; the tolerance of four steps covers that gap.
        EXPECT_NEAR(ExtendedMath::Tabulated12BitSin(x + 4.0f * PI), ExtendedMath::Tabulated12BitSin(x), 4.0f * STEP)
            << x;
    }
}

// Cosine is read from the sine table at x + π/2 and lands within three steps of that sine lookup.
// It stays within 0.06 of std::cos because the stored values are parabolic.
TEST_F(SineTableTest, CosineReadsAQuarterTurnAhead) {
    EXPECT_NEAR(ExtendedMath::Tabulated12BitCos(0.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(ExtendedMath::Tabulated12BitCos(PI), -1.0f, 1e-4f);
    for (float x = -PI; x < PI; x += 0.1f) {
        EXPECT_NEAR(ExtendedMath::Tabulated12BitCos(x), ExtendedMath::Tabulated12BitSin(x + PI / 2.0f), 3.0f * STEP)
            << x;
        EXPECT_NEAR(ExtendedMath::Tabulated12BitCos(x), std::cos(x), 0.06f) << x;
    }
}

// Huge angles, both infinities and NaN still return a value stored in the table; NaN, −infinity
// and the cosine of +infinity all read entry 0.
TEST_F(SineTableTest, AnglesBeyondThirtyTwoBitsAndNaNStillReadAnEntry) {
    const std::vector<float>& table = ExtendedMath::GetSinTable();
    for (float x : {1e12f, -3e15f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        const float value = ExtendedMath::Tabulated12BitSin(x);
        EXPECT_NE(std::find(table.begin(), table.end(), value), table.end()) << x;
    }
    EXPECT_EQ(ExtendedMath::Tabulated12BitSin(std::numeric_limits<float>::quiet_NaN()), Entry(0));
    EXPECT_EQ(ExtendedMath::Tabulated12BitSin(-std::numeric_limits<float>::infinity()), Entry(0));
    EXPECT_EQ(ExtendedMath::Tabulated12BitCos(std::numeric_limits<float>::infinity()), Entry(0));
}

// Decided: a lookup outside Init..Exit computes the entry Init would store
// instead of reading a table that is not there.
TEST_F(SineTableTest, ExitFreesTheTableAndLookupsStillAnswerTheSame) {
    // Records sine and cosine at the same angles with the table present, in pairs, so the second
    // loop can walk the same index.
    std::vector<float> withTable;
    for (float x = -7.0f; x < 7.0f; x += 0.05f) {
        withTable.push_back(ExtendedMath::Tabulated12BitSin(x));
        withTable.push_back(ExtendedMath::Tabulated12BitCos(x));
    }
    ExtendedMath::Exit();
    EXPECT_FALSE(ExtendedMath::IsInited());
    // Capacity 0 shows that Exit releases the table's storage rather than only clearing it.
    EXPECT_EQ(ExtendedMath::GetSinTable().capacity(), 0u);
    size_t i = 0;
    // Same start, step and bound as the first loop, so x takes the same float values and
    // withTable[i] lines up.
    for (float x = -7.0f; x < 7.0f; x += 0.05f) {
        EXPECT_EQ(ExtendedMath::Tabulated12BitSin(x), withTable[i++]) << x;
        EXPECT_EQ(ExtendedMath::Tabulated12BitCos(x), withTable[i++]) << x;
    }
}

// FasterSin is exact at 0 and ±π/2 and stays within 0.06 of std::sin across −π..π. FastSin is also
// exact at π/2 and stays within 0.002.
TEST(ExtendedMathTest, ParabolicSinesMeetTheSineAtItsExtremes) {
    EXPECT_FLOAT_EQ(ExtendedMath::FasterSin(PI / 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(ExtendedMath::FasterSin(-PI / 2.0f), -1.0f);
    EXPECT_NEAR(ExtendedMath::FasterSin(PI), 0.0f, 1e-6f);
    EXPECT_EQ(ExtendedMath::FasterSin(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(ExtendedMath::FastSin(PI / 2.0f), 1.0f);
    float fasterError = 0.0f;
    float fastError = 0.0f;
    for (float x = -PI; x <= PI; x += 0.01f) {
        fasterError = std::max(fasterError, std::fabs(ExtendedMath::FasterSin(x) - std::sin(x)));
        fastError = std::max(fastError, std::fabs(ExtendedMath::FastSin(x) - std::sin(x)));
    }
    EXPECT_LT(fasterError, 0.06f);
    EXPECT_LT(fastError, 0.002f);
}

// CrossProduct is x1·y2 − y1·x2: (2, 0) with (0, 3) gives 2·3 − 0·0 = 6, and swapping the
// arguments flips the sign. CCW is true only for a strict left turn, so collinear points give
// false.
TEST(ExtendedMathTest, OrientationAndSegmentTests) {
    EXPECT_EQ(ExtendedMath::CrossProduct(Vector2(2, 0), Vector2(0, 3)), 6.0f);
    EXPECT_EQ(ExtendedMath::CrossProduct(Vector2(0, 3), Vector2(2, 0)), -6.0f);
    EXPECT_TRUE(ExtendedMath::CCW(Vector2(0, 0), Vector2(1, 0), Vector2(1, 1)));
    EXPECT_FALSE(ExtendedMath::CCW(Vector2(0, 0), Vector2(1, 1), Vector2(1, 0)));
    EXPECT_FALSE(ExtendedMath::CCW(Vector2(0, 0), Vector2(1, 1), Vector2(2, 2)));  // collinear

    struct Case {
        const char* name;
        Vector2 a, b, c, d;
        bool expected;
    };
    // Collinear overlapping segments do not count as intersecting; touching ends count in one
    // orientation only, as the last two cases pin down.
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
        {"apart", {0, 0}, {1, 1}, {3, 0}, {4, -5}, false},
        {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
        // A touching end counts as lying clockwise of the other segment: c on
        // a–b with d above counts, c below with d on a–b does not.
        {"touching from above", {0, 0}, {2, 0}, {1, 0}, {1, 1}, true},
        {"touching from below", {0, 0}, {2, 0}, {1, -1}, {1, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtendedMath::LineSegmentsIntersect(c.a, c.b, c.c, c.d), c.expected) << c.name;
    }
}

// Decided: a proper rotation, turning (1, 0) towards (0, 1) like Vector2::Rotate.
TEST(ExtendedMathTest, RotateAroundOriginTurnsWithoutChangingTheLength) {
    // Rotating (1, 0) by π/2 must give (0, 1), the counterclockwise sense.
    Vector2 p(1, 0);
    ExtendedMath::RotateAroundOrigin(p, PI / 2.0f);
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    // The angles include a negative one and 7, beyond a full turn. The length of (3, −4) stays 5
    // and the result matches Vector2::Rotate.
    for (float angle : {0.3f, -1.2f, 2.9f, 7.0f}) {
        Vector2 q(3, -4);
        ExtendedMath::RotateAroundOrigin(q, angle);
        EXPECT_NEAR(q.GetLength(), 5.0f, 1e-5f) << angle;
        const Vector2 expected = Vector2(3, -4).Rotate(angle);
        EXPECT_NEAR(q.x, expected.x, 1e-5f) << angle;
        EXPECT_NEAR(q.y, expected.y, 1e-5f) << angle;
    }
}

TEST(ExtendedMathTest, GetRotationUsesTheCrossProductAndTheAngleBetween) {
    // From the x axis to the y axis, the rotation axis is their cross product, the z axis, and the
    // angle is π/2.
    const Quaternion q = ExtendedMath::GetRotation(Vector3::X_AXIS, Vector3::Y_AXIS);
    EXPECT_TRUE(QuaternionNear(q, Quaternion(Vector3::Z_AXIS, PI / 2.0f), 1e-6f));
    // Rounding lifts the dot product of this unit vector with itself above 1.
    Vector3 u(0.3f, 0.5f, 0.7f);
    // acos of a value above 1 is NaN, so the rotation of u onto itself must still come out as w =
    // 1, no turn at all.
    u.Normalize();
    ASSERT_GT(u.DotProduct(u), 1.0f);
    const Quaternion same = ExtendedMath::GetRotation(u, u);
    EXPECT_FALSE(std::isnan(same.w));
    EXPECT_FLOAT_EQ(same.w, 1.0f);
}

// Linear is from + t·(to − from), so t = 0.25 gives (0, 2, −4) + 0.25·(4, 4, 8) = (1, 3, −2), and
// t = 2 extrapolates to (8, 10, 12). Sinus eases between the ends, meeting the midpoint at 0.5 and
// the end at 1. The Vector2 form applies Math::InterpolateSinus per component.
TEST(ExtendedMathTest, InterpolationsPerComponent) {
    const Vector3 from(0, 2, -4), to(4, 6, 4);
    EXPECT_TRUE(VectorNear(ExtendedMath::InterpolateLinear(0.25f, from, to), Vector3(1, 3, -2), 1e-6f));
    EXPECT_TRUE(VectorNear(ExtendedMath::InterpolateLinear(2.0f, from, to), Vector3(8, 10, 12), 1e-6f));
    EXPECT_TRUE(VectorNear(ExtendedMath::InterpolateSinus(0.5f, from, to), Vector3(2, 4, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(ExtendedMath::InterpolateSinus(1.0f, from, to), to, 1e-5f));
    const Vector2 linear = ExtendedMath::InterpolateLinear(0.5f, Vector2(0, 10), Vector2(2, 20));
    EXPECT_EQ(linear, Vector2(1, 15));
    const Vector2 sinus = ExtendedMath::InterpolateSinus(0.1f, Vector2(0, 10), Vector2(2, 20));
    EXPECT_FLOAT_EQ(sinus.x, Math::InterpolateSinus(0.1f, 0, 2));
    EXPECT_FLOAT_EQ(sinus.y, Math::InterpolateSinus(0.1f, 10, 20));
}

TEST(ExtendedMathTest, BoundingRectHoldsBoth) {
    struct Case {
        FRect a, b, expected;
    };
    // FRect holds x, y, width, height. In the first case x spans 0..2 and 1..4 and y spans 0..2
    // and −1..0, so the union is x 0..4, y −1..2: (0, −1, 4, 3).
    const Case cases[] = {
        {{0, 0, 2, 2}, {1, -1, 3, 1}, {0, -1, 4, 3}},
        {{0, 0, 10, 10}, {2, 3, 1, 1}, {0, 0, 10, 10}},  // one inside the other
        {{5, 5, 1, 1}, {-2, 0, 1, 20}, {-2, 0, 8, 20}},
    };
    for (const Case& c : cases) {
        const FRect r = ExtendedMath::GetBoundingRect(c.a, c.b);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.y, c.expected.y);
        EXPECT_FLOAT_EQ(r.width, c.expected.width);
        EXPECT_FLOAT_EQ(r.height, c.expected.height);
    }
}

// Uses HostTest so the warning from normalising a zero look row can be read back through Reports.
class RightUpMatrixTest : public HostTest {};

TEST_F(RightUpMatrixTest, RowsAreMinusRightUpAndLook) {
    // Row 0 is the negated first argument, row 1 the second, and row 2 the second crossed with the
    // first, normalised. For (0, 0, 1) and (0, 1, 0): (0, 1, 0) × (0, 0, 1) = (1, 0, 0).
    const Matrix3 m = ExtendedMath::CreateRightUpMatrix(Vector3(0, 0, 1), Vector3(0, 1, 0));
    EXPECT_TRUE(MatrixNear(m, Matrix3(0, 0, -1, 0, 1, 0, 1, 0, 0), 1e-6f));
    // Not normalised: only the look row is made unit.
    const Matrix3 scaled = ExtendedMath::CreateRightUpMatrix(Vector3(2, 0, 0), Vector3(0, 3, 0));
    // (0, 3, 0) × (2, 0, 0) = (0, 0, −6), normalised to (0, 0, −1), while the other rows keep
    // their lengths.
    EXPECT_TRUE(MatrixNear(scaled, Matrix3(-2, 0, 0, 0, 3, 0, 0, 0, -1), 1e-6f));
    EXPECT_EQ(Reports(), "");
    // Parallel arguments cross to zero, so the look row cannot be normalised: it stays zero and a
    // warning is reported.
    const Matrix3 parallel = ExtendedMath::CreateRightUpMatrix(Vector3(1, 0, 0), Vector3(2, 0, 0));
    EXPECT_EQ(parallel.GetLookVector(), Vector3::ZERO);
    EXPECT_TRUE(CountsAsWarning(Reports(), "Normalizing null vector"));
}

// The low bound is included and the high bound excluded, for floats and ints alike.
TEST(ExtendedMathTest, IsBetweenIsHalfOpen) {
    EXPECT_TRUE(ExtendedMath::IsBetween<float>(1, 1, 2));
    EXPECT_FALSE(ExtendedMath::IsBetween<float>(2, 1, 2));
    EXPECT_TRUE(ExtendedMath::IsBetween<float>(1.999f, 1, 2));
    EXPECT_FALSE(ExtendedMath::IsBetween<float>(0.5f, 1, 2));
    EXPECT_TRUE(ExtendedMath::IsBetween<int>(3, 3, 4));
}

// ---- Advanced planes and frustums --------------------------------------------

class AdvancedPlaneTest : public HostTest {};

TEST_F(AdvancedPlaneTest, TheNormalIsMadeUnitAndTheDistanceKept) {
    // Plane points satisfy normal·p + distance = 0, so this one is 2y + 4 = 0; only the normal is
    // divided by its length 2.
    const AdvancedPlane plane(Plane(Vector3(0, 2, 0), 4));
    EXPECT_EQ(plane.normal, Vector3(0, 1, 0));
    // Kept: the plane moves from y = −2 to y = −4.
    EXPECT_EQ(plane.distance, 4.0f);
    EXPECT_EQ(Reports(), "");
    // A zero normal cannot be made unit: it stays zero and a warning is reported.
    const AdvancedPlane null(Plane(Vector3::ZERO, 1));
    EXPECT_EQ(null.normal, Vector3::ZERO);
    EXPECT_TRUE(CountsAsWarning(Reports(), "Normalizing null vector"));
}

TEST_F(AdvancedPlaneTest, TwoPlanesMeetInALine) {
    const AdvancedPlane x1(Plane(1, 0, 0, -1));  // x = 1
    Vector3 point, direction;
    // The direction is the cross product of the normals in this order, (1, 0, 0) × (0, 1, 0) = (0,
    // 0, 1), and the point found lies at z = 0.
    ASSERT_TRUE(x1.GetPlaneIntersection(Plane(0, 1, 0, -2), point, direction));  // y = 2
    EXPECT_TRUE(VectorNear(point, Vector3(1, 2, 0), 1e-6f));
    EXPECT_EQ(direction, Vector3(0, 0, 1));

    // Oblique planes: the point lies on both, the direction in both.
    Vector3 n(1, 2, -1);
    n.Normalize();
    const AdvancedPlane oblique(Plane(n, 3));
    const Plane other(0.5f, -1, 2, -4);
    // The result is checked only by residues: the point satisfies both plane equations and the
    // direction is perpendicular to both normals.
    ASSERT_TRUE(oblique.GetPlaneIntersection(other, point, direction));
    EXPECT_NEAR(oblique.normal.DotProduct(point) + oblique.distance, 0.0f, 1e-5f);
    EXPECT_NEAR(other.normal.DotProduct(point) + other.distance, 0.0f, 1e-5f);
    EXPECT_NEAR(oblique.normal.DotProduct(direction), 0.0f, 1e-6f);
    EXPECT_NEAR(other.normal.DotProduct(direction), 0.0f, 1e-6f);

    // Parallel planes: false, both outputs untouched.
    const Vector3 sentinel(7, 8, 9);
    point = sentinel;
    direction = sentinel;
    // (−2, 0, 0) is parallel to (1, 0, 0), so no common line exists.
    EXPECT_FALSE(x1.GetPlaneIntersection(Plane(-2, 0, 0, 5), point, direction));
    EXPECT_EQ(point, sentinel);
    EXPECT_EQ(direction, sentinel);
}

TEST_F(AdvancedPlaneTest, ALineMeetsThePlaneUnlessParallel) {
    const AdvancedPlane y3(Plane(0, 1, 0, -3));  // y = 3
    Vector3 hit;
    // The line is point + t·direction: y = 0 + 2t reaches 3 at t = 1.5, giving (1, 3, 1).
    ASSERT_TRUE(y3.GetLineIntersection(Vector3(1, 0, 1), Vector3(0, 2, 0), hit));
    EXPECT_TRUE(VectorNear(hit, Vector3(1, 3, 1), 1e-6f));
    // The whole line counts, behind its point too.
    ASSERT_TRUE(y3.GetLineIntersection(Vector3(0, 5, 0), Vector3(1, 1, 0), hit));
    // Here t = −2 moves back from (0, 5, 0) to (−2, 3, 0).
    EXPECT_TRUE(VectorNear(hit, Vector3(-2, 3, 0), 1e-6f));
    const Vector3 sentinel(7, 8, 9);
    hit = sentinel;
    // The direction (1, 0, 1) is perpendicular to the normal (0, 1, 0), so the line never reaches
    // the plane.
    EXPECT_FALSE(y3.GetLineIntersection(Vector3(0, 0, 0), Vector3(1, 0, 1), hit));
    EXPECT_EQ(hit, sentinel);
}

TEST_F(AdvancedPlaneTest, TopDownProjectionIsTheTraceAtAHeight) {
    Line2d line;
    Vector3 n(1, 1, 0);
    n.Normalize();
    const AdvancedPlane diagonal(Plane(n, 0));  // x + y = 0
    // The projected line lives in the (x, z) plane: at height y = 1 the plane x + y = 0 holds
    // every point with x = −1, whatever z is.
    ASSERT_TRUE(diagonal.GetTopDownProjection(1.0f, line));
    EXPECT_TRUE(line.Contains(Vector2(-1, 0)));  // at y = 1: x = −1, any z
    EXPECT_TRUE(line.Contains(Vector2(-1, 25)));
    EXPECT_FALSE(line.Contains(Vector2(1, 0)));
    const AdvancedPlane flat(Plane(0, 1, 0, -2));
    line.Set(4, 5, 6);
    // y = 2 is horizontal, so its trace at a height is either empty or the whole plane. The call
    // returns false and leaves the caller's line as set.
    EXPECT_FALSE(flat.GetTopDownProjection(0.0f, line));
    EXPECT_EQ(line.a, 4.0f);
}

TEST_F(AdvancedPlaneTest, CornersOfTheIdentityFrustumAreTheUnitCube) {
    // The identity matrix gives the cube −1..1 on every axis.
    const AdvancedFrustum frustum{Frustum(Matrix4::IDENTITY)};
    Vector3 c[8];
    frustum.CalcCorners(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    // Corners come near then far, each as top-left, top-right, bottom-right, bottom-left; here
    // near is z = −1 and top is y = 1.
    const Vector3 expected[8] = {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1},
                                 {-1, 1, 1},  {1, 1, 1},  {1, -1, 1},  {-1, -1, 1}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(VectorNear(c[i], expected[i], 1e-6f)) << i;
    }
}

TEST_F(AdvancedPlaneTest, CornersOfAPerspectiveView) {
    // 90 degrees, square, near 1, far 100, camera at the origin looking along +Z.
    const Matrix4 projection = Matrix4::CreatePerspective(Math::PI / 2.0f, 1.0f, 1.0f, 100.0f, true);
    Frustum planes(projection);
    planes.Normalize();
    const AdvancedFrustum frustum(planes);
    Vector3 ntl, ntr, nbr, nbl, ftl, ftr, fbr, fbl;
    frustum.CalcCorners(ntl, ntr, nbr, nbl, ftl, ftr, fbr, fbl);
    EXPECT_TRUE(VectorNear(ftl, Vector3(-100, 100, 100), 1e-2f));
    EXPECT_TRUE(VectorNear(ftr, Vector3(100, 100, 100), 1e-2f));
    EXPECT_TRUE(VectorNear(fbr, Vector3(100, -100, 100), 1e-2f));
    EXPECT_TRUE(VectorNear(fbl, Vector3(-100, -100, 100), 1e-2f));
    // The clip near plane lies at n·f/(2f − n).
    const float z = 100.0f / 199.0f;
    EXPECT_TRUE(VectorNear(ntl, Vector3(-z, z, z), 1e-4f));
    EXPECT_TRUE(VectorNear(nbr, Vector3(z, -z, z), 1e-4f));
    EXPECT_TRUE(VectorNear(ntr, Vector3(z, z, z), 1e-4f));
    EXPECT_TRUE(VectorNear(nbl, Vector3(-z, -z, z), 1e-4f));
}

TEST_F(AdvancedPlaneTest, ACornerWithoutAnEdgeKeepsTheCallersValue) {
    // The top plane made parallel to the sides: no top edge. The default
    // frustum's bottom entry is the plane y = 1.
    Frustum planes;
    // Top corners come from meeting the top plane, which now has no edge with the left plane, so
    // those four keep the sentinel.
    planes.planes[2] = planes.planes[0];
    const AdvancedFrustum frustum(planes);
    const Vector3 sentinel(7, 8, 9);
    Vector3 c[8];
    for (Vector3& corner : c) {
        corner = sentinel;
    }
    frustum.CalcCorners(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    for (int top : {0, 1, 4, 5}) {
        EXPECT_EQ(c[top], sentinel) << top;
    }
    // The bottom corners still form and lie on y = 1 because of the default bottom entry.
    EXPECT_TRUE(VectorNear(c[2], Vector3(1, 1, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(c[3], Vector3(-1, 1, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(c[6], Vector3(1, 1, 1), 1e-6f));
    EXPECT_TRUE(VectorNear(c[7], Vector3(-1, 1, 1), 1e-6f));
}
