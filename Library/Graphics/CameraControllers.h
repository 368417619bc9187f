#pragma once
// The camera controllers: the perspective lens, the player-steered
// first-person view, the view that blends from one placement to another, and
// the plain views by target, by direction and by matrix. The blend between
// two controllers lives here too. The follow view and the camera path have
// files of their own.

#include "Library/Graphics/Camera.h"
#include "Library/Math/Matrix3.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Quaternion.h"
#include "Library/Math/Vector3.h"

// The projection of a vertical field of view, an aspect and two clip planes.
class PerspectiveController : public CameraController {
public:
    static constexpr float DEFAULT_FOV = 0.7853982f;  // 45 degrees
    static constexpr float DEFAULT_ASPECT = 1.333f;
    static constexpr float DEFAULT_NEAR_CLIP = 2.0f;
    static constexpr float DEFAULT_FAR_CLIP = 2000.0f;
    static constexpr float ASPECT_4X3 = 1.3333334f;
    static constexpr float ASPECT_16X9 = 1.7777778f;

    PerspectiveController(float fov, float aspect, float nearClip, float farClip);

    // The lens of the scene cameras: 45 degrees, clip planes 2 and 2000, and
    // the display's aspect, which its settings cannot change (they never
    // visit "Aspect").
    static PerspectiveController* CreateAspectCorrected();

    // The projection matrix, left-handed.
    void Update(float deltaTime, Camera* camera) override;
    // Section "PerspectiveController": "FOV" (radians), "Aspect" (only while
    // serializeAspect), "Near Clip", "Far Clip".
    void Serialize(Serializer* serializer, const char* name) override;

    bool serializeAspect = true;
    float fov;  // vertical, radians
    float aspect;
    float nearClip;
    float farClip;
};

// A free-flying view steered by input while control is on: actions 34 and 35
// move right and left, 36 and 37 forward and back, 38 and 39 turn by yaw and
// pitch, and nothing moves unless action 33 is held. Every frame moves by a
// fixed step: the frame time is not used.
//
// Turning sense, relied on by the settings that place these cameras: a
// positive yaw turns the view to the left (counter-clockwise seen from
// above), a positive pitch tilts it down. Both come from the view rotation
// being multiplied by the world Y rotation and the rotation about the right
// vector (Matrix3::CreateRotation) in front.
class FirstPersonController : public CameraController {
public:
    static constexpr Vector3 DEFAULT_MOVE_SPEED{2.0f, 2.0f, 2.0f};
    // The actions read through the input controller, from controller 0.
    enum Input {
        INPUT_STEER = 33,
        INPUT_MOVE_RIGHT = 34,
        INPUT_MOVE_LEFT = 35,
        INPUT_MOVE_FORWARD = 36,
        INPUT_MOVE_BACKWARD = 37,
        INPUT_YAW = 38,
        INPUT_PITCH = 39,
    };

    FirstPersonController();

    void EnableControl(bool enable) { enableControl = enable; }
    bool IsControlEnabled() const { return enableControl; }
    // The camera's world position (stored negated).
    void SetPosition(const Vector3& newPosition) { position = -newPosition; }
    Vector3 GetPosition() const { return -position; }

    // Steers when control is on, then always rebuilds the view matrix from
    // the rotation and the position.
    void Update(float deltaTime, Camera* camera) override;
    // rotation = RotY(yaw) x R(right, pitch) x rotation.
    void Rotate(float yaw, float pitch);
    // Moves along the camera's own right, up and look axes.
    void Move(const Vector3& delta);

    // Section "FirstPersonController": "Speed", "MouseSpeed", "Position" (the
    // stored negated value), "Rotation", "EnableControl". A read then puts
    // back the default speeds and turns control off: scenes give control.
    void Serialize(Serializer* serializer, const char* name) override;

    Vector3 speed;  // movement per input unit along x and z
    float mouseSpeed = 1.0f;
    Matrix3 rotation;  // the view's rotation
    Vector3 position;  // minus the camera's world position
    bool enableControl = false;
};

// Moves the view from a start placement to an end placement over a time:
// the rotation by quaternion slerp, the camera position linearly.
class InterpolationController : public CameraController {
public:
    InterpolationController() = default;

    void Play(bool play) { isPlaying = play; }
    void Reset() { timer = 0.0f; }
    void SetInterpolationTime(float seconds) { interpolationTime = seconds; }
    // Also true at once for a time of 0.
    bool IsInterpolationFinished() const { return timer >= interpolationTime; }
    // The placements are view matrices.
    void SetInterpolationStart(const Matrix4& view);
    void SetInterpolationEnd(const Matrix4& view);

    // Advances the timer while playing and writes the blended view; a time of
    // 0 gives the end placement.
    void Update(float deltaTime, Camera* camera) override;
    // Section "InterpolationController": "Quaternion from", "Translation
    // from", "Quaternion to", "Translation to", "Interpolation time".
    void Serialize(Serializer* serializer, const char* name) override;

    bool isPlaying = true;
    Quaternion quatFrom;  // (0, 0, 0, 0) until a start is set
    Vector3 translationFrom;  // minus the start's camera position
    Quaternion quatTo;
    Vector3 translationTo;
    float timer = 0.0f;  // seconds
    float interpolationTime = 0.0f;  // seconds
};

// A view from a position towards a target point.
class LookAtController : public CameraController {
public:
    void Update(float deltaTime, Camera* camera) override;
    // Section "LookAtController": "Position", "Up", "Target".
    void Serialize(Serializer* serializer, const char* name) override;

    Vector3 position;
    Vector3 up;
    Vector3 target;
};

// A view from a position along a direction.
class LookDirController : public CameraController {
public:
    void Update(float deltaTime, Camera* camera) override;
    // Section "LookDirController": "Position", "Up", "Direction".
    void Serialize(Serializer* serializer, const char* name) override;

    Vector3 position;
    Vector3 up{0.0f, 1.0f, 0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};
};

// A view given as a matrix.
class OrientationController : public CameraController {
public:
    // The rotation part becomes Matrix3::BuildRotation of the three angles; the translation stays.
    void SetRotation(float x, float y, float z);
    void SetRotation(const Vector3& angles);

    void Update(float deltaTime, Camera* camera) override;
    // The single key "Matrix", without a section of its own.
    void Serialize(Serializer* serializer, const char* name) override;

    Matrix4 mtx;
};

// Hands a camera from one controller to another with a blend over a time.
//
// Blending two views mixes their rotations by slerp and their translations
// linearly into the view matrix. Blending two projections that way would
// treat a lens as a rotation; a projection controller instead blends the two
// projection matrices entry by entry into the projection matrix, which gives
// a lens between the two (a zoom from one field of view to the other) and
// leaves the view alone.
class ChangeableController : public CameraController {
public:
    ChangeableController(CameraController* controller, bool isProjectionController);

    // With a time above 0 the current controller becomes the last one and
    // the blend starts; otherwise the new controller takes over at once.
    void ChangeController(CameraController* controller, float time);
    // Ends the blend: the current controller alone.
    void Reset();
    CameraController* GetCurrentController() const { return currentController; }
    CameraController* GetLastController() const { return lastController; }
    bool IsChangeFinished() const { return lastController == nullptr; }

    void Update(float deltaTime, Camera* camera) override;
    // Section "ChangeableController" without keys.
    void Serialize(Serializer* serializer, const char* name) override;

    CameraController* currentController;  // not owned
    CameraController* lastController = nullptr;  // not owned
    float timer = 0.0f;
    float interpolationTime = 0.0f;
    bool isProjectionController;
};
