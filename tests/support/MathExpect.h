/*
 * Each helper passes its value's float array and element count (3 for a vector, 4 for a
 * quaternion, 9 or 16 for a matrix) to FloatsNear along with the tolerance. The result comes back
 * unchanged as that function's AssertionResult.
 */
#pragma once
// Tolerant comparisons of the math value types for tests, with readable
// failure messages: EXPECT_TRUE(VectorNear(a, b, 1e-5f)).

#include <gtest/gtest.h>

#include <cmath>

#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Vector3.h"
#include "FloatsNear.h"

inline ::testing::AssertionResult VectorNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    return FloatsNear(actual.tuple, expected.tuple, 3, tolerance);
}

inline ::testing::AssertionResult QuaternionNear(const Quaternion& actual, const Quaternion& expected,
                                                 float tolerance) {
    return FloatsNear(actual.tuple, expected.tuple, 4, tolerance);
}

// Both matrix helpers share the name MatrixNear, so the argument types pick the overload and with
// it the entry count.
inline ::testing::AssertionResult MatrixNear(const Matrix3& actual, const Matrix3& expected, float tolerance) {
    return FloatsNear(actual.entry, expected.entry, 9, tolerance);
}

inline ::testing::AssertionResult MatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    return FloatsNear(actual.entry, expected.entry, 16, tolerance);
}
