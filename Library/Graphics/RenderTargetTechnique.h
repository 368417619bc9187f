#pragma once
// Draws into an off-screen target of its own, which an image sprite then
// shows. Not a technique: it only brackets the drawing with its own target,
// view and projection.

#include "Library/Math/Matrix4.h"

class ImageSprite;
class RenderTarget;

class RenderTargetTechnique {
public:
    // A target of width x height in A8R8G8B8; perspective of 45 degrees,
    // aspect 1, near 1, far 100; identity view.
    RenderTargetTechnique(int width, int height);
    ~RenderTargetTechnique();
    RenderTargetTechnique(const RenderTargetTechnique&) = delete;
    RenderTargetTechnique& operator=(const RenderTargetTechnique&) = delete;

    // Makes the target current and puts its view and projection on the stacks.
    void BeginCreate();
    // Restores the previous target and the stacks.
    void EndCreate();

    void SetViewMatrix(const Matrix4& matrix) { viewMatrix = matrix; }
    void SetProjectionMatrix(const Matrix4& matrix) { projectionMatrix = matrix; }

    RenderTarget* GetRenderTarget() const { return renderTarget; }
    ImageSprite* GetSprite() const { return sprite; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    const Matrix4& GetViewMatrix() const { return viewMatrix; }
    const Matrix4& GetProjectionMatrix() const { return projectionMatrix; }

private:
    RenderTarget* renderTarget;
    RenderTarget* previousTarget = nullptr;
    int width;
    int height;
    ImageSprite* sprite;
    Matrix4 projectionMatrix;
    Matrix4 viewMatrix;
};
