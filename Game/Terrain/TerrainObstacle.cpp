/*
 * Registers the obstacle with the element factory under its class name, and reads or writes its
 * jump settings; rendering and updating are the plain terrain element's. CalcJumpPlane builds its
 * plane from the element's world matrix, so the plane follows the obstacle as it is moved or
 * turned.
 */
#include "Game/Terrain/TerrainObstacle.h"

#include "Library/Base/Factory.h"
#include "Library/Math/Plane.h"

namespace {

const FactoryRegister<GameElementBase, TerrainObstacle> registerTerrainObstacle("TerrainObstacle");

}  // namespace

void TerrainObstacle::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("TerrainObstacle", name);
    SerializeAsChild(serializer, name);
    serializer->Hint("angle", "");
    serializer->Update("Angle", &jumpAngle);
    serializer->Update("Distance", &jumpDistance);
    serializer->Update("Threshold", &jumpThreshold);
    serializer->Hint("combobox [Low][Medium][High][Wide][Down]", nullptr);
    // Copied through an int because the serializer updates an int. Writing sends the current
    // value, and reading stores back what was read; the same holds for the bonus id below.
    int type = jumpType;
    serializer->Update("JumpType", &type);
    jumpType = type;
    serializer->Update("Always Visible", &isAlwaysVisible);
    int bonus = bonusId;
    serializer->Update("Bonus Id", &bonus);
    bonusId = bonus;
    serializer->SectionEnd();
}

void TerrainObstacle::Render() { TerrainElement::Render(); }

void TerrainObstacle::Update(float seconds) { TerrainElement::Update(seconds); }

void TerrainObstacle::CalcJumpPlane(Plane& plane) const {
    const Vector3 position = matrix.GetTranslation();
    // The three points are the position and one step along the right and up axes, so the plane
    // contains both of those axes.
    plane = Plane(position, position + matrix.GetRight(), position + matrix.GetUp());
    plane.Normalize();
}
