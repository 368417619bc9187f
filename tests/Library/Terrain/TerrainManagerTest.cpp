/*
 * Tests the terrain manager through the TerrainWorldTest fixture, which puts pieces, places
 * elements from settings text and collects the manager's report lines. Each test registers
 * elements or triggers and drives the manager with RebuildTree, Update, UpdateTriggers, Reset or
 * Exit. It then checks counts, draw lists, caches and report lines. PutTrigger must run before
 * PlaceTrigger, since the placed trigger names the piece PutTrigger made. Walker is the watched
 * object for the triggers, and TriggerLog records the CheckTrigger callbacks in the order they
 * arrive.
 */
#include <gtest/gtest.h>

#include <string>

#include "Library/Base/IPositionable.h"
#include "Library/Graphics/ProjectiveShadow.h"
#include "MathExpect.h"
#include "TerrainWorldTest.h"

using rigw::FloatProperty;
using rigw::IntProperty;

namespace {

class TerrainManagerTest : public TerrainWorldTest {
protected:
    // Registers the Trigger_Sphere piece, whose only bone, COL_Sphere, carries a RADIUS of 0.5;
    // PlaceTrigger elements name this piece, so it must exist first.
    void PutTrigger() {
        rigw::TerrainPieceDescription sphere;
        sphere.name = "Trigger_Sphere";
        sphere.bones = {{"COL_Sphere", {0, 0, 0}, {FloatProperty("RADIUS", 0.5)}}};
        PutPiece(sphere);
    }
    // A trigger sphere of radius 2 at (x, 0, z).
    TerrainTrigger* PlaceTrigger(const char* name, float x, float z) {
        // The settings text adds a uniform Scaling of 8 to the piece, and the element is made as a
        // TerrainTrigger, so it is counted among the triggers, not the elements.
        return Place<TerrainTrigger>(name, At(x, 0, z, "Trigger_Sphere", "\"Scaling\" 8 8 8\n"));
    }
};

// Something that moves: the watched object of the triggers.
class Walker : public IPositionable {
public:
    const Matrix4& GetMatrix() const override { return matrix; }
    void SetMatrix(const Matrix4& m) override { matrix = m; }
    // Only the translation changes and y stays 0, so the trigger tests below move the walker in x
    // and z alone.
    void MoveTo(float x, float z) { matrix.SetTranslation(x, 0, z); }
    Matrix4 matrix;
};

// Records what CheckTrigger calls back.
class TriggerLog {
public:
    // Each callback appends its kind and the trigger's name plus a space, so a run of calls reads
    // back as one string.
    void OnActive(float, TerrainTrigger* trigger, void*) { calls += "active:" + Name(trigger) + " "; }
    void OnInactive(float, TerrainTrigger* trigger, void*) { calls += "inactive:" + Name(trigger) + " "; }
    // A null trigger, which CheckTrigger passes for a name it does not know, is recorded as null.
    static std::string Name(TerrainTrigger* trigger) { return trigger ? trigger->GetName() : "null"; }
    std::string calls;
};

}  // namespace

TEST_F(TerrainManagerTest, TheTreeDepthGrowsWithEveryFourfoldOfElements) {
    PutFlatPiece("Rock", {}, 2.0f);
    // Expected depth per element count: 1 with no elements, then one level more each time the
    // count reaches a power of four, e.g. 4 elements give 3 and 16 give 4.
    const struct {
        int elements;
        int depth;
    } cases[] = {{0, 1}, {1, 2}, {3, 2}, {4, 3}, {15, 3}, {16, 4}};
    int placedCount = 0;
    for (const auto& c : cases) {
        // placedCount carries over between cases, so each case adds only the rocks missing up to
        // its count; rock i goes to x = (i % 4) * 10, z = (i / 4) * 10, filling a 4 by 4 grid row
        // by row.
        for (; placedCount < c.elements; ++placedCount) {
            Place(("Rock" + std::to_string(placedCount)).c_str(),
                  At(static_cast<float>(placedCount % 4) * 10, 0, static_cast<float>(placedCount / 4) * 10, "Rock"));
        }
        // Reading the reports here drops the older lines, so the depth line checked below comes
        // from this rebuild.
        Reports();
        Manager()->RebuildTree(true);
        EXPECT_TRUE(Has(Reports(), "Quadtree Objects: " + std::to_string(c.elements) + " Depth: " +
                                       std::to_string(c.depth) + "\n"));
        // The root node exists only when at least one element was filed.
        EXPECT_EQ(Manager()->GetQuadtree().GetRootNode() != nullptr, c.elements > 0);
    }
    // Sixteen rocks of 2 m on a 10 m grid: the root's box is their union.
    EXPECT_TRUE(VectorNear(Manager()->GetBoundingBox().minVertex, Vector3(-1, -0.5f, -1), 1e-5f));
    // Rock 15 sits at (30, 0, 30), so the far corner is 30 + 1 on x and z, and every rock's box
    // spans y from -0.5 to 0.5.
    EXPECT_TRUE(VectorNear(Manager()->GetBoundingBox().maxVertex, Vector3(31, 0.5f, 31), 1e-5f));
}

