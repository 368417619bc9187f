/*
 * Registers the trigger with the element factory under "TerrainTrigger" and hands updates and
 * serialization to the terrain element. Rendering only passes its collision shapes to the debug
 * display in green, labelled "Trigger".
 */
#include "Library/Terrain/TerrainTrigger.h"

#include "Library/Base/Factory.h"
#include "Library/Base/IPositionable.h"
#include "Library/Util/Color.h"

namespace {

const FactoryRegister<GameElementBase, TerrainTrigger> registerTerrainTrigger("TerrainTrigger");

}  // namespace

void TerrainTrigger::Update(float seconds) { TerrainElement::Update(seconds); }

void TerrainTrigger::Serialize(Serializer* serializer, const char* name) { TerrainElement::Serialize(serializer, name); }

void TerrainTrigger::Render() { RenderCollisionObjects(Color::GREEN, "Trigger"); }

void TerrainTrigger::RenderWithRenderer(TerrainRenderer& /*renderer*/) { Render(); }

float TerrainTrigger::GetSquaredDistance() const {
    if (!triggerObject) {
        return 0.0f;
    }
    // Squared, so no root is taken: an element at (3, 4, 0) and an object at the origin give 25.
    return (matrix.GetTranslation() - triggerObject->GetMatrix().GetTranslation()).GetSquaredLength();
}
