/*
 * Moves a chase camera smoothly behind a target. SetTarget records where the target is and which
 * way it looks. Each Update derives the wanted camera spot behind and above the target, then eases
 * the look-at point, the camera's horizontal and vertical angles and its distance toward their
 * wanted values by rate-limited steps. It then turns both points by the horizontal angle,
 * optionally lifts the camera over terrain and builds the view. The eased position stays unrotated
 * between frames, and skipWobbleFrames makes Update snap instead of ease; Serialize sets it when
 * reading.
 */
#include "Library/Graphics/FollowController.h"

#include <cmath>

#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Terrain/TerrainManager.h"

namespace {

// The error limited to (error^2 / tension) x (speed x deltaTime) either way;
// an error that is zero within the tolerance is returned as it is.
float LimitStep(float error, float tension, float speed, float deltaTime) {
    if (std::fabs(error) <= Math::FLOAT_EPSILON) {
        return error;
    }
    // Larger errors move faster: error 2, tension 4, speed 1 and deltaTime 0.5 give a step of 0.5
    // and return 0.5, while error 0.5 gives a step of 0.03125.
    const float step = error * error / tension * (speed * deltaTime);
    if (error > step) {
        return step;
    }
    if (error < -step) {
        return -step;
    }
    return error;
}

// The value, at most the limit. A step that a zero tension turned into NaN
// takes the limit, so a bad setting never reaches the view matrix.
float AtMost(float value, float limit) { return value < limit ? value : limit; }

// The vector dropped onto the horizontal plane.
Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }

// Normalised unless null (no warning).
Vector3 NormalizedIfNotZero(Vector3 v) {
    if (v != Vector3::ZERO) {
        v.Normalize();
    }
    return v;
}

// The point turned by the rotation about the given centre.
Vector3 RotateAbout(const Vector3& point, const Vector3& centre, const Matrix3& rotation) {
    return rotation * (point - centre) + centre;
}

}  // namespace

// The angle is set in the initialiser list, before CalcFollowValues derives the plane distance and
// height from it.
FollowController::FollowController() : verticalAngle(5.0f * Math::PI / 180.0f) { CalcFollowValues(); }

// Splits the follow distance into its horizontal and vertical parts, e.g. 10 at 30° gives 8.66 and
// 5. Fields written directly need this call afterwards.
void FollowController::CalcFollowValues() {
    followPlaneDistance = followDistance * std::cos(verticalAngle);
    followHeight = followDistance * std::sin(verticalAngle);
}

void FollowController::SetTarget(const Vector3& newPosition, const Vector3& lookDirection, bool jump) {
    targetPosition = newPosition;
    targetLookDir = lookDirection;
    // Only the look-at goal moves here. With jump, the eased look-at point snaps to it, while the
    // camera position still eases over later updates.
    moveToTarget = newPosition + targetOffset;
    if (jump) {
        target = moveToTarget;
    }
}

void FollowController::SetFollowDistance(float distance) {
    followDistance = distance;
    CalcFollowValues();
}

void FollowController::SetVerticalAngle(float radians) {
    verticalAngle = radians;
    CalcFollowValues();
}

// Copies the eased motion state, including the height history, but neither the tuning values nor
// the target, which stay this controller's own.
void FollowController::CopyState(const FollowController& other) {
    position = other.position;
    moveToPosition = other.moveToPosition;
    target = other.target;
    positionSpeed = other.positionSpeed;
    skipWobbleFrames = other.skipWobbleFrames;
    targetSpeed = other.targetSpeed;
    horizontalAngle = other.horizontalAngle;
    heightBufferIndex = other.heightBufferIndex;
    for (int i = 0; i < HEIGHT_BUFFER_SIZE; ++i) {
        heightBuffer[i] = other.heightBuffer[i];
    }
}

