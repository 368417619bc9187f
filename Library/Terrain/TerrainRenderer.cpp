/*
 * Sends the render states for a terrain list through the graphics manager, keeping the last value
 * of each setting and a dirty flag per group so that Apply sends only what changed. SetShader,
 * SetOpacity, SetBlending and SetTime record what the next element needs. Apply, called before
 * each mesh, then sends it in a fixed order: depth writes, alpha test, blending and the combiner
 * constant, the water scroll, and last the shadow. A change of shader first runs TidyUp on the old
 * one, then lays out the new combiner stages.
 */
#include "Library/Terrain/TerrainRenderer.h"

#include <cmath>

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/ProjectiveShadow.h"
#include "Library/Math/MathUtil.h"

namespace {

typedef RenderState RS;

constexpr int NO_STAGE = -1;
// Alpha reference of alpha-tested pieces; lower while they fade, since fading scales
// their alpha down and the texels must still pass.
constexpr int ALPHA_REFERENCE_SOLID = 128;
constexpr int ALPHA_REFERENCE_FADING = 32;

// A float setting counts as changed only beyond FLOAT_EPSILON, so tiny rounding noise sends no
// state.
bool Differs(float a, float b) { return std::fabs(a - b) > Math::FLOAT_EPSILON; }

}  // namespace

// The states sent here match the fields' starting values: culling on, depth writes on, alpha test
// on. hasTranslucency starts true while blending starts off, so the dirty flags that start true
// make the first Apply send the real blending state. In the 2X lighting mode the vertex colour is
// modulated doubled.
TerrainRenderer::TerrainRenderer(TerrainManager::LightingMode lightingMode, ProjectiveShadow* shadow)
    : gm(GraphicsManager::Instance()),
      vertexColorOp(lightingMode == TerrainManager::LIGHTING_MODE_2X ? RS::COMBINEROP_MODULATE2X
                                                                       : RS::COMBINEROP_MODULATE),
      shadow(shadow) {
    for (int stage = 0; stage < 2; ++stage) {
        ApplyState(RS::SAMPLER_ADDRESSU, RS::ADDRESS_WRAP, stage);
        ApplyState(RS::SAMPLER_ADDRESSV, RS::ADDRESS_WRAP, stage);
    }
    ApplyState(RS::ALPHA_TEST, 1, NO_STAGE);
    ApplyState(RS::ALPHA_REFERENCE, ALPHA_REFERENCE_SOLID, NO_STAGE);
    ApplyState(RS::ALPHA_COMPARE, RS::COMPARE_GREATEREQUAL, NO_STAGE);
    ApplyState(RS::ALPHA_BLENDING, 0, NO_STAGE);
    ApplyState(RS::SOURCE_BLEND, RS::BLEND_SOURCEALPHA, NO_STAGE);
    ApplyState(RS::DESTINATION_BLEND, RS::BLEND_INVSOURCEALPHA, NO_STAGE);
    ApplyState(RS::CULLING, RS::CULLING_BACK, NO_STAGE);
    ApplyState(RS::ZWRITE, 1, NO_STAGE);
    ApplyState(RS::ZBUFFERING, 1, NO_STAGE);
}

// TidyUp runs first so the water texture transforms and the shadow end before the baseline
// culling, depth write and alpha reference are put back. Stage 2's alpha combiner is disabled
// because the water shader enables it.
TerrainRenderer::~TerrainRenderer() {
    TidyUp();
    ApplyState(RS::CULLING, RS::CULLING_BACK, NO_STAGE);
    ApplyState(RS::ZWRITE, 1, NO_STAGE);
    ApplyState(RS::COMBINER_ALPHAOP, RS::COMBINEROP_DISABLE, 2);
    ApplyState(RS::ALPHA_REFERENCE, ALPHA_REFERENCE_SOLID, NO_STAGE);
}

void TerrainRenderer::ApplyState(RenderState::State state, int value, int index) {
    gm->ApplyState(RenderState(state, value, index), false);
}

