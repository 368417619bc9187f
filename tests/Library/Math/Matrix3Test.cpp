/*
 * Checks Matrix3 storage, comparison, arithmetic, rotation builders and decompositions against
 * worked values. Vectors are rows multiplied from the left, so a product A·B applies A first. The
 * constructor fills the entries in row order. SameBits demands identical bytes, MatrixNear and
 * VectorNear take a tolerance, and operator== allows FLOAT_EPSILON per entry. The HostTest fixture
 * gathers output in Reports(), which the tests check for Print text and warnings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "HostTest.h"
#include "Library/Base/String.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix3.h"
#include "MathExpect.h"

namespace {

class Matrix3Test : public HostTest {};

// Rounded entries of CreateRotation(0.3, 0.5, 0.7), matched within 1e-5 below. Its determinant is
// near 1 and its inverse near its transpose.
const Matrix3 EXAMPLE(0.67121f, -0.56535f, 0.47943f, 0.72381f, 0.63941f, -0.25934f, -0.15993f, 0.52109f, 0.83839f);

// Compares all nine entries byte for byte, which is stricter than operator==.
bool SameBits(const Matrix3& a, const Matrix3& b) { return std::memcmp(a.entry, b.entry, sizeof(a.entry)) == 0; }

}  // namespace

TEST_F(Matrix3Test, StorageIsRowMajorWithTwoNamedReadings) {
    // columnMajor.eRC reads entry[(R−1)·3 + C−1], so e12 is 2 and e31 is 7. rowMajor swaps the
    // indices, so e12 reads 4 and e31 reads 3.
    const Matrix3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m.columnMajor.e12, 2);
    EXPECT_EQ(m.columnMajor.e31, 7);
    EXPECT_EQ(m.rowMajor.e12, 4);
    EXPECT_EQ(m.rowMajor.e31, 3);
    // GetUpVector reads the second row, while the Inverse variants read columns, that is, rows of
    // the transpose.
    EXPECT_EQ(m.GetUpVector(), Vector3(4, 5, 6));
    EXPECT_EQ(m.GetUpVectorInverse(), Vector3(2, 5, 8));
    EXPECT_EQ(m.GetLookVectorInverse(), Vector3(3, 6, 9));
    EXPECT_TRUE(SameBits(m.Transposed(), Matrix3(1, 4, 7, 2, 5, 8, 3, 6, 9)));
    EXPECT_TRUE(SameBits(Matrix3(), Matrix3::IDENTITY));
    EXPECT_TRUE(SameBits(Matrix3::CreateScale(2, 3, 4), Matrix3(2, 0, 0, 0, 3, 0, 0, 0, 4)));
}

TEST_F(Matrix3Test, ComparisonAllowsFloatEpsilonPerEntry) {
    Matrix3 near = Matrix3::IDENTITY;
    // FLOAT_EPSILON is 1.1920929e-07. Entries off by exactly that much still compare equal, but
    // 2e-07 does not.
    near.entry[4] += 1.1920929e-07f;
    near.entry[5] = 1.1920929e-07f;
    EXPECT_EQ(near, Matrix3::IDENTITY);
    Matrix3 far = Matrix3::IDENTITY;
    far.entry[7] = 2e-07f;
    EXPECT_NE(far, Matrix3::IDENTITY);
}

TEST_F(Matrix3Test, AssigningANearlyEqualMatrixKeepsTheTarget) {
    Matrix3 target;
    Matrix3 near = Matrix3::IDENTITY;
    near.entry[0] = 1.0000001f;
    // 1.0000001f lies within FLOAT_EPSILON of 1, so the matrices compare equal and the target
    // keeps its identity bits.
    target = near;
    // Kept on purpose: the target keeps its own entries.
    EXPECT_TRUE(SameBits(target, Matrix3::IDENTITY));
    Matrix3 far = Matrix3::IDENTITY;
    far.entry[0] = 1.001f;
    target = far;
    EXPECT_TRUE(SameBits(target, far));
    // Self-assignment leaves the entries as they were.
    target = target;
    EXPECT_TRUE(SameBits(target, far));
}

TEST_F(Matrix3Test, ArithmeticAndRowVectorProduct) {
    const Matrix3 a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    const Matrix3 b(2, 0, 1, 0, 1, 0, 3, 0, 1);
    // Small integers keep these sums and differences exact.
    EXPECT_TRUE(SameBits(a + b - b, a));
    EXPECT_TRUE(SameBits(a * 2.0f, Matrix3(2, 4, 6, 8, 10, 12, 14, 16, 20)));
    EXPECT_TRUE(MatrixNear(a / 4.0f, a * 0.25f, 0.0f));
    Matrix3 c = a;
    c += b;
    c -= a;
    EXPECT_TRUE(SameBits(c, b));
    c *= 3.0f;
    c /= 3.0f;
    EXPECT_TRUE(MatrixNear(c, b, 1e-6f));
    // The first row of a·b is (1,2,3)·b = (1·2 + 3·3, 2, 1 + 3) = (11, 2, 4).
    EXPECT_TRUE(SameBits(a * b, Matrix3(11, 2, 4, 26, 5, 10, 44, 8, 17)));
    // v·M: written M·v.
    EXPECT_EQ(a * Vector3(1, 0, 0), Vector3(1, 2, 3));
    // (1,1,1)·a sums each column: 1+4+7 = 12, 2+5+8 = 15, 3+6+10 = 19.
    EXPECT_EQ(a * Vector3(1, 1, 1), Vector3(12, 15, 19));
    // In A·B the transformation A is applied first.
    const Vector3 v(1, -2, 0.5f);
    EXPECT_TRUE(VectorNear((a * b) * v, b * (a * v), 1e-5f));
}

TEST_F(Matrix3Test, AxisRotationsFollowTheVectorRotations) {
    const float quarter = Math::HALF_PI;
    // A quarter turn about Y maps +X onto −Z.
    EXPECT_TRUE(VectorNear(Matrix3::CreateRotationY(quarter) * Vector3(1, 0, 0), Vector3(0, 0, -1), 1e-6f));
    Matrix3 fromAxis;
    fromAxis.FromAxisAngle(Vector3::Y_AXIS, quarter);
    EXPECT_TRUE(MatrixNear(fromAxis, Matrix3::CreateRotationY(quarter), 1e-7f));
    const Vector3 p(0.4f, 1.5f, -2.0f);
    const float angles[] = {0.3f, -1.1f, 2.9f};
    for (float angle : angles) {
        Vector3 expected = p;
        EXPECT_TRUE(VectorNear(Matrix3::CreateRotationX(angle) * p, expected.RotateX(angle), 1e-5f));
        expected = p;
        EXPECT_TRUE(VectorNear(Matrix3::CreateRotationY(angle) * p, expected.RotateY(angle), 1e-5f));
        expected = p;
        EXPECT_TRUE(VectorNear(Matrix3::CreateRotationZ(angle) * p, expected.RotateZ(angle), 1e-5f));
        // (1, −2, 2) has length 3, so dividing by 3 gives a unit axis.
        const Vector3 axis = Vector3(1, -2, 2) / 3.0f;
        Matrix3 m;
        m.FromAxisAngle(axis, angle);
        expected = p;
        EXPECT_TRUE(VectorNear(m * p, expected.RotateAbout(axis, angle), 1e-5f));
    }
}

TEST_F(Matrix3Test, BuildRotationWithAnAxisTurnsTheOtherWay) {
    // Not a mistake: the cameras rely on BuildRotation(axis, a) turning by −a.
    const Matrix3 m = Matrix3::CreateRotation(Vector3::Y_AXIS, Math::HALF_PI);
    // Here +X goes to +Z, the opposite of CreateRotationY's −Z above.
    EXPECT_TRUE(VectorNear(m * Vector3(1, 0, 0), Vector3(0, 0, 1), 1e-6f));
    const Vector3 axis = Vector3(2, 1, -2) / 3.0f;
    Matrix3 opposite;
    opposite.FromAxisAngle(axis, -0.8f);
    EXPECT_TRUE(MatrixNear(Matrix3::CreateRotation(axis, 0.8f), opposite, 1e-6f));
    Matrix3 forward;
    forward.FromAxisAngle(axis, 0.8f);
    // Turning by −a equals the transpose of turning by a, because a rotation's inverse is its
    // transpose.
    EXPECT_TRUE(MatrixNear(Matrix3::CreateRotation(axis, 0.8f), forward.Transposed(), 1e-7f));
}

TEST_F(Matrix3Test, EulerAnglesBuildAndDecompose) {
    const Matrix3 m = Matrix3::CreateRotation(0.3f, 0.5f, 0.7f);
    EXPECT_TRUE(MatrixNear(m, EXAMPLE, 1e-5f));
    float x = 0, y = 0, z = 0;
    EXPECT_TRUE(m.ToEulerAnglesXYZ(x, y, z));
    EXPECT_NEAR(x, 0.3f, 1e-6f);
    EXPECT_NEAR(y, 0.5f, 1e-6f);
    EXPECT_NEAR(z, 0.7f, 1e-6f);

    const Matrix3 locked = Matrix3::CreateRotation(0.3f, Math::HALF_PI, 0.7f);
    // At y = ±π/2, x and z turn about the same axis. The call returns false, sets y exactly and z
    // to 0, and folds the whole turn into x, so rebuilding from the three angles gives the same
    // matrix.
    EXPECT_FALSE(locked.ToEulerAnglesXYZ(x, y, z));
    EXPECT_EQ(y, Math::HALF_PI);
    EXPECT_EQ(z, 0.0f);
    EXPECT_TRUE(MatrixNear(Matrix3::CreateRotation(x, y, z), locked, 1e-6f));

    const Matrix3 lockedDown = Matrix3::CreateRotation(-0.4f, -Math::HALF_PI, 0.2f);
    EXPECT_FALSE(lockedDown.ToEulerAnglesXYZ(x, y, z));
    EXPECT_EQ(y, -Math::HALF_PI);
    EXPECT_EQ(z, 0.0f);
    EXPECT_TRUE(MatrixNear(Matrix3::CreateRotation(x, y, z), lockedDown, 1e-6f));
}

TEST_F(Matrix3Test, AxisAngleDecomposition) {
    Vector3 axis;
    float angle = -1;
    // The identity has no defined axis, and X_AXIS with angle 0 comes out.
    Matrix3::IDENTITY.ToAxisAngle(axis, angle);
    EXPECT_EQ(axis, Vector3::X_AXIS);
    EXPECT_EQ(angle, 0.0f);

    struct Case {
        Vector3 axis;
        float angle;
    };
    // Half turns about the main axes and general angles about axes that the loop normalizes. The
    // tolerance 2e-3 allows for float error near π.
    const Case cases[] = {
        {{0, 0, 1}, Math::PI}, {{1, 0, 0}, Math::PI}, {{0, 1, 0}, Math::PI},
        {{1, 2, 2}, 1.2f},     {{-2, 1, 2}, 2.5f},    {{0, 0, -1}, 0.3f},
    };
    for (const Case& c : cases) {
        const Vector3 unit = c.axis / c.axis.GetLength();
        Matrix3 m;
        m.FromAxisAngle(unit, c.angle);
        m.ToAxisAngle(axis, angle);
        EXPECT_NEAR(angle, c.angle, 2e-3f) << unit.ToString().CStr();
        EXPECT_TRUE(VectorNear(axis, unit, 2e-3f)) << unit.ToString().CStr();
    }
    // Half turns about diagonal axes: the axis is read from the largest diagonal entry.
    const float h = std::sqrt(0.5f);
    // A half turn about n is 2nnᵀ − I. Here the diagonal is (0, 0, −1) and the xy entry is 2·½ =
    // 1, so the axis is (h, h, 0).
    Matrix3(0, 1, 0, 1, 0, 0, 0, 0, -1).ToAxisAngle(axis, angle);
    EXPECT_EQ(angle, Math::PI);
    EXPECT_TRUE(VectorNear(axis, Vector3(h, h, 0), 1e-6f));
    Matrix3(-1, 0, 0, 0, 0, 1, 0, 1, 0).ToAxisAngle(axis, angle);
    EXPECT_TRUE(VectorNear(axis, Vector3(0, h, h), 1e-6f));
    Matrix3(0, 0, 1, 0, -1, 0, 1, 0, 0).ToAxisAngle(axis, angle);
    EXPECT_TRUE(VectorNear(axis, Vector3(h, 0, h), 1e-6f));
    const float r3 = std::sqrt(0.75f);
    // The diagonal is (−1, −0.5, 0.5), so z is the largest and the axis is (0, 0.5, r3).
    Matrix3(-1, 0, 0, 0, -0.5f, r3, 0, r3, 0.5f).ToAxisAngle(axis, angle);
    EXPECT_TRUE(VectorNear(axis, Vector3(0, 0.5f, r3), 1e-6f));
    EXPECT_EQ(Reports(), "");

    // Between 0 and π with a symmetric matrix: the null axis warns.
    Matrix3(1, 0, 0, 0, 0, 0, 0, 0, 0).ToAxisAngle(axis, angle);
    // The trace 1 matches cos θ = (1 − 1)/2 = 0, so the angle is π/2. A symmetric matrix has no
    // antisymmetric part to give an axis.
    EXPECT_NEAR(angle, Math::HALF_PI, 1e-6f);
    EXPECT_EQ(axis, Vector3::ZERO);
    EXPECT_NE(Reports().find("Normalizing null vector"), std::string::npos);
}

TEST_F(Matrix3Test, DeterminantAndInverse) {
    EXPECT_NEAR(EXAMPLE.Determinant(), 1.0f, 1e-4f);
    EXPECT_TRUE(MatrixNear(EXAMPLE.Inverse(), EXAMPLE.Transposed(), 1e-4f));
    const Matrix3 general(2, -1, 0, 1, 3, 2, 0, 1, 4);
    // Cofactor expansion along the first row: 2·(3·4 − 2·1) − (−1)·(1·4 − 2·0) = 20 + 4 = 24.
    EXPECT_FLOAT_EQ(general.Determinant(), 2 * (12 - 2) + 1 * (4 - 0));
    EXPECT_TRUE(MatrixNear(general * general.Inverse(), Matrix3::IDENTITY, 1e-6f));
    EXPECT_TRUE(MatrixNear(general.Inverse() * general, Matrix3::IDENTITY, 1e-6f));
    // No test for a singular matrix: the entries are not finite.
    EXPECT_FALSE(std::isfinite(Matrix3::ZERO.Inverse().entry[0]));
}

TEST_F(Matrix3Test, RotationAngleYIsTheNegatedHeading) {
    EXPECT_NEAR(Matrix3::CreateRotationY(0.3f).GetRotationAngleY(), -0.3f, 1e-6f);
    EXPECT_NEAR(Matrix3::CreateRotationY(-1.2f).GetRotationAngleY(), 1.2f, 1e-6f);
    // A tie on |m00| and |m22| uses m22.
    EXPECT_FLOAT_EQ(Matrix3(-1, 0, 0, 0, 1, 0, 0, 0, -1).GetRotationAngleY(), Math::PI);
    EXPECT_FLOAT_EQ(Matrix3(-0.9f, 0, 0.5f, 0, 1, 0, 0, 0, 0.1f).GetRotationAngleY(), Math::PI - std::asin(0.5f));
    EXPECT_FLOAT_EQ(Matrix3(0.1f, 0, 0.5f, 0, 1, 0, 0, 0, -0.9f).GetRotationAngleY(), Math::PI - std::asin(0.5f));
    EXPECT_FLOAT_EQ(Matrix3(0.9f, 0, 0.5f, 0, 1, 0, 0, 0, -0.1f).GetRotationAngleY(), std::asin(0.5f));
}

TEST_F(Matrix3Test, SlerpInterpolatesTheRotation) {
    Matrix3 result;
    // 0.2 + 0.25·(1.0 − 0.2) = 0.4.
    Matrix3::Slerp(0.25f, Matrix3::CreateRotationX(0.2f), Matrix3::CreateRotationX(1.0f), result);
    EXPECT_TRUE(MatrixNear(result, Matrix3::CreateRotationX(0.4f), 1e-5f));
    Matrix3::Slerp(0.5f, Matrix3::CreateRotationY(-0.5f), Matrix3::CreateRotationZ(1.5f), result);
    // Between different axes the result is still a rotation, with determinant 1.
    EXPECT_NEAR(result.Determinant(), 1.0f, 1e-5f);
    Matrix3::Slerp(1.0f, Matrix3::CreateRotationY(-0.5f), Matrix3::CreateRotationZ(1.5f), result);
    EXPECT_TRUE(MatrixNear(result, Matrix3::CreateRotationZ(1.5f), 1e-5f));
}

TEST_F(Matrix3Test, PrintWritesTheRows) {
    // Print writes a blank line and the name, then each row as six-decimal numbers, each followed
    // by a space.
    Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9).Print("m");
    EXPECT_EQ(Reports(),
              "\nm\n1.000000 2.000000 3.000000 \n4.000000 5.000000 6.000000 \n7.000000 8.000000 9.000000 \n");
}
