#pragma once
// A camera is a view and a projection matrix that Apply hands to the graphics
// manager's stacks. A Camera gets both matrices every frame from two
// pluggable controllers: a view controller (where it is and where it looks)
// and a projection controller (the lens).

#include "Library/Base/Object.h"
#include "Library/Math/Matrix4.h"

class Camera;

class BaseCamera {
public:
    virtual ~BaseCamera() = default;
    virtual void Update(float /*deltaTime*/) {}

    // The view matrix onto the view stack, then the projection matrix onto the projection stack.
    void Apply();

    Matrix4 viewMatrix;        // identity at construction
    Matrix4 projectionMatrix;  // identity at construction
};

// Writes the camera's view or projection matrix in Update.
class CameraController : public Object {
public:
    ~CameraController() override = default;
    virtual void Update(float deltaTime, Camera* camera) = 0;
};

class Camera : public BaseCamera, public Object {
public:
    Camera() = default;

    // The view controller, then the projection controller. A controller that
    // is not set is skipped rather than called through null.
    void Update(float deltaTime) override;

    // The controllers are not owned: the camera's creator deletes them.
    void SetViewController(CameraController* controller) { viewController = controller; }
    void SetProjectionController(CameraController* controller) { projectionController = controller; }
    CameraController* GetViewController() const { return viewController; }
    CameraController* GetProjectionController() const { return projectionController; }

    // Section "Camera"; both controllers under the name "Camera Controller".
    void Serialize(Serializer* serializer, const char* name) override;

    CameraController* viewController = nullptr;
    CameraController* projectionController = nullptr;
};
