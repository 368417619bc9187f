// The fixed-function half of the render device: render states recorded as
// they arrive, register groups marked dirty, and the flush before each draw
// that writes fog, samplers, texture coordinates and matrices, the colour and
// alpha combiners, blending, depth, the alpha test, the TEV order with its
// colour channel and lights, and the frame-buffer write masks.

#include "Library/Graphics/wii/RenderDevice.h"

#include <algorithm>
#include <cstring>

#include "Console/GX.h"
#include "Console/OS.h"
#include "Library/Graphics/Light.h"
#include "Library/Graphics/wii/Convert.h"
#include "Library/Graphics/wii/TextureHandle.h"
#include "Library/Math/Frustum.h"

namespace {

// Records render states into fields and dirty flags as they arrive, and writes a few to the
// graphics processor at once: culling, dithering, depth bias and the constant colours.
// UpdateRenderStates then writes only the register groups whose flags are set. If any per-stage
// group was rewritten, it rebuilds the TEV order, which also sets the stage, texture-generation
// and channel counts and reloads the lights. The per-stage arrays are indexed from 0 to
// STAGE_COUNT - 1 and are shared by the recording side and the flush side. SetRenderStatesDirty
// raises most flags so the next flush sends their groups again.
typedef RenderState RS;

// Texture matrices are three rows apart in the processor's matrix memory,
// from index 30 on: stage n takes 30 + 3n.
u32 TextureMatrixSlot(int stage) { return GX_TEXMTX0 + 3 * static_cast<u32>(stage); }

// Relies on TEXCOORD_0 through TEXCOORD_7 being contiguous; every other source, such as the camera
// position or normal, takes the camera-space paths below.
bool IsVertexCoordinate(RS::TexCoord source) { return source >= RS::TEXCOORD_0 && source <= RS::TEXCOORD_7; }

// value & (value - 1) clears the lowest set bit, so only a single-bit value gives zero: 64 & 63 =
// 0 is true, 96 & 95 = 64 is false, and zero or negatives fail the first test.
bool IsPowerOf2(int value) { return value > 0 && (value & (value - 1)) == 0; }

GXColor AddColors(GXColor a, GXColor b) {
    // x + y is computed as int, so 200 + 100 = 300 clamps to 255 instead of wrapping round to 44.
    auto add = [](u8 x, u8 y) { return static_cast<u8>(std::min(255, x + y)); };
    return GXColor{add(a.r, b.r), add(a.g, b.g), add(a.b, b.b), add(a.a, b.a)};
}

}  // namespace

// ---- Recording states ------------------------------------------------------

bool RenderDevice::SupportsState(const RenderState& state) const {
    // Reports false for the states SetRenderState only warns about, and accepts constant colours
    // only at indices 0 to 3, the same range SetRenderState writes.
    switch (state.state) {
        case RS::FOG_DENSITY:
        case RS::BLEND_COLOR:
        case RS::FILLMODE: return false;
        case RS::COMBINER_CONSTANT: return state.index >= 0 && state.index < 4;
        default: return true;
    }
}

