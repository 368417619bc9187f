/*
 * Drives each AnimationControl mode against Clip, a minimal Animated whose time, length and count
 * of SetTime calls are public so the tests can read and preset them. Each test attaches a control,
 * calls Update with a step in seconds, and then checks the clip's time and WasEvent. WasEvent is
 * expected to be 1 on a frame that wrapped or hit an end, and 0 otherwise.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Library/Util/AnimationControl.h"

namespace {

class Clip : public Animated {
public:
    Clip(float startTime, float clipLength) : time(startTime), length(clipLength) {}
    void SetTime(float seconds) override {
        time = seconds;
        // Counting the calls lets ZeroLengthKeepsTheTime show that a zero-length clip is never
        // written to.
        ++sets;
    }
    float GetTime() override { return time; }
    float GetLength() override { return length; }

    float time;
    float length;
    int sets = 0;
};

}  // namespace

TEST(AnimationControlTest, LoopingWrapsWholeLengths) {
    Clip clip(1.5f, 2.0f);
    AnimationControlLooping control;
    control.AttachTo(&clip);
    // 1.5 + 3.0 = 4.5, and taking off two whole lengths of 2 leaves 0.5, with one wrap event.
    control.Update(3.0f);
    EXPECT_FLOAT_EQ(clip.time, 0.5f);
    EXPECT_EQ(control.WasEvent(), 1);
    control.Update(0.25f);
    EXPECT_FLOAT_EQ(clip.time, 0.75f);
    EXPECT_EQ(control.WasEvent(), 0);
    // Exactly at the end is not past it.
    clip.time = 1.0f;
    // 1.0 + 1.0 lands exactly on the length 2.0, so the time stays there and no wrap happens.
    control.Update(1.0f);
    EXPECT_FLOAT_EQ(clip.time, 2.0f);
    EXPECT_EQ(control.WasEvent(), 0);
}

TEST(AnimationControlTest, LoopingSurvivesHugeAndInfiniteSteps) {
    Clip clip(0.0f, 2.0f);
    AnimationControlLooping control;
    control.AttachTo(&clip);
    // A step of 1e30 is far beyond float precision at the clip's scale, yet the wrapped time must
    // still land inside [0, 2].
    control.Update(1e30f);
    EXPECT_GE(clip.time, 0.0f);
    EXPECT_LE(clip.time, 2.0f);
    EXPECT_EQ(control.WasEvent(), 1);
    control.Update(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isfinite(clip.time));
}

TEST(AnimationControlTest, ForwardStopsJustBelowTheEnd) {
    Clip clip(1.9f, 2.0f);
    AnimationControlForward control;
    control.AttachTo(&clip);
    control.speed = 2.0f;
    // Speed 2 doubles the step, so 1.9 + 0.2 passes 2.0 and the time is held just below the
    // length.
    control.Update(0.1f);
    EXPECT_LT(clip.time, 2.0f);
    EXPECT_NEAR(clip.time, 2.0f, 1e-5f);
    EXPECT_EQ(control.WasEvent(), 1);
    control.Update(0.1f);  // every later frame reports the end again
    EXPECT_EQ(control.WasEvent(), 1);
    EXPECT_LT(clip.time, 2.0f);
}

TEST(AnimationControlTest, BackwardStopsAtZero) {
    Clip clip(0.5f, 2.0f);
    AnimationControlBackward control;
    control.AttachTo(&clip);
    control.Update(0.25f);
    EXPECT_FLOAT_EQ(clip.time, 0.25f);
    EXPECT_EQ(control.WasEvent(), 0);
    control.Update(1.0f);
    EXPECT_FLOAT_EQ(clip.time, 0.0f);
    EXPECT_EQ(control.WasEvent(), 1);
}

TEST(AnimationControlTest, PingPongTurnsAtEachEnd) {
    Clip clip(1.5f, 2.0f);
    AnimationControlPingPong control;
    control.AttachTo(&clip);
    const struct {
        float seconds;
        int event;
        int dir;
    } steps[] = {{0.25f, 0, 1}, {1.0f, 1, -1}, {0.5f, 0, -1}, {5.0f, 1, 1}, {0.5f, 0, 1}};
    for (const auto& step : steps) {
        control.Update(step.seconds);
        EXPECT_EQ(control.WasEvent(), step.event);
        EXPECT_EQ(control.dir, step.dir);
    }
    EXPECT_FLOAT_EQ(clip.time, 0.5f);
}

TEST(AnimationControlTest, ZeroLengthKeepsTheTime) {
    Clip clip(0.7f, 0.0f);
    AnimationControlLooping looping;
    AnimationControlForward forward;
    looping.AttachTo(&clip);
    forward.AttachTo(&clip);
    // The event is preset to 1, so the check at the end shows that Update resets it to 0 even when
    // it leaves the time alone.
    looping.event = 1;
    looping.Update(1.0f);
    forward.Update(1.0f);
    EXPECT_FLOAT_EQ(clip.time, 0.7f);
    EXPECT_EQ(clip.sets, 0);
    EXPECT_EQ(looping.WasEvent(), 0);
}

TEST(AnimationControlTest, UnattachedControlDoesNothing) {
    AnimationControlForward control;
    control.Update(1.0f);
    EXPECT_EQ(control.WasEvent(), 0);
}
