/*
 * Checks the rig::transform record and the matrix and quaternion helpers beneath it. Points are
 * pushed through a hand-written Apply, which computes Position + R(q) S v with row-major 3x3
 * matrices. The tests pin down the identity thresholds that set the Has* flags, that
 * Multiply(result, a, b) applies b first, inverses, blends and the row-vector layout of composite
 * 4x4 matrices. They also pin down which results may share storage with an operand and what
 * singular or degenerate inputs give. General builds a transform with no part at identity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "FloatsNear.h"
#include "ModelRuntime/RuntimeMath.h"
#include "ModelRuntime/Transform.h"
#include "RuntimeTest.h"

namespace {

class TransformTest : public RuntimeTest {};

constexpr float PI = 3.14159265358979f;
const float ZERO3[3] = {0.0f, 0.0f, 0.0f};

// A unit quaternion turning `angle` about a unit axis.
void AxisAngle(float q[4], float x, float y, float z, float angle) {
    // Half the angle goes into sin and cos, so q is a unit quaternion only when x, y, z is a unit
    // axis.
    const float s = std::sin(angle / 2);
    q[0] = x * s;
    q[1] = y * s;
    q[2] = z * s;
    q[3] = std::cos(angle / 2);
}

rig::transform General() {
    rig::transform t;
    const float position[3] = {1.0f, -2.0f, 3.5f};
    float orientation[4];
    // (0.6, 0, 0.8) is already of unit length.
    AxisAngle(orientation, 0.6f, 0.0f, 0.8f, 0.9f);
    // Row-major, with off-diagonal shear terms so the scale/shear is far from identity.
    const float scaleShear[9] = {1.5f, 0.2f, 0.0f, 0.0f, 0.8f, 0.1f, 0.3f, 0.0f, 1.2f};
    rig::SetTransform(t, position, orientation, scaleShear);
    return t;
}

// Applies a transform to a point: Position + R(q) S v.
void Apply(const rig::transform& t, const float v[3], float out[3]) {
    float rotation[9], m[9];
    rig::MatrixEqualsQuaternion3x3(rotation, t.Orientation);
    // m = R S, so the scale/shear acts on v before the rotation.
    rig::MatrixMultiply3x3(m, rotation, &t.ScaleShear[0][0]);
    for (int i = 0; i < 3; ++i) {
        // Row i of m dotted with v, plus the translation.
        out[i] = t.Position[i] + m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
    }
}

::testing::AssertionResult TransformNear(const rig::transform& a, const rig::transform& b, float tolerance) {
    ::testing::AssertionResult result = FloatsNear(a.Position, b.Position, 3, tolerance);
    // Each part is compared only if the earlier ones matched, so a failure reports the first part
    // that differs.
    if (result) {
        result = FloatsNear(a.Orientation, b.Orientation, 4, tolerance);
    }
    if (result) {
        result = FloatsNear(&a.ScaleShear[0][0], &b.ScaleShear[0][0], 9, tolerance);
    }
    return result;
}

TEST_F(TransformTest, TheIdentityCheckFlagsOnlyPartsThatDiffer) {
    const struct {
        float x;
        uint32_t flags;
    } cases[] = {{0.0005f, 0u}, {0.001f, rig::HasPosition}, {-0.002f, rig::HasPosition}};
    rig::transform t;
    for (const auto& c : cases) {
        const float position[3] = {c.x, 0.0f, 0.0f};
        rig::SetTransformWithIdentityCheck(t, position, rig::GlobalWAxis, rig::GlobalIdentity3x3);
        EXPECT_EQ(t.Flags, c.flags) << c.x;
    }
    // The same rotation with w = -1 keeps its flag.
    const float negated[4] = {0.0f, 0.0f, 0.0f, -1.0f};
    rig::SetTransformWithIdentityCheck(t, ZERO3, negated, rig::GlobalIdentity3x3);
    EXPECT_EQ(t.Flags, rig::HasOrientation);
    // A diagonal of 1.002 is enough to flag the scale/shear.
    const float scale[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.002f, 0.0f, 0.0f, 0.0f, 1.0f};
    rig::SetTransformWithIdentityCheck(t, ZERO3, rig::GlobalWAxis, scale);
    EXPECT_EQ(t.Flags, rig::HasScaleShear);
}

TEST_F(TransformTest, MultiplyComposesWithTheRightOperandFirst) {
    rig::transform identity;
    rig::MakeIdentity(identity);
    rig::transform product;
    // Identity times identity must keep every flag clear and equal GlobalIdentityTransform
    // exactly.
    rig::Multiply(product, identity, identity);
    EXPECT_EQ(product.Flags, 0u);
    EXPECT_TRUE(TransformNear(product, rig::GlobalIdentityTransform, 0.0f));

    const rig::transform a = General();
    rig::transform b = General();
    const float turn[4] = {0.0f, 0.0f, std::sin(PI / 4), std::cos(PI / 4)};
    const float bPosition[3] = {0.5f, 0.25f, -1.0f};
    const float bScale[9] = {2.0f, 0.0f, 0.0f, 0.1f, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f};
    rig::SetTransform(b, bPosition, turn, bScale);
    // product = a * b, so a point run through b and then a must land where product puts it, to
    // within 1e-5.
    rig::Multiply(product, a, b);
    const float v[3] = {0.3f, -0.7f, 1.1f};
    float viaB[3], expected[3], actual[3];
    Apply(b, v, viaB);
    Apply(a, viaB, expected);
    Apply(product, v, actual);
    EXPECT_TRUE(FloatsNear(actual, expected, 3, 1e-5f));

    // The result may be the right operand.
    rig::Multiply(b, a, b);
    // Tolerance 0: writing into b while reading it must give exactly the product computed into
    // separate storage.
    EXPECT_TRUE(TransformNear(b, product, 0.0f));
}

TEST_F(TransformTest, MultiplyingPositionsOnlyAddsThemTurnedByTheLeft) {
    rig::transform a = rig::GlobalIdentityTransform, b = rig::GlobalIdentityTransform;
    a.Position[0] = 1.0f;
    a.Flags = rig::HasPosition;
    b.Position[1] = 2.0f;
    b.Flags = rig::HasPosition;
    rig::transform product;
    // With a's rotation and scale at identity, the product's position is {1, 0, 0} + {0, 2, 0} =
    // {1, 2, 0}, and its flags are HasPosition alone.
    rig::Multiply(product, a, b);
    const float expected[3] = {1.0f, 2.0f, 0.0f};
    EXPECT_TRUE(FloatsNear(product.Position, expected, 3, 0.0f));
    EXPECT_EQ(product.Flags, rig::HasPosition);
}

TEST_F(TransformTest, ATransformTimesItsInverseIsTheIdentity) {
    const rig::transform t = General();
    rig::transform inverse;
    rig::BuildInverse(inverse, t);
    rig::transform product;
    rig::Multiply(product, inverse, t);
    EXPECT_TRUE(TransformNear(product, rig::GlobalIdentityTransform, 1e-5f));
    // The flags are the union of both operands' flags, even though the values come out as the
    // identity.
    EXPECT_EQ(product.Flags, inverse.Flags | t.Flags);
    // Source and result may be one record.
    rig::transform same = t;
    rig::BuildInverse(same, same);
    // Inverting in place gives the same bits as inverting into separate storage.
    EXPECT_TRUE(TransformNear(same, inverse, 0.0f));
}

TEST_F(TransformTest, TheInverseOfASingularScaleShearIsDefined) {
    rig::transform t = General();
    // The middle row is zero, so this scale/shear has determinant 0.
    const float flat[9] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(t.ScaleShear, flat, sizeof(flat));
    rig::transform inverse;
    std::memset(&inverse, 0xFF, sizeof(inverse));  // NaN everywhere beforehand
    rig::BuildInverse(inverse, t);
    // Its scale/shear inverts to the identity: the inverse turns and moves back only.
    EXPECT_TRUE(FloatsNear(&inverse.ScaleShear[0][0], rig::GlobalIdentity3x3, 9, 1e-6f));
    EXPECT_EQ(inverse.Flags & rig::HasScaleShear, 0u);
    // Every position component must be overwritten with a finite value, since the record started
    // as NaN.
    for (float value : inverse.Position) {
        EXPECT_TRUE(std::isfinite(value));
    }
}

TEST_F(TransformTest, BlendsReturnTheEndsAndRenormalise) {
    const rig::transform a = General();
    rig::transform b = General();
    AxisAngle(b.Orientation, 0.0f, 1.0f, 0.0f, 0.4f);
    b.Position[2] = -4.0f;
    b.ScaleShear[1][1] = 2.0f;
    rig::transform blend;
    // Weight 0 returns a and weight 1 returns b, each to within 1e-6.
    rig::LinearBlendTransform(blend, a, 0.0f, b);
    EXPECT_TRUE(TransformNear(blend, a, 1e-6f));
    rig::LinearBlendTransform(blend, a, 1.0f, b);
    EXPECT_TRUE(TransformNear(blend, b, 1e-6f));
    rig::LinearBlendTransform(blend, a, 0.3f, b);
    const float* q = blend.Orientation;
    // The 0.3 blend of two different orientations still comes out of unit length.
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-6f);
    // Position blends linearly: 0.7 of a's z plus 0.3 of b's -4.
    EXPECT_FLOAT_EQ(blend.Position[2], 0.7f * a.Position[2] + 0.3f * -4.0f);
    // Parts flagged in neither end blend to the identity.
    rig::transform moved = rig::GlobalIdentityTransform;
    moved.Position[0] = 1.0f;
    moved.Flags = rig::HasPosition;
    rig::transform other = moved;
    other.ScaleShear[0][0] = 5.0f;  // not flagged: promised identity
    rig::LinearBlendTransform(blend, moved, 0.5f, other);
    // Tolerance 0: the unflagged 5.0 must not leak into the result at all.
    EXPECT_TRUE(FloatsNear(&blend.ScaleShear[0][0], rig::GlobalIdentity3x3, 9, 0.0f));
    // The result may be the first operand.
    rig::transform first = a;
    rig::LinearBlendTransform(first, first, 1.0f, b);
    EXPECT_TRUE(TransformNear(first, b, 1e-6f));
}

TEST_F(TransformTest, BlendingOppositeQuaternionsHalfwayKeepsTheFirst) {
    rig::transform a = General();
    rig::transform b = a;
    for (float& component : b.Orientation) {
        component = -component;
    }
    rig::transform blend;
    // b holds a's quaternion negated, the same rotation. A plain halfway sum would cancel to zero,
    // but the result must equal a's orientation exactly.
    rig::LinearBlendTransform(blend, a, 0.5f, b);
    EXPECT_TRUE(FloatsNear(blend.Orientation, a.Orientation, 4, 0.0f));
}

TEST_F(TransformTest, CompositeMatricesAreRowVectorWithTheTranslationLast) {
    const rig::transform t = General();
    float m[16];
    rig::BuildCompositeTransform4x4(t, m);
    const float v[3] = {0.3f, -0.7f, 1.1f};
    float expected[3];
    Apply(t, v, expected);
    float actual[3];
    for (int column = 0; column < 3; ++column) {
        // Row-vector product v * M: component j is v[0]*m[j] + v[1]*m[4+j] + v[2]*m[8+j] +
        // m[12+j], so the translation sits in elements 12 to 14.
        actual[column] = v[0] * m[column] + v[1] * m[4 + column] + v[2] * m[8 + column] + m[12 + column];
    }
    EXPECT_TRUE(FloatsNear(actual, expected, 3, 1e-5f));
    // The elements at 3, 7, 11 and 15 read 0, 0, 0, 1.
    EXPECT_EQ(m[3], 0.0f);
    EXPECT_EQ(m[7], 0.0f);
    EXPECT_EQ(m[11], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_TRUE(FloatsNear(m + 12, t.Position, 3, 0.0f));
    // Without flag 4 the scale/shear is left out.
    rig::transform unscaled = t;
    unscaled.Flags = rig::HasPosition | rig::HasOrientation;
    float rotationOnly[16];
    rig::BuildCompositeTransform4x4(unscaled, rotationOnly);
    float rotation[9];
    rig::MatrixEqualsQuaternion3x3(rotation, t.Orientation);
    // rotationOnly[1] is row 0, column 1, and equals row 1, column 0 of Apply's row-major
    // rotation. The 4x4 holds the transpose of the column-vector rotation.
    EXPECT_FLOAT_EQ(rotationOnly[1], rotation[3]);
}

TEST_F(TransformTest, PreAndPostMultiplyCompose) {
    const rig::transform a = General();
    rig::transform b = rig::GlobalIdentityTransform;
    b.Position[0] = 3.0f;
    b.Flags = rig::HasPosition;
    rig::transform expected;
    rig::Multiply(expected, a, b);
    rig::transform pre = b;
    // PreMultiplyBy turns pre into a * pre, and PostMultiplyBy turns post into post * b; both must
    // equal Multiply(a, b) exactly.
    rig::PreMultiplyBy(pre, a);
    EXPECT_TRUE(TransformNear(pre, expected, 0.0f));
    rig::transform post = a;
    rig::PostMultiplyBy(post, b);
    EXPECT_TRUE(TransformNear(post, expected, 0.0f));
}

TEST_F(TransformTest, MatrixHelpers) {
    // The determinant of a is 1, so its inverse exists and a times it is the identity.
    const float a[9] = {1, 2, 3, 0, 1, 4, 5, 6, 0};
    float inverse[9];
    rig::MatrixInvert3x3(inverse, a);
    float product[9];
    rig::MatrixMultiply3x3(product, a, inverse);
    EXPECT_TRUE(FloatsNear(product, rig::GlobalIdentity3x3, 9, 1e-5f));
    // With the identity on the right, TransposeMatrixMultiply3x3 returns a transposed.
    rig::TransposeMatrixMultiply3x3(product, a, rig::GlobalIdentity3x3);
    const float transposed[9] = {1, 0, 5, 2, 1, 6, 3, 4, 0};
    EXPECT_TRUE(FloatsNear(product, transposed, 9, 0.0f));
    // A singular matrix leaves the result as it was.
    const float singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1};
    float untouched[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    rig::MatrixInvert3x3(untouched, singular);
    EXPECT_EQ(untouched[4], 7.0f);
    // Results may alias inputs.
    float m[9] = {1, 2, 3, 0, 1, 4, 5, 6, 0};
    rig::MatrixMultiply3x3(m, m, inverse);
    EXPECT_TRUE(FloatsNear(m, rig::GlobalIdentity3x3, 9, 1e-5f));

    float full[16];
    for (int i = 0; i < 16; ++i) {
        full[i] = static_cast<float>(i + 1);
    }
    float forced[16];
    // Multiplying full (1 to 16) by the identity keeps every element except 3, 7 and 11, which
    // become 0, and 15, which becomes 1.
    rig::ColumnMatrixMultiply4x3(forced, rig::GlobalIdentity4x4, full);
    for (int i = 0; i < 16; ++i) {
        const float expected = i == 15 ? 1.0f : (i % 4 == 3 ? 0.0f : full[i]);
        EXPECT_EQ(forced[i], expected) << i;
    }
}

TEST_F(TransformTest, QuaternionHelpers) {
    float turn[4];
    AxisAngle(turn, 0.0f, 0.0f, 1.0f, PI / 2);
    float velocity[3];
    // From the identity to a quarter turn about z gives pi/2 along z; from a rotation to itself
    // gives zero.
    rig::QuaternionDifferenceToAngularVelocity(velocity, rig::GlobalWAxis, turn);
    const float expected[3] = {0.0f, 0.0f, PI / 2};
    EXPECT_TRUE(FloatsNear(velocity, expected, 3, 1e-6f));
    rig::QuaternionDifferenceToAngularVelocity(velocity, turn, turn);
    EXPECT_TRUE(FloatsNear(velocity, ZERO3, 3, 0.0f));

    float vector[3] = {1.0f, 0.0f, 0.0f};
    // A quarter turn about z takes x onto y.
    rig::NormalQuaternionTransform3(vector, turn);
    const float turned[3] = {0.0f, 1.0f, 0.0f};
    EXPECT_TRUE(FloatsNear(vector, turned, 3, 1e-6f));

    float twice[4];
    // twice is a half turn; the difference from turn to twice is again the quarter turn.
    rig::QuaternionMultiply4(twice, turn, turn);
    float half[4];
    rig::QuaternionRotationDifference(half, turn, twice);
    EXPECT_TRUE(FloatsNear(half, turn, 4, 1e-6f));

    float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float matrix[9];
    // A zero quaternion gives the identity matrix rather than a zero matrix.
    rig::MatrixEqualsQuaternion3x3(matrix, zero);
    EXPECT_TRUE(FloatsNear(matrix, rig::GlobalIdentity3x3, 9, 0.0f));
}

TEST_F(TransformTest, ContinuityNegatesQuaternionsAcrossTheHemisphere) {
    float q[4];
    AxisAngle(q, 0.6f, 0.8f, 0.0f, 1.0f);
    float run[12];
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 4; ++k) {
            // Three copies of q, with the middle one negated.
            run[4 * i + k] = i == 1 ? -q[k] : q[k];
        }
    }
    // The negated middle entry is flipped back, so all three end equal to q exactly.
    rig::EnsureQuaternionContinuity(3, run);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(FloatsNear(run + 4 * i, q, 4, 0.0f)) << i;
    }
    // The first is never changed.
    float negative[4] = {-q[0], -q[1], -q[2], -q[3]};
    rig::EnsureQuaternionContinuity(1, negative);
    // A run of one keeps its sign even with a negative w.
    EXPECT_EQ(negative[3], -q[3]);
}

}  // namespace
