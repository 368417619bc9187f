/*
 * Builds the render-state lists that each ready-made technique hands to Technique's Begin, Pass
 * and End. Constructors fill pass 0 (two passes for the alpha sort) and the tidy-up list. Setters
 * rewrite entries of pass 0 in place, so a change shows at the next Pass call. The projecting and
 * texture-animation techniques also set a stage's texture matrix in Begin and put the identity
 * back in End, outside the state lists.
 */
#include "Library/Graphics/Techniques.h"

#include <cmath>

#include "Library/Graphics/GraphicsManager.h"

namespace {

typedef RenderState RS;

constexpr int GLOBAL = -1;

// A stage's colour (or alpha) combiner: the operation and its two arguments.
void SetColorOp(RenderStates& states, int stage, RS::CombinerOperation op, RS::CombinerArgument arg1) {
    // Writes no second argument, so the stage keeps whatever second argument is already cached.
    states.Set(RS::COMBINER_COLOROP, op, stage);
    states.Set(RS::COMBINER_COLORARG1, arg1, stage);
}

void SetColorOp(RenderStates& states, int stage, RS::CombinerOperation op, RS::CombinerArgument arg1,
                RS::CombinerArgument arg2) {
    SetColorOp(states, stage, op, arg1);
    states.Set(RS::COMBINER_COLORARG2, arg2, stage);
}

void SetAlphaOp(RenderStates& states, int stage, RS::CombinerOperation op, RS::CombinerArgument arg1) {
    states.Set(RS::COMBINER_ALPHAOP, op, stage);
    states.Set(RS::COMBINER_ALPHAARG1, arg1, stage);
}

void SetAlphaOp(RenderStates& states, int stage, RS::CombinerOperation op, RS::CombinerArgument arg1,
                RS::CombinerArgument arg2) {
    SetAlphaOp(states, stage, op, arg1);
    states.Set(RS::COMBINER_ALPHAARG2, arg2, stage);
}

// A Texture pointer constant rather than a bare nullptr, so the value handed to Set has the
// texture pointer type.
Texture* const NO_TEXTURE = nullptr;

}  // namespace

// ---- AlphaTechnique --------------------------------------------------------

AlphaTechnique::AlphaTechnique(bool test, bool blending) : alphaTest(test), alphaBlending(blending) {
    passes.resize(1);
    UpdateTechnique();
}

void AlphaTechnique::SetBlendMethod(RenderState::Blend source, RenderState::Blend destination) {
    sourceBlend = source;
    destinationBlend = destination;
    // Each setter stores its values and rebuilds at once, so pass 0 always mirrors the members.
    UpdateTechnique();
}

void AlphaTechnique::SetAlphaReference(int reference, RenderState::Compare compare) {
    alphaReference = reference;
    alphaCompare = compare;
    UpdateTechnique();
}

void AlphaTechnique::UpdateTechnique() {
    // All six states are written on each call, including the switches when they are off, so the
    // pass never relies on the cached test or blending mode.
    RenderStates& pass = passes[0];
    pass.Set(RS::ALPHA_TEST, alphaTest, GLOBAL);
    pass.Set(RS::ALPHA_COMPARE, alphaCompare, GLOBAL);
    pass.Set(RS::ALPHA_REFERENCE, alphaReference, GLOBAL);
    pass.Set(RS::ALPHA_BLENDING, alphaBlending, GLOBAL);
    pass.Set(RS::SOURCE_BLEND, sourceBlend, GLOBAL);
    pass.Set(RS::DESTINATION_BLEND, destinationBlend, GLOBAL);
}

// ---- BlendTechnique --------------------------------------------------------

BlendTechnique::BlendTechnique(bool color, bool texture, bool lightMap)
    : useColor(color), useTexture(texture), useLightMap(lightMap) {
    passes.resize(1);
    UpdateTechnique();
}

