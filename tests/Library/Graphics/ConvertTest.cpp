/*
 * Checks Convert's functions, which turn the engine's primitive, image format, render-state,
 * colour, matrix and vertex-attribute values into the GX library's enumerations and layouts. Each
 * test calls the converters directly and compares the result with GX constants or raw numbers.
 * Out-of-range enum values are cast in to pin down the fallback each conversion returns. The
 * filter test also reads the host's report log through HostTest to check the warning for an
 * unsupported mode.
 */
#include <gtest/gtest.h>

#include <string>

#include "HostTest.h"
#include "Library/Graphics/AttributeDescription.h"
#include "Library/Graphics/wii/Convert.h"
#include "Library/Math/Matrix4.h"
#include "Library/Util/Color.h"

namespace {

// Short alias so the many RenderState enumerators below stay readable.
typedef RenderState RS;

class ConvertTest : public HostTest {};

}  // namespace

TEST_F(ConvertTest, EnumerationsMapToTheProcessorsValues) {
    EXPECT_EQ(Convert::ConvertPrimitiveType(PRIMITIVETYPE_TRIANGLELIST), 0x90);
    EXPECT_EQ(Convert::ConvertPrimitiveType(PRIMITIVETYPE_LINELIST), 0xA8);
    EXPECT_EQ(Convert::ConvertPrimitiveType(PRIMITIVETYPE_TRIANGLESTRIP), 0x98);
    EXPECT_EQ(Convert::ConvertPrimitiveType(PRIMITIVETYPE_TRIANGLEFAN), 0xA0);
    EXPECT_EQ(Convert::ConvertPrimitiveType(PRIMITIVETYPE_POINTLIST), 0xB8);
    // An undefined primitive value (9) falls back to the triangle-list value 0x90.
    EXPECT_EQ(Convert::ConvertPrimitiveType(static_cast<PrimitiveType>(9)), 0x90);

    // Each image format paired with its plain and colour-indexed texture format; FORMAT_I4 is the
    // only row whose indexed form is GX_TF_C4, and I4 and DXT5 both fall back to GX_TF_RGBA8 as
    // plain formats.
    const struct {
        ImageFormat format;
        GXTexFmt plain;
        GXCITexFmt indexed;
    } formats[] = {
        {FORMAT_I8, GX_TF_I8, GX_TF_C8},         {FORMAT_L8, GX_TF_I8, GX_TF_C8},
        {FORMAT_A8R8G8B8, GX_TF_RGBA8, GX_TF_C8}, {FORMAT_R5G6B5, GX_TF_RGB565, GX_TF_C8},
        {FORMAT_RGB5A3, GX_TF_RGB5A3, GX_TF_C8}, {FORMAT_DXT1, GX_TF_CMPR, GX_TF_C8},
        {FORMAT_I4, GX_TF_RGBA8, GX_TF_C4},      {FORMAT_DXT5, GX_TF_RGBA8, GX_TF_C8},
    };
    for (const auto& f : formats) {
        // Streaming the format into the failure message names the row that broke.
        EXPECT_EQ(Convert::ConvertFormat(f.format), f.plain) << f.format;
        EXPECT_EQ(Convert::ConvertCIFormat(f.format), f.indexed) << f.format;
    }

    EXPECT_EQ(Convert::ConvertCulling(RS::CULLING_FRONT), GX_CULL_FRONT);
    EXPECT_EQ(Convert::ConvertCulling(RS::CULLING_BACK), GX_CULL_BACK);
    EXPECT_EQ(Convert::ConvertCulling(RS::CULLING_NONE), GX_CULL_NONE);
    // An unknown culling value (7) turns culling off rather than picking a face.
    EXPECT_EQ(Convert::ConvertCulling(static_cast<RS::Culling>(7)), GX_CULL_NONE);

    // Destination colour and its inverse are compared with raw factor values 2 and 3 cast to
    // GXBlendFactor; both constant-factor blends yield GX_BL_ONE.
    const struct {
        RS::Blend blend;
        GXBlendFactor factor;
    } blends[] = {
        {RS::BLEND_ZERO, GX_BL_ZERO},
        {RS::BLEND_ONE, GX_BL_ONE},
        {RS::BLEND_SOURCECOLOR, GX_BL_SRCCLR},
        {RS::BLEND_DESTINATIONCOLOR, static_cast<GXBlendFactor>(2)},
        {RS::BLEND_INVSOURCECOLOR, GX_BL_INVSRCCLR},
        {RS::BLEND_INVDESTINATIONCOLOR, static_cast<GXBlendFactor>(3)},
        {RS::BLEND_SOURCEALPHA, GX_BL_SRCALPHA},
        {RS::BLEND_INVSOURCEALPHA, GX_BL_INVSRCALPHA},
        {RS::BLEND_DESTINATIONALPHA, GX_BL_DSTALPHA},
        {RS::BLEND_INVDESTINATIONALPHA, GX_BL_INVDSTALPHA},
        {RS::BLEND_FACTOR, GX_BL_ONE},
        {RS::BLEND_INVFACTOR, GX_BL_ONE},
    };
    for (const auto& b : blends) {
        EXPECT_EQ(Convert::ConvertBlend(b.blend), b.factor) << b.blend;
    }

    // Compare values 0..7 pass through numerically unchanged; 8 is out of range and falls back to
    // GX_NEVER.
    for (int compare = 0; compare <= 7; ++compare) {
        EXPECT_EQ(Convert::ConvertCompare(static_cast<RS::Compare>(compare)), compare);
    }
    EXPECT_EQ(Convert::ConvertCompare(static_cast<RS::Compare>(8)), GX_NEVER);
    // These two tie the pass-through loop to the GX ordering, with LESS at 1 and ALWAYS at 7.
    EXPECT_EQ(GX_LESS, 1);
    EXPECT_EQ(GX_ALWAYS, 7);

    EXPECT_EQ(Convert::ConvertFogMode(RS::FOGMODE_LINEAR), GX_FOG_LIN);
    EXPECT_EQ(Convert::ConvertFogMode(RS::FOGMODE_EXPONENTIAL), GX_FOG_EXP);
    // The squared exponential mode has no GX value of its own and shares GX_FOG_EXP; an unknown
    // mode (3) turns fog off.
    EXPECT_EQ(Convert::ConvertFogMode(RS::FOGMODE_EXPONENTIAL2), GX_FOG_EXP);
    EXPECT_EQ(Convert::ConvertFogMode(static_cast<RS::FogMode>(3)), GX_FOG_NONE);

    EXPECT_EQ(Convert::ConvertAddress(RS::ADDRESS_WRAP), GX_REPEAT);
    EXPECT_EQ(Convert::ConvertAddress(RS::ADDRESS_MIRROR), GX_MIRROR);
    EXPECT_EQ(Convert::ConvertAddress(RS::ADDRESS_CLAMP), GX_CLAMP);
    // ADDRESS_NONE repeats the texture, the same as wrapping.
    EXPECT_EQ(Convert::ConvertAddress(RS::ADDRESS_NONE), GX_REPEAT);

    EXPECT_EQ(Convert::ConvertAnisotropy(1), GX_ANISO_1);
    EXPECT_EQ(Convert::ConvertAnisotropy(2), GX_ANISO_2);
    EXPECT_EQ(Convert::ConvertAnisotropy(4), GX_ANISO_4);
    // Only 1, 2 and 4 have GX levels; 3 falls back to a single sample.
    EXPECT_EQ(Convert::ConvertAnisotropy(3), GX_ANISO_1);
}