// Reads the integer value once; cases needing a float read it again through GetFloat.
void RenderDevice::SetRenderState(const RenderState& state) {
    const int value = state.GetInt();
    const bool perStage = RS::IsPerStage(state.state);
    const int stage = state.index;
    // TEXTURE records nothing and COMBINER_CONSTANT checks its own range, so only other per-stage
    // states are dropped here, silently, before any array is indexed with an out-of-range stage.
    if (perStage && state.state != RS::TEXTURE && state.state != RS::COMBINER_CONSTANT &&
        (stage < 0 || stage >= STAGE_COUNT)) {
        return;
    }
    // Stores a per-stage value and reports whether it changed.
    auto store = [](auto& field, auto newValue) {
        // Repeating a value does not set a flag, and the |= at each call site never clears a flag
        // raised by an earlier change.
        const bool changed = field != newValue;
        field = newValue;
        return changed;
    };
    switch (state.state) {
        // Culling is not deferred: it reaches the processor here, not at the next flush.
        case RS::CULLING: GXSetCullMode(Convert::ConvertCulling(static_cast<RS::Culling>(value))); break;
        // Read only by UpdateLights, which runs only when the TEV order is rebuilt, so a change
        // here shows only at a flush that rewrites some per-stage group.
        case RS::LIGHTING: lightingEnabled = value != 0; break;
        // Accepted, but nothing is recorded for either state.
        case RS::RENDER_MASK:
        case RS::TEXTURE: break;
        case RS::ALPHA_BLENDING:
            // The blend factors are kept separately, so switching blending back on restores the
            // last factors; the flag is raised even when the value is unchanged.
            blendType = value != 0 ? GX_BM_BLEND : GX_BM_NONE;
            dirtyBlend = true;
            break;
        case RS::ALPHA_COMPARE:
            dirtyAlphaCompare |= store(alphaCompare, Convert::ConvertCompare(static_cast<RS::Compare>(value)));
            break;
        case RS::ALPHA_TEST: dirtyAlphaCompare |= store(alphaTest, value != 0); break;
        case RS::ALPHA_REFERENCE:
            // Compared with the whole value: a reference above 255 always rewrites.
            dirtyAlphaCompare |= alphaReference != value;
            // The cast keeps the low eight bits: a reference of 300 is stored as 44.
            alphaReference = static_cast<u8>(value);
            break;
        case RS::SOURCE_BLEND:
            blendSrcFactor = Convert::ConvertBlend(static_cast<RS::Blend>(value));
            dirtyBlend = true;
            break;
        case RS::DESTINATION_BLEND:
            blendDestFactor = Convert::ConvertBlend(static_cast<RS::Blend>(value));
            dirtyBlend = true;
            break;
        case RS::ZBUFFERING:
            zEnable = value != 0;
            dirtyZ = true;
            break;
        case RS::ZWRITE:
            zWriteEnable = value != 0;
            dirtyZ = true;
            break;
        case RS::ZCOMPARE:
            zFunc = Convert::ConvertCompare(static_cast<RS::Compare>(value));
            dirtyZ = true;
            break;
        case RS::DITHERING:
            // With antialiasing on, dither requests are ignored.
            if (!antiAlias) {
                GXSetDither(value != 0 ? GX_TRUE : GX_FALSE);
            }
            break;
        // Only a warning; SupportsState reports this state unsupported.
        case RS::FILLMODE: OSReport("Warning: FillMode not supported for Wii!\n"); break;
        case RS::CLEARCOLOR: {
            const GXColor color = Convert::ConvertColor(value);
            // Kept as a Color and converted back to a GXColor when the flush writes the clear
            // values.
            clearColor = Color(static_cast<int>(color.r), color.g, color.b, color.a);
            dirtyClear = true;
            break;
        }
        case RS::CLEARZ:
            // Scales a depth in 0 to 1 to the 24-bit range: 1.0 gives 16777215 and 0.5 gives
            // 8388607.5, truncated to 8388607.
            clearZ = static_cast<u32>(state.GetFloat() * 16777215.0f);
            dirtyClear = true;
            break;
        // Applied at once as a depth offset with a scale of one.
        case RS::DEPTHBIAS: GXSetZScaleOffset(1.0f, state.GetFloat()); break;
        // Kept packed; UpdateLights converts it and adds the lights' ambient colours to it.
        case RS::AMBIENT: ambient = static_cast<u32>(value); break;
        case RS::FOG:
            // Every fog state only raises fogDirty; UpdateFog rebuilds the whole fog set-up from
            // all the fields together.
            fogEnabled = value != 0;
            fogDirty = true;
            break;
        case RS::FOG_COLOR:
            fogColor = Convert::ConvertColor(value);
            fogDirty = true;
            break;
        case RS::FOG_MODE:
            fogType = Convert::ConvertFogMode(static_cast<RS::FogMode>(value));
            fogDirty = true;
            break;
        case RS::FOG_START:
            fogStart = state.GetFloat();
            fogDirty = true;
            break;
        case RS::FOG_END:
            fogEnd = state.GetFloat();
            fogDirty = true;
            break;
        case RS::FOG_DENSITY: OSReport("!!!Warning!!! Fog_Density has no meaning on the Wii!\n"); break;
        case RS::COLOR_WRITE:
            doColorWrite = value != 0;
            dirtyFBWrite = true;
            break;
        case RS::ALPHA_WRITE:
            doAlphaWrite = value != 0;
            dirtyFBWrite = true;
            break;
        case RS::BLEND_COLOR: OSReport("!!!Warning!!! BLEND_COLOR has no meaning on the Wii!\n"); break;
        case RS::COMBINER_COLOROP:
            // The stage was range-checked above, so these array writes stay inside STAGE_COUNT.
            dirtyColorCombiner[stage] |= store(colorOp[stage], static_cast<RS::CombinerOperation>(value));
            break;
        case RS::COMBINER_COLORARG1:
            dirtyColorCombiner[stage] |= store(colorArg1[stage], static_cast<RS::CombinerArgument>(value));
            break;
        case RS::COMBINER_COLORARG2:
            dirtyColorCombiner[stage] |= store(colorArg2[stage], static_cast<RS::CombinerArgument>(value));
            break;
        case RS::COMBINER_ALPHAOP:
            dirtyAlphaCombiner[stage] |= store(alphaOp[stage], static_cast<RS::CombinerOperation>(value));
            break;
        case RS::COMBINER_ALPHAARG1:
            dirtyAlphaCombiner[stage] |= store(alphaArg1[stage], static_cast<RS::CombinerArgument>(value));
            break;
        case RS::COMBINER_ALPHAARG2:
            dirtyAlphaCombiner[stage] |= store(alphaArg2[stage], static_cast<RS::CombinerArgument>(value));
            break;
        case RS::COMBINER_CONSTANT:
            // Checked again here because the early range test skips this state.
            if (stage >= 0 && stage < 4) {
                GXSetTevKColor(static_cast<GXTevKColorID>(stage), Convert::ConvertColor(value));
            } else {
                OSReport("Just 4 constant colors are supported!");
            }
            break;
        case RS::COMBINER_TEXCOORDSOURCE:
            // A new source changes the texture-coordinate generation, which UpdateTextureSource
            // reprograms at the flush.
            dirtyTextureSource[stage] |= store(textureCoords[stage], static_cast<RS::TexCoord>(value));
            break;
        case RS::COMBINER_TRANSFORM:
            dirtyTextureSource[stage] |= store(textureTransforms[stage], static_cast<RS::CombinerTransform>(value));
            break;
        case RS::SAMPLER_MAGFILTER:
            // Sampler settings reach the texture object only at the flush, and only when a texture
            // is bound at that stage.
            dirtySampler[stage] |= store(magFilter[stage], static_cast<RS::Filter>(value));
            break;
        case RS::SAMPLER_MINFILTER:
            dirtySampler[stage] |= store(minFilter[stage], static_cast<RS::Filter>(value));
            break;
        case RS::SAMPLER_MIPFILTER:
            dirtySampler[stage] |= store(mipFilter[stage], static_cast<RS::Filter>(value));
            break;
        // Stored as the raw integer; ConvertAnisotropy maps it when the sampler is written.
        case RS::SAMPLER_MAXANISOTROPY: dirtySampler[stage] |= store(maxAniso[stage], value); break;
        case RS::SAMPLER_ADDRESSU:
            dirtySampler[stage] |= store(addressU[stage], static_cast<RS::Address>(value));
            break;
        case RS::SAMPLER_ADDRESSV:
            dirtySampler[stage] |= store(addressV[stage], static_cast<RS::Address>(value));
            break;
        default: break;  // ids above 42
    }
}

