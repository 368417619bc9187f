/*
 * Implements the controllers, each of which writes either the camera's view matrix or its
 * projection matrix in Update. The first-person and interpolation views keep a rotation and a
 * negated camera position, and BuildView turns that pair into a view matrix. ChangeableController
 * runs a previous and a current controller into the same matrix and mixes the two results. Each
 * Serialize opens a named section, except OrientationController's, which writes a single key.
 */
#include "Library/Graphics/CameraControllers.h"

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Input/InputController.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Math/MathUtil.h"

namespace {

// The view matrix of a rotation and minus a camera position.
Matrix4 BuildView(const Matrix3& rotation, const Vector3& negatedPosition) {
    Matrix4 view;
    view.SetRotation(rotation);
    // The negated position is rotated into view space. With an identity rotation and a camera at
    // (1, 0, 5), which is stored as (-1, 0, -5), the translation is (-1, 0, -5).
    const Vector3 translation = rotation * negatedPosition;
    view.SetTranslation(translation.x, translation.y, translation.z);
    return view;
}

}  // namespace

// ---- PerspectiveController -------------------------------------------------

PerspectiveController::PerspectiveController(float fieldOfView, float aspectRatio, float nearPlane, float farPlane)
    : fov(fieldOfView), aspect(aspectRatio), nearClip(nearPlane), farClip(farPlane) {}

PerspectiveController* PerspectiveController::CreateAspectCorrected() {
    PerspectiveController* controller =
        new PerspectiveController(Math::PI * 0.25f, DEFAULT_ASPECT, DEFAULT_NEAR_CLIP, DEFAULT_FAR_CLIP);
    // The aspect set just below comes from the display settings; turning the key off keeps a read
    // from replacing it.
    controller->serializeAspect = false;
    const float displayAspect = CommonSettings::GetAspectRatio() == EAspectRatio16x9 ? ASPECT_16X9 : ASPECT_4X3;
    controller->aspect = Math::Clamp(displayAspect, 1.0f, ASPECT_16X9);
    return controller;
}

void PerspectiveController::Update(float, Camera* camera) {
    camera->projectionMatrix.BuildPerspective(fov, aspect, nearClip, farClip, true);
}

void PerspectiveController::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("PerspectiveController", name);
    serializer->Update("FOV", &fov);
    // Skipped in both directions while serializeAspect is off, so such a controller neither writes
    // nor reads an aspect.
    if (serializeAspect) {
        serializer->Update("Aspect", &aspect);
    }
    serializer->Update("Near Clip", &nearClip);
    serializer->Update("Far Clip", &farClip);
    serializer->SectionEnd();
}

// ---- FirstPersonController -------------------------------------------------

FirstPersonController::FirstPersonController() : speed(0.25f, 0.25f, 0.25f) {}

void FirstPersonController::Update(float, Camera* camera) {
    InputController* input = InputController::Instance();
    // Without the steer action held, or with control off, nothing moves, but the view matrix below
    // is still rebuilt.
    if (enableControl && input->ReadInput(INPUT_STEER, 0) != 0.0f) {
        Vector3 delta;
        // Opposite actions cancel. With a speed of 0.25, right and left both at 1 give 0, and
        // right alone gives 0.25.
        delta.x = speed.x * input->ReadInput(INPUT_MOVE_RIGHT, 0) - speed.x * input->ReadInput(INPUT_MOVE_LEFT, 0);
        delta.z =
            speed.z * input->ReadInput(INPUT_MOVE_FORWARD, 0) - speed.z * input->ReadInput(INPUT_MOVE_BACKWARD, 0);
        const GraphicsManager* graphics = GraphicsManager::Instance();
        // Mouse input is scaled per pixel of the window. With mouseSpeed 1 and a window 800 wide,
        // an input of 400 gives a yaw of 0.5.
        const float yaw = mouseSpeed * input->ReadInput(INPUT_YAW, 0) / static_cast<float>(graphics->GetWindowWidth());
        const float pitch =
            mouseSpeed * input->ReadInput(INPUT_PITCH, 0) / static_cast<float>(graphics->GetWindowHeight());
        if (yaw != 0.0f || pitch != 0.0f) {
            Rotate(yaw, pitch);
        }
        if (delta != Vector3::ZERO) {
            Move(delta);
        }
    }
    // Rebuilt every frame, so a rotation or position that was set or loaded shows even while
    // control is off.
    camera->viewMatrix = BuildView(rotation, position);
}

