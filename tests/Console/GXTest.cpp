/*
 * Checks the recording graphics layer. Each GX call appends a record of its arguments and frame to
 * a bounded log. It also updates a host-side snapshot of register state, loaded textures, TLUT
 * memory, draws, copies and sync tokens, which the Host GX functions expose; size queries stay out
 * of the log. Draws are kept as raw big-endian bytes with the vertex descriptor in force, and
 * HostGXDecodeDraw splits them back into per-attribute words. Misuse is reported and read through
 * Reports(). The GXDirectTest cases run without the fixture and reset and capture reports
 * themselves.
 */
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "ConsoleTest.h"

namespace {

// Adds nothing to ConsoleTest; the tests use its Reports().
class GXTest : public ConsoleTest {};

// Arguments for one GXGetTexBufferSize call and the byte count it should return.
struct BufferCase {
    u16 width;
    u16 height;
    u32 format;
    GXBool mipmap;
    u8 maxLod;
    u32 bytes;
};

// Two TLUT regions kept at file scope so the plain-function callback can hand them out.
GXTlutRegion testRegions[2];

// Names 0 and 1 map to the two regions and any other name maps to null, which is how the test
// reaches the missing-region reports.
GXTlutRegion* TestRegions(u32 name) { return name < 2 ? &testRegions[name] : nullptr; }

}  // namespace

// Each level rounds width and height up to whole tiles of the format, at 64 bytes a tile for RGBA8
// and 32 for the others here. So 9 x 5 I8 needs 2 x 2 tiles of 8 x 4, giving 128, and 6 x 6 RGB5A3
// needs 2 x 2 tiles of 4 x 4, also 128. With mipmaps each side halves per level down to 1. A
// maxLod of 2 keeps two levels (256 + 64), and 0 still keeps one.
TEST_F(GXTest, TextureBufferSizesRoundEveryLevelToWholeTiles) {
    const BufferCase cases[] = {
        {4, 4, GX_TF_RGBA8, GX_FALSE, 0, 64},    // one 64-byte tile
        {5, 4, GX_TF_RGBA8, GX_FALSE, 0, 128},   // a second tile for one more column
        {8, 8, GX_TF_RGBA8, GX_FALSE, 0, 256},
        {8, 4, GX_TF_I8, GX_FALSE, 0, 32},       // 8 x 4 tiles of 8-bit texels
        {4, 4, GX_TF_I8, GX_FALSE, 0, 32},
        {9, 5, GX_TF_I8, GX_FALSE, 0, 128},
        {8, 4, GX_TF_C8, GX_FALSE, 0, 32},
        {4, 4, GX_TF_RGB565, GX_FALSE, 0, 32},   // 4 x 4 tiles of 16-bit texels
        {6, 6, GX_TF_RGB5A3, GX_FALSE, 0, 128},
        {8, 8, GX_TF_CMPR, GX_FALSE, 0, 32},     // 8 x 8 tiles of 4-bit texels
        {16, 8, GX_TF_CMPR, GX_FALSE, 0, 64},
        {4, 4, GX_TF_C4, GX_FALSE, 0, 32},
        // 8x8, 4x4, 2x2 and 1x1: 256 + 64 + 64 + 64.
        {8, 8, GX_TF_RGBA8, GX_TRUE, 255, 448},
        // 16x4, 8x2, 4x1, 2x1, 1x1: the long side goes on halving after the short one is 1.
        {16, 4, GX_TF_RGBA8, GX_TRUE, 255, 576},
        // Nine levels of 256 x 64: 16384 + 4096 + 1024 + 256 + 64 + 4 x 32.
        {256, 64, GX_TF_I8, GX_TRUE, 255, 21952},
        {8, 8, GX_TF_RGBA8, GX_TRUE, 2, 320},   // the level count stops the chain
        {8, 8, GX_TF_RGBA8, GX_TRUE, 0, 256},   // at least the first level
        {0, 0, GX_TF_RGBA8, GX_FALSE, 0, 0},
        {1024, 1024, GX_TF_RGBA8, GX_FALSE, 0, 4u << 20},
        // 16,384 x 16,384 tiles of 64 bytes pass 32 bits: the largest size, not a wrapped small one.
        {65535, 65535, GX_TF_RGBA8, GX_FALSE, 0, 0xFFFFFFFFu},
        {65535, 65535, GX_TF_RGBA8, GX_TRUE, 255, 0xFFFFFFFFu},
    };
    for (const BufferCase& c : cases) {
        EXPECT_EQ(GXGetTexBufferSize(c.width, c.height, c.format, c.mipmap, c.maxLod), c.bytes)
            << c.width << "x" << c.height << " format " << c.format << " mipmap " << int(c.mipmap) << " max "
            << int(c.maxLod);
    }
    EXPECT_TRUE(HostGXGetLog().empty());  // queries are not logged
}

