/*
 * Tests body-part lookup and picking on a model built in the fixture from mesh descriptions, plus
 * a position element read from settings. SetUp writes a one-bone seal file of four flat strips
 * over six materials, creates a rig model from that file and moves it one unit back along Z. The
 * picking tests aim a camera straight at a world point and pick at the screen's centre. Body parts
 * come from mesh and material names, looked up per mesh and batch.
 */
#include "Game/GameElements/PickableGameModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Game/GameElements/PositionElement.h"
#include "Game/GameModelTest.h"
#include "Library/Base/Factory.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/RenderTarget.h"
#include "SettingsText.h"

namespace {

using Part = PickableGameModel;

// A seal of flat quads facing +Z, one bone: "Seal_Head" (x -3..-1, two
// materials), "Seal_Body" (x 1..3, materials Mat_Tail below and Mat_Fur
// above), "Blob" (x 5..7, two groups of one material, so two batches for one
// material entry) and "Dot" (a 0.04 wide quad at x 9, Mat_Eyes).
class PickableGameModelTest : public GameModelTest {
protected:
    void SetUp() override {
        GameModelTest::SetUp();
        rigw::ModelFileDescription file;
        // Materials are indexed in this order, and each Strip call lists the material index of
        // each of its quads.
        file.materials = {{"Mat_Nose", -1, {}}, {"Mat_Back", -1, {}}, {"Mat_Tail", -1, {}},
                          {"Mat_Fur", -1, {}},  {"Mat_Ears_L", -1, {}}, {"Mat_Eyes", -1, {}}};
        rigw::SkeletonDescription skeleton;
        skeleton.name = "Seal";
        // There is one root bone, with parent -1, and every strip binds to it.
        skeleton.bones.push_back({});
        skeleton.bones[0].name = "Seal";
        skeleton.bones[0].parent = -1;
        file.skeletons = {skeleton};
        file.meshes = {Strip("Seal_Head", -3.0f, 2.0f, {0, 1}), Strip("Seal_Body", 1.0f, 2.0f, {2, 3}),
                       Strip("Blob", 5.0f, 2.0f, {4, 4}), Strip("Dot", 9.0f, 0.04f, {5})};
        rigw::ModelDescription model;
        model.name = "Seal";
        model.skeleton = 0;
        model.meshes = {0, 1, 2, 3};
        file.models = {model};
        // Written where the <CP>/models path below finds it.
        Put("common/models/Seal.rig", file);
        seal = std::make_unique<PickableGameModel>(Models()->CreateRigModel("Seal", "<CP>/models/Seal.rig", false));
        // Because of this move to z -1, picked positions must come out at z -1.
        seal->SetMatrix(Matrix4::CreateTranslation(0.0f, 0.0f, -1.0f));
    }
    void TearDown() override {
        seal.reset();
        GameModelTest::TearDown();
    }