// Raises flags so the next UpdateRenderStates rewrites fog, each stage's sampler, combiners and
// texture matrix, blending, depth, the clear values and the alpha compare. Because sampler and
// combiner flags are raised, that flush also rebuilds the TEV order.
void RenderDevice::SetRenderStatesDirty() {
    fogDirty = true;
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        dirtySampler[stage] = true;
        dirtyColorCombiner[stage] = true;
        dirtyAlphaCombiner[stage] = true;
        dirtyTextureMatrix[stage] = true;
    }
    dirtyBlend = true;
    dirtyAlphaCompare = true;
    dirtyZ = true;
    dirtyClear = true;
}

// Only records the matrix; ApplyTextureMatrixHW loads it during the flush. An out-of-range stage
// is ignored.
void RenderDevice::ApplyTextureMatrix(const Matrix4& matrix, int stage) {
    if (stage < 0 || stage >= STAGE_COUNT) {
        return;
    }
    CopyMatrix(textureMatrices[stage], matrix);
    dirtyTextureMatrix[stage] = true;
}

// Keeps the pointer and does not copy the light, so it must stay valid while the slot holds it.
// Null empties the slot, and an out-of-range slot is ignored.
void RenderDevice::SetActiveLight(int slot, Light* light) {
    if (slot >= 0 && slot < LIGHT_COUNT) {
        lights[slot] = light;
    }
}

// ---- Flushing states -------------------------------------------------------

