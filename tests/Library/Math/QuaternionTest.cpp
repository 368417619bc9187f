/*
 * Tests Quaternion against Matrix3 rotations and hand-worked component arithmetic. Axis-angle
 * construction, BuildMatrix and the conversion back from a matrix are checked against one another.
 * SAMPLES reach each branch of that conversion, and round trips are compared only up to sign
 * because q and -q give the same rotation. Other tests pin exact behaviour: exact equality,
 * assignment that skips equal sources, Slerp's short way and its fallback to Lerp, and Lerp of
 * opposites giving zero.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "HostTest.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Quaternion.h"
#include "MathExpect.h"

namespace {

class QuaternionTest : public HostTest {};

// Unit quaternions covering each branch of the conversion from a matrix
// (positive trace, and each of x, y, z as the largest diagonal entry).
const Quaternion SAMPLES[] = {
    Quaternion(Vector3(1, 2, 2) / 3.0f, 0.9f), Quaternion(Vector3::X_AXIS, 3.0f),
    Quaternion(Vector3::Y_AXIS, 2.8f),         Quaternion(Vector3::Z_AXIS, -3.1f),
    Quaternion(Vector3(0.6f, 0, -0.8f), 2.5f), Quaternion::IDENTITY,
};

// A match with either q or -q passes, since both build the same matrix.
bool SameUpToSign(const Quaternion& a, const Quaternion& b, float tolerance) {
    return QuaternionNear(a, b, tolerance) || QuaternionNear(a, -b, tolerance);
}

}  // namespace

TEST_F(QuaternionTest, DefaultIsZeroAndBuildsTheIdentity) {
    const Quaternion q;
    EXPECT_EQ(q, Quaternion::ZERO);
    // Even the all-zero default builds the identity matrix.
    EXPECT_EQ(q.BuildMatrix(), Matrix3::IDENTITY);
    EXPECT_EQ(Quaternion::IDENTITY.BuildMatrix(), Matrix3::IDENTITY);
}

TEST_F(QuaternionTest, AxisAngleMatchesTheMatrixRotation) {
    const Quaternion q(Vector3::Y_AXIS, Math::HALF_PI);
    // A quarter turn stores sin(π/4)·axis in x, y, z and cos(π/4) in w, both about 0.70711.
    EXPECT_TRUE(QuaternionNear(q, Quaternion(0, 0.70711f, 0, 0.70711f), 1e-5f));
    EXPECT_TRUE(MatrixNear(q.BuildMatrix(), Matrix3::CreateRotationY(Math::HALF_PI), 1e-6f));
    // +X turned a quarter about Y lands on -Z, matching Matrix3::CreateRotationY. Both Rotate and
    // operator* give it.
    EXPECT_TRUE(VectorNear(q.Rotate(Vector3(1, 0, 0)), Vector3(0, 0, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(q * Vector3(1, 0, 0), Vector3(0, 0, -1), 1e-6f));

    const Vector3 axis = Vector3(-2, 1, 2) / 3.0f;
    const float angles[] = {0.4f, -1.7f, 2.9f};
    for (float angle : angles) {
        Matrix3 expected;
        expected.FromAxisAngle(axis, angle);
        EXPECT_TRUE(MatrixNear(Quaternion(axis, angle).BuildMatrix(), expected, 1e-6f)) << angle;
    }
}

TEST_F(QuaternionTest, MatrixRoundTripGivesTheQuaternionOrItsNegation) {
    for (const Quaternion& q : SAMPLES) {
        const Quaternion back(q.BuildMatrix());
        EXPECT_TRUE(SameUpToSign(back, q, 1e-5f)) << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
}

TEST_F(QuaternionTest, ProductAppliesTheRightOperandFirst) {
    const Quaternion a(Vector3::X_AXIS, 0.7f);
    const Quaternion b(Vector3(0, 0.6f, 0.8f), -1.3f);
    // The product's matrix equals b's matrix times a's, the reverse operand order.
    EXPECT_TRUE(MatrixNear((a * b).BuildMatrix(), b.BuildMatrix() * a.BuildMatrix(), 1e-6f));
    EXPECT_TRUE(QuaternionNear(a * a.Inverse(), Quaternion::IDENTITY, 1e-6f));
}

TEST_F(QuaternionTest, ComponentArithmetic) {
    const Quaternion q(1, 2, 3, 4);
    // Inverse only negates x, y, z, without dividing by the squared length (30 here).
    EXPECT_EQ(q.Inverse(), Quaternion(-1, -2, -3, 4));
    EXPECT_EQ(-q, Quaternion(-1, -2, -3, -4));
    EXPECT_EQ(q + q - q, q);
    EXPECT_EQ(q * 2.0f, Quaternion(2, 4, 6, 8));
    EXPECT_EQ(q / 2.0f, Quaternion(0.5f, 1, 1.5f, 2));
    // 1 + 4 + 9 + 16 = 30.
    EXPECT_EQ(q.DotProduct(q), 30.0f);
    EXPECT_EQ(q.GetSquaredLength(), 30.0f);
    Quaternion n = q;
    n.Normalize();
    EXPECT_NEAR(n.GetLength(), 1.0f, 1e-6f);
    n.Negate();
    EXPECT_TRUE(QuaternionNear(n, -q / q.GetLength(), 1e-7f));
    Quaternion zero;
    // Normalizing a zero quaternion leaves it zero.
    zero.Normalize();
    EXPECT_EQ(zero, Quaternion::ZERO);
}

TEST_F(QuaternionTest, ComparisonIsExactAndAssignmentCopiesDifferences) {
    Quaternion a(0, 0, 0, 1);
    // 0.99999994 is the float just below 1, and operator== tells them apart.
    const Quaternion b(0, 0, 0, 0.99999994f);
    EXPECT_NE(a, b);
    a = b;
    EXPECT_EQ(a.w, 0.99999994f);
    // An equal source is not copied, so −0 does not replace +0.
    Quaternion target(0, 0, 0, 1);
    target = Quaternion(-0.0f, 0, 0, 1);
    EXPECT_FALSE(std::signbit(target.x));
}

TEST_F(QuaternionTest, SlerpEndsAndShortWay) {
    const Quaternion from(Vector3::Y_AXIS, 0.2f);
    const Quaternion to(Vector3::Y_AXIS, 1.4f);
    EXPECT_TRUE(QuaternionNear(from.Slerp(to, 0.0f), from, 1e-6f));
    EXPECT_TRUE(QuaternionNear(from.Slerp(to, 1.0f), to, 1e-6f));
    // Both ends turn about Y, so Slerp moves the angle linearly: t = 0.5 gives 0.8 and t = 0.25
    // gives 0.5.
    EXPECT_TRUE(QuaternionNear(from.Slerp(to, 0.5f), Quaternion(Vector3::Y_AXIS, 0.8f), 1e-6f));
    EXPECT_TRUE(QuaternionNear(from.Slerp(to, 0.25f), Quaternion(Vector3::Y_AXIS, 0.5f), 1e-6f));

    // A negative dot product takes the negated target: the shorter way.
    const Quaternion far = -to;
    EXPECT_TRUE(QuaternionNear(from.Slerp(far, 1.0f), to, 1e-6f));
    EXPECT_TRUE(QuaternionNear(from.Slerp(far, 0.5f), Quaternion(Vector3::Y_AXIS, 0.8f), 1e-6f));

    // Nearly equal quaternions fall back to the normalised linear interpolation.
    const Quaternion near(Vector3::Y_AXIS, 0.21f);
    // Guards the premise that these two are close enough to take the fallback.
    ASSERT_GT(from.DotProduct(near), 0.999f);
    EXPECT_EQ(from.Slerp(near, 0.3f), from.Lerp(near, 0.3f));
}

TEST_F(QuaternionTest, LerpBetweenOppositesStaysZeroSilently) {
    const Quaternion q(Vector3::X_AXIS, 1.0f);
    // q and -q average to zero, and the result stays zero with nothing reported.
    EXPECT_EQ(q.Lerp(-q, 0.5f), Quaternion::ZERO);
    EXPECT_EQ(Reports(), "");
    // A result that is not opposed is renormalised to unit length.
    const Quaternion l = q.Lerp(Quaternion::IDENTITY, 0.5f);
    EXPECT_NEAR(l.GetLength(), 1.0f, 1e-6f);
}

TEST_F(QuaternionTest, AxisAngleAndEulerAngles) {
    Vector3 axis;
    float angle = -1;
    // The identity has no axis, so X and angle 0 are returned.
    Quaternion::IDENTITY.ToAxisAngle(axis, angle);
    EXPECT_EQ(axis, Vector3::X_AXIS);
    EXPECT_EQ(angle, 0.0f);
    Quaternion(Vector3(0, 0.6f, -0.8f), 1.1f).ToAxisAngle(axis, angle);
    EXPECT_NEAR(angle, 1.1f, 1e-5f);
    // The axis is compared with a looser tolerance than the angle.
    EXPECT_TRUE(VectorNear(axis, Vector3(0, 0.6f, -0.8f), 0.002f));

    struct Case {
        Vector3 axis;
        float heading, bank, attitude;
    };
    // A turn about Z shows only as heading, about X only as bank, and about Y only as attitude.
    const Case cases[] = {{Vector3::Z_AXIS, 0.6f, 0, 0}, {Vector3::X_AXIS, 0, 0.6f, 0}, {Vector3::Y_AXIS, 0, 0, 0.6f}};
    for (const Case& c : cases) {
        // The outputs start at 9 so each one must be written.
        float heading = 9, bank = 9, attitude = 9;
        Quaternion(c.axis, 0.6f).ToEulerAngles(heading, bank, attitude);
        EXPECT_NEAR(heading, c.heading, 1e-6f);
        EXPECT_NEAR(bank, c.bank, 1e-6f);
        EXPECT_NEAR(attitude, c.attitude, 1e-6f);
    }
}

TEST_F(QuaternionTest, PrintWritesTheComponents) {
    Quaternion(1, 2, 3, 4).Print("q");
    EXPECT_EQ(Reports(), "q: 1.000000 2.000000 3.000000 4.000000\n");
}