void FollowController::Update(float deltaTime, Camera* camera) {
    // The wanted spot lies behind the target, against its look direction, e.g. look (0, 0, 1),
    // plane distance 8.66 and height 5 give target + (0, 5, -8.66).
    moveToPosition = moveToTarget + Vector3(-targetLookDir.x * followPlaneDistance, followHeight,
                                            -targetLookDir.z * followPlaneDistance);

    // Snap frames skip all easing and terrain testing. They fill the height history with the
    // snapped height, so later averaging starts from it.
    if (skipWobbleFrames > 0) {
        position = moveToPosition;
        positionRotated = moveToPosition;
        target = moveToTarget;
        targetPositionRotated = moveToTarget;
        ApplyHorizontalRotation();
        camera->viewMatrix.BuildLookAt(positionRotated, targetPositionRotated, up);
        --skipWobbleFrames;
        for (float& height : heightBuffer) {
            height = positionRotated.y;
        }
        return;
    }

    const Vector3 targetDiff = CalcTargetDiff(deltaTime);
    // The look-at speed is smoothed exponentially: rubber 1 takes the new step and 0 keeps the old
    // speed; e.g. rubber 0.25 between 0.4 and 0.8 gives 0.5.
    targetSpeed.x = targetSpeed.x * (1.0f - horizontalFocusRubber) + targetDiff.x * horizontalFocusRubber;
    targetSpeed.z = targetSpeed.z * (1.0f - horizontalFocusRubber) + targetDiff.z * horizontalFocusRubber;
    targetSpeed.y = targetSpeed.y * (1.0f - verticalFocusRubber) + targetDiff.y * verticalFocusRubber;
    target += targetSpeed;
    targetPositionRotated = target;

    // The horizontal step turns the position about the vertical line through targetPosition.
    const float horizontal = CalcHorizontalAngleDiff(deltaTime);
    const Matrix4 turn = Matrix4::CreateTranslation(-targetPosition) * Matrix4::CreateRotationY(horizontal) *
                         Matrix4::CreateTranslation(targetPosition);
    position = turn * position;

    Vector3 axis;
    // The vertical step turns it about a horizontal axis at right angles to its flat offset from
    // the look-at goal.
    const float vertical = CalcVerticalAngleDiff(deltaTime, axis);
    if (axis == Vector3::ZERO) {
        // Straight above the look-at point the camera's own direction gives
        // no axis (a null axis would scale the position instead of turning
        // it): it comes down on the side where it is wanted.
        const Vector3 wanted = moveToPosition - moveToTarget;
        axis = Vector3(wanted.z, 0.0f, -wanted.x);
    }
    if (axis != Vector3::ZERO) {
        axis.Normalize();
        position = RotateAbout(position, moveToTarget, Matrix3::CreateRotation(axis, vertical));
    }

    const float distance = CalcDistanceDiff(deltaTime);
    // A positive distance error, meaning too far, moves the camera toward the goal.
    Vector3 towardsTarget = moveToTarget - position;
    towardsTarget.Normalize();
    position += towardsTarget * distance;

    // The horizontal angle and the terrain lift act only on copies, so the next frame eases from
    // the unrotated position.
    positionRotated = position;
    ApplyHorizontalRotation();
    if (doTestHeight) {
        TestHeight();
    }
    camera->viewMatrix.BuildLookAt(positionRotated, targetPositionRotated, up);
}

Vector3 FollowController::CalcTargetDiff(float deltaTime) const {
    Vector3 v = moveToTarget - target;
    const float length = v.GetLength();
    if (length != 0.0f) {
        v.Normalize();
    }
    float horizontal = 0.0f;
    if (length != 0.0f) {
        // Capped at the remaining length, so the look-at point never passes its goal. The vertical
        // part is scaled by a rate that does not depend on the distance, also capped at the
        // length.
        horizontal = AtMost(length * length / horizontalFocusTension * (horizontalFocusSpeed * deltaTime), length);
    }
    float y = 0.0f;
    if (v.y != 0.0f) {
        const float k = AtMost(1.0f / verticalFocusTension * (verticalFocusSpeed * deltaTime), length);
        y = v.y * k;
    }
    return Vector3(v.x * horizontal, y, v.z * horizontal);
}

float FollowController::CalcDistanceDiff(float deltaTime) const {
    // Current minus wanted distance from the look-at goal.
    const float error = (position - moveToTarget).GetLength() - (moveToPosition - moveToTarget).GetLength();
    return LimitStep(error, distanceTension, distanceSpeed, deltaTime);
}

float FollowController::CalcHorizontalAngleDiff(float deltaTime) const {
    Vector3 wanted = Flat(moveToPosition - moveToTarget);
    wanted.Normalize();
    const Vector3 current = NormalizedIfNotZero(Flat(position - moveToTarget));
    if (wanted.Equals(current, Math::FLOAT_EPSILON)) {
        return 0.0f;
    }
    // The dot product is clamped to [0, 1], so at most a quarter turn counts, and the sign of the
    // cross product's y picks the side.
    float angle = std::acos(Math::Clamp(wanted.DotProduct(current), 0.0f, 1.0f));
    if (wanted.CrossProduct(current).y > 0.0f) {
        angle = -angle;
    }
    return LimitStep(angle, horizontalAngleTension, horizontalAngleSpeed, deltaTime);
}

