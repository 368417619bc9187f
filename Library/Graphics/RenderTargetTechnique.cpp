/*
 * Draws into an off-screen target of fixed size. BeginCreate redirects drawing to it with its own
 * view and projection, and EndCreate restores the earlier target and matrices, so the two must be
 * paired. The result is shown through a sprite on the target's texture.
 */
#include "Library/Graphics/RenderTargetTechnique.h"

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/Sprite.h"
#include "Library/Math/MathUtil.h"
#include "Library/Util/Color.h"

RenderTargetTechnique::RenderTargetTechnique(int targetWidth, int targetHeight)
    : renderTarget(new RenderTarget), width(targetWidth), height(targetHeight), viewMatrix(Matrix4::IDENTITY) {
    renderTarget->Create(width, height, FORMAT_A8R8G8B8);
    sprite = new ImageSprite(renderTarget->GetTexture());
    // The projection uses fixed constants and does not follow the target's width and height.
    projectionMatrix.BuildPerspective(Math::PI * 0.25f, 1.0f, 1.0f, 100.0f, true);
}

RenderTargetTechnique::~RenderTargetTechnique() {
    // The sprite is deleted first, while the target still holds the texture it shows.
    delete sprite;
    // The target releases its texture.
    delete renderTarget;
}

void RenderTargetTechnique::BeginCreate() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    previousTarget = graphics->GetRenderTarget();
    graphics->SetRenderTarget(renderTarget, false, Color::BLACK);
    // The world matrix is neither pushed nor set, so drawing keeps the caller's.
    graphics->PushMatrix(MATRIXSTACK_VIEW);
    graphics->PushMatrix(MATRIXSTACK_PROJECTION);
    graphics->SetMatrix(viewMatrix, MATRIXSTACK_VIEW);
    graphics->SetMatrix(projectionMatrix, MATRIXSTACK_PROJECTION);
}

void RenderTargetTechnique::EndCreate() {
    GraphicsManager* graphics = GraphicsManager::Instance();
    graphics->SetRenderTarget(previousTarget, false, Color::BLACK);
    previousTarget = nullptr;
    graphics->PopMatrix(MATRIXSTACK_VIEW);
    graphics->PopMatrix(MATRIXSTACK_PROJECTION);
}