// An argument of COMBINERARG_NONE sends nothing, so that slot keeps whatever it held before.
void TerrainRenderer::ApplyCombiner(RenderState::State operation, int stage, RenderState::CombinerOperation value,
                                    RenderState::CombinerArgument argument1,
                                    RenderState::CombinerArgument argument2) {
    // The colour and the alpha combiner each keep their operation and two arguments in a row.
    ApplyState(operation, value, stage);
    if (argument1 != RS::COMBINERARG_NONE) {
        ApplyState(static_cast<RS::State>(operation + 1), argument1, stage);
    }
    if (argument2 != RS::COMBINERARG_NONE) {
        ApplyState(static_cast<RS::State>(operation + 2), argument2, stage);
    }
}

void TerrainRenderer::SetShader(const TerrainArchetype& archetype) {
    // An always-transparent archetype gets no alpha test here.
    const bool transparency = archetype.IsTransparent() && !archetype.IsAlwaysTransparent();
    if (transparency != hasTransparency) {
        hasTransparency = transparency;
        isTransparencyDirty = true;
    }
    if (archetype.IsTranslucent() != hasTranslucency) {
        hasTranslucency = archetype.IsTranslucent();
        isTranslucencyDirty = true;
    }
    if (archetype.UseBackfaceCulling() != useBackfaceCulling) {
        useBackfaceCulling = archetype.UseBackfaceCulling();
        ApplyState(RS::CULLING, useBackfaceCulling ? RS::CULLING_BACK : RS::CULLING_NONE, NO_STAGE);
    }
    if (archetype.GetShaderType() == TerrainArchetype::SHADER_WATER) {
        direction0 = archetype.GetUVDir0();
        direction1 = archetype.GetUVDir1();
        isMatrixDirty = true;
    }
    // zWrite must end up as the opposite of IsStamp, so the two being equal means a change. A
    // stamp seen while zWrite is true gives false, and depth writes are turned off at the next
    // Apply.
    if (archetype.IsStamp() == zWrite) {
        zWrite = !archetype.IsStamp();
        isZDirty = true;
    }
    // The shader is compared last, after the per-element settings. TidyUp ends the old shader
    // before the new stages go out. ApplyShaderStates can rewrite the alpha states, so blending
    // and shadow are marked dirty and sent again.
    if (archetype.GetShaderType() != shaderType) {
        TidyUp();
        shaderType = archetype.GetShaderType();
        ApplyShaderStates();
        isBlendingDirty = true;
        isShadowDirty = true;
    }
}

// Plain texture: stage 0 is the vertex colour times the texture, and stages 1 and 2 are off.
// Water: both layers are multiplied, the alpha is texture times texture times vertex alpha, both
// coordinate sets are animated by texture matrices, and blending is forced on. SHADER_NONE sends
// nothing.
void TerrainRenderer::ApplyShaderStates() {
    const RS::CombinerArgument NONE = RS::COMBINERARG_NONE;
    switch (shaderType) {
        case TerrainArchetype::SHADER_TEXTURE:
            ApplyCombiner(RS::COMBINER_COLOROP, 0, vertexColorOp, RS::COMBINERARG_COLOR, RS::COMBINERARG_TEXTURE);
            ApplyCombiner(RS::COMBINER_COLOROP, 1, RS::COMBINEROP_DISABLE, NONE, NONE);
            ApplyCombiner(RS::COMBINER_COLOROP, 2, RS::COMBINEROP_DISABLE, NONE, NONE);
            break;
        case TerrainArchetype::SHADER_TEXTUREBLEND:
            ApplyTwoLayerColor(RS::COMBINEROP_BLENDCOLORALPHA);
            break;
        case TerrainArchetype::SHADER_WATER:
            ApplyTwoLayerColor(RS::COMBINEROP_MODULATE);
            ApplyCombiner(RS::COMBINER_ALPHAOP, 0, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_TEXTURE, NONE);
            ApplyCombiner(RS::COMBINER_ALPHAOP, 1, RS::COMBINEROP_MODULATE, RS::COMBINERARG_TEXTURE,
                          RS::COMBINERARG_CURRENT);
            ApplyCombiner(RS::COMBINER_ALPHAOP, 2, RS::COMBINEROP_MODULATE, RS::COMBINERARG_COLOR,
                          RS::COMBINERARG_CURRENT);
            ApplyCombiner(RS::COMBINER_ALPHAOP, 3, RS::COMBINEROP_DISABLE, NONE, NONE);
            ApplyCombiner(RS::COMBINER_ALPHAOP, 4, RS::COMBINEROP_DISABLE, NONE, NONE);
            ApplyState(RS::COMBINER_TEXCOORDSOURCE, RS::TEXCOORD_0, 0);
            ApplyState(RS::COMBINER_TRANSFORM, RS::COMBINERTRANSFORM_ANIMATE, 0);
            ApplyState(RS::COMBINER_TEXCOORDSOURCE, RS::TEXCOORD_1, 1);
            ApplyState(RS::COMBINER_TRANSFORM, RS::COMBINERTRANSFORM_ANIMATE, 1);
            ApplyState(RS::ALPHA_BLENDING, 1, NO_STAGE);
            break;
        default: break;
    }
}

