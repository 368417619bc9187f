/*
 * Moves a camera's two matrices onto the graphics manager's stacks, and advances a Camera by
 * running the base update and then each controller that is set, each of which writes its own
 * matrix into the camera.
 */
#include "Library/Graphics/Camera.h"

#include "Library/Graphics/GraphicsManager.h"

void BaseCamera::Apply() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    graphics->SetMatrix(viewMatrix, MATRIXSTACK_VIEW);
    graphics->SetMatrix(projectionMatrix, MATRIXSTACK_PROJECTION);
}

void Camera::Update(float deltaTime) {
    BaseCamera::Update(deltaTime);
    if (viewController) {
        viewController->Update(deltaTime, this);
    }
    if (projectionController) {
        projectionController->Update(deltaTime, this);
    }
}

void Camera::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Camera", name);
    // The two sections share the name; their types tell them apart.
    serializer->Update("Camera Controller", viewController);
    // Written and read in the same order that Update calls the controllers, view first.
    serializer->Update("Camera Controller", projectionController);
    serializer->SectionEnd();
}