void RenderDevice::UpdateRenderStates() {
    // Fog is written first, from the projection current at flush time.
    if (fogDirty) {
        UpdateFog();
    }
    // Gathers whether any per-stage group was written, so one UpdateTevOrder after the loop covers
    // every stage.
    bool tevOrderChanged = false;
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        if (dirtySampler[stage]) {
            UpdateSampler(stage);
            tevOrderChanged = true;
        }
        if (dirtyAlphaCombiner[stage]) {
            SetAlphaCombiner(stage);
            tevOrderChanged = true;
        }
        if (dirtyColorCombiner[stage]) {
            SetColorCombiner(stage);
            tevOrderChanged = true;
        }
        if (dirtyTextureSource[stage]) {
            UpdateTextureSource(stage);
            tevOrderChanged = true;
        }
        // Vertex coordinates need the matrix only when it changed.
        if (IsVertexCoordinate(textureCoords[stage])) {
            if (dirtyTextureMatrix[stage]) {
                ApplyTextureMatrixHW(textureMatrices[stage], stage);
                dirtyTextureMatrix[stage] = false;
                tevOrderChanged = true;
            }
        } else {
            // Camera-space coordinates follow the object: the world matrix
            // joins the texture matrix on every draw.
            ApplyTextureMatrixHW(worldMatrix * textureMatrices[stage], stage);
            dirtyTextureMatrix[stage] = false;
            // This branch raises the flag on every flush, so a stage with camera-space coordinates
            // makes each flush rebuild the TEV order and reload the lights.
            tevOrderChanged = true;
        }
    }
    if (dirtyBlend) {
        GXSetBlendMode(blendType, blendSrcFactor, blendDestFactor, blendOp);
        dirtyBlend = false;
    }
    if (dirtyZ) {
        GXSetZMode(zEnable ? GX_TRUE : GX_FALSE, zFunc, zWriteEnable ? GX_TRUE : GX_FALSE);
        dirtyZ = false;
    }
    // Sets the colour and depth that the frame-buffer copy clears to.
    if (dirtyClear) {
        GXSetCopyClear(Convert::ConvertColor(clearColor), clearZ);
        dirtyClear = false;
    }
    if (dirtyAlphaCompare) {
        UpdateAlphaCompare();
        dirtyAlphaCompare = false;
    }
    // Runs after the combiners are written, because it may force later stages to DISABLE and
    // rewrite their combiners, and those writes must not be overwritten in the same flush.
    if (tevOrderChanged) {
        UpdateTevOrder();
    }
    if (dirtyFBWrite) {
        GXSetColorUpdate(doColorWrite ? GX_TRUE : GX_FALSE);
        GXSetAlphaUpdate(doAlphaWrite ? GX_TRUE : GX_FALSE);
        dirtyFBWrite = false;
    }
}

// When fog is off, the type becomes GX_FOG_NONE but GXSetFog is still called, so disabling fog
// also needs fogDirty.
void RenderDevice::UpdateFog() {
    const GXFogType type = fogEnabled ? fogType : GX_FOG_NONE;
    Plane nearPlane;
    Plane farPlane;
    Frustum::CalcNearClippingPlane(projectionMatrix, nearPlane);
    Frustum::CalcFarClippingPlane(projectionMatrix, farPlane);
    // Normalising makes each plane's distance term a true eye-space distance.
    nearPlane.Normalize();
    farPlane.Normalize();
    // The near plane faces into the view, so its distance is the near depth negated.
    GXSetFogRangeAdj(GX_FALSE, 0, nullptr);
    GXSetFog(type, fogStart, fogEnd, -nearPlane.distance, farPlane.distance, fogColor);
    // Cleared here as well as by the caller, so any path that calls UpdateFog leaves fog clean.
    fogDirty = false;
}

// The flag is cleared even when no texture is bound, so settings made on an empty stage reach a
// texture only after the flag is raised again.
void RenderDevice::UpdateSampler(int stage) {
    dirtySampler[stage] = false;
    TextureHandle* texture = textures[stage];
    if (!texture) {
        return;
    }
    // The processor lists its mip-mapped minification filters after the two
    // plain ones: + 2 gives the nearest-mip forms, + 4 the linear-mip forms.
    int minification = Convert::ConvertFilter(minFilter[stage]);
    // For example, a linear minification with linear mip filtering gives GX_LINEAR + 4, which is
    // GX_LIN_MIP_LIN; any other mip filter keeps the plain filter.
    if (mipFilter[stage] == RS::FILTER_POINT) {
        minification += 2;
    } else if (mipFilter[stage] == RS::FILTER_LINEAR) {
        minification += 4;
    }
    GXInitTexObjFilter(&texture->texObj, static_cast<GXTexFilter>(minification), Convert::ConvertFilter(magFilter[stage]));
    // The anisotropy and wrap are set on the texture's object before Bind, so the bound object
    // carries the new settings.
    GXInitTexObjMaxAniso(&texture->texObj, Convert::ConvertAnisotropy(maxAniso[stage]));
    // The processor repeats and mirrors only textures whose sides are powers of two.
    if (IsPowerOf2(texture->width) && IsPowerOf2(texture->height)) {
        GXInitTexObjWrapMode(&texture->texObj, Convert::ConvertAddress(addressU[stage]),
                             Convert::ConvertAddress(addressV[stage]));
    } else {
        // For example, a 64 by 48 texture clamps on both axes whatever the address modes are,
        // because 48 is not a power of two.
        GXInitTexObjWrapMode(&texture->texObj, GX_CLAMP, GX_CLAMP);
    }
    // The stage number is also the map that CalcMapId assigns to this stage in the TEV order.
    texture->Bind(stage);
}

