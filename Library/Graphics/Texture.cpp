#include "Library/Graphics/Texture.h"

#include "Library/Graphics/Image.h"
#include "Library/Graphics/TextureManager.h"

Texture::Texture(void* deviceHandle, int w, int h, ImageFormat textureFormat, int levels, bool alpha)
    : handle(deviceHandle), width(w), height(h), format(textureFormat), mipLevels(levels), useAlpha(alpha) {}

Texture::~Texture() {
    if (TextureManager::HasInstance()) {
        TextureManager::Instance()->Destroy(this);
    }
}

int Texture::GetTotalBytes() const {
    int total = 0;
    for (int level = 0; level < mipLevels; ++level) {
        total += (width >> level) * (height >> level) * Image::GetDepth(format) / 8;
    }
    return total;
}
