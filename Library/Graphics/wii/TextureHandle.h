#pragma once
// The device side of a texture: one buffer in the second memory area holding
// every mip level (largest first, each in its tiled order) and the processor's
// texture object over it.

#include "Console/GX.h"
#include "Library/Graphics/ImageFormat.h"

class IRect;

class TextureHandle {
public:
    // Allocates the buffer for the whole chain and binds the texture to stage 0.
    TextureHandle(int width, int height, ImageFormat format, int mipLevels);
    ~TextureHandle();
    TextureHandle(const TextureHandle&) = delete;
    TextureHandle& operator=(const TextureHandle&) = delete;

    // 1 for a request of 1; otherwise the full chain (down to both sides
    // below 2), or fewer when fewer are asked for (0 asks for all).
    int CalcMipLevels(int requested) const;
    // Bytes of the buffer: every level down to 1 x 1 when mip-mapped.
    u32 CalcTotalBytes() const;
    // Bytes of one level.
    static u32 CalcMipSize(int width, int height, ImageFormat format);

    // The texture looks its colours up in this TLUT slot.
    void SetLut(int slot);
    // Loads the texture object into texture map `stage`.
    void Bind(int stage);
    // Address of the rectangle's first pixel in `mipLevel`, with the level's
    // row pitch; null for a level the texture does not have. Rectangles
    // address plain rows: only the whole level (0, 0) is meaningful in the
    // tiled order.
    unsigned char* Lock(const IRect& rect, int mipLevel, LockFlag flag, int& pitch);
    // Writes the CPU's data back for the processor.
    void Unlock(int mipLevel);

    GXTexObj texObj;
    unsigned char* buffer = nullptr;  // all mip levels, largest first
    int width;
    int height;
    int mipLevels;
    int lut = -1;  // TLUT slot in use
    ImageFormat format;
    u32 renderToken = 0;  // token of the last draw that used it

private:
    u32 totalBytes = 0;
};