void BlendTechnique::UpdateTechnique() {
    RenderStates& pass = passes[0];
    pass.Clear();
    // Colour and texture multiply, and either one alone is selected; with neither flag, stage 0
    // gets no states and keeps what the device last had.
    if (useColor && useTexture) {
        SetColorOp(pass, 0, RS::COMBINEROP_MODULATE, RS::COMBINERARG_COLOR, RS::COMBINERARG_TEXTURE);
        SetAlphaOp(pass, 0, RS::COMBINEROP_MODULATE, RS::COMBINERARG_COLOR, RS::COMBINERARG_TEXTURE);
    } else if (useTexture) {
        SetColorOp(pass, 0, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_TEXTURE);
        SetAlphaOp(pass, 0, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_TEXTURE);
    } else if (useColor) {
        SetColorOp(pass, 0, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_COLOR);
        SetAlphaOp(pass, 0, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_COLOR);
        pass.Set(RS::TEXTURE, NO_TEXTURE, 0);
    }
    if (useLightMap) {
        // Stage 1 multiplies the stage 0 result by its own texture, and disabling stage 2 ends the
        // chain there.
        SetColorOp(pass, 1, RS::COMBINEROP_MODULATE, RS::COMBINERARG_CURRENT, RS::COMBINERARG_TEXTURE);
        pass.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_DISABLE, 2);
    } else {
        // With no light map the chain ends after stage 0, for colour and alpha alike.
        pass.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_DISABLE, 1);
        pass.Set(RS::COMBINER_ALPHAOP, RS::COMBINEROP_DISABLE, 1);
    }
}

// ---- ColorTechnique --------------------------------------------------------

ColorTechnique::ColorTechnique(const Color& constant, bool texture, bool vertexColors)
    : useTexture(texture), useVertexColors(vertexColors) {
    passes.resize(1);
    RenderStates& pass = passes[0];
    pass.Set(RS::COMBINER_CONSTANT, constant, 0);
    // The texture wins when both flags are set: (true, true) multiplies the constant by the
    // texture and ignores vertex colours.
    if (useTexture) {
        SetColorOp(pass, 0, RS::COMBINEROP_MODULATE, RS::COMBINERARG_CONSTANT, RS::COMBINERARG_TEXTURE);
        SetAlphaOp(pass, 0, RS::COMBINEROP_MODULATE, RS::COMBINERARG_CONSTANT, RS::COMBINERARG_TEXTURE);
    } else if (useVertexColors) {
        SetColorOp(pass, 0, RS::COMBINEROP_MODULATE, RS::COMBINERARG_CONSTANT, RS::COMBINERARG_COLOR);
        SetAlphaOp(pass, 0, RS::COMBINEROP_MODULATE, RS::COMBINERARG_CONSTANT, RS::COMBINERARG_COLOR);
    } else {
        SetColorOp(pass, 0, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_CONSTANT);
        SetAlphaOp(pass, 0, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_CONSTANT);
    }
    pass.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_DISABLE, 1);
    pass.Set(RS::COMBINER_ALPHAOP, RS::COMBINEROP_DISABLE, 1);
}

void ColorTechnique::SetColor(const Color& newColor) {
    color = newColor;
    passes[0].Set(RS::COMBINER_CONSTANT, color, 0);
}

// ---- CullTechnique, FogTechnique, LightingTechnique, depth -----------------

CullTechnique::CullTechnique(bool doCulling, bool clockwise) {
    passes.resize(1);
    // Example: (true, true) gives CULLING_FRONT, (true, false) gives CULLING_BACK, and (false,
    // either) gives CULLING_NONE.
    const int culling = doCulling ? (clockwise ? RS::CULLING_FRONT : RS::CULLING_BACK) : RS::CULLING_NONE;
    passes[0].Set(RS::CULLING, culling, GLOBAL);
    // Only switching culling off gets a tidy-up; a chosen front or back mode stays in force after
    // End unless saving restores it.
    if (!doCulling) {
        tidyUp.Set(RS::CULLING, RS::CULLING_BACK, GLOBAL);
    }
}

FogTechnique::FogTechnique(float start, float end, const Color& color) {
    passes.resize(1);
    RenderStates& pass = passes[0];
    pass.Set(RS::FOG, 1, GLOBAL);
    pass.Set(RS::FOG_COLOR, color, GLOBAL);
    pass.Set(RS::FOG_START, start, GLOBAL);
    pass.Set(RS::FOG_END, end, GLOBAL);
    // End turns fog off; colour, start and end stay as last set.
    tidyUp.Set(RS::FOG, 0, GLOBAL);
}