TEST_F(ConvertTest, AnisotropicFilteringFallsBackToLinear) {
    EXPECT_EQ(Convert::ConvertFilter(RS::FILTER_POINT), GX_NEAR);
    EXPECT_EQ(Convert::ConvertFilter(RS::FILTER_LINEAR), GX_LINEAR);
    EXPECT_EQ(Convert::ConvertFilter(RS::FILTER_NONE), GX_NEAR);
    // The log is checked empty first, so the message below can only come from the anisotropic
    // call.
    EXPECT_EQ(Reports(), "");
    // Anisotropic filtering has no GX mode, so it degrades to linear and is logged.
    EXPECT_EQ(Convert::ConvertFilter(RS::FILTER_ANISOTROPIC), GX_LINEAR);
    EXPECT_EQ(Reports(), "Log: FILTER_ANISOTROPIC not supported on wii!\n");
}

TEST_F(ConvertTest, CombinerArgumentsPickColourOrAlphaInputs) {
    // Per argument: the colour-stage input, the colour-stage input when the alpha channel is asked
    // for (second argument true), and the alpha-stage input; COLOR2 and NONE fall back to the
    // previous stage's output, and the constant stays KONST in every column.
    const struct {
        RS::CombinerArgument argument;
        GXTevColorArg color;
        GXTevColorArg colorAlpha;
        GXTevAlphaArg alpha;
    } cases[] = {
        {RS::COMBINERARG_CURRENT, GX_CC_CPREV, GX_CC_APREV, GX_CA_APREV},
        {RS::COMBINERARG_COLOR, GX_CC_RASC, GX_CC_RASA, GX_CA_RASA},
        {RS::COMBINERARG_TEXTURE, GX_CC_TEXC, GX_CC_TEXA, GX_CA_TEXA},
        {RS::COMBINERARG_CONSTANT, GX_CC_KONST, GX_CC_KONST, GX_CA_KONST},
        {RS::COMBINERARG_COLOR2, GX_CC_CPREV, GX_CC_CPREV, GX_CA_APREV},
        {RS::COMBINERARG_NONE, GX_CC_CPREV, GX_CC_CPREV, GX_CA_APREV},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Convert::ConvertColorArgument(c.argument, false), c.color) << c.argument;
        EXPECT_EQ(Convert::ConvertColorArgument(c.argument, true), c.colorAlpha) << c.argument;
        EXPECT_EQ(Convert::ConvertAlphaArgument(c.argument), c.alpha) << c.argument;
    }
}

