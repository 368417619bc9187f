/*
 * Registers the pick-up with the element factory and adds a bob and a spin to its drawn matrix on
 * each update. The pick-up test uses the element's unanimated matrix instead.
 */
#include "Game/Terrain/TerrainPickUp.h"

#include <cmath>

#include "Library/Base/Factory.h"

namespace {

const FactoryRegister<GameElementBase, TerrainPickUp> registerTerrainPickUp("TerrainPickUp");

}  // namespace

void TerrainPickUp::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("TerrainPickUp", name);
    SerializeAsChild(serializer, name);
    serializer->Update("Is Proxy", &isProxy);
    int id = bonusId;
    serializer->Update("Bonus Id", &id);
    bonusId = id;
    int value = bonusValue;
    serializer->Update("Bonus Value", &value);
    bonusValue = value;
    isVisible = true;
    serializer->SectionEnd();
}

void TerrainPickUp::Render() { TerrainElement::Render(); }

void TerrainPickUp::Update(float seconds) {
    TerrainElement::Update(seconds);
    if (!isVisible || tooFar) {
        return;
    }
    Matrix4 placed = animMatrix;
    const Vector3 at = placed.GetTranslation();
    // The bob height is bounceAmount times sin(currentTime * bounceSpeed). With 0.1 and 5 it
    // swings between -0.1 and +0.1 about every 1.26 seconds.
    placed.SetTranslation(at.x, at.y + bounceAmount * std::sin(currentTime * bounceSpeed), at.z);
    renderMatrix = Matrix4::CreateScale(scaling.x, scaling.y, scaling.z) *
                   (Matrix4::CreateRotationY(currentTime * rotationSpeed) * placed);
}

bool TerrainPickUp::CanPickUp(const Vector3& position) const {
    if (!isVisible || isProxy) {
        return false;
    }
    // Squared distances avoid a square root. With a distance of 1.5 the test is below 2.25, so a
    // point exactly at the distance does not count.
    return (matrix.GetTranslation() - position).GetSquaredLength() < pickUpDistance * pickUpDistance;
}
