#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "FloatsNear.h"
#include "ModelRuntime/Deformer.h"
#include "ModelRuntime/GenericDeformers.h"
#include "ModelRuntime/Mesh.h"
#include "ModelRuntime/MeshBinding.h"
#include "RuntimeTest.h"

namespace {

using rig::data_type_definition;

// Terminates every layout array; a layout is read up to the first member of this kind.
constexpr data_type_definition END = {rig::EndMember, nullptr, nullptr, 0};

// Builds one layout member of the given kind, name and element count, leaving the third field
// null.
data_type_definition Member(rig::member_type type, const char* name, int32_t width) {
    return {type, name, nullptr, width};
}

// The tests below add entries with AddBoneDeformer and AddBoneDeformerTable, so the table is reset
// after each test to keep one test's entries out of the next.
class DeformerTest : public RuntimeTest {
protected:
    void TearDown() override {
        // The next lookup refills the table with the registered routines.
        rig::ResetBoneDeformers();
        RuntimeTest::TearDown();
    }
};

// 4x4 row-vector matrices: a translation, and a uniform scale.
std::vector<float> Translation(float x, float y, float z) {
    // The translation sits in the last row (floats 12 to 14) because points are row vectors:
    // (1,2,3,1) times Translation(10,0,0) gives (11,2,3).
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}
// The diagonal scales normals as well as positions; the skinning routines do not renormalize, as
// ANormalUnderScaleTwoHasLengthTwo shows.
std::vector<float> Scale(float s) { return {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1}; }

// Concatenates the matrices in order, so a bone or table entry of k selects floats 16k to 16k+15.
std::vector<float> Join(std::initializer_list<std::vector<float>> matrices) {
    std::vector<float> all;
    for (const std::vector<float>& m : matrices) {
        all.insert(all.end(), m.begin(), m.end());
    }
    return all;
}

#pragma pack(push, 1)
struct TwoBoneVertex {  // PWN323
    float position[3];
    uint8_t weights[2];
    uint8_t indices[2];
    float normal[3];
};
struct OneBoneVertex {  // PWN313 plus two texture coordinates
    float position[3];
    uint32_t bone;
    float normal[3];
    float uv[2];
};
struct RigidVertex {  // PN33 plus one word of tail
    float position[3];
    float normal[3];
    float tail;
};
#pragma pack(pop)
// Packing keeps the byte members from gaining padding, so the sizes equal the layout sums:
// 12+2+2+12 = 28, 12+4+12+8 = 36 and 12+12+4 = 28.
static_assert(sizeof(TwoBoneVertex) == 28 && sizeof(OneBoneVertex) == 36 && sizeof(RigidVertex) == 28);

// The output of a routine that writes position and normal with no tail: 24 bytes.
struct PN {
    float position[3];
    float normal[3];
};

// --- The bone deformer table -------------------------------------------------

TEST_F(DeformerTest, GenericRegistrationEndsWithTheTwoDerivedTangentEntries) {
    rig::bone_deformer found;
    rig::bone_deformer_parameters parameters;
    // This lookup is what fills the empty table with the generic entries, so the count is read
    // only after it.
    rig::FindBoneDeformerFor(rig::PN33VertexType, rig::PN33VertexType, rig::RigDeformPositionNormal, false, found,
                             parameters);
    ASSERT_EQ(rig::GetBoneDeformerCount(), 14);
    const rig::bone_deformer* fromTwo = rig::GetBoneDeformer(12);
    const rig::bone_deformer* fromFour = rig::GetBoneDeformer(13);
    EXPECT_EQ(fromTwo->Type, 3);
    // Entry 12 reuses entry 4's indexed routine and entry 13 reuses entry 7's direct routine; both
    // add the post routine that reorders the output, and neither matches by prefix.
    EXPECT_EQ(fromTwo->IndexedRoutine, rig::GetBoneDeformer(4)->IndexedRoutine);
    EXPECT_EQ(fromTwo->SourceLayout, rig::PWNG3233VertexType);
    EXPECT_EQ(fromTwo->DestLayout, rig::PNTG3323VertexType);
    EXPECT_EQ(fromTwo->PostRoutine, &rig::Convert_PNGT3332_PNTG3323);
    EXPECT_FALSE(fromTwo->PrefixMatch || fromTwo->UnevenTailsAllowed);
    EXPECT_EQ(fromFour->DirectRoutine, rig::GetBoneDeformer(7)->DirectRoutine);
    EXPECT_EQ(fromFour->SourceLayout, rig::PWNG3433VertexType);
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(rig::GetBoneDeformer(i)->PrefixMatch && !rig::GetBoneDeformer(i)->PostRoutine) << i;
    }
}

