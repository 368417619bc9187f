/*
 * Tests Vector2, Vector3, Vector4 and IVector2: constants, the tuple view over the components,
 * arithmetic, rotation conventions, perpendicular and basis helpers, and text output.
 * NullVectorWarnings counts how often the null-vector message appears in the fixture's captured
 * reports, so a test can tell which calls warn on normalising a zero vector and which stay silent.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostTest.h"
#include "Library/Base/String.h"
#include "Library/Math/IVector2.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Math/Vector4.h"
#include "MathExpect.h"

namespace {

class VectorTest : public HostTest {
protected:
    int NullVectorWarnings() {
        const std::string reports = Reports();
        int count = 0;
        // Each search restarts one character past the last hit, so every occurrence is counted.
        for (size_t at = reports.find("Normalizing null vector"); at != std::string::npos;
             at = reports.find("Normalizing null vector", at + 1)) {
            ++count;
        }
        return count;
    }
};

}  // namespace

TEST_F(VectorTest, ConstantsAndDefaults) {
    EXPECT_EQ(Vector3(), Vector3::ZERO);
    EXPECT_EQ(Vector3::ONE, Vector3(1, 1, 1));
    // X × Y = Z.
    EXPECT_EQ(Vector3::X_AXIS.CrossProduct(Vector3::Y_AXIS), Vector3::Z_AXIS);
    EXPECT_EQ(Vector2(), Vector2::ZERO);
    EXPECT_EQ(Vector2::Y_AXIS, Vector2(0, 1));
    EXPECT_EQ(Vector4(), Vector4::ZERO);
    EXPECT_EQ(Vector4::W_AXIS, Vector4(0, 0, 0, 1));
    EXPECT_EQ(IVector2(), IVector2::ZERO);
    EXPECT_EQ(IVector2::X_AXIS, IVector2(1, 0));
}

TEST_F(VectorTest, TupleSharesStorageWithTheComponents) {
    Vector3 v(1, 2, 3);
    // Writing tuple[1] changes y, so the tuple shares storage with the named components.
    v.tuple[1] = 5;
    EXPECT_EQ(v.y, 5);
    Vector4 w(1, 2, 3, 4);
    EXPECT_EQ(w.tuple[3], 4);
    IVector2 cell(7, 8);
    EXPECT_EQ(cell.tuple[0], 7);
}

TEST_F(VectorTest, NormalizingANullVectorWarnsAndLeavesIt) {
    Vector3 v;
    v.Normalize();
    EXPECT_EQ(v, Vector3::ZERO);
    EXPECT_EQ(NullVectorWarnings(), 1);

    // A tiny but nonzero vector normalises without a warning.
    Vector3 small(0, 0, 0.001f);
    small.Normalize();
    EXPECT_EQ(small, Vector3(0, 0, 1));
    Vector3 w(3, 0, 4);
    w.Normalize();
    EXPECT_TRUE(VectorNear(w, Vector3(0.6f, 0, 0.8f), 1e-7f));
    EXPECT_EQ(NullVectorWarnings(), 0);
}

TEST_F(VectorTest, ArithmeticFamily) {
    const Vector3 a(1, 2, 3);
    const Vector3 b(4, -5, 6);
    EXPECT_EQ(a + b, Vector3(5, -3, 9));
    EXPECT_EQ(a - b, Vector3(-3, 7, -3));
    EXPECT_EQ(-a, Vector3(-1, -2, -3));
    EXPECT_EQ(a * 2.0f, Vector3(2, 4, 6));
    EXPECT_EQ(b / 2.0f, Vector3(2, -2.5f, 3));
    Vector3 c = a;
    c += b;
    c -= a;
    c *= 3.0f;
    c /= 3.0f;
    EXPECT_EQ(c, b);
    EXPECT_EQ(a.DotProduct(b), 4 - 10 + 18);
    EXPECT_EQ(a.CrossProduct(b), Vector3(2 * 6 - 3 * -5, 3 * 4 - 1 * 6, 1 * -5 - 2 * 4));
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).GetLength(), 7.0f);
    EXPECT_EQ(Vector3(2, 3, 6).GetSquaredLength(), 49.0f);
    // Equality is exact, so a change in the last bit of z makes the vectors unequal.
    EXPECT_NE(a, Vector3(1, 2, 3.0000002f));

    const Vector2 p(6, 8);
    // Vector2 also multiplies and divides component by component: (6·2, 8·0.5) and (6/2, 8/4).
    EXPECT_EQ(p * Vector2(2, 0.5f), Vector2(12, 4));
    EXPECT_EQ(p / Vector2(2, 4), Vector2(3, 2));
    EXPECT_EQ(p / 2.0f, Vector2(3, 4));
    EXPECT_EQ(p.GetLength(), 10.0f);
    EXPECT_EQ(p.DotProduct(Vector2(1, 1)), 14.0f);
    Vector2 q;
    q.Set(p);
    q.Normalize();
    EXPECT_TRUE(FloatsNear(q.tuple, Vector2(0.6f, 0.8f).tuple, 2, 1e-7f));

    const Vector4 h(1, 2, 3, 4);
    EXPECT_EQ(h * Vector4(2, 2, 2, 2), Vector4(2, 4, 6, 8));
    EXPECT_EQ(h / 2.0f, Vector4(0.5f, 1, 1.5f, 2));
    EXPECT_EQ(h.DotProduct(h), 30.0f);
    // Vector4's length includes w: 1 + 4 + 9 + 16 = 30.
    EXPECT_EQ(h.SquaredLength(), 30.0f);
    Vector4 unit = h;
    unit.Normalize();
    EXPECT_NEAR(unit.Length(), 1.0f, 1e-6f);
    Vector4 zero;
    zero.Normalize();
    EXPECT_EQ(zero, Vector4::ZERO);
}

TEST_F(VectorTest, IntegerVectorsTruncateTowardZero) {
    // Integer division truncates toward zero, so -7/2 is -3, not -4.
    EXPECT_EQ(IVector2(7, -7) / 2, IVector2(3, -3));
    EXPECT_EQ(IVector2(7, 9) / IVector2(2, 4), IVector2(3, 2));
    IVector2 cell(1, 2);
    cell += IVector2(3, 4);
    cell *= 2;
    // (1,2) + (3,4) = (4,6), and doubling it gives (8,12).
    EXPECT_EQ(cell, IVector2(8, 12));
    EXPECT_EQ(-cell - IVector2(1, 1), IVector2(-9, -13));
}

TEST_F(VectorTest, MajorAxisAndEquality) {
    struct Case {
        Vector3 v;
        int axis;
    };
    // The axis with the largest absolute component wins, and ties go to the lower index: (1,-1,0)
    // gives 0, (0,2,-2) gives 1, and zero gives 0.
    const Case cases[] = {{{1, -1, 0}, 0}, {{0, 2, -2}, 1}, {{0, 0, 0}, 0}, {{1, 2, -3}, 2}, {{0, -4, 3}, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.GetMajorAxis(), c.axis) << c.v.ToString().CStr();
    }
    // The tolerance is inclusive: a difference of 0.5 passes at 0.5, and 0.51 fails.
    EXPECT_TRUE(Vector3(1, 1, 1).Equals(Vector3(1, 1, 1), 0.0f));
    EXPECT_FALSE(Vector3(1, 1, 1).Equals(Vector3(1, 1, 1.0000001f), 0.0f));
    EXPECT_TRUE(Vector3(1, 1, 1).Equals(Vector3(1.5f, 0.5f, 1), 0.5f));
    EXPECT_FALSE(Vector3(1, 1, 1).Equals(Vector3(1.5f, 0.49f, 1), 0.5f));
}

TEST_F(VectorTest, PositiveAnglesTurnClockwiseSeenFromTheAxis) {
    const float quarter = Math::HALF_PI;
    // RotateY by +π/2 sends X to -Z and Z to X. RotateZ sends X to Y, and RotateX sends Y to Z.
    EXPECT_TRUE(VectorNear(Vector3(1, 0, 0).RotateY(quarter), Vector3(0, 0, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(Vector3(0, 0, 1).RotateY(quarter), Vector3(1, 0, 0), 1e-6f));
    EXPECT_TRUE(VectorNear(Vector3(1, 0, 0).RotateZ(quarter), Vector3(0, 1, 0), 1e-6f));
    EXPECT_TRUE(VectorNear(Vector3(0, 1, 0).RotateX(quarter), Vector3(0, 0, 1), 1e-6f));
    const Vector2 turned = Vector2(1, 0).Rotate(quarter);
    EXPECT_TRUE(FloatsNear(turned.tuple, Vector2(0, 1).tuple, 2, 1e-6f));
}

TEST_F(VectorTest, RotateAboutMatchesTheAxisRotations) {
    const Vector3 p(0.3f, -1.2f, 2.5f);
    const float angles[] = {0.7f, -2.1f, 3.0f};
    for (float angle : angles) {
        Vector3 byAxis = p;
        Vector3 expected = p;
        // The axis is normalised, so its length does not matter.
        EXPECT_TRUE(VectorNear(byAxis.RotateAbout(Vector3(2, 0, 0), angle), expected.RotateX(angle), 1e-5f));
        // RotateAbout changes its vector in place, so both copies restart from p before each axis.
        byAxis = p;
        expected = p;
        EXPECT_TRUE(VectorNear(byAxis.RotateAbout(Vector3(0, 0.5f, 0), angle), expected.RotateY(angle), 1e-5f));
        byAxis = p;
        expected = p;
        EXPECT_TRUE(VectorNear(byAxis.RotateAbout(Vector3::Z_AXIS, angle), expected.RotateZ(angle), 1e-5f));
    }
    // The length is kept and the axis component is untouched.
    Vector3 v = p;
    const Vector3 axis(1, 1, 1);
    v.RotateAbout(axis, 1.3f);
    EXPECT_NEAR(v.GetLength(), p.GetLength(), 1e-5f);
    // The component along the axis is unchanged, so the dot product with it is kept.
    EXPECT_NEAR(v.DotProduct(axis), p.DotProduct(axis), 1e-5f);
    EXPECT_EQ(NullVectorWarnings(), 0);
    // A zero axis is normalised with exactly one warning.
    v.RotateAbout(Vector3::ZERO, 1.0f);
    EXPECT_EQ(NullVectorWarnings(), 1);
}

TEST_F(VectorTest, PerpendicularVectorZeroesTheSmallestComponent) {
    struct Case {
        Vector3 v, expected;
    };
    // The smallest-magnitude component becomes zero, with the other two swapped and one negated.
    // (1,2,3) gives (0,z,-y) and (1,2,0.5) gives (-y,x,0). For ties the lower index is zeroed:
    // (2,2,2) zeroes x and (-4,1,1) zeroes y.
    const Case cases[] = {{{1, 2, 3}, {0, 3, -2}},
                          {{3, 1, 2}, {2, 0, -3}},
                          {{1, 2, 0.5f}, {-2, 1, 0}},
                          {{2, 2, 2}, {0, 2, -2}},
                          {{-4, 1, 1}, {1, 0, 4}}};
    for (const Case& c : cases) {
        const Vector3 perpendicular = c.v.CalcPerpendicularVector();
        EXPECT_EQ(perpendicular, c.expected) << c.v.ToString().CStr();
        EXPECT_EQ(perpendicular.DotProduct(c.v), 0.0f);
    }
}

TEST_F(VectorTest, OrthonormalBasisIsUnitToTheFastSquareRoot) {
    const Vector3 directions[] = {{0, 0, 5}, {3, -1, 2}, {0.1f, 4, -1}, {0, -2, 0}};
    for (const Vector3& direction : directions) {
        Vector3 u, v;
        Vector3 w = direction;
        Vector3::GenerateOrthonormalBasis(u, v, w);
        EXPECT_NEAR(w.GetLength(), 1.0f, 1e-6f);
        // u and v may be 0.002 off unit length, while w is held to 1e-6.
        EXPECT_NEAR(u.GetLength(), 1.0f, 0.002f);
        EXPECT_NEAR(v.GetLength(), 1.0f, 0.002f);
        EXPECT_NEAR(u.DotProduct(w), 0.0f, 1e-6f);
        EXPECT_NEAR(v.DotProduct(w), 0.0f, 1e-6f);
        EXPECT_NEAR(u.DotProduct(v), 0.0f, 1e-6f);
        // v = w × u keeps the basis left-handed like X, Y, Z.
        EXPECT_TRUE(VectorNear(v, w.CrossProduct(u), 0.0f));
    }
    Vector3 u, v, w;
    // An all-zero w warns once when it is normalised.
    Vector3::GenerateOrthonormalBasis(u, v, w);
    EXPECT_EQ(NullVectorWarnings(), 1);
}

TEST_F(VectorTest, InterpolateAndProject) {
    const Vector3 a(1, 2, 3);
    const Vector3 b(3, 0, -1);
    Vector3 v;
    v.Interpolate(a, b, 0.0f);
    EXPECT_EQ(v, a);
    v.Interpolate(a, b, 1.0f);
    EXPECT_EQ(v, b);
    // t = 2 extrapolates past b to 2b - a.
    v.Interpolate(a, b, 2.0f);
    EXPECT_EQ(v, b * 2.0f - a);
    // A nonzero w divides x, y, z by it. w = 0 returns them unchanged.
    EXPECT_EQ(Vector4(2, 4, 6, 2).ToVector3(), Vector3(1, 2, 3));
    EXPECT_EQ(Vector4(2, 4, 6, 0).ToVector3(), Vector3(2, 4, 6));
}

TEST_F(VectorTest, TextForms) {
    // ToString writes six decimals, comma-separated, inside parentheses.
    EXPECT_STREQ(Vector3(1, 2.5f, -3).ToString(), "(1.000000,2.500000,-3.000000)");
    EXPECT_STREQ(Vector2(0.25f, 4).ToString(), "(0.250000,4.000000)");
    Vector3(1, 2, 3).Print("pos");
    Vector4(1, 2, 3, 4).Print("h");
    EXPECT_EQ(Reports(), "pos: 1.000000 2.000000 3.000000\nh: 1.000000 2.000000 3.000000 4.000000\n");
}