// Record arguments are read back by their position in the call: for GXInitTexObj, 0 is the object,
// 1 the image, 2 the width, and 4 to 6 the format and wraps. GXFlush is counted per frame until
// HostGXEndFrame starts the next frame, while totals and the log span frames. HostResetGX clears
// the log, the totals and the loaded textures.
TEST_F(GXTest, CallsAreLoggedWithTheirArgumentsAndCountedPerFrame) {
    GXTexObj object;
    std::vector<u8> texels(64);
    GXInitTexObj(&object, texels.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_MIRROR, GX_TRUE);
    GXInitTexObjMaxLOD(&object, 2.5f);
    GXLoadTexObj(&object, GX_TEXMAP3);
    GXFlush();

    const HostGXLog& log = HostGXGetLog();
    // Four records, in call order: init, max LOD, load and flush.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].call, HOST_GX_GXInitTexObj);
    EXPECT_STREQ(HostGXCallName(log[0].call), "GXInitTexObj");
    EXPECT_EQ(log[0].Pointer(0), &object);
    EXPECT_EQ(log[0].Pointer(1), texels.data());
    EXPECT_EQ(log[0].Int(2), 4);
    EXPECT_EQ(log[0].Int(4), GX_TF_RGBA8);
    EXPECT_EQ(log[0].Int(5), GX_CLAMP);
    EXPECT_EQ(log[0].Int(6), GX_MIRROR);
    EXPECT_EQ(log[1].Float(1), 2.5f);
    EXPECT_EQ(log[2].Int(1), GX_TEXMAP3);

    // The loaded object carries the max LOD set before the load, and maps never loaded give null.
    const GXTexObj* loaded = HostGXGetLoadedTexObj(GX_TEXMAP3);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->image, texels.data());
    EXPECT_EQ(loaded->wrapT, GX_MIRROR);
    EXPECT_EQ(loaded->maxLod, 2.5f);
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP0), nullptr);

    EXPECT_EQ(HostGXFrameCount(HOST_GX_GXFlush), 1);
    HostGXEndFrame();
    EXPECT_EQ(HostGXGetFrame(), 1u);
    EXPECT_EQ(HostGXFrameCount(HOST_GX_GXFlush), 0);
    GXFlush();
    GXFlush();
    EXPECT_EQ(HostGXFrameCount(HOST_GX_GXFlush), 2);
    EXPECT_EQ(HostGXTotalCount(HOST_GX_GXFlush), 3u);
    // Records keep their frame number: the first flush was in frame 0, the third in frame 1.
    const std::vector<HostGXRecord> flushes = HostGXFind(HOST_GX_GXFlush);
    ASSERT_EQ(flushes.size(), 3u);
    EXPECT_EQ(flushes[0].frame, 0u);
    EXPECT_EQ(flushes[2].frame, 1u);

    HostResetGX();
    EXPECT_TRUE(HostGXGetLog().empty());
    EXPECT_EQ(HostGXTotalCount(HOST_GX_GXFlush), 0u);
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP3), nullptr);
}