void FogTechnique::SetFogStart(float start) { passes[0].Set(RS::FOG_START, start, GLOBAL); }

void FogTechnique::SetFogEnd(float end) { passes[0].Set(RS::FOG_END, end, GLOBAL); }

void FogTechnique::SetFogColor(const Color& color) { passes[0].Set(RS::FOG_COLOR, color, GLOBAL); }

LightingTechnique::LightingTechnique(bool enable, const Color& color) {
    passes.resize(1);
    passes[0].Set(RS::LIGHTING, enable, GLOBAL);
    passes[0].Set(RS::AMBIENT, color, GLOBAL);
    const RenderState& cached = GraphicsManager::Instance()->GetRenderState(RS::LIGHTING, GLOBAL);
    tidyUp.Set(RS::LIGHTING, cached.GetInt(), GLOBAL);
    // End also sets the render mask to 0, whether or not the pass touched it.
    tidyUp.Set(RS::RENDER_MASK, 0, GLOBAL);
}

ZTechnique::ZTechnique(bool depthTest, bool depthWrite) {
    passes.resize(1);
    passes[0].Set(RS::ZBUFFERING, depthTest, GLOBAL);
    passes[0].Set(RS::ZWRITE, depthWrite, GLOBAL);
    // Tidy-up only turns back on what the pass turned off: (false, true) restores depth testing
    // and leaves depth writes alone.
    if (!depthTest) {
        tidyUp.Set(RS::ZBUFFERING, 1, GLOBAL);
    }
    if (!depthWrite) {
        tidyUp.Set(RS::ZWRITE, 1, GLOBAL);
    }
}

ZOnlyTechnique::ZOnlyTechnique() {
    passes.resize(1);
    RenderStates& pass = passes[0];
    pass.Set(RS::ZWRITE, 1, GLOBAL);
    pass.Set(RS::COLOR_WRITE, 0, GLOBAL);
    pass.Set(RS::ALPHA_WRITE, 0, GLOBAL);
    pass.Set(RS::ZBUFFERING, 1, GLOBAL);
    // Tidy-up re-enables colour writes only; alpha writes stay off after End unless saving
    // restores them.
    tidyUp.Set(RS::COLOR_WRITE, 1, GLOBAL);
}

// ---- ProjectTechnique ------------------------------------------------------

ProjectTechnique::ProjectTechnique() { passes.resize(1); }

void ProjectTechnique::Init(int newStage, Texture* newTexture, const Matrix4& viewProjection) {
    passes.resize(1);
    // Forced, so pass 0 and the tidy-up list are rebuilt even when the stage number is unchanged.
    SetTextureStage(newStage, newTexture, true);
    SetViewProjection(viewProjection);
}

void ProjectTechnique::SetViewProjection(const Matrix4& viewProjection) {
    // Clip x and y in [-1, 1] map to [0, 1] with v flipped: clip (1, 1) gives (1, 0), and clip
    // (-1, -1) gives (0, 1).
    const Matrix4 clipToTexture = Matrix4::CreateScale(0.5f, -0.5f, 1.0f) * Matrix4::CreateTranslation(0.5f, 0.5f, 0.0f);
    projectorMatrix = viewProjection * clipToTexture;
}