TEST_F(ConvertTest, ColoursBecomeRedGreenBlueAlphaBytes) {
    // Floats are scaled by 255 and truncated: 0.5 gives 127.5 → 127, 0.25 gives 63.75 → 63, 0.1
    // gives 25.5 → 25.
    const GXColor fromFloat = Convert::ConvertColor(Color(1.0f, 0.5f, 0.25f, 0.1f));
    EXPECT_EQ(fromFloat.r, 255);
    EXPECT_EQ(fromFloat.g, 127);
    EXPECT_EQ(fromFloat.b, 63);
    EXPECT_EQ(fromFloat.a, 25);
    // A packed int holds alpha in the top byte, then red, green and blue: 0x80112233 gives a 0x80,
    // r 0x11, g 0x22, b 0x33.
    const GXColor fromPacked = Convert::ConvertColor(static_cast<int>(0x80112233u));
    EXPECT_EQ(fromPacked.r, 0x11);
    EXPECT_EQ(fromPacked.g, 0x22);
    EXPECT_EQ(fromPacked.b, 0x33);
    EXPECT_EQ(fromPacked.a, 0x80);
}

TEST_F(ConvertTest, MatricesAreTransposed) {
    Matrix4 m;
    // Entries 1..16 make every element distinct, so any misplaced one shows.
    for (int i = 0; i < 16; ++i) {
        m.entry[i] = static_cast<float>(i + 1);
    }
    // The 3 x 4 overload gets the first three rows of the same transpose that the 4 x 4 one gets.
    f32 three[3][4];
    Convert::ConvertMatrix(m, three);
    f32 four[4][4];
    Convert::ConvertMatrix(m, four);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Row r, column c reads entry c*4 + r, so for example three[0][1] is entry 4, which
            // holds 5.
            EXPECT_EQ(three[r][c], m.entry[c * 4 + r]);
        }
    }
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(four[r][c], m.entry[c * 4 + r]);
        }
    }

    // A left-handed projection takes depth near..far onto 0..1; the processor
    // wants -1..0 for a view looking down -z.
    const float nearZ = 2.0f;
    const float farZ = 10.0f;
    const Matrix4 projection = Matrix4::CreatePerspective(0.785f, 1.0f, nearZ, farZ, true);
    f32 p[4][4];
    Convert::ConvertPerspectiveMatrix(projection, p);
    // The z row becomes (1 - entry[10]) and -entry[11] goes into w, moving depth from 0..1 to
    // -1..0 for a view along -z; with entry[10] 1.25, entry[11] 1 and entry[14] -2.5, near z = -2
    // gives (0.5 - 2.5) / 2 = -1 and far z = -10 gives (2.5 - 2.5) / 10 = 0.
    EXPECT_FLOAT_EQ(p[2][2], 1.0f - projection.entry[10]);
    EXPECT_FLOAT_EQ(p[3][2], -projection.entry[11]);
    EXPECT_FLOAT_EQ(p[2][3], projection.entry[14]);
    for (float z : {nearZ, farZ}) {
        const float viewZ = -z;  // the processor's view looks down -z
        const float clipZ = p[2][2] * viewZ + p[2][3];
        const float clipW = p[3][2] * viewZ;
        EXPECT_NEAR(clipZ / clipW, z == nearZ ? -1.0f : 0.0f, 1e-5f);
    }
}

