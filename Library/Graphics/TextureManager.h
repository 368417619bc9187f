#pragma once
// Knows every live texture and creates them on the device. Creation by size
// and for render targets is here; loading by path (with the shared, delayed
// and placeholder textures) comes with the texture files' loading.

#include <vector>

#include "Library/Base/Singleton.h"
#include "Library/Graphics/ImageFormat.h"

class Texture;

class TextureManager : public Singleton<TextureManager> {
public:
    TextureManager() = default;

    // An empty texture that uses its alpha.
    Texture* Create(int width, int height, ImageFormat format, int mipLevels);
    // A one-level texture to draw into, without alpha.
    Texture* CreateRenderTarget(int width, int height, ImageFormat format);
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

    int FindIndex(Texture* texture) const;
    int Count() const { return static_cast<int>(textures.size()); }
    // The requested number unless 0; otherwise 1 plus the halvings while both sides are at least 2.
    int CalcMipLevels(int width, int height, int requested) const;
    bool SupportsFormat(ImageFormat format) const;
    // The format a texture of this format is made in on this device, or -1.
    int IsFormatConvertable(ImageFormat format) const;

    // Lists the textures still alive.
    void Dump() const;
    // Sum of the textures' bytes.
    void GetStatistics(int& bytes) const;
    // Lists what is still alive and forgets it all (the textures are not deleted).
    void Exit();

private:
    std::vector<Texture*> textures;  // every live texture; not references
    Texture* missingTexture = nullptr;
};