    // Quads of the given side stacked upwards from y 0 at x..x+side, one group per quad.
    static rigw::MeshDescription Strip(const char* name, float x, float side, const std::vector<int>& materials) {
        rigw::MeshDescription mesh;
        mesh.name = name;
        mesh.vertexType = {{rigw::Real32, "Position", 3}, {rigw::Real32, "Normal", 3}};
        int binding = -1;
        for (size_t q = 0; q < materials.size(); ++q) {
            const int first = mesh.vertexCount;
            for (int corner = 0; corner < 4; ++corner) {
                // Bit 0 of the corner picks the right edge and bit 1 the top edge. Corners 0 to 3
                // are then bottom-left, bottom-right, top-left and top-right, and indices 0 1 2
                // and 2 1 3 keep both triangles wound the same way.
                const double s = (corner & 1) ? 1 : 0, t = (corner & 2) ? 1 : 0;
                mesh.vertexValues.insert(mesh.vertexValues.end(),
                                         {x + s * side, (static_cast<double>(q) + t) * side, 0.0, 0.0, 0.0, 1.0});
                ++mesh.vertexCount;
            }
            mesh.indices16.insert(mesh.indices16.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
            const int material = materials[q];
            if (q == 0 || material != materials[q - 1]) {
                mesh.materialBindings.push_back(material);
                ++binding;
            }
            // The values 2*q and 2 match the two triangles that each quad adds.
            mesh.groups.push_back({binding, static_cast<int32_t>(2 * q), 2});
        }
        rigw::MeshDescription::BoneBinding bone;
        bone.boneName = "Seal";
        // A bone box of ±20 on each axis encloses every strip used here.
        for (int c = 0; c < 3; ++c) {
            bone.obbMin[c] = -20.0f;
            bone.obbMax[c] = 20.0f;
        }
        mesh.boneBindings.push_back(bone);
        return mesh;
    }

    // The camera 10 units in front of the point; the pointer at the screen's middle.
    static Vector2 AimAt(const Vector3& point) {
        LookAt(point + Vector3(0.0f, 0.0f, 10.0f), point);
        const RenderTarget* target = GraphicsManager::Instance()->GetRenderTarget();
        return Vector2(target->GetWidth() / 2.0f, target->GetHeight() / 2.0f);
    }
    Part::TBodyPart PickAt(const Vector3& point) {
        const Vector2 pointer = AimAt(point);
        return seal->DoPickTest(pointer.x, pointer.y);
    }

    std::unique_ptr<PickableGameModel> seal;
};

// Arguments are mesh then batch. On the body mesh, batch 0 (Mat_Tail) gives Tail and batch 1
// (Mat_Fur) gives nothing. Mesh 4 lies past the last mesh and gives Unknown.
TEST_F(PickableGameModelTest, MeshAndMaterialNamesGiveTheBodyParts) {
    EXPECT_EQ(seal->GetBodyPart(0, 0), Part::EBodyPartHead);
    EXPECT_EQ(seal->GetBodyPart(0, 1), Part::EBodyPartHead);
    EXPECT_EQ(seal->GetBodyPart(1, 0), Part::EBodyPartTail);
    EXPECT_EQ(seal->GetBodyPart(1, 1), Part::EBodyPartUnknown);
    EXPECT_EQ(seal->GetBodyPart(2, 0), Part::EBodyPartEars);
    // Blob's second batch has no material entry of its own.
    EXPECT_EQ(seal->GetBodyPart(2, 1), Part::EBodyPartUnknown);
    EXPECT_EQ(seal->GetBodyPart(3, 0), Part::EBodyPartEyes);
    EXPECT_EQ(seal->GetBodyPart(4, 0), Part::EBodyPartUnknown);
}

// The head's upper quad uses Mat_Back yet still counts as Head. On the body, the lower quad is
// Tail and the upper one Unknown. On Blob, only the first batch gives Ears, and x 0 falls in the
// gap between the head and the body.
TEST_F(PickableGameModelTest, ThePointerPicksThePartOfTheBatchItHits) {
    EXPECT_EQ(PickAt(Vector3(-2.0f, 3.0f, -1.0f)), Part::EBodyPartHead);
    EXPECT_EQ(PickAt(Vector3(2.0f, 1.0f, -1.0f)), Part::EBodyPartTail);
    EXPECT_EQ(PickAt(Vector3(2.0f, 3.0f, -1.0f)), Part::EBodyPartUnknown);
    EXPECT_EQ(PickAt(Vector3(6.0f, 1.0f, -1.0f)), Part::EBodyPartEars);
    EXPECT_EQ(PickAt(Vector3(6.0f, 3.0f, -1.0f)), Part::EBodyPartUnknown);
    EXPECT_EQ(PickAt(Vector3(0.0f, 1.0f, -1.0f)), Part::EBodyPartUnknown);  // between the meshes
}

// When nothing is hit, the outputs are left as they were. At (2,2), every hit around the pointer
// lies on the flat body strip, so the average stays at (2,2,-1) with a +Z normal.
TEST_F(PickableGameModelTest, PickDataAveragesTheHitsAroundThePointer) {
    Vector3 position(9.0f, 9.0f, 9.0f), normal(9.0f, 9.0f, 9.0f);
    seal->CalculatePickData(AimAt(Vector3(0.0f, 1.0f, -1.0f)), position, normal);
    EXPECT_EQ(position, Vector3(9.0f, 9.0f, 9.0f));  // nothing hit: unchanged
    EXPECT_EQ(normal, Vector3(9.0f, 9.0f, 9.0f));

    seal->CalculatePickData(AimAt(Vector3(2.0f, 2.0f, -1.0f)), position, normal);
    EXPECT_NEAR(position.x, 2.0f, 1e-3f);
    EXPECT_NEAR(position.y, 2.0f, 1e-3f);
    EXPECT_NEAR(position.z, -1.0f, 1e-4f);
    EXPECT_NEAR(normal.z, 1.0f, 1e-5f);

    // The dot is hit only at the pointer itself.
    const Vector3 dot(9.013f, 0.017f, -1.0f);
    // Since the Dot strip is only 0.04 wide, the average is that single hit, with no drift towards
    // the neighbouring misses.
    seal->CalculatePickData(AimAt(dot), position, normal);
    EXPECT_NEAR(position.x, dot.x, 1e-4f);
    EXPECT_NEAR(position.y, dot.y, 1e-4f);
    EXPECT_NEAR(position.z, dot.z, 1e-4f);
    EXPECT_NEAR(normal.z, 1.0f, 1e-5f);
}

struct NameCase {
    const char* name;
    Part::TBodyPart part;
};

// FindBodyPartFromName searches within longer names. GetBodyPartFromString needs the exact part
// name including its case, so tail is refused.
TEST_F(PickableGameModelTest, NamesMatchTheFirstPartInValueOrder) {
    const NameCase cases[] = {
        {"Seal_Head", Part::EBodyPartHead},         {"Mat_Tail", Part::EBodyPartTail},
        {"Mat_Fur", Part::EBodyPartUnknown},        {"RabbitEars", Part::EBodyPartUnknown},
        {"Mat_RABBITEARS_01", Part::EBodyPartUnknown}, {"Ears_L", Part::EBodyPartEars},
        {"Rear_RearLegs", Part::EBodyPartRearLegs}, {"Rear_Top", Part::EBodyPartRear},
        {"frontlegs", Part::EBodyPartFrontLegs},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(seal->FindBodyPartFromName(c.name), c.part) << c.name;
    }
    EXPECT_EQ(Part::GetBodyPartFromString("Tail"), Part::EBodyPartTail);
    EXPECT_EQ(Part::GetBodyPartFromString("tail"), Part::EBodyPartUnknown);
    EXPECT_EQ(Part::GetBodyPartFromString("Back"), Part::EBodyPartBack);
    EXPECT_EQ(Part::GetBodyPartFromString("Unknown"), Part::EBodyPartUnknown);
}

// The body strip lies within x 1..3 and y 0..4, yet its box reaches 7.5 = 1.5 × 5 on both checked
// axes about the origin.
TEST_F(PickableGameModelTest, MeshBoundsAreEnlargedForAnimatedPoses) {
    const Mesh* body = seal->GetModel()->GetMesh(1);
    // Quads x 1..3, y 0..4: the far corner (3, 4, 0) is 5 from the origin.
    EXPECT_NEAR(body->GetAABB().maxVertex.x, 7.5f, 1e-4f);
    EXPECT_NEAR(body->GetAABB().minVertex.y, -7.5f, 1e-4f);
}

// Created by name through the factory, which must yield a PositionElement. The matrix is read as
// 16 numbers with the translation 4 5 6 in the fourth group, and it is the only key written back.
// Update and Render must run without a model.
TEST(PositionElementTest, TheMatrixIsReadFromSettings) {
    std::unique_ptr<GameElementBase> created(GenericFactory<GameElementBase, String>::Instance().Create("PositionElement", true));
    PositionElement* element = dynamic_cast<PositionElement*>(created.get());
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(ReadSettings(*element,
                             "[PositionElement] \"Door\"\n{\n\"Matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 4 5 6 1\n}\n", "Door"));
    EXPECT_EQ(element->GetMatrix().GetTranslation(), Vector3(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(KeysOf(WriteSettings(*element, "Door")), "Matrix\n");
    element->Update(1.0f);
    element->Render();
}

}  // namespace

// Meshes whose vertices all stand on one point have spheres of radius 0; the
// model's sphere grown over two of them at the same point stays a point.
TEST_F(PickableGameModelTest, MeshesOfZeroRadiusAtOneCentreKeepAPointSphere) {
    rigw::ModelFileDescription file;
    file.materials = {{"Mat_Fur", -1, {}}};
    rigw::SkeletonDescription skeleton;
    skeleton.name = "Pebble";
    skeleton.bones.push_back({});
    skeleton.bones[0].name = "Seal";
    skeleton.bones[0].parent = -1;
    file.skeletons = {skeleton};
    file.meshes = {Strip("Pebble_A", 2.0f, 0.0f, {0}), Strip("Pebble_B", 2.0f, 0.0f, {0})};
    rigw::ModelDescription model;
    model.name = "Pebble";
    model.skeleton = 0;
    model.meshes = {0, 1};
    file.models = {model};
    Put("common/models/Pebble.rig", file);
    // A local model is built separately from the fixture's seal, which SetUp has already made.
    PickableGameModel pebble(Models()->CreateRigModel("Pebble", "<CP>/models/Pebble.rig", false));
    ASSERT_EQ(pebble.GetModel()->GetMeshCount(), 2);
    pebble.CreateBoundingVolumes();
    const Sphere& sphere = pebble.GetModelBoundingSphere();
    EXPECT_FLOAT_EQ(sphere.radius, 0.0f);
    EXPECT_NEAR((sphere.position - Vector3(2.0f, 0.0f, 0.0f)).GetLength(), 0.0f, 1e-6f);
}
