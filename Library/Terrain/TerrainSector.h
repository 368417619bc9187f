#pragma once
// A terrain element that is a piece of ground. Sectors are what ground picks
// and height probes look at, what the projected shadow falls on, and what
// the visibility set uses as occluders. Each carries two ground types (the
// surface underfoot), a water level, a walkable flag, and up to two
// distribution meshes with a threshold and a factor each, by which scenery
// scatters small objects over the ground by its vertex colour.

#include "Library/Terrain/TerrainElement.h"
#include "Library/Terrain/TerrainManager.h"

class TerrainSector : public TerrainElement {
public:
    enum Ground {
        GROUND_1 = 0,
        GROUND_2 = 1,
        GROUND_COUNT = 2,
    };

    // What the water level holds where there is no water.
    static constexpr float NO_WATER_LEVEL = -1000.0f;

    TerrainSector() = default;
    // Releases both distribution meshes.
    ~TerrainSector() override;

    bool IsSector() const override { return true; }
    // The element's, then the archetype fills what the settings left open.
    void SetArchetype(const TerrainArchetype* newArchetype) override;
    // Section "TerrainSector": the element's keys, the ground types and the distribution strings.
    void Serialize(Serializer* serializer, const char* name) override;

    int GetGroundType(int ground) const { return groundType[ground]; }
    float GetWaterLevel() const { return waterLevel; }
    bool IsWalkable() const { return isWalkable; }
    void SetWalkable(bool walkable) { isWalkable = walkable; }
    float GetDistThreshold(int index) const { return groundDistThreshold[index]; }
    const TerrainManager::MeshMapping* GetDistMapping(int index) const { return groundDistMesh[index]; }

    // The distribution mesh for a ground value in [0, 1]: mesh 1 where the
    // value is high, mesh 0 where it is low, the larger excess over its
    // threshold where both qualify (mesh 1 on a tie). Null when none.
    Mesh* GetDistMesh(float value) const;
    // The chosen mesh's factor, 0 when none.
    float GetDistFactor(float value) const;

private:
    friend class TerrainArchetype;

    // "name,threshold %,factor %": takes the new mapping, then releases the old one.
    void ParseAuxiliaryMeshString(int index, const String& text);
    String CreateAuxiliaryMeshString(int index) const;
    // -1 when neither mesh qualifies.
    int ChooseDistMesh(float value) const;

    int groundType[GROUND_COUNT] = {0, 0};
    float groundDistThreshold[GROUND_COUNT] = {0.0f, 0.0f};
    float groundDistFactor[GROUND_COUNT] = {1.0f, 1.0f};
    TerrainManager::MeshMapping* groundDistMesh[GROUND_COUNT] = {nullptr, nullptr};
    float waterLevel = NO_WATER_LEVEL;
    bool isWalkable = true;
};