float FollowController::CalcVerticalAngleDiff(float deltaTime, Vector3& axis) const {
    axis = Vector3(position.z - moveToTarget.z, 0.0f, moveToTarget.x - position.x);
    const Vector3 fromTarget = position - moveToTarget;
    const Vector3 direction = NormalizedIfNotZero(fromTarget);
    const Vector3 flat = NormalizedIfNotZero(Flat(fromTarget));
    // Elevation is the angle between the offset and its flat part, from 0 to π/2.
    const float elevation = std::acos(Math::Clamp(direction.DotProduct(flat), 0.0f, 1.0f));
    return LimitStep(verticalAngle - elevation, verticalAngleTension, verticalAngleSpeed, deltaTime);
}

void FollowController::ApplyHorizontalRotation() {
    // The angle and its offset add up; within epsilon of zero nothing turns.
    const float angle = horizontalAngle + horizontalAngleOffset;
    if (std::fabs(angle) <= Math::FLOAT_EPSILON) {
        return;
    }
    const Matrix3 rotation = Matrix3::CreateRotationY(angle);
    targetPositionRotated = RotateAbout(targetPositionRotated, moveToTarget, rotation);
    positionRotated = RotateAbout(positionRotated, moveToTarget, rotation);
}

void FollowController::TestHeight() {
    const float y = positionRotated.y;
    float height = y;
    TerrainManager* terrain = TerrainManager::Instance();
    const float x = positionRotated.x;
    const float z = positionRotated.z;
    // Samples the centre and four points HEIGHT_TEST_SPREAD away along x and z. The highest ground
    // plus minimumHeight wins unless the camera is already higher.
    const float points[5][2] = {{x, z},
                                {x + HEIGHT_TEST_SPREAD, z},
                                {x, z + HEIGHT_TEST_SPREAD},
                                {x - HEIGHT_TEST_SPREAD, z},
                                {x, z - HEIGHT_TEST_SPREAD}};
    for (const auto& point : points) {
        const float ground = terrain->GetHeightAt(point[0], point[1]) + minimumHeight;
        if (ground > height) {
            height = ground;
        }
    }
    // Below NO_GROUND_LIMIT the last stored height is repeated.
    if (height < NO_GROUND_LIMIT) {
        height = heightBuffer[heightBufferIndex];
    }
    heightBufferIndex = (heightBufferIndex + 1) % HEIGHT_BUFFER_SIZE;
    heightBuffer[heightBufferIndex] = height;
    float sum = 0.0f;
    for (float entry : heightBuffer) {
        sum += entry;
    }
    const float mean = sum / static_cast<float>(HEIGHT_BUFFER_SIZE);
    // steepMultiplier pushes the height past the average, e.g. mean 10, camera 8 and multiplier
    // 0.5 give 11.
    positionRotated.y = mean + (mean - y) * steepMultiplier;
}

void FollowController::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("FollowController", name);
    serializer->Update("Follow Distance", &followDistance);
    serializer->Update("Vertical Angle", &verticalAngle);
    serializer->Hint("angle", "");
    serializer->Update("Horizontal Angle", &horizontalAngle);
    serializer->Hint("angle", "");
    serializer->Update("Horizontal Angle Offset", &horizontalAngleOffset);
    serializer->Hint("angle", "");
    serializer->Update("Target Offset", &targetOffset);
    serializer->Update("Horizontal Focus Speed", &horizontalFocusSpeed);
    serializer->Update("Horizontal Focus Tension", &horizontalFocusTension);
    serializer->Update("Horizontal Focus Rubber", &horizontalFocusRubber);
    serializer->Update("Vertical Focus Speed", &verticalFocusSpeed);
    serializer->Update("Vertical Focus Tension", &verticalFocusTension);
    serializer->Update("Vertical Focus Rubber", &verticalFocusRubber);
    serializer->Update("Distance Speed", &distanceSpeed);
    serializer->Update("Distance Tension", &distanceTension);
    serializer->Update("Horizontal Angle Speed", &horizontalAngleSpeed);
    serializer->Update("Horizontal Angle Tension", &horizontalAngleTension);
    serializer->Update("Vertical Angle Speed", &verticalAngleSpeed);
    serializer->Update("Vertical Angle Tension", &verticalAngleTension);
    serializer->Update("Height Test", &doTestHeight);
    serializer->Update("Minimum Height", &minimumHeight);
    serializer->Update("Height Test Offset", &heightTestOffset);
    serializer->Update("SteepMultiplier", &steepMultiplier);
    serializer->Update("Up", &up);
    serializer->Update("Target Position", &targetPosition);
    serializer->Update("Target Look Direction", &targetLookDir);
    serializer->SectionEnd();
    // After reading, the derived distances are recomputed and at least one snap frame follows, so
    // the loaded values take effect at once.
    if (serializer->IsReading()) {
        CalcFollowValues();
        if (skipWobbleFrames <= 0) {
            skipWobbleFrames = 1;
        }
    }
}
