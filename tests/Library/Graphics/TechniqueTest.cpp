/*
 * Exercises the render-state cache in GraphicsManager and the techniques built on it. Each
 * technique holds a state list per pass and a tidy-up list. Begin or BeginSinglePass applies a
 * pass and, when asked, records in GetBackupStates the cached values the pass changes. End puts
 * those saved values back and applies the tidy-up list. Tests flatten lists into (state, index,
 * value) tuples to check order and raw values exactly, and read the cache back to see what a begin
 * and end pair left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "HostTest.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Techniques.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Math/MathUtil.h"

namespace {

typedef RenderState RS;
typedef std::tuple<int, int, uint64_t> Entry;  // state, index, value

class TechniqueTest : public HostTest {
protected:
    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }

    // Index -1 is for states not tied to a combiner stage; per-stage states take a stage from 0 to
    // 7.
    static void Apply(RS::State state, int value, int index = -1) {
        Graphics()->ApplyState(RenderState(state, value, index), false);
    }

    // Only meaningful for states already applied; an unapplied state comes back with state NONE.
    static int Cached(RS::State state, int index = -1) { return Graphics()->GetRenderState(state, index).GetInt(); }

    // Flattening to tuples lets EXPECT_EQ compare order, stage and raw value at once, and print
    // the lists on failure.
    static std::vector<Entry> Entries(const RenderStates& list) {
        std::vector<Entry> entries;
        for (const RenderState& state : list) {
            entries.emplace_back(state.state, state.index, state.GetValue());
        }
        return entries;
    }

    static Entry E(RS::State state, int index, uint64_t value) { return Entry(state, index, value); }
    // Colours are compared in the packed form the lists store.
    static Entry C(RS::State state, int index, const Color& color) {
        return Entry(state, index, RenderState::PackColor(color));
    }
    // Building a RenderState from the float gives the exact raw value a technique stores, so fog
    // distances compare bit for bit.
    static Entry F(RS::State state, float value) { return Entry(state, -1, RenderState(state, value, -1).value); }
};

}  // namespace

TEST_F(TechniqueTest, TheCacheOnlyKeepsWhatWasApplied) {
    // A state never applied still answers, with state NONE and the requested index kept.
    EXPECT_EQ(Graphics()->GetRenderState(RS::ZWRITE, -1).state, RS::NONE);
    EXPECT_EQ(Graphics()->GetRenderState(RS::COMBINER_COLOROP, 5).state, RS::NONE);
    EXPECT_EQ(Graphics()->GetRenderState(RS::COMBINER_COLOROP, 5).index, 5);
    Apply(RS::ZWRITE, 1);
    Apply(RS::COMBINER_COLOROP, RS::COMBINEROP_ADD, 5);
    EXPECT_EQ(Cached(RS::ZWRITE), 1);
    EXPECT_EQ(Cached(RS::COMBINER_COLOROP, 5), RS::COMBINEROP_ADD);
    EXPECT_EQ(Graphics()->GetRenderState(RS::COMBINER_COLOROP, 4).state, RS::NONE);
    // Stages outside 0 to 7 and unknown ids have no entry.
    Graphics()->ApplyState(RenderState(RS::COMBINER_COLOROP, 1, 8), false);
    Graphics()->ApplyState(RenderState(RS::NONE, 1, -1), false);
    EXPECT_EQ(Graphics()->GetRenderState(RS::COMBINER_COLOROP, 8).state, RS::NONE);

    RenderStates saved;
    Graphics()->SaveStates(saved);
    // ZWRITE is the one entry with index -1 among the states applied above, and the only one
    // saved.
    EXPECT_EQ(Entries(saved), (std::vector<Entry>{E(RS::ZWRITE, -1, 1)}));  // per-stage entries are not saved
}

TEST_F(TechniqueTest, SavingRestoresExactlyWhatThePassesChanged) {
    Apply(RS::ZBUFFERING, 1);
    Apply(RS::ZWRITE, 0);
    // The pass sets ZWRITE to the value already cached: nothing is stored or restored for it.
    ZTechnique technique(false, false);
    technique.BeginSinglePass(true);
    // Only ZBUFFERING differs from the cache (1 against the pass's 0), so it is the only backup,
    // holding the old value 1.
    EXPECT_EQ(Entries(technique.GetBackupStates()), (std::vector<Entry>{E(RS::ZBUFFERING, -1, 1)}));
    EXPECT_EQ(Cached(RS::ZBUFFERING), 0);
    Apply(RS::ZWRITE, 0);
    technique.End();
    EXPECT_EQ(Cached(RS::ZBUFFERING), 1);
    // ZWRITE was never backed up; the tidy-up list sets it to 1 despite the 0 applied during the
    // pass.
    EXPECT_EQ(Cached(RS::ZWRITE), 1);  // the tidy-up states win

    // A state never sent before is not a value to restore.
    FogTechnique fog(1.0f, 2.0f, Color::WHITE);
    fog.Begin(true);
    EXPECT_TRUE(fog.GetBackupStates().IsEmpty());
    fog.End();
}

TEST_F(TechniqueTest, DepthTechniquesRestoreOnlyWhatTheyTurnedOff) {
    // Each flag passed false adds a tidy-up entry setting its state back to 1: the first flag maps
    // to ZBUFFERING and the second to ZWRITE.
    EXPECT_TRUE(ZTechnique(true, true).GetTidyUp().IsEmpty());
    EXPECT_EQ(Entries(ZTechnique(false, false).GetTidyUp()),
              (std::vector<Entry>{E(RS::ZBUFFERING, -1, 1), E(RS::ZWRITE, -1, 1)}));
    EXPECT_EQ(Entries(ZTechnique(true, false).GetTidyUp()), (std::vector<Entry>{E(RS::ZWRITE, -1, 1)}));
    // The pass writes depth with colour and alpha writes off. Only COLOR_WRITE is turned back on
    // afterwards.
    ZOnlyTechnique zOnly;
    EXPECT_EQ(Entries(zOnly.GetPass(0)), (std::vector<Entry>{E(RS::ZWRITE, -1, 1), E(RS::COLOR_WRITE, -1, 0),
                                                              E(RS::ALPHA_WRITE, -1, 0), E(RS::ZBUFFERING, -1, 1)}));
    EXPECT_EQ(Entries(zOnly.GetTidyUp()), (std::vector<Entry>{E(RS::COLOR_WRITE, -1, 1)}));
}

TEST_F(TechniqueTest, CullingOffRestoresBackFaceCullingWhateverWasSet) {
    // With save true, a backup of CULLING_FRONT exists, yet End still leaves CULLING_BACK. The
    // tidy-up value therefore prevails over a saved value for the same state.
    for (bool save : {false, true}) {
        Apply(RS::CULLING, RS::CULLING_FRONT);
        CullTechnique technique(false, true);
        technique.BeginSinglePass(save);
        EXPECT_EQ(Cached(RS::CULLING), RS::CULLING_NONE);
        technique.End();
        EXPECT_EQ(Cached(RS::CULLING), RS::CULLING_BACK);
    }
    // With the first flag true, the pass sets CULLING to 0 or 1 from the second flag and no
    // tidy-up is needed.
    EXPECT_EQ(Entries(CullTechnique(true, true).GetPass(0)), (std::vector<Entry>{E(RS::CULLING, -1, 0)}));
    EXPECT_EQ(Entries(CullTechnique(true, false).GetPass(0)), (std::vector<Entry>{E(RS::CULLING, -1, 1)}));
    EXPECT_TRUE(CullTechnique(true, false).GetTidyUp().IsEmpty());
}

TEST_F(TechniqueTest, LightingRestoresTheSwitchCachedAtConstruction) {
    // The LIGHTING value cached here, at construction, is what End puts back. The later change to
    // 0 and saving being off do not affect it.
    Apply(RS::LIGHTING, 1);
    LightingTechnique technique(false, Color(0.5f, 0.5f, 0.5f, 1.0f));
    Apply(RS::LIGHTING, 0);
    Apply(RS::RENDER_MASK, 2);
    technique.BeginSinglePass(false);
    // Ambient packs alpha first: 1.0 gives 0xFF and 0.5 * 255 = 127.5 gives 0x7F per channel.
    EXPECT_EQ(Graphics()->GetRenderState(RS::AMBIENT, -1).value, 0xFF7F7F7Fu);
    technique.End();
    EXPECT_EQ(Cached(RS::LIGHTING), 1);
    // RENDER_MASK was set to 2 outside the technique, yet End leaves 0.
    EXPECT_EQ(Cached(RS::RENDER_MASK), 0);
}

TEST_F(TechniqueTest, TechniquesNestAndRestoreInReverseOrder) {
    Apply(RS::FOG, 0);
    Apply(RS::ALPHA_TEST, 0);
    Apply(RS::ALPHA_COMPARE, RS::COMPARE_NEVER);
    AlphaTechnique outer(true, true);
    FogTechnique inner(10.0f, 20.0f, Color::BLUE);
    outer.BeginSinglePass(true);
    // Inner begins after outer and ends before it, so each End restores only what its own Begin
    // saved.
    inner.BeginSinglePass(true);
    EXPECT_EQ(Cached(RS::FOG), 1);
    EXPECT_EQ(Cached(RS::ALPHA_TEST), 1);
    inner.End();
    EXPECT_EQ(Cached(RS::FOG), 0);
    EXPECT_EQ(Cached(RS::ALPHA_TEST), 1);
    outer.End();
    EXPECT_EQ(Cached(RS::ALPHA_TEST), 0);
    EXPECT_EQ(Cached(RS::ALPHA_COMPARE), RS::COMPARE_NEVER);
}

TEST_F(TechniqueTest, MultiPassTechniquesSaveForEveryPass) {
    Apply(RS::ALPHA_COMPARE, RS::COMPARE_GREATEREQUAL);
    Apply(RS::ALPHA_TEST, 0);
    AlphaSortTechnique technique;
    ASSERT_EQ(technique.GetPassCount(), 2);
    // Begin with saving collects backups over both passes before any pass is applied.
    EXPECT_TRUE(technique.Begin(true));
    // Pass 1 changes the compare that pass 0 leaves as cached: it is still saved.
    EXPECT_EQ(Entries(technique.GetBackupStates()),
              (std::vector<Entry>{E(RS::ALPHA_TEST, -1, 0), E(RS::ALPHA_COMPARE, -1, RS::COMPARE_GREATEREQUAL)}));
    technique.Pass(0);
    // ALPHA_REFERENCE was never cached before, so it has no backup, matching the fog case above.
    EXPECT_EQ(Cached(RS::ALPHA_REFERENCE), 255);
    technique.Pass(1);
    EXPECT_EQ(Cached(RS::ALPHA_COMPARE), RS::COMPARE_LESS);
    technique.Pass(2);  // no such pass: nothing
    technique.End();
    EXPECT_EQ(Cached(RS::ALPHA_COMPARE), RS::COMPARE_GREATEREQUAL);
    EXPECT_EQ(Cached(RS::ALPHA_TEST), 0);
    // RENDER_MASK is 0 here as well, though this test never set it.
    EXPECT_EQ(Cached(RS::RENDER_MASK), 0);

    // A technique with no passes reports itself supported, and begin and end on it are harmless.
    EffectTechnique effect("glow");
    EXPECT_EQ(effect.GetPassCount(), 0);
    EXPECT_TRUE(effect.IsSupported());
    effect.BeginSinglePass(true);
    effect.End();
}

TEST_F(TechniqueTest, AlphaTechniqueRewritesItsPassFromItsSetters) {
    AlphaTechnique technique(true, false);
    // Defaults: alpha test on, pass at 128 or above, blending off, source-alpha blend factors.
    EXPECT_EQ(Entries(technique.GetPass(0)),
              (std::vector<Entry>{E(RS::ALPHA_TEST, -1, 1), E(RS::ALPHA_COMPARE, -1, RS::COMPARE_GREATEREQUAL),
                                  E(RS::ALPHA_REFERENCE, -1, 128), E(RS::ALPHA_BLENDING, -1, 0),
                                  E(RS::SOURCE_BLEND, -1, RS::BLEND_SOURCEALPHA),
                                  E(RS::DESTINATION_BLEND, -1, RS::BLEND_INVSOURCEALPHA)}));
    // The setters rewrite the matching entries in place and keep the list order.
    technique.SetBlendMethod(RS::BLEND_ONE, RS::BLEND_ONE);
    technique.SetAlphaReference(10, RS::COMPARE_LESS);
    EXPECT_EQ(Entries(technique.GetPass(0)),
              (std::vector<Entry>{E(RS::ALPHA_TEST, -1, 1), E(RS::ALPHA_COMPARE, -1, RS::COMPARE_LESS),
                                  E(RS::ALPHA_REFERENCE, -1, 10), E(RS::ALPHA_BLENDING, -1, 0),
                                  E(RS::SOURCE_BLEND, -1, RS::BLEND_ONE), E(RS::DESTINATION_BLEND, -1, RS::BLEND_ONE)}));
    EXPECT_TRUE(technique.GetTidyUp().IsEmpty());
}

TEST_F(TechniqueTest, BlendTechniqueCombinesColourTextureAndLightMap) {
    const Entry disable1 = E(RS::COMBINER_COLOROP, 1, RS::COMBINEROP_DISABLE);
    const Entry disableAlpha1 = E(RS::COMBINER_ALPHAOP, 1, RS::COMBINEROP_DISABLE);
    // Colour and texture together modulate at stage 0; texture alone or colour alone selects that
    // argument. Colour alone also clears the stage 0 texture. Without the light map, both stage 1
    // operations are disabled.
    EXPECT_EQ(Entries(BlendTechnique(true, true, false).GetPass(0)),
              (std::vector<Entry>{E(RS::COMBINER_COLOROP, 0, RS::COMBINEROP_MODULATE),
                                  E(RS::COMBINER_COLORARG1, 0, RS::COMBINERARG_COLOR),
                                  E(RS::COMBINER_COLORARG2, 0, RS::COMBINERARG_TEXTURE),
                                  E(RS::COMBINER_ALPHAOP, 0, RS::COMBINEROP_MODULATE),
                                  E(RS::COMBINER_ALPHAARG1, 0, RS::COMBINERARG_COLOR),
                                  E(RS::COMBINER_ALPHAARG2, 0, RS::COMBINERARG_TEXTURE), disable1, disableAlpha1}));
    EXPECT_EQ(Entries(BlendTechnique(false, true, false).GetPass(0)),
              (std::vector<Entry>{E(RS::COMBINER_COLOROP, 0, RS::COMBINEROP_SELECTARG1),
                                  E(RS::COMBINER_COLORARG1, 0, RS::COMBINERARG_TEXTURE),
                                  E(RS::COMBINER_ALPHAOP, 0, RS::COMBINEROP_SELECTARG1),
                                  E(RS::COMBINER_ALPHAARG1, 0, RS::COMBINERARG_TEXTURE), disable1, disableAlpha1}));
    EXPECT_EQ(Entries(BlendTechnique(true, false, false).GetPass(0)),
              (std::vector<Entry>{E(RS::COMBINER_COLOROP, 0, RS::COMBINEROP_SELECTARG1),
                                  E(RS::COMBINER_COLORARG1, 0, RS::COMBINERARG_COLOR),
                                  E(RS::COMBINER_ALPHAOP, 0, RS::COMBINEROP_SELECTARG1),
                                  E(RS::COMBINER_ALPHAARG1, 0, RS::COMBINERARG_COLOR), E(RS::TEXTURE, 0, 0), disable1,
                                  disableAlpha1}));
    // Neither: stage 0 is left alone; with the light map stage 1 modulates and stage 2 ends.
    EXPECT_EQ(Entries(BlendTechnique(false, false, true).GetPass(0)),
              (std::vector<Entry>{E(RS::COMBINER_COLOROP, 1, RS::COMBINEROP_MODULATE),
                                  E(RS::COMBINER_COLORARG1, 1, RS::COMBINERARG_CURRENT),
                                  E(RS::COMBINER_COLORARG2, 1, RS::COMBINERARG_TEXTURE),
                                  E(RS::COMBINER_COLOROP, 2, RS::COMBINEROP_DISABLE)}));
}

TEST_F(TechniqueTest, ColorTechniquePutsItsColourIntoTheConstant) {
    const Color red(1.0f, 0.0f, 0.0f, 1.0f);
    const struct {
        bool useTexture;
        bool useVertexColors;
        RS::CombinerOperation op;
        int arg2;  // -1 for none
    } cases[] = {
        {true, true, RS::COMBINEROP_MODULATE, RS::COMBINERARG_TEXTURE},
        {false, true, RS::COMBINEROP_MODULATE, RS::COMBINERARG_COLOR},
        {false, false, RS::COMBINEROP_SELECTARG1, -1},
    };
    // The constant always holds the colour. A texture (taking precedence over vertex colours) or
    // vertex colours become the second argument of a modulate; with neither, the constant is
    // selected alone and no second argument is written.
    for (const auto& c : cases) {
        ColorTechnique technique(red, c.useTexture, c.useVertexColors);
        std::vector<Entry> expected = {C(RS::COMBINER_CONSTANT, 0, red), E(RS::COMBINER_COLOROP, 0, c.op),
                                       E(RS::COMBINER_COLORARG1, 0, RS::COMBINERARG_CONSTANT)};
        if (c.arg2 >= 0) {
            expected.push_back(E(RS::COMBINER_COLORARG2, 0, static_cast<uint64_t>(c.arg2)));
        }
        expected.push_back(E(RS::COMBINER_ALPHAOP, 0, c.op));
        expected.push_back(E(RS::COMBINER_ALPHAARG1, 0, RS::COMBINERARG_CONSTANT));
        if (c.arg2 >= 0) {
            expected.push_back(E(RS::COMBINER_ALPHAARG2, 0, static_cast<uint64_t>(c.arg2)));
        }
        expected.push_back(E(RS::COMBINER_COLOROP, 1, RS::COMBINEROP_DISABLE));
        expected.push_back(E(RS::COMBINER_ALPHAOP, 1, RS::COMBINEROP_DISABLE));
        EXPECT_EQ(Entries(technique.GetPass(0)), expected);
    }
    ColorTechnique technique(red, false, false);
    // Construction leaves the stored colour at its default even though the pass already holds red.
    EXPECT_EQ(RenderState::PackColor(technique.GetColor()), RenderState::PackColor(Color()));  // only SetColor writes it
    technique.SetColor(Color::GREEN);
    // SetColor updates both the stored colour and the pass's constant entry.
    EXPECT_EQ(technique.GetPass(0).Find(RS::COMBINER_CONSTANT, 0)->value, RenderState::PackColor(Color::GREEN));
}

TEST_F(TechniqueTest, FogTechniqueSettersRewriteItsPass) {
    FogTechnique fog(10.0f, 100.0f, Color::WHITE);
    fog.SetFogStart(5.0f);
    fog.SetFogEnd(50.0f);
    fog.SetFogColor(Color::RED);
    // The setters replace values in the existing entries, in the order fog on, colour, start, end.
    EXPECT_EQ(Entries(fog.GetPass(0)), (std::vector<Entry>{E(RS::FOG, -1, 1), C(RS::FOG_COLOR, -1, Color::RED),
                                                            F(RS::FOG_START, 5.0f), F(RS::FOG_END, 50.0f)}));
    EXPECT_EQ(Entries(fog.GetTidyUp()), (std::vector<Entry>{E(RS::FOG, -1, 0)}));
}

TEST_F(TechniqueTest, ProjectTechniqueProjectsATextureFromItsStage) {
    Texture* texture = new Texture(nullptr, 4, 4, FORMAT_A8R8G8B8, 1, true);
    ProjectTechnique technique;
    const Matrix4 viewProjection = Matrix4::CreateTranslation(1.0f, 2.0f, 3.0f);
    // The view-projection here is a pure translation by (1, 2, 3), so the origin projects to that
    // point before the bias.
    technique.Init(2, texture, viewProjection);
    EXPECT_EQ(technique.GetStage(), 2);
    // Clip space to texture space: x * 0.5 + 0.5, y * -0.5 + 0.5.
    const Vector3 projected = technique.GetProjectorMatrix() * Vector3(0.0f, 0.0f, 0.0f);
    // x: 1 * 0.5 + 0.5 = 1. y: 2 * -0.5 + 0.5 = -0.5. z passes through as 3.
    EXPECT_FLOAT_EQ(projected.x, 1.0f);
    EXPECT_FLOAT_EQ(projected.y, -0.5f);
    EXPECT_FLOAT_EQ(projected.z, 3.0f);
    // The texture entry stores the pointer value itself.
    const uint64_t pointer = reinterpret_cast<uintptr_t>(texture);
    EXPECT_EQ(Entries(technique.GetPass(0)),
              (std::vector<Entry>{E(RS::COMBINER_COLOROP, 2, RS::COMBINEROP_MODULATE),
                                  E(RS::COMBINER_COLORARG1, 2, RS::COMBINERARG_TEXTURE),
                                  E(RS::COMBINER_COLORARG2, 2, RS::COMBINERARG_CURRENT),
                                  E(RS::SAMPLER_ADDRESSU, 2, RS::ADDRESS_CLAMP),
                                  E(RS::SAMPLER_ADDRESSV, 2, RS::ADDRESS_CLAMP),
                                  E(RS::COMBINER_TEXCOORDSOURCE, 2, RS::TEXCOORD_CAMERAPOSITION),
                                  E(RS::COMBINER_TRANSFORM, 2, RS::COMBINERTRANSFORM_PROJECT),
                                  E(RS::SAMPLER_MAGFILTER, 2, RS::FILTER_LINEAR),
                                  E(RS::SAMPLER_MINFILTER, 2, RS::FILTER_LINEAR), E(RS::TEXTURE, 2, pointer)}));
    // The tidy-up list disables the stage, sets its coordinate source back to the stage number 2,
    // drops the transform and unbinds the texture.
    EXPECT_EQ(Entries(technique.GetTidyUp()),
              (std::vector<Entry>{E(RS::COMBINER_COLOROP, 2, RS::COMBINEROP_DISABLE),
                                  E(RS::COMBINER_TEXCOORDSOURCE, 2, 2),
                                  E(RS::COMBINER_TRANSFORM, 2, RS::COMBINERTRANSFORM_NONE), E(RS::TEXTURE, 2, 0)}));

    // The same stage without force changes only the texture.
    technique.SetTextureStage(2, nullptr, false);
    // The list keeps its 10 entries and only the texture value changes.
    EXPECT_EQ(technique.GetPass(0).Count(), 10);
    EXPECT_EQ(technique.GetPass(0).GetTexture(RS::TEXTURE, 2), nullptr);
    // Stage 0 selects the texture outright.
    technique.SetTextureStage(0, texture, false);
    // Moving to stage 0 rebuilds the list with SELECTARG1 operations and leaves no stage 2
    // entries.
    EXPECT_EQ(technique.GetPass(0)[0], RenderState(RS::COMBINER_COLOROP, RS::COMBINEROP_SELECTARG1, 0));
    EXPECT_EQ(technique.GetPass(0)[2], RenderState(RS::COMBINER_ALPHAOP, RS::COMBINEROP_SELECTARG1, 0));
    EXPECT_EQ(technique.GetPass(0).FindIndex(RS::COMBINER_COLOROP, 2), -1);

    RenderDevice* device = Graphics()->GetRenderDevice();
    technique.BeginSinglePass(false);
    // Beginning loads the projector matrix into the device's texture matrix for the stage and
    // marks it dirty; End resets it to identity and unbinds the texture.
    EXPECT_EQ(device->GetTextureMatrix(0), technique.GetProjectorMatrix());
    EXPECT_TRUE(device->IsTextureMatrixDirty(0));
    EXPECT_EQ(Graphics()->GetRenderStateComplex(RS::TEXTURE, 0).GetTexture(), texture);
    technique.End();
    EXPECT_EQ(device->GetTextureMatrix(0), Matrix4::IDENTITY);
    EXPECT_EQ(Cached(RS::COMBINER_TRANSFORM, 0), RS::COMBINERTRANSFORM_NONE);
    EXPECT_EQ(Graphics()->GetRenderStateComplex(RS::TEXTURE, 0).GetTexture(), nullptr);
    texture->Release();
}

TEST_F(TechniqueTest, TextureAnimationMovesItsStageCoordinates) {
    TextureAnimationTechnique technique(1, 3);
    // Stage 1 takes coordinate source 3 while animating; the tidy-up list sets the source back to
    // the stage's own number 1.
    EXPECT_EQ(Entries(technique.GetPass(0)),
              (std::vector<Entry>{E(RS::COMBINER_TEXCOORDSOURCE, 1, 3),
                                  E(RS::COMBINER_TRANSFORM, 1, RS::COMBINERTRANSFORM_ANIMATE)}));
    EXPECT_EQ(Entries(technique.GetTidyUp()),
              (std::vector<Entry>{E(RS::COMBINER_TEXCOORDSOURCE, 1, 1),
                                  E(RS::COMBINER_TRANSFORM, 1, RS::COMBINERTRANSFORM_NONE)}));
    technique.SetScaling(Vector2(2.0f, 3.0f));
    technique.SetTranslation(Vector2(0.5f, 0.25f));
    technique.SetRotation(Math::HALF_PI);
    // At a rotation of HALF_PI, cos is 0 and sin is 1. So entry 1 is 1 * 3, entry 4 is -1 * 2, and
    // the translation becomes 0.5 * 2 = 1 and 0.25 * 3 = 0.75.
    const Matrix4& m = technique.GetMatrix();
    EXPECT_NEAR(m.entry[0], 0.0f, 1e-6f);   // c x sx
    EXPECT_NEAR(m.entry[1], 3.0f, 1e-6f);   // s x sy
    EXPECT_NEAR(m.entry[4], -2.0f, 1e-6f);  // -s x sx
    EXPECT_FLOAT_EQ(m.entry[8], 1.0f);      // tx x sx
    EXPECT_FLOAT_EQ(m.entry[9], 0.75f);     // ty x sy
    EXPECT_FLOAT_EQ(m.entry[10], 1.0f);

    technique.BeginSinglePass(true);
    // Beginning loads the animation matrix into texture matrix 1, and End puts identity back.
    EXPECT_EQ(Graphics()->GetRenderDevice()->GetTextureMatrix(1), m);
    EXPECT_EQ(Cached(RS::COMBINER_TEXCOORDSOURCE, 1), 3);
    technique.End();
    EXPECT_EQ(Graphics()->GetRenderDevice()->GetTextureMatrix(1), Matrix4::IDENTITY);
    EXPECT_EQ(Cached(RS::COMBINER_TEXCOORDSOURCE, 1), 1);
}

TEST_F(TechniqueTest, TextureBlendAndFadeTechniques) {
    TextureBlendTechnique withColor(true);
    const RenderStates& blend = withColor.GetPass(0);
    // Stage 1 blends by colour alpha over the current result. Stage 2 modulates only when the flag
    // is true, and stage 3 ends the chain.
    EXPECT_EQ(blend.Find(RS::COMBINER_COLOROP, 1)->GetInt(), RS::COMBINEROP_BLENDCOLORALPHA);
    EXPECT_EQ(blend.Find(RS::COMBINER_COLORARG2, 1)->GetInt(), RS::COMBINERARG_CURRENT);
    EXPECT_EQ(blend.Find(RS::COMBINER_COLOROP, 2)->GetInt(), RS::COMBINEROP_MODULATE);
    EXPECT_EQ(blend.Find(RS::COMBINER_COLOROP, 3)->GetInt(), RS::COMBINEROP_DISABLE);
    EXPECT_EQ(blend.Find(RS::COMBINER_ALPHAOP, 0)->GetInt(), RS::COMBINEROP_SELECTARG1);
    EXPECT_EQ(blend.Find(RS::COMBINER_ALPHAARG1, 0), nullptr);  // left as cached
    EXPECT_EQ(blend.Find(RS::SAMPLER_ADDRESSV, 1)->GetInt(), RS::ADDRESS_WRAP);
    EXPECT_EQ(TextureBlendTechnique(false).GetPass(0).Find(RS::COMBINER_COLOROP, 2)->GetInt(),
              RS::COMBINEROP_DISABLE);
    // The tidy-up list disables only stage 1, leaving stages 2 and 3 as the pass left them.
    EXPECT_EQ(Entries(withColor.GetTidyUp()),
              (std::vector<Entry>{E(RS::COMBINER_COLOROP, 1, RS::COMBINEROP_DISABLE),
                                  E(RS::COMBINER_ALPHAOP, 1, RS::COMBINEROP_DISABLE)}));

    TextureFadeTechnique fade(false);
    EXPECT_EQ(fade.GetOpacity(), 1.0f);
    // Opacity 1 gives a constant of 0xFF in all four channels; with alpha blending on, the
    // constant scales the result's alpha.
    EXPECT_EQ(fade.GetPass(0).Find(RS::COMBINER_CONSTANT, 0)->value, 0xFFFFFFFFu);
    EXPECT_EQ(fade.GetPass(0).Find(RS::COMBINER_COLOROP, 0)->GetInt(), RS::COMBINEROP_SELECTARG1);
    EXPECT_EQ(fade.GetPass(0).Find(RS::COMBINER_ALPHAARG2, 0)->GetInt(), RS::COMBINERARG_CONSTANT);
    EXPECT_EQ(fade.GetPass(0).Find(RS::ALPHA_BLENDING, -1)->GetInt(), 1);
    fade.SetOpacity(0.5f);
    EXPECT_EQ(fade.GetOpacity(), 0.5f);
    // Opacity 0.5 gives 0.5 * 255 = 127.5, stored as 0x7F in every channel, colour as well as
    // alpha.
    EXPECT_EQ(fade.GetPass(0).Find(RS::COMBINER_CONSTANT, 0)->value, 0x7F7F7F7Fu);
    // With the flag true, vertex colour replaces the constant as the colour operation's second
    // argument.
    EXPECT_EQ(TextureFadeTechnique(true).GetPass(0).Find(RS::COMBINER_COLORARG2, 0)->GetInt(),
              RS::COMBINERARG_COLOR);
}
