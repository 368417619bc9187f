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
// a * b with both last columns taken as (0, 0, 0, 1): a applied first.
void ColumnMatrixMultiply4x3(float result[16], const float a[16], const float b[16]);

// The rotation matrix of q (not normalised; the zero quaternion gives the identity).
void MatrixEqualsQuaternion3x3(float result[9], const float q[4]);
void QuaternionMultiply4(float result[4], const float a[4], const float b[4]);  // a (x) b
// vector = R(q) * vector, for a unit q.
void NormalQuaternionTransform3(float vector[3], const float q[4]);
void QuaternionRotationDifference(float result[4], const float a[4], const float b[4]);  // conjugate(a) (x) b
// The rotation vector (axis times angle) that turns a into b.
void QuaternionDifferenceToAngularVelocity(float result[3], const float a[4], const float b[4]);
// Negates every quaternion whose dot product with the one before is negative.
void EnsureQuaternionContinuity(int count, float* quaternions);

}  // namespace rig