void ProjectTechnique::SetTextureStage(int newStage, Texture* newTexture, bool force) {
    RenderStates& pass = passes[0];
    texture = newTexture;
    if (!force && newStage == stage) {
        pass.Set(RS::TEXTURE, texture, stage);
        return;
    }
    stage = newStage;
    pass.Clear();
    // Stage 0 shows the projected texture alone; a later stage multiplies it into the result of
    // the stages before it.
    if (stage == 0) {
        SetColorOp(pass, stage, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_TEXTURE);
        SetAlphaOp(pass, stage, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_TEXTURE);
    } else {
        SetColorOp(pass, stage, RS::COMBINEROP_MODULATE, RS::COMBINERARG_TEXTURE, RS::COMBINERARG_CURRENT);
    }
    // Clamping keeps texels outside the projector's frustum from repeating across the geometry.
    pass.Set(RS::SAMPLER_ADDRESSU, RS::ADDRESS_CLAMP, stage);
    pass.Set(RS::SAMPLER_ADDRESSV, RS::ADDRESS_CLAMP, stage);
    // Coordinates are generated from camera-space positions and run through the stage's texture
    // matrix as a projective transform; Begin supplies that matrix.
    pass.Set(RS::COMBINER_TEXCOORDSOURCE, RS::TEXCOORD_CAMERAPOSITION, stage);
    pass.Set(RS::COMBINER_TRANSFORM, RS::COMBINERTRANSFORM_PROJECT, stage);
    pass.Set(RS::SAMPLER_MAGFILTER, RS::FILTER_LINEAR, stage);
    pass.Set(RS::SAMPLER_MINFILTER, RS::FILTER_LINEAR, stage);
    pass.Set(RS::TEXTURE, texture, stage);
    // Rebuilt for the new stage, so End disables that stage, unbinds its texture and resets its
    // coordinate source and transform.
    tidyUp.Clear();
    tidyUp.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_DISABLE, stage);
    tidyUp.Set(RS::COMBINER_TEXCOORDSOURCE, stage, stage);
    tidyUp.Set(RS::COMBINER_TRANSFORM, RS::COMBINERTRANSFORM_NONE, stage);
    tidyUp.Set(RS::TEXTURE, NO_TEXTURE, stage);
}

bool ProjectTechnique::Begin(bool save) {
    GraphicsManager::Instance()->SetTextureMatrix(projectorMatrix, stage);
    return Technique::Begin(save);
}

void ProjectTechnique::End() {
    Technique::End();
    GraphicsManager* graphics = GraphicsManager::Instance();
    graphics->SetTextureMatrix(Matrix4::IDENTITY, stage);
    graphics->ApplyStates(tidyUp, false);
}

// ---- Techniques that nothing constructs ------------------------------------

AlphaSortTechnique::AlphaSortTechnique() {
    passes.resize(2);
    // Pass 0 draws only pixels whose alpha is 255. Pass 1 changes only the compare, so the test
    // and the reference of 255 carry over through the cache and it draws the rest.
    passes[0].Set(RS::ALPHA_TEST, 1, GLOBAL);
    passes[0].Set(RS::ALPHA_COMPARE, RS::COMPARE_GREATEREQUAL, GLOBAL);
    passes[0].Set(RS::ALPHA_REFERENCE, 255, GLOBAL);
    passes[1].Set(RS::ALPHA_COMPARE, RS::COMPARE_LESS, GLOBAL);
    // End switches the alpha test off and sets the render mask to 0.
    tidyUp.Set(RS::ALPHA_TEST, 0, GLOBAL);
    tidyUp.Set(RS::RENDER_MASK, 0, GLOBAL);
}

// With no passes, GetPassCount is 0, Pass ignores every index, and Begin and End apply only empty
// lists.
EffectTechnique::EffectTechnique(const char*) {}

TextureAnimationTechnique::TextureAnimationTechnique(int animatedStage, int coordinates)
    : stage(animatedStage), coords(coordinates) {
    passes.resize(1);
    // The stage's coordinates come from the given source through the animation transform; tidy-up
    // sets the source back to the stage number.
    passes[0].Set(RS::COMBINER_TEXCOORDSOURCE, coords, stage);
    passes[0].Set(RS::COMBINER_TRANSFORM, RS::COMBINERTRANSFORM_ANIMATE, stage);
    tidyUp.Set(RS::COMBINER_TEXCOORDSOURCE, stage, stage);
    tidyUp.Set(RS::COMBINER_TRANSFORM, RS::COMBINERTRANSFORM_NONE, stage);
}

void TextureAnimationTechnique::SetTranslation(const Vector2& value) {
    translation = value;
    BuildMatrix();
}

void TextureAnimationTechnique::SetRotation(float value) {
    rotation = value;
    BuildMatrix();
}

void TextureAnimationTechnique::SetScaling(const Vector2& value) {
    scaling = value;
    BuildMatrix();
}

