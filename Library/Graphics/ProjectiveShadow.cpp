/*
 * Keeps a fixed table of caster slots. Each slot holds a model, its model-space box, projection
 * and view matrices, and a project technique, all sharing one blob texture. The calls must run in
 * order each frame: Update, then PreRender to choose the casters near an area, then BeginRender
 * and EndRender around the draw.
 */
#include "Library/Graphics/ProjectiveShadow.h"

#include "Library/Debug/Debug.h"
#include "Library/Graphics/Sprite.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Model.h"
#include "Library/Graphics/RenderState.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Math/Box.h"

namespace {

// The footprint is widened so that the blob's soft edge fits.
constexpr float FOOTPRINT_SCALE = 1.8f;

}  // namespace

ProjectiveShadow::ProjectiveShadow(int, int, float) : shadowTechnique(Color::BLACK, true, false) {
    // The texture is loaded before the slot loop because FreeSlot hands it to each technique's
    // Init.
    texture = TextureManager::Instance()->Load(TEXTURE_PATH, 1);
    sprite = new ImageSprite(texture);
    for (int slot = 0; slot < CASTER_COUNT; ++slot) {
        FreeSlot(slot);
    }
}

ProjectiveShadow::~ProjectiveShadow() {
    delete sprite;
    if (texture) {
        texture->Release();
    }
}

void ProjectiveShadow::FreeSlot(int slot) {
    casters[slot] = nullptr;
    projMatrix[slot] = Matrix4::IDENTITY;
    viewMatrix[slot] = Matrix4::IDENTITY;
    projectTechnique[slot].Init(DEFAULT_STAGE, texture, Matrix4::IDENTITY);
    aabb[slot].Reset();
    isRendered[slot] = false;
    textureStage[slot] = -1;
}

void ProjectiveShadow::AddCaster(Model* model, const AABB* box) {
    if (!model) {
        return;
    }
    int slot = 0;
    while (slot < CASTER_COUNT && casters[slot]) {
        ++slot;
    }
    if (slot == CASTER_COUNT) {
        Warning("ProjectiveShadow: no free slot for another caster\n");
        return;
    }
    casters[slot] = model;
    if (box) {
        aabb[slot] = *box;
        return;
    }
    // Without a given box, the meshes' boxes are gathered with the model at identity, and its
    // placement is restored afterwards. The slot's box therefore stays in model space.
    const Matrix4 placement = model->GetMatrix();
    model->SetMatrix(Matrix4::IDENTITY);
    aabb[slot].Reset();
    for (int i = 0; i < model->GetMeshCount(); ++i) {
        Mesh* mesh = model->GetMesh(i);
        mesh->ComputeBoundingVolumes();
        aabb[slot].AddAABB(mesh->GetAABB());
    }
    model->SetMatrix(placement);
}

void ProjectiveShadow::RemoveCaster(Model* model) {
    for (int slot = 0; slot < CASTER_COUNT; ++slot) {
        if (model && casters[slot] == model) {
            FreeSlot(slot);
            return;
        }
    }
}

void ProjectiveShadow::Update(const Light*) {
    for (int slot = 0; slot < CASTER_COUNT; ++slot) {
        if (!casters[slot]) {
            continue;
        }
        const Matrix4& placement = casters[slot]->GetMatrix();
        Box box;
        box.Set(aabb[slot], placement);
        // This is twice the placed box's extent. With extent (1, 0.5, 2), the projection is 3.6
        // wide and 7.2 deep.
        const Vector3 size = box.extent * 2.0f;
        projMatrix[slot].BuildOrthogonal(FOOTPRINT_SCALE * size.x, FOOTPRINT_SCALE * size.z, 0.0f, 1.0f);
        const Vector3 up = placement.GetRotation() * Vector3::Z_AXIS;
        // The view looks down -Y from one unit above the caster's origin, with the caster's
        // rotated Z axis as up, so the shadow turns with the model.
        const Vector3 eye = placement.GetTranslation() + Vector3::Y_AXIS;
        viewMatrix[slot].BuildLookDir(eye, -Vector3::Y_AXIS, up);
    }
}

bool ProjectiveShadow::PreRender(const AABB& area) {
    int next = 0;
    for (int slot = 0; slot < CASTER_COUNT; ++slot) {
        textureStage[slot] = -1;
        if (!casters[slot]) {
            continue;
        }
        Box box;
        box.Set(aabb[slot], casters[slot]->GetMatrix());
        if (box.Intersects(area)) {
            // Stages are numbered from 0 in slot order over touching casters only. Hits in slots 0
            // and 2 get 0 and 1, and slot 1 keeps -1.
            textureStage[slot] = next++;
        }
    }
    return next > 0;
}

void ProjectiveShadow::BeginRender(int firstStage) {
    for (int slot = 0; slot < CASTER_COUNT; ++slot) {
        if (textureStage[slot] < 0) {
            continue;
        }
        const int stage = firstStage + textureStage[slot];
        // With firstStage 2, those become stages 2 and 3. A stage past the render state's count is
        // skipped with a warning and is not marked rendered.
        if (stage < 0 || stage >= RenderState::STAGE_COUNT) {
            Warning("ProjectiveShadow: texture stage %d out of range\n", stage);
            continue;
        }
        ProjectTechnique& technique = projectTechnique[slot];
        technique.SetTextureStage(stage, texture, false);
        technique.SetViewProjection(viewMatrix[slot] * projMatrix[slot]);
        technique.BeginSinglePass(false);
        isRendered[slot] = true;
    }
}

void ProjectiveShadow::EndRender() {
    for (int slot = 0; slot < CASTER_COUNT; ++slot) {
        if (isRendered[slot]) {
            // Only techniques that BeginRender started are ended, and the flag is cleared for the
            // next frame.
            projectTechnique[slot].End();
            isRendered[slot] = false;
        }
    }
}