// Vertex coordinates pass through an identity 2x4 generation from the matching vertex attribute.
// Camera position and normal go through a 3x4 generation using the stage's own matrix slot. Any
// other source leaves the generation as it was.
void RenderDevice::UpdateTextureSource(int stage) {
    dirtyTextureSource[stage] = false;
    const GXTexCoordID coordinate = static_cast<GXTexCoordID>(GX_TEXCOORD0 + stage);
    const RS::TexCoord source = textureCoords[stage];
    if (IsVertexCoordinate(source)) {
        GXSetTexCoordGen2(coordinate, GX_TG_MTX2x4, static_cast<GXTexGenSrc>(GX_TG_TEX0 + static_cast<int>(source)), GX_IDENTITY,
                          GX_FALSE, GX_PTIDENTITY);
    } else if (source == RS::TEXCOORD_CAMERAPOSITION) {
        // The stage's matrix slot is loaded later by ApplyTextureMatrixHW with the world matrix
        // already applied.
        GXSetTexCoordGen2(coordinate, GX_TG_MTX3x4, GX_TG_POS, TextureMatrixSlot(stage), GX_FALSE, GX_PTIDENTITY);
    } else if (source == RS::TEXCOORD_CAMERANORMAL) {
        GXSetTexCoordGen2(coordinate, GX_TG_MTX3x4, GX_TG_NRM, TextureMatrixSlot(stage), GX_FALSE, GX_PTIDENTITY);
    }
}

void RenderDevice::ApplyTextureMatrixHW(const Matrix4& matrix, int stage) {
    const u32 slot = TextureMatrixSlot(stage);
    // Every transform except projection loads only the first two rows and reissues the generation.
    // That call replaces the one UpdateTextureSource made with a 2x4 generation, whatever the
    // source.
    if (textureTransforms[stage] != RS::COMBINERTRANSFORM_PROJECT) {
        f32 rows[3][4];
        Convert::ConvertMatrix(matrix, rows);
        GXLoadTexMtxImm(rows, slot, GX_MTX2x4);
        // The generation keeps the stage's own coordinate source.
        const RS::TexCoord source = textureCoords[stage];
        const GXTexGenSrc generationSource = IsVertexCoordinate(source)             ? static_cast<GXTexGenSrc>(GX_TG_TEX0 + static_cast<int>(source))
                                             : source == RS::TEXCOORD_CAMERANORMAL ? GX_TG_NRM
                                                                                    : GX_TG_POS;
        // An identity needs no load of its own: the processor's identity slot serves.
        const bool identity = matrix == Matrix4::IDENTITY;
        GXSetTexCoordGen2(static_cast<GXTexCoordID>(GX_TEXCOORD0 + stage), GX_TG_MTX2x4, generationSource,
                          identity ? GX_IDENTITY : slot, GX_FALSE, GX_PTIDENTITY);
        return;
    }
    // Projected: depth from -z; the third row takes the fourth (w) for the divide.
    const Matrix4 flipped = matrix * Matrix4::CreateScale(1.0f, 1.0f, -1.0f);
    f32 full[4][4];
    Convert::ConvertMatrix(flipped, full);
    f32 rows[3][4];
    // Keeping rows x, y and w makes the third generated coordinate q equal to w, so the
    // processor's divide gives s = x / w and t = y / w. For example, outputs (2, 4, 7, 2) become
    // (2, 4, 2), giving s = 1 and t = 2.
    for (int c = 0; c < 4; ++c) {
        rows[0][c] = full[0][c];
        rows[1][c] = full[1][c];
        rows[2][c] = full[3][c];
    }
    // Only the matrix is loaded here; the projected path keeps the 3x4 generation
    // UpdateTextureSource set.
    GXLoadTexMtxImm(rows, slot, GX_MTX3x4);
}

