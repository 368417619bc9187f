/*
 * Maps the engine's primitive types, attribute descriptions, image formats, render-state
 * enumerations, colours and matrices onto the values the GX library takes. Every function is a
 * stateless switch, cast or copy, and a value it does not know falls back to a fixed default
 * rather than failing, so any input gives a usable result. The render device calls these while it
 * builds vertex formats, display lists and processor state.
 */
#include "Library/Graphics/wii/Convert.h"

#include "Console/OS.h"
#include "Library/Graphics/AttributeDescription.h"
#include "Library/Math/Matrix4.h"
#include "Library/Util/Color.h"

u8 Convert::ConvertPrimitiveType(PrimitiveType type) {
    switch (type) {
        case PRIMITIVETYPE_TRIANGLELIST: return GX_TRIANGLES;
        case PRIMITIVETYPE_LINELIST: return GX_LINES;
        case PRIMITIVETYPE_TRIANGLESTRIP: return GX_TRIANGLESTRIP;
        case PRIMITIVETYPE_TRIANGLEFAN: return GX_TRIANGLEFAN;
        case PRIMITIVETYPE_POINTLIST: return GX_POINTS;
    }
    // Reached only by a value outside the enumeration, which then draws triangles.
    return GX_TRIANGLES;
}

// Only rows 0 to 2 of the transpose are kept, so the fourth row of an affine matrix is dropped.
void Convert::ConvertMatrix(const Matrix4& matrix, f32 (&out)[3][4]) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Output row r, column c reads entry[c * 4 + r], so the output is the transpose of the
            // stored array: out[0][3] takes entry[12], the x translation of a row-vector matrix.
            out[r][c] = matrix.entry[c * 4 + r];
        }
    }
}

void Convert::ConvertMatrix(const Matrix4& matrix, f32 (&out)[4][4]) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out[r][c] = matrix.entry[c * 4 + r];
        }
    }
}

void Convert::ConvertPerspectiveMatrix(const Matrix4& matrix, f32 (&out)[4][4]) {
    ConvertMatrix(matrix, out);
    // Replaces the [2][2] element with one minus itself (0.25 becomes 0.75) and negates [3][2];
    // every other element stays as the plain transpose gave it.
    out[2][2] = 1.0f - out[2][2];
    out[3][2] = -out[3][2];
}

GXAttr Convert::ConvertUsage(const AttributeDescription& description) {
    switch (description.usage) {
        case ATTRIBUTEUSAGE_POSITION: return GX_VA_POS;
        case ATTRIBUTEUSAGE_NORMAL: return GX_VA_NRM;
        // Colour and texture channels are consecutive attributes, so usageIndex is added as it
        // stands: usageIndex 1 gives GX_VA_CLR1.
        case ATTRIBUTEUSAGE_COLOR: return static_cast<GXAttr>(GX_VA_CLR0 + description.usageIndex);
        case ATTRIBUTEUSAGE_TEXTURE: return static_cast<GXAttr>(GX_VA_TEX0 + description.usageIndex);
        // An unknown usage is treated as a position.
        default: return GX_VA_POS;
    }
}

GXCompCnt Convert::CalcComponents(const AttributeDescription& description) {
    switch (description.usage) {
        case ATTRIBUTEUSAGE_POSITION: return GX_POS_XYZ;
        // A colour is one RGBA value per vertex and a texture coordinate has two components.
        case ATTRIBUTEUSAGE_COLOR: return GX_CLR_RGBA;
        case ATTRIBUTEUSAGE_NORMAL: return GX_NRM_XYZ;
        case ATTRIBUTEUSAGE_TEXTURE: return GX_TEX_ST;
        default: return GX_POS_XYZ;
    }
}

GXCompType Convert::ConvertType(const AttributeDescription& description) {
    // Colours take the colour component types instead of the number types: 32-bit gives RGBA8,
    // 16-bit RGB565, anything else RGB8.
    if (description.usage == ATTRIBUTEUSAGE_COLOR) {
        switch (description.type) {
            case ATTRIBUTETYPE_U32: return GX_RGBA8;
            case ATTRIBUTETYPE_U16: return GX_RGB565;
            default: return GX_RGB8;
        }
    }
    switch (description.type) {
        case ATTRIBUTETYPE_U8: return GX_U8;
        case ATTRIBUTETYPE_S8: return GX_S8;
        case ATTRIBUTETYPE_U16: return GX_U16;
        case ATTRIBUTETYPE_S16: return GX_S16;
        case ATTRIBUTETYPE_FLOAT: return GX_F32;
        // Any other type falls back to signed bytes.
        default: return GX_S8;
    }
}

GXTexFmt Convert::ConvertFormat(ImageFormat format) {
    switch (format) {
        // Both 8-bit single-channel formats become the 8-bit intensity texture format.
        case FORMAT_I8:
        case FORMAT_L8: return GX_TF_I8;
        case FORMAT_A8R8G8B8: return GX_TF_RGBA8;
        case FORMAT_R5G6B5: return GX_TF_RGB565;
        case FORMAT_RGB5A3: return GX_TF_RGB5A3;
        case FORMAT_DXT1: return GX_TF_CMPR;
        // A format without a direct match is set up as RGBA8.
        default: return GX_TF_RGBA8;
    }
}

// I4 takes 4-bit colour indices; every other format takes 8-bit indices.
GXCITexFmt Convert::ConvertCIFormat(ImageFormat format) { return format == FORMAT_I4 ? GX_TF_C4 : GX_TF_C8; }

GXCullMode Convert::ConvertCulling(RenderState::Culling culling) {
    switch (culling) {
        case RenderState::CULLING_FRONT: return GX_CULL_FRONT;
        case RenderState::CULLING_BACK: return GX_CULL_BACK;
        // CULLING_NONE and any unknown value turn culling off.
        default: return GX_CULL_NONE;
    }
}

