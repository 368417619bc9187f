/*
 * Tests screen-point picking of a model's meshes. SetUp sets the projection and view matrices, and
 * the pixel rays in the tests rely on them. Each test begins a pass on a model, picks at a pixel,
 * reads the nearest mesh index and intersection, then ends the pass. The tests check that the
 * nearest hit across meshes wins and a null mesh is passed over, that the model is deformed once
 * before its meshes are read, and that ending a pass clears the results.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HostTest.h"
#include "TestMeshes.h"
#include "Library/Collision/ModelPicker.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Model.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector2.h"

namespace {

// A unit quad at depth z whose front faces -z, moved sideways by x.
Mesh* Quad(float z, float x = 0.0f) {
    // Triangle 0 (0 1 2) lies below the diagonal and triangle 1 (2 1 3) above it, so the ray
    // through (0.25, 0.25) hits primitive 0 when x is 0.
    return MakeTestMesh({{x, 0, z}, {x, 1, z}, {x + 1, 0, z}, {x + 1, 1, z}}, {0, 1, 2, 2, 1, 3});
}

// A model whose pose puts its meshes back under the origin: its rest pose
// lies 50 to the side. Counts its deformations.
class PosedModel : public Model {
public:
    void DeformMeshes() override {
        ++deformations;
        for (int i = 0; i < GetMeshCount(); ++i) {
            const float z = 2.0f + static_cast<float>(i);
            // Four vertices of seven floats each, position first, so mesh i sits at depth 2 + i.
            // Mesh 0 is therefore the nearest, and both meshes leave their rest position 50 to the
            // side.
            const std::vector<float> posed = {0, 0, z, 1, 1, 1, 1, 0, 1, z, 1, 1, 1, 1,
                                              1, 0, z, 1, 1, 1, 1, 1, 1, z, 1, 1, 1, 1};
            GetMesh(i)->GetVertexUnit()->Fill(posed.data(), TestMeshLayout(), 0, 4, LOCKFLAG_SAFE);
        }
    }

    int deformations = 0;
};

// The camera 10 before the origin looks along +z through (0.25, 0.25): the
// middle pixel's ray.
class ModelPickerTest : public HostTest {
protected:
    // This pixel's ray is the one through (0.25, 0.25).
    static constexpr float CENTRE_X = 320.0f;
    static constexpr float CENTRE_Y = 228.0f;

    void SetUp() override {
        HostTest::SetUp();
        GraphicsManager* graphics = GraphicsManager::Instance();
        ASSERT_TRUE(graphics->Init(nullptr));
        Matrix4 projection;
        projection.BuildPerspective(Math::PI * 0.25f, 4.0f / 3.0f, 2.0f, 2000.0f, true);
        Matrix4 view;
        view.BuildLookAt(Vector3(0.25f, 0.25f, -10), Vector3(0.25f, 0.25f, 0), Vector3(0, 1, 0));
        graphics->SetMatrix(projection, MATRIXSTACK_PROJECTION);
        graphics->SetMatrix(view, MATRIXSTACK_VIEW);
        Reports();
    }

    ModelPicker picker;
};

}  // namespace

TEST_F(ModelPickerTest, TheNearestHitOfAllMeshesWins) {
    Model model;
    model.AddMesh(Quad(5));  // behind mesh 1
    model.AddMesh(Quad(2));
    model.AddMesh(nullptr);
    model.AddMesh(Quad(1, 3));  // beside the ray
    // This puts mesh 1 at world depth 12 and mesh 0 at 15, while mesh 3 spans x 3 to 4 and misses
    // the ray.
    model.SetMatrix(Matrix4::CreateTranslation(0, 0, 10));
    picker.BeginPicking(&model);
    ASSERT_TRUE(picker.Pick(Vector2(CENTRE_X, CENTRE_Y), 0.0f));
    int mesh = -1;
    ASSERT_TRUE(picker.GetNearestMeshIndex(mesh));
    EXPECT_EQ(mesh, 1);
    MeshPicker::Intersection hit;
    ASSERT_TRUE(picker.GetNearestIntersection(hit));
    EXPECT_EQ(hit.primitiveNumber, 0);
    EXPECT_EQ(std::vector<int>(hit.indices, hit.indices + 3), (std::vector<int>{0, 1, 2}));
    // In the mesh's space: from z = -20 to z = 2.
    EXPECT_NEAR(hit.distance, 22.0f, 1e-4f);
    EXPECT_NEAR(hit.barycentricCoordinates[0], 0.5f, 1e-5f);
    picker.EndPicking();

    // Nothing under the top-left pixel.
    picker.BeginPicking(&model);
    EXPECT_FALSE(picker.Pick(Vector2(0, 0), 0.0f));
    EXPECT_FALSE(picker.GetNearestMeshIndex(mesh));
    // A failed query sets the index to -1 rather than leaving it unchanged.
    EXPECT_EQ(mesh, -1);
    picker.EndPicking();
    EXPECT_EQ(Reports(), "");
}

TEST_F(ModelPickerTest, TheModelIsPosedBeforeItsMeshesAreRead) {
    PosedModel model;
    model.AddMesh(Quad(2, 50));
    model.AddMesh(Quad(3, 50));
    picker.BeginPicking(&model);
    ASSERT_TRUE(picker.Pick(Vector2(CENTRE_X, CENTRE_Y), 0.0f));
    // One Pick deforms the model exactly once.
    EXPECT_EQ(model.deformations, 1);
    int mesh = -1;
    ASSERT_TRUE(picker.GetNearestMeshIndex(mesh));
    // Only the posed vertices lie under the ray, so this hit shows the deformation ran before the
    // meshes were read.
    EXPECT_EQ(mesh, 0);
    picker.EndPicking();
}

TEST_F(ModelPickerTest, EndingForgetsTheResult) {
    Model model;
    model.AddMesh(Quad(2));
    // No pass has begun yet, so there is no model to pick.
    EXPECT_FALSE(picker.Pick(Vector2(CENTRE_X, CENTRE_Y), 0.0f));  // no model yet
    picker.BeginPicking(&model);
    ASSERT_TRUE(picker.Pick(Vector2(CENTRE_X, CENTRE_Y), 0.0f));
    picker.EndPicking();
    int mesh = 7;
    EXPECT_FALSE(picker.GetNearestMeshIndex(mesh));
    EXPECT_EQ(mesh, -1);
    MeshPicker::Intersection hit;
    hit.primitiveNumber = 9;
    hit.distance = 3.0f;
    EXPECT_FALSE(picker.GetNearestIntersection(hit));
    // A failed query zeroes the intersection: its primitive number, indices, weights and distance.
    EXPECT_EQ(hit.primitiveNumber, 0);
    EXPECT_EQ(hit.indices[1], 0);
    EXPECT_EQ(hit.barycentricCoordinates[0], 0.0f);
    EXPECT_EQ(hit.distance, 0.0f);
    // Ended, the model is forgotten.
    EXPECT_FALSE(picker.Pick(Vector2(CENTRE_X, CENTRE_Y), 0.0f));
}