// The processor computes d op ((1 - c) * a + c * b), then adds the bias, scales and clamps. With
// that, MODULATE (0, a, b, 0) gives a * b, ADD (b, 0, 0, a) gives a + b, SUBTRACT gives a - b, and
// ADDSMOOTH (b, 0, a, a) gives a + b - a * b.
void RenderDevice::SetColorCombiner(int stage) {
    dirtyColorCombiner[stage] = false;
    const GXTevColorArg a = Convert::ConvertColorArgument(colorArg1[stage], false);
    const GXTevColorArg b = Convert::ConvertColorArgument(colorArg2[stage], false);
    const GXTevColorArg aA = Convert::ConvertColorArgument(colorArg1[stage], true);
    // These defaults pass the previous stage's colour through unchanged, which is what DISABLE
    // leaves in place.
    GXTevColorArg in[4] = {GX_CC_CPREV, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO};
    GXTevOp op = GX_TEV_ADD;
    GXTevBias bias = GX_TB_ZERO;
    GXTevScale scale = GX_CS_SCALE_1;
    auto set = [&in](GXTevColorArg i0, GXTevColorArg i1, GXTevColorArg i2, GXTevColorArg i3) {
        in[0] = i0;
        in[1] = i1;
        in[2] = i2;
        in[3] = i3;
    };
    switch (colorOp[stage]) {
        case RS::COMBINEROP_DISABLE: break;
        case RS::COMBINEROP_SELECTARG1: set(a, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO); break;
        case RS::COMBINEROP_SELECTARG2: set(b, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO); break;
        case RS::COMBINEROP_MODULATE: set(GX_CC_ZERO, a, b, GX_CC_ZERO); break;
        case RS::COMBINEROP_MODULATE2X:
            set(GX_CC_ZERO, a, b, GX_CC_ZERO);
            scale = GX_CS_SCALE_2;
            break;
        case RS::COMBINEROP_MODULATE4X:
            set(GX_CC_ZERO, a, b, GX_CC_ZERO);
            scale = GX_CS_SCALE_4;
            break;
        case RS::COMBINEROP_ADD: set(b, GX_CC_ZERO, GX_CC_ZERO, a); break;
        case RS::COMBINEROP_ADDSIGNED:
            set(b, GX_CC_ZERO, GX_CC_ZERO, a);
            bias = GX_TB_SUBHALF;
            break;
        case RS::COMBINEROP_ADDSIGNED2X:
            set(b, GX_CC_ZERO, GX_CC_ZERO, a);
            bias = GX_TB_SUBHALF;
            scale = GX_CS_SCALE_2;
            break;
        case RS::COMBINEROP_ADDSMOOTH: set(b, GX_CC_ZERO, a, a); break;
        case RS::COMBINEROP_SUBTRACT:
            set(b, GX_CC_ZERO, GX_CC_ZERO, a);
            op = GX_TEV_SUB;
            break;
        // With c set to the rasterised or texture alpha, the result is b * (1 - alpha) + a *
        // alpha.
        case RS::COMBINEROP_BLENDCOLORALPHA: set(b, a, GX_CC_RASA, GX_CC_ZERO); break;
        case RS::COMBINEROP_BLENDTEXTUREALPHA: set(b, a, GX_CC_TEXA, GX_CC_ZERO); break;
        // aA is the first argument's alpha form: the result is b * aA + a, and in the next case b
        // * (1 - aA) + a.
        case RS::COMBINEROP_MODULATEALPHA_ADDCOLOR: set(GX_CC_ZERO, b, aA, a); break;
        case RS::COMBINEROP_MODULATEINVALPHA_ADDCOLOR: set(b, GX_CC_ZERO, aA, a); break;
        // An unknown op writes nothing, so the stage keeps its previous colour set-up.
        default: return;
    }
    GXSetTevColorIn(Stage(stage), in[0], in[1], in[2], in[3]);
    // The result clamps and goes to the PREV register, where the next stage reads it back as
    // CPREV.
    GXSetTevColorOp(Stage(stage), op, bias, scale, GX_TRUE, GX_TEVPREV);
}

