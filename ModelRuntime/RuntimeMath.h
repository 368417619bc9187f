#pragma once
// The runtime's small matrix and quaternion routines. 3x3 matrices are
// row-major for column vectors; 4x4 matrices are row-major in the row-vector
// layout (v' = v * M, translation in elements 12 to 14). Quaternions are
// x, y, z, w. Results may alias inputs.

namespace rig {

void MatrixMultiply3x3(float result[9], const float a[9], const float b[9]);           // a * b
void TransposeMatrixMultiply3x3(float result[9], const float a[9], const float b[9]);  // transpose(a) * b
// Cofactors over the determinant; a determinant of exactly 0 leaves result as it was.
void MatrixInvert3x3(float result[9], const float m[9]);

void QuaternionMultiply4(float result[4], const float a[4], const float b[4]);  // a (x) b
// vector = R(q) * vector, for a unit q.
void NormalQuaternionTransform3(float vector[3], const float q[4]);
void QuaternionRotationDifference(float result[4], const float a[4], const float b[4]);  // conjugate(a) (x) b
// The rotation vector (axis times angle) that turns a into b.
void QuaternionDifferenceToAngularVelocity(float result[3], const float a[4], const float b[4]);
// Negates every quaternion whose dot product with the one before is negative.
void EnsureQuaternionContinuity(int count, float* quaternions);

// a * b with both last columns taken as (0, 0, 0, 1): a applied first.
// Inline: the world-pose builders call it twice per bone.
inline void ColumnMatrixMultiply4x3(float result[16], const float a[16], const float b[16]) {
    // b is read whole first and each row of a before its row of the result is
    // written, so the result may be either input; no temporary matrix, whose
    // scalar stores and block copy would stall the loads behind them.
    const float b0 = b[0], b1 = b[1], b2 = b[2];
    const float b4 = b[4], b5 = b[5], b6 = b[6];
    const float b8 = b[8], b9 = b[9], b10 = b[10];
    const float b12 = b[12], b13 = b[13], b14 = b[14];
    for (int row = 0; row < 4; ++row) {
        const float x = a[row * 4], y = a[row * 4 + 1], z = a[row * 4 + 2];
        float* out = result + row * 4;
        out[0] = x * b0 + y * b4 + z * b8;
        out[1] = x * b1 + y * b5 + z * b9;
        out[2] = x * b2 + y * b6 + z * b10;
        out[3] = 0.0f;
    }
    result[12] += b12;
    result[13] += b13;
    result[14] += b14;
    result[15] = 1.0f;
}

// The rotation matrix of q (not normalised; the zero quaternion gives the identity).
inline void MatrixEqualsQuaternion3x3(float result[9], const float q[4]) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    result[0] = 1.0f - 2.0f * (y * y + z * z);
    result[1] = 2.0f * (x * y - w * z);
    result[2] = 2.0f * (x * z + w * y);
    result[3] = 2.0f * (x * y + w * z);
    result[4] = 1.0f - 2.0f * (x * x + z * z);
    result[5] = 2.0f * (y * z - w * x);
    result[6] = 2.0f * (x * z - w * y);
    result[7] = 2.0f * (y * z + w * x);
    result[8] = 1.0f - 2.0f * (x * x + y * y);
}

}  // namespace rig
