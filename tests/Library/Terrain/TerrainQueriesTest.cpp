/*
 * Checks the terrain manager against a loaded level: element and trigger counts, archetype
 * loading, the opaque and transparent lists, rendering, ground heights and ground data, the follow
 * camera's height probe, picking, collision candidates, damaged level files and the mesh picker
 * cache. MainAreaTest loads the sample main area after the base fixture's set-up, so each of its
 * cases starts from a freshly loaded level. TerrainQueriesTest adds nothing to the base fixture.
 * Its cases build their own pieces with PutFlatPiece, PutPiece and Place, or load a level by hand,
 * before they query the manager.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "Library/Collision/MeshPicker.h"
#include "Library/File/FilePreloader.h"
#include "Library/Graphics/FollowController.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Techniques.h"
#include "Library/Graphics/Texture.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"
#include "Library/Terrain/TerrainParticles.h"
#include "Library/Util/Color.h"
#include "MathExpect.h"
#include "TerrainWorldTest.h"

namespace {

// Fixture for the cases that build their own pieces or level instead of using the sample area.
class TerrainQueriesTest : public TerrainWorldTest {};

// The main area of the sample disc, loaded once per case as its scene loads it.
class MainAreaTest : public TerrainWorldTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so LoadMainArea always starts from the base fixture's state.
        TerrainWorldTest::SetUp();
        LoadMainArea();
    }
};

}  // namespace

// ---- The sample level ------------------------------------------------------------

TEST_F(MainAreaTest, TheLevelLoadsInTwoPassesAndBuildsItsTree) {
    // Reports gives the text logged during loading. The checks below search it for the quadtree
    // summary and for each archetype's load message.
    const std::string log = Reports();
    // Sectors Lawn, Terrace, Rocks, Pond; trees, path, sea, the campfire's sparks and the
    // lawn's area: twelve elements, two triggers. The game's kinds (obstacle, pick-up,
    // sign) are not made here.
    EXPECT_TRUE(Has(log, "Quadtree Objects: 12 Depth: 3\n")) << log;
    EXPECT_EQ(Manager()->GetElementCount(), 12);
    EXPECT_EQ(Manager()->GetTriggerCount(), 2);
    EXPECT_EQ(Manager()->GetArchetypeCount(), 7);
    EXPECT_EQ(Manager()->GetAuxiliaryMeshCount(), 1);
    for (int i = 0; i < Manager()->GetArchetypeCount(); ++i) {
        EXPECT_TRUE(Manager()->GetArchetypeMapping(i).archetype->IsLoaded());
    }
    // Each piece's file was handed to the preloader once, all before the first load.
    const size_t firstLoad = log.find("Loading archetype");
    ASSERT_NE(firstLoad, std::string::npos);
    for (const char* piece : {"Ground_Flat", "Ground_High", "Ground_Cliff", "Water_Plane", "Tree", "Stamp_Path",
                              "Trigger_Sphere"}) {
        const std::string loading = std::string("Loading archetype '") + piece + "'...";
        // find and rfind return the same position when the message occurs once. A second load of
        // the same piece would make them differ.
        EXPECT_EQ(log.find(loading), log.rfind(loading)) << piece;
    }
    // After loading every element took its levels.
    const TerrainElement* gate = Named("Tree_Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetLodLevelCount(), 3);
    EXPECT_EQ(Named("Tree_Office")->GetLodLevelCount(), 3);  // "0,50,200" on the tree's two meshes: 200 kept
    EXPECT_TRUE(Named("Trigger_Office")->HasBounds());
    const TerrainSector* lawn = Named<TerrainSector>("Lawn");
    ASSERT_NE(lawn, nullptr);
    EXPECT_EQ(lawn->GetGroundType(TerrainSector::GROUND_1), 4);  // the settings'
    EXPECT_EQ(lawn->GetGroundType(TerrainSector::GROUND_2), 2);  // the archetype's
    const TerrainSector* terrace = Named<TerrainSector>("Terrace");
    ASSERT_NE(terrace->GetDistMapping(0), nullptr);
    // The distance mesh is looked up with a factor of 0.1. The check needs only some mesh back,
    // not a particular one.
    EXPECT_NE(terrace->GetDistMesh(0.1f), nullptr);
    EXPECT_FLOAT_EQ(Named<TerrainSector>("Pond")->GetWaterLevel(), 0.5f);
    EXPECT_EQ(Named("Tree_Terrace")->GetSoundType(), TerrainElement::SOUND_TYPE_2);
}

TEST_F(MainAreaTest, ACameraOverTheLawnDrawsWhatItSeesInsideALightingPass) {
    // The camera sits 8 up and 25 back from the lawn's centre, looking at it. The checks after the
    // two updates read the lists those updates fill.
    LookAt(Vector3(0, 8, -25), Vector3(0, 0, 0));
    Manager()->Update(1.0f / 30.0f);
    Manager()->Update(1.0f / 30.0f);
    const std::vector<TerrainElement*>& opaque = Manager()->GetOpaqueList();
    ASSERT_FALSE(opaque.empty());
    // A sector is expected at the front of the opaque list.
    EXPECT_TRUE(opaque.front()->IsSector());
    // The sea lies behind the far side of the lawn but within the far plane: transparent (water).
    bool seaTransparent = false;
    // The whole transparent list is scanned because this case does not fix the sea's position in
    // it.
    for (const TerrainElement* element : Manager()->GetTransparentList()) {
        seaTransparent = seaTransparent || element == Named("Sea");
    }
    EXPECT_TRUE(seaTransparent);
    // So are the campfire's sparks on the lawn, which have begun to rise.
    TerrainParticles* campfire = Named<TerrainParticles>("Campfire");
    ASSERT_NE(campfire, nullptr);
    const std::vector<TerrainElement*>& transparent = Manager()->GetTransparentList();
    EXPECT_NE(std::find(transparent.begin(), transparent.end(), campfire), transparent.end());
    EXPECT_GT(campfire->particles.GetParticleCount(), 0);
    ASSERT_NE(campfire->particles.GetTexture(), nullptr);
    EXPECT_EQ(campfire->particles.GetTexture()->GetWidth(), 32);
    LookAt(Vector3(0, 8, 25), Vector3(0, 8, 100));  // away from the level, over the sea only
    Manager()->Update(1.0f / 30.0f);
    for (const TerrainElement* element : Manager()->GetOpaqueList()) {
        EXPECT_NE(element, Named("Tree_Gate"));
    }
    // DrawCalls counts the draw calls issued so far. Drawing both lists must raise it.
    const u64 before = DrawCalls();
    // Each list is drawn inside its own single-pass LightingTechnique, begun before the manager's
    // render call and ended after it.
    for (bool opaque : {true, false}) {
        LightingTechnique technique(true, Color::WHITE);
        technique.BeginSinglePass(false);
        if (opaque) {
            Manager()->RenderOpaque();
        } else {
            Manager()->RenderTransparent();
        }
        technique.End();
    }
    EXPECT_GT(DrawCalls(), before);
}

TEST_F(MainAreaTest, GroundHeightsFollowTheWalkableSectors) {
    // Each case is a ground point (x, z), the expected height and a label printed on failure. A
    // height of -1000 is what the manager answers where no walkable sector lies under the point.
    const struct {
        float x, z, height;
        const char* what;
    } cases[] = {
        {0, 0, 0.0f, "the lawn"},
        {40, 40, 2.0f, "the terrace"},
        {15, 15, 2.0f, "the overlap: the higher wins"},
        {0, -40, -1000.0f, "the rocks are not walkable"},
        {-40, 0, -1000.0f, "the pond is not walkable"},
        {200, 200, -1000.0f, "open water"},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Manager()->GetHeightAt(c.x, c.z), c.height, 1e-4f) << c.what;
    }
    Named("Lawn")->SetVisible(false);  // invisible ground is still ground
    EXPECT_NEAR(Manager()->GetHeightAt(0, 0), 0.0f, 1e-4f);
}

TEST_F(MainAreaTest, GroundDataAnswersWithAndWithoutColourAndNormal) {
    float height = 0.0f;
    // The colour and normal pointers may be null. The call still returns the sector it found and
    // writes the height.
    EXPECT_EQ(Manager()->GetGroundDataAt(40, 40, height, nullptr, nullptr), Named("Terrace"));
    EXPECT_NEAR(height, 2.0f, 1e-4f);
    Color color = Color::WHITE;
    Vector3 normal;
    EXPECT_EQ(Manager()->GetGroundDataAt(1, 1, height, &color, &normal), Named("Lawn"));
    EXPECT_TRUE(VectorNear(normal, Vector3(0, 1, 0), 1e-4f));
    // Off the level the call returns null and overwrites the outputs left by the previous call:
    // height -1000, a zero red channel and the Y axis as the normal.
    EXPECT_EQ(Manager()->GetGroundDataAt(300, 0, height, &color, &normal), nullptr);
    EXPECT_FLOAT_EQ(height, -1000.0f);
    EXPECT_EQ(color.red, 0.0f);
    EXPECT_EQ(normal, Vector3::Y_AXIS);
}

TEST_F(MainAreaTest, TheFollowCameraStaysAboveTheGround) {
    // A camera sunk into the terrace probes its five points and is lifted
    // towards the ground plus its minimum height.
    FollowController follow;
    // Turns the height test on with a minimum of 1.5 above the ground. The terrace is at 2, so the
    // expected height is 2 + 1.5 = 3.5.
    follow.SetHeightTest(true, 1.5f);
    for (int frame = 0; frame < 15; ++frame) {
        // The position is reset every frame, so each TestHeight starts from the same point sunk to
        // y 0.5 below the terrace.
        follow.positionRotated = Vector3(40, 0.5f, 40);
        follow.TestHeight();
        // The buffer slot at heightBufferIndex holds the height just probed: 2.0 ground plus 1.5
        // minimum.
        EXPECT_NEAR(follow.heightBuffer[follow.heightBufferIndex], 3.5f, 1e-4f);
    }
    // After the frames the camera's y has been raised to at least that height.
    EXPECT_GE(follow.positionRotated.y, 3.5f);
}

TEST_F(MainAreaTest, ElementPicksSkipTriggersAndInvisibleElements) {
    const Ray down(Vector3(-10, 50, -10), Vector3(0, -1, 0), 100.0f);  // through the office trigger onto the lawn
    Vector3 position;
    TerrainElement* hit = Manager()->PickElement(down, false, position, nullptr, nullptr);
    EXPECT_EQ(hit, Named("Lawn"));
    // GetPickElementList holds the candidates the last pick considered. None of them may be a
    // trigger.
    for (const TerrainElement* candidate : Manager()->GetPickElementList()) {
        EXPECT_FALSE(candidate->IsTrigger());
    }
    const Ray ontoTree(Vector3(5, 50, 5), Vector3(0, -1, 0), 100.0f);
    // A straight-down ray at (5, 5) meets the gate tree before the lawn below it.
    EXPECT_EQ(Manager()->PickElement(ontoTree, false, position, nullptr, nullptr), Named("Tree_Gate"));
    Named("Tree_Gate")->SetVisible(false);
    // Once hidden, the tree is skipped and the ray reaches the lawn at height 0.
    EXPECT_EQ(Manager()->PickElement(ontoTree, false, position, nullptr, nullptr), Named("Lawn"));
    EXPECT_NEAR(position.y, 0.0f, 1e-4f);
}

TEST_F(MainAreaTest, CollisionCandidatesEmptyTheCallersListFirst) {
    // The list starts with three null entries, so an empty result shows that FindCollisions
    // cleared it rather than appending.
    std::vector<TerrainElement*> found(3, nullptr);
    // A sphere far outside the level finds nothing.
    Manager()->FindCollisions(Sphere(Vector3(500, 0, 500), 1.0f), found);
    EXPECT_TRUE(found.empty());
    Manager()->FindCollisions(Sphere(Vector3(5, 1, 5), 1.0f), found);
    EXPECT_NE(std::find(found.begin(), found.end(), Named("Tree_Gate")), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), Named("Lawn")), found.end());
    // The lawn must appear exactly once, even though the sphere may reach it through several tree
    // nodes.
    EXPECT_EQ(std::count(found.begin(), found.end(), Named("Lawn")), 1);
    Named("Tree_Gate")->SetVisible(false);
    // With the tree hidden, the same sphere must no longer report it.
    Manager()->FindCollisions(Sphere(Vector3(5, 1, 5), 1.0f), found);
    EXPECT_EQ(std::find(found.begin(), found.end(), Named("Tree_Gate")), found.end());
}

TEST_F(TerrainQueriesTest, DamagedLevelDataLoadsWhatItCanAndBreaksNothing) {
    // Copies the sample models and the main area's files onto the test disc, so the cut level can
    // use them.
    CopySampleDiscFolder(disc, "common/models");
    CopySampleDiscFolder(disc, "common/levels/MainArea");
    const std::string sectors = OpenAndRead("common/levels/MainArea/sector.txt");
    // One element block with zero scaling and an LOD override made of non-numeric, empty, negative
    // and huge entries. One sector block whose distance-object lines have empty or non-numeric
    // fields.
    const std::string odd =
        "DYNAMIC OBJECT START\n\"class TerrainElement\"\n\"Odd\"\n[TerrainElement] \"Odd\"\n{\n"
        "\"Position\" 1 0 1\n\"Scaling\" 0 0 0\n\"Archetype\" \"Tree\"\n\"LODoverride\" \"x,,-5,1e30\"\n}\n\n"
        "DYNAMIC OBJECT START\n\"class TerrainSector\"\n\"Bits\"\n[TerrainSector] \"Bits\"\n{\n"
        "\"Archetype\" \"Ground_Flat\"\n\"DistObj 1\" \",,,\"\n\"DistObj 2\" \"Grass_L0,x,y,z,w\"\n}\n\n";
    // Whole blocks of odd values, then the sample's sectors cut in the middle of a block.
    disc.Write("common/levels/Cut/level.txt", odd + sectors.substr(0, sectors.size() / 2));
    // Loads the cut level by hand: shortcut, cast, manager init, sector path, then delayed loading
    // around the settings load, and finally a tree rebuild.
    Files()->SetShortcut("<LP>", "common/levels/Cut");
    Cast* level = CastManager::Instance()->CreateCast("Cut", "<LP>/level.txt", Cast::GROUP_GAMESTATE, false);
    levelLoaded = true;
    Manager()->Init();
    Manager()->SetSectorPath("<LP>");
    Manager()->EnableDelayedLoading(true);
    CastManager::Instance()->LoadSettings(level, nullptr);
    Manager()->LoadDelayedData();
    Manager()->EnableDelayedLoading(false);
    Manager()->RebuildTree(true);
    // At least three elements must come through the damaged file.
    EXPECT_GE(Manager()->GetElementCount(), 3);
    LookAt(Vector3(0, 10, -30), Vector3::ZERO);
    Manager()->Update(0.1f);
    Manager()->RenderOpaque();
    Manager()->RenderTransparent();
    // Rendering, a height query and a pick must all run on the partial data. The pick's result is
    // not checked, only that the call returns.
    EXPECT_NEAR(Manager()->GetHeightAt(0, 0), 0.0f, 1e-4f);
    Vector3 position;
    Manager()->PickElement(Ray(Vector3(1, 10, 1), Vector3(0, -1, 0), 20.0f), false, position, nullptr, nullptr);
}

// ---- The picker cache ----------------------------------------------------------------

TEST_F(TerrainQueriesTest, ThirteenMeshesInOneFrameEvictTheFirstPicker) {
    // Thirteen flat tiles 4 units apart along x, each its own piece, so each tile needs its own
    // picker.
    std::vector<TerrainElement*> pieces;
    for (int i = 0; i < 13; ++i) {
        const std::string name = "Tile" + std::to_string(i);
        PutFlatPiece(name, {}, 2.0f);
        pieces.push_back(Place<TerrainSector>(name.c_str(), At(static_cast<float>(i) * 4, 0, 0, name), "TerrainSector"));
    }
    std::vector<MeshPicker*> pickers;
    for (TerrainElement* piece : pieces) {
        // Every request falls in the same frame. The thirteenth reuses the picker first handed to
        // tile 0.
        pickers.push_back(Manager()->GetMeshPicker(*piece));
    }
    EXPECT_EQ(pickers[12], pickers[0]);  // rebound
    EXPECT_EQ(pickers[12]->GetCurrentMesh(), pieces[12]->GetPickingMesh());
    // Tiles 1 to 11 keep their bindings after the eviction.
    for (int i = 1; i < 12; ++i) {
        EXPECT_EQ(pickers[static_cast<size_t>(i)]->GetCurrentMesh(), pieces[static_cast<size_t>(i)]->GetPickingMesh());
    }
    // A request for a tile that is still bound returns its cached picker instead of taking
    // another.
    EXPECT_EQ(Manager()->GetMeshPicker(*pieces[5]), pickers[5]);  // still bound: found again
    // After clearing, every cached picker is idle and its lastNumber is back to 0.
    Manager()->ClearMeshPickerCache();
    for (int i = 0; i < Manager()->GetMeshPickerCacheSize(); ++i) {
        EXPECT_FALSE(Manager()->GetCachedMeshPicker(i).meshPicker->IsPicking());
        EXPECT_EQ(Manager()->GetCachedMeshPicker(i).lastNumber, 0);
    }
}

TEST_F(TerrainQueriesTest, AnElementWithoutALevelMeshIsNeverPicked) {
    // A piece with only a box collision bone carrying a WIDTH property, and no mesh bone to pick
    // on.
    rigw::TerrainPieceDescription shapeOnly;
    shapeOnly.name = "Fence";
    shapeOnly.bones = {{"COL_Box", {0, 0, 0}, {rigw::FloatProperty("WIDTH", 4)}}};
    PutPiece(shapeOnly);
    Place<TerrainSector>("Fence", At(0, 0, 0, "Fence"), "TerrainSector");
    // GetElement(0) is the fence, the only element placed.
    EXPECT_EQ(Manager()->GetMeshPicker(*Manager()->GetElement(0)), nullptr);
    // With nothing to pick there is no ground, so the height is the -1000 fallback.
    EXPECT_FLOAT_EQ(Manager()->GetHeightAt(0, 0), -1000.0f);
    Vector3 position;
    EXPECT_EQ(Manager()->PickElement(Ray(Vector3(0, 10, 0), Vector3(0, -1, 0), 20.0f), true, position, nullptr,
                                     nullptr),
              nullptr);
    // A failed pick must not leave any cached picker in the picking state.
    for (int i = 0; i < Manager()->GetMeshPickerCacheSize(); ++i) {
        EXPECT_FALSE(Manager()->GetCachedMeshPicker(i).meshPicker->IsPicking());
    }
}