// Stage 0 takes the first layer, stage 1 joins the second by `join`, stage 2
// lights the result by the vertex colour; the second layer's sampler wraps.
void TerrainRenderer::ApplyTwoLayerColor(RenderState::CombinerOperation join) {
    const RS::CombinerArgument NONE = RS::COMBINERARG_NONE;
    ApplyCombiner(RS::COMBINER_COLOROP, 0, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_TEXTURE, NONE);
    ApplyCombiner(RS::COMBINER_COLOROP, 1, join, RS::COMBINERARG_TEXTURE, RS::COMBINERARG_CURRENT);
    ApplyCombiner(RS::COMBINER_COLOROP, 2, vertexColorOp, RS::COMBINERARG_COLOR, RS::COMBINERARG_CURRENT);
    // Stages 3 and 4 are disabled to end the combiner chain after the lighting stage.
    ApplyCombiner(RS::COMBINER_COLOROP, 3, RS::COMBINEROP_DISABLE, NONE, NONE);
    ApplyCombiner(RS::COMBINER_COLOROP, 4, RS::COMBINEROP_DISABLE, NONE, NONE);
    ApplyState(RS::SAMPLER_ADDRESSU, RS::ADDRESS_WRAP, 1);
    ApplyState(RS::SAMPLER_ADDRESSV, RS::ADDRESS_WRAP, 1);
}

void TerrainRenderer::SetOpacity(float value) {
    if (Differs(value, opacity)) {
        opacity = value;
        UpdateColor();
    }
}

void TerrainRenderer::SetBlending(float factor, bool blendZWriteFlag) {
    if (Differs(factor, blendFactor)) {
        blendFactor = factor;
        UpdateColor();
    }
    if (blendZWriteFlag != blendZWrite) {
        blendZWrite = blendZWriteFlag;
        isZDirty = true;
    }
}

// Example: blend factor 0.5 and opacity 0.8 give 0.4, so doBlend is true and every channel of the
// constant is 0.4. A product within FLOAT_EPSILON of 1 is snapped to exactly 1 with no blending.
void TerrainRenderer::UpdateColor() {
    float value = blendFactor * opacity;
    if (std::fabs(value - 1.0f) <= Math::FLOAT_EPSILON) {
        value = 1.0f;
        doBlend = false;
    } else {
        doBlend = true;
    }
    color = Color(value, value, value, value);
    isBlendingDirty = true;
}

void TerrainRenderer::SetTime(float seconds) {
    currentTime = seconds;
    isMatrixDirty = true;
}

void TerrainRenderer::EnableShadow(bool enable) {
    if (shadow) {
        isShadowEnabled = enable;
    }
}

