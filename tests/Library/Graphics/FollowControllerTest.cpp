/*
 * Tests for a camera that follows a target. It reads its settings, places itself behind the target
 * at a set distance and elevation, and on each Update steps its look-at point, distance and angles
 * towards wanted values before writing a view matrix into a Camera. The fixture owns one
 * controller and one camera. Place reads SETTINGS, sets a target and runs one frame, and Run then
 * advances whole frames. Other cases set fields directly and call the step functions one at a
 * time, so each step law can be checked with exact numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HostTest.h"
#include "Library/Graphics/Camera.h"
#include "Library/Graphics/FollowController.h"
#include "Library/Math/MathUtil.h"
#include "Library/Terrain/TerrainManager.h"
#include "MathExpect.h"
#include "SettingsText.h"

namespace {

// One 60 Hz frame in seconds, the time step of every Update in these cases except those that pass
// zero.
constexpr float FRAME = 1.0f / 60.0f;

// The values the expectations below are derived from: distance 12, elevation 0.5 rad and a look-at
// point 1.5 above the target. For example, the ground distance is 12 x cos 0.5 ≈ 10.531 and the
// height is 12 x sin 0.5 ≈ 5.753.
const char* const SETTINGS =
    "[FollowController] \"Follow\"\n{\n"
    "    \"Follow Distance\" 12\n"
    "    \"Vertical Angle\" 0.5\n"
    "    \"Horizontal Angle\" 0\n"
    "    \"Horizontal Angle Offset\" 0\n"
    "    \"Target Offset\" 0 1.5 0\n"
    "}\n";

// Elevation of the camera above its look-at point, radians.
float ElevationOf(const Vector3& camera, const Vector3& lookAt) {
    // atan2 of height over ground distance keeps the result in [-pi/2, pi/2], and a camera
    // straight above gives pi/2 without dividing by zero.
    const Vector3 d = camera - lookAt;
    return std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
}

class FollowControllerTest : public HostTest {
protected:
    // Read from settings and placed behind a target at `at` looking along `look`.
    void Place(const Vector3& at, const Vector3& look) {
        // An ASSERT inside a void helper returns only from Place, so after a failed read the case
        // goes on with an unplaced controller.
        ASSERT_TRUE(ReadSettings(follow, SETTINGS, "Follow"));
        follow.SetTarget(at, look, false);
        // The read leaves skipWobbleFrames at 1, so this single frame puts the camera exactly at
        // its wanted place instead of stepping towards it.
        follow.Update(FRAME, &camera);
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            follow.Update(FRAME, &camera);
        }
    }

    FollowController follow;
    Camera camera;
};

// The plane distance and the height are distance x cos and distance x sin of the vertical angle,
// and both setters recompute them: 4 at pi/6 gives height 4 x 0.5 = 2 and plane distance ≈ 3.464.
TEST_F(FollowControllerTest, TheDefaultsKeepTheDerivedDistances) {
    EXPECT_EQ(follow.followDistance, 10.0f);
    EXPECT_FLOAT_EQ(follow.verticalAngle, 5.0f * Math::PI / 180.0f);
    EXPECT_FLOAT_EQ(follow.followPlaneDistance, 10.0f * std::cos(follow.verticalAngle));
    EXPECT_FLOAT_EQ(follow.followHeight, 10.0f * std::sin(follow.verticalAngle));
    EXPECT_EQ(follow.targetOffset, Vector3(0, 3.5f, 0));
    EXPECT_EQ(follow.targetLookDir, Vector3::Z_AXIS);
    EXPECT_EQ(follow.skipWobbleFrames, 0);
    follow.SetFollowDistance(4.0f);
    follow.SetVerticalAngle(Math::PI / 6.0f);
    EXPECT_FLOAT_EQ(follow.followPlaneDistance, 4.0f * std::cos(Math::PI / 6.0f));
    EXPECT_FLOAT_EQ(follow.followHeight, 2.0f);
}

TEST_F(FollowControllerTest, AfterASettingsReadTheCameraSitsExactlyBehindItsTarget) {
    ASSERT_TRUE(ReadSettings(follow, SETTINGS, "Follow"));
    EXPECT_EQ(follow.skipWobbleFrames, 1);
    EXPECT_FLOAT_EQ(follow.followPlaneDistance, 12.0f * std::cos(0.5f));
    EXPECT_FLOAT_EQ(follow.followHeight, 12.0f * std::sin(0.5f));

    Vector3 look(3, 0, 4);
    look.Normalize();
    follow.SetTarget(Vector3(10, 2, -5), look, false);
    // This first frame uses up the one skipped frame, so it jumps rather than steps, and it fills
    // the height buffer with the camera's height.
    follow.Update(FRAME, &camera);
    const Vector3 lookAt(10, 3.5f, -5);
    const Vector3 expected = lookAt + Vector3(-look.x * follow.followPlaneDistance, follow.followHeight,
                                              -look.z * follow.followPlaneDistance);
    EXPECT_EQ(follow.positionRotated, expected);
    EXPECT_EQ(follow.targetPositionRotated, lookAt);
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, Matrix4::CreateLookAt(expected, lookAt, Vector3::Y_AXIS), 0));
    EXPECT_NEAR((expected - lookAt).GetLength(), 12.0f, 1e-4f);
    EXPECT_NEAR(ElevationOf(expected, lookAt), 0.5f, 1e-5f);
    EXPECT_EQ(follow.skipWobbleFrames, 0);
    // A buffer full of one height means the height smoothing starts from rest and does not pull
    // the camera on the next frames.
    for (float height : follow.heightBuffer) {
        EXPECT_EQ(height, expected.y);
    }
}

// A read raises a pending skip to at least one frame but never lowers a larger count that is
// already set.
TEST_F(FollowControllerTest, AReadKeepsALongerSkip) {
    follow.SkipWobbleNextFrames(3);
    ASSERT_TRUE(ReadSettings(follow, SETTINGS, "Follow"));
    EXPECT_EQ(follow.skipWobbleFrames, 3);
}

// With the camera already at its wanted place, all three step functions return no correction, so
// ten seconds of frames leave position and view where they were.
TEST_F(FollowControllerTest, AStillTargetDoesNotDrift) {
    Vector3 look(-1, 0, 1);
    look.Normalize();
    Place(Vector3(3, 0, 7), look);
    const Vector3 placed = follow.positionRotated;
    const Matrix4 view = camera.viewMatrix;
    EXPECT_EQ(follow.CalcTargetDiff(FRAME), Vector3::ZERO);
    Vector3 axis;
    // The vertical angle comes from trigonometry, so rounding is allowed a few epsilons where the
    // other two steps must be exactly zero.
    EXPECT_NEAR(follow.CalcVerticalAngleDiff(FRAME, axis), 0.0f, Math::FLOAT_EPSILON * 4);
    EXPECT_EQ(follow.CalcHorizontalAngleDiff(FRAME), 0.0f);
    Run(600);
    EXPECT_TRUE(VectorNear(follow.positionRotated, placed, 1e-5f));
    EXPECT_TRUE(MatrixNear(camera.viewMatrix, view, 1e-5f));
}

// Angle on the ground between the camera's direction from the look-at point and the wanted one.
float HorizontalError(const FollowController& follow) {
    Vector3 current = follow.position - follow.moveToTarget;
    Vector3 wanted = follow.moveToPosition - follow.moveToTarget;
    current.y = 0;
    wanted.y = 0;
    current.Normalize();
    wanted.Normalize();
    // Rounding can push the dot product of two unit vectors just past ±1, where acos would return
    // NaN, so it is clamped. The result lies in [0, pi].
    return std::acos(Math::Clamp(current.DotProduct(wanted), -1.0f, 1.0f));
}

// Every error shrinks second by second; the squared law makes the last part slow.
TEST_F(FollowControllerTest, TheCameraConvergesOnAMovedTarget) {
    // The target jumps 20 sideways and 5 forward. Each second both errors must fall, and after
    // thirty seconds the camera must still hold its distance of 12 and its elevation of 0.5.
    Place(Vector3::ZERO, Vector3::Z_AXIS);
    follow.SetTarget(Vector3(20, 0, 5), Vector3::Z_AXIS, false);
    follow.Update(FRAME, &camera);
    float lastTarget = (follow.target - follow.moveToTarget).GetLength();
    const float firstAngle = HorizontalError(follow);
    float lastAngle = firstAngle;
    EXPECT_GT(firstAngle, 0.3f);
    for (int second = 0; second < 30; ++second) {
        Run(60);
        const float targetError = (follow.target - follow.moveToTarget).GetLength();
        const float angleError = HorizontalError(follow);
        EXPECT_LT(targetError, lastTarget) << "second " << second;
        EXPECT_LT(angleError, lastAngle) << "second " << second;
        lastTarget = targetError;
        lastAngle = angleError;
    }
    EXPECT_LT(lastTarget, 0.15f);
    EXPECT_LT(lastAngle, firstAngle * 0.8f);
    EXPECT_NEAR((follow.position - follow.moveToTarget).GetLength(), 12.0f, 0.05f);
    EXPECT_NEAR(ElevationOf(follow.position, follow.moveToTarget), 0.5f, 0.01f);
}

// The sign of the turn: the wanted direction +X and the camera on +Z give +90
// degrees, and that turn carries the camera onto the wanted side.
TEST_F(FollowControllerTest, TheHorizontalCorrectionTurnsTowardsTheWantedSide) {
    follow.moveToTarget = Vector3::ZERO;
    follow.moveToPosition = Vector3(10, 0, 0);
    follow.position = Vector3(0, 0, 10);
    // A long frame lets the whole error through.
    const float angle = follow.CalcHorizontalAngleDiff(1000.0f);
    // With the whole error let through, the returned angle is the full signed turn, and rotating
    // the position about Y by it lands exactly on the wanted point.
    EXPECT_FLOAT_EQ(angle, Math::HALF_PI);
    EXPECT_TRUE(VectorNear(Matrix4::CreateRotationY(angle) * follow.position, Vector3(10, 0, 0), 1e-5f));
    // Mirrored, the angle is negative.
    follow.position = Vector3(0, 0, -10);
    EXPECT_FLOAT_EQ(follow.CalcHorizontalAngleDiff(1000.0f), -Math::HALF_PI);
    // Behind the wanted side the error is still at most 90 degrees.
    follow.position = Vector3(-10, 0, 0.01f);
    EXPECT_LE(std::fabs(follow.CalcHorizontalAngleDiff(1000.0f)), Math::HALF_PI);
}

TEST_F(FollowControllerTest, TheStepLawLimitsBySquaredError) {
    follow.moveToTarget = Vector3::ZERO;
    follow.moveToPosition = Vector3(0, 0, -10);
    // These override the controller's own tension and speed, so the numbers in the comments below
    // follow from this test alone.
    follow.distanceTension = 0.25f;
    follow.distanceSpeed = 2.5f;
    // 2 farther than wanted: the step is 2^2 / 0.25 x (2.5 x 0.01) = 0.4.
    follow.position = Vector3(0, 0, -12);
    EXPECT_FLOAT_EQ(follow.CalcDistanceDiff(0.01f), 0.4f);
    // A small error passes whole: 0.1^2 / 0.25 x 2.5 = 0.1.
    follow.position = Vector3(0, 0, -9.9f);
    EXPECT_NEAR(follow.CalcDistanceDiff(1.0f), -0.1f, 1e-5f);
    EXPECT_NEAR(follow.CalcDistanceDiff(0.5f), -0.05f, 1e-5f);
    // No time, no step; within the tolerance nothing is limited.
    follow.position = Vector3(0, 0, -12);
    // Both the distance error of 2 and no error at all give no step when no time passes.
    EXPECT_EQ(follow.CalcDistanceDiff(0.0f), 0.0f);
    follow.position = Vector3(0, 0, -10);
    EXPECT_EQ(follow.CalcDistanceDiff(0.0f), 0.0f);
}

TEST_F(FollowControllerTest, TheLookAtPointStepsQuadraticallyAcrossAndLinearlyUp) {
    follow.moveToTarget = Vector3(3, 4, 0);
    follow.target = Vector3::ZERO;
    // Length 5: across 25 / 30 x (10 x 0.01) of the unit direction, up 1 / 30 x (10 x 0.01).
    const Vector3 diff = follow.CalcTargetDiff(0.01f);
    // The step across is 25 / 30 x 0.1 ≈ 0.0833 along the unit direction (0.6, 0.8), so x is about
    // 0.05. The vertical part moves linearly instead and is far smaller.
    const float across = 25.0f / 30.0f * 0.1f;
    EXPECT_NEAR(diff.x, 0.6f * across, 1e-6f);
    EXPECT_NEAR(diff.z, 0.0f, 1e-6f);
    EXPECT_NEAR(diff.y, 0.8f * (0.1f / 30.0f), 1e-6f);
    // Never more than the whole error.
    const Vector3 whole = follow.CalcTargetDiff(100.0f);
    EXPECT_TRUE(VectorNear(whole, Vector3(3, 4, 0), 1e-5f));
}

// Straight above its look-at point the camera has no direction of its own:
// its elevation is 90 degrees and it comes down on the wanted side.
TEST_F(FollowControllerTest, ACameraStraightAboveComesDownBehindTheTarget) {
    Place(Vector3::ZERO, Vector3::Z_AXIS);
    // Directly above, the ground direction has zero length, so there is no turn axis, and the code
    // must still bring the camera down.
    follow.position = follow.moveToTarget + Vector3(0, 12, 0);
    Vector3 axis;
    EXPECT_LT(follow.CalcVerticalAngleDiff(FRAME, axis), 0.0f);
    EXPECT_EQ(axis, Vector3::ZERO);
    follow.Update(FRAME, &camera);
    // It comes down towards -Z, behind a target that looks along +Z, keeping its distance of 12.
    EXPECT_LT(follow.position.z, 0.0f);
    EXPECT_NEAR((follow.position - follow.moveToTarget).GetLength(), 12.0f, 0.01f);
    Run(600);
    EXPECT_NEAR(ElevationOf(follow.position, follow.moveToTarget), 0.5f, 0.01f);
    EXPECT_TRUE(VectorNear(follow.positionRotated, follow.moveToPosition, 0.1f));
}

TEST_F(FollowControllerTest, WithoutATurnTheRotatedPointsAreTheOthers) {
    // The angle and its offset cancel, so ApplyHorizontalRotation must leave both rotated points
    // as they are rather than recompute them from moveToTarget.
    follow.horizontalAngle = 0.25f;
    follow.horizontalAngleOffset = -0.25f;
    follow.moveToTarget = Vector3(1, 2, 3);
    follow.positionRotated = Vector3(4, 5, 6);
    follow.targetPositionRotated = Vector3(7, 8, 9);
    follow.ApplyHorizontalRotation();
    EXPECT_EQ(follow.positionRotated, Vector3(4, 5, 6));
    EXPECT_EQ(follow.targetPositionRotated, Vector3(7, 8, 9));
}

// The sense the walking avatar relies on: the view's right vector crossed
// with Y is the target's look direction; a positive horizontal angle turns
// the camera clockwise around the target seen from above, so the view turns right.
TEST_F(FollowControllerTest, TheViewFacesTheTargetsWayAndAPositiveAngleTurnsRight) {
    Place(Vector3(2, 0, 2), Vector3::Z_AXIS);
    Vector3 forward = camera.viewMatrix.GetRotation().GetRightVectorInverse().CrossProduct(Vector3::Y_AXIS);
    forward.Normalize();
    EXPECT_TRUE(VectorNear(forward, Vector3::Z_AXIS, 1e-5f));

    follow.SetHorizontalAngle(Math::HALF_PI);
    EXPECT_EQ(follow.GetHorizontalAngle(), Math::HALF_PI);
    // The skip makes this single Update put the camera straight at the turned place, as after a
    // settings read.
    follow.SkipWobbleNextFrames(1);
    follow.Update(FRAME, &camera);
    // Behind the target at -Z, the camera has gone round to its left (-X).
    EXPECT_LT(follow.positionRotated.x, 2.0f - 10.0f);
    EXPECT_NEAR(follow.positionRotated.z, 2.0f, 1e-4f);
    forward = camera.viewMatrix.GetRotation().GetRightVectorInverse().CrossProduct(Vector3::Y_AXIS);
    forward.Normalize();
    EXPECT_TRUE(VectorNear(forward, Vector3::X_AXIS, 1e-5f));
    // The unturned position stays behind the target.
    EXPECT_NEAR(follow.position.x, 2.0f, 1e-4f);
}

// No terrain is registered, so every probe answers -1000: the minimum height
// lifts that floor to where the test needs it.
TEST_F(FollowControllerTest, TheHeightTestLiftsTheCameraSmoothly) {
    // The minimum height of 1000 + y + 6 over that -1000 answer puts the floor 6 above the
    // camera's height.
    EXPECT_EQ(TerrainManager::Instance()->GetHeightAt(0, 0), TerrainManager::NO_GROUND_HEIGHT);
    Place(Vector3::ZERO, Vector3::Z_AXIS);
    const float y = follow.positionRotated.y;
    follow.SetHeightTest(true, 1000.0f + y + 6.0f);  // ground 6 above the camera
    follow.Update(FRAME, &camera);
    // The buffer holds 15 heights: after one frame there are 14 of y and one of y + 6, so the mean
    // is y + 0.4. The camera overshoots the mean by 0.08 of its rise, to y + 0.432.
    const float mean = (14.0f * y + (y + 6.0f)) / 15.0f;
    EXPECT_NEAR(follow.positionRotated.y, mean + (mean - y) * 0.08f, 1e-4f);
    // The index advances one slot per frame and wraps after 15 frames, so 14 more frames bring it
    // back to 0 with every slot at y + 6.
    EXPECT_EQ(follow.heightBufferIndex, 1);
    Run(14);
    EXPECT_EQ(follow.heightBufferIndex, 0);
    EXPECT_NEAR(follow.positionRotated.y, y + 6.0f + 6.0f * 0.08f, 1e-3f);
    // The unlifted camera is where the smoothing left it.
    EXPECT_NEAR(follow.position.y, y, 1e-3f);
}

// Every probe finds no ground, and the minimum height of 0 leaves a floor far below the camera at
// -600, so the new slot repeats the last stored height. Traced: the index wraps from 14 to 0 and
// slot 0 takes 30, so the mean is (30 + 30) / 15 = 4. The result is 4 + (4 + 600) x 0.08 = 52.32.
TEST_F(FollowControllerTest, WithoutGroundTheHeightTestRepeatsTheLastHeight) {
    follow.SetHeightTest(true, 0.0f);
    for (float& height : follow.heightBuffer) {
        height = 0.0f;
    }
    follow.heightBufferIndex = 14;
    follow.heightBuffer[14] = 30.0f;
    follow.positionRotated = Vector3(0, -600, 0);
    follow.TestHeight();
    EXPECT_EQ(follow.heightBufferIndex, 0);
    EXPECT_EQ(follow.heightBuffer[0], 30.0f);
    const float mean = 60.0f / 15.0f;
    EXPECT_NEAR(follow.positionRotated.y, mean + (mean + 600.0f) * 0.08f, 1e-3f);
}

// Motion fields, the pending skip and the height buffer come across, while followDistance,
// moveToTarget and positionRotated keep the defaults of a new controller.
TEST_F(FollowControllerTest, CopyStateTakesTheMotionButNotTheSettings) {
    FollowController other;
    other.position = Vector3(1, 2, 3);
    other.moveToPosition = Vector3(4, 5, 6);
    other.target = Vector3(7, 8, 9);
    other.positionSpeed = Vector3(1, 1, 1);
    other.skipWobbleFrames = 4;
    other.targetSpeed = Vector3(2, 2, 2);
    other.horizontalAngle = 0.3f;
    other.heightBufferIndex = 9;
    other.heightBuffer[9] = 42.0f;
    other.followDistance = 99.0f;
    other.moveToTarget = Vector3(5, 5, 5);
    other.positionRotated = Vector3(6, 6, 6);
    follow.CopyState(other);
    EXPECT_EQ(follow.position, other.position);
    EXPECT_EQ(follow.moveToPosition, other.moveToPosition);
    EXPECT_EQ(follow.target, other.target);
    EXPECT_EQ(follow.positionSpeed, other.positionSpeed);
    EXPECT_EQ(follow.skipWobbleFrames, 4);
    EXPECT_EQ(follow.targetSpeed, other.targetSpeed);
    EXPECT_EQ(follow.horizontalAngle, 0.3f);
    EXPECT_EQ(follow.heightBufferIndex, 9);
    EXPECT_EQ(follow.heightBuffer[9], 42.0f);
    EXPECT_EQ(follow.followDistance, 10.0f);
    EXPECT_EQ(follow.moveToTarget, Vector3::ZERO);
    EXPECT_EQ(follow.positionRotated, Vector3::ZERO);
}

TEST_F(FollowControllerTest, SettingsRoundTripInTheirOrder) {
    follow.SetFollowDistance(7.0f);
    follow.steepMultiplier = 0.5f;
    follow.SetHeightTest(true, 2.0f);
    follow.targetOffset = Vector3(0, 1.5f, 0.5f);
    const std::string text = WriteSettings(follow, "Follow");
    // rfind with a start of 0 only matches at the start, so this checks that the text opens with
    // the section header.
    EXPECT_EQ(text.rfind("[FollowController] \"Follow\"\n", 0), 0u);
    EXPECT_EQ(KeysOf(text),
              "Follow Distance\nVertical Angle\nHorizontal Angle\nHorizontal Angle Offset\nTarget Offset\n"
              "Horizontal Focus Speed\nHorizontal Focus Tension\nHorizontal Focus Rubber\nVertical Focus Speed\n"
              "Vertical Focus Tension\nVertical Focus Rubber\nDistance Speed\nDistance Tension\n"
              "Horizontal Angle Speed\nHorizontal Angle Tension\nVertical Angle Speed\nVertical Angle Tension\n"
              "Height Test\nMinimum Height\nHeight Test Offset\nSteepMultiplier\nUp\nTarget Position\n"
              "Target Look Direction\n");
    FollowController read;
    ASSERT_TRUE(ReadSettings(read, text, "Follow"));
    EXPECT_FLOAT_EQ(read.followDistance, 7.0f);
    // The plane distance is derived again on reading, not written, so it must match for the read
    // distance and angle.
    EXPECT_FLOAT_EQ(read.followPlaneDistance, follow.followPlaneDistance);
    EXPECT_FLOAT_EQ(read.steepMultiplier, 0.5f);
    EXPECT_TRUE(read.doTestHeight);
    EXPECT_FLOAT_EQ(read.minimumHeight, 2.0f);
    EXPECT_EQ(read.targetOffset, Vector3(0, 1.5f, 0.5f));
}

// ---- Damaged settings ------------------------------------------------------

TEST_F(FollowControllerTest, AMissingSectionStillPlacesTheCameraDirectly) {
    // With the wrong section type the read fails and no key is taken, yet skipWobbleFrames is
    // still 1, so the next frame places the camera directly.
    EXPECT_FALSE(ReadSettings(follow, "[ThirdPersonCamera] \"Follow\"\n{\n\"Follow Distance\" 3\n}\n", "Follow"));
    EXPECT_EQ(follow.followDistance, 10.0f);
    EXPECT_EQ(follow.skipWobbleFrames, 1);
}

// A value that cannot be read leaves the default, while a short vector sets only the components it
// has: the offset was (0, 3.5, 0) and becomes (1, 2, 0). Extra numbers after the angle are
// ignored, and followHeight follows the new angle.
TEST_F(FollowControllerTest, ShortAndUnreadableEntriesKeepTheirValues) {
    const char* settings =
        "[FollowController] \"Follow\"\n{\n"
        "\"Follow Distance\" far\n\"Target Offset\" 1 2\n\"Up\"\n\"Vertical Angle\" 0.25 0.5\n}\n";
    EXPECT_TRUE(ReadSettings(follow, settings, "Follow"));
    EXPECT_EQ(follow.followDistance, 10.0f);
    EXPECT_EQ(follow.targetOffset, Vector3(1, 2, 0));
    EXPECT_EQ(follow.up, Vector3::Y_AXIS);
    EXPECT_FLOAT_EQ(follow.verticalAngle, 0.25f);
    EXPECT_FLOAT_EQ(follow.followHeight, 10.0f * std::sin(0.25f));
}

// Zero tensions and a zero distance from a file make no NaN, also on the
// first Update(0) that every state switch runs.
TEST_F(FollowControllerTest, ZeroTensionsAndDistanceKeepTheViewFinite) {
    // Every tension and the distance are zero. The loop alternates zero and frame-long steps after
    // a target jump, so any division by those values would show up as a non-finite view entry or
    // position.
    const char* settings =
        "[FollowController] \"Follow\"\n{\n"
        "\"Follow Distance\" 0\n\"Horizontal Focus Tension\" 0\n\"Vertical Focus Tension\" 0\n"
        "\"Distance Tension\" 0\n\"Horizontal Angle Tension\" 0\n\"Vertical Angle Tension\" 0\n}\n";
    ASSERT_TRUE(ReadSettings(follow, settings, "Follow"));
    follow.SetTarget(Vector3(1, 0, 1), Vector3::Z_AXIS, false);
    follow.Update(0.0f, &camera);
    follow.SetTarget(Vector3(5, 1, -3), Vector3::X_AXIS, false);
    for (float seconds : {0.0f, FRAME, 0.0f, FRAME}) {
        follow.Update(seconds, &camera);
        for (float value : camera.viewMatrix.entry) {
            EXPECT_TRUE(std::isfinite(value));
        }
        EXPECT_TRUE(std::isfinite(follow.target.x) && std::isfinite(follow.target.y));
        EXPECT_TRUE(std::isfinite(follow.position.x) && std::isfinite(follow.position.y));
    }
}

}  // namespace
