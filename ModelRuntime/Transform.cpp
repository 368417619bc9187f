/*
 * Implements the transform value type: a position, a unit quaternion stored with w last, and a
 * row-major 3x3 scale/shear, with flags marking which parts differ from identity. The identity
 * constants seed new transforms and serve as references in the identity checks. Multiply,
 * BuildInverse and LinearBlendTransform build into a temporary before writing the result, so the
 * output may alias an input. BuildCompositeTransform4x4 converts a transform into a 4x4 matrix.
 */
#include "ModelRuntime/Transform.h"

#include <cmath>
#include <cstring>

#include "ModelRuntime/RuntimeMath.h"

namespace rig {

// Flags 0, zero position, quaternion (0, 0, 0, 1) and a unit scale/shear.
const transform GlobalIdentityTransform = {0, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f},
                                           {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
const float GlobalWAxis[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float GlobalIdentity3x3[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
const float GlobalIdentity4x4[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};

namespace {

// Row-major matrix times column vector; the inputs are copied first, so result may be v itself, as
// BuildInverse relies on.
void Multiply3(float result[3], const float m[9], const float v[3]) {
    const float x = v[0], y = v[1], z = v[2];
    result[0] = m[0] * x + m[1] * y + m[2] * z;
    result[1] = m[3] * x + m[4] * y + m[5] * z;
    result[2] = m[6] * x + m[7] * y + m[8] * z;
}

// The L1 distance of a part from its identity, which the identity check compares with its
// thresholds.
float SumOfDifferences(const float* values, const float* identity, int count) {
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        sum += std::fabs(values[i] - identity[i]);
    }
    return sum;
}

}  // namespace

void MakeIdentity(transform& t) { t = GlobalIdentityTransform; }

void SetTransform(transform& t, const float position[3], const float orientation[4], const float scaleShear[9]) {
    // memmove allows sources that overlap the transform's own fields.
    std::memmove(t.Position, position, sizeof(t.Position));
    std::memmove(t.Orientation, orientation, sizeof(t.Orientation));
    std::memmove(t.ScaleShear, scaleShear, sizeof(t.ScaleShear));
    t.Flags = HasPosition | HasOrientation | HasScaleShear;
}

void SetTransformWithIdentityCheck(transform& t, const float position[3], const float orientation[4],
                                   const float scaleShear[9]) {
    SetTransform(t, position, orientation, scaleShear);
    t.Flags = 0;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    // The position counts when the sum of absolute differences reaches 0.001: (0.0004, 0.0004,
    // 0.0004) sums to 0.0012 and sets HasPosition.
    if (SumOfDifferences(t.Position, zero, 3) >= 0.001f) {
        t.Flags |= HasPosition;
    }
    // Orientation uses a tighter 0.0001 threshold; the quaternion (0, 0, 0, -1) is the same
    // rotation as identity but sums to 2 and is flagged.
    if (SumOfDifferences(t.Orientation, GlobalWAxis, 4) >= 0.0001f) {
        t.Flags |= HasOrientation;
    }
    if (SumOfDifferences(&t.ScaleShear[0][0], GlobalIdentity3x3, 9) >= 0.001f) {
        t.Flags |= HasScaleShear;
    }
}

void Multiply(transform& result, const transform& a, const transform& b) {
    transform product;
    float scaled[3];
    // Position = a.Position + R(a.q) (a.ScaleShear b.Position): b's position is carried into a's
    // frame.
    Multiply3(scaled, &a.ScaleShear[0][0], b.Position);
    NormalQuaternionTransform3(scaled, a.Orientation);
    for (int i = 0; i < 3; ++i) {
        product.Position[i] = a.Position[i] + scaled[i];
    }
    QuaternionMultiply4(product.Orientation, a.Orientation, b.Orientation);
    // transpose(R(b.q)) * a.ScaleShear * R(b.q) * b.ScaleShear
    float rotation[9];
    float work[9];
    MatrixEqualsQuaternion3x3(rotation, b.Orientation);
    MatrixMultiply3x3(work, &a.ScaleShear[0][0], rotation);
    TransposeMatrixMultiply3x3(work, rotation, work);
    MatrixMultiply3x3(&product.ScaleShear[0][0], work, &b.ScaleShear[0][0]);
    // Flags are the union, so a part is flagged when either operand has it.
    product.Flags = a.Flags | b.Flags;
    result = product;
}

void PreMultiplyBy(transform& t, const transform& a) {
    // Computes a x t, while PostMultiplyBy computes t x a.
    const transform copy = t;
    Multiply(t, a, copy);
}

void PostMultiplyBy(transform& t, const transform& a) {
    const transform copy = t;
    Multiply(t, copy, a);
}

void BuildInverse(transform& result, const transform& source) {
    // The conjugate inverts a unit quaternion.
    const float conjugate[4] = {-source.Orientation[0], -source.Orientation[1], -source.Orientation[2],
                                source.Orientation[3]};
    float rotation[9];
    MatrixEqualsQuaternion3x3(rotation, conjugate);
    // Starts from the identity so that a singular scale/shear, which the
    // inversion leaves alone, still gives a defined result.
    float inverseScaleShear[9];
    std::memcpy(inverseScaleShear, GlobalIdentity3x3, sizeof(inverseScaleShear));
    MatrixInvert3x3(inverseScaleShear, &source.ScaleShear[0][0]);
    float scaleShear[9];
    MatrixMultiply3x3(scaleShear, inverseScaleShear, rotation);
    TransposeMatrixMultiply3x3(scaleShear, rotation, scaleShear);
    // The inverse position is R(q*) (S inverse (-p)), applied in place through Multiply3.
    float position[3] = {-source.Position[0], -source.Position[1], -source.Position[2]};
    Multiply3(position, scaleShear, position);
    Multiply3(position, rotation, position);
    // Flags are recomputed by the identity check, not copied from the source.
    SetTransformWithIdentityCheck(result, position, conjugate, scaleShear);
}

void LinearBlendTransform(transform& result, const transform& a, float t, const transform& b) {
    transform blend;
    // A part flagged in only one input is blended with that input's stored values, so unflagged
    // parts must still hold identity values.
    blend.Flags = a.Flags | b.Flags;
    const float s = 1.0f - t;
    for (int i = 0; i < 3; ++i) {
        blend.Position[i] = blend.Flags & HasPosition ? s * a.Position[i] + t * b.Position[i] : 0.0f;
    }
    if (blend.Flags & HasOrientation) {
        float squared = 0.0f;
        for (int i = 0; i < 4; ++i) {
            blend.Orientation[i] = s * a.Orientation[i] + t * b.Orientation[i];
            squared += blend.Orientation[i] * blend.Orientation[i];
        }
        const float length = static_cast<float>(std::sqrt(static_cast<double>(squared)));
        for (int i = 0; i < 4; ++i) {
            // A blend that cancels to zero length falls back to a's orientation.
            blend.Orientation[i] = length != 0.0f ? blend.Orientation[i] / length : a.Orientation[i];
        }
    } else {
        std::memcpy(blend.Orientation, GlobalWAxis, sizeof(blend.Orientation));
    }
    if (blend.Flags & HasScaleShear) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                blend.ScaleShear[row][column] = s * a.ScaleShear[row][column] + t * b.ScaleShear[row][column];
            }
        }
    } else {
        std::memcpy(blend.ScaleShear, GlobalIdentity3x3, sizeof(blend.ScaleShear));
    }
    result = blend;
}

void BuildCompositeTransform4x4(const transform& t, float result[16]) {
    float m[9];
    // The orientation is always converted, whatever HasOrientation says; scale/shear is multiplied
    // in on the right only when it is flagged.
    MatrixEqualsQuaternion3x3(m, t.Orientation);
    if (t.Flags & HasScaleShear) {
        MatrixMultiply3x3(m, m, &t.ScaleShear[0][0]);
    }
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The 3x3 is written transposed, with translation in 12 to 14: m[1] (row 0, column 1)
            // lands in result[4].
            result[row * 4 + column] = m[column * 3 + row];
        }
        result[row * 4 + 3] = 0.0f;
    }
    result[12] = t.Position[0];
    result[13] = t.Position[1];
    result[14] = t.Position[2];
    result[15] = 1.0f;
}

}  // namespace rig
