#pragma once
// An image on the graphics processor: the device's texture handle with its
// size, format and mip levels, and the name it was loaded under. Reference
// counted; every texture is known to the TextureManager until its last
// reference goes.

#include "Library/Base/String.h"
#include "Library/Graphics/ImageFormat.h"
#include "Library/Math/IVector2.h"
#include "Library/SmartPtr/ReferencedObject.h"
#include "Library/Util/Rect.h"

class Image;

class Texture : public ReferencedObject {
public:
    // One reference for the creator, an empty name, not locked.
    Texture(void* handle, int width, int height, ImageFormat format, int mipLevels, bool useAlpha);
    // Leaves the manager's list and destroys the device texture.
    ~Texture() override;

    // Uploads the image's pixels (or a source rectangle of them; width below
    // 1: the whole image) into one mip level at the target position, in the
    // device's tiled order. An 8-bit image hands its palette to the device
    // with level 0.
    void Fill(Image* image, int level, IRect sourceRect, IVector2 target);
    // A new image with the same pixels in the device's tiled order; null when
    // the image is packed already, or when its format or size has no tiling
    // of whole tiles (the caller then uses the plain rows).
    static Image* ConvertNative(Image* image);
    // An image over the locked level (an empty rectangle: the whole level),
    // or null when the texture is locked already or has no such level.
    Image* Lock(IRect rect, LockFlag flag, int level);
    void Unlock();

    // Compares the name without regard to case.
    bool HasName(const String& other) const { return name.CompareNoCase(other) == 0; }
    void SetName(const String& newName) { name = newName; }
    const String& GetName() const { return name; }
    void SetUseAlpha(bool use) { useAlpha = use; }
    bool GetUseAlpha() const { return useAlpha; }
    // The sum over all levels of (width >> level) x (height >> level) x depth / 8.
    int GetTotalBytes() const;

    void* GetHandle() const { return handle; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    ImageFormat GetFormat() const { return format; }
    int GetMipLevels() const { return mipLevels; }
    bool IsLocked() const { return lockedImage != nullptr; }

private:
    friend class TextureManager;

    void* handle;  // the device texture; null while a stub of delayed loading
    int width;
    int height;
    ImageFormat format;
    int mipLevels;
    String name;  // the decoded data path; empty for textures made by size
    Image* lockedImage = nullptr;
    int lockedLevel = 0;
    bool useAlpha;
};