void FirstPersonController::Rotate(float yaw, float pitch) {
    // The pitch axis is the current rotation's right vector, so each tilt is about the view's
    // present sideways axis.
    const Matrix3 pitchRotation = Matrix3::CreateRotation(rotation.GetRightVectorInverse(), pitch);
    rotation = Matrix3::CreateRotationY(yaw) * pitchRotation * rotation;
}

void FirstPersonController::Move(const Vector3& delta) {
    // Subtracting from the stored negated position adds to the world position. A forward delta.z
    // of 0.25 moves the camera 0.25 along its look vector.
    position -= rotation.GetRightVectorInverse() * delta.x + rotation.GetUpVectorInverse() * delta.y +
                rotation.GetLookVectorInverse() * delta.z;
}

void FirstPersonController::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("FirstPersonController", name);
    serializer->Update("Speed", &speed);
    serializer->Update("MouseSpeed", &mouseSpeed);
    serializer->Update("Position", &position);
    serializer->Update("Rotation", &rotation);
    serializer->Update("EnableControl", &enableControl);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        speed = DEFAULT_MOVE_SPEED;
        mouseSpeed = 1.0f;
        enableControl = false;
    }
}

// ---- InterpolationController -----------------------------------------------

void InterpolationController::SetInterpolationStart(const Matrix4& view) {
    const Matrix3 rotation = view.GetRotation();
    quatFrom = Quaternion(rotation);
    // Undoes BuildView's rotation of the translation. The transpose inverts the rotation, so this
    // recovers the negated camera position that Update passes back to BuildView.
    translationFrom = rotation.Transposed() * view.GetTranslation();
}

void InterpolationController::SetInterpolationEnd(const Matrix4& view) {
    const Matrix3 rotation = view.GetRotation();
    quatTo = Quaternion(rotation);
    translationTo = rotation.Transposed() * view.GetTranslation();
}

void InterpolationController::Update(float deltaTime, Camera* camera) {
    if (isPlaying) {
        // The clamp holds the timer in [0, interpolationTime], so t never passes 1 and a negative
        // frame time cannot go back before the start.
        timer = Math::Clamp(timer + deltaTime, 0.0f, interpolationTime);
    }
    // With a timer of 0.5 and a time of 2, t is 0.25, and the view is a quarter of the way to the
    // end.
    const float t = interpolationTime != 0.0f ? timer / interpolationTime : 1.0f;
    const Quaternion rotation = quatFrom.Slerp(quatTo, t);
    // Mixing negated positions gives the negated mixed position. BuildView then recombines that
    // position with the slerped rotation.
    camera->viewMatrix = BuildView(rotation.BuildMatrix(), translationTo * t + translationFrom * (1.0f - t));
}

void InterpolationController::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("InterpolationController", name);
    serializer->Update("Quaternion from", &quatFrom);
    serializer->Update("Translation from", &translationFrom);
    serializer->Update("Quaternion to", &quatTo);
    serializer->Update("Translation to", &translationTo);
    // The timer and isPlaying are not part of the section, so a read keeps the current progress.
    serializer->Update("Interpolation time", &interpolationTime);
    serializer->SectionEnd();
}

// ---- LookAtController, LookDirController, OrientationController ------------

void LookAtController::Update(float, Camera* camera) { camera->viewMatrix.BuildLookAt(position, target, up); }

void LookAtController::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("LookAtController", name);
    serializer->Update("Position", &position);
    serializer->Update("Up", &up);
    serializer->Update("Target", &target);
    serializer->SectionEnd();
}

