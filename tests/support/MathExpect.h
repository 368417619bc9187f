#pragma once
// Tolerant comparisons of the math value types for tests, with readable
// failure messages: EXPECT_TRUE(VectorNear(a, b, 1e-5f)).

#include <gtest/gtest.h>

#include <cmath>

#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Vector3.h"

inline ::testing::AssertionResult FloatsNear(const float* actual, const float* expected, int count, float tolerance) {
    for (int i = 0; i < count; ++i) {
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
            ::testing::AssertionResult failure = ::testing::AssertionFailure();
            failure << "element " << i << ": " << actual[i] << " vs " << expected[i] << "\n  actual:";
            for (int k = 0; k < count; ++k) {
                failure << " " << actual[k];
            }
            failure << "\n  expected:";
            for (int k = 0; k < count; ++k) {
                failure << " " << expected[k];
            }
            return failure;
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult VectorNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    return FloatsNear(actual.tuple, expected.tuple, 3, tolerance);
}

inline ::testing::AssertionResult QuaternionNear(const Quaternion& actual, const Quaternion& expected,
                                                 float tolerance) {
    return FloatsNear(actual.tuple, expected.tuple, 4, tolerance);
}

inline ::testing::AssertionResult MatrixNear(const Matrix3& actual, const Matrix3& expected, float tolerance) {
    return FloatsNear(actual.entry, expected.entry, 9, tolerance);
}

inline ::testing::AssertionResult MatrixNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    return FloatsNear(actual.entry, expected.entry, 16, tolerance);
}