void TerrainRenderer::Apply() {
    if (isZDirty) {
        // Depth is written only when both the archetype and the caller allow it.
        ApplyState(RS::ZWRITE, zWrite && blendZWrite ? 1 : 0, NO_STAGE);
        isZDirty = false;
    }
    // This must run before the blending block because it marks blending dirty.
    if (isTransparencyDirty) {
        ApplyState(RS::ALPHA_TEST, hasTransparency ? 1 : 0, NO_STAGE);
        isBlendingDirty = true;
        isTransparencyDirty = false;
    }
    if (isTranslucencyDirty) {
        isBlendingDirty = true;
        isTranslucencyDirty = false;
    }
    if (isBlendingDirty) {
        if (hasTransparency) {
            // The reference is sent only while the alpha test is on.
            ApplyState(RS::ALPHA_REFERENCE, doBlend ? ALPHA_REFERENCE_FADING : ALPHA_REFERENCE_SOLID, NO_STAGE);
        }
        // The water shader keeps its own alpha set-up and constant.
        if (shaderType != TerrainArchetype::SHADER_WATER) {
            // While fading, the alpha is the constant times the texture alpha. Otherwise the
            // texture alpha alone is used, and stage 1's alpha combiner is switched off. The
            // constant is sent even for opaque elements.
            ApplyState(RS::ALPHA_BLENDING, doBlend || hasTranslucency ? 1 : 0, NO_STAGE);
            if (hasTransparency || hasTranslucency) {
                if (doBlend) {
                    ApplyCombiner(RS::COMBINER_ALPHAOP, 0, RS::COMBINEROP_MODULATE, RS::COMBINERARG_CONSTANT,
                                  RS::COMBINERARG_TEXTURE);
                } else {
                    ApplyCombiner(RS::COMBINER_ALPHAOP, 0, RS::COMBINEROP_SELECTARG1, RS::COMBINERARG_TEXTURE,
                                  RS::COMBINERARG_NONE);
                }
                ApplyState(RS::COMBINER_ALPHAOP, RS::COMBINEROP_DISABLE, 1);
            }
            gm->ApplyState(RenderState(RS::COMBINER_CONSTANT, color, 0), false);
        }
        isBlendingDirty = false;
    }
    if (isMatrixDirty) {
        // Only water uses the texture matrices. Other shaders just clear the flag.
        if (shaderType == TerrainArchetype::SHADER_WATER) {
            CalcMatrix(currentTime, direction0, matrix0);
            CalcMatrix(currentTime, direction1, matrix1);
            gm->SetTextureMatrix(matrix0, 0);
            gm->SetTextureMatrix(matrix1, 1);
        }
        isMatrixDirty = false;
    }
    // Every element says anew whether the shadow falls on it, without a dirty mark.
    if (shadow) {
        if (!isShadowEnabled) {
            shadow->EndRender();
        } else if (shaderType == TerrainArchetype::SHADER_TEXTURE) {
            shadow->BeginRender(1);
        } else if (shaderType == TerrainArchetype::SHADER_TEXTUREBLEND) {
            shadow->BeginRender(3);
        }
    }
}

// Putting back identity texture matrices undoes the water scroll. Setting shaderType to
// SHADER_NONE makes the next SetShader rebuild the stages whatever archetype comes.
void TerrainRenderer::TidyUp() {
    if (shaderType == TerrainArchetype::SHADER_WATER) {
        ApplyState(RS::COMBINER_TEXCOORDSOURCE, RS::TEXCOORD_0, 0);
        ApplyState(RS::COMBINER_TRANSFORM, RS::COMBINERTRANSFORM_NONE, 0);
        ApplyState(RS::COMBINER_TEXCOORDSOURCE, RS::TEXCOORD_1, 1);
        ApplyState(RS::COMBINER_TRANSFORM, RS::COMBINERTRANSFORM_NONE, 1);
        matrix0 = Matrix4::IDENTITY;
        matrix1 = Matrix4::IDENTITY;
        gm->SetTextureMatrix(matrix0, 0);
        gm->SetTextureMatrix(matrix1, 1);
    }
    if (shadow) {
        shadow->EndRender();
    }
    shaderType = TerrainArchetype::SHADER_NONE;
}

// Example: at time 2 with direction (0.5, 0), entry 8 is 1 and entry 9 is 0.
void TerrainRenderer::CalcMatrix(float time, const Vector2& direction, Matrix4& result) {
    result = Matrix4::IDENTITY;
    result.entry[8] = direction.x * time;
    result.entry[9] = direction.y * time;
}
