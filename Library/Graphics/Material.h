#pragma once
// What a batch is drawn with: one texture per stage (each holding a
// reference) and the render states that bind them, plus the states a mesh
// applies after drawing with it.

#include <vector>

#include "Library/Base/Uncopyable.h"
#include "Library/Graphics/RenderState.h"

class Texture;

class Material : public Uncopyable {
public:
    Material() = default;
    // Releases every texture.
    ~Material() override;

    // Takes a reference (unless null) and appends it as the next stage.
    void AddTexture(Texture* texture);
    int GetTextureCount() const { return static_cast<int>(textures.size()); }
    // Null for a stage without a texture slot.
    Texture* GetTexture(int stage) const;
    // References the new texture, then releases the old one.
    void SetTexture(int stage, Texture* texture);

    const RenderStates& GetRenderStates() const { return renderStates; }
    RenderStates& GetRenderStates() { return renderStates; }
    // Copies the list (unless it is the material's own) and binds the textures again.
    void SetRenderStates(const RenderStates& states);
    RenderStates& GetTidyUp() { return tidyUp; }
    const RenderStates& GetTidyUp() const { return tidyUp; }
    // TEXTURE of every stage with a texture slot, set into the states.
    void UpdateRenderStates();

    // The same textures stage by stage and the same states.
    bool operator==(const Material& other) const;
    bool operator!=(const Material& other) const { return !(*this == other); }

private:
    std::vector<Texture*> textures;
    RenderStates renderStates;  // always holds TEXTURE for every texture stage
    RenderStates tidyUp;        // applied by the mesh after a batch, when not empty
};
