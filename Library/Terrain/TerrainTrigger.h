#pragma once
// An invisible terrain element whose collision shapes, taken from its
// archetype, mark a region of the level. Each frame the terrain manager
// tests one watched object against every trigger and records here whether it
// is inside; game code asks the manager by name, and kinds derived from this
// one react in their own Update: an enter is isActive set with wasActive
// clear, a leave the reverse.

#include "Library/Terrain/TerrainElement.h"

class IPositionable;

class TerrainTrigger : public TerrainElement {
public:
    TerrainTrigger() = default;

    bool IsTrigger() const override { return true; }
    // The terrain element's.
    void Update(float seconds) override;
    void Serialize(Serializer* serializer, const char* name) override;
    // A trigger is never drawn: its shapes go to the debug display, which draws nothing.
    void Render() override;
    void RenderWithRenderer(TerrainRenderer& renderer) override;

    // Between the element's position and the activating object's; only for
    // a trigger that has been active (triggerObject set).
    float GetSquaredDistance() const;

    bool wasActive = false;  // in the manager's active list before this frame's test
    bool isActive = false;   // this frame's test found the object inside
    IPositionable* triggerObject = nullptr;  // not owned; kept after it leaves
};