// The log holds HOST_GX_LOG_LIMIT records and drops the oldest, so after limit + 10 calls the
// first kept argument is 10. The total still counts every call, and the token read back is the
// last one set.
TEST_F(GXTest, TheLogKeepsTheNewestRecords) {
    for (size_t i = 0; i < HOST_GX_LOG_LIMIT + 10; ++i) {
        GXSetDrawSync(static_cast<u16>(i));
    }
    EXPECT_EQ(HostGXGetLog().size(), HOST_GX_LOG_LIMIT);
    EXPECT_EQ(HostGXGetLog().front().Int(0), 10);
    EXPECT_EQ(HostGXTotalCount(HOST_GX_GXSetDrawSync), HOST_GX_LOG_LIMIT + 10);
    EXPECT_EQ(GXReadDrawSync(), static_cast<u16>(HOST_GX_LOG_LIMIT + 9));
}

// GXSetTlutRegionCallback returns the previous callback, null at first. A load asks the callback
// for the region and copies the entries into host TLUT memory keyed by the region's address. The
// 256-entry region takes all 20, the 16-entry one only 16, and the load record's third argument is
// the resolved address.
TEST_F(GXTest, TlutsLoadIntoTheRegionThatTheCallbackNames) {
    GXInitTlutRegion(&testRegions[0], 0xC0000, GX_TLUT_256);
    GXInitTlutRegion(&testRegions[1], 0xC2000, GX_TLUT_16);
    EXPECT_EQ(GXSetTlutRegionCallback(TestRegions), nullptr);
    EXPECT_EQ(HostGXGetTlutRegionCallback(), TestRegions);

    std::vector<u16> table(20);
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<u16>(0x1000 + i);
    }
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, table.data(), GX_TL_RGB565, 20);
    GXLoadTlut(&tlut, 0);
    GXLoadTlut(&tlut, 1);
    const HostVector<u16>* big = HostGXGetTlutMemory(0xC0000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(std::vector<u16>(big->begin(), big->end()), table);
    // A 16-entry region takes only 16 entries.
    const HostVector<u16>* small = HostGXGetTlutMemory(0xC2000);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->size(), 16u);
    EXPECT_EQ(HostGXFind(HOST_GX_GXLoadTlut)[1].Int(2), 0xC2000);

    GXLoadTlut(&tlut, 7);  // the callback has no region for it
    EXPECT_NE(Reports().find("GX: no TLUT region for TLUT 7"), std::string::npos);

    // A colour-index texture finds its TLUT through the same callback.
    GXTexObj object;
    // A colour-index texture resolves its TLUT name through the callback when it is loaded: name 1
    // maps cleanly and name 9 is reported.
    GXInitTexObjCI(&object, table.data(), 8, 4, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, 5);
    GXInitTexObjTlut(&object, 1);
    GXLoadTexObj(&object, GX_TEXMAP0);
    // This is empty because the previous Reports() call took the TLUT 7 report, so this load of
    // TLUT 1 reported nothing.
    EXPECT_EQ(Reports(), "");
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP0)->tlutName, 1u);
    GXInitTexObjTlut(&object, 9);
    GXLoadTexObj(&object, GX_TEXMAP0);
    EXPECT_NE(Reports().find("no TLUT region for TLUT 9 of a colour-index texture"), std::string::npos);
}

// DCFlushRange keeps the last address and size and a count, and HostReset sets the count back to
// 0.
TEST_F(GXTest, DataCacheFlushesAreCounted) {
    unsigned char block[64];
    DCFlushRange(block, sizeof(block));
    const void* address = nullptr;
    u32 bytes = 0;
    HostDCGetLastFlush(address, bytes);
    EXPECT_EQ(address, block);
    EXPECT_EQ(bytes, 64u);
    EXPECT_EQ(HostDCGetFlushCount(), 1);
    HostReset();
    EXPECT_EQ(HostDCGetFlushCount(), 0);
}

