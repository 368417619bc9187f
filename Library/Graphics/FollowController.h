#pragma once
// The view of the third-person cameras: it keeps a look-at point and a camera
// position that chase their wanted places behind the followed object. Every
// correction is limited per frame to (error squared / tension) x (speed x
// frame time), so large errors close quickly and small ones gently; the
// look-at point also passes through a low-pass filter (the rubber weights).
// The camera keeps a wanted distance, elevation and horizontal angle, can be
// turned around the target, can be kept above the terrain with a height test
// smoothed over 15 frames, and can skip the smoothing for some frames to
// jump into place.
//
// Turning sense, which the walking avatar relies on: the view is a look-at
// from behind the target, so the view rotation's inverse right vector is the
// camera's right in the world and its cross product with Y is the target's
// look direction on the ground. A positive horizontal angle turns the camera
// clockwise around the target seen from above (Matrix3::BuildRotationY), so
// the view turns right by that angle.

#include "Library/Graphics/Camera.h"
#include "Library/Math/Vector3.h"

class FollowController : public CameraController {
public:
    static constexpr int HEIGHT_BUFFER_SIZE = 15;
    // Heights below this mean that the terrain found no ground.
    static constexpr float NO_GROUND_LIMIT = -500.0f;
    // Half the side of the square of ground points the height test probes.
    static constexpr float HEIGHT_TEST_SPREAD = 2.5f;

    FollowController();

    void Update(float deltaTime, Camera* camera) override;

    // Position and look direction of the followed object; with jump the
    // look-at point is placed at once.
    void SetTarget(const Vector3& position, const Vector3& lookDirection, bool jump);
    void SetTargetOffset(const Vector3& offset) { targetOffset = offset; }
    void SetUp(const Vector3& newUp) { up = newUp; }
    void SetFollowDistance(float distance);
    void SetVerticalAngle(float radians);
    void SetHorizontalAngle(float radians) { horizontalAngle = radians; }
    float GetHorizontalAngle() const { return horizontalAngle; }
    void SetHeightTest(bool on, float height) {
        doTestHeight = on;
        minimumHeight = height;
    }
    // The next n updates place the camera directly.
    void SkipWobbleNextFrames(int n) { skipWobbleFrames = n; }
    // Takes over another controller's motion (not its settings nor its wanted points).
    void CopyState(const FollowController& other);

    // Section "FollowController" with every setting; a read then recomputes
    // the derived distances and places the camera directly at the next update.
    void Serialize(Serializer* serializer, const char* name) override;

    // followPlaneDistance and followHeight from the distance and the elevation.
    void CalcFollowValues();

    // The corrections of one update, each already limited by its step law.
    Vector3 CalcTargetDiff(float deltaTime) const;
    float CalcDistanceDiff(float deltaTime) const;
    float CalcHorizontalAngleDiff(float deltaTime) const;
    // Also gives the horizontal axis, at right angles to the camera's
    // direction from the target, about which the correction turns.
    float CalcVerticalAngleDiff(float deltaTime, Vector3& axis) const;
    // Turns the look-at point and the camera about the vertical through the
    // wanted look-at point by the horizontal angle and its offset.
    void ApplyHorizontalRotation();
    // Keeps the camera above the ground, smoothed over the height buffer.
    void TestHeight();

    int skipWobbleFrames = 0;
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 targetOffset{0.0f, 3.5f, 0.0f};
    Vector3 targetPosition;
    Vector3 targetPositionRotated;  // the point looked at
    Vector3 targetLookDir{0.0f, 0.0f, 1.0f};
    Vector3 targetSpeed;  // filtered motion of the look-at point per frame
    Vector3 position;  // camera before the horizontal turn
    Vector3 positionRotated;  // camera after the turn and the height test
    Vector3 positionSpeed;  // carried by CopyState only
    Vector3 moveToPosition;
    Vector3 target;
    Vector3 moveToTarget;
    float followDistance = 10.0f;
    float followPlaneDistance = 0.0f;
    float followHeight = 0.0f;
    float verticalAngle;  // radians
    float horizontalAngle = 0.0f;  // radians
    float horizontalAngleOffset = 0.0f;  // radians
    float horizontalFocusSpeed = 10.0f;
    float horizontalFocusTension = 30.0f;
    float horizontalFocusRubber = 0.95f;
    float verticalFocusSpeed = 10.0f;
    float verticalFocusTension = 30.0f;
    float verticalFocusRubber = 0.95f;
    float distanceTension = 0.25f;
    float distanceSpeed = 2.5f;
    float horizontalAngleTension = 0.5f;
    float horizontalAngleSpeed = 0.025f;
    float verticalAngleTension = 0.001f;
    float verticalAngleSpeed = 5.0f;
    float minimumHeight = 0.0f;
    bool doTestHeight = false;
    float heightTestOffset = 3.0f;  // kept for the settings files only
    float steepMultiplier = 0.08f;
    int heightBufferIndex = 0;  // the slot written last
    float heightBuffer[HEIGHT_BUFFER_SIZE] = {};
};
