#pragma once
// A placed obstacle that carries jump parameters for whoever crosses it. The
// values belong to the code that reads them; nothing here interprets them.

#include <cstdint>

#include "Library/Terrain/TerrainElement.h"

class Plane;

class TerrainObstacle : public TerrainElement {
public:
    TerrainObstacle() = default;

    // Section "TerrainObstacle": the element's keys, then the jump's.
    void Serialize(Serializer* serializer, const char* name) override;
    void Render() override;
    void Update(float seconds) override;
    bool IsObstacle() const override { return true; }

    float GetJumpAngle() const { return jumpAngle; }
    float GetJumpDistance() const { return jumpDistance; }
    float GetJumpThreshold() const { return jumpThreshold; }
    int32_t GetJumpType() const { return jumpType; }
    bool IsAlwaysVisible() const { return isAlwaysVisible; }
    int32_t GetBonusId() const { return bonusId; }
    int32_t GetJumpCount() const { return jumpCount; }
    // The obstacle's own vertical plane through its position, facing along its forward axis.
    void CalcJumpPlane(Plane& plane) const;

private:
    float jumpAngle = 0.7853982f;  // 45 degrees
    float jumpDistance = 8.2f;
    float jumpThreshold = 0.4f;
    int32_t jumpType = 0;  // Low, Medium, High, Wide, Down
    bool isAlwaysVisible = false;
    int32_t bonusId = -1;
    int32_t jumpCount = 0;
};