// Mirrors SetColorCombiner for the alpha inputs, using the same formula with alpha arguments and
// APREV as the pass-through.
void RenderDevice::SetAlphaCombiner(int stage) {
    dirtyAlphaCombiner[stage] = false;
    const GXTevAlphaArg a = Convert::ConvertAlphaArgument(alphaArg1[stage]);
    const GXTevAlphaArg b = Convert::ConvertAlphaArgument(alphaArg2[stage]);
    GXTevAlphaArg in[4] = {GX_CA_APREV, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO};
    GXTevOp op = GX_TEV_ADD;
    GXTevBias bias = GX_TB_ZERO;
    GXTevScale scale = GX_CS_SCALE_1;
    auto set = [&in](GXTevAlphaArg i0, GXTevAlphaArg i1, GXTevAlphaArg i2, GXTevAlphaArg i3) {
        in[0] = i0;
        in[1] = i1;
        in[2] = i2;
        in[3] = i3;
    };
    switch (alphaOp[stage]) {
        case RS::COMBINEROP_DISABLE: break;
        case RS::COMBINEROP_SELECTARG1: set(a, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO); break;
        case RS::COMBINEROP_SELECTARG2: set(b, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO); break;
        case RS::COMBINEROP_MODULATE: set(GX_CA_ZERO, a, b, GX_CA_ZERO); break;
        case RS::COMBINEROP_MODULATE2X:
            set(GX_CA_ZERO, a, b, GX_CA_ZERO);
            scale = GX_CS_SCALE_2;
            break;
        case RS::COMBINEROP_MODULATE4X:
            set(GX_CA_ZERO, a, b, GX_CA_ZERO);
            scale = GX_CS_SCALE_4;
            break;
        case RS::COMBINEROP_ADD: set(b, GX_CA_ZERO, GX_CA_ZERO, a); break;
        case RS::COMBINEROP_ADDSIGNED:
            set(b, GX_CA_ZERO, GX_CA_ZERO, a);
            bias = GX_TB_SUBHALF;
            break;
        case RS::COMBINEROP_ADDSIGNED2X:
            set(b, GX_CA_ZERO, GX_CA_ZERO, a);
            bias = GX_TB_SUBHALF;
            scale = GX_CS_SCALE_2;
            break;
        case RS::COMBINEROP_ADDSMOOTH: set(b, GX_CA_ZERO, a, a); break;
        case RS::COMBINEROP_SUBTRACT:
            set(b, GX_CA_ZERO, GX_CA_ZERO, a);
            op = GX_TEV_SUB;
            break;
        default: return;  // the blends write nothing for alpha: the stage keeps its alpha set-up
    }
    GXSetTevAlphaIn(Stage(stage), in[0], in[1], in[2], in[3]);
    // The output goes to PREV so the next stage's APREV reads it.
    GXSetTevAlphaOp(Stage(stage), op, bias, scale, GX_TRUE, GX_TEVPREV);
}

// Reports whether the stage's colour op actually reads the argument: the select ops read only one
// argument, a disabled stage reads none, and every other op reads both.
bool RenderDevice::CalcChannelId(int stage, RS::CombinerArgument argument) const {
    switch (colorOp[stage]) {
        case RS::COMBINEROP_DISABLE: return false;
        case RS::COMBINEROP_SELECTARG1: return colorArg1[stage] == argument;
        case RS::COMBINEROP_SELECTARG2: return colorArg2[stage] == argument;
        default: return colorArg1[stage] == argument || colorArg2[stage] == argument;
    }
}

// A stage needs the rasterised colour channel when it reads the vertex colour or the constant, or
// blends by rasterised alpha.
GXChannelID RenderDevice::CalcChannelId(int stage) const {
    const bool usesColor = CalcChannelId(stage, RS::COMBINERARG_COLOR) ||
                           CalcChannelId(stage, RS::COMBINERARG_CONSTANT) ||
                           colorOp[stage] == RS::COMBINEROP_BLENDCOLORALPHA;
    return usesColor ? GX_COLOR0A0 : GX_COLOR_NULL;
}

// Stage n samples map n, the map UpdateSampler binds for that stage.
GXTexMapID RenderDevice::CalcMapId(int stage) const {
    return CalcChannelId(stage, RS::COMBINERARG_TEXTURE) ? static_cast<GXTexMapID>(GX_TEXMAP0 + stage)
                                                         : GX_TEXMAP_NULL;
}

GXTexCoordID RenderDevice::CalcTexCoordId(int stage) const {
    return CalcChannelId(stage, RS::COMBINERARG_TEXTURE) ? static_cast<GXTexCoordID>(GX_TEXCOORD0 + stage)
                                                         : GX_TEXCOORD_NULL;
}

// Walks stages from zero until both the colour chain and the alpha chain have reached a disabled
// op. For example, with colour ops MODULATE, ADD, DISABLE and alpha ops SELECTARG1, DISABLE, stage
// 1 is kept for its colour, stage 2 stops the walk, and two stages are enabled.
void RenderDevice::UpdateTevOrder() {
    bool colorDone = false;
    bool alphaDone = false;
    bool anyChannel = false;
    int stages = 0;
    int texGens = 0;
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        // Once a disabled op is seen, that chain stays finished for every later stage.
        colorDone = colorDone || colorOp[stage] == RS::COMBINEROP_DISABLE;
        alphaDone = alphaDone || alphaOp[stage] == RS::COMBINEROP_DISABLE;
        if (colorDone && alphaDone) {
            break;
        }
        // A stage after a disabled one passes that part through.
        if (colorDone && colorOp[stage] != RS::COMBINEROP_DISABLE) {
            // The recorded op is overwritten, not only the register, so setting the old op again
            // later counts as a change.
            colorOp[stage] = RS::COMBINEROP_DISABLE;
            SetColorCombiner(stage);
        }
        if (alphaDone && alphaOp[stage] != RS::COMBINEROP_DISABLE) {
            alphaOp[stage] = RS::COMBINEROP_DISABLE;
            SetAlphaCombiner(stage);
        }
        const GXChannelID channel = CalcChannelId(stage);
        const GXTexMapID map = CalcMapId(stage);
        if (channel != GX_COLOR_NULL) {
            anyChannel = true;
        }
        if (map != GX_TEXMAP_NULL) {
            // Coordinates are generated per stage index, so the count reaches the last sampling
            // stage: if only stage 2 samples, three generations are enabled.
            texGens = stage + 1;
        }
        GXSetTevOrder(Stage(stage), CalcTexCoordId(stage), map, channel);
        ++stages;
    }
    // Lights are set before the channel count, with the flag saying whether any stage reads the
    // rasterised colour.
    UpdateLights(anyChannel);
    // At most one colour channel, COLOR0A0, is ever used.
    GXSetNumChans(anyChannel ? 1 : 0);
    GXSetNumTexGens(static_cast<u8>(texGens));
    GXSetNumTevStages(static_cast<u8>(stages));
}

