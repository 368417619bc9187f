/*
 * Checks that PositionalSampleManager keeps at most PLAYBACK_LIST_SIZE playback requests per
 * frame. Each Update turns the queued requests into measured entries that hold their distance to
 * the given listener position, then empties the request list. No voice is ever started in the
 * sound engine.
 */
#include <gtest/gtest.h>

#include "Game/PositionalSampleManager.h"
#include "Library/Sound/SoundEventTest.h"

namespace {

class PositionalSampleManagerTest : public SoundEventTest {
protected:
    // Every call in the test goes through the instance that PositionalSampleManager::Instance
    // returns; Init and Exit bracket its use.
    static PositionalSampleManager* Positional() { return PositionalSampleManager::Instance(); }
};

}  // namespace

TEST_F(PositionalSampleManagerTest, RequestsAreMeasuredEachFrameAndPlayNothing) {
    StartSound();
    Positional()->Init();
    for (int i = 0; i < PositionalSampleManager::PLAYBACK_LIST_SIZE + 1; ++i) {
        Positional()->RequestSamplePlayback(PositionalSampleManager::SFX_ID, Vector3(static_cast<float>(i), 0.0f, 0.0f));
    }
    EXPECT_EQ(Positional()->GetRequestCount(), 8);  // the ninth is dropped
    EXPECT_FLOAT_EQ(Positional()->GetRequest(7).iPosition.x, 7.0f);

    // With the listener at (3, 4, 0), the request at x = 0 is sqrt(9 + 16) = 5 away, x = 3 is 4
    // away, and x = 6 is again sqrt(9 + 16) = 5 away.
    Positional()->Update(Vector3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(Positional()->GetRequestCount(), 0);
    ASSERT_EQ(Positional()->GetMeasuredCount(), 8);
    EXPECT_FLOAT_EQ(Positional()->GetMeasuredDistance(0), 5.0f);
    EXPECT_FLOAT_EQ(Positional()->GetMeasuredDistance(3), 4.0f);
    EXPECT_FLOAT_EQ(Positional()->GetMeasuredDistance(6), 5.0f);
    EXPECT_EQ(Positional()->GetMeasured(6).iId, PositionalSampleManager::SFX_ID);

    // Nothing plays through the manager.
    Frames(3);
    EXPECT_TRUE(Started().empty());
    EXPECT_TRUE(Engine()->GetVoicesToUpdate().empty());
    EXPECT_TRUE(Engine()->GetOwnedVoices().empty());

    // A frame without requests measures none; the list takes eight again.
    Positional()->Update(Vector3::ZERO);
    EXPECT_EQ(Positional()->GetMeasuredCount(), 0);
    Positional()->RequestSamplePlayback(PositionalSampleManager::SFX_ID, Vector3(0.0f, 0.0f, -2.0f));
    Positional()->Update(Vector3::ZERO);
    ASSERT_EQ(Positional()->GetMeasuredCount(), 1);
    // The lone request at (0, 0, -2) is measured from the origin, so its distance is 2.
    EXPECT_FLOAT_EQ(Positional()->GetMeasuredDistance(0), 2.0f);
    Positional()->Exit();
}
