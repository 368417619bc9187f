#include <gtest/gtest.h>

#include <vector>

#include "Console/GX.h"
#include "ConsoleTest.h"

namespace {

class GXTest : public ConsoleTest {};

struct BufferCase {
    u16 width;
    u16 height;
    u32 format;
    GXBool mipmap;
    u8 maxLod;
    u32 bytes;
};

GXTlutRegion testRegions[2];

GXTlutRegion* TestRegions(u32 name) { return name < 2 ? &testRegions[name] : nullptr; }

}  // namespace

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
    };
    for (const BufferCase& c : cases) {
        EXPECT_EQ(GXGetTexBufferSize(c.width, c.height, c.format, c.mipmap, c.maxLod), c.bytes)
            << c.width << "x" << c.height << " format " << c.format << " mipmap " << int(c.mipmap) << " max "
            << int(c.maxLod);
    }
    EXPECT_TRUE(HostGXGetLog().empty());  // queries are not logged
}

TEST_F(GXTest, CallsAreLoggedWithTheirArgumentsAndCountedPerFrame) {
    GXTexObj object;
    std::vector<u8> texels(64);
    GXInitTexObj(&object, texels.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_MIRROR, GX_TRUE);
    GXInitTexObjMaxLOD(&object, 2.5f);
    GXLoadTexObj(&object, GX_TEXMAP3);
    GXFlush();

    const std::deque<HostGXRecord>& log = HostGXGetLog();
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
    const std::vector<HostGXRecord> flushes = HostGXFind(HOST_GX_GXFlush);
    ASSERT_EQ(flushes.size(), 3u);
    EXPECT_EQ(flushes[0].frame, 0u);
    EXPECT_EQ(flushes[2].frame, 1u);

    HostResetGX();
    EXPECT_TRUE(HostGXGetLog().empty());
    EXPECT_EQ(HostGXTotalCount(HOST_GX_GXFlush), 0u);
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP3), nullptr);
}

TEST_F(GXTest, TheLogKeepsTheNewestRecords) {
    for (size_t i = 0; i < HOST_GX_LOG_LIMIT + 10; ++i) {
        GXSetDrawSync(static_cast<u16>(i));
    }
    EXPECT_EQ(HostGXGetLog().size(), HOST_GX_LOG_LIMIT);
    EXPECT_EQ(HostGXGetLog().front().Int(0), 10);
    EXPECT_EQ(HostGXTotalCount(HOST_GX_GXSetDrawSync), HOST_GX_LOG_LIMIT + 10);
    EXPECT_EQ(GXReadDrawSync(), static_cast<u16>(HOST_GX_LOG_LIMIT + 9));
}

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
    const std::vector<u16>* big = HostGXGetTlutMemory(0xC0000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(*big, table);
    // A 16-entry region takes only 16 entries.
    const std::vector<u16>* small = HostGXGetTlutMemory(0xC2000);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->size(), 16u);
    EXPECT_EQ(HostGXFind(HOST_GX_GXLoadTlut)[1].Int(2), 0xC2000);

    GXLoadTlut(&tlut, 7);  // the callback has no region for it
    EXPECT_NE(Reports().find("GX: no TLUT region for TLUT 7"), std::string::npos);

    // A colour-index texture finds its TLUT through the same callback.
    GXTexObj object;
    GXInitTexObjCI(&object, table.data(), 8, 4, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, 5);
    GXInitTexObjTlut(&object, 1);
    GXLoadTexObj(&object, GX_TEXMAP0);
    EXPECT_EQ(Reports(), "");
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP0)->tlutName, 1u);
    GXInitTexObjTlut(&object, 9);
    GXLoadTexObj(&object, GX_TEXMAP0);
    EXPECT_NE(Reports().find("no TLUT region for TLUT 9 of a colour-index texture"), std::string::npos);
}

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
