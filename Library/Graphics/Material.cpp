/*
 * Keeps a counted reference to each stage's texture. After any change to the textures or to the
 * state list, it writes each stage's texture back into the states, so the two always agree.
 */
#include "Library/Graphics/Material.h"

#include "Library/Debug/Debug.h"
#include "Library/Graphics/Texture.h"

Material::~Material() {
    for (Texture* texture : textures) {
        if (texture) {
            texture->Release();
        }
    }
}

void Material::AddTexture(Texture* texture) {
    if (texture) {
        texture->AddRef();
    }
    textures.push_back(texture);
    UpdateRenderStates();
}

Texture* Material::GetTexture(int stage) const {
    if (stage < 0 || stage >= GetTextureCount()) {
        return nullptr;
    }
    return textures[static_cast<size_t>(stage)];
}

void Material::SetTexture(int stage, Texture* texture) {
    if (stage < 0 || stage >= GetTextureCount()) {
        Error("Material::SetTexture: stage %d has no texture slot", stage);
        return;
    }
    // Taking the new reference before releasing the old one keeps the count above zero when the
    // same texture is set again in its own stage.
    if (texture) {
        texture->AddRef();
    }
    Texture* old = textures[static_cast<size_t>(stage)];
    textures[static_cast<size_t>(stage)] = texture;
    if (old) {
        old->Release();
    }
    UpdateRenderStates();
}

void Material::SetRenderStates(const RenderStates& states) {
    if (&states != &renderStates) {
        renderStates = states;
    }
    UpdateRenderStates();
}

void Material::UpdateRenderStates() {
    for (int stage = 0; stage < GetTextureCount(); ++stage) {
        renderStates.Set(RenderState::TEXTURE, textures[static_cast<size_t>(stage)], stage);
    }
}

bool Material::operator==(const Material& other) const {
    // Textures are compared by pointer, not by their contents.
    return textures == other.textures && renderStates == other.renderStates && tidyUp == other.tidyUp;
}
