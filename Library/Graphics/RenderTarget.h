#pragma once
// An off-screen size with the texture drawn into it. The graphics manager's
// back-buffer target has no texture.

#include <cstdint>

#include "Library/Graphics/ImageFormat.h"

class Texture;

class RenderTarget {
public:
    // No texture, 800 x 600 at (0, 0).
    RenderTarget() = default;
    // Releases the texture.
    virtual ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Releases any texture and takes a new render-target texture of this size.
    void Create(int width, int height, ImageFormat format);

    int GetWidth() const { return static_cast<int>(width); }
    int GetHeight() const { return static_cast<int>(height); }
    void SetSize(int newWidth, int newHeight) {
        width = static_cast<uint32_t>(newWidth);
        height = static_cast<uint32_t>(newHeight);
    }
    int GetX() const { return static_cast<int>(x); }
    int GetY() const { return static_cast<int>(y); }
    Texture* GetTexture() const { return texture; }

private:
    Texture* texture = nullptr;  // one reference held
    uint32_t width = 800;
    uint32_t height = 600;
    uint32_t x = 0;
    uint32_t y = 0;
};
