#pragma once
// An image on the graphics processor: the device's texture handle with its
// size, format and mip levels, and the name it was loaded under. Reference
// counted; every texture is known to the TextureManager until its last
// reference goes.
//
// What is here is what render states, materials and render targets need;
// filling, locking and the conversion to the device's order come with the
// texture manager's loading.

#include "Library/Base/String.h"
#include "Library/Graphics/ImageFormat.h"
#include "Library/SmartPtr/ReferencedObject.h"

class Image;

class Texture : public ReferencedObject {
public:
    // One reference for the creator, an empty name, not locked.
    Texture(void* handle, int width, int height, ImageFormat format, int mipLevels, bool useAlpha);
    // Leaves the manager's list and destroys the device texture.
    ~Texture() override;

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
