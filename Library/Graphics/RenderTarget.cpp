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
    SetSize(newWidth, newHeight);
    texture = TextureManager::Instance()->CreateRenderTarget(newWidth, newHeight, format);
}
