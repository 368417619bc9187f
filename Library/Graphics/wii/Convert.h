#pragma once
// The engine's enumerations, colours and matrices as the graphics processor
// takes them.

#include "Console/GX.h"
#include "Library/Graphics/ImageFormat.h"
#include "Library/Graphics/PrimitiveType.h"
#include "Library/Graphics/RenderState.h"

class AttributeDescription;
class Color;
class Matrix4;

class Convert {
public:
    // An opcode of a display list; anything unknown draws triangles.
    static u8 ConvertPrimitiveType(PrimitiveType type);
    // The transpose without its last row (the engine's matrices are for row vectors).
    static void ConvertMatrix(const Matrix4& matrix, f32 (&out)[3][4]);
    static void ConvertMatrix(const Matrix4& matrix, f32 (&out)[4][4]);
    // The transpose, with the depth row moved from the engine's 0 to 1 onto
    // the processor's -1 to 0 for a view looking down -z.
    static void ConvertPerspectiveMatrix(const Matrix4& matrix, f32 (&out)[4][4]);

    static GXAttr ConvertUsage(const AttributeDescription& description);
    static GXCompCnt CalcComponents(const AttributeDescription& description);
    static GXCompType ConvertType(const AttributeDescription& description);

    static GXTexFmt ConvertFormat(ImageFormat format);
    static GXCITexFmt ConvertCIFormat(ImageFormat format);

    static GXCullMode ConvertCulling(RenderState::Culling culling);
    static GXBlendFactor ConvertBlend(RenderState::Blend blend);
    static GXCompare ConvertCompare(RenderState::Compare compare);
    // Each channel times 255, truncated.
    static GXColor ConvertColor(const Color& color);
    // From 0xAARRGGBB.
    static GXColor ConvertColor(int color);
    static GXTevColorArg ConvertColorArgument(RenderState::CombinerArgument argument, bool alpha);
    static GXTevAlphaArg ConvertAlphaArgument(RenderState::CombinerArgument argument);
    static GXFogType ConvertFogMode(RenderState::FogMode mode);
    // Anisotropic filtering is not available: it says so and filters linearly.
    static GXTexFilter ConvertFilter(RenderState::Filter filter);
    static GXTexWrapMode ConvertAddress(RenderState::Address address);
    static GXAnisotropy ConvertAnisotropy(int anisotropy);
};
