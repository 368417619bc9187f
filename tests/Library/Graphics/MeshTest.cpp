/*
 * Tests Mesh batches and GrowingMesh through the host GX layer's recorded calls and draws. For
 * Mesh it covers adding and changing batches, range checks, ownership of batches and materials,
 * which bags are drawn, bounding volumes and alpha use; for GrowingMesh it covers buffer growth.
 * The fixture initialises GraphicsManager, builds an 8-vertex, 12-index mesh, and clears the log,
 * draws and reports. TearDown deletes the mesh, so a test that deletes it itself must set the
 * pointer to null. Helpers turn recorded draws into each vertex's first attribute value, and the
 * call log into a sequence of depth-write settings and display-list calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "HostTest.h"
#include "Library/Graphics/GrowingMesh.h"
#include "Library/Graphics/Material.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/wii/Batch.h"
#include "TestMeshes.h"

namespace {

typedef RenderState RS;

class MeshTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(Graphics()->Init(nullptr));
        // Eight points and four triangles: (0 1 2) (2 1 3) (4 5 6) (6 5 7).
        mesh = MakeTestMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}},
                            {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7});
        // Clearing after the build keeps the mesh's setup calls out of every test's log.
        HostGXClearLog();
        HostGXClearDraws();
        Reports();
    }
    void TearDown() override {
        delete mesh;
        HostTest::TearDown();
    }

    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }

    // A material that writes depth or not.
    static Material* DepthMaterial(bool write) {
        Material* material = new Material();
        material->GetRenderStates().Set(RS::ZWRITE, write ? 1 : 0, -1);
        return material;
    }

    // The first vertex index of each recorded draw, and the number of vertices.
    static std::vector<std::vector<u32>> DrawnIndices() {
        std::vector<std::vector<u32>> draws;
        for (const HostGXDraw& draw : HostGXGetDraws()) {
            std::vector<u32> indices;
            for (const std::vector<u32>& vertex : HostGXDecodeDraw(draw)) {
                indices.push_back(vertex.at(0));
            }
            draws.push_back(indices);
        }
        return draws;
    }

    // The z-update argument of every GXSetZMode and a -1 for every display list, in log order.
    static std::vector<int> DepthWritesAndDraws() {
        std::vector<int> sequence;
        for (const HostGXRecord& record : HostGXGetLog()) {
            if (record.call == HOST_GX_GXSetZMode) {
                sequence.push_back(static_cast<int>(record.Int(2)));
            } else if (record.call == HOST_GX_GXCallDisplayList) {
                sequence.push_back(-1);
            }
        }
        return sequence;
    }

    // Owned by the fixture and deleted in TearDown.
    Mesh* mesh = nullptr;
};

TEST_F(MeshTest, BatchesDrawTheirDisplayListsWithTheirMaterialsThenTheTidyUp) {
    Material* first = DepthMaterial(false);
    Material* second = DepthMaterial(true);
    second->GetTidyUp().Set(RS::ZWRITE, 0, -1);
    // The arguments run base vertex, then two ranges, then start index, primitive count, material
    // and type. Two triangles from index 0 draw vertices 0 1 2 2 1 3.
    Mesh::BatchBag* bag = mesh->AddBatch(0, 0, 4, 0, 2, first, PRIMITIVETYPE_TRIANGLELIST);
    ASSERT_NE(bag->batch, nullptr);
    // A batch built by AddBatch belongs to its bag, and the material passed in is taken over as
    // well.
    EXPECT_TRUE(bag->doDeleteBatch);
    EXPECT_TRUE(bag->doDeleteMaterial);
    EXPECT_EQ(bag->primitiveCount, 2);
    // The second batch starts at index 6 and its vertices at 1 (base vertex).
    mesh->AddBatch(1, 0, 4, 6, 1, second, PRIMITIVETYPE_TRIANGLELIST);
    // The log is cleared so only the calls made by Render are seen.
    HostGXClearLog();

    mesh->Render();
    // After Render, the mesh's vertex unit and index stream stay current on the manager.
    EXPECT_EQ(Graphics()->GetVertexUnit(), mesh->GetVertexUnit());
    EXPECT_EQ(Graphics()->GetIndexStream(), mesh->GetIndexStream());
    ASSERT_EQ(HostGXGetDraws().size(), 2u);
    EXPECT_TRUE(HostGXGetDraws()[0].fromDisplayList);
    EXPECT_EQ(HostGXGetDraws()[0].primitive, GX_TRIANGLES);
    // The second batch reads indices 6..8, which are 4 5 6; adding base vertex 1 gives 5 6 7.
    EXPECT_EQ(DrawnIndices(), (std::vector<std::vector<u32>>{{0, 1, 2, 2, 1, 3}, {5, 6, 7}}));
    // Each batch's depth writes reach the processor before its list; the
    // tidy-up waits in the cache for the next draw.
    EXPECT_EQ(DepthWritesAndDraws(), (std::vector<int>{GX_FALSE, -1, GX_TRUE, -1}));
    // The manager's cached ZWRITE is 0 from the second material's tidy-up, although no GXSetZMode
    // with false was logged.
    EXPECT_EQ(Graphics()->GetRenderState(RS::ZWRITE, -1).GetInt(), 0);
    EXPECT_EQ(Reports(), "");

    // The geometry alone: no state change at all.
    HostGXClearLog();
    HostGXClearDraws();
    Graphics()->ApplyState(RenderState(RS::ZWRITE, 1, -1), false);
    // RenderRaw applies no material, so the log holds only the ZWRITE set just above and the two
    // display lists.
    mesh->RenderRaw();
    EXPECT_EQ(DepthWritesAndDraws(), (std::vector<int>{GX_TRUE, -1, -1}));
}

// One case for a mesh of two bags, each drawing two triangles unless the case changes the second.
struct SkipCase {
    const char* name;
    bool visible;
    bool secondRenders;    // the second bag's render flag
    int secondPrimitives;  // the second bag's primitive count
    uint32_t count;        // bags asked for; 0 for all
    // Draws expected from Render and from RenderRaw.
    size_t drawnByRender;
    size_t drawnByRenderRaw;
};

void PrintTo(const SkipCase& c, std::ostream* out) { *out << c.name; }

class MeshSkipTest : public MeshTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(MeshSkipTest, OnlyBagsWithPrimitivesAreDrawn) {
    const SkipCase& c = GetParam();
    mesh->AddBatch(0, 0, 4, 0, 2, nullptr, PRIMITIVETYPE_TRIANGLELIST);
    // The second bag reads indices 6..11 with base vertex 4.
    Mesh::BatchBag* second = mesh->AddBatch(4, 0, 4, 6, 2, nullptr, PRIMITIVETYPE_TRIANGLELIST);
    second->render = c.secondRenders;
    second->primitiveCount = c.secondPrimitives;
    mesh->SetVisible(c.visible);
    // A count of 0 calls the overloads without a count, so all bags are asked for.
    if (c.count > 0) {
        mesh->Render(c.count);
    } else {
        mesh->Render();
    }
    EXPECT_EQ(HostGXGetDraws().size(), c.drawnByRender);
    HostGXClearDraws();
    if (c.count > 0) {
        mesh->RenderRaw(c.count);
    } else {
        mesh->RenderRaw();
    }
    EXPECT_EQ(HostGXGetDraws().size(), c.drawnByRenderRaw);
}

// Hidden draws nothing with either call. A bag with no primitives is never drawn. A cleared render
// flag stops only Render, while RenderRaw still draws the bag. A count of 1 draws only the first
// bag, and a count of 9 draws the two that exist.
const SkipCase SKIP_CASES[] = {
    {"Both", true, true, 2, 0, 2, 2},
    {"Hidden", false, true, 2, 0, 0, 0},
    {"NoPrimitives", true, true, 0, 0, 1, 1},
    {"RenderOff", true, false, 2, 0, 1, 2},
    {"FirstBagOnly", true, true, 2, 1, 1, 1},
    {"MoreThanThereAre", true, true, 2, 9, 2, 2},
};

INSTANTIATE_TEST_SUITE_P(Bags, MeshSkipTest, ::testing::ValuesIn(SKIP_CASES),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

struct RangeCase {
    const char* name;
    int startIndex;
    int primitiveCount;
    PrimitiveType type;
    bool fits;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class MeshRangeTest : public MeshTest, public ::testing::WithParamInterface<RangeCase> {};

// The index stream has 12 entries. A batch that does not fit is refused with
// an error when it is added or changed, and its bag is never drawn.
TEST_P(MeshRangeTest, BatchRangesAreCheckedAgainstTheIndexStream) {
    const RangeCase& c = GetParam();
    // The material is taken over by the bag even when the batch is refused.
    Mesh::BatchBag* bag =
        mesh->AddBatch(0, 0, 8, c.startIndex, c.primitiveCount, DepthMaterial(true), c.type);
    // A refused range leaves the bag without a Batch and with a primitive count of 0, so it is
    // never drawn.
    EXPECT_EQ(bag->batch != nullptr, c.fits);
    EXPECT_EQ(bag->primitiveCount, c.fits ? c.primitiveCount : 0);
    EXPECT_TRUE(bag->doDeleteMaterial);  // taken either way

    // Changing a good batch to the range.
    mesh->AddBatch(0, 0, 8, 0, 1, nullptr, PRIMITIVETYPE_TRIANGLELIST);
    Batch* built = mesh->GetBatchBag(1)->batch;
    mesh->ChangeBatch(1, 0, 0, 8, c.startIndex, c.primitiveCount, nullptr, c.type);
    // A refused change sets the bag's count to 0 instead of keeping its old count of 1, and the
    // start index comes out 0.
    EXPECT_EQ(mesh->GetBatchBag(1)->batch, built);  // rebuilt in place or left
    EXPECT_EQ(mesh->GetBatchBag(1)->primitiveCount, c.fits ? c.primitiveCount : 0);
    EXPECT_EQ(mesh->GetBatchBag(1)->startIndex, c.fits ? c.startIndex : 0);

    const std::string reports = Reports();
    if (c.fits) {
        EXPECT_EQ(reports, "");
    } else {
        EXPECT_NE(reports.find("***ERROR: Mesh::AddBatch: "), std::string::npos) << reports;
        EXPECT_NE(reports.find("***ERROR: Mesh::ChangeBatch: "), std::string::npos) << reports;
    }
    HostGXClearDraws();
    mesh->Render();
    // Both bags draw only when the range fits and has primitives; Empty fits but draws nothing.
    EXPECT_EQ(HostGXGetDraws().size(), c.fits && c.primitiveCount > 0 ? 2u : 0u);
}

// A list needs start + 3 x count <= 12. LastTriangle reaches 9 + 3 = 12 and fits, and Empty may
// start at 12 but not at 13. A strip needs count + 2 indices: 2 + 10 = 12 fits, while 3 + 10 = 13
// does not. The largest int count is refused too, so three times it must not wrap into range.
const RangeCase RANGE_CASES[] = {
    {"Whole", 0, 4, PRIMITIVETYPE_TRIANGLELIST, true},
    {"LastTriangle", 9, 1, PRIMITIVETYPE_TRIANGLELIST, true},
    {"Empty", 12, 0, PRIMITIVETYPE_TRIANGLELIST, true},
    {"StripToTheEnd", 2, 8, PRIMITIVETYPE_TRIANGLESTRIP, true},
    {"OneTooMany", 0, 5, PRIMITIVETYPE_TRIANGLELIST, false},
    {"StartPastTheEnd", 13, 0, PRIMITIVETYPE_TRIANGLELIST, false},
    {"StripOneTooLong", 3, 8, PRIMITIVETYPE_TRIANGLESTRIP, false},
    {"NegativeStart", -3, 1, PRIMITIVETYPE_TRIANGLELIST, false},
    {"NegativeCount", 0, -1, PRIMITIVETYPE_TRIANGLELIST, false},
    {"HugeCount", 3, 0x7FFFFFFF, PRIMITIVETYPE_TRIANGLELIST, false},
};

INSTANTIATE_TEST_SUITE_P(Ranges, MeshRangeTest, ::testing::ValuesIn(RANGE_CASES),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

TEST_F(MeshTest, BatchesAndMaterialsFromElsewhereAreNotOwned) {
    // A batch built elsewhere comes without counts: never drawn until the caller sets them.
    Batch* foreign = Graphics()->CreateBatch(mesh->GetVertexUnit()->GetDescriptor(), mesh->GetIndexStream(), 0, 0, 8,
                                             0, 1, PRIMITIVETYPE_TRIANGLELIST);
    Material* material = DepthMaterial(false);
    // A batch passed in is not owned, but the material is. The bag starts with start and count 0,
    // so nothing is drawn until the caller sets them.
    Mesh::BatchBag* bag = mesh->AddBatch(foreign, material);
    EXPECT_EQ(bag->startIndex, 0);
    EXPECT_EQ(bag->primitiveCount, 0);
    EXPECT_FALSE(bag->doDeleteBatch);
    EXPECT_TRUE(bag->doDeleteMaterial);
    EXPECT_TRUE(bag->render);
    mesh->Render();
    EXPECT_TRUE(HostGXGetDraws().empty());
    // Setting the count directly on the bag is enough to get the batch drawn.
    mesh->GetBatchBag(0)->primitiveCount = 1;
    mesh->Render();
    EXPECT_EQ(HostGXGetDraws().size(), 1u);

    // Changing it builds a batch of the mesh's own; the foreign one is left to its builder.
    mesh->ChangeBatch(0, 0, 0, 8, 3, 1, material, PRIMITIVETYPE_TRIANGLELIST);
    // ChangeBatch builds a new batch owned by the bag and leaves the foreign one alone. Starting
    // at index 3 it draws 2 1 3.
    EXPECT_NE(mesh->GetBatchBag(0)->batch, foreign);
    EXPECT_TRUE(mesh->GetBatchBag(0)->doDeleteBatch);
    EXPECT_EQ(mesh->GetBatchMaterial(0), material);  // its own material is kept
    HostGXClearDraws();
    mesh->Render();
    EXPECT_EQ(DrawnIndices(), (std::vector<std::vector<u32>>{{2, 1, 3}}));

    // Another material replaces (and deletes) the owned one.
    Material* replacement = DepthMaterial(true);
    // A different material replaces the owned one, which is deleted.
    mesh->ChangeBatch(0, 0, 0, 8, 0, 2, replacement, PRIMITIVETYPE_TRIANGLELIST);
    EXPECT_EQ(mesh->GetBatchMaterial(0), replacement);

    // Set from outside: neither is owned any more, and the owned ones went.
    Material outside;
    // Pointers set from outside are not owned: the owned batch and material are deleted and both
    // flags cleared. outside lives on the stack, so the mesh must not own it.
    mesh->SetBatchMaterial(0, &outside);
    mesh->SetBatch(0, foreign);
    EXPECT_FALSE(mesh->GetBatchBag(0)->doDeleteBatch);
    EXPECT_FALSE(mesh->GetBatchBag(0)->doDeleteMaterial);
    EXPECT_EQ(mesh->GetBatchMaterial(0), &outside);
    mesh->SetBatchMaterial(0, &outside);  // the same one again changes nothing
    // An index past the bags or below 0 gives null.
    EXPECT_EQ(mesh->GetBatchBag(7), nullptr);
    EXPECT_EQ(mesh->GetBatchMaterial(-1), nullptr);
    // Changing a bag that does not exist reports the index and the bag count.
    mesh->ChangeBatch(7, 0, 0, 8, 0, 1, nullptr, PRIMITIVETYPE_TRIANGLELIST);
    EXPECT_NE(Reports().find("***ERROR: Mesh::ChangeBatch: no batch 7 of 1"), std::string::npos);
    mesh->ClearBatches();
    EXPECT_EQ(mesh->GetBatchCount(), 0);
    // The foreign batch was never owned, so its builder destroys it.
    Graphics()->DestroyBatch(foreign);  // still the builder's
}

TEST_F(MeshTest, BoundingVolumesAreComputedOnce) {
    // A new mesh's bounding volumes are dirty until they are computed.
    EXPECT_TRUE(mesh->AreBoundingVolumesDirty());
    mesh->ComputeBoundingVolumes();
    EXPECT_FALSE(mesh->AreBoundingVolumesDirty());
    EXPECT_EQ(mesh->GetAABB().minVertex, Vector3(0, 0, 0));
    EXPECT_EQ(mesh->GetAABB().maxVertex, Vector3(1, 1, 1));
    // The sphere is centred in the unit cube, and its radius is the half diagonal sqrt(3) / 2,
    // which is sqrt(0.75).
    EXPECT_EQ(mesh->GetBoundingSphere().position, Vector3(0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(mesh->GetBoundingSphere().radius, std::sqrt(0.75f));

    // Moving a vertex afterwards does not change them.
    const float far[3] = {10, 10, 10};
    // Vertex 7 is moved to (10, 10, 10). The volumes are no longer dirty, so computing again keeps
    // the old box.
    mesh->GetVertexUnit()->GetVertexStream(ATTRIBUTEUSAGE_POSITION, 0)->Fill(
        far, AttributeDescription(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0), 7, 1, LOCKFLAG_SAFE);
    mesh->ComputeBoundingVolumes();
    EXPECT_EQ(mesh->GetAABB().maxVertex, Vector3(1, 1, 1));

    // A mesh without positions has the empty box and the reset sphere.
    Mesh empty(nullptr, nullptr);
    // Without a vertex unit the box stays at the empty extent and the sphere radius is 0.
    empty.ComputeBoundingVolumes();
    EXPECT_EQ(empty.GetAABB().minVertex.x, AABB::EMPTY_EXTENT);
    EXPECT_EQ(empty.GetBoundingSphere().radius, 0.0f);
    empty.Render();  // nothing to draw, nothing to fail
    EXPECT_EQ(Reports(), "");
}

TEST_F(MeshTest, AMeshUsesAlphaWhenABatchTextureIsMeantToBeDrawnWithIt) {
    Texture* opaque = TextureManager::Instance()->Create(8, 8, FORMAT_R5G6B5, 1);
    opaque->SetUseAlpha(false);
    Texture* alpha = TextureManager::Instance()->Create(8, 8, FORMAT_A8R8G8B8, 1);
    alpha->SetUseAlpha(true);
    Material* first = new Material();
    // The first bag has no material and the second only an opaque texture, so no batch asks for
    // alpha.
    first->AddTexture(opaque);
    mesh->AddBatch(0, 0, 8, 0, 1, nullptr, PRIMITIVETYPE_TRIANGLELIST);
    mesh->AddBatch(0, 0, 8, 0, 1, first, PRIMITIVETYPE_TRIANGLELIST);
    // A null material and a null texture entry are both skipped, not failed on.
    EXPECT_FALSE(mesh->CalcUseAlpha());
    Material* second = new Material();
    second->AddTexture(nullptr);
    second->AddTexture(alpha);
    mesh->AddBatch(0, 0, 8, 0, 1, second, PRIMITIVETYPE_TRIANGLELIST);
    // One texture with use-alpha set on any batch's material is enough.
    EXPECT_TRUE(mesh->CalcUseAlpha());
    opaque->Release();
    alpha->Release();
}

TEST_F(MeshTest, AMeshOutlivingTheDeviceStillLetsGoOfItsBatches) {
    mesh->AddBatch(0, 0, 8, 0, 4, DepthMaterial(true), PRIMITIVETYPE_TRIANGLELIST);
    // Deleting the mesh after Exit reports no error.
    Graphics()->Exit();
    delete mesh;  // the batch, the material, the unit and the stream go without a device
    // Null makes TearDown's delete do nothing.
    mesh = nullptr;
    EXPECT_EQ(Reports().find("ERROR"), std::string::npos);
}

// ---- Growing meshes --------------------------------------------------------

class GrowingMeshTest : public MeshTest {
protected:
    // Position (3 floats) and colour (one packed word).
    static VertexDescriptor Format() {
        // 12 bytes of float position plus a 4-byte colour word make the 16-byte vertex that
        // Vertices writes.
        VertexDescriptor format;
        format.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
        format.Add(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0, 0);
        return format;
    }

    // Position and colour as the format lays them out.
    static std::vector<unsigned char> Vertices(std::initializer_list<float> xs) {
        // Each vertex is (x, 0, 0) followed by one fixed colour word.
        std::vector<unsigned char> bytes;
        for (float x : xs) {
            unsigned char vertex[16] = {};
            const float position[3] = {x, 0.0f, 0.0f};
            std::memcpy(vertex, position, 12);
            StoreVertexColor(vertex + 12, 0x11223344u);
            bytes.insert(bytes.end(), vertex, vertex + 16);
        }
        return bytes;
    }

    // Only the vertices added are extracted, not the whole capacity, and just x is kept.
    static std::vector<float> Xs(GrowingMesh& grown) {
        std::vector<float> positions(static_cast<size_t>(grown.GetVertexCount()) * 3);
        grown.GetVertexUnit()->GetVertexStream(0)->Extract(
            positions.data(), AttributeDescription(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0), 0,
            grown.GetVertexCount());
        std::vector<float> xs;
        for (size_t i = 0; i < positions.size(); i += 3) {
            xs.push_back(positions[i]);
        }
        return xs;
    }
};

TEST_F(GrowingMeshTest, BuffersDoubleWhenAnAdditionReachesThemAndKeepWhatWasWritten) {
    // Starts with room for 4 vertices and 3 indices.
    GrowingMesh grown(4, 3, Format(), ATTRIBUTETYPE_U16);
    EXPECT_EQ(grown.GetMaxVertexCount(), 4);
    EXPECT_EQ(grown.GetMaxIndexCount(), 3);
    ASSERT_TRUE(grown.AddVertices(2, Vertices({1, 2}).data()));
    EXPECT_EQ(grown.GetMaxVertexCount(), 4);
    VertexUnit* before = grown.GetVertexUnit();
    // 2 + 2 reaches the capacity of 4, so it doubles to 8 in a new vertex unit. The four x values
    // written earlier are copied across.
    ASSERT_TRUE(grown.AddVertices(2, Vertices({3, 4}).data()));  // 4 reached
    EXPECT_EQ(grown.GetMaxVertexCount(), 8);
    EXPECT_NE(grown.GetVertexUnit(), before);
    EXPECT_EQ(grown.GetVertexUnit()->GetSize(), 8);
    EXPECT_EQ(Xs(grown), (std::vector<float>{1, 2, 3, 4}));

    // Another layout converts; one addition far beyond the doubled size still fits.
    VertexDescriptor floats;
    floats.Add(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0, 0);
    std::vector<float> many;
    for (int i = 0; i < 20; ++i) {
        many.insert(many.end(), {static_cast<float>(10 + i), 0.0f, 0.0f});
    }
    // The 20 position-only vertices are converted to the 16-byte layout. 24 vertices pass 16, so
    // the capacity doubles again to 32.
    ASSERT_TRUE(grown.AddVertices(20, many.data(), floats));
    EXPECT_EQ(grown.GetVertexCount(), 24);
    // The capacity keeps doubling from 8 until it is above 24: 16, then 32. The 25th vertex added
    // next fits without growing.
    EXPECT_EQ(grown.GetMaxVertexCount(), 32);
    EXPECT_EQ(Xs(grown)[23], 29.0f);
    ASSERT_TRUE(grown.AddVertex(Vertices({5}).data()));
    EXPECT_EQ(Xs(grown).back(), 5.0f);

    // Indices from 32-bit values.
    ASSERT_TRUE(grown.AddIndex(0));
    const int more[] = {1, 2, 2, 1, 3};
    // 1 + 5 = 6 reaches the doubled capacity of 6, so the index buffer doubles again to 12.
    ASSERT_TRUE(grown.AddIndices(5, more));
    EXPECT_EQ(grown.GetIndexCount(), 6);
    EXPECT_EQ(grown.GetMaxIndexCount(), 12);
    // Six indices make two triangles drawn from base vertex 0.
    grown.AddBatch(0, 0, 4, 0, 2, nullptr, PRIMITIVETYPE_TRIANGLELIST);
    grown.Render();
    EXPECT_EQ(DrawnIndices(), (std::vector<std::vector<u32>>{{0, 1, 2, 2, 1, 3}}));

    // Clearing keeps the buffers.
    grown.ClearVertices();
    grown.ClearIndices();
    EXPECT_EQ(grown.GetVertexCount(), 0);
    EXPECT_EQ(grown.GetMaxVertexCount(), 32);
    EXPECT_EQ(grown.GetMaxIndexCount(), 12);
    // A negative count is refused and reported with the count already there.
    EXPECT_FALSE(grown.AddVertices(-1, nullptr));
    EXPECT_NE(Reports().find("***ERROR: GrowingMesh::AddVertices: -1 vertices after 0"), std::string::npos);
}

TEST_F(GrowingMeshTest, ResizingDownKeepsTheFirstVertices) {
    GrowingMesh grown(8, 0, Format(), ATTRIBUTETYPE_U16);
    ASSERT_TRUE(grown.AddVertices(3, Vertices({7, 8, 9}).data()));
    // Shrinking to 2 also cuts the vertex count, keeping the first two vertices written.
    grown.ResizeVertexStream(2);
    EXPECT_EQ(grown.GetMaxVertexCount(), 2);
    EXPECT_EQ(Xs(grown), (std::vector<float>{7, 8}));
    // An empty index stream grows from nothing.
    ASSERT_TRUE(grown.AddIndex(1));
    // Doubling a capacity of 0 would stay 0, yet the first index grows it to 2.
    EXPECT_EQ(grown.GetMaxIndexCount(), 2);
}

}  // namespace
