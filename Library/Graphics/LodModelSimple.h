#pragma once
// A model that draws one of its meshes chosen by distance: level i covers
// the distances up to its own, and beyond the last level nothing is drawn.
// A change of level remembers the mesh it left for a transition time (only
// counted down: the old mesh is not drawn).

#include <vector>

#include "Library/Graphics/Model.h"
#include "Library/Graphics/RenderState.h"

class Mesh;

class LodModelSimple : public Model {
public:
    struct LodLevel {
        float distance;
        float distanceSquared;
        int meshIndex;  // into the model's meshes; -1 for none
    };

    LodModelSimple() = default;

    // Appends a level; the current level becomes the previous level count,
    // with no current or last mesh.
    void AddLodLevel(float distance, int meshIndex);
    int GetLodLevelCount() const { return static_cast<int>(lodLevels.size()); }
    // 0 for a level that does not exist.
    float GetLodLevelDistance(int level) const;
    void ChangeLodLevelDistance(int level, float distance);
    // No levels, level 0, no meshes chosen, and the model's mesh list emptied
    // without deleting the meshes.
    void Reset();

    void SetLodDistance(float distance, bool immediate) { SetLodDistanceSquared(distance * distance, immediate); }
    // The first level whose squared distance is at least the value, or the
    // level count when there is none.
    void SetLodDistanceSquared(float distanceSquared, bool immediate);
    // At once: the level's mesh, no transition.
    void SetLodLevel(int level);
    // The new level's mesh, remembering the old one for the transition time.
    void ChangeLodLevel(int from, int to);
    int GetLodLevel() const { return currentLodLevel; }

    Mesh* GetCurrentMesh() const { return currentMesh; }
    Mesh* GetLastMesh() const { return lastMesh; }
    float GetBlendFactor() const { return currentTransitionTime / transitionTime; }
    // Only stored.
    void EnableLodFading(bool enable) { isLodFadingEnabled = enable; }
    bool IsLodFadingEnabled() const { return isLodFadingEnabled; }

    // Counts the transition down; the last mesh goes when it drops below 0.
    void Update(float seconds) override;
    // The current mesh under the model's matrix, opaque-blended with depth writes.
    void Render() override;

private:
    // The model's mesh of the level; null for the level count, a level
    // without mesh or one that does not exist.
    Mesh* GetLevelMesh(int level) const;

    std::vector<LodLevel> lodLevels;
    int currentLodLevel = 0;
    Mesh* currentMesh = nullptr;
    bool isLodFadingEnabled = false;
    float transitionTime = 0.5f;  // seconds
    float currentTransitionTime = 0.0f;
    Mesh* lastMesh = nullptr;
    RenderStates renderStates;
};
