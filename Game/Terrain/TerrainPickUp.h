#pragma once
// A collectable bonus that bobs and spins in place until it is picked up. A
// proxy is a placeholder copy that can never be picked up.

#include <cstdint>

#include "Library/Terrain/TerrainElement.h"

class TerrainPickUp : public TerrainElement {
public:
    TerrainPickUp() = default;

    // Section "TerrainPickUp": the element's keys, then the bonus'; shows the element.
    void Serialize(Serializer* serializer, const char* name) override;
    void Render() override;
    // The element's update, then the bob and spin of the render matrix.
    void Update(float seconds) override;

    // Visible, no proxy, and nearer to the position than the pick-up distance.
    bool CanPickUp(const Vector3& position) const;
    bool IsProxy() const { return isProxy; }
    int32_t GetBonusId() const { return bonusId; }
    int32_t GetBonusValue() const { return bonusValue; }

private:
    float rotationSpeed = 1.5707964f;  // a quarter turn per second
    int32_t bonusId = 0;
    int32_t bonusValue = 0;
    float pickUpDistance = 1.5f;
    float bounceAmount = 0.1f;
    float bounceSpeed = 5.0f;  // radians per second
    bool isProxy = false;
};
