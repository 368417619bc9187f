/*
 * Float helpers for row-major 3x3 matrices and for quaternions stored as (x, y, z, w). They cover
 * products, inversion, rotating vectors, relative rotation, angular velocity and sign continuity
 * along a sequence. Each function works from local copies before writing, so an output may share
 * storage with an input.
 */
#include "ModelRuntime/RuntimeMath.h"

#include <cmath>
#include <cstring>

namespace rig {

void MatrixMultiply3x3(float result[9], const float a[9], const float b[9]) {
    float product[9];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            product[row * 3 + column] =
                a[row * 3] * b[column] + a[row * 3 + 1] * b[3 + column] + a[row * 3 + 2] * b[6 + column];
        }
    }
    std::memcpy(result, product, sizeof(product));
}

// Computes the transpose of a times b. Each entry dots column row of a with column column of b, so
// the transpose is never built.
void TransposeMatrixMultiply3x3(float result[9], const float a[9], const float b[9]) {
    float product[9];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            product[row * 3 + column] = a[row] * b[column] + a[3 + row] * b[3 + column] + a[6 + row] * b[6 + column];
        }
    }
    std::memcpy(result, product, sizeof(product));
}

// Expands the determinant along the first row, and a zero determinant leaves result unwritten. The
// adjugate is the transposed cofactor matrix, so c01 and c02 land in its first column.
void MatrixInvert3x3(float result[9], const float m[9]) {
    const float c00 = m[4] * m[8] - m[5] * m[7];
    const float c01 = m[5] * m[6] - m[3] * m[8];
    const float c02 = m[3] * m[7] - m[4] * m[6];
    const float determinant = m[0] * c00 + m[1] * c01 + m[2] * c02;
    if (determinant == 0.0f) {
        return;
    }
    const float inverse = 1.0f / determinant;
    const float adjugate[9] = {c00,
                               m[2] * m[7] - m[1] * m[8],
                               m[1] * m[5] - m[2] * m[4],
                               c01,
                               m[0] * m[8] - m[2] * m[6],
                               m[2] * m[3] - m[0] * m[5],
                               c02,
                               m[1] * m[6] - m[0] * m[7],
                               m[0] * m[4] - m[1] * m[3]};
    for (int i = 0; i < 9; ++i) {
        result[i] = adjugate[i] * inverse;
    }
}

void QuaternionMultiply4(float result[4], const float a[4], const float b[4]) {
    // Hamilton product a times b, with w in the last element.
    const float x = a[3] * b[0] + b[3] * a[0] + a[1] * b[2] - a[2] * b[1];
    const float y = a[3] * b[1] + b[3] * a[1] + a[2] * b[0] - a[0] * b[2];
    const float z = a[3] * b[2] + b[3] * a[2] + a[0] * b[1] - a[1] * b[0];
    const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    result[0] = x;
    result[1] = y;
    result[2] = z;
    result[3] = w;
}

void NormalQuaternionTransform3(float vector[3], const float q[4]) {
    float rotation[9];
    MatrixEqualsQuaternion3x3(rotation, q);
    const float x = vector[0], y = vector[1], z = vector[2];
    vector[0] = rotation[0] * x + rotation[1] * y + rotation[2] * z;
    vector[1] = rotation[3] * x + rotation[4] * y + rotation[5] * z;
    vector[2] = rotation[6] * x + rotation[7] * y + rotation[8] * z;
}

void QuaternionRotationDifference(float result[4], const float a[4], const float b[4]) {
    // Computes the conjugate of a times b. For unit quaternions this is the d with a times d equal
    // to b.
    const float conjugate[4] = {-a[0], -a[1], -a[2], a[3]};
    QuaternionMultiply4(result, conjugate, b);
}

void QuaternionDifferenceToAngularVelocity(float result[3], const float a[4], const float b[4]) {
    float d[4];
    QuaternionRotationDifference(d, a, b);
    const float length = static_cast<float>(std::sqrt(static_cast<double>(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])));
    // atan2 of the vector-part length, which is never negative, and w gives an angle in [0, 2π].
    // For example, d = (0, 0, sin(θ/2), cos(θ/2)) yields (0, 0, θ). With a zero vector part the
    // result is zero.
    const float angle = 2.0f * static_cast<float>(std::atan2(static_cast<double>(length), static_cast<double>(d[3])));
    const float scale = length != 0.0f ? angle / length : angle;
    for (int i = 0; i < 3; ++i) {
        result[i] = d[i] * scale;
    }
}

void EnsureQuaternionContinuity(int count, float* quaternions) {
    const float* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        float* q = quaternions + 4 * i;
        // q and -q are the same rotation. Each quaternion is flipped when its dot product with the
        // previous, already adjusted one is negative, so neighbours stay in one hemisphere. A
        // count of zero or less changes nothing.
        if (previous && previous[0] * q[0] + previous[1] * q[1] + previous[2] * q[2] + previous[3] * q[3] < 0.0f) {
            for (int k = 0; k < 4; ++k) {
                q[k] = -q[k];
            }
        }
        previous = q;
    }
}

}  // namespace rig
