/*
 * Exercises TerrainElement through the TerrainWorldTest fixture. It covers factory registration,
 * reading settings into a transform, an archetype and a manager entry, level-of-detail distances,
 * cross-fades and sort keys, opacity and visibility when drawing, collision through the
 * archetype's shapes, Reset releasing the archetype, and vegetation sway. PutTree stores a piece
 * description that an element's "Archetype" setting later finds by name. DrawnMeshes counts the
 * draw calls made by rendering one element. Most tests put a piece, place an element, set the
 * distance reference, and call Update before checking transparency or drawing, since some state
 * changes only there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Library/Base/Factory.h"
#include "Library/GameElements/GameElementBase.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Math/Ray.h"
#include "Library/Math/Sphere.h"
#include "Library/Terrain/TerrainRenderer.h"
#include "MathExpect.h"
#include "TerrainWorldTest.h"

using rigw::FloatProperty;
using rigw::IntProperty;
using rigw::TextProperty;

namespace {

class TerrainElementTest : public TerrainWorldTest {
protected:
    // A tree of two level meshes (grids of 10 at 2 m) and a trunk cylinder of radius 2, height 6.
    void PutTree(const char* lod = "0,30,1000") {
        // The "LOD" text lists the level distances 0, 30 and 1000. Two mesh bones give the two
        // drawn levels. RADIUS 4 and HEIGHT 6 give the trunk that the collision test sees as 8
        // wide and 6 high.
        rigw::TerrainPieceDescription piece;
        piece.name = "Tree";
        piece.properties = {TextProperty("LOD", lod)};
        piece.bones = {{"Tree_L0", {0, 2, 0}, {}},
                       {"Tree_L1", {0, 2, 0}, {}},
                       {"COL_Cylinder", {0, 0, 0}, {FloatProperty("RADIUS", 4), FloatProperty("HEIGHT", 6)}}};
        PutPiece(piece);
    }

    // Draws the element alone and counts the meshes drawn.
    static u64 DrawnMeshes(TerrainElement& element) {
        // The renderer lives in its own scope, so every draw it issues up to its destruction is
        // counted before the difference is taken.
        const u64 before = DrawCalls();
        {
            TerrainRenderer renderer(TerrainManager::LIGHTING_MODE_NORMAL, nullptr);
            element.RenderWithRenderer(renderer);
        }
        return DrawCalls() - before;
    }
};

}  // namespace

TEST_F(TerrainElementTest, TheTerrainClassesAreRegisteredAndIndependentOfTheContainer) {
    for (const char* name : {"TerrainElement", "TerrainSector", "TerrainTrigger"}) {
        // The caller owns the created element and deletes it below.
        GameElementBase* element = GenericFactory<GameElementBase, String>::Instance().Create(String(name), false);
        ASSERT_NE(element, nullptr) << name;
        EXPECT_TRUE(element->isIndependent);
        // Each of the three classes is a TerrainElement, and exactly one of IsSector and IsTrigger
        // matches its name.
        EXPECT_EQ(dynamic_cast<TerrainElement*>(element)->IsSector(), std::string(name) == "TerrainSector");
        EXPECT_EQ(dynamic_cast<TerrainElement*>(element)->IsTrigger(), std::string(name) == "TerrainTrigger");
        delete element;
    }
    // A fresh element has no level yet, so it counts as too far, has no bounds and stays
    // unregistered until its settings are read.
    TerrainElement fresh;
    EXPECT_TRUE(fresh.IsTooFar());
    EXPECT_EQ(fresh.GetRenderTestNumber(), -1);
    EXPECT_EQ(fresh.GetSoundType(), TerrainElement::SOUND_TYPE_NONE);
    EXPECT_FALSE(fresh.HasBounds());
    EXPECT_EQ(Manager()->GetElementCount(), 0);  // not registered before its settings
}

TEST_F(TerrainElementTest, SettingsPlaceTheElementTakeItsArchetypeAndRegisterIt) {
    PutTree();
    TerrainElement* tree = Place("Oak", At(3, 1, -2, "folder/Tree.rig",
                                           "\"Rotation\" 0 0.7071068 0 0.7071068\n\"Scaling\" 2 2 2\n\"SoundType\" 5\n"));
    ASSERT_NE(tree->GetArchetype(), nullptr);
    EXPECT_EQ(tree->GetArchetype()->GetName(), "Tree");
    EXPECT_TRUE(VectorNear(tree->matrix.GetTranslation(), Vector3(3, 1, -2), 1e-5f));
    EXPECT_TRUE(VectorNear(tree->matrix * Vector3(1, 0, 0) - Vector3(3, 1, -2), Vector3(0, 0, -1), 1e-5f));
    EXPECT_EQ(tree->GetScaling(), Vector3(2, 2, 2));
    EXPECT_EQ(tree->GetSoundType(), TerrainElement::SOUND_TYPE_3);
    EXPECT_TRUE(tree->WasAddedToManager());
    EXPECT_FALSE(tree->isMatrixDirty);
    ASSERT_EQ(Manager()->GetElementCount(), 1);
    EXPECT_EQ(Manager()->GetElement(0), tree);
    ASSERT_EQ(Manager()->GetArchetypeCount(), 1);
    // The one placed element holds the only reference to the archetype.
    EXPECT_EQ(Manager()->GetArchetypeMapping(0).refCount, 1);
    // Levels 0, 30 and 1000 with the bounding radius added to the far two.
    ASSERT_EQ(tree->GetLodLevelCount(), 3);
    const float radius = tree->GetBoundingSphere().radius;
    EXPECT_GT(radius, 0.0f);
    // Level 0 stays at distance 0. Only the later levels add the bounding radius, and the far one
    // is also stored squared for comparisons.
    EXPECT_FLOAT_EQ(tree->GetLodLevel(0).distance, 0.0f);
    EXPECT_FLOAT_EQ(tree->GetLodLevel(1).distance, 30.0f + radius);
    EXPECT_FLOAT_EQ(tree->GetLodLevel(2).distanceSquared, (1000.0f + radius) * (1000.0f + radius));
    // Level 1 draws the archetype's mesh 0, and picking uses the same mesh.
    EXPECT_EQ(tree->GetLodLevel(1).mesh, tree->GetArchetype()->GetMesh(0));
    EXPECT_EQ(tree->GetPickingMesh(), tree->GetArchetype()->GetMesh(0));
    // Not a sector: bit 31 and the archetype's id.
    EXPECT_EQ(tree->GetSortOrder() & 0xFFFF0000u, TerrainElement::SORT_NOT_SECTOR);
}

TEST_F(TerrainElementTest, ArchetypeNamesDropOnlySlashFoldersAndTheExtension) {
    const struct {
        const char* given;
        const char* trimmed;
    } cases[] = {{"folder/Tree.rig", "Tree"},     {"a/b/Tree", "Tree"},     {"Tree.old.rig", "Tree.old"},
                 {"folder\\Tree", "folder\\Tree"}, {"/Tree", "/Tree"},       {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(TerrainElement::TrimArchetypeFilename(c.given), c.trimmed) << c.given;
    }
    // The untrimmed backslash name finds no archetype, so only a warning is reported.
    Place("Bush", At(0, 0, 0, "folder\\Tree"));
    EXPECT_TRUE(Has(Reports(), "!!Warning!! Archetype 'folder\\Tree' not found!"));
}

TEST_F(TerrainElementTest, TheSameNameInOtherCaseKeepsTheArchetypeAndAnotherReplacesIt) {
    PutTree();
    PutFlatPiece("Rock");
    TerrainElement* element = Place("Oak", At(0, 0, 0, "Tree"));
    const TerrainArchetype* tree = element->GetArchetype();
    // Discards the reports so far, so the checks below see only this read's.
    Reports();
    const float farDistance = element->GetLodLevel(2).distance;
    // "TREE" matches "Tree" without regard to case, so the same archetype is kept.
    ReadSettings(*element, "[TerrainElement] \"Oak\"\n{\n\"Archetype\" \"TREE\"\n}\n", "Oak");
    EXPECT_EQ(element->GetArchetype(), tree);
    // Reading the same archetype again must not add the radius to the far distance a second time.
    EXPECT_FLOAT_EQ(element->GetLodLevel(2).distance, farDistance);  // the radius counted once
    EXPECT_FALSE(Has(Reports(), "Replacing"));
    EXPECT_EQ(Manager()->GetElementCount(), 1);  // re-registered, not added twice

    ReadSettings(*element, "[TerrainElement] \"Oak\"\n{\n\"Archetype\" \"Rock\"\n}\n", "Oak");
    EXPECT_TRUE(Has(Reports(), "Replacing archetype 'Tree' with 'Rock'!"));
    EXPECT_EQ(element->GetArchetype()->GetName(), "Rock");
    // Replacing drops Tree's count to 0, yet FindArchetype still finds it, because archetypes are
    // cached.
    EXPECT_EQ(Manager()->FindArchetype("Tree")->refCount, 0);  // cached, released
    EXPECT_EQ(Manager()->FindArchetype("Rock")->refCount, 1);
}

TEST_F(TerrainElementTest, AnElementTheGameDataRefusesReadsNothingMoreAndIsNeverDrawnNorHit) {
    TerrainHooks hooks;
    // The hooks allow 2 upgrades and record each asked element as "name:upgrades".
    hooks.allowedUpgrades = 2;
    PutTree();
    // An upgrade of 1 is refused. The element keeps that value but reads no archetype or position,
    // is not registered, is never hit and draws nothing.
    TerrainElement* refused = Place("Shed", At(4, 0, 0, "Tree", "\"Upgrades\" 1\n"));
    EXPECT_EQ(hooks.asked, std::vector<std::string>{"Shed:1"});
    EXPECT_EQ(refused->GetUpgrades(), 1);
    EXPECT_EQ(refused->GetArchetype(), nullptr);
    EXPECT_EQ(refused->matrix.GetTranslation(), Vector3::ZERO);
    EXPECT_EQ(Manager()->GetElementCount(), 0);
    EXPECT_FALSE(refused->IntersectsSphere(Sphere(Vector3::ZERO, 100.0f)));
    EXPECT_EQ(DrawnMeshes(*refused), 0u);

    TerrainElement* built = Place("Barn", At(4, 0, 0, "Tree", "\"Upgrades\" 2\n"));
    EXPECT_NE(built->GetArchetype(), nullptr);
    EXPECT_EQ(Manager()->GetElementCount(), 1);
}

TEST_F(TerrainElementTest, ALevelOverrideKeepsOnlyDistancesThatHaveAMesh) {
    PutFlatPiece("Bush");
    // The override names three distances, but the flat piece has one mesh, so only two levels
    // remain: level 0 without a mesh and level 1 with it.
    TerrainElement* bush = Place("Bush", At(0, 0, 0, "Bush", "\"LODoverride\" \"0,50,200\"\n"));
    EXPECT_EQ(bush->GetLodOverride(), "0,50,200");
    ASSERT_EQ(bush->GetLodLevelCount(), 2);
    EXPECT_EQ(bush->GetLodLevel(0).mesh, nullptr);
    EXPECT_FLOAT_EQ(bush->GetLodLevel(0).distance, 0.0f);
    EXPECT_NE(bush->GetLodLevel(1).mesh, nullptr);
    EXPECT_FLOAT_EQ(bush->GetLodLevel(1).distance, 50.0f + bush->GetBoundingSphere().radius);
    // Within 50 plus the radius the mesh shows; beyond it nothing.
    bush->SetLodDistanceReference(Vector3(40, 0, 0), true);
    EXPECT_EQ(bush->GetCurrentLodLevel(), 1);
    EXPECT_FALSE(bush->IsTooFar());
    bush->SetLodDistanceReference(Vector3(80, 0, 0), true);
    EXPECT_EQ(bush->GetCurrentLodLevel(), 2);
    EXPECT_TRUE(bush->IsTooFar());
}

TEST_F(TerrainElementTest, WithoutLevelsAnElementIsTooFarBeyondExactlyAThousand) {
    rigw::TerrainPieceDescription marker;
    marker.name = "Marker";
    marker.bones = {{"COL_Sphere", {0, 0, 0}, {FloatProperty("RADIUS", 2)}}};
    PutPiece(marker);
    TerrainElement* element = Place("Marker", At(0, 0, 0, "Marker"));
    ASSERT_EQ(element->GetLodLevelCount(), 0);
    // Without any level, the collision sphere alone supplies the bounds.
    EXPECT_TRUE(element->HasBounds());  // the shape alone bounds it
    const Vector3 centre = element->GetBoundingSphere().position;
    // With no levels the limit is 1000 from the bounding centre: at 1000 the element is still
    // near, and at 1000.1 it is too far.
    element->SetLodDistanceReference(centre + Vector3(1000, 0, 0), true);
    EXPECT_FALSE(element->IsTooFar());
    element->SetLodDistanceReference(centre + Vector3(1000.1f, 0, 0), true);
    EXPECT_TRUE(element->IsTooFar());
    EXPECT_EQ(DrawnMeshes(*element), 0u);
}

TEST_F(TerrainElementTest, ALevelChangeCrossFadesForHalfASecondAndAJumpDoesNot) {
    PutTree("0,30,1000");
    TerrainElement* tree = Place("Oak", At(0, 0, 0, "Tree"));
    const Vector3 centre = tree->GetBoundingSphere().position;
    tree->SetLodDistanceReference(centre + Vector3(10, 0, 0), true);
    ASSERT_EQ(tree->GetCurrentLodLevel(), 1);
    Mesh* nearMesh = tree->GetCurrentMesh();
    tree->Update(0.0f);
    EXPECT_FALSE(tree->IsTransparent());

    tree->SetLodDistanceReference(centre + Vector3(100, 0, 0), false);
    EXPECT_EQ(tree->GetCurrentLodLevel(), 2);
    EXPECT_EQ(tree->GetLastMesh(), nearMesh);
    // The fade lasts 0.5 s while the previous level's mesh is kept as the last mesh.
    EXPECT_FLOAT_EQ(tree->GetCurrentTransitionTime(), 0.5f);
    tree->Update(0.3f);
    EXPECT_TRUE(tree->IsTransparent());
    // After 0.3 s the fade is still running, so both meshes are drawn with transparency.
    EXPECT_EQ(DrawnMeshes(*tree), 2u);  // both meshes while fading
    // Another 0.3 s brings the total to 0.6 s, past 0.5. The timer ends at 0, the last mesh is
    // cleared and transparency goes away.
    tree->Update(0.3f);
    EXPECT_FLOAT_EQ(tree->GetCurrentTransitionTime(), 0.0f);
    EXPECT_EQ(tree->GetLastMesh(), nullptr);
    EXPECT_FALSE(tree->IsTransparent());
    EXPECT_EQ(DrawnMeshes(*tree), 1u);

    // Jumping back with true sets the level directly and starts no fade.
    tree->SetLodDistanceReference(centre + Vector3(10, 0, 0), true);
    EXPECT_EQ(tree->GetCurrentLodLevel(), 1);
    EXPECT_EQ(tree->GetLastMesh(), nullptr);
    EXPECT_FLOAT_EQ(tree->GetCurrentTransitionTime(), 0.0f);
}

TEST_F(TerrainElementTest, OpacityBelowOneMakesTransparentAndZeroDrawsNothing) {
    PutFlatPiece("Rock");
    TerrainElement* rock = Place("Rock", At(0, 0, 0, "Rock"));
    // Puts the reference 5 above the rock, so its one mesh level is current and drawable.
    rock->SetLodDistanceReference(Vector3(0, 5, 0), true);
    for (const auto& [opacity, transparent, drawn] :
         {std::tuple{1.0f, false, 1u}, std::tuple{0.999f, true, 1u}, std::tuple{0.0f, true, 0u}}) {
        rock->SetOpacity(opacity);
        rock->Update(0.0f);
        EXPECT_EQ(rock->IsTransparent(), transparent) << opacity;
        // Any opacity below 1 makes the rock transparent, and opacity 0 draws nothing.
        EXPECT_EQ(DrawnMeshes(*rock), drawn) << opacity;
    }
    rock->SetOpacity(1.0f);
    // Hiding draws nothing even at full opacity.
    rock->SetVisible(false);
    EXPECT_EQ(DrawnMeshes(*rock), 0u);
}

TEST_F(TerrainElementTest, TheSortKeyClampsDistancesAndReversesThemForStamps) {
    PutFlatPiece("Rock");
    PutFlatPiece("Decal", {IntProperty("ISSTAMP", 1)});
    TerrainElement* rock = Place("Rock", At(0, 0, 0, "Rock"));
    TerrainElement* decal = Place("Decal", At(0, 0, 0, "Decal"));
    const Vector3 centre = rock->GetBoundingSphere().position;
    const struct {
        float distance;
        uint32_t bits;
    } cases[] = {{10.0f, 100}, {255.0f, 65025}, {256.0f, 65535}, {1000.0f, 65535}};
    for (const auto& c : cases) {
        rock->SetLodDistanceReference(centre + Vector3(c.distance, 0, 0), true);
        EXPECT_EQ(rock->GetSortOrder() & TerrainElement::SORT_DISTANCE_MASK, c.bits) << c.distance;
    }
    // The stamp bit is set by Update, so a stamp's first frame sorts like any other element.
    decal->SetLodDistanceReference(centre + Vector3(10, 0, 0), true);
    EXPECT_EQ(decal->GetSortOrder() & TerrainElement::SORT_DISTANCE_MASK, 100u);
    // Update sets the stamp bit from the archetype's ISSTAMP property.
    decal->Update(0.0f);
    EXPECT_NE(decal->GetSortOrder() & TerrainElement::SORT_STAMP, 0u);
    decal->SetLodDistanceReference(centre + Vector3(10, 0, 0), false);
    // Once flagged as a stamp, the element stores 65535 minus the squared distance, so nearer
    // stamps sort later.
    EXPECT_EQ(decal->GetSortOrder() & TerrainElement::SORT_DISTANCE_MASK, 65535u - 100u);
    // The level of detail goes into bits 28-29.
    EXPECT_EQ((decal->GetSortOrder() & TerrainElement::SORT_LOD_MASK) >> TerrainElement::SORT_LOD_SHIFT, 1u);
}

TEST_F(TerrainElementTest, CollisionQueriesUseTheArchetypesShapesPlacedForTheElement) {
    PutTree();
    // The tree stands at x = 10 with scaling 1, so the trunk box spans x from 6 to 14 and y from 0
    // to 6.
    TerrainElement* tree = Place("Oak", At(10, 0, 0, "Tree", "\"Scaling\" 1 1 1\n"));
    // The trunk: a box 8 wide and 6 high standing on (10, 0, 0).
    EXPECT_TRUE(tree->IsInside(Vector3(10, 3, 0)));
    EXPECT_TRUE(tree->IsInside(Vector3(13.5f, 1, 0)));
    EXPECT_FALSE(tree->IsInside(Vector3(10, 7, 0)));
    // A sphere of radius 1.5 at x = 15 reaches x = 13.5, inside the box. At x = 20 it reaches only
    // 18.5.
    EXPECT_TRUE(tree->IntersectsSphere(Sphere(Vector3(15, 3, 0), 1.5f)));
    EXPECT_FALSE(tree->IntersectsSphere(Sphere(Vector3(20, 3, 0), 1.5f)));
    EXPECT_TRUE(tree->IntersectsRay(Ray(Vector3(0, 3, 0), Vector3(1, 0, 0), 20.0f)));
    // The list starts with one entry, so the single hit is appended after it.
    std::vector<CollisionPrimitive::IntersectionInfo> hits(1);
    EXPECT_TRUE(tree->GetSphereIntersection(Sphere(Vector3(15, 3, 0), 1.5f), hits));
    EXPECT_EQ(hits.size(), 2u);  // appended

    CollisionPrimitive::IntersectionInfo info;
    EXPECT_TRUE(tree->GetRayIntersection(Ray(Vector3(0, 3, 0), Vector3(1, 0, 0), 20.0f), info));
    EXPECT_NEAR(info.position.x, 6.0f, 1e-4f);  // the near face; the distance is the box's push-out
    // The ray runs from x = 0 to x = 20 and enters at x = 6, so it ends 14 inside.
    EXPECT_NEAR(info.distance, 14.0f, 1e-4f);
    EXPECT_FALSE(tree->GetRayIntersection(Ray(Vector3(0, 30, 0), Vector3(1, 0, 0), 20.0f), info));
    // A miss writes 1000000 into the distance, whether the ray passes above the trunk or points
    // away from it.
    EXPECT_FLOAT_EQ(info.distance, 1000000.0f);
    EXPECT_FALSE(tree->GetRayIntersection(Ray(Vector3(10, 3, -20), Vector3(0, 0, -1), 5.0f), info));
    EXPECT_FLOAT_EQ(info.distance, 1000000.0f);
}

TEST_F(TerrainElementTest, ResetReleasesTheArchetypeSoNoMeshOfAFreedArchetypeStaysReachable) {
    PutTree();
    // With caching off, releasing the last reference deletes the archetype outright.
    Manager()->EnableArchetypeCaching(false);
    TerrainElement* tree = Place("Oak", At(0, 0, 0, "Tree"));
    tree->SetLodDistanceReference(Vector3(0, 0, 5), true);
    ASSERT_NE(tree->GetCurrentMesh(), nullptr);
    ASSERT_EQ(Manager()->GetArchetypeCount(), 1);
    // Reset clears the levels, meshes, bounds and render test number together, so nothing drawn
    // can reach the deleted archetype's meshes.
    tree->Reset();
    EXPECT_EQ(Manager()->GetArchetypeCount(), 0);  // released and, uncached, deleted
    EXPECT_EQ(tree->GetArchetype(), nullptr);
    EXPECT_EQ(tree->GetLodLevelCount(), 0);
    EXPECT_EQ(tree->GetCurrentMesh(), nullptr);
    EXPECT_EQ(tree->GetPickingMesh(), nullptr);
    EXPECT_FALSE(tree->HasBounds());
    EXPECT_EQ(tree->GetRenderTestNumber(), -1);
    EXPECT_EQ(DrawnMeshes(*tree), 0u);
}

TEST_F(TerrainElementTest, VegetationSwaysWithAPhaseOfItsOwn) {
    // ANIMTYPE 2 marks the piece as vegetation.
    PutFlatPiece("Reed", {IntProperty("ANIMTYPE", 2)});
    TerrainElement* a = Place("ReedA", At(0, 0, 0, "Reed"));
    TerrainElement* b = Place("ReedB", At(5, 0, 0, "Reed"));
    EXPECT_EQ(a->GetAnimType(), TerrainArchetype::ANIMTYPE_VEGETATION);
    // Each element starts at its own time between 0 and 1000, so neighbours sway out of step.
    EXPECT_NE(a->GetCurrentTime(), b->GetCurrentTime());
    EXPECT_GE(a->GetCurrentTime(), 0.0f);
    EXPECT_LE(a->GetCurrentTime(), 1000.0f);
    a->Update(1.0f);
    // t is taken after Update, so it includes the 1 s step. Matrix entry 4 carries the sway 0.005
    // · sin(0.5 t cos t).
    const float t = 0.09f * a->GetCurrentTime();
    EXPECT_NEAR(a->GetRenderMatrix().entry[4], 0.005f * std::sin(0.5f * t * std::cos(t)), 1e-6f);
}
