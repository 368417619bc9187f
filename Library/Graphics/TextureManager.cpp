#include "Library/Graphics/TextureManager.h"

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Texture.h"
#include "Library/Math/MathUtil.h"

Texture* TextureManager::Create(int width, int height, ImageFormat format, int mipLevels) {
    return CreateTexture(width, height, format, mipLevels, false, true, nullptr);
}

Texture* TextureManager::CreateRenderTarget(int width, int height, ImageFormat format) {
    return CreateTexture(width, height, format, 1, true, false, nullptr);
}

Texture* TextureManager::CreateTexture(int width, int height, ImageFormat format, int mipLevels, bool renderTarget,
                                       bool useAlpha, Texture* stub) {
    const int levels = CalcMipLevels(width, height, mipLevels);
    if (stub) {
        stub->mipLevels = levels;
    }
    if (!SupportsFormat(format)) {
        const int converted = IsFormatConvertable(format);
        OSReport("INFO: Image format is converted from %i to %i!\n", static_cast<int>(format), converted);
        // A format with no conversion would reach the device as -1.
        if (converted < 0) {
            Error("TextureManager: no texture can be made in format %d", static_cast<int>(format));
            return nullptr;
        }
        format = static_cast<ImageFormat>(converted);
    }
    GraphicsManager* graphics = GraphicsManager::Instance();
    if (!graphics->Supports(GraphicsManager::CAPABILITY_NONPOW2_TEXTURES) ||
        (!graphics->Supports(GraphicsManager::CAPABILITY_NONPOW2_MIPMAPS) && levels != 1)) {
        width = Math::NextPowerOf2Value(width);
        height = Math::NextPowerOf2Value(height);
    }
    void* handle = graphics->CreateTexture(width, height, format, levels, renderTarget);
    if (!handle) {
        return nullptr;
    }
    if (stub) {
        stub->handle = handle;
        stub->width = width;
        stub->height = height;
        stub->format = format;
        stub->useAlpha = useAlpha;
        return stub;
    }
    Texture* texture = new Texture(handle, width, height, format, levels, useAlpha);
    textures.push_back(texture);
    return texture;
}

void TextureManager::Destroy(Texture* texture) {
    const int position = FindIndex(texture);
    if (position >= 0) {
        textures[static_cast<size_t>(position)] = textures.back();
        textures.pop_back();
    }
    if (texture->handle && GraphicsManager::HasInstance()) {
        GraphicsManager::Instance()->DestroyTexture(texture->handle);
    }
    texture->handle = nullptr;
}

int TextureManager::FindIndex(Texture* texture) const {
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i] == texture) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TextureManager::CalcMipLevels(int width, int height, int requested) const {
    if (requested != 0) {
        return requested;
    }
    int levels = 1;
    while (width >= 2 && height >= 2) {
        width /= 2;
        height /= 2;
        ++levels;
    }
    return levels;
}

bool TextureManager::SupportsFormat(ImageFormat format) const {
    return GraphicsManager::Instance()->SupportsFormat(format);
}

int TextureManager::IsFormatConvertable(ImageFormat format) const {
    switch (format) {
        case FORMAT_I8:
        case FORMAT_RGB5:
        case FORMAT_RGB5A3: return FORMAT_A8R8G8B8;
        default: return -1;
    }
}

void TextureManager::Dump() const {
    OSReport("TextureManager:\n");
    for (const Texture* texture : textures) {
        OSReport("Texture: %s %i\n", texture->GetName().CStr(), texture->GetReferenceCount());
    }
}

void TextureManager::GetStatistics(int& bytes) const {
    bytes = 0;
    for (const Texture* texture : textures) {
        bytes += texture->GetTotalBytes();
    }
}

void TextureManager::Exit() {
    if (missingTexture) {
        Texture* placeholder = missingTexture;
        missingTexture = nullptr;
        placeholder->Release();
    }
    if (!textures.empty()) {
        Dump();
    }
    textures.clear();
}
