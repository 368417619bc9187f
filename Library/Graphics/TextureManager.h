#pragma once
// Knows every live texture and creates them on the device. Loads textures by
// path (the data-path rule and the numbered mip files), shares one texture
// among all who ask for the same file, can defer the reading of the files
// to one batch (delayed loading), and hands out a placeholder when a file is
// missing.

#include <vector>

#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"
#include "Library/Graphics/ImageFormat.h"

class Image;
class Texture;

class TextureManager : public Singleton<TextureManager> {
public:
    // The placeholder handed out for textures that cannot be loaded.
    static constexpr const char* MISSING_TEXTURE_NAME = "<CP>/misc_textures/missing.tga";

    TextureManager() = default;
    // Exits first: the placeholder goes while the device can still free it.
    ~TextureManager() override;

    // The texture of the file at `name` with one reference for the caller;
    // the placeholder (with a warning) when the file cannot be made into a
    // texture. Mip levels 0: as many as the level files provide.
    Texture* Load(const char* name, int mipLevels);
    // The texture of this exact name (without regard to case) with one reference added, or null.
    Texture* Find(const char* name);
    int FindIndex(const char* name) const;
    int FindIndex(Texture* texture) const;
    // The texture at a position with one reference added, or null.
    Texture* Get(int index);
    int Count() const { return static_cast<int>(textures.size()); }

    // An empty texture that uses its alpha.
    Texture* Create(int width, int height, ImageFormat format, int mipLevels);
    // A one-level texture to draw into, without alpha.
    Texture* CreateRenderTarget(int width, int height, ImageFormat format);
    // A one-level texture filled from the image, with its alpha flag.
    Texture* Create(Image* image);
    // A texture with one level per image (image i fills level i), of the first image's size and format.
    Texture* Create(const std::vector<Image*>& images);
    // The common creator: the format converted when the device lacks it,
    // sides raised to powers of two when the device needs that, the device
    // texture made, and the stub (when given) filled in or a new texture
    // listed. Null when the device makes no texture or the format has no
    // conversion.
    Texture* CreateTexture(int width, int height, ImageFormat format, int mipLevels, bool renderTarget,
                           bool useAlpha, Texture* stub);
    // Called by the texture's destructor only: unlists it (the last entry takes
    // its place) and destroys its device texture.
    void Destroy(Texture* texture);
    // Releases one reference of the texture loaded from the path; whether it was found.
    bool ReleaseTexture(const char* path);

    // With delayed loading on, Load makes stubs of existing files; LoadDelayedData reads them.
    void EnableDelayedLoading(bool enable) { isDelayedLoadingEnabled = enable; }
    bool IsDelayedLoadingEnabled() const { return isDelayedLoadingEnabled; }
    // Queues every stub's files on the preloader first when asked, then loads every stub.
    void LoadDelayedData(bool preload);
    // Turns the stub into the full texture in place; it stays a stub when its files cannot be read.
    void LoadTextureStub(Texture* stub);
    // Level 0 and the mip files ("%s%d" of the whole path) while they exist;
    // false when level 0 cannot be read. The caller deletes the images.
    bool LoadImages(const String& path, int mipLevels, std::vector<Image*>& images) const;
    // The placeholder with one reference added (made on first need).
    Texture* LoadMissingTexture();

    // The requested number unless 0; otherwise 1 plus the halvings while both sides are at least 2.
    int CalcMipLevels(int width, int height, int requested) const;
    String GetDataPath(const char* path) const;
    bool SupportsFormat(ImageFormat format) const;
    // The format a texture of this format is made in on this device, or -1.
    int IsFormatConvertable(ImageFormat format) const;

    // Lists the textures still alive.
    void Dump() const;
    // Sum of the textures' bytes.
    void GetStatistics(int& bytes) const;
    // Lets go of the placeholder, lists what is still alive and forgets it
    // all (the textures are not deleted).
    void Exit();

private:
    bool isDelayedLoadingEnabled = false;
    std::vector<Texture*> textures;  // every live texture; not references
    Texture* missingTexture = nullptr;
};
