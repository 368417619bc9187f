/*
 * Checks which render states the terrain renderer leaves in the graphics manager's cache when it
 * is built, when each element is applied and when it is destroyed. The fixture makes one-bone
 * archetype pieces with chosen properties and texture layer counts, and reads or forces cached
 * states. Take records every state except textures, and Changed compares two records entry by
 * entry. Element drives the renderer in the fixed order SetShader, SetOpacity, SetTime,
 * SetBlending, then Apply, so each check reads the states as Apply left them. Some cases also read
 * the render device's texture matrices or the host GX state to follow the values down to the
 * hardware level.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Console/Host/GXHost.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Model.h"
#include "Library/Graphics/ProjectiveShadow.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Terrain/TerrainRenderer.h"
#include "MathExpect.h"
#include "TerrainTest.h"
#include "tools/writers/TgaFile.h"

using rigw::FloatProperty;
using rigw::IntProperty;
using rigw::TerrainPieceDescription;

namespace {

typedef RenderState RS;

// One expected cached value: the state, its stage index (-1 for states without stages) and the
// value.
struct Expected {
    RS::State state;
    int index;
    int value;
};

// Every cached state but the textures: (state, index) -> value.
typedef std::vector<std::tuple<int, int, uint64_t>> Snapshot;

class TerrainRendererTest : public TerrainTest {
protected:
    void SetUp() override {
        TerrainTest::SetUp();
        gm = GraphicsManager::Instance();
    }

    // Writes a piece with the given properties and layer count and a single bone named after it
    // plus _L0, then returns what Load gives for it.
    const TerrainArchetype* Piece(const char* name, std::vector<rigw::BoneAttribute> properties, int layers = 1) {
        TerrainPieceDescription piece;
        piece.name = name;
        piece.properties = properties;
        piece.textureLayers = layers;
        piece.bones = {{std::string(name) + "_L0", {0, 0, 0}, {}}};
        PutPiece(piece);
        return Load(name);
    }

    // Reads a state as the graphics manager has it cached, as an int.
    int Cached(RS::State state, int index) const { return gm->GetRenderState(state, index).GetInt(); }

    // Sets a state through ApplyState with true as the second argument. The cases use it to put a
    // known value in place before the renderer acts, so a later read shows whether the renderer
    // changed it.
    void Force(RS::State state, int value, int index) { gm->ApplyState(RenderState(state, value, index), true); }

    void ExpectStates(const std::vector<Expected>& table, const char* when) {
        for (const Expected& e : table) {
            EXPECT_EQ(Cached(e.state, e.index), e.value) << when << ": state " << e.state << " index " << e.index;
        }
    }

    // Each entry is (state, index, value). Per-stage states give one entry per stage from 0 to
    // STAGE_COUNT - 1, and the others give one entry with index -1.
    Snapshot Take() const {
        Snapshot states;
        for (int id = 0; id < RS::COUNT; ++id) {
            if (id == RS::TEXTURE) {
                continue;
            }
            const bool perStage = RS::IsPerStage(static_cast<RS::State>(id));
            // For a state without stages the loop runs once with index -1, because -1 < 0 holds
            // once and 0 < 0 does not.
            for (int index = perStage ? 0 : -1; index < (perStage ? RS::STAGE_COUNT : 0); ++index) {
                states.emplace_back(id, index, gm->GetRenderState(static_cast<RS::State>(id), index).GetValue());
            }
        }
        return states;
    }

    // The states that differ between two snapshots.
    static std::set<std::pair<int, int>> Changed(const Snapshot& before, const Snapshot& after) {
        std::set<std::pair<int, int>> changed;
        for (size_t i = 0; i < before.size(); ++i) {
            // Two records from Take have the same length and order, so entries are compared by
            // position.
            if (before[i] != after[i]) {
                changed.insert({std::get<0>(before[i]), std::get<1>(before[i])});
            }
        }
        return changed;
    }

    // One element: its archetype, opacity and time, one mesh with the factor, then Apply.
    static void Element(TerrainRenderer& renderer, const TerrainArchetype& archetype, float opacity, float time,
                        float factor = 1.0f, bool zWrite = true) {
        renderer.SetShader(archetype);
        renderer.SetOpacity(opacity);
        renderer.SetTime(time);
        renderer.SetBlending(factor, zWrite);
        renderer.Apply();
    }

    GraphicsManager* gm = nullptr;
};

}  // namespace

TEST_F(TerrainRendererTest, ConstructionAndDestructionLeaveTheirStates) {
    // States the constructor must set: wrap addressing on stages 0 and 1, alpha test on with
    // reference 128 and greater-or-equal, blending off with source-alpha factors, and culling,
    // z-write and z-buffering on.
    const std::vector<Expected> constructed = {
        {RS::SAMPLER_ADDRESSU, 0, RS::ADDRESS_WRAP}, {RS::SAMPLER_ADDRESSV, 0, RS::ADDRESS_WRAP},
        {RS::SAMPLER_ADDRESSU, 1, RS::ADDRESS_WRAP}, {RS::SAMPLER_ADDRESSV, 1, RS::ADDRESS_WRAP},
        {RS::ALPHA_TEST, -1, 1},                     {RS::ALPHA_REFERENCE, -1, 128},
        {RS::ALPHA_COMPARE, -1, RS::COMPARE_GREATEREQUAL},
        {RS::ALPHA_BLENDING, -1, 0},                 {RS::SOURCE_BLEND, -1, RS::BLEND_SOURCEALPHA},
        {RS::DESTINATION_BLEND, -1, RS::BLEND_INVSOURCEALPHA},
        {RS::CULLING, -1, 1},                        {RS::ZWRITE, -1, 1},
        {RS::ZBUFFERING, -1, 1},
    };
    // Everything elsewhere first, so that each line is the renderer's doing.
    for (const Expected& e : constructed) {
        // Each state is first forced to a different value: 2 where 0 is expected and 0 otherwise.
        // A match after construction can then come only from the renderer.
        Force(e.state, e.value == 0 ? 2 : 0, e.index);
    }
    // Stage 2's alpha combiner is switched on, so the check after destruction can expect it
    // disabled.
    Force(RS::COMBINER_ALPHAOP, RS::COMBINEROP_MODULATE, 2);
    {
        TerrainRenderer renderer(TerrainManager::LIGHTING_MODE_NORMAL, nullptr);
        ExpectStates(constructed, "constructed");
        EXPECT_EQ(renderer.GetShaderType(), TerrainArchetype::SHADER_NONE);
        EXPECT_TRUE(renderer.CanBlend());
        // These states are disturbed while the renderer lives. After its scope, destruction must
        // put culling, z-write and the alpha reference back to 1, 1 and 128.
        Force(RS::CULLING, 2, -1);
        Force(RS::ZWRITE, 0, -1);
        Force(RS::ALPHA_REFERENCE, 32, -1);
    }
    ExpectStates({{RS::CULLING, -1, 1},
                  {RS::ZWRITE, -1, 1},
                  {RS::COMBINER_ALPHAOP, 2, RS::COMBINEROP_DISABLE},
                  {RS::ALPHA_REFERENCE, -1, 128}},
                 "destroyed");
}

TEST_F(TerrainRendererTest, HalfOpacityBlendsWithAConstantOfHalfAndALowerAlphaReference) {
    // The TRANSPARENT piece is expected to be alpha-tested and the plain rock not, as alphaTested
    // records below.
    const TerrainArchetype* leaves = Piece("Leaves", {IntProperty("TRANSPARENT", 1)});
    const TerrainArchetype* rock = Piece("Rock", {});
    for (const TerrainArchetype* archetype : {leaves, rock}) {
        const bool alphaTested = archetype == leaves;
        TerrainRenderer renderer(TerrainManager::LIGHTING_MODE_NORMAL, nullptr);
        Element(renderer, *archetype, 0.5f, 0.0f);
        EXPECT_TRUE(renderer.IsBlending());
        EXPECT_EQ(Cached(RS::ALPHA_BLENDING, -1), 1);
        // At opacity 0.5 the stage-0 combiner constant holds 0.5 in every channel, in PackColor's
        // packing. Both pieces blend.
        EXPECT_EQ(gm->GetRenderState(RS::COMBINER_CONSTANT, 0).value, RS::PackColor(Color(0.5f, 0.5f, 0.5f, 0.5f)));
        EXPECT_EQ(Cached(RS::ALPHA_TEST, -1), alphaTested ? 1 : 0);
        if (alphaTested) {
            // For the alpha-tested piece the reference drops from 128 to 32. Stage 0's alpha
            // becomes constant times texture, and stage 1's alpha is off.
            ExpectStates({{RS::ALPHA_REFERENCE, -1, 32},
                          {RS::COMBINER_ALPHAOP, 0, RS::COMBINEROP_MODULATE},
                          {RS::COMBINER_ALPHAARG1, 0, RS::COMBINERARG_CONSTANT},
                          {RS::COMBINER_ALPHAARG2, 0, RS::COMBINERARG_TEXTURE},
                          {RS::COMBINER_ALPHAOP, 1, RS::COMBINEROP_DISABLE}},
                         "fading");
        }
        // Opaque again.
        Element(renderer, *archetype, 1.0f, 0.0f);
        EXPECT_FALSE(renderer.IsBlending());
        EXPECT_EQ(Cached(RS::ALPHA_BLENDING, -1), 0);
        // Back at full opacity the constant is white, and alpha comes straight from the texture
        // with reference 128 again.
        EXPECT_EQ(gm->GetRenderState(RS::COMBINER_CONSTANT, 0).value, RS::PackColor(Color(1.0f, 1.0f, 1.0f, 1.0f)));
        if (alphaTested) {
            ExpectStates({{RS::ALPHA_REFERENCE, -1, 128},
                          {RS::COMBINER_ALPHAOP, 0, RS::COMBINEROP_SELECTARG1},
                          {RS::COMBINER_ALPHAARG1, 0, RS::COMBINERARG_TEXTURE}},
                         "solid");
        }
    }
}

TEST_F(TerrainRendererTest, AnOpacityWithinEpsilonOfOneCountsAsOne) {
    const TerrainArchetype* rock = Piece("Rock", {});
    TerrainRenderer renderer(TerrainManager::LIGHTING_MODE_NORMAL, nullptr);
    // 1.0000001 lies just above one and must be treated as opaque.
    Element(renderer, *rock, 1.0000001f, 0.0f);
    EXPECT_FALSE(renderer.IsBlending());
    EXPECT_EQ(Cached(RS::ALPHA_BLENDING, -1), 0);
    // Coming from a fade the value changes but still counts as one.
    Element(renderer, *rock, 0.5f, 0.0f);
    Element(renderer, *rock, 1.0000001f, 0.0f);
    EXPECT_FALSE(renderer.IsBlending());
    // After a 0.5 fade the stored alpha is exactly 1.0, not the value passed in.
    EXPECT_EQ(renderer.GetColor().alpha, 1.0f);
    EXPECT_EQ(Cached(RS::ALPHA_BLENDING, -1), 0);
    // A cross-fade factor and an opacity multiply.
    Element(renderer, *rock, 0.5f, 0.0f, 2.0f);
    EXPECT_FALSE(renderer.IsBlending());
}

TEST_F(TerrainRendererTest, AStampNeverWritesDepth) {
    const TerrainArchetype* stamp = Piece("Stamp", {IntProperty("ISSTAMP", 1)});
    const TerrainArchetype* rock = Piece("Rock", {});
    TerrainRenderer renderer(TerrainManager::LIGHTING_MODE_NORMAL, nullptr);
    struct Case {
        const TerrainArchetype* archetype;
        bool blendZWrite;
        int zWrite;
    };
    // A stamp never writes depth. A rock writes depth only when the blending call asks for it. The
    // last two cases switch back to check that the renderer moves between the two pieces both
    // ways.
    const Case cases[] = {{stamp, true, 0}, {stamp, false, 0}, {rock, true, 1}, {rock, false, 0}, {stamp, true, 0},
                          {rock, true, 1}};
    for (const Case& c : cases) {
        Element(renderer, *c.archetype, 1.0f, 0.0f, 0.5f, c.blendZWrite);
        EXPECT_EQ(Cached(RS::ZWRITE, -1), c.zWrite) << c.archetype->GetName().CStr() << " " << c.blendZWrite;
    }
}

TEST_F(TerrainRendererTest, WaterDoesNotCrossFadeKeepsBlendingOnAndScrollsItsLayers) {
    // A two-layer piece with SHADER 3, named Water.
    const TerrainArchetype* water = Piece("Water", {IntProperty("SHADER", 3)}, 2);
    const TerrainArchetype* rock = Piece("Rock", {});
    TerrainRenderer renderer(TerrainManager::LIGHTING_MODE_NORMAL, nullptr);
    Element(renderer, *water, 1.0f, 10.0f);
    // This piece cannot cross-fade, yet blending is already on at full opacity.
    EXPECT_FALSE(renderer.CanBlend());
    EXPECT_EQ(Cached(RS::ALPHA_BLENDING, -1), 1);
    EXPECT_EQ(Cached(RS::ALPHA_TEST, -1), 0);  // water is never alpha-tested
    ExpectStates({{RS::COMBINER_COLOROP, 0, RS::COMBINEROP_SELECTARG1},
                  {RS::COMBINER_COLOROP, 1, RS::COMBINEROP_MODULATE},
                  {RS::COMBINER_COLOROP, 2, RS::COMBINEROP_MODULATE},
                  {RS::COMBINER_COLORARG1, 2, RS::COMBINERARG_COLOR},
                  {RS::COMBINER_COLOROP, 3, RS::COMBINEROP_DISABLE},
                  {RS::COMBINER_ALPHAOP, 0, RS::COMBINEROP_SELECTARG1},
                  {RS::COMBINER_ALPHAOP, 2, RS::COMBINEROP_MODULATE},
                  {RS::COMBINER_ALPHAOP, 4, RS::COMBINEROP_DISABLE},
                  {RS::COMBINER_TEXCOORDSOURCE, 0, RS::TEXCOORD_0},
                  {RS::COMBINER_TEXCOORDSOURCE, 1, RS::TEXCOORD_1},
                  {RS::COMBINER_TRANSFORM, 0, RS::COMBINERTRANSFORM_ANIMATE},
                  {RS::COMBINER_TRANSFORM, 1, RS::COMBINERTRANSFORM_ANIMATE},
                  {RS::SAMPLER_ADDRESSU, 1, RS::ADDRESS_WRAP}},
                 "water");
    // Fading leaves water's blending, alpha set-up and constant alone.
    const uint64_t constant = gm->GetRenderState(RS::COMBINER_CONSTANT, 0).GetValue();
    Element(renderer, *water, 0.5f, 10.0f);
    EXPECT_EQ(Cached(RS::ALPHA_BLENDING, -1), 1);
    EXPECT_EQ(gm->GetRenderState(RS::COMBINER_CONSTANT, 0).GetValue(), constant);

    // Layers scroll by their directions times the time: (0.1, 0) and (0.01, 0.04) per second.
    const RenderDevice* device = gm->GetRenderDevice();
    // At time 10, layer 0's (0.1, 0) gives entries 8 and 9 of 1.0 and 0.0, and layer 1's (0.01,
    // 0.04) gives 0.1 and 0.4.
    EXPECT_NEAR(device->GetTextureMatrix(0).entry[8], 1.0f, 1e-5f);
    EXPECT_NEAR(device->GetTextureMatrix(0).entry[9], 0.0f, 1e-5f);
    EXPECT_NEAR(device->GetTextureMatrix(1).entry[8], 0.1f, 1e-5f);
    EXPECT_NEAR(device->GetTextureMatrix(1).entry[9], 0.4f, 1e-5f);

    // Another shader takes water's texture set-up back.
    Element(renderer, *rock, 1.0f, 10.0f);
    EXPECT_TRUE(renderer.CanBlend());
    EXPECT_EQ(Cached(RS::ALPHA_BLENDING, -1), 0);
    ExpectStates({{RS::COMBINER_TRANSFORM, 0, RS::COMBINERTRANSFORM_NONE},
                  {RS::COMBINER_TRANSFORM, 1, RS::COMBINERTRANSFORM_NONE},
                  {RS::COMBINER_COLOROP, 0, RS::COMBINEROP_MODULATE},
                  {RS::COMBINER_COLORARG2, 0, RS::COMBINERARG_TEXTURE},
                  {RS::COMBINER_COLOROP, 1, RS::COMBINEROP_DISABLE}},
                 "after water");
    // Switching away also resets both texture matrices to identity.
    EXPECT_TRUE(device->GetTextureMatrix(0).IsIdentity());
    EXPECT_TRUE(device->GetTextureMatrix(1).IsIdentity());
}

// With texture coordinates fed as (s, t, 1, 1) into the 2 x 4 texture matrix,
// elements 8 and 9 of the scroll matrix are what is added to s and t.
TEST_F(TerrainRendererTest, TheScrollMatrixMovesTextureCoordinatesOnTheProcessor) {
    Matrix4 scroll;
    // 4 times (0.25, -0.5) gives (1, -2) in entries 8 and 9 of a default Matrix4. The comparison
    // uses zero tolerance.
    TerrainRenderer::CalcMatrix(4.0f, Vector2(0.25f, -0.5f), scroll);
    Matrix4 expected;
    expected.entry[8] = 1.0f;
    expected.entry[9] = -2.0f;
    EXPECT_TRUE(MatrixNear(scroll, expected, 0.0f));

    const TerrainArchetype* water = Piece("Water", {IntProperty("SHADER", 3), FloatProperty("U1", 0.25),
                                                   FloatProperty("V1", -0.5)}, 2);
    TerrainRenderer renderer(TerrainManager::LIGHTING_MODE_NORMAL, nullptr);
    // Time 4 with U1 0.25 and V1 -0.5 gives the same (1, -2) shift. Rendering the mesh puts the
    // matrix into the host GX state read next.
    Element(renderer, *water, 1.0f, 4.0f);
    water->GetMesh(0)->Render();
    const HostGXState& state = HostGXGetState();
    const auto& rows = state.texMatrices[0];  // texture matrix slot of stage 0
    const float s = 0.3f, t = 0.6f;
    // With (s, t) = (0.3, 0.6), row 0 must give 0.3 + 1 = 1.3 and row 1 must give 0.6 - 2 = -1.4.
    EXPECT_NEAR(rows[0][0] * s + rows[0][1] * t + rows[0][2] + rows[0][3], s + 1.0f, 1e-5f);
    EXPECT_NEAR(rows[1][0] * s + rows[1][1] * t + rows[1][2] + rows[1][3], t - 2.0f, 1e-5f);
    // Stage 0's coordinate generation must use GX_TEXMTX0, the slot whose rows were just checked.
    EXPECT_EQ(state.texCoordGens[0].matrix, static_cast<u32>(GX_TEXMTX0));
}

TEST_F(TerrainRendererTest, ConsecutiveElementsOfOneArchetypeChangeOnlyWhatTheirOpacityAndTimeChange) {
    const TerrainArchetype* leaves = Piece("Leaves", {IntProperty("TRANSPARENT", 1)});
    TerrainRenderer renderer(TerrainManager::LIGHTING_MODE_NORMAL, nullptr);
    Element(renderer, *leaves, 1.0f, 1.0f);
    // A second element that differs only in time must change no cached state.
    const Snapshot first = Take();
    Element(renderer, *leaves, 1.0f, 2.0f);
    EXPECT_TRUE(Changed(first, Take()).empty());

    Element(renderer, *leaves, 0.5f, 3.0f);
    // A fade may touch only blending, the alpha reference, the stage-0 constant and stage 0's
    // alpha combiner.
    const std::set<std::pair<int, int>> allowed = {{RS::ALPHA_BLENDING, -1},      {RS::ALPHA_REFERENCE, -1},
                                                   {RS::COMBINER_CONSTANT, 0},    {RS::COMBINER_ALPHAOP, 0},
                                                   {RS::COMBINER_ALPHAARG1, 0},   {RS::COMBINER_ALPHAARG2, 0}};
    for (const auto& changed : Changed(first, Take())) {
        EXPECT_EQ(allowed.count(changed), 1u) << "state " << changed.first << " index " << changed.second;
    }
    // What the renderer believes current is not sent again.
    Force(RS::CULLING, RS::CULLING_FRONT, -1);
    Force(RS::COMBINER_COLOROP, RS::COMBINEROP_ADD, 0);
    Element(renderer, *leaves, 0.5f, 4.0f);
    EXPECT_EQ(Cached(RS::CULLING, -1), RS::CULLING_FRONT);
    EXPECT_EQ(Cached(RS::COMBINER_COLOROP, 0), RS::COMBINEROP_ADD);
}

TEST_F(TerrainRendererTest, ShaderCombinersCullingAndTheLightingMode) {
    // A two-layer piece with SHADER 2 and back-face culling off, drawn first under
    // LIGHTING_MODE_2X.
    const TerrainArchetype* blend = Piece("Blend", {IntProperty("SHADER", 2), IntProperty("BACKFACECULLING", 0)}, 2);
    const TerrainArchetype* rock = Piece("Rock", {});
    {
        TerrainRenderer renderer(TerrainManager::LIGHTING_MODE_2X, nullptr);
        Element(renderer, *blend, 1.0f, 0.0f);
        // Stage 0 selects the first texture. Stage 1 blends the second texture over it by alpha.
        // Stage 2 modulates by the vertex colour with the 2X op. Stages 3 and 4 are off.
        ExpectStates({{RS::CULLING, -1, RS::CULLING_NONE},
                      {RS::COMBINER_COLOROP, 0, RS::COMBINEROP_SELECTARG1},
                      {RS::COMBINER_COLORARG1, 0, RS::COMBINERARG_TEXTURE},
                      {RS::COMBINER_COLOROP, 1, RS::COMBINEROP_BLENDCOLORALPHA},
                      {RS::COMBINER_COLORARG1, 1, RS::COMBINERARG_TEXTURE},
                      {RS::COMBINER_COLORARG2, 1, RS::COMBINERARG_CURRENT},
                      {RS::COMBINER_COLOROP, 2, RS::COMBINEROP_MODULATE2X},
                      {RS::COMBINER_COLORARG1, 2, RS::COMBINERARG_COLOR},
                      {RS::COMBINER_COLORARG2, 2, RS::COMBINERARG_CURRENT},
                      {RS::COMBINER_COLOROP, 3, RS::COMBINEROP_DISABLE},
                      {RS::COMBINER_COLOROP, 4, RS::COMBINEROP_DISABLE}},
                     "texture blend");
        // The single-layer rock puts colour times texture with the 2X op on stage 0, brings
        // back-face culling and turns stage 2 off.
        Element(renderer, *rock, 1.0f, 0.0f);
        ExpectStates({{RS::CULLING, -1, RS::CULLING_BACK},
                      {RS::COMBINER_COLOROP, 0, RS::COMBINEROP_MODULATE2X},
                      {RS::COMBINER_COLORARG1, 0, RS::COMBINERARG_COLOR},
                      {RS::COMBINER_COLORARG2, 0, RS::COMBINERARG_TEXTURE},
                      {RS::COMBINER_COLOROP, 2, RS::COMBINEROP_DISABLE}},
                     "texture");
    }
    TerrainRenderer normal(TerrainManager::LIGHTING_MODE_NORMAL, nullptr);
    Element(normal, *rock, 1.0f, 0.0f);
    // Under the normal lighting mode the same stage uses plain MODULATE.
    EXPECT_EQ(Cached(RS::COMBINER_COLOROP, 0), RS::COMBINEROP_MODULATE);
}

TEST_F(TerrainRendererTest, TheShadowFallsFromTheShadersStageWhenEnabled) {
    // A 16 by 16 uniform texture is written to the shadow texture path before the shadow is
    // created.
    std::vector<uint32_t> grey(16 * 16, 0xFF808080u);
    disc.Write("common/misc_textures/shadow.tga", TgaFile::TrueColor(16, 16, grey, 32, true, false).Build());
    const TerrainArchetype* rock = Piece("Rock", {});
    const TerrainArchetype* blend = Piece("Blend", {IntProperty("SHADER", 2)}, 2);
    const TerrainArchetype* water = Piece("Water", {IntProperty("SHADER", 3)}, 2);
    ProjectiveShadow shadow(0, 0, 0.0f);
    Model caster;
    AABB box;
    box.AddVertex(Vector3(-1, 0, -1));
    box.AddVertex(Vector3(1, 2, 1));
    // One caster whose box spans 2 by 2 by 2. PreRender must succeed, so the shadow has something
    // to project.
    shadow.AddCaster(&caster, &box);
    shadow.Update(nullptr);
    ASSERT_TRUE(shadow.PreRender(box));
    {
        TerrainRenderer renderer(TerrainManager::LIGHTING_MODE_NORMAL, &shadow);
        struct Case {
            const TerrainArchetype* archetype;
            bool enabled;
            int stage;  // -1: not drawn
        };
        // The stage the shadow's projection must land on: 1 after the single-layer rock, 3 after
        // the two-layer blend. It is not drawn when disabled or for the water piece.
        const Case cases[] = {{rock, true, 1}, {rock, false, -1}, {blend, true, 3}, {water, true, -1}, {rock, true, 1}};
        for (const Case& c : cases) {
            renderer.EnableShadow(c.enabled);
            Element(renderer, *c.archetype, 1.0f, 0.0f);
            // Whether the shadow was rendered must match whether a stage is expected, checked
            // after each Apply.
            EXPECT_EQ(shadow.IsRendered(0), c.stage >= 0) << c.archetype->GetName().CStr() << " " << c.enabled;
            if (c.stage >= 0) {
                EXPECT_EQ(shadow.GetProjectTechnique(0).GetStage(), c.stage) << c.archetype->GetName().CStr();
            }
        }
    }
    EXPECT_FALSE(shadow.IsRendered(0));  // the destruction ends it
    // The caster is removed while it still exists. shadow is declared first, so it outlives caster
    // and box.
    shadow.RemoveCaster(&caster);
}