GXBlendFactor Convert::ConvertBlend(RenderState::Blend blend) {
    switch (blend) {
        case RenderState::BLEND_ZERO: return GX_BL_ZERO;
        case RenderState::BLEND_SOURCECOLOR: return GX_BL_SRCCLR;
        case RenderState::BLEND_DESTINATIONCOLOR: return GX_BL_DSTCLR;
        case RenderState::BLEND_INVSOURCECOLOR: return GX_BL_INVSRCCLR;
        case RenderState::BLEND_INVDESTINATIONCOLOR: return GX_BL_INVDSTCLR;
        case RenderState::BLEND_SOURCEALPHA: return GX_BL_SRCALPHA;
        case RenderState::BLEND_INVSOURCEALPHA: return GX_BL_INVSRCALPHA;
        case RenderState::BLEND_DESTINATIONALPHA: return GX_BL_DSTALPHA;
        case RenderState::BLEND_INVDESTINATIONALPHA: return GX_BL_INVDSTALPHA;
        // BLEND_ONE and any unknown value give a factor of one.
        default: return GX_BL_ONE;
    }
}

GXCompare Convert::ConvertCompare(RenderState::Compare compare) {
    // Values from NEVER to ALWAYS are cast straight across, so their order must match GXCompare's;
    // anything outside that range never passes.
    if (compare >= RenderState::COMPARE_NEVER && compare <= RenderState::COMPARE_ALWAYS) {
        return static_cast<GXCompare>(compare);
    }
    return GX_NEVER;
}

GXColor Convert::ConvertColor(const Color& color) {
    // Each channel is scaled by 255 and truncated through int, so 0.5 becomes 127 (127.5 cut
    // down); channels are expected in 0 to 1.
    return GXColor{static_cast<u8>(static_cast<int>(color.red * 255.0f)),
                   static_cast<u8>(static_cast<int>(color.green * 255.0f)),
                   static_cast<u8>(static_cast<int>(color.blue * 255.0f)),
                   static_cast<u8>(static_cast<int>(color.alpha * 255.0f))};
}

GXColor Convert::ConvertColor(int color) {
    // Alpha is the top byte: 0x80FF0000 gives red 255, green 0, blue 0 and alpha 128.
    const u32 bits = static_cast<u32>(color);
    return GXColor{static_cast<u8>(bits >> 16), static_cast<u8>(bits >> 8), static_cast<u8>(bits),
                   static_cast<u8>(bits >> 24)};
}

GXTevColorArg Convert::ConvertColorArgument(RenderState::CombinerArgument argument, bool alpha) {
    switch (argument) {
        // With `alpha` set, the alpha of the chosen source is fed into a colour input instead of
        // its colour.
        case RenderState::COMBINERARG_CURRENT: return alpha ? GX_CC_APREV : GX_CC_CPREV;
        case RenderState::COMBINERARG_COLOR: return alpha ? GX_CC_RASA : GX_CC_RASC;
        case RenderState::COMBINERARG_TEXTURE: return alpha ? GX_CC_TEXA : GX_CC_TEXC;
        // The constant input is the same for colour and alpha; which constant register it reads is
        // chosen per stage by the KColorSel that the render device's Init sets.
        case RenderState::COMBINERARG_CONSTANT: return GX_CC_KONST;
        default: return GX_CC_CPREV;
    }
}

GXTevAlphaArg Convert::ConvertAlphaArgument(RenderState::CombinerArgument argument) {
    switch (argument) {
        case RenderState::COMBINERARG_COLOR: return GX_CA_RASA;
        case RenderState::COMBINERARG_CURRENT: return GX_CA_APREV;
        case RenderState::COMBINERARG_CONSTANT: return GX_CA_KONST;
        case RenderState::COMBINERARG_TEXTURE: return GX_CA_TEXA;
        // An unknown argument reads the previous stage's alpha.
        default: return GX_CA_APREV;
    }
}

GXFogType Convert::ConvertFogMode(RenderState::FogMode mode) {
    switch (mode) {
        case RenderState::FOGMODE_LINEAR: return GX_FOG_LIN;
        case RenderState::FOGMODE_EXPONENTIAL:
        // Both exponential modes become the single exponential fog type.
        case RenderState::FOGMODE_EXPONENTIAL2: return GX_FOG_EXP;
        default: return GX_FOG_NONE;
    }
}

GXTexFilter Convert::ConvertFilter(RenderState::Filter filter) {
    switch (filter) {
        case RenderState::FILTER_POINT: return GX_NEAR;
        case RenderState::FILTER_LINEAR: return GX_LINEAR;
        case RenderState::FILTER_ANISOTROPIC:
            // Logs on every call that asks for it and filters linearly instead.
            OSReport("Log: FILTER_ANISOTROPIC not supported on wii!\n");
            return GX_LINEAR;
        default: return GX_NEAR;
    }
}

GXTexWrapMode Convert::ConvertAddress(RenderState::Address address) {
    switch (address) {
        case RenderState::ADDRESS_WRAP: return GX_REPEAT;
        case RenderState::ADDRESS_MIRROR: return GX_MIRROR;
        case RenderState::ADDRESS_CLAMP: return GX_CLAMP;
        // An unknown addressing mode repeats the texture.
        default: return GX_REPEAT;
    }
}

GXAnisotropy Convert::ConvertAnisotropy(int anisotropy) {
    // Only 2 and 4 have a matching level; any other count, 8 or 16 included, gives a single
    // sample.
    switch (anisotropy) {
        case 2: return GX_ANISO_2;
        case 4: return GX_ANISO_4;
        default: return GX_ANISO_1;
    }
}
