/*
 * Tests for Model and LodModelSimple run against the host graphics backend. Each test builds
 * models from one-triangle test meshes, renders or updates them, and checks the recorded draws,
 * the device's world matrix, the matrix stack and which meshes are still alive. KeyRecorder stands
 * in for a serializer: it logs the keys Model::Serialize visits, and on reading it feeds back a
 * fixed matrix. LodModelTest adds a two-level LodModelSimple and keeps pointers to both meshes so
 * tests can compare them by identity.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "HostTest.h"
#include "Library/Base/Object.h"
#include "Library/Base/String.h"
#include "Library/Graphics/LodModelSimple.h"
#include "Library/Graphics/Model.h"
#include "Library/Math/MathUtil.h"
#include "MathExpect.h"
#include "TestMeshes.h"

namespace {

typedef RenderState RS;

// Records the keys and sections a serialisation visits; reading hands out `matrix`.
class KeyRecorder : public Serializer {
public:
    explicit KeyRecorder(bool reading) : reading(reading) {}
    bool IsWriting() override { return !reading; }
    void Update(const char* key, Object*) override { keys.push_back(key); }
    void Update(const char* key, int*) override { keys.push_back(key); }
    void Update(const char* key, float*) override { keys.push_back(key); }
    void Update(const char* key, bool*) override { keys.push_back(key); }
    void Update(const char* key, String&) override { keys.push_back(key); }
    void Update(const char* key, Vector3*) override { keys.push_back(key); }
    void Update(const char* key, Vector2*) override { keys.push_back(key); }
    void Update(const char* key, Color*) override { keys.push_back(key); }
    void Update(const char* key, Quaternion*) override { keys.push_back(key); }
    void Update(const char* key, Matrix3*) override { keys.push_back(key); }
    // Only the matrix overload moves data. On reading it writes the fixed `matrix` into the
    // object; on writing it captures the object's value. One field thus checks both directions.
    void Update(const char* key, Matrix4* value) override {
        keys.push_back(key);
        if (reading) {
            *value = matrix;
        } else {
            matrix = *value;
        }
    }
    // Sections and their ends are logged as keys too, so a test comparing `keys` also proves that
    // no section was opened.
    void Section(const char* type, const char*) override { keys.push_back(std::string("section ") + type); }
    void SectionEnd() override { keys.push_back("end"); }

    bool reading;
    // Reading tests expect this translation to land in the object. It differs from every value the
    // tests set, so an overwrite is visible.
    Matrix4 matrix = Matrix4::CreateTranslation(1, 2, 3);
    std::vector<std::string> keys;
};

class ModelTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(Graphics()->Init(nullptr));
        // Each test starts with an empty draw record, so it counts only its own draws.
        HostGXClearDraws();
        Reports();
    }

    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }

    // One triangle, drawn as one batch.
    static Mesh* Triangle() {
        Mesh* mesh = MakeTestMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
        // One batch over all three indices as a triangle list, so each mesh a model renders shows
        // up as exactly one recorded draw.
        mesh->AddBatch(0, 0, 3, 0, 1, nullptr, PRIMITIVETYPE_TRIANGLELIST);
        return mesh;
    }
};

TEST_F(ModelTest, MeshesAreDrawnUnderTheModelsMatrix) {
    Model model;
    model.AddMesh(Triangle());
    model.AddMesh(Triangle());
    // The rotation applies first and the translation second, so the model turns about its origin
    // and then moves to (5,0,2).
    const Matrix4 placed = Matrix4::CreateRotationY(Math::HALF_PI) * Matrix4::CreateTranslation(5, 0, 2);
    model.SetMatrix(placed);
    const Matrix4 parent = Matrix4::CreateTranslation(0, 10, 0);
    Graphics()->SetMatrix(parent, MATRIXSTACK_WORLD);
    // The depth is taken before Render so the checks below can prove that Render leaves the stack
    // as deep as it found it.
    const int depth = Graphics()->GetStackDepth(MATRIXSTACK_WORLD);
    model.Render();
    EXPECT_EQ(HostGXGetDraws().size(), 2u);
    // The model's matrix applies first, then what the stack held.
    EXPECT_EQ(Graphics()->GetRenderDevice()->GetWorldMatrix(), placed * parent);
    EXPECT_EQ(Graphics()->GetStackDepth(MATRIXSTACK_WORLD), depth);
    EXPECT_EQ(Graphics()->GetMatrix(MATRIXSTACK_WORLD), parent);

    HostGXClearDraws();
    // A disabled model draws none of its meshes.
    model.Enable(false);
    model.Render();
    EXPECT_TRUE(HostGXGetDraws().empty());
}

TEST_F(ModelTest, AttachedModelsFollowTheirCarrierFromTheirOffset) {
    Model carrier;
    Model rider;
    Model sleeper;
    const Matrix4 offset = Matrix4::CreateTranslation(0, 0, 5);
    // Bone 3 is recorded, but its bone matrix starts as identity, so the rider's placement below
    // comes only from the offset and the carrier's matrix.
    Model::AttachedModel* riding = carrier.AttachModel(&rider, 3, offset);
    EXPECT_EQ(riding->boneIndex, 3);
    EXPECT_TRUE(riding->boneMatrix.IsIdentity());
    // Bone -1 with a quarter turn about Y. It is disabled straight away, so the first Update skips
    // it.
    carrier.AttachModel(&sleeper, -1, Matrix4::CreateRotationY(Math::HALF_PI));
    sleeper.Enable(false);
    rider.AddMesh(Triangle());

    carrier.SetMatrix(Matrix4::CreateRotationY(Math::HALF_PI) * Matrix4::CreateTranslation(10, 0, 0));
    carrier.Update(0.1f);
    // The offset is a point in the carrier's space: turned with it, then moved.
    const Vector3 expected = carrier.GetMatrix() * Vector3(0, 0, 5);
    EXPECT_TRUE(VectorNear(rider.GetMatrix() * Vector3(0, 0, 0), expected, 1e-5f));
    // RotY(π/2) takes (0,0,5) to (5,0,0), and the translation adds 10 on x, giving (15,0,0).
    EXPECT_TRUE(VectorNear(expected, Vector3(15, 0, 0), 1e-5f));
    // A disabled attached model keeps its last matrix.
    EXPECT_TRUE(sleeper.GetMatrix().IsIdentity());
    // The carrier neither draws nor updates what it carries.
    carrier.Render();
    EXPECT_TRUE(HostGXGetDraws().empty());

    // A turning offset turns the rider in place: its origin stays on the carrier's.
    sleeper.Enable(true);
    carrier.Update(0.1f);
    // The offset's quarter turn and the carrier's make half a turn about Y. Local (1,0,0) becomes
    // (-1,0,0), and the carrier's translation then gives (9,0,0), while the origin stays at
    // (10,0,0).
    EXPECT_TRUE(VectorNear(sleeper.GetMatrix() * Vector3(0, 0, 0), Vector3(10, 0, 0), 1e-5f));
    EXPECT_TRUE(VectorNear(sleeper.GetMatrix() * Vector3(1, 0, 0), Vector3(9, 0, 0), 1e-5f));  // half a turn

    // A disabled carrier moves nothing.
    carrier.Enable(false);
    carrier.SetMatrix(Matrix4::CreateTranslation(-50, 0, 0));
    carrier.Update(0.1f);
    // The rider stays at (15,0,0) from the earlier update, even though the carrier now sits at x =
    // -50.
    EXPECT_TRUE(VectorNear(rider.GetMatrix() * Vector3(0, 0, 0), Vector3(15, 0, 0), 1e-5f));

    carrier.DetachModel(riding);
    // Only the sleeper's attachment remains.
    EXPECT_EQ(carrier.GetAttachedModelCount(), 1);
    Model other;
    Model::AttachedModel* foreign = other.AttachModel(&rider, 0, offset);
    // DetachModel only removes handles from its own list, so another model's handle leaves both
    // lists unchanged.
    carrier.DetachModel(foreign);  // not the carrier's: left alone
    EXPECT_EQ(other.GetAttachedModelCount(), 1);
}

TEST_F(ModelTest, BindingsDeleteTheirMeshesUnlessInstanced) {
    Model model;
    Mesh* shared = Triangle();
    shared->SetInstanced(true);
    Mesh* own = Triangle();
    Mesh* third = Triangle();
    model.AddMesh(own);
    model.AddMesh(shared);
    model.AddMesh(third);
    EXPECT_EQ(model.GetMeshCount(), 3);
    EXPECT_EQ(model.FindMesh(shared), 1);
    // A mesh added plainly gets a rigid binding with no bone (-1) and no matrix of its own.
    EXPECT_TRUE(model.GetMeshBinding(0)->rigidBinding);
    EXPECT_EQ(model.GetMeshBinding(0)->boneIndex, -1);
    EXPECT_EQ(model.GetMeshBinding(0)->matrix, nullptr);

    // RemoveMesh returns the index the mesh had. A second call finds nothing and returns -1.
    EXPECT_EQ(model.RemoveMesh(shared), 1);  // instanced: still alive
    EXPECT_EQ(model.RemoveMesh(shared), -1);
    // Removal shifts later meshes down: the third mesh moves from index 2 to index 1.
    EXPECT_EQ(model.GetMesh(1), third);
    model.ChangeMeshAt(1, third);  // replaced by itself: kept
    EXPECT_EQ(model.GetMesh(1), third);
    model.ChangeMeshAt(1, shared);  // the third mesh goes
    EXPECT_EQ(model.GetMesh(1), shared);
    model.RemoveMeshAt(0);  // the own mesh goes
    // Out-of-range indices are ignored: removing at 5 does nothing, and getting at 5 yields null.
    model.RemoveMeshAt(5);
    EXPECT_EQ(model.GetMesh(5), nullptr);
    EXPECT_EQ(model.GetMeshCount(), 1);
    // Non-instanced meshes have been deleted by removal or replacement. The instanced one survives
    // ClearMeshes, so the test renders it to show it is alive and then deletes it itself.
    model.ClearMeshes();
    shared->Render();  // alive
    delete shared;
}

TEST_F(ModelTest, SerialisationIsTheMatrixAlone) {
    Model model;
    model.SetMatrix(Matrix4::CreateTranslation(4, 5, 6));
    KeyRecorder writer(false);
    // Writing visits only the "Matrix" key. The given name opens no section.
    model.Serialize(&writer, "boat");
    EXPECT_EQ(writer.keys, (std::vector<std::string>{"Matrix"}));
    EXPECT_EQ(writer.matrix, Matrix4::CreateTranslation(4, 5, 6));
    KeyRecorder reader(true);
    // Reading replaces the model's matrix with the recorder's fixed translation (1,2,3).
    model.Serialize(&reader, "boat");
    EXPECT_EQ(reader.keys, (std::vector<std::string>{"Matrix"}));
    EXPECT_EQ(model.GetMatrix(), Matrix4::CreateTranslation(1, 2, 3));
}

// ---- Levels of detail ------------------------------------------------------

class LodModelTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        near = Triangle();
        far = Triangle();
        lod.AddMesh(near);
        lod.AddMesh(far);
        // Each level is a distance bound naming a mesh index: level 0 covers distances up to 10
        // with mesh 0, and level 1 covers up to 50 with mesh 1.
        lod.AddLodLevel(10.0f, 0);
        lod.AddLodLevel(50.0f, 1);
    }

    LodModelSimple lod;
    Mesh* near = nullptr;
    Mesh* far = nullptr;
};

TEST_F(LodModelTest, TheFirstLevelFartherThanTheDistanceIsChosen) {
    EXPECT_EQ(lod.GetLodLevel(), 1);  // the last level added, without a mesh yet
    EXPECT_EQ(lod.GetCurrentMesh(), nullptr);
    struct Case {
        float distance;
        int level;
        Mesh* mesh;
    };
    // Distance 10 equals level 0's bound and still picks it, so the bound is inclusive. Distance
    // 100 passes every bound and gives level 2, which has no mesh.
    for (const Case& c : {Case{5, 0, near}, Case{30, 1, far}, Case{100, 2, nullptr}, Case{10, 0, near}}) {
        // Passing true switches at once, so no last mesh is kept for a transition.
        lod.SetLodDistance(c.distance, true);
        EXPECT_EQ(lod.GetLodLevel(), c.level) << c.distance;
        EXPECT_EQ(lod.GetCurrentMesh(), c.mesh) << c.distance;
        EXPECT_EQ(lod.GetLastMesh(), nullptr);
    }
    lod.ChangeLodLevelDistance(0, 4.0f);
    EXPECT_EQ(lod.GetLodLevelDistance(0), 4.0f);
    // With level 0's bound lowered to 4, distance 5 falls into level 1.
    lod.SetLodDistance(5, true);
    EXPECT_EQ(lod.GetLodLevel(), 1);

    // Beyond the last level nothing is drawn.
    lod.SetLodDistance(100, true);
    lod.Render();
    EXPECT_TRUE(HostGXGetDraws().empty());
}

TEST_F(LodModelTest, AChangeRemembersTheOldMeshForTheTransition) {
    lod.SetLodDistance(5, true);
    // Passing false starts a transition: the old mesh becomes the last mesh and the blend factor
    // starts at 1.
    lod.SetLodDistance(30, false);
    EXPECT_EQ(lod.GetCurrentMesh(), far);
    EXPECT_EQ(lod.GetLastMesh(), near);
    EXPECT_FLOAT_EQ(lod.GetBlendFactor(), 1.0f);
    // The blend factor falls at 2 per second: 1 - 2 × 0.2 = 0.6. The next step, 0.6 - 0.8, goes
    // below 0, so it clamps to 0 and drops the last mesh.
    lod.Update(0.2f);
    EXPECT_FLOAT_EQ(lod.GetBlendFactor(), 0.6f);
    EXPECT_EQ(lod.GetLastMesh(), near);
    lod.Update(0.4f);  // below 0
    EXPECT_EQ(lod.GetBlendFactor(), 0.0f);
    EXPECT_EQ(lod.GetLastMesh(), nullptr);

    // Landing exactly on 0 keeps the last mesh.
    lod.SetLodDistance(5, false);
    // Two steps of 0.25 give 1 - 0.5 - 0.5 = 0 exactly. That is not below 0, so the last mesh is
    // kept.
    lod.Update(0.25f);
    lod.Update(0.25f);
    EXPECT_EQ(lod.GetBlendFactor(), 0.0f);
    EXPECT_EQ(lod.GetLastMesh(), far);
    lod.SetLodDistance(6, false);  // the same level: nothing changes
    EXPECT_EQ(lod.GetLastMesh(), far);
}

TEST_F(LodModelTest, TheCurrentMeshIsDrawnOpaqueWithDepthWrites) {
    // These are the opposite of what Render should leave (depth writes off, blending on), so the
    // checks show Render set the states itself.
    Graphics()->ApplyState(RenderState(RS::ZWRITE, 0, -1), false);
    Graphics()->ApplyState(RenderState(RS::ALPHA_BLENDING, 1, -1), false);
    lod.SetLodDistance(30, true);
    lod.SetMatrix(Matrix4::CreateTranslation(0, 0, 7));
    lod.Render();
    EXPECT_EQ(HostGXGetDraws().size(), 1u);
    EXPECT_EQ(Graphics()->GetRenderState(RS::ZWRITE, -1).GetInt(), 1);
    EXPECT_EQ(Graphics()->GetRenderState(RS::ALPHA_BLENDING, -1).GetInt(), 0);
    EXPECT_EQ(Graphics()->GetRenderState(RS::DESTINATION_BLEND, -1).GetInt(), RS::BLEND_INVSOURCEALPHA);
    EXPECT_EQ(Graphics()->GetRenderDevice()->GetWorldMatrix(), Matrix4::CreateTranslation(0, 0, 7));
}

TEST_F(LodModelTest, ResetForgetsTheMeshesWithoutDeletingThem) {
    lod.SetLodDistance(5, true);
    // Reset empties the mesh and level lists and sets the level back to 0 without deleting the
    // meshes. The test therefore renders and deletes them itself.
    lod.Reset();
    EXPECT_EQ(lod.GetMeshCount(), 0);
    EXPECT_EQ(lod.GetLodLevelCount(), 0);
    EXPECT_EQ(lod.GetLodLevel(), 0);
    EXPECT_EQ(lod.GetCurrentMesh(), nullptr);
    near->Render();  // alive: still the caller's
    delete near;
    delete far;
}

}  // namespace