TEST_F(TerrainManagerTest, WithNoElementTheTreeIsEmptyAndUpdateDrawsNothing) {
    Manager()->RebuildTree(true);
    EXPECT_EQ(Manager()->GetQuadtree().GetRootNode(), nullptr);
    // With nothing filed the box is inverted, its minimum x above its maximum x.
    EXPECT_GT(Manager()->GetBoundingBox().minVertex.x, Manager()->GetBoundingBox().maxVertex.x);
    LookAt(Vector3(0, 10, -20), Vector3::ZERO);
    // An Update over an empty tree leaves both draw lists empty.
    Manager()->Update(0.1f);
    EXPECT_TRUE(Manager()->GetOpaqueList().empty());
    EXPECT_TRUE(Manager()->GetTransparentList().empty());
}

TEST_F(TerrainManagerTest, ElementsWithoutGeometryStayOutOfTheTree) {
    PutFlatPiece("Rock", {}, 2.0f);
    // Lost names a piece that was never put, so it is registered but has no geometry.
    Place("Lost", At(500, 0, 500, "NoSuchPiece"));
    Place("Rock", At(0, 0, 0, "Rock"));
    Manager()->RebuildTree(true);
    EXPECT_EQ(Manager()->GetElementCount(), 2);
    // Both count as elements, but only the rock is filed in the quadtree.
    EXPECT_EQ(Manager()->GetQuadtree().GetObjectCount(), 1);
    // The missing piece's empty box widens nothing.
    EXPECT_TRUE(VectorNear(Manager()->GetBoundingBox().maxVertex, Vector3(1, 0.5f, 1), 1e-5f));
}

TEST_F(TerrainManagerTest, RegistrationAndRemovalKeepTheListsAsTheyMustBe) {
    PutFlatPiece("Rock", {}, 2.0f);
    PutTrigger();
    TerrainElement* rock = Place("Rock", At(0, 0, 0, "Rock"));
    TerrainTrigger* trigger = PlaceTrigger("Gate", 0, 0);
    EXPECT_EQ(Manager()->GetElementCount(), 1);
    EXPECT_EQ(Manager()->GetTriggerCount(), 1);
    // Registered twice as new, it stands twice.
    Manager()->UpdateElement(*rock, false);
    EXPECT_EQ(Manager()->GetElementCount(), 2);
    // One RemoveElement takes out a single registration, so the Update below still lists the rock
    // once.
    Manager()->RemoveElement(*rock);

    LookAt(Vector3(0, 10, -20), Vector3::ZERO);
    Manager()->Update(0.1f);
    // The camera looks at the origin, where the rock stands, so its one remaining registration
    // gives exactly one opaque entry.
    ASSERT_EQ(Manager()->GetOpaqueList().size(), 1u);
    Remove(trigger);  // a trigger leaves the lists alone
    EXPECT_EQ(Manager()->GetTriggerCount(), 0);
    EXPECT_EQ(Manager()->GetOpaqueList().size(), 1u);
    TerrainElement stranger;
    Manager()->RemoveElement(stranger);  // registered nowhere: the lists are emptied
    EXPECT_TRUE(Manager()->GetOpaqueList().empty());
    // A fresh Update refills the lists before the rock's last registration is removed.
    Manager()->Update(0.1f);
    Remove(rock);
    EXPECT_EQ(Manager()->GetElementCount(), 0);
    EXPECT_TRUE(Manager()->GetOpaqueList().empty());
    EXPECT_EQ(Manager()->GetQuadtree().GetRootNode(), nullptr);  // destroyed at once
}

