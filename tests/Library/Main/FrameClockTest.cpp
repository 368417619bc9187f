/*
 * FrameClock::Advance returns the mean of the last three frame deltas, starting from two deltas of
 * 1/60 s. A stall counts as 0.1 s, and a delta of zero or less reuses the previous one.
 */
#include <gtest/gtest.h>

#include "Library/Main/wii/WiiMain.h"

TEST(FrameClockTest, FirstMeanIncludesTheTwoStartDeltas) {
    FrameClock clock;
    const float mean = clock.Advance(0.05f);
    EXPECT_FLOAT_EQ(mean, (1.0f / 60 + 1.0f / 60 + 0.05f) / 3.0f);
}

TEST(FrameClockTest, LongStallCountsAsATenthAndFadesOut) {
    FrameClock clock;
    clock.Advance(1.0f / 60);
    clock.Advance(1.0f / 60);
    // The 5 s stall enters the mean as 0.1, and it leaves the ring three advances later.
    EXPECT_FLOAT_EQ(clock.Advance(5.0f), (1.0f / 60 + 1.0f / 60 + 0.1f) / 3.0f);
    EXPECT_FLOAT_EQ(clock.Advance(1.0f / 60), (1.0f / 60 + 0.1f + 1.0f / 60) / 3.0f);
    clock.Advance(1.0f / 60);
    EXPECT_FLOAT_EQ(clock.Advance(1.0f / 60), 1.0f / 60);
}

TEST(FrameClockTest, NonPositiveTimeReusesThePreviousDelta) {
    FrameClock clock;
    clock.Advance(0.03f);
    EXPECT_FLOAT_EQ(clock.Advance(0.0f), (1.0f / 60 + 0.03f + 0.03f) / 3.0f);
    EXPECT_FLOAT_EQ(clock.Advance(-1.0f), 0.03f);
}

TEST(FrameClockTest, TicksAreASignedDifference) {
    const float quarter = static_cast<float>(OS_BUS_CLOCK / 4);
    // The difference 10 − 0xFFFFFFF0 taken as signed is 26 ticks.
    EXPECT_FLOAT_EQ(FrameClock::TicksToSeconds(10, 0xFFFFFFF0u), 26.0f / quarter);
    EXPECT_LT(FrameClock::TicksToSeconds(0, 100), 0.0f);
}

TEST(FrameClockTest, GameDeltaUsesTheFixedTimeWhenAsked) {
    EXPECT_FLOAT_EQ(FrameClock::GameDelta(0.05f, true, 1.0f / 60, 2.0f), 2.0f / 60);
    EXPECT_FLOAT_EQ(FrameClock::GameDelta(0.05f, false, 1.0f / 60, 2.0f), 0.1f);
}
