#pragma once
// Soft blob shadows for up to five models: a shadow texture is projected
// straight down from above each caster, 1.8 times its footprint, onto the
// terrain, whose renderer draws each projection as an extra texture stage of
// the ground it falls on. In a frame the scene calls Update (and sets the
// shadow colour), the terrain renderer asks PreRender with each sector's box
// and brackets the sector's drawing with BeginRender and EndRender.

#include "Library/Graphics/Techniques.h"
#include "Library/Math/AABB.h"
#include "Library/Math/Matrix4.h"

class ImageSprite;
class Light;
class Model;
class Texture;

class ProjectiveShadow {
public:
    static constexpr const char* TEXTURE_PATH = "<CP>/misc_textures/shadow.tga";
    static constexpr int CASTER_COUNT = 5;
    // The stage the projections are prepared for before a renderer places them.
    static constexpr int DEFAULT_STAGE = 3;

    // The arguments are not used. Loads the shadow texture and frees every slot.
    ProjectiveShadow(int, int, float);
    ~ProjectiveShadow();
    ProjectiveShadow(const ProjectiveShadow&) = delete;
    ProjectiveShadow& operator=(const ProjectiveShadow&) = delete;

    // Takes the first free slot; with all five taken the model casts no
    // shadow (logged). Without a box the caster's meshes' boxes are merged,
    // in the model's own space whatever its matrix. No model, no caster.
    void AddCaster(Model* model, const AABB* box);
    // Frees the model's slot; a model that casts no shadow changes nothing.
    void RemoveCaster(Model* model);
    // Recomputes each caster's projection. The light is not used: the
    // projection always looks straight down.
    void Update(const Light* light);
    // Numbers the casters whose world box meets the area 0, 1, ... (the
    // others -1); true when any does.
    bool PreRender(const AABB& area);
    // Binds each numbered caster's projection at stage firstStage + its
    // number and begins it. A stage beyond the texture stages is refused
    // (logged): that caster is not drawn.
    void BeginRender(int firstStage);
    // Ends every projection that BeginRender began.
    void EndRender();

    ColorTechnique& GetShadowTechnique() { return shadowTechnique; }
    Model* GetCaster(int slot) const { return casters[slot]; }
    const AABB& GetCasterBox(int slot) const { return aabb[slot]; }
    int GetTextureStage(int slot) const { return textureStage[slot]; }
    bool IsRendered(int slot) const { return isRendered[slot]; }
    const Matrix4& GetProjectionMatrix(int slot) const { return projMatrix[slot]; }
    const Matrix4& GetViewMatrix(int slot) const { return viewMatrix[slot]; }
    const ProjectTechnique& GetProjectTechnique(int slot) const { return projectTechnique[slot]; }
    Texture* GetTexture() const { return texture; }
    ImageSprite* GetSprite() const { return sprite; }

private:
    // Back to free: identity matrices, the projection at the default stage, no box, not drawn.
    void FreeSlot(int slot);

    Texture* texture = nullptr;  // one reference held
    ImageSprite* sprite = nullptr;  // owned
    Matrix4 projMatrix[CASTER_COUNT];
    Matrix4 viewMatrix[CASTER_COUNT];
    ColorTechnique shadowTechnique;
    ProjectTechnique projectTechnique[CASTER_COUNT];
    Model* casters[CASTER_COUNT] = {};  // not owned; null = free
    AABB aabb[CASTER_COUNT];  // the caster's box in its own space
    bool isRendered[CASTER_COUNT] = {};
    int textureStage[CASTER_COUNT];  // -1 = not drawn this frame
};