TEST_F(TerrainManagerTest, ACachedArchetypeStaysUntilTheCacheIsCleared) {
    PutFlatPiece("Rock");
    // Each value names one way to clear the cache; every pass places and removes a rock, checks
    // the archetype is still cached, then clears it that way.
    enum Clearing { CLEAR_CACHE, OTHER_FOLDER, DELAYED_LOAD, FINAL_EXIT };
    for (Clearing clearing : {CLEAR_CACHE, OTHER_FOLDER, DELAYED_LOAD, FINAL_EXIT}) {
        // Init runs only when the manager is not initialised, so no pass starts uninitialised and
        // none initialises it twice.
        if (!Manager()->IsInitialised()) {
            Manager()->Init();
        }
        Manager()->SetSectorPath("<CP>/levels/a");
        Remove(Place("Rock", At(0, 0, 0, "Rock")));
        // Streaming clearing labels a failure with the pass's enum value; after its only element
        // is removed the archetype stays cached with a reference count of 0.
        ASSERT_NE(Manager()->FindArchetype("Rock"), nullptr) << clearing;
        EXPECT_EQ(Manager()->FindArchetype("Rock")->refCount, 0);
        Manager()->SetSectorPath("<CP>/LEVELS/A");  // the same folder in other case
        ASSERT_NE(Manager()->FindArchetype("Rock"), nullptr);
        switch (clearing) {
            case CLEAR_CACHE: Manager()->ClearArchetypeCache(); break;
            // A path to a different folder clears the cache, unlike the change of case above.
            case OTHER_FOLDER: Manager()->SetSectorPath("<CP>/levels/b"); break;
            case DELAYED_LOAD: Manager()->LoadDelayedData(); break;
            case FINAL_EXIT: Manager()->Exit(); break;
        }
        EXPECT_EQ(Manager()->FindArchetype("Rock"), nullptr) << clearing;
    }
}

TEST_F(TerrainManagerTest, AnAnimatedArchetypeGoesAtOnceWhenReleasedAndItsElementsPlayIt) {
    // ANIMTYPE 3 together with the Flag animation gives the archetype an animation sampler.
    PutFlatPiece("Flag", {IntProperty("ANIMTYPE", 3)});
    PutAnimation("common/animations/Flag_Animation.rig", "Flag", "Flag_L0");
    TerrainElement* flag = Place("Flag", At(0, 0, 0, "Flag"));
    ASSERT_NE(flag->GetArchetype(), nullptr);
    EXPECT_TRUE(flag->GetArchetype()->HasAnimationSampler());
    EXPECT_NE(flag->GetAnimationSampler(), nullptr);
    ASSERT_TRUE(Manager()->IsArchetypeCachingEnabled());
    Remove(flag);
    EXPECT_EQ(Manager()->FindArchetype("Flag"), nullptr);  // not cached
}

TEST_F(TerrainManagerTest, ExitKeepsTheCacheForTheProgramAndFreesEverythingAtTheEnd) {
    PutFlatPiece("Rock");
    Manager()->Init();  // a scene with a level
    Remove(Place("Rock", At(0, 0, 0, "Rock")));
    // The first Exit after Init keeps the manager initialised and its archetype cache, and writes
    // no final line.
    Manager()->Exit();
    EXPECT_TRUE(Manager()->IsInitialised());
    EXPECT_NE(Manager()->FindArchetype("Rock"), nullptr);
    EXPECT_FALSE(Has(Reports(), "TerrainManager::Exit - Final"));
    EXPECT_EQ(Manager()->GetMeshPickerCacheSize(), 12);
    // A second Exit is the final one: it reports so, empties the archetypes and the mesh picker
    // cache, and switches archetype caching off.
    Manager()->Exit();
    EXPECT_TRUE(Has(Reports(), "TerrainManager::Exit - Final\n"));
    EXPECT_EQ(Manager()->GetArchetypeCount(), 0);
    EXPECT_EQ(Manager()->GetMeshPickerCacheSize(), 0);
    EXPECT_FALSE(Manager()->IsArchetypeCachingEnabled());
}

