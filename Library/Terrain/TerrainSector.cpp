/*
 * Registers the sector with the element factory, reads and writes its ground types and
 * distribution strings, and chooses a distribution mesh for a ground value. Distribution meshes
 * are auxiliary meshes taken from the terrain manager. Each taken mapping is released when it is
 * replaced or when the sector is destroyed.
 */
#include "Library/Terrain/TerrainSector.h"

#include "Library/Base/Factory.h"
#include "Library/Base/StringTokenizer.h"

namespace {

const FactoryRegister<GameElementBase, TerrainSector> registerTerrainSector("TerrainSector");

const char* const DIST_KEYS[TerrainSector::GROUND_COUNT] = {"DistObj 1", "DistObj 2"};
// Thresholds and factors are written in percent.
constexpr float PERCENT = 100.0f;

}  // namespace

TerrainSector::~TerrainSector() {
    // Mappings are released only while the terrain manager still exists.
    if (TerrainManager::HasInstance()) {
        for (TerrainManager::MeshMapping* mapping : groundDistMesh) {
            TerrainManager::Instance()->ReleaseAuxiliaryMesh(mapping);
        }
    }
}

void TerrainSector::SetArchetype(const TerrainArchetype* newArchetype) {
    TerrainElement::SetArchetype(newArchetype);
    if (archetype) {
        archetype->ApplyToSector(*this);
    }
}

void TerrainSector::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("TerrainSector", name);
    SerializeAsChild(serializer, name);
    serializer->Update("GroundType 1", &groundType[GROUND_1]);
    serializer->Update("GroundType 2", &groundType[GROUND_2]);
    // The current mapping is written as text, the serializer may replace that text, and the result
    // is parsed back. Saving and loading therefore share one path.
    for (int index = 0; index < GROUND_COUNT; ++index) {
        String text = CreateAuxiliaryMeshString(index);
        serializer->Update(DIST_KEYS[index], text);
        ParseAuxiliaryMeshString(index, text);
    }
    serializer->SectionEnd();
}

// Example: "rock,50,200" takes the mesh named rock with threshold 0.5 and factor 2. Text with
// fewer than two tokens leaves the slot empty, with threshold 0 and factor 1.
void TerrainSector::ParseAuxiliaryMeshString(int index, const String& text) {
    TerrainManager::MeshMapping* previous = groundDistMesh[index];
    groundDistThreshold[index] = 0.0f;
    groundDistMesh[index] = nullptr;
    groundDistFactor[index] = 1.0f;
    if (!text.IsEmpty()) {
        StringTokenizer tokens(text.CStr(), ",");
        if (tokens.TokenCount() >= 2) {
            groundDistMesh[index] = TerrainManager::Instance()->GetAuxiliaryMesh(tokens.GetString().CStr());
            groundDistThreshold[index] = tokens.GetFloat() / PERCENT;
            if (tokens.TokensLeft() > 0) {
                groundDistFactor[index] = tokens.GetFloat() / PERCENT;
            }
        }
    }
    if (previous) {
        TerrainManager::Instance()->ReleaseAuxiliaryMesh(previous);
    }
}

String TerrainSector::CreateAuxiliaryMeshString(int index) const {
    const TerrainManager::MeshMapping* mapping = groundDistMesh[index];
    if (!mapping) {
        return String();
    }
    return String::Create("%s,%f,%f", mapping->name.CStr(), PERCENT * groundDistThreshold[index],
                          PERCENT * groundDistFactor[index]);
}

// Example: both thresholds at 0.6. A value of 0.8 gives an excess of 0.2 for ground 2, while
// ground 1's excess is 0.2 - 0.6 = -0.4, so ground 2 wins. A value of 0.1 gives 0.9 - 0.6 = 0.3 >
// 0, so ground 1 wins. Ground 1 must exceed strictly, so a tie goes to ground 2.
int TerrainSector::ChooseDistMesh(float value) const {
    int chosen = -1;
    float excess = 0.0f;
    if (groundDistMesh[GROUND_2] && value > groundDistThreshold[GROUND_2]) {
        excess = value - groundDistThreshold[GROUND_2];
        chosen = GROUND_2;
    }
    if (groundDistMesh[GROUND_1] && (1.0f - value) - groundDistThreshold[GROUND_1] > excess) {
        chosen = GROUND_1;
    }
    return chosen;
}

Mesh* TerrainSector::GetDistMesh(float value) const {
    const int chosen = ChooseDistMesh(value);
    return chosen < 0 ? nullptr : groundDistMesh[chosen]->mesh;
}

float TerrainSector::GetDistFactor(float value) const {
    const int chosen = ChooseDistMesh(value);
    return chosen < 0 ? 0.0f : groundDistFactor[chosen];
}
