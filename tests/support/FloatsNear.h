/*
 * Compares two float arrays element by element against an absolute tolerance; at the first element
 * outside it, the check fails with that index, both values and both whole arrays in the gtest
 * message.
 */
#pragma once
// Tolerant comparison of float arrays for tests, with a readable failure
// message: EXPECT_TRUE(FloatsNear(actual, expected, 3, 1e-5f)).

#include <gtest/gtest.h>

#include <cmath>

inline ::testing::AssertionResult FloatsNear(const float* actual, const float* expected, int count, float tolerance) {
    for (int i = 0; i < count; ++i) {
        // Written as !(<=) so that a NaN on either side fails.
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