TEST_F(TerrainManagerTest, ResetReportsWhatIsLeftBehind) {
    PutFlatPiece("Rock");
    PutDistributionMesh("Tuft_L0");
    PutTrigger();
    Place("Rock", At(0, 0, 0, "Rock"));
    PlaceTrigger("Gate", 0, 0);
    ASSERT_NE(Manager()->GetAuxiliaryMesh("Tuft_L0"), nullptr);
    // The mesh is fetched twice, so Reset reports it with a count of 2 beside its name.
    Manager()->GetAuxiliaryMesh("Tuft_L0");
    // Older reports are dropped, so log below holds only what Reset wrote.
    Reports();
    Manager()->Reset();
    const std::string log = Reports();
    EXPECT_TRUE(Has(log, "!!Warning!! There are 1 Auxiliary Meshes remaining:\n     Tuft_L0 (2)\n"));
    EXPECT_TRUE(Has(log, "There are still 1 TerrainElements registered in TerrainManager"));
    EXPECT_TRUE(Has(log, "There are still 1 TerrainTriggers registered in TerrainManager"));
    // After reporting them, Reset also unregisters the remaining elements and auxiliary meshes.
    EXPECT_EQ(Manager()->GetElementCount(), 0);
    EXPECT_EQ(Manager()->GetAuxiliaryMeshCount(), 0);
}

TEST_F(TerrainManagerTest, AnArchetypeWithoutAFileIsReportedOnceAndAMissingMeshLikewise) {
    // Neither name has a file, so both lookups return null and each writes one warning.
    EXPECT_EQ(Manager()->GetArchetype("Nowhere"), nullptr);
    EXPECT_EQ(Manager()->GetAuxiliaryMesh("Nothing"), nullptr);
    const std::string log = Reports();
    EXPECT_TRUE(Has(log, "!!Warning!! Archetype 'Nowhere' not found!\n"));
    EXPECT_TRUE(Has(log, "!!Warning!! Auxiliary mesh 'Nothing' not found!"));
    // A failed lookup adds nothing to the archetype cache.
    EXPECT_EQ(Manager()->GetArchetypeCount(), 0);
    TerrainElement* empty = Place("Empty", "\"Position\" 1 2 3\n");  // no archetype key at all
    // The empty name is looked up and reported like any missing archetype.
    EXPECT_TRUE(Has(Reports(), "!!Warning!! Archetype '' not found!"));
    EXPECT_EQ(empty->GetArchetype(), nullptr);
}

TEST_F(TerrainManagerTest, AShadowIsKeptOnlyWhenTheGameAllowsShadows) {
    TerrainHooks hooks;
    ProjectiveShadow first(0, 0, 0.0f);
    ProjectiveShadow second(0, 0, 0.0f);
    Manager()->SetShadow(&first);
    // With hooks.shadows cleared, the second SetShadow leaves the first shadow in place.
    hooks.shadows = false;
    Manager()->SetShadow(&second);
    EXPECT_EQ(Manager()->GetShadow(), &first);
    // Reset drops the kept shadow.
    Manager()->Reset();
    EXPECT_EQ(Manager()->GetShadow(), nullptr);
}

