/*
 * Turns a runtime material into a flat list of texture maps. ParseMaps walks map references depth
 * first, records one MaterialMap for each map whose target carries a texture, and descends into
 * targets that do not; a list of expanded materials stops cycles. Textures come from
 * CreateTexture, which loads external files through the texture manager or builds embedded ones
 * and fills them level by level with FillTexture. FindTextures and HasTextures make the same walk
 * without creating anything.
 */
#include <algorithm>
#include <cstring>

#include "Console/OS.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Math/IVector2.h"
#include "Library/Util/Rect.h"
#include "ModelRuntime/EntryPoints.h"

RigMaterial::RigMaterial(const char* modelFileName, rig::material* material, bool ignoreTextures)
    : name(material ? material->Name : nullptr) {
    ParseMaps(modelFileName, material, ignoreTextures);
}

RigMaterial::~RigMaterial() {
    for (MaterialMap& map : materialMaps) {
        if (map.texture) {
            // Maps made with textures ignored hold null, hence the check.
            map.texture->Release();
        }
    }
}

void RigMaterial::ParseMaps(const char* modelFileName, rig::material* material, bool ignoreTextures) {
    std::vector<const rig::material*> expanded;
    ParseMaps(modelFileName, material, ignoreTextures, expanded);
}

// A file may make materials refer to each other in a ring or a lattice: each
// material is expanded once per parse.
void RigMaterial::ParseMaps(const char* modelFileName, rig::material* material, bool ignoreTextures,
                            std::vector<const rig::material*>& expanded) {
    // A material already seen in this parse is skipped, so a ring A to B to A stops after A and B.
    if (!material || std::find(expanded.begin(), expanded.end(), material) != expanded.end()) {
        return;
    }
    expanded.push_back(material);
    for (int i = 0; i < material->MapCount; ++i) {
        const rig::material_map& map = material->Maps[i];
        rig::material* mapMaterial = map.Map;
        if (!mapMaterial) {
            continue;
        }
        if (mapMaterial->Texture) {
            // The first map of a usage wins: a later map with the same usage ends this material's
            // walk.
            if (IsRedundantUsage(map.Usage)) {
                return;  // the maps of enclosing materials continue
            }
            Texture* texture = ignoreTextures ? nullptr : CreateTexture(modelFileName, mapMaterial->Texture);
            materialMaps.push_back({map.Usage, texture});
        } else {
            ParseMaps(modelFileName, mapMaterial, ignoreTextures, expanded);
        }
    }
}

bool RigMaterial::IsRedundantUsage(const char* usage) const {
    for (const MaterialMap& map : materialMaps) {
        // Pointer equality covers two null usages and shared strings; otherwise names compare by
        // content, so two separate copies of "Diffuse" match.
        if (map.usage == usage || (map.usage && usage && std::strcmp(map.usage, usage) == 0)) {
            return true;
        }
    }
    return false;
}

Texture* RigMaterial::CreateTexture(const char* modelFileName, rig::texture* rigTexture) {
    // No embedded image means an external file; its stored name is converted together with the
    // model file's name before the texture manager loads it.
    if (rigTexture->ImageCount == 0) {
        String path(rigTexture->FromFileName);
        Rig::Instance()->ConvertTexturePath(modelFileName, path);
        return TextureManager::Instance()->Load(path.CStr(), 0);
    }
    if (rigTexture->ImageCount != 1) {
        return nullptr;
    }
    const char* fileName = rigTexture->FromFileName ? rigTexture->FromFileName : "";
    OSReport("\nLoad texture from rig file: %s", fileName);
    const int levels = rigTexture->Images[0].MIPLevelCount;
    Texture* texture = TextureManager::Instance()->Create(rigTexture->Width, rigTexture->Height, FORMAT_A8R8G8B8,
                                                          levels);
    if (!texture) {
        return nullptr;
    }
    texture->SetUseAlpha(RigTextureHasAlpha(rigTexture) != 0);
    texture->SetName(fileName);
    // Levels come from the first image's count, but only levels the created texture also has are
    // filled.
    for (int level = 0; level < levels && level < texture->GetMipLevels(); ++level) {
        FillTexture(texture, rigTexture, level);
    }
    return texture;
}

// Levels of a texture that is not square reach 1 in one direction first:
// each size is raised to 1, as the copy sizes them.
void RigMaterial::FillTexture(Texture* texture, rig::texture* rigTexture, int mipLevel) {
    // The shift is capped at 31 so it stays defined for an int; a 256x64 texture at level 7 gives
    // 2x0, raised to 2x1.
    const int shift = mipLevel > 31 ? 31 : mipLevel;
    int width = texture->GetWidth() >> shift, height = texture->GetHeight() >> shift;
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    const bool hasAlpha = RigTextureHasAlpha(rigTexture) != 0;
    Image image;
    image.Create(width, height, FORMAT_A8R8G8B8, hasAlpha, PALETTEFORMAT_NONE);
    unsigned char* pixels = image.GetPixels();
    if (!pixels) {
        return;
    }
    // Bytes per row: the width times the format's bits per pixel divided by 8.
    const int stride = width * Image::GetDepth(FORMAT_A8R8G8B8) / 8;
    // A level the copy refuses is uploaded blank, never as whatever the heap held.
    std::memset(pixels, 0, static_cast<size_t>(stride) * height);
    RigCopyTextureImage(rigTexture, 0, mipLevel, Rig::Instance()->ConvertFormat(texture->GetFormat()), width, height,
                        stride, pixels);
    // Without alpha, the first byte of each 4-byte pixel is set to 255 after the copy.
    if (!hasAlpha) {
        for (int i = 0; i < width * height; ++i) {
            pixels[i * 4] = 255;
        }
    }
    texture->Fill(&image, mipLevel, IRect(0, 0, 0, 0), IVector2(0, 0));
}

bool RigMaterial::HasTextures(rig::material* material) {
    std::vector<rig::texture*> textures;
    FindTextures(textures, material);
    // The whole list is built before the test; there is no early exit.
    return !textures.empty();
}

void RigMaterial::FindTextures(std::vector<rig::texture*>& textures, rig::material* material) {
    std::vector<const rig::material*> expanded;
    FindTextures(textures, material, expanded);
}

void RigMaterial::FindTextures(std::vector<rig::texture*>& textures, rig::material* material,
                               std::vector<const rig::material*>& expanded) {
    if (!material || std::find(expanded.begin(), expanded.end(), material) != expanded.end()) {
        return;
    }
    expanded.push_back(material);
    for (int i = 0; i < material->MapCount; ++i) {
        rig::material* mapMaterial = material->Maps[i].Map;
        if (!mapMaterial) {
            continue;
        }
        if (mapMaterial->Texture) {
            // A texture-carrying material is not added to the expanded list, so a texture reached
            // by two maps is listed twice.
            textures.push_back(mapMaterial->Texture);
        } else {
            FindTextures(textures, mapMaterial, expanded);
        }
    }
}
