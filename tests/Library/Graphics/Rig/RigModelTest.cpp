/*
 * Tests rigged models built from a generated two-bone arm: instantiation from templates, tracker
 * playback, bone posing and sampling, skinning on render, render order, attachments, meshes that
 * cannot be skinned, picking, camera paths and delta animation layers. Before each case the
 * fixture builds a model file and a swing animation in memory, writes them to the test disc and
 * loads both into the scene. Each case then instantiates a model or sampler from a template and
 * starts its trackers. It calls Update to pose the bones and Render or DeformMeshes to skin them,
 * then reads back vertex positions or bone matrices. Expected values are worked by hand from the
 * arm's geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Console/Host/GXHost.h"
#include "Console/Host/OSHost.h"
#include "Library/Collision/ModelPicker.h"
#include "Library/Graphics/Camera.h"
#include "Library/Graphics/CameraPathController.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/Rig/AnimationTracker.h"
#include "Library/Graphics/Rig/RigAnimationSampler.h"
#include "Library/Graphics/Rig/RigFile.h"
#include "Library/Graphics/Rig/RigMesh.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Graphics/Rig/RigModel.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "ModelRuntime/EntryPoints.h"
#include "ModelRuntime/FileInfo.h"
#include "ModelRuntime/Transform.h"
#include "FloatsNear.h"
#include "RigTest.h"

namespace {

using rigw::AnimationDescription;
using rigw::BoneDescription;
using rigw::CurveDescription;
using rigw::MeshDescription;
using rigw::ModelFileDescription;
using rigw::NormalUInt8;
using rigw::Real32;
using rigw::SkeletonDescription;
using rigw::TextureDescription;
using rigw::TrackGroupDescription;
using rigw::TransformTrackDescription;
using rigw::UInt32;
using rigw::UInt8;

// SetUp writes the generated files to the common/ paths and loads them back through these names;
// the camera path test passes the same names.
constexpr const char* ARM_FILE = "<CP>/models/arm.rig";
constexpr const char* ARM_ANIMATION_FILE = "<CP>/animations/arm_swing.rig";

// A quarter turn about z, as a quaternion.
void QuarterTurn(float* q) {
    // Half-angle form: a 90 degree turn about z gives (0, 0, sin 45, cos 45), about (0, 0, 0.7071,
    // 0.7071).
    q[0] = 0.0f;
    q[1] = 0.0f;
    q[2] = std::sin(0.25f * 3.14159265f);
    q[3] = std::cos(0.25f * 3.14159265f);
}

// An arm: "Root" at the origin, "Elbow" one unit along x. Its models:
//   "Arm": one skinned sleeve (two vertices on the elbow, one on the root);
//   "Four": four quads, the second and fourth with an alpha texture;
//   "Shirt": the sleeve with an extra colour of four floats, which the
//   render layout packs (only a deformation buffer can skin it);
//   "Flat": the sleeve without normals (no skinning routine);
//   "Torn": the sleeve with a vertex on bone 2 of its two bindings.
// The animation "Swing" (2 s) turns the elbow a quarter about z.
class RigModelTest : public RigTest {
protected:
    // A failed load or a missing "Arm" template aborts the case here, so every test can use `arm`
    // without checking it.
    void SetUp() override {
        RigTest::SetUp();
        Put("common/models/arm.rig", ArmFile());
        Put("common/animations/arm_swing.rig", ArmAnimationFile());
        ASSERT_NE(Scene()->Load(ARM_FILE, RigScene::LOADFLAG_DEFAULT, false), nullptr);
        ASSERT_NE(Scene()->Load(ARM_ANIMATION_FILE, RigScene::LOADFLAG_DEFAULT, false), nullptr);
        arm = Scene()->GetModelTemplate("Arm");
        ASSERT_NE(arm, nullptr);
    }

    // Declaring Put in this class hides the base class's overloads; the using declaration below
    // keeps them callable.
    void Put(const std::string& path, const std::vector<uint8_t>& bytes) { disc.Write(path, bytes); }
    using RigTest::Put;

    static SkeletonDescription ArmSkeleton() {
        SkeletonDescription skeleton;
        skeleton.name = "Arm";
        BoneDescription root;
        root.name = "Root";
        BoneDescription elbow;
        elbow.name = "Elbow";
        // The elbow's parent is bone 0, the root, and its transform places it one unit along x;
        // this is the (1, 0, 0) translation the tests read back in the rest pose.
        elbow.parent = 0;
        elbow.transform.flags = 1;
        elbow.transform.position[0] = 1.0f;
        skeleton.bones = {root, elbow};
        return skeleton;
    }

    // The sleeve: vertices (0,0,0) on the root, (2,0,0) and (2,1,0) on the
    // elbow; normals along y. `extra` members follow the normal.
    static MeshDescription Sleeve(const char* name, bool withNormal, std::vector<rigw::VertexMemberDescription> extra,
                                  int tornBone = 1) {
        MeshDescription mesh;
        mesh.name = name;
        // Every vertex carries a position, four weights and four bone indices, then the optional
        // normal, then `extra`; vertexValues below must follow the same order.
        mesh.vertexType = {{Real32, "Position", 3}, {NormalUInt8, "BoneWeights", 4}, {UInt8, "BoneIndices", 4}};
        if (withNormal) {
            mesh.vertexType.push_back({Real32, "Normal", 3});
        }
        // Summed widths of the extra members give the count of filler values per vertex; for
        // "ShirtSleeve", one colour of width 4 adds four 0.5s.
        int extraWidth = 0;
        for (const rigw::VertexMemberDescription& member : extra) {
            mesh.vertexType.push_back(member);
            extraWidth += member.width;
        }
        const double positions[3][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}};
        for (int v = 0; v < 3; ++v) {
            mesh.vertexValues.insert(mesh.vertexValues.end(), positions[v], positions[v] + 3);
            // Weight 255 sits in the first slot only, so each vertex follows exactly one bone, the
            // one in the first index slot.
            mesh.vertexValues.insert(mesh.vertexValues.end(), {255, 0, 0, 0});
            // Vertex 0 goes on bone 0, vertex 1 on bone 1 and vertex 2 on `tornBone`; a value of 2
            // names a third bone although only two bindings exist.
            mesh.vertexValues.insert(mesh.vertexValues.end(), {double(v == 0 ? 0 : v == 2 ? tornBone : 1), 0, 0, 0});
            if (withNormal) {
                mesh.vertexValues.insert(mesh.vertexValues.end(), {0, 1, 0});
            }
            for (int e = 0; e < extraWidth; ++e) {
                mesh.vertexValues.push_back(0.5);
            }
        }
        mesh.vertexCount = 3;
        mesh.groups.push_back({0, 0, 1});
        // A single triangle over the three vertices; the picking test relies on its area, x from 0
        // to 2 and y up to x / 2.
        mesh.indices16 = {0, 1, 2};
        // Bindings name the skeleton bones for the vertex bone indices, so index 0 is Root and
        // index 1 is Elbow.
        mesh.boneBindings = {{"Root"}, {"Elbow"}};
        return mesh;
    }

    static TextureDescription Texture(bool alpha) {
        TextureDescription texture;
        texture.fromFileName = alpha ? "art/glass.psd" : "art/cloth.psd";
        texture.width = 2;
        texture.height = 2;
        if (!alpha) {
            // Zeroing the fourth channel's bits and shift drops alpha from the layout, which
            // separates the cloth texture from the glass one.
            texture.layout.bits[3] = 0;
            texture.layout.shifts[3] = 0;
        }
        rigw::MipLevelDescription level;
        // Two pixels of four bytes make a stride of 8, and two rows make the 16 bytes.
        level.stride = 8;
        level.bytes.assign(16, 200);
        texture.images.push_back({level});
        return texture;
    }

    static MeshDescription Quad(const char* name, int material) {
        // Each quad reuses the sleeve geometry; only its material binding differs.
        MeshDescription mesh = Sleeve(name, true, {});
        mesh.materialBindings = {material};
        return mesh;
    }

    static std::vector<uint8_t> ArmFile() {
        ModelFileDescription file;
        file.textures = {Texture(false), Texture(true)};
        file.materials = {{"Cloth", -1, {{"Diffuse", 2}}}, {"Glass", -1, {{"Diffuse", 3}}}, {"C", 0, {}}, {"G", 1, {}}};
        file.skeletons = {ArmSkeleton()};
        // The order here fixes mesh indices 0 to 7, which the model mesh lists below refer to.
        file.meshes = {Sleeve("Sleeve", true, {}),
                       Quad("Q0", 0),
                       Quad("Q1", 1),
                       Quad("Q2", 0),
                       Quad("Q3", 1),
                       Sleeve("ShirtSleeve", true, {{Real32, "DiffuseColor0", 4}}),
                       Sleeve("FlatSleeve", false, {}),
                       Sleeve("TornSleeve", true, {}, 2)};
        for (const char* name : {"Arm", "Four", "Shirt", "Flat", "Torn"}) {
            file.models.push_back({name, 0, {}, {}});
        }
        file.models[0].meshes = {0};
        // Q1 and Q3 bind material 1 (Glass, with the alpha texture), so "Four" has opaque meshes 0
        // and 2 and alpha meshes 1 and 3.
        file.models[1].meshes = {1, 2, 3, 4};
        file.models[2].meshes = {5};
        file.models[3].meshes = {6};
        file.models[4].meshes = {7};
        std::vector<uint8_t> bytes;
        // This uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_TRUE(rigw::MakeModelFile(file, rigw::ModelFileOptions(), bytes));
        return bytes;
    }

    static TrackGroupDescription SwingGroup(const char* model) {
        TrackGroupDescription group;
        group.name = model;
        TransformTrackDescription root;
        root.name = "Root";
        TransformTrackDescription elbow;
        elbow.name = "Elbow";
        // The elbow's position curve holds (1, 0, 0), its rest offset, so the swing only turns the
        // elbow.
        elbow.position = CurveDescription{4, 0, 3, {}, {1, 0, 0}};
        float turned[4];
        QuarterTurn(turned);
        // Orientation runs from the identity quaternion at 0 s to the quarter turn at 2 s; the
        // tests expect 45 degrees at 1 s.
        elbow.orientation = CurveDescription{1, 1, 4, {0.0f, 2.0f}, {0, 0, 0, 1, turned[0], turned[1], turned[2], turned[3]}};
        group.transformTracks = {root, elbow};
        return group;
    }

    // "Lift" turns the elbow about x from 30 to 90 degrees over 2 s.
    static std::vector<uint8_t> LiftAnimationFile() {
        AnimationDescription animation;
        animation.name = "Lift";
        animation.duration = 2.0f;
        TrackGroupDescription group = SwingGroup("Arm");
        // a and b are sin and cos of 15 degrees, the half angle of 30 degrees about x; c and d are
        // those of 45, the half angle of 90.
        const float a = std::sin(3.14159265f / 12.0f), b = std::cos(3.14159265f / 12.0f);
        const float c = std::sin(3.14159265f / 4.0f), d = std::cos(3.14159265f / 4.0f);
        // Only the elbow's orientation is replaced, and the group keeps the name "Arm", so only
        // that model gets a tracker for the lift.
        group.transformTracks[1].orientation = CurveDescription{1, 1, 4, {0.0f, 2.0f}, {a, 0, 0, b, c, 0, 0, d}};
        animation.trackGroups.push_back(group);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(rigw::MakeAnimationFile(animation, rigw::ModelFileOptions(), bytes));
        return bytes;
    }

    static std::vector<uint8_t> ArmAnimationFile() {
        AnimationDescription animation;
        animation.name = "Swing";
        animation.duration = 2.0f;
        // There is one group per model, so each of the five models gets a tracker for "Swing".
        for (const char* model : {"Arm", "Four", "Shirt", "Flat", "Torn"}) {
            animation.trackGroups.push_back(SwingGroup(model));
        }
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(rigw::MakeAnimationFile(animation, rigw::ModelFileOptions(), bytes));
        return bytes;
    }

    RigModel* Make(const char* name) {
        RigModelTemplate* modelTemplate = Scene()->GetModelTemplate(name);
        EXPECT_NE(modelTemplate, nullptr) << name;
        // Returns nullptr when the template is missing, after the EXPECT has reported which name
        // failed.
        return modelTemplate ? modelTemplate->InstantiateModel() : nullptr;
    }

    // Position x, y of each vertex in the unit's first buffer (position first).
    static std::vector<float> Vertices(const Mesh* mesh) {
        VertexUnit* unit = mesh->GetVertexUnit();
        // This is the byte stride of buffer 0; positions are its first member, so the first two
        // floats of each vertex are x and y.
        const int stride = unit->GetDescriptor().GetVertexSize(0);
        std::vector<float> result;
        // A refused read lock yields an empty vector, which Near then reports as a count mismatch.
        if (!unit->Lock(0, 0, unit->GetSize(), LOCKFLAG_READONLY)) {
            return result;
        }
        const unsigned char* data = static_cast<const unsigned char*>(unit->GetLockedData());
        for (int v = 0; v < unit->GetSize(); ++v) {
            float xy[2];
            // memcpy reads the floats without assuming the byte pointer is aligned for float.
            std::memcpy(xy, data + v * stride, sizeof(xy));
            result.insert(result.end(), {xy[0], xy[1]});
        }
        unit->Unlock();
        return result;
    }

    // The sleeve's x, y by the model's skinning matrices: the first vertex
    // on the root, the others on the elbow.
    static std::vector<float> Skinned(const RigModel& model) {
        std::vector<float> result;
        for (int v = 0; v < 3; ++v) {
            Matrix4 m;
            // Vertex 0 uses bone 0 and the other two use bone 1, matching the default bone indices
            // Sleeve writes.
            model.GetCompositeBoneMatrix(v == 0 ? 0 : 1, m);
            const float x = REST[2 * v], y = REST[2 * v + 1];
            // Row-vector convention: x and y multiply the first two rows, and entries 12 and 13
            // add the translation; z is 0 for every sleeve vertex.
            result.push_back(x * m.entry[0] + y * m.entry[4] + 0.0f * m.entry[8] + m.entry[12]);
            result.push_back(x * m.entry[1] + y * m.entry[5] + 0.0f * m.entry[9] + m.entry[13]);
        }
        return result;
    }

    // Rest x, y of the sleeve's three vertices, in the order Sleeve writes them.
    static constexpr float REST[6] = {0, 0, 2, 0, 2, 1};

    static std::vector<float> Translation(const Matrix4& m) { return {m.entry[12], m.entry[13], m.entry[14]}; }

    static ::testing::AssertionResult Near(const std::vector<float>& actual, const std::vector<float>& expected) {
        // Size is checked first because FloatsNear compares as many values as `actual` holds.
        if (actual.size() != expected.size()) {
            return ::testing::AssertionFailure() << actual.size() << " values, " << expected.size() << " expected";
        }
        return FloatsNear(actual.data(), expected.data(), static_cast<int>(actual.size()), 1e-5f);
    }

    // Occurrences of the text in everything reported since the case began.
    int Reported(const std::string& part) {
        reported += Reports();
        int count = 0;
        // Searching again from at + 1 also counts overlapping occurrences.
        for (size_t at = reported.find(part); at != std::string::npos; at = reported.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    // Set by SetUp and never null in a case that gets past it.
    RigModelTemplate* arm = nullptr;
    // Accumulates every Reports() result so that Reported counts across all of its calls within
    // one case.
    std::string reported;
};

// The swing's elbow after t seconds of the 2 s quarter turn: the sleeve's
// (2, 0, 0) turns about the elbow at (1, 0, 0).
const std::vector<float> REST_SLEEVE = {0, 0, 2, 0, 2, 1};

TEST_F(RigModelTest, InstantiatedModelsCarryTheTemplatesMeshesTrackersAndPlacement) {
    // A fresh instance has the template's one mesh, skinned by a deformer without a deformation
    // buffer, one tracker for the loaded swing, and its vertices at rest before any Render;
    // FindRigMesh matches names case-sensitively and gives -1 when a name is absent.
    RigModel* model = arm->InstantiateModel();
    ASSERT_NE(model, nullptr);
    EXPECT_STREQ(model->GetName(), "Arm");
    EXPECT_EQ(model->GetMeshCount(), 1);
    ASSERT_NE(model->GetRigMesh(0), nullptr);
    EXPECT_TRUE(model->GetRigMesh(0)->HasDeformer());
    EXPECT_FALSE(model->GetRigMesh(0)->UsesDeformationBuffer());
    EXPECT_EQ(model->FindRigMesh("Sleeve"), 0);
    EXPECT_EQ(model->FindRigMesh("sleeve"), -1);
    EXPECT_EQ(model->GetAnimationTrackerCount(), 1);
    EXPECT_FALSE(model->GetMeshBinding(0)->rigidBinding);
    EXPECT_EQ(Vertices(model->GetMesh(0)), REST_SLEEVE);
    delete model;
    // A sampler from the same template gets its own tracker for the same animation.
    RigAnimationSampler* sampler = arm->InstantiateAnimationSampler();
    ASSERT_NE(sampler, nullptr);
    EXPECT_EQ(sampler->GetAnimationTrackerCount(), 1);
    delete sampler;
}

TEST_F(RigModelTest, TrackerPlayback) {
    RigModel* model = Make("Arm");
    // The tracker carries the animation file's name, and the model's lookup still finds it when
    // asked in upper case.
    AnimationTracker* tracker = model->GetAnimationTracker("ARM_SWING");
    ASSERT_NE(tracker, nullptr) << "a model's lookup ignores case";
    EXPECT_FALSE(tracker->IsActive());
    EXPECT_FLOAT_EQ(tracker->GetLocalDuration(), 2.0f);

    // With 3 loops, a reverse start begins at the end of the last loop: loop index 2 and local
    // clock 3 × 2 s = 6, running at speed -1.
    tracker->SetLoopCount(3);
    tracker->StartReverse();
    EXPECT_TRUE(tracker->IsActive());
    EXPECT_EQ(tracker->GetLoopIndex(), 2);
    EXPECT_FLOAT_EQ(tracker->GetLocalClock(), 6.0f);
    EXPECT_FLOAT_EQ(tracker->GetSpeed(), -1.0f);
    tracker->Stop();
    EXPECT_FALSE(tracker->IsActive());

    struct Case {
        int loops;
        bool finished;
    };
    // Five updates of 0.5 s reach 2.5 s, past the 2 s duration; a single loop has finished by
    // then, while a count of 0 leaves the tracker unfinished.
    for (Case c : {Case{1, true}, Case{0, false}}) {
        RigModel* fresh = Make("Arm");
        AnimationTracker* played = fresh->GetAnimationTracker(0);
        played->SetLoopCount(c.loops);
        played->StartForward();
        EXPECT_FALSE(played->IsFinished());
        for (int frame = 0; frame < 5; ++frame) {
            fresh->Update(0.5f);
        }
        EXPECT_EQ(played->IsFinished(), c.finished) << c.loops << " loops";
        delete fresh;
    }
    delete model;
}

TEST_F(RigModelTest, ASamplerWithInactiveTrackersKeepsTheRestPose) {
    RigAnimationSampler* sampler = arm->InstantiateAnimationSampler();
    ASSERT_NE(sampler, nullptr);
    // Unlike the model's lookup, the sampler's lookup matches only the exact lower-case name.
    EXPECT_EQ(sampler->GetAnimationTracker(String("ARM_SWING")), nullptr) << "a sampler's lookup is case-sensitive";
    AnimationTracker* tracker = sampler->GetAnimationTracker(String("arm_swing"));
    ASSERT_NE(tracker, nullptr);
    // With no active tracker, Update returns false and the elbow stays at its rest translation,
    // unturned.
    EXPECT_FALSE(sampler->Update(1.0f));
    Matrix4 elbow;
    sampler->GetPosedBoneMatrix(1, elbow);
    EXPECT_EQ(Translation(elbow), (std::vector<float>{1, 0, 0}));
    EXPECT_FLOAT_EQ(elbow.entry[0], 1.0f);

    tracker->Start(0.0f);
    EXPECT_TRUE(sampler->Update(1.0f));
    // The clock advanced through both updates, including the one that returned false: 1 + 1 = 2.
    EXPECT_FLOAT_EQ(sampler->GetClock(), 2.0f);
    sampler->GetPosedBoneMatrix(1, elbow);
    EXPECT_LT(elbow.entry[0], 0.999f) << "the elbow has turned";
    Matrix4 none;
    // An index outside the skeleton yields the identity matrix.
    sampler->GetPosedBoneMatrix(-1, none);
    EXPECT_EQ(none, Matrix4::IDENTITY);
    delete sampler;
}

TEST_F(RigModelTest, ATrackerWithoutControlDoesNothing) {
    RigModel* model = Make("Arm");
    // This animation has no track groups, so nothing in it can drive the model's bones.
    rig::animation bare = {"Bare", 1.0f, 0.1f, 1.0f, 0, nullptr};
    RigAnimation animation(&bare);
    animation.SetName("Bare");
    AnimationTracker tracker(model, &animation);
    EXPECT_FALSE(tracker.HasControl());
    // Building the tracker reports the missing track group once.
    EXPECT_EQ(Reported("no track group"), 1);
    // Without control each of these calls is a no-op: the tracker stays inactive and finished,
    // with zero weight, duration and loop count, even after SetWeight(1).
    tracker.SetWeight(1.0f);
    tracker.StartReverse();
    tracker.EaseIn(0, 1, 0, 0, 1, 1);
    EXPECT_FALSE(tracker.IsActive());
    EXPECT_TRUE(tracker.IsFinished());
    EXPECT_EQ(tracker.GetWeight(), 0.0f);
    EXPECT_EQ(tracker.GetDuration(), 0.0f);
    EXPECT_EQ(tracker.GetLoopCount(), 0);
    delete model;
}

TEST_F(RigModelTest, BoneQueriesAnswerTheRestPoseUntilSampled) {
    RigModel* model = Make("Arm");
    Matrix4 elbow;
    model->GetPosedBoneMatrix(1, elbow);
    EXPECT_EQ(Translation(elbow), (std::vector<float>{1, 0, 0}));
    // The skeleton has only bones 0 and 1, so -1, 2 and 100 all fall outside it and give the
    // identity for both queries.
    for (int bone : {-1, 2, 100}) {
        Matrix4 m, c;
        model->GetPosedBoneMatrix(bone, m);
        model->GetCompositeBoneMatrix(bone, c);
        EXPECT_EQ(m, Matrix4::IDENTITY) << bone;
        EXPECT_EQ(c, Matrix4::IDENTITY) << bone;
    }
    // Starting at 2 s, the end of the swing, and then updating by 0 poses the elbow without
    // advancing the clock.
    model->GetAnimationTracker(0)->Start(2.0f);
    model->Update(0.0f);
    model->GetPosedBoneMatrix(1, elbow);
    // A 90 degree turn about z puts cos 90 = 0 in entry 0 and sin 90 in entry 1; only the size of
    // entry 1 is checked.
    EXPECT_NEAR(elbow.entry[0], 0.0f, 1e-5f) << "a quarter turn at the end of the swing";
    EXPECT_NEAR(std::fabs(elbow.entry[1]), 1.0f, 1e-5f);
    delete model;
}

// Worked by hand: after t of the 2 s swing the elbow stays at (1, 0, 0),
// turned by t x 45 degrees about z, and carries the sleeve's (2, 0, 0) and
// (2, 1, 0) about it; the root's vertex stays. A sampler poses the same bone.
TEST_F(RigModelTest, TheSwingTurnsTheSleeveAboutTheElbow) {
    // h = sin 45 = cos 45. At clock 1 the turn is 45 degrees: (2, 0) lies (1, 0) from the elbow
    // and turns to (h, h), giving (1 + h, h); (2, 1) lies (1, 1) away and turns to (0, 2h), giving
    // (1, 2h). At clock 2 the turn is 90 degrees, which gives (1, 1) and (0, 1).
    const float h = std::sqrt(0.5f);
    struct Case {
        float clock;
        std::vector<float> sleeve;
    };
    const Case cases[] = {{0.0f, {0, 0, 2, 0, 2, 1}},
                          {1.0f, {0, 0, 1 + h, h, 1, 2 * h}},
                          {2.0f, {0, 0, 1, 1, 0, 1}}};
    RigModel* model = Make("Arm");
    RigAnimationSampler* sampler = arm->InstantiateAnimationSampler();
    ASSERT_NE(sampler, nullptr);
    for (const Case& c : cases) {
        // Starting at the case's clock and then calling Update(0) poses at exactly that time, for
        // the model and the sampler alike.
        model->GetAnimationTracker(0)->Start(c.clock);
        model->Update(0.0f);
        sampler->GetAnimationTracker(0)->Start(c.clock);
        ASSERT_TRUE(sampler->Update(0.0f));
        Matrix4 posed, sampled;
        model->GetPosedBoneMatrix(1, posed);
        sampler->GetPosedBoneMatrix(1, sampled);
        // The swing turns 45 degrees per second, so the expected angle is clock × pi / 4.
        const float turn = c.clock * 3.14159265f / 4.0f;
        for (const Matrix4& elbow : {posed, sampled}) {
            EXPECT_TRUE(Near(Translation(elbow), {1, 0, 0})) << c.clock;
            EXPECT_NEAR(elbow.entry[0], std::cos(turn), 1e-5f) << c.clock;
            EXPECT_NEAR(elbow.entry[1], std::sin(turn), 1e-5f) << c.clock;
        }
        // Render skins the vertices from the pose that Update produced.
        model->Render();
        EXPECT_TRUE(Near(Vertices(model->GetMesh(0)), c.sleeve)) << c.clock;
    }
    delete sampler;
    delete model;
}

TEST_F(RigModelTest, RenderSkinsOncePerPose) {
    RigModel* model = Make("Arm");
    model->GetAnimationTracker(0)->Start(2.0f);
    model->Update(0.0f);
    // Update poses the bones but leaves the vertex unit at rest; only Render writes to it.
    EXPECT_EQ(Vertices(model->GetMesh(0)), REST_SLEEVE) << "skinned when drawn";
    model->Render();
    const std::vector<float> posed = Vertices(model->GetMesh(0));
    ASSERT_EQ(posed.size(), 6u);
    EXPECT_EQ(posed, Skinned(*model));
    EXPECT_NE(posed, REST_SLEEVE);
    // Skinning moved the vertices, so the mesh's bounding volumes are left dirty.
    EXPECT_TRUE(model->GetMesh(0)->AreBoundingVolumesDirty());

    // A second Render of the same pose does not skin again: marked vertices stay.
    VertexUnit* unit = model->GetMesh(0)->GetVertexUnit();
    // Overwriting vertex 0's position marks it; a second skin of this pose would restore (0, 0).
    const float marker[3] = {9, 9, 9};
    ASSERT_TRUE(unit->Lock(0, 0, 1, LOCKFLAG_SAFE));
    std::memcpy(unit->GetLockedData(), marker, sizeof(marker));
    unit->Unlock();
    model->Render();
    EXPECT_EQ(Vertices(model->GetMesh(0))[0], 9.0f);

    // With auto-deform off, posing back to the start leaves the marker in place through Render;
    // only the explicit DeformMeshes writes the rest pose back.
    model->DisableAutoDeform(true);
    model->GetAnimationTracker(0)->Start(0.0f);
    model->Update(0.0f);
    model->Render();
    EXPECT_EQ(Vertices(model->GetMesh(0))[0], 9.0f) << "nothing skinned while auto-deform is off";
    model->DeformMeshes();
    EXPECT_EQ(Vertices(model->GetMesh(0)), REST_SLEEVE);
    delete model;
}

TEST_F(RigModelTest, PoseBoneRebuildsTheSkinningMatrices) {
    RigModel* model = Make("Arm");
    model->GetAnimationTracker(0)->Start(0.0f);
    model->Update(0.0f);
    // A pose set directly on the elbow, outside any tracker.
    Matrix4 moved = Matrix4::IDENTITY;
    moved.entry[13] = 3.0f;  // the elbow lifted by 3, unturned
    model->PoseBone(1, moved);
    model->DeformMeshes();
    Matrix4 composite;
    model->GetCompositeBoneMatrix(1, composite);
    EXPECT_FLOAT_EQ(composite.entry[13], 3.0f) << "the skinning matrix follows the posed bone";
    const std::vector<float> vertices = Vertices(model->GetMesh(0));
    // The skinned vertices agree with the rebuilt composite matrices, so DeformMeshes used the
    // pose set by PoseBone.
    EXPECT_EQ(vertices, Skinned(*model));
    EXPECT_NE(vertices, REST_SLEEVE);
    delete model;
}

// The processor draws the meshes in that order: each draw reads the
// positions of one mesh's vertex unit.
TEST_F(RigModelTest, OpaqueMeshesDrawBeforeAlphaMeshes) {
    RigModel* model = Make("Four");
    ASSERT_EQ(model->GetMeshCount(), 4);
    // Opaque meshes 0 and 2 come first, then alpha meshes 3 and 1.
    EXPECT_EQ(model->GetRenderOrder(), (std::vector<int>{0, 2, 3, 1}));
    auto Drawn = [model] {
        // Records are cleared before each Render, so only that draw's position arrays are mapped
        // back to mesh indices.
        const DrawnArray before = ClearGraphicsRecords();
        model->Render();
        std::vector<int> meshes;
        for (const DrawnArray& drawn : DrawnPositionArrays(before)) {
            meshes.push_back(MeshDrawnFrom(*model, drawn));
        }
        return meshes;
    };
    EXPECT_EQ(Drawn(), (std::vector<int>{0, 2, 3, 1}));
    // Flipping reverses the whole list; UpdateRenderOrder then rebuilds the opaque-first order.
    model->FlipRenderOrder();
    EXPECT_EQ(model->GetRenderOrder(), (std::vector<int>{1, 3, 2, 0}));
    EXPECT_EQ(Drawn(), (std::vector<int>{1, 3, 2, 0}));
    model->UpdateRenderOrder();
    EXPECT_EQ(Drawn(), (std::vector<int>{0, 2, 3, 1}));
    delete model;
}

TEST_F(RigModelTest, ADisabledModelNeitherAdvancesNorMovesItsAttachments) {
    RigModel* model = Make("Arm");
    Model carried;
    // The carried model follows bone 1, the elbow, with no offset.
    model->AttachModel(&carried, 1, Matrix4::IDENTITY);
    model->Enable(false);
    model->Update(1.0f);
    // While disabled, Update(1) neither advances the clock nor places the attachment, which keeps
    // its identity matrix.
    EXPECT_EQ(model->GetClock(), 0.0f);
    EXPECT_EQ(carried.GetMatrix(), Matrix4::IDENTITY);
    model->Enable(true);
    model->Update(1.0f);
    EXPECT_EQ(model->GetClock(), 1.0f);
    // The tracker was never started, so the elbow is at rest at (1, 0, 0).
    EXPECT_EQ(Translation(carried.GetMatrix()), (std::vector<float>{1, 0, 0})) << "on the elbow";
    delete model;
}

TEST_F(RigModelTest, ALayoutWithPackedColoursSkinsThroughADeformationBuffer) {
    RigModel* model = Make("Shirt");
    RigMesh* mesh = model->GetRigMesh(0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->UsesDeformationBuffer());
    // The four-float colour calls for the deformation buffer, and the load reported the warning
    // once.
    EXPECT_EQ(Reported("!!Warning!! Mesh 'ShirtSleeve' uses a deformation buffer"), 1);
    model->GetAnimationTracker(0)->Start(2.0f);
    model->Update(0.0f);
    model->Render();
    const std::vector<float> posed = Vertices(mesh);
    // Even through the buffer, the end-of-swing vertices match the composite matrices.
    EXPECT_EQ(posed, Skinned(*model));
    EXPECT_NE(posed, REST_SLEEVE);
    delete model;
}

TEST_F(RigModelTest, MeshesThatCannotBeSkinnedKeepTheirRestVertices) {
    struct Case {
        const char* model;
        const char* warning;
    };
    // Flat lacks normals and Torn binds a vertex to bone 2; each case reports its warning once.
    for (Case c : {Case{"Flat", "no skinning routine for mesh 'FlatSleeve'"},
                   Case{"Torn", "mesh 'TornSleeve' cannot be bound"}}) {
        RigModel* model = Make(c.model);
        EXPECT_EQ(Reported(c.warning), 1) << c.model;
        model->GetAnimationTracker(0)->Start(2.0f);
        model->Update(0.0f);
        model->Render();
        const std::vector<float> vertices = Vertices(model->GetMesh(0));
        // At the swing's end a skinned sleeve would move vertex 1 from (2, 0) to (1, 1); here
        // vertex 0 stays at (0, 0) and vertex 1 keeps x = 2.
        EXPECT_EQ(std::vector<float>(vertices.begin(), vertices.begin() + 2), (std::vector<float>{0, 0})) << c.model;
        EXPECT_EQ(vertices[2], 2.0f) << c.model;
        delete model;
    }
}

// A sleeve whose vertex unit is swapped for one a vertex short, which the
// skinning's lock of all the template's vertices refuses.
class ShortSleeve : public RigMesh {
public:
    explicit ShortSleeve(const RigMeshTemplate& source) : RigMesh(source) {
        // Builds a unit one vertex shorter with the same layout, then frees the original and swaps
        // the new one in through RigMesh's protected vu member.
        VertexUnit* shorter = GraphicsManager::Instance()->CreateVertexUnit(vu->GetDescriptor(), vu->GetSize() - 1);
        delete vu;
        vu = shorter;
    }
};

// A lock that fails writes nothing: the short unit keeps what it held, the
// refusal is the stream's error, and the model's other mesh is skinned.
TEST_F(RigModelTest, AVertexUnitThatCannotBeLockedIsNotWritten) {
    RigModel* model = Make("Arm");
    // The short sleeve is built from the model's own sleeve template, so its template still has
    // three vertices.
    ShortSleeve* sleeve = new ShortSleeve(model->GetRigMesh(0)->GetMeshTemplate());
    model->AddMesh(sleeve, false);
    VertexUnit* unit = sleeve->GetVertexUnit();
    ASSERT_EQ(unit->GetSize(), 2);
    const std::vector<float> marked = {9, 9, 9, 9};
    // Writes (9, 9) into the x, y of both vertices, with one lock each.
    for (int v = 0; v < 2; ++v) {
        ASSERT_TRUE(unit->Lock(0, v, 1, LOCKFLAG_SAFE));
        std::memcpy(unit->GetLockedData(), marked.data(), 2 * sizeof(float));
        unit->Unlock();
    }
    model->GetAnimationTracker(0)->Start(2.0f);
    model->Update(0.0f);
    model->Render();
    // The refused lock left the marks in place, and the report names the three requested elements,
    // 0 to 3, against the stream's 2.
    EXPECT_EQ(Vertices(sleeve), marked);
    EXPECT_EQ(Reported("AttributeStream::Lock: elements 0 to 3 of a stream of 2"), 1);
    // The original sleeve still skins to the end-of-swing positions.
    EXPECT_TRUE(Near(Vertices(model->GetMesh(0)), {0, 0, 1, 1, 0, 1}));
    delete model;
}

// The camera 10 before the arm (on +z) looks back at it; the picker brings
// the model up to its pose through the Model interface before it reads the
// triangles, so a pixel hits the sleeve where it is drawn: on the resting
// sleeve's (1.5, 0.25) only in the rest pose, on the swung sleeve's
// (0.25, 0.75) only at the swing's end, with no Render in between.
TEST_F(RigModelTest, PickingHitsTheSleeveWhereThePoseHasIt) {
    // The eye looks down -z at (0.75, 0.5). rest lies inside the resting triangle
    // (0,0),(2,0),(2,1) but outside the swung one (0,0),(1,1),(0,1); swung is the other way round.
    const Vector3 eye(0.75f, 0.5f, 10), rest(1.5f, 0.25f, 0), swung(0.25f, 0.75f, 0);
    GraphicsManager* graphics = GraphicsManager::Instance();
    Matrix4 projection, view;
    projection.BuildPerspective(Math::PI * 0.25f, 4.0f / 3.0f, 2.0f, 2000.0f, true);
    view.BuildLookAt(eye, Vector3(0.75f, 0.5f, 0), Vector3(0, 1, 0));
    graphics->SetMatrix(projection, MATRIXSTACK_PROJECTION);
    graphics->SetMatrix(view, MATRIXSTACK_VIEW);
    const RenderTarget* target = graphics->GetRenderTarget();
    ASSERT_NE(target, nullptr);
    // The pixel whose picking ray passes through a model-space point.
    auto PixelOf = [&](const Vector3& point) {
        // The camera's world matrix is the inverse of the view. The point's offset from the
        // camera, projected on the view direction, gives depth; projected on right and up, it
        // gives image-plane coordinates.
        const Matrix4 camera = view.Inverse();
        const Vector3 toPoint = point - camera.GetTranslation();
        const float depth = toPoint.DotProduct(camera.GetDir());
        const float x = toPoint.DotProduct(camera.GetRight()) / depth, y = toPoint.DotProduct(camera.GetUp()) / depth;
        // Entries 0 and 5 scale x and y into the range -1 to 1, which is then mapped to pixels
        // with y flipped so that row 0 is the top.
        return Vector2((x * projection.entry[0] + 1.0f) * target->GetWidth() / 2.0f,
                       (1.0f - y * projection.entry[5]) * target->GetHeight() / 2.0f);
    };

    RigModel* model = Make("Arm");
    struct Case {
        float clock;  // negative: never animated
        bool restHit, swungHit;
    };
    // The cases are rest before any animation, then the end of the swing, then clock 0 again, so
    // the picker must follow the pose back to rest.
    for (Case c : {Case{-1.0f, true, false}, Case{2.0f, false, true}, Case{0.0f, true, false}}) {
        if (c.clock >= 0.0f) {
            model->GetAnimationTracker(0)->Start(c.clock);
            model->Update(0.0f);
        }
        for (auto [point, hits] : {std::pair{rest, c.restHit}, std::pair{swung, c.swungHit}}) {
            ModelPicker picker;
            picker.BeginPicking(model);
            // There is no Render in this loop, so any hit depends on the picker bringing the pose
            // up to date itself.
            EXPECT_EQ(picker.Pick(PixelOf(point), 0.0f), hits) << "clock " << c.clock << ", x " << point.x;
            MeshPicker::Intersection hit;
            if (hits && picker.GetNearestIntersection(hit)) {
                // For rest, the distance from the eye is the length of (0.75, -0.25, -10), about
                // 10.03.
                EXPECT_NEAR(hit.distance, (point - eye).GetLength(), 1e-4f) << "hit at the point itself";
            }
            picker.EndPicking();
        }
    }
    delete model;
}

TEST_F(RigModelTest, ACameraPathFollowsItsAnimatedBone) {
    CameraPathController path(ARM_FILE, ARM_ANIMATION_FILE, "Arm");
    ASSERT_NE(path.GetModel(), nullptr);
    path.StartAnimation("arm_swing", 0.0f);
    path.SetCameraBoneName("Elbow");
    Camera camera;
    // Two updates of 0.5 s reach clock 1, half the swing, so the elbow is turned 45 degrees.
    path.Update(0.5f, &camera);
    const Matrix4 first = camera.viewMatrix;
    path.Update(0.5f, &camera);
    EXPECT_NE(camera.viewMatrix, first);
    Matrix4 bone;
    path.GetModel()->GetPosedBoneMatrix(1, bone);
    // The view turns the other way from the bone.
    EXPECT_NEAR(camera.viewMatrix.entry[1], bone.entry[4], 1e-5f);
    EXPECT_NEAR(bone.entry[0], std::cos(3.14159265f / 4.0f), 1e-4f) << "half of the quarter turn";
}

// Base: the swing (a turn about z) on layer 0; delta layer: the lift (about
// x), 60 degrees at clock 1 against 30 at clock 0. Each bone becomes
// base o (inverse(reference) o layer); the other order turns the elbow
// elsewhere.
TEST_F(RigModelTest, ADeltaLayerAppliesItsChangeOnTheBasePose) {
    // Loading the lift file adds a second animation for "Arm", so the new instance has two
    // trackers.
    Put("common/animations/arm_lift.rig", LiftAnimationFile());
    ASSERT_NE(Scene()->Load("<CP>/animations/arm_lift.rig", RigScene::LOADFLAG_DEFAULT, false), nullptr);
    RigModel* model = Make("Arm");
    ASSERT_EQ(model->GetAnimationTrackerCount(), 2);
    // Layer 1, marked as delta, receives the lift, while the swing stays on layer 0.
    AnimationLayer* layer = model->AddAnimationLayer(0.0f, 1.0f);
    ASSERT_NE(layer, nullptr);
    layer->SetDelta(true);
    AnimationTracker* lift = model->GetAnimationTracker("arm_lift");
    lift->SetLayer(1);
    lift->Start(0.0f);
    model->GetAnimationTracker("arm_swing")->Start(0.0f);
    // At clock 1 the swing is at 45 degrees about z, and the lift is at 60 degrees about x against
    // its 30 at clock 0.
    model->Update(1.0f);

    // A pure orientation about x or z, in half-angle form.
    auto Turn = [](float x, float z, float angle) {
        rig_transform t;
        rig::MakeIdentity(t);
        t.Orientation[0] = x * std::sin(angle / 2);
        t.Orientation[2] = z * std::sin(angle / 2);
        t.Orientation[3] = std::cos(angle / 2);
        t.Flags = rig::HasOrientation;
        return t;
    };
    const float pi = 3.14159265f;
    // reference is the lift at clock 0 and lifted is the lift at clock 1; relative is the change
    // between them.
    const rig_transform base = Turn(0, 1, pi / 4), reference = Turn(1, 0, pi / 6), lifted = Turn(1, 0, pi / 3);
    rig_transform inverse, relative, expected, reversed;
    RigBuildInverse(&inverse, &reference);
    RigMultiply(&relative, &inverse, &lifted);
    RigMultiply(&expected, &base, &relative);
    // reversed applies the change before the base; the check below requires it to differ from the
    // expected order.
    RigMultiply(&reversed, &relative, &base);
    float want[16], other[16];
    RigBuildCompositeTransform4x4(&expected, want);
    RigBuildCompositeTransform4x4(&reversed, other);

    Matrix4 elbow;
    model->GetPosedBoneMatrix(1, elbow);
    float differs = 0.0f;
    // Only the upper 3 x 3 rotation block is compared.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(elbow.entry[4 * r + c], want[4 * r + c], 1e-4f) << r << "," << c;
            differs = std::max(differs, std::fabs(want[4 * r + c] - other[4 * r + c]));
        }
    }
    EXPECT_GT(differs, 0.1f) << "the fixture tells the two orders apart";
    // After the added layer is removed, the model reports no layers.
    model->RemoveAnimationLayer();
    EXPECT_EQ(model->GetAnimationLayerCount(), 0);
    delete model;
}

}  // namespace