namespace {

// Position and colour indexed by 16 bits, the first texture coordinate by 8.
void DeclarePositionColorTexture() {
    // Clearing first stops attributes from earlier declarations from widening each vertex.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetVtxDesc(GX_VA_TEX0, GX_INDEX8);
}

}  // namespace

// Each vertex here is 2 + 2 + 1 = 5 bytes, so three give 15, and decoding returns one word per
// attribute. A draw stores its primitive, whether it came from a display list, and the
// descriptor's attribute and type pairs.
TEST_F(GXTest, ImmediateDrawsKeepTheirIndexBytesInTheProcessorsOrder) {
    DeclarePositionColorTexture();
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
    for (u16 v = 0; v < 3; ++v) {
        GXPosition1x16(static_cast<u16>(0x100 + v));
        GXColor1x16(static_cast<u16>(0x200 + v));
        GXTexCoord1x8(static_cast<u8>(v));
    }
    GXEnd();
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    const HostGXDraw& draw = HostGXGetDraws().front();
    EXPECT_EQ(draw.primitive, GX_TRIANGLES);
    EXPECT_FALSE(draw.fromDisplayList);
    ASSERT_EQ(draw.attributes.size(), 3u);
    EXPECT_EQ(draw.attributes[0].first, GX_VA_POS);
    EXPECT_EQ(draw.attributes[2].second, GX_INDEX8);
    EXPECT_EQ(draw.data.size(), 15u);
    EXPECT_EQ(draw.data[0], 0x01);  // big-endian, as the FIFO carries them
    const std::vector<std::vector<u32>> vertices = HostGXDecodeDraw(draw);
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[2], (std::vector<u32>{0x102, 0x202, 2}));
    EXPECT_EQ(Reports(), "");

    // Too few bytes for the declared vertices is reported, and the draw does not decode.
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 4);
    GXPosition1x16(1);
    GXEnd();
    EXPECT_NE(Reports().find("a draw of 4 vertices wrote 2 bytes where the vertex descriptor asks for 20"),
              std::string::npos);
    EXPECT_TRUE(HostGXDecodeDraw(HostGXGetDraws().back()).empty());

    // The GXEnd above closed the draw, so these two calls fall outside one.
    GXPosition1x16(1);
    GXEnd();
    const std::string reports = Reports();
    EXPECT_NE(reports.find("GXPosition1x16 outside GXBegin and GXEnd"), std::string::npos);
    EXPECT_NE(reports.find("GXEnd without GXBegin"), std::string::npos);
}

// Only position and normal indices are declared, 4 bytes a vertex. The triangle is a 3-byte header
// of opcode and big-endian count plus 12 bytes, and the line the same header plus 8.
TEST_F(GXTest, DisplayListsAreReadCommandByCommand) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
    // Two draws and the padding: a triangle, then a line, then NOPs to 32 bytes.
    std::vector<u8> list = {0x90, 0x00, 0x03, 0, 1, 0, 1, 0, 2, 0, 2, 0, 3, 0, 3,
                            0xA8, 0x00, 0x02, 0, 7, 0, 7, 0, 8, 0, 8};
    list.resize(32, GX_NOP);
    GXCallDisplayList(list.data(), static_cast<u32>(list.size()));
    ASSERT_EQ(HostGXGetDraws().size(), 2u);
    EXPECT_TRUE(HostGXGetDraws()[0].fromDisplayList);
    EXPECT_EQ(HostGXDecodeDraw(HostGXGetDraws()[0])[1], (std::vector<u32>{2, 2}));
    EXPECT_EQ(HostGXGetDraws()[1].primitive, GX_LINES);
    EXPECT_EQ(HostGXDecodeDraw(HostGXGetDraws()[1])[1], (std::vector<u32>{8, 8}));
    EXPECT_EQ(Reports(), "");

    struct BadList {
        const char* name;
        std::vector<u8> bytes;
        const char* report;
    };
    // The first list stops after 2 of the 3 header bytes, and the second after one of three 4-byte
    // vertices. The third starts with a NOP byte and then an unknown command at byte 1. None
    // yields a draw.
    const BadList cases[] = {
        {"cut in the header", {0x90, 0x00}, "ends inside the draw command"},
        {"cut in the vertices", {0x90, 0x00, 0x03, 0, 1, 0, 1}, "ends inside a draw of 3 vertices"},
        {"not a draw", {0x00, 0x61, 0x00}, "command 0x61 at byte 1 is not a draw"},
    };
    for (const BadList& c : cases) {
        // Clears earlier draws so each case starts with none recorded.
        HostGXClearDraws();
        GXCallDisplayList(c.bytes.data(), static_cast<u32>(c.bytes.size()));
        EXPECT_TRUE(HostGXGetDraws().empty()) << c.name;
        EXPECT_NE(Reports().find(c.report), std::string::npos) << c.name;
    }
}