void TextureAnimationTechnique::BuildMatrix() {
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    // Rows one and two rotate and scale, and row three carries the translation scaled per axis.
    // For example, rotation 0 with scaling (2, 1) and translation (0.25, 0) gives a diagonal of 2,
    // 1 and a third row of (0.5, 0, 1, 0).
    matrix = Matrix4(c * scaling.x, s * scaling.y, 0.0f, 0.0f,   //
                     -s * scaling.x, c * scaling.y, 0.0f, 0.0f,  //
                     translation.x * scaling.x, translation.y * scaling.y, 1.0f, 0.0f,  //
                     0.0f, 0.0f, 0.0f, 1.0f);
}

bool TextureAnimationTechnique::Begin(bool save) {
    // The matrix is set before the base saves and applies the pass states; End puts the identity
    // back after the base's restore.
    GraphicsManager::Instance()->SetTextureMatrix(matrix, stage);
    return Technique::Begin(save);
}

void TextureAnimationTechnique::End() {
    Technique::End();
    GraphicsManager::Instance()->SetTextureMatrix(Matrix4::IDENTITY, stage);
}

TextureBlendTechnique::TextureBlendTechnique(bool useColor) {
    passes.resize(1);
    RenderStates& pass = passes[0];
    // Stage 0 selects the first texture, and stage 1 blends its texture with that result. With
    // useColor, stage 2 multiplies in the vertex colour; the stage after the last one used is
    // disabled.
    SetColorOp(pass, 0, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_TEXTURE);
    SetColorOp(pass, 1, RS::COMBINEROP_BLENDCOLORALPHA, RS::COMBINERARG_TEXTURE, RS::COMBINERARG_CURRENT);
    if (useColor) {
        SetColorOp(pass, 2, RS::COMBINEROP_MODULATE, RS::COMBINERARG_COLOR, RS::COMBINERARG_CURRENT);
        pass.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_DISABLE, 3);
    } else {
        pass.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_DISABLE, 2);
    }
    // The alpha argument stays as cached: the vertex colour by default.
    pass.Set(RS::COMBINER_ALPHAOP, RS::COMBINEROP_SELECTARG1, 0);
    for (int stage = 0; stage < 2; ++stage) {
        pass.Set(RS::SAMPLER_ADDRESSU, RS::ADDRESS_WRAP, stage);
        pass.Set(RS::SAMPLER_ADDRESSV, RS::ADDRESS_WRAP, stage);
    }
    tidyUp.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_DISABLE, 1);
    tidyUp.Set(RS::COMBINER_ALPHAOP, RS::COMBINEROP_DISABLE, 1);
}

TextureFadeTechnique::TextureFadeTechnique(bool color) : useColor(color) {
    passes.resize(1);
    RenderStates& pass = passes[0];
    // The colour is the texture alone or the texture times the vertex colour; the alpha is always
    // the texture alpha times the constant's alpha.
    if (useColor) {
        SetColorOp(pass, 0, RS::COMBINEROP_MODULATE, RS::COMBINERARG_TEXTURE, RS::COMBINERARG_COLOR);
    } else {
        SetColorOp(pass, 0, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_TEXTURE);
    }
    pass.Set(RS::COMBINER_COLOROP, RS::COMBINEROP_DISABLE, 1);
    SetAlphaOp(pass, 0, RS::COMBINEROP_MODULATE, RS::COMBINERARG_TEXTURE, RS::COMBINERARG_CONSTANT);
    pass.Set(RS::COMBINER_ALPHAOP, RS::COMBINEROP_DISABLE, 1);
    // Standard alpha blending, so the faded alpha lowers the pixel's weight over what is behind
    // it.
    pass.Set(RS::ALPHA_BLENDING, 1, GLOBAL);
    pass.Set(RS::SOURCE_BLEND, RS::BLEND_SOURCEALPHA, GLOBAL);
    pass.Set(RS::DESTINATION_BLEND, RS::BLEND_INVSOURCEALPHA, GLOBAL);
    pass.Set(RS::COMBINER_CONSTANT, this->color, 0);
}

void TextureFadeTechnique::SetOpacity(float value) {
    opacity = value;
    // All four channels get the value, so 0.5 gives (0.5, 0.5, 0.5, 0.5); only the alpha op reads
    // the constant.
    color = Color(value, value, value, value);
    passes[0].Set(RS::COMBINER_CONSTANT, color, 0);
}