TEST_F(ConvertTest, AttributesMapToVertexFormats) {
    AttributeDescription position(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0);
    AttributeDescription normal(ATTRIBUTEUSAGE_NORMAL, ATTRIBUTETYPE_S8, 3, 6);
    AttributeDescription color(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0);
    AttributeDescription texture(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_S16, 2, 10);
    // usageIndex picks the numbered slot, so this texture maps to GX_VA_TEX2.
    texture.usageIndex = 2;
    // Three floats give a 12-byte stride, and two 16-bit components give a 4-byte attribute.
    EXPECT_EQ(position.stride, 12);
    EXPECT_EQ(texture.GetAttributeSize(), 4);

    EXPECT_EQ(Convert::ConvertUsage(position), GX_VA_POS);
    EXPECT_EQ(Convert::ConvertUsage(normal), GX_VA_NRM);
    EXPECT_EQ(Convert::ConvertUsage(color), GX_VA_CLR0);
    EXPECT_EQ(Convert::ConvertUsage(texture), GX_VA_TEX2);
    // A default-constructed description falls back to the position attribute.
    EXPECT_EQ(Convert::ConvertUsage(AttributeDescription()), GX_VA_POS);

    EXPECT_EQ(Convert::CalcComponents(position), GX_POS_XYZ);
    EXPECT_EQ(Convert::CalcComponents(normal), GX_NRM_XYZ);
    EXPECT_EQ(Convert::CalcComponents(color), GX_CLR_RGBA);
    EXPECT_EQ(Convert::CalcComponents(texture), GX_TEX_ST);

    EXPECT_EQ(Convert::ConvertType(position), GX_F32);
    EXPECT_EQ(Convert::ConvertType(normal), GX_S8);
    EXPECT_EQ(Convert::ConvertType(texture), GX_S16);
    EXPECT_EQ(Convert::ConvertType(AttributeDescription(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_U8, 2, 0)), GX_U8);
    EXPECT_EQ(Convert::ConvertType(AttributeDescription(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_U16, 2, 0)), GX_U16);
    // A 32-bit type has no GX texture-coordinate form and falls back to GX_S8.
    EXPECT_EQ(Convert::ConvertType(AttributeDescription(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_U32, 2, 0)), GX_S8);
    // Colour attributes map by size instead: U32 is RGBA8, U16 is RGB565, and U8 with three
    // components is RGB8.
    EXPECT_EQ(Convert::ConvertType(color), GX_RGBA8);
    EXPECT_EQ(Convert::ConvertType(AttributeDescription(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U16, 1, 0)), GX_RGB565);
    EXPECT_EQ(Convert::ConvertType(AttributeDescription(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U8, 3, 0)), GX_RGB8);
}
