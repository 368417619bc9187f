/*
 * Picks which mesh to draw from a camera distance. Each level stores its distance and that
 * distance squared, so SetLodDistanceSquared compares squared distances without taking a root. It
 * then either jumps straight to the level or starts a transition through ChangeLodLevel. Update
 * only runs the transition clock, and Render draws the current mesh under the model's matrix.
 */
#include "Library/Graphics/LodModelSimple.h"

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"

void LodModelSimple::AddLodLevel(float distance, int meshIndex) {
    // The square is stored once here and kept in step by ChangeLodLevelDistance; the scan in
    // SetLodDistanceSquared picks the right level only when levels were added in increasing
    // distance.
    lodLevels.push_back(LodLevel{distance, distance * distance, meshIndex});
    currentLodLevel = GetLodLevelCount() - 1;
    currentMesh = nullptr;
    lastMesh = nullptr;
}

float LodModelSimple::GetLodLevelDistance(int level) const {
    return level >= 0 && level < GetLodLevelCount() ? lodLevels[static_cast<size_t>(level)].distance : 0.0f;
}

void LodModelSimple::ChangeLodLevelDistance(int level, float distance) {
    if (level >= 0 && level < GetLodLevelCount()) {
        lodLevels[static_cast<size_t>(level)].distance = distance;
        lodLevels[static_cast<size_t>(level)].distanceSquared = distance * distance;
    }
}

void LodModelSimple::Reset() {
    lodLevels.clear();
    currentLodLevel = 0;
    currentMesh = nullptr;
    lastMesh = nullptr;
    for (MeshBinding& binding : meshes) {
        // The meshes stay with whoever holds them; the bindings' matrices are the model's.
        binding.mesh = nullptr;
        ReleaseBinding(binding);
    }
    meshes.clear();
}

void LodModelSimple::SetLodDistanceSquared(float distanceSquared, bool immediate) {
    int level = 0;
    // Example: with levels at 10 and 50 (squares 100 and 2500), a distance of 30 gives 900 and
    // stops at level 1, exactly 10 stays at level 0, and 60 runs on to level 2, which has no mesh.
    while (level < GetLodLevelCount() && lodLevels[static_cast<size_t>(level)].distanceSquared < distanceSquared) {
        ++level;
    }
    if (immediate) {
        SetLodLevel(level);
    } else {
        ChangeLodLevel(currentLodLevel, level);
    }
}

Mesh* LodModelSimple::GetLevelMesh(int level) const {
    if (level < 0 || level >= GetLodLevelCount()) {
        return nullptr;
    }
    const int meshIndex = lodLevels[static_cast<size_t>(level)].meshIndex;
    return meshIndex < 0 ? nullptr : GetMesh(meshIndex);
}

void LodModelSimple::SetLodLevel(int level) {
    currentLodLevel = level;
    currentMesh = GetLevelMesh(level);
    lastMesh = nullptr;
    currentTransitionTime = 0.0f;
}

void LodModelSimple::ChangeLodLevel(int from, int to) {
    // Returning here keeps a call made each frame with an unchanged level from restarting the
    // transition.
    if (from == to) {
        return;
    }
    currentLodLevel = to;
    currentMesh = GetLevelMesh(to);
    lastMesh = GetLevelMesh(from);
    currentTransitionTime = transitionTime;
}

void LodModelSimple::Update(float seconds) {
    if (currentTransitionTime > 0.0f) {
        currentTransitionTime -= seconds;
        if (currentTransitionTime < 0.0f) {
            currentTransitionTime = 0.0f;
            lastMesh = nullptr;
        }
    }
}

void LodModelSimple::Render() {
    if (!currentMesh && !lastMesh) {
        return;
    }
    GraphicsManager* graphics = GraphicsManager::Instance();
    // The push and pop leave the world matrix as it was for whatever renders next.
    graphics->PushMatrix(MATRIXSTACK_WORLD);
    graphics->MultMatrix(matrix, MATRIXSTACK_WORLD);
    if (currentMesh) {
        renderStates.Set(RenderState::ALPHA_BLENDING, 0, -1);
        renderStates.Set(RenderState::SOURCE_BLEND, static_cast<int>(RenderState::BLEND_SOURCEALPHA), -1);
        renderStates.Set(RenderState::DESTINATION_BLEND, static_cast<int>(RenderState::BLEND_INVSOURCEALPHA), -1);
        renderStates.Set(RenderState::ZWRITE, 1, -1);
        graphics->ApplyStates(renderStates, false);
        currentMesh->Render();
    }
    graphics->PopMatrix(MATRIXSTACK_WORLD);
}