TEST_F(TerrainManagerTest, UpdateCullsSortsAndDrawsEachListBetweenOneBackupAndOneRestore) {
    // Ground is 40 m and the rest 2 m; TRANSPARENT 2 sends Leaves to the transparent list, and
    // ISSTAMP 1 makes Decal a stamp, drawn in the opaque list.
    PutFlatPiece("Ground", {}, 40.0f);
    PutFlatPiece("Rock", {}, 2.0f);
    PutFlatPiece("Leaves", {IntProperty("TRANSPARENT", 2)}, 2.0f);
    PutFlatPiece("Decal", {IntProperty("ISSTAMP", 1)}, 2.0f);
    Place<TerrainSector>("Ground", At(0, 0, 0, "Ground"), "TerrainSector");
    TerrainElement* nearRock = Place("NearRock", At(0, 0, -5, "Rock"));
    TerrainElement* farRock = Place("FarRock", At(0, 0, 10, "Rock"));
    // Behind lies at z = -60, behind the camera at z = -20, which looks toward the origin.
    TerrainElement* behind = Place("Behind", At(0, 0, -60, "Rock"));
    TerrainElement* nearLeaves = Place("NearLeaves", At(2, 0, -6, "Leaves"));
    TerrainElement* farLeaves = Place("FarLeaves", At(2, 0, 12, "Leaves"));
    TerrainElement* nearDecal = Place("NearDecal", At(-2, 0, -4, "Decal"));
    TerrainElement* farDecal = Place("FarDecal", At(-2, 0, 8, "Decal"));
    LookAt(Vector3(0, 10, -20), Vector3(0, 0, 0));
    Manager()->Update(0.1f);
    Manager()->Update(0.1f);  // the stamps' bit is known from the second frame on
    EXPECT_EQ(behind->GetRenderTestNumber(), -1);  // never reached: not updated either
    const std::vector<TerrainElement*>& opaque = Manager()->GetOpaqueList();
    // Five entries: the sector, two rocks and two decals; Behind is culled and the leaves go to
    // the other list.
    ASSERT_EQ(opaque.size(), 5u);
    EXPECT_TRUE(opaque[0]->IsSector());
    // Rocks run near to far: NearRock is about 18 m from the camera and FarRock about 32 m.
    EXPECT_EQ(opaque[1], nearRock);
    EXPECT_EQ(opaque[2], farRock);
    EXPECT_EQ(opaque[3], farDecal);  // stamps far to near, after the others
    EXPECT_EQ(opaque[4], nearDecal);
    const std::vector<TerrainElement*>& transparent = Manager()->GetTransparentList();
    ASSERT_EQ(transparent.size(), 2u);
    // Transparent entries run far to near: FarLeaves is about 34 m away and NearLeaves about 17 m.
    EXPECT_EQ(transparent[0], farLeaves);
    EXPECT_EQ(transparent[1], nearLeaves);
    // Seven visible: the five opaque and the two transparent entries, without Behind.
    EXPECT_EQ(Manager()->GetVisibleElementCount(), 7);

    GraphicsManager* gm = GraphicsManager::Instance();
    // Culling 2 and z-write 0 are set at index -1 before drawing, so the checks after RenderOpaque
    // show that these values came back.
    gm->ApplyState(RenderState(RenderState::CULLING, 2, -1), true);
    gm->ApplyState(RenderState(RenderState::ZWRITE, 0, -1), true);
    const u64 before = DrawCalls();
    Manager()->RenderOpaque();
    // One draw call per opaque entry.
    EXPECT_EQ(DrawCalls() - before, 5u);
    // Every supported state of the 43 at every index, in one list.
    int supported = 0;
    for (int state = 0; state < RenderState::COUNT; ++state) {
        supported += gm->SupportsState(gm->GetRenderState(static_cast<RenderState::State>(state), 0)) ? 1 : 0;
    }
    // The backup holds more states than are supported at index 0 alone, so it covers more than one
    // index.
    EXPECT_GT(Manager()->GetBackupRenderStates().Count(), supported);
    EXPECT_EQ(gm->GetRenderState(RenderState::CULLING, -1).GetInt(), 2);
    EXPECT_EQ(gm->GetRenderState(RenderState::ZWRITE, -1).GetInt(), 0);
    // The world matrix stack is back to a depth of one after drawing.
    EXPECT_EQ(gm->GetStackDepth(MATRIXSTACK_WORLD), 1);
    Manager()->RenderTransparent();
    // Two more draws, one for each leaves element, seven since before.
    EXPECT_EQ(DrawCalls() - before, 7u);
}

TEST_F(TerrainManagerTest, AnElementComingIntoViewJumpsAndOneSeenBeforeCrossFades) {
    // LOD 0,20,1000 gives the distance bands; the bush is 2 m across.
    PutFlatPiece("Bush", {rigw::TextProperty("LOD", "0,20,1000")}, 2.0f);
    TerrainElement* element = Place("Bush", At(0, 0, 0, "Bush"));
    LookAt(Vector3(0, 50, -200), Vector3::ZERO);
    // From (0, 50, -200) the bush at the origin is about 206 m away.
    Manager()->Update(0.1f);
    EXPECT_EQ(element->GetCurrentLodLevel(), 2);  // beyond 20 plus its radius
    // It came into view this frame, so it takes its level at once, with no transition time.
    EXPECT_FLOAT_EQ(element->GetCurrentTransitionTime(), 0.0f);
    LookAt(Vector3(0, 5, -10), Vector3::ZERO);
    // From (0, 5, -10) it is about 11.2 m away, inside the first 20 m band.
    Manager()->Update(0.1f);
    EXPECT_EQ(element->GetCurrentLodLevel(), 1);
    EXPECT_GT(element->GetCurrentTransitionTime(), 0.0f);
    ASSERT_EQ(Manager()->GetTransparentList().size(), 1u);  // while it fades
    LookAt(Vector3(0, 5, 10), Vector3(0, 5, 20));  // looking away
    Manager()->Update(0.1f);
    LookAt(Vector3(0, 50, -200), Vector3::ZERO);
    // After a frame out of view it counts as newly seen, so the change back to level 2 is again a
    // jump.
    Manager()->Update(0.1f);
    EXPECT_EQ(element->GetCurrentLodLevel(), 2);
    EXPECT_FLOAT_EQ(element->GetCurrentTransitionTime(), 0.0f);  // came into view: jumped
}

