#include "Library/Graphics/RenderTarget.h"

#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"

RenderTarget::~RenderTarget() {
    if (texture) {
        texture->Release();
    }
}

void RenderTarget::Create(int newWidth, int newHeight, ImageFormat format) {
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
    texture = TextureManager::Instance()->CreateRenderTarget(newWidth, newHeight, format);
    // A size the device refused leaves a target with nothing to copy into.
    SetSize(texture ? newWidth : 0, texture ? newHeight : 0);
}