void LookDirController::Update(float, Camera* camera) { camera->viewMatrix.BuildLookDir(position, direction, up); }

void LookDirController::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("LookDirController", name);
    serializer->Update("Position", &position);
    serializer->Update("Up", &up);
    serializer->Update("Direction", &direction);
    serializer->SectionEnd();
}

void OrientationController::SetRotation(float x, float y, float z) {
    Matrix3 rotation;
    rotation.BuildRotation(x, y, z);
    mtx.SetRotation(rotation);
}

void OrientationController::SetRotation(const Vector3& angles) { SetRotation(angles.x, angles.y, angles.z); }

void OrientationController::Update(float, Camera* camera) { camera->viewMatrix = mtx; }

void OrientationController::Serialize(Serializer* serializer, const char*) { serializer->Update("Matrix", &mtx); }

// ---- ChangeableController --------------------------------------------------

ChangeableController::ChangeableController(CameraController* controller, bool projection)
    : currentController(controller), isProjectionController(projection) {}

// The controller that was being blended out is dropped. The new blend starts from the current
// controller's own matrix, not from the mixed one.
void ChangeableController::ChangeController(CameraController* controller, float time) {
    if (time > 0.0f) {
        lastController = currentController;
        currentController = controller;
        timer = 0.0f;
        interpolationTime = time;
    } else {
        lastController = nullptr;
        currentController = controller;
        timer = 0.0f;
        interpolationTime = 0.0f;
    }
}

void ChangeableController::Reset() {
    timer = 0.0f;
    lastController = nullptr;
}

void ChangeableController::Update(float deltaTime, Camera* camera) {
    // Before the division, the timer is advanced by the frame time, and it keeps growing after the
    // blend ends.
    timer += deltaTime;
    // A blend only runs with a time above 0; without one there is nothing to divide.
    float t = interpolationTime > 0.0f ? timer / interpolationTime : 1.0f;
    // Past the end the previous controller is released in this same frame. With a time of 0.5 and
    // a timer of 0.6, t is 1.2, so the current controller runs alone.
    if (t > 1.0f) {
        lastController = nullptr;
        t = 1.0f;
    }
    // With no current controller nothing is written, even while a blend is pending.
    if (!currentController) {
        return;
    }
    if (!lastController) {
        currentController->Update(deltaTime, camera);
        return;
    }
    // Both controllers write into this same matrix, so each result is copied right after its call
    // before the next call overwrites it.
    Matrix4& matrix = isProjectionController ? camera->projectionMatrix : camera->viewMatrix;
    lastController->Update(deltaTime, camera);
    const Matrix4 last = matrix;
    currentController->Update(deltaTime, camera);
    const Matrix4 current = matrix;
    if (isProjectionController) {
        Matrix4 blend = Matrix4::ZERO;
        for (int i = 0; i < 16; ++i) {
            // With current entry 1, last entry 2 and t at 0.25, the entry becomes 0.25 + 1.5 =
            // 1.75.
            blend.entry[i] = current.entry[i] * t + last.entry[i] * (1.0f - t);
        }
        matrix = blend;
        return;
    }
    const Quaternion lastRotation(last.GetRotation());
    const Quaternion currentRotation(current.GetRotation());
    Matrix4 blend;
    blend.SetRotation(lastRotation.Slerp(currentRotation, t).BuildMatrix());
    // Unlike in InterpolationController, the translations are mixed as they stand in the two view
    // matrices, not as camera positions.
    const Vector3 translation = current.GetTranslation() * t + last.GetTranslation() * (1.0f - t);
    blend.SetTranslation(translation.x, translation.y, translation.z);
    matrix = blend;
}

void ChangeableController::Serialize(Serializer* serializer, const char* name) {
    // The controllers and the blend state are not saved, so a read leaves them as they were.
    serializer->Section("ChangeableController", name);
    serializer->SectionEnd();
}