TEST_F(TerrainManagerTest, TriggersFollowTheWatchedObjectInAndOut) {
    PutTrigger();
    TerrainTrigger* gate = PlaceTrigger("Gate", 0, 0);
    TerrainTrigger* pier = PlaceTrigger("Pier", 10, 0);
    Walker walker;
    // At x = -10 the walker is outside both Gate at the origin and Pier at x = 10.
    walker.MoveTo(-10, 0);
    Manager()->UpdateTriggers(0.1f, &walker);
    EXPECT_FALSE(gate->isActive);
    EXPECT_FALSE(Manager()->IsTriggerActive("Gate"));

    // (0.5, 0.5) lies inside Gate, and its squared distance to Gate's centre is 0.25 + 0.25 = 0.5,
    // as checked below.
    walker.MoveTo(0.5f, 0.5f);
    Manager()->UpdateTriggers(0.1f, &walker);
    EXPECT_TRUE(gate->isActive);  // entered
    EXPECT_FALSE(gate->wasActive);
    EXPECT_EQ(gate->triggerObject, &walker);
    EXPECT_TRUE(Manager()->IsTriggerActive("Gate"));
    // Pier exists but is not active: FindActiveTrigger searches only the active triggers,
    // FindTrigger all of them.
    EXPECT_EQ(Manager()->FindActiveTrigger("Pier"), nullptr);
    EXPECT_EQ(Manager()->FindTrigger("Pier"), pier);
    EXPECT_FLOAT_EQ(gate->GetSquaredDistance(), 0.5f);

    Manager()->UpdateTriggers(0.1f, &walker);
    EXPECT_TRUE(gate->isActive && gate->wasActive);  // staying

    TriggerLog log;
    // Each delegate binds a TriggerLog member function to the log object.
    const TerrainManager::TriggerDelegate onActive(&log, &TriggerLog::OnActive);
    const TerrainManager::TriggerDelegate onInactive(&log, &TriggerLog::OnInactive);
    // This overload takes only an active callback; Gate is active, so it is called and true is
    // returned.
    EXPECT_TRUE(Manager()->CheckTrigger(0.1f, "Gate", onActive, nullptr));
    // Pier is inactive, so the inactive callback runs and false is returned; an unknown name does
    // the same with a null trigger.
    EXPECT_FALSE(Manager()->CheckTrigger(0.1f, "Pier", onActive, onInactive, nullptr));
    EXPECT_FALSE(Manager()->CheckTrigger(0.1f, "Nobody", onActive, onInactive, nullptr));
    EXPECT_EQ(log.calls, "active:Gate inactive:Pier inactive:null ");

    // (10, 1) is about 10 m from Gate's centre and 1 m from Pier's, so the walker leaves Gate and
    // enters Pier.
    walker.MoveTo(10, 1);
    Manager()->UpdateTriggers(0.1f, &walker);
    EXPECT_FALSE(gate->isActive);  // left
    EXPECT_TRUE(gate->wasActive);
    EXPECT_EQ(gate->triggerObject, &walker);  // kept after it leaves
    EXPECT_TRUE(pier->isActive);

    // Made invisible while active: out of the active list, its own flag kept.
    pier->SetVisible(false);
    Manager()->UpdateTriggers(0.1f, &walker);
    EXPECT_FALSE(Manager()->IsTriggerActive("Pier"));
    EXPECT_TRUE(pier->isActive);
    EXPECT_TRUE(pier->wasActive);
    // One more update clears wasActive as well.
    Manager()->UpdateTriggers(0.1f, &walker);
    EXPECT_FALSE(pier->wasActive);
}

TEST_F(TerrainManagerTest, ADeletedActiveTriggerLeavesTheActiveList) {
    PutTrigger();
    TerrainTrigger* gate = PlaceTrigger("Gate", 0, 0);
    Walker walker;
    // The walker's default-constructed matrix lies within Gate, as the active count of 1 shows.
    Manager()->UpdateTriggers(0.1f, &walker);
    ASSERT_EQ(Manager()->GetActiveTriggerCount(), 1);
    Remove(gate);
    EXPECT_EQ(Manager()->GetActiveTriggerCount(), 0);
    Manager()->UpdateTriggers(0.1f, &walker);  // touches nothing freed
    EXPECT_FALSE(Manager()->IsTriggerActive("Gate"));
}
