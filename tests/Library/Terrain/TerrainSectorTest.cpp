/*
 * Checks that a terrain sector read from settings text takes its ground types from its own keys
 * before its archetype's properties, and that its two distribution strings choose a mesh and a
 * factor for a value. The fixture writes a flat "Meadow" piece with ground types 1 and 2, water
 * level 0.25 and walkability off, plus two distribution meshes. Sector places a "Field" sector on
 * Meadow at the origin, with each case's extra keys appended. The last cases write the sector back
 * out and follow the auxiliary meshes' reference counts until the sector is deleted.
 */
#include <gtest/gtest.h>

#include "Library/Graphics/Mesh.h"
#include "TerrainWorldTest.h"

using rigw::FloatProperty;
using rigw::IntProperty;

namespace {

class TerrainSectorTest : public TerrainWorldTest {
protected:
    void SetUp() override {
        TerrainWorldTest::SetUp();
        PutFlatPiece("Meadow", {IntProperty("GROUNDTYPE1", 1), IntProperty("GROUNDTYPE2", 2),
                                FloatProperty("WATERLEVEL", 0.25), IntProperty("ISWALKABLE", 0)});
        PutDistributionMesh("Tuft_L0");
        PutDistributionMesh("Stone_L0");
    }
    // The fixture's placed list owns the sector, and Remove deletes it from there.
    TerrainSector* Sector(const std::string& keys) {
        return Place<TerrainSector>("Field", At(0, 0, 0, "Meadow", keys), "TerrainSector");
    }
};

}  // namespace

TEST_F(TerrainSectorTest, GroundTypesFromTheSettingsWinOverTheArchetypes) {
    // Only type 1 is keyed here, so type 2, the water level and walkability all come from Meadow.
    const TerrainSector* sector = Sector("\"GroundType 1\" 4\n");
    EXPECT_TRUE(sector->IsSector());
    EXPECT_EQ(sector->GetGroundType(TerrainSector::GROUND_1), 4);
    EXPECT_EQ(sector->GetGroundType(TerrainSector::GROUND_2), 2);
    EXPECT_FLOAT_EQ(sector->GetWaterLevel(), 0.25f);
    EXPECT_FALSE(sector->IsWalkable());
    EXPECT_EQ(sector->GetSortOrder() & 0xFFFF0000u, 0u);  // sectors sort first
}

TEST_F(TerrainSectorTest, GroundTypesSurviveDelayedLoading) {
    Manager()->EnableDelayedLoading(true);
    TerrainSector* sector = Sector("\"GroundType 1\" 4\n\"GroundType 2\" 0\n");
    EXPECT_EQ(sector->GetGroundType(TerrainSector::GROUND_2), 0);  // not loaded yet
    // After the delayed load the key's 4 holds for type 1, while the key's 0 for type 2 gives way
    // to Meadow's 2.
    Manager()->LoadDelayedData();
    EXPECT_EQ(sector->GetGroundType(TerrainSector::GROUND_1), 4);
    EXPECT_EQ(sector->GetGroundType(TerrainSector::GROUND_2), 2);
}

TEST_F(TerrainSectorTest, ADistributionStringGivesAMeshWithItsThresholdAndFactor) {
    // The fields are mesh name, threshold percent and factor percent: 20 and 50 become 0.2 and
    // 0.5.
    const TerrainSector* sector = Sector("\"DistObj 1\" \"Tuft_L0,20,50\"\n");
    ASSERT_NE(sector->GetDistMapping(0), nullptr);
    EXPECT_EQ(sector->GetDistMapping(0)->name, "Tuft_L0");
    EXPECT_FLOAT_EQ(sector->GetDistThreshold(0), 0.2f);
    ASSERT_NE(sector->GetDistMesh(0.1f), nullptr);  // 0.9 - 0.2 > 0
    EXPECT_EQ(sector->GetDistMesh(0.1f), sector->GetDistMapping(0)->mesh);
    EXPECT_FLOAT_EQ(sector->GetDistFactor(0.1f), 0.5f);
    EXPECT_EQ(sector->GetDistMesh(0.9f), nullptr);  // 0.1 - 0.2 < 0
    EXPECT_FLOAT_EQ(sector->GetDistFactor(0.9f), 0.0f);
}

TEST_F(TerrainSectorTest, TheLargerExcessWinsAndMeshTwoOnATie) {
    const TerrainSector* sector = Sector("\"DistObj 1\" \"Tuft_L0,20,50\"\n\"DistObj 2\" \"Stone_L0,20,30\"\n");
    const Mesh* tuft = sector->GetDistMapping(0)->mesh;
    const Mesh* stone = sector->GetDistMapping(1)->mesh;
    const struct {
        float value;
        const Mesh* mesh;
        float factor;
    } cases[] = {{0.1f, tuft, 0.5f}, {0.9f, stone, 0.3f}, {0.5f, stone, 0.3f}, {0.45f, tuft, 0.5f}};
    for (const auto& c : cases) {
        EXPECT_EQ(sector->GetDistMesh(c.value), c.mesh) << c.value;
        EXPECT_FLOAT_EQ(sector->GetDistFactor(c.value), c.factor) << c.value;
    }
}

TEST_F(TerrainSectorTest, StringsWithoutAThresholdOrWithAMissingMeshGiveNone) {
    const TerrainSector* sector = Sector("\"DistObj 1\" \"Tuft_L0\"\n\"DistObj 2\" \"Gone,10,10\"\n");
    EXPECT_TRUE(Has(Reports(), "!!Warning!! Auxiliary mesh 'Gone' not found!"));
    EXPECT_EQ(sector->GetDistMapping(0), nullptr);
    EXPECT_EQ(sector->GetDistMapping(1), nullptr);
    for (float value : {0.0f, 0.5f, 1.0f}) {
        EXPECT_EQ(sector->GetDistMesh(value), nullptr);
        EXPECT_FLOAT_EQ(sector->GetDistFactor(value), 0.0f);
    }
    // The Tuft mesh named by the incomplete first string is not held either.
    EXPECT_EQ(Manager()->GetAuxiliaryMeshCount(), 0);
}

TEST_F(TerrainSectorTest, WritingGivesThePercentStringsAndTakesTheMeshesAgain) {
    TerrainSector* sector = Sector("\"DistObj 1\" \"Tuft_L0,20,50\"\n");
    const std::string text = WriteSettings(*sector, "Field");
    EXPECT_TRUE(Has(text, "\"DistObj 1\" \"Tuft_L0,20.000000,50.000000\""));
    EXPECT_TRUE(Has(text, "\"DistObj 2\" \"\""));
    ASSERT_EQ(Manager()->GetAuxiliaryMeshCount(), 1);
    EXPECT_EQ(Manager()->FindAuxiliaryMesh("Tuft_L0")->refCount, 1);  // taken again, the old released
    // Deleting the sector drops the mesh's last reference, so the manager forgets it.
    Remove(sector);
    EXPECT_EQ(Manager()->GetAuxiliaryMeshCount(), 0);  // released with the sector
}