// The snapshot keeps each setter's values per stage, matrix slot, light and channel.
TEST_F(GXTest, RegistersKeepWhatTheCallsSet) {
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_SUBHALF, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LESS, GX_FALSE);
    GXSetAlphaCompare(GX_GREATER, 7, GX_AOP_OR, GX_GREATER, 7);
    GXSetCopyClear({1, 2, 3, 4}, 0x12345678);
    const f32 rows[3][4] = {{1, 0, 0, 5}, {0, 1, 0, 6}, {0, 0, 1, 7}};
    GXLoadPosMtxImm(rows, 3);
    GXLoadTexMtxImm(rows, GX_TEXMTX0 + 3, GX_MTX2x4);
    GXLoadTexMtxImm(rows, 31, GX_MTX2x4);  // between two slots
    GXLightObj light;
    GXInitLightColor(&light, {9, 8, 7, 6});
    GXInitLightPos(&light, 1.0f, 2.0f, 3.0f);
    GXLoadLightObjImm(&light, GX_LIGHT0 << 2);
    GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_VTX, 4, GX_DF_CLAMP, GX_AF_NONE);
    GXSetTevOrder(static_cast<GXTevStageID>(16), GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);

    const HostGXState& r = HostGXGetState();
    EXPECT_EQ(r.tevStages[0].colorIn[1], static_cast<u32>(GX_CC_RASC));
    EXPECT_EQ(r.tevStages[0].colorOp, static_cast<u32>(GX_TEV_SUB));
    EXPECT_EQ(r.tevStages[0].colorScale, static_cast<u32>(GX_CS_SCALE_2));
    EXPECT_EQ(r.tevStages[0].channel, static_cast<u32>(GX_COLOR0A0));
    EXPECT_EQ(r.blendMode, static_cast<u32>(GX_BM_BLEND));
    EXPECT_EQ(r.zFunction, static_cast<u32>(GX_LESS));
    EXPECT_EQ(r.zUpdate, GX_FALSE);
    EXPECT_EQ(r.alphaReference1, 7);
    EXPECT_EQ(r.clearDepth, 0x345678u);  // 24 bits of depth
    // Matrix slots step by 3: position ID 3 and GX_TEXMTX0 + 3 both land at index 1, which is why
    // 31 falls between texture slots.
    EXPECT_EQ(r.posMatrices[1][2][3], 7.0f);
    EXPECT_EQ(r.texMatrices[1][1][3], 6.0f);
    EXPECT_EQ(r.texMatrices[1][2][3], 0.0f);  // a 2 x 4 matrix has two rows
    // GX_LIGHT0 << 2 is stored as lights[2], the position of that light bit.
    EXPECT_EQ(r.lights[2].position[1], 2.0f);
    EXPECT_EQ(r.lights[2].color.r, 9);
    EXPECT_EQ(r.channels[0].lightMask, 4u);
    const std::string reports = Reports();
    // The out-of-range writes, texture matrix 31 and TEV stage 16, are both reported.
    EXPECT_NE(reports.find("31 is not a texture matrix"), std::string::npos);
    EXPECT_NE(reports.find("GXSetTevOrder for stage 16"), std::string::npos);

    // GXInit starts the registers over; the log stays.
    unsigned char fifo[64];
    GXFifoObj* object = GXInit(fifo, sizeof(fifo));
    // The object GXInit returns is the one GXGetCPUFifo reports.
    EXPECT_EQ(object, GXGetCPUFifo());
    EXPECT_EQ(HostGXGetState().blendMode, static_cast<u32>(GX_BM_NONE));
    EXPECT_FALSE(HostGXGetLog().empty());
}