TEST_F(DeformerTest, PositionOnlyHasNoGenericRoutine) {
    // The last argument refuses (0) or allows (1) uneven tails; neither finds a routine, and the
    // failure logs nothing.
    EXPECT_EQ(rig::NewMeshDeformer(rig::PWN313VertexType, rig::PN33VertexType, rig::RigDeformPosition, 0), nullptr);
    EXPECT_EQ(rig::NewMeshDeformer(rig::PWN343VertexType, rig::PN33VertexType, rig::RigDeformPosition, 1), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(DeformerTest, OneBoneLayoutWithTextureCoordinatesCopiesTwoTailWords) {
    const data_type_definition source[] = {Member(rig::Real32Member, "Position", 3),
                                           Member(rig::UInt32Member, "BoneIndices", 1),
                                           Member(rig::Real32Member, "Normal", 3),
                                           Member(rig::Real32Member, "TextureCoordinates0", 2), END};
    const data_type_definition dest[] = {Member(rig::Real32Member, "Position", 3),
                                         Member(rig::Real32Member, "Normal", 3),
                                         Member(rig::Real32Member, "TextureCoordinates0", 2), END};
    rig::mesh_deformer* deformer = rig::NewMeshDeformer(source, dest, rig::RigDeformPositionNormal, 0);
    ASSERT_NE(deformer, nullptr);
    EXPECT_EQ(deformer->Deformer.IndexedRoutine, &rig::DeformPWN313I);
    // The tail is counted in 4-byte words copied after the skinned members: the two texture
    // coordinates. The destination is 12+12+8 = 32 bytes.
    EXPECT_EQ(deformer->Parameters.TailCount, 2);
    EXPECT_EQ(deformer->Parameters.SourceSize, 36);
    EXPECT_EQ(deformer->Parameters.DestSize, 32);

    // Through the table: bone 1 of the mesh is matrix 0.
    OneBoneVertex vertex = {{1, 2, 3}, 1, {0, 1, 0}, {0.25f, 0.75f}};
    const std::vector<float> matrices = Join({Translation(10, 0, 0), Translation(0, 5, 0)});
    // table[b] gives the matrix for vertex bone b: table[1] = 0 picks Translation(10,0,0), so
    // (1,2,3) becomes (11,2,3), the normal is unchanged and both texture words are copied.
    const int32_t table[2] = {1, 0};
    float out[8] = {};
    rig::DeformVertices(*deformer, table, matrices.data(), 1, &vertex, out);
    const float expected[8] = {11, 2, 3, 0, 1, 0, 0.25f, 0.75f};
    EXPECT_TRUE(FloatsNear(out, expected, 8, 1e-6f));
    // Directly: bone 1 is matrix 1.
    rig::DeformVertices(*deformer, nullptr, matrices.data(), 1, &vertex, out);
    // With no table, bone 1 is matrix 1, Translation(0,5,0): y goes from 2 to 7.
    EXPECT_EQ(out[1], 7.0f);
    rig::FreeMeshDeformer(deformer);
}

TEST_F(DeformerTest, TailsOfEqualSize) {
    struct Case {
        const char* what;
        data_type_definition sourceTail[2];
        data_type_definition destTail[2];
        int tailCount;  // -1: no routine
        int warnings;
    };
    // Names may differ freely: 2 floats and a word make 3 tail words with no warning. Equal-size
    // members of different kinds still copy 2 words but log one warning. Three 16-bit members are
    // 6 bytes, one and a half words, and no routine is found.
    const Case cases[] = {
        {"names differ", {Member(rig::Real32Member, "A", 2), Member(rig::UInt32Member, "B", 1)},
         {Member(rig::Real32Member, "C", 2), Member(rig::UInt32Member, "D", 1)}, 3, 0},
        {"kinds differ", {Member(rig::UInt32Member, "A", 1), Member(rig::Real32Member, "B", 1)},
         {Member(rig::Real32Member, "A", 1), Member(rig::Real32Member, "B", 1)}, 2, 1},
        {"six bytes", {Member(rig::UInt16Member, "A", 3), END}, {Member(rig::UInt16Member, "A", 3), END}, -1, 0},
    };
    for (const Case& c : cases) {
        messages.clear();
        const data_type_definition source[] = {Member(rig::Real32Member, "Position", 3),
                                               Member(rig::UInt32Member, "BoneIndices", 1),
                                               Member(rig::Real32Member, "Normal", 3),
                                               c.sourceTail[0], c.sourceTail[1], END};
        const data_type_definition dest[] = {Member(rig::Real32Member, "Position", 3),
                                             Member(rig::Real32Member, "Normal", 3), c.destTail[0], c.destTail[1],
                                             END};
        rig::mesh_deformer* deformer = rig::NewMeshDeformer(source, dest, rig::RigDeformPositionNormal, 0);
        if (c.tailCount < 0) {
            EXPECT_EQ(deformer, nullptr) << c.what;
        } else {
            ASSERT_NE(deformer, nullptr) << c.what;
            EXPECT_EQ(deformer->Parameters.TailCount, c.tailCount) << c.what;
        }
        EXPECT_EQ(Count("tail copy size matches", rig::WarningLogMessage), c.warnings) << c.what;
        rig::FreeMeshDeformer(deformer);
    }
}

// Counts the routines that ran, to see which entry a lookup chose.
int directCalls = 0;
int indexedCalls = 0;
int postCalls = 0;
void CountDirect(int32_t, const void*, void*, const float*, int32_t, int32_t, int32_t) { ++directCalls; }
void CountIndexed(int32_t, const void*, void*, const int32_t*, const float*, int32_t, int32_t, int32_t) {
    ++indexedCalls;
}
void CountPost(int32_t, void*, int32_t) { ++postCalls; }

TEST_F(DeformerTest, ASixByteTailSkipsToALaterEntry) {
    const data_type_definition position[] = {Member(rig::Real32Member, "Position", 3), END};
    const data_type_definition layout[] = {Member(rig::Real32Member, "Position", 3),
                                           Member(rig::UInt16Member, "Extra", 3), END};
    // Both entries carry the requested type 2. The first matches any layout starting with Position
    // and allows uneven tails, but its leftover tail would be the six-byte Extra, so the lookup
    // passes to the second, an exact match with no tail and a post routine.
    const rig::bone_deformer entries[2] = {
        {2, CountDirect, CountIndexed, nullptr, position, position, 1, 1},
        {2, CountDirect, CountIndexed, CountPost, layout, layout, 0, 0},
    };
    rig::AddBoneDeformerTable(2, entries);
    rig::mesh_deformer* deformer = rig::NewMeshDeformer(layout, layout, 2, 0);
    ASSERT_NE(deformer, nullptr);
    EXPECT_EQ(deformer->Deformer.PostRoutine, &CountPost);
    EXPECT_EQ(deformer->Parameters.TailCount, 0);

    directCalls = indexedCalls = postCalls = 0;
    float vertices[8] = {};
    rig::DeformVertices(*deformer, nullptr, nullptr, 0, vertices, vertices);
    EXPECT_EQ(directCalls + indexedCalls + postCalls, 0) << "a count of 0 runs nothing";
    const int32_t table[1] = {0};
    // A table selects the indexed routine and a null table the direct one; the post routine runs
    // after either, hence 1, 1 and 2.
    rig::DeformVertices(*deformer, table, vertices, 1, vertices, vertices);
    rig::DeformVertices(*deformer, nullptr, vertices, 1, vertices, vertices);
    EXPECT_EQ(indexedCalls, 1);
    EXPECT_EQ(directCalls, 1);
    EXPECT_EQ(postCalls, 2);
    rig::FreeMeshDeformer(deformer);
}

TEST_F(DeformerTest, UnevenTailsNeedTheCallersConsent) {
    const data_type_definition source[] = {Member(rig::Real32Member, "Position", 3),
                                           Member(rig::UInt32Member, "BoneIndices", 1),
                                           Member(rig::Real32Member, "Normal", 3),
                                           Member(rig::Real32Member, "TextureCoordinates0", 2),
                                           Member(rig::Real32Member, "More", 1), END};
    const data_type_definition dest[] = {Member(rig::Real32Member, "Position", 3),
                                         Member(rig::Real32Member, "Normal", 3),
                                         Member(rig::Real32Member, "TextureCoordinates0", 2), END};
    // The source tail is 3 words (texture coordinates plus More), the destination's 2. Only with
    // consent does a routine come back, copying the destination's 2 words.
    EXPECT_EQ(rig::NewMeshDeformer(source, dest, rig::RigDeformPositionNormal, 0), nullptr);
    rig::mesh_deformer* deformer = rig::NewMeshDeformer(source, dest, rig::RigDeformPositionNormal, 1);
    ASSERT_NE(deformer, nullptr);
    EXPECT_EQ(deformer->Parameters.TailCount, 2) << "the destination's tail, which the source's begins with";
    rig::FreeMeshDeformer(deformer);
}

TEST_F(DeformerTest, TheTableHoldsSixtyFourEntries) {
    const rig::bone_deformer entry = {2, CountDirect, CountIndexed, nullptr, rig::PN33VertexType,
                                      rig::PN33VertexType, 0, 0};
    // No lookup runs first, so the reset table holds only these adds; the one add past capacity is
    // refused with one error and the count stays at the maximum.
    for (int i = 0; i < rig::MAX_BONE_DEFORMERS + 1; ++i) {
        rig::AddBoneDeformer(entry);
    }
    EXPECT_EQ(rig::GetBoneDeformerCount(), rig::MAX_BONE_DEFORMERS);
    EXPECT_EQ(Errors("table is full"), 1);
}

// --- The skinning routines ----------------------------------------------------

TEST_F(DeformerTest, TwoBoneWeights) {
    const std::vector<float> matrices = Join({Translation(10, 0, 0), Translation(0, 20, 0)});
    struct Case {
        uint8_t weights[2];
        float position[3];
        float normal[3];
    };
    const float w = 128.0f / 255.0f;
    // Weights are bytes over 255 that blend whole matrices and are not renormalized. Bone 0 takes
    // (1,2,3) to (11,2,3), bone 1 to (1,22,3). 51 and 102 are 0.2 and 0.4, giving
    // 0.2*(11,2,3)+0.4*(1,22,3) = (2.6,9.2,1.8) and a normal scaled by 0.6. Two zero weights zero
    // everything, and 128+128 sums just over 1.
    const Case cases[] = {
        {{255, 0}, {11, 2, 3}, {0, 0, 1}},
        {{128, 128}, {w * 11 + w * 1, w * 2 + w * 22, w * 3 + w * 3}, {0, 0, 2 * w}},
        {{0, 0}, {0, 0, 0}, {0, 0, 0}},
        {{51, 102}, {0.2f * 11 + 0.4f * 1, 0.2f * 2 + 0.4f * 22, 0.6f * 3}, {0, 0, 0.6f}},
    };
    for (const Case& c : cases) {
        TwoBoneVertex vertex = {{1, 2, 3}, {c.weights[0], c.weights[1]}, {0, 1}, {0, 0, 1}};
        PN out;
        // A direct routine uses the vertex's bone indices as matrix indices; tail count 0 writes
        // nothing past the normal.
        rig::GeneratedDeformPWN323D(1, &vertex, &out, matrices.data(), 0, sizeof(vertex), sizeof(out));
        EXPECT_TRUE(FloatsNear(out.position, c.position, 3, 1e-5f)) << int(c.weights[0]) << "," << int(c.weights[1]);
        EXPECT_TRUE(FloatsNear(out.normal, c.normal, 3, 1e-6f)) << int(c.weights[0]) << "," << int(c.weights[1]);
    }
}

TEST_F(DeformerTest, FourBonesBlendThroughTheTable) {
#pragma pack(push, 1)
    struct Vertex {
        float position[3];
        uint8_t weights[4];
        uint8_t indices[4];
        float normal[3];
        float tangent[3];
    } vertex = {{0, 0, 0}, {51, 51, 51, 102}, {0, 1, 2, 3}, {1, 0, 0}, {0, 1, 0}};
#pragma pack(pop)
    const std::vector<float> matrices =
        Join({Translation(5, 0, 0), Translation(0, 5, 0), Translation(0, 0, 5), Scale(2)});
    const int32_t table[4] = {3, 2, 1, 0};  // vertex bone b -> matrix 3 - b
    float out[9];
    // The output keeps position, normal and tangent (9 floats) and drops weights and indices. The
    // blended 3x3 part is 1.2 times the identity, so the normal becomes (1.2,0,0) and the tangent
    // (0,1.2,0).
    rig::GeneratedDeformPWNG3433I(1, &vertex, out, table, matrices.data(), 0, sizeof(vertex), sizeof(out));
    // 0.2 scale(2) + 0.2 z5 + 0.2 y5 + 0.4 x5, then normal and tangent by the blended 3x3.
    const float expected[9] = {2, 1, 1, 0.2f * 2 + 0.2f + 0.2f + 0.4f, 0, 0, 0, 1.2f, 0};
    EXPECT_TRUE(FloatsNear(out, expected, 9, 1e-5f));
}

TEST_F(DeformerTest, ANormalUnderScaleTwoHasLengthTwo) {
    OneBoneVertex vertex = {{1, 0, 0}, 0, {0.6f, 0.8f, 0}, {}};
    const std::vector<float> matrix = Scale(2);
    PN out;
    rig::DeformPWN313D(1, &vertex, &out, matrix.data(), 0, sizeof(vertex), sizeof(out));
    // The normal goes through the same matrix unnormalized: (0.6,0.8) becomes (1.2,1.6), length 2.
    EXPECT_NEAR(std::sqrt(out.normal[0] * out.normal[0] + out.normal[1] * out.normal[1]), 2.0f, 1e-6f);
    EXPECT_EQ(out.position[0], 2.0f);
}

TEST_F(DeformerTest, RigidIndexedUsesTheFirstTableEntryForEveryVertex) {
    RigidVertex vertices[2] = {{{1, 1, 1}, {1, 0, 0}, 7}, {{2, 2, 2}, {0, 1, 0}, 8}};
    const std::vector<float> matrices = Join({Translation(1, 0, 0), Translation(0, 0, 9)});
    const int32_t table[2] = {1, 0};
    RigidVertex out[2];
    // PN33 has no bone members, so every vertex uses table[0] = 1, Translation(0,0,9): z goes 1 to
    // 10 and 2 to 11. The tail count of 1 copies the last word.
    rig::DeformPN33I(2, vertices, out, table, matrices.data(), 1, sizeof(RigidVertex), sizeof(RigidVertex));
    EXPECT_EQ(out[0].position[2], 10.0f);
    EXPECT_EQ(out[1].position[2], 11.0f);
    EXPECT_EQ(out[1].tail, 8.0f);
    rig::DeformPN33D(2, vertices, out, matrices.data(), 1, sizeof(RigidVertex), sizeof(RigidVertex));
    // Without a table every vertex uses matrix 0, Translation(1,0,0): x goes from 2 to 3.
    EXPECT_EQ(out[1].position[0], 3.0f) << "direct: the first matrix";
}

TEST_F(DeformerTest, ATailOfZeroWordsWritesNothingAfterTheSkinnedMembers) {
    RigidVertex vertex = {{1, 2, 3}, {0, 0, 1}, 5};
    RigidVertex out;
    // The fill pattern is compared bit for bit afterwards, so any write to the tail word would
    // show.
    std::memset(&out, 0xAB, sizeof(out));
    const std::vector<float> matrix = Translation(0, 0, 0);
    rig::DeformPN33D(1, &vertex, &out, matrix.data(), 0, sizeof(vertex), sizeof(out));
    uint32_t tail;
    std::memcpy(&tail, &out.tail, sizeof(tail));
    EXPECT_EQ(tail, 0xABABABABu);
    EXPECT_EQ(out.position[2], 3.0f);
}

TEST_F(DeformerTest, PostRoutineMovesTextureCoordinatesAheadOfTheTangent) {
    float vertices[2][11];
    for (int v = 0; v < 2; ++v) {
        for (int i = 0; i < 11; ++i) {
            vertices[v][i] = static_cast<float>(v * 100 + i);
        }
    }
    rig::Convert_PNGT3332_PNTG3323(2, vertices, sizeof(vertices[0]));
    // Each vertex holds position, normal, a 3-float member then a 2-float member; the routine
    // swaps the last two, so the floats at 9 and 10 move to 6 and 7 and those at 6 to 8 move to 8
    // to 10. The stride is 11*4 = 44 bytes.
    const float expected[11] = {100, 101, 102, 103, 104, 105, 109, 110, 106, 107, 108};
    EXPECT_TRUE(FloatsNear(vertices[1], expected, 11, 0.0f));
    rig::Convert_PNGT3332_PNTG3323(2, nullptr, 44);
    // A null vertex pointer logs one error instead of converting.
    EXPECT_EQ(Errors("DeformedVerts is not allowed to be 0"), 1);
}

// --- Mesh bindings ------------------------------------------------------------

class MeshBindingTest : public DeformerTest {
protected:
    // Builds a chain Root, Arm, Hand in which each bone's parent is the one before it and Root's
    // is -1, all at identity. The skeleton points into bones, so the vector must not grow after
    // this.
    void SetUp() override {
        DeformerTest::SetUp();
        const char* names[3] = {"Root", "Arm", "Hand"};
        bones.resize(3);
        for (int i = 0; i < 3; ++i) {
            bones[i] = rig::bone{};
            bones[i].Name = names[i];
            bones[i].ParentIndex = i - 1;
            rig::MakeIdentity(bones[i].LocalTransform);
        }
        skeleton = {"Arm", 3, bones.data(), 0};
    }

    // A two-bone mesh with the vertices' bone indices.
    void MakeMesh(std::vector<const char*> boneNames, std::vector<uint8_t> vertexBones) {
        // Each vertex puts its full weight of 255 on its first bone index, leaving the second
        // weight zero.
        boneBindings.assign(boneNames.size(), rig::bone_binding{});
        for (size_t i = 0; i < boneNames.size(); ++i) {
            boneBindings[i].BoneName = boneNames[i];
        }
        vertices.assign(vertexBones.size(), TwoBoneVertex{});
        for (size_t i = 0; i < vertexBones.size(); ++i) {
            vertices[i].weights[0] = 255;
            vertices[i].indices[0] = vertexBones[i];
        }
        vertexData = {};
        vertexData.VertexType = rig::PWN323VertexType;
        vertexData.VertexCount = static_cast<int32_t>(vertices.size());
        vertexData.Vertices = vertices.data();
        mesh = {};
        mesh.Name = "Sleeve";
        mesh.PrimaryVertexData = &vertexData;
        mesh.BoneBindingCount = static_cast<int32_t>(boneBindings.size());
        mesh.BoneBindings = boneBindings.data();
    }

    std::vector<rig::bone> bones;
    rig::skeleton skeleton;
    std::vector<rig::bone_binding> boneBindings;
    std::vector<TwoBoneVertex> vertices;
    rig::vertex_data vertexData;
    rig::mesh mesh;
};

TEST_F(MeshBindingTest, RigidMeansAtMostOneBone) {
    const std::vector<std::vector<const char*>> names = {{}, {"Arm"}, {"Arm", "Hand"}};
    const bool rigid[] = {true, true, false};
    for (size_t i = 0; i < names.size(); ++i) {
        MakeMesh(names[i], {});
        // Rigid means at most one bone binding; the vertices play no part, so an empty list
        // suffices.
        EXPECT_EQ(rig::MeshIsRigid(&mesh), rigid[i]) << i << " bones";
    }
}

TEST_F(MeshBindingTest, BoneNamesMapToTheSkeleton) {
    MakeMesh({"Hand", "Arm"}, {0, 1, 1});
    rig::mesh_binding* binding = rig::NewMeshBinding(mesh, skeleton, skeleton);
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->BoneCount, 2);
    EXPECT_EQ(binding->ToBoneIndices, binding->FromBoneIndices);
    // Hand and Arm sit at skeleton indices 2 and 1. With one skeleton passed twice a single table
    // serves both sides, and the size adds two 4-byte indices: 8 bytes.
    EXPECT_EQ(rig::GetMeshBindingFromBoneIndices(*binding)[0], 2);
    EXPECT_EQ(rig::GetMeshBindingFromBoneIndices(*binding)[1], 1);
    EXPECT_EQ(rig::GetResultingMeshBindingSize(mesh, skeleton, skeleton),
              static_cast<int32_t>(sizeof(rig::mesh_binding) + 8));
    EXPECT_TRUE(messages.empty());
    rig::FreeMeshBinding(binding);
}

TEST_F(MeshBindingTest, AMissingBoneBindsToBoneZeroWithOneError) {
    MakeMesh({"Arm", "Tentacle"}, {0, 1});
    rig::mesh_binding* binding = rig::NewMeshBinding(mesh, skeleton, skeleton);
    ASSERT_NE(binding, nullptr);
    // The unknown name still binds, to bone 0, and the binding is returned; the whole call logs
    // one error.
    EXPECT_EQ(binding->FromBoneIndices[1], 0);
    EXPECT_EQ(Errors("Unable to find bone: 'Tentacle' in the ToSkeleton"), 1);
    EXPECT_EQ(Errors(), 1);
    rig::FreeMeshBinding(binding);
}

TEST_F(MeshBindingTest, TwoSkeletonsGetTwoTables) {
    std::vector<rig::bone> otherBones = bones;
    std::swap(otherBones[0].Name, otherBones[2].Name);
    const rig::skeleton other = {"Other", 3, otherBones.data(), 0};
    MakeMesh({"Root", "Hand"}, {0, 1});
    rig::mesh_binding* binding = rig::NewMeshBinding(mesh, other, skeleton);
    ASSERT_NE(binding, nullptr);
    EXPECT_NE(binding->ToBoneIndices, binding->FromBoneIndices);
    // The from table follows the second skeleton, where the names Root and Hand are swapped, so
    // Root is 2; the to table follows the third, where Root is 0.
    EXPECT_EQ(binding->FromBoneIndices[0], 2);
    EXPECT_EQ(binding->ToBoneIndices[0], 0);
    rig::FreeMeshBinding(binding);
}

TEST_F(MeshBindingTest, AVertexBoneIndexPastTheTableGivesNoBinding) {
    MakeMesh({"Arm", "Hand"}, {0, 1, 2});
    // A vertex using bone index 2 when the mesh binds only 2 bones is rejected outright, with one
    // error.
    EXPECT_EQ(rig::NewMeshBinding(mesh, skeleton, skeleton), nullptr);
    EXPECT_EQ(Errors("beyond its 2 bones"), 1);
}

}  // namespace
