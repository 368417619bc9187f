#pragma once
// The owner of the current scene's static world: its terrain elements, the
// quadtree over them, and the world queries that other parts ask.
//
// What is here is the ground-height query of the cameras; the elements, the
// sectors that make the ground, culling and the other queries come with the
// world framework, which completes this class.

#include "Library/Base/Singleton.h"

class TerrainManager : public Singleton<TerrainManager> {
public:
    enum LightingMode {
        LIGHTING_MODE_NORMAL = 0,
        LIGHTING_MODE_2X = 1,
    };

    // What GetHeightAt answers where no ground lies under the point.
    static constexpr float NO_GROUND_HEIGHT = -1000.0f;

    // The ground height under (x, z), probed from y = 1000 straight down over
    // 2000; NO_GROUND_HEIGHT where no walkable sector is hit. No sector is
    // registered yet, so nothing is hit.
    float GetHeightAt(float x, float z) const;

    // Start and end of the game's run; nothing is held yet between them.
    void Init() { isInitialized = true; }
    void Exit() { isInitialized = false; }
    bool IsInitialized() const { return isInitialized; }
    // How the terrain is lit: each state asks for normal lighting when it starts.
    void SetLightingMode(LightingMode mode) { lightingMode = mode; }
    LightingMode GetLightingMode() const { return lightingMode; }

private:
    bool isInitialized = false;
    LightingMode lightingMode = LIGHTING_MODE_NORMAL;
};