// Each copy keeps the set-up in force when it ran. The display copy records its source rectangle,
// clamp, colour update, clear flag and destination; the texture copy records its destination size
// and mipmap flag. GXSetDispCopyYScale returns the line count for the scale factor, 271 here.
TEST_F(GXTest, CopiesOutOfTheFrameBufferAreKeptWithTheirSetUp) {
    std::vector<u8> xfb(640 * 8 * 2);
    GXSetDispCopySrc(0, 2, 640, 228);
    EXPECT_EQ(GXSetDispCopyYScale(GXGetYScaleFactor(456, 542)), 271u);
    GXSetCopyClamp(GX_CLAMP_BOTTOM);
    GXSetColorUpdate(GX_FALSE);
    GXCopyDisp(xfb.data() + 64, GX_TRUE);
    GXSetTexCopySrc(0, 0, 64, 32);
    GXSetTexCopyDst(32, 16, GX_TF_RGBA8, GX_TRUE);
    GXCopyTex(xfb.data(), GX_FALSE);
    ASSERT_EQ(HostGXGetCopies().size(), 2u);
    const HostGXCopy& display = HostGXGetCopies()[0];
    EXPECT_FALSE(display.toTexture);
    EXPECT_EQ(display.destination, xfb.data() + 64);
    EXPECT_EQ(display.source[1], 2);
    EXPECT_EQ(display.source[3], 228);
    EXPECT_EQ(display.clamp, static_cast<u32>(GX_CLAMP_BOTTOM));
    EXPECT_EQ(display.colorUpdate, GX_FALSE);
    EXPECT_EQ(display.clear, GX_TRUE);
    const HostGXCopy& texture = HostGXGetCopies()[1];
    EXPECT_TRUE(texture.toTexture);
    EXPECT_EQ(texture.width, 32);
    EXPECT_EQ(texture.mipmap, GX_TRUE);
}

// Without a lag a token is readable at once. With a lag of three yield periods, reads keep
// returning 5 until three OSYieldThread calls have passed, then jump straight to 7, the newest
// token.
TEST_F(GXTest, DrawSyncTokensCanLagOnTheClock) {
    GXSetDrawSync(5);
    EXPECT_EQ(GXReadDrawSync(), 5);
    HostGXSetDrawSyncLag(OS_YIELD_TICKS * 3);
    GXSetDrawSync(6);
    GXSetDrawSync(7);
    EXPECT_EQ(GXReadDrawSync(), 5);
    int yields = 0;
    while (GXReadDrawSync() != 7) {
        OSYieldThread();
        ++yields;
    }
    EXPECT_EQ(yields, 3);
    // Only 16 bits travel.
    HostGXSetDrawSyncLag(0);
    GXSetDrawSync(static_cast<u16>(0x10002));
    EXPECT_EQ(GXReadDrawSync(), 2);
}

namespace {

// Counter at file scope for the plain-function break point callback; the test zeroes it before
// use.
int breakPoints = 0;
void CountBreakPoint() { ++breakPoints; }

}  // namespace