// Lights are reloaded from the current view matrix, so a view change alone reaches them only when
// the TEV order is rebuilt.
void RenderDevice::UpdateLights(bool usesVertexColor) {
    u32 lightMask = 0;
    if (lightingEnabled) {
        // Starts from the global ambient colour; each enabled light adds its own ambient with a
        // saturating sum.
        GXColor ambientSum = Convert::ConvertColor(static_cast<int>(ambient));
        const Matrix3 viewRotation = viewMatrix.GetRotation();
        for (int slot = 0; slot < LIGHT_COUNT; ++slot) {
            const Light* light = lights[slot];
            if (!light || !light->enabled) {
                continue;
            }
            // Row vectors: the light's look vector turned by the view.
            Vector3 direction = viewRotation * light->GetMatrix().GetRotation().GetLookVector();
            // Negated to match the view space used for positions below.
            direction.z = -direction.z;
            Vector3 position;
            if (light->type == Light::LIGHTTYPE_DIRECTIONAL) {
                // The processor lights only from points: a directional light is
                // one far away against its direction.
                position = direction * -1000000.0f;
            } else {
                // Point and spot lights sit at their translation in the
                // processor's view space (z negated like the model-view).
                position = viewMatrix * light->GetMatrix().GetTranslation();
                position.z = -position.z;
            }
            ambientSum = AddColors(ambientSum, Convert::ConvertColor(light->ambient));
            // GX light ids are single bits, so slot 2 gives GX_LIGHT2, and the mask gathers one
            // bit per enabled light.
            const GXLightID id = GX_LIGHT0 << slot;
            GXLightObj object;
            GXInitLightColor(&object, Convert::ConvertColor(light->diffuse));
            GXInitLightPos(&object, position.x, position.y, position.z);
            GXLoadLightObjImm(&object, id);
            lightMask |= id;
        }
        // A white material leaves the lit result untinted: the output is the ambient sum plus the
        // diffuse terms.
        const GXColor white = {255, 255, 255, 255};
        GXSetChanMatColor(GX_COLOR0A0, white);
        GXSetChanAmbColor(GX_COLOR0A0, ambientSum);
        GXSetChanMatColor(GX_COLOR1A1, white);
        GXSetChanAmbColor(GX_COLOR1A1, ambientSum);
    }
    // With lighting off a stage that reads the vertex colour still needs a lit
    // channel: no lights, the vertex colour as ambient, times a white material.
    if (!lightingEnabled && !usesVertexColor) {
        // With neither lighting nor a stage that reads the rasterised colour, the channel is
        // switched off with an empty light mask.
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_VTX, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    } else {
        // The ambient source is the register sum when lighting is on and the vertex colour when it
        // is off. In the second case lightMask stays 0, and GX_DF_CLAMP keeps negative diffuse
        // terms at zero.
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, lightingEnabled ? GX_SRC_REG : GX_SRC_VTX, GX_SRC_REG, lightMask,
                      GX_DF_CLAMP, GX_AF_NONE);
    }
}

// The compare is a pair joined by a logic op: off, both always pass; on, the
// one compare twice. The depth compare moves after texturing while the alpha
// test may discard pixels, so a discarded pixel writes no depth.
void RenderDevice::UpdateAlphaCompare() {
    if (!alphaTest) {
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        // GX_TRUE compares depth before texturing, so pixels that fail depth skip the texture
        // stages.
        GXSetZCompLoc(GX_TRUE);
    } else {
        GXSetAlphaCompare(alphaCompare, alphaReference, GX_AOP_OR, alphaCompare, alphaReference);
        GXSetZCompLoc(GX_FALSE);
    }
}