// After GXInit and GXFlush the read pointer has caught up with the write pointer, which has moved
// past the start of the buffer. Enabling a break point at that write position calls the callback
// once, straight away, and the snapshot keeps the address. The pixel metric set on the host comes
// back through GXReadPixMetric, with null outputs skipped.
TEST_F(GXTest, TheBreakPointIsReachedAtTheWritePosition) {
    std::vector<u8> fifo(1024);
    GXInit(fifo.data(), static_cast<u32>(fifo.size()));
    GXFlush();
    void* read = nullptr;
    void* write = nullptr;
    GXGetFifoPtrs(GXGetCPUFifo(), &read, &write);
    EXPECT_EQ(read, write);
    EXPECT_GT(static_cast<u8*>(write), fifo.data());
    breakPoints = 0;
    GXSetBreakPtCallback(CountBreakPoint);
    GXEnableBreakPt(write);
    EXPECT_EQ(breakPoints, 1);
    EXPECT_EQ(HostGXGetState().breakPoint, write);
    HostGXSetPixMetric(1, 2, 3, 4, 500, 6);
    u32 colorIn = 0;
    GXReadPixMetric(nullptr, nullptr, nullptr, nullptr, &colorIn, nullptr);
    EXPECT_EQ(colorIn, 500u);
}

// Runs without the fixture, so it resets, silences report echo and starts capturing by hand, and
// it resets again at the end for later tests. Direct F32 values travel in the draw and decode as
// one 32-bit word each, holding the float's bits.
TEST(GXDirectTest, DirectValuesTravelInTheDrawAndDecodeInWords) {
    HostReset();
    HostSetReportEcho(false);
    HostBeginReportCapture();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT0, 1);
    GXPosition2f32(1.5f, -2.0f);
    GXTexCoord2f32(0.25f, 0.75f);
    GXEnd();
    ASSERT_EQ(HostGXGetDraws().size(), 1u);
    const std::vector<std::vector<u32>> vertices = HostGXDecodeDraw(HostGXGetDraws()[0]);
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_EQ(vertices[0], (std::vector<u32>{std::bit_cast<u32>(1.5f), std::bit_cast<u32>(-2.0f),
                                             std::bit_cast<u32>(0.25f), std::bit_cast<u32>(0.75f)}));

    // A packed colour is one word; a 3D position three.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXBegin(GX_POINTS, GX_VTXFMT0, 1);
    GXPosition3f32(1.0f, 2.0f, 3.0f);
    GXColor1u32(0x11223344u);
    GXEnd();
    // The packed RGBA8 colour is word 3, after the three position words.
    EXPECT_EQ(HostGXDecodeDraw(HostGXGetDraws()[1])[0][3], 0x11223344u);
    // Neither draw raised a GX report.
    EXPECT_EQ(HostTakeReports().find("GX:"), std::string::npos);
    HostReset();
}

// Setting the stage count to 0 does not stop scale writes from landing. GXSetTevDirect clears
// stage 0's indirect flag and is counted as a call in this frame.
TEST(GXDirectTest, IndirectTexturingIsSwitchedOffStageByStage) {
    HostReset();
    GXSetNumIndStages(2);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_4, GX_ITS_8);
    EXPECT_EQ(HostGXGetState().numIndStages, 2);
    EXPECT_EQ(HostGXGetState().indTexScale[0][0], static_cast<u32>(GX_ITS_4));
    EXPECT_EQ(HostGXGetState().indTexScale[0][1], static_cast<u32>(GX_ITS_8));
    GXSetNumIndStages(0);
    GXSetIndTexCoordScale(GX_INDTEXSTAGE0, GX_ITS_1, GX_ITS_1);
    GXSetTevDirect(GX_TEVSTAGE0);
    EXPECT_EQ(HostGXGetState().numIndStages, 0);
    EXPECT_EQ(HostGXGetState().indTexScale[0][1], static_cast<u32>(GX_ITS_1));
    EXPECT_FALSE(HostGXGetState().tevIndirect[0]);
    EXPECT_EQ(HostGXFrameCount(HOST_GX_GXSetTevDirect), 1);
    HostReset();
}
