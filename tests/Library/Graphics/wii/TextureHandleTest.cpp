/*
 * Exercises TextureHandle and Batch against the recording GX host, so each test can inspect the GX
 * calls that construction and locking issue. The tests check mip-level counting, per-level byte
 * sizes with tile padding, and texture-object setup for direct and index formats. They also check
 * that each new handle is loaded into texture map 0, that Lock returns level and row addresses,
 * and that Unlock flushes the data cache. HostTest supplies the fixture in which the host log and
 * the cache-flush record are read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "HostTest.h"
#include "Library/Graphics/wii/Batch.h"
#include "Library/Graphics/wii/TextureHandle.h"
#include "Library/Util/Rect.h"

namespace {

class TextureHandleTest : public HostTest {};

}  // namespace

// Levels follow the larger side, so 256 gives 256, 128, 64, 32, 16, 8, 4, 2, 1, which is 9. A
// request of 0 or one above 9 yields the full 9, and 4 or 1 is kept as given.
TEST_F(TextureHandleTest, MipLevelsRunDownToOneByOne) {
    TextureHandle handle(256, 64, FORMAT_A8R8G8B8, 1);
    EXPECT_EQ(handle.CalcMipLevels(0), 9);
    EXPECT_EQ(handle.CalcMipLevels(4), 4);
    EXPECT_EQ(handle.CalcMipLevels(20), 9);
    EXPECT_EQ(handle.CalcMipLevels(1), 1);
    TextureHandle square(8, 8, FORMAT_A8R8G8B8, 0);
    EXPECT_EQ(square.mipLevels, 4);
}

TEST_F(TextureHandleTest, ATextureObjectCoversTheWholeChainAndIsBound) {
    TextureHandle handle(8, 8, FORMAT_A8R8G8B8, 0);
    // Levels 2x2 and 1x1 still take a whole 4x4 RGBA8 tile of 64 bytes.
    EXPECT_EQ(handle.CalcTotalBytes(), 448u);  // 256 + 64 + 64 + 64
    EXPECT_EQ(handle.lut, -1);
    EXPECT_EQ(handle.renderToken, 0u);
    EXPECT_EQ(TextureHandle::CalcMipSize(8, 8, FORMAT_A8R8G8B8), 256u);
    EXPECT_EQ(TextureHandle::CalcMipSize(8, 4, FORMAT_I8), 32u);

    const std::vector<HostGXRecord> inits = HostGXFind(HOST_GX_GXInitTexObj);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].Pointer(1), handle.buffer);
    EXPECT_EQ(inits[0].Int(4), GX_TF_RGBA8);
    EXPECT_EQ(inits[0].Int(5), GX_CLAMP);
    EXPECT_EQ(inits[0].Int(6), GX_CLAMP);
    EXPECT_EQ(inits[0].Int(7), GX_TRUE);
    EXPECT_EQ(HostGXFind(HOST_GX_GXInitTexObjMinLOD)[0].Float(1), 0.0f);
    // The maximum LOD is the level count minus one, 4 - 1 = 3.
    EXPECT_EQ(HostGXFind(HOST_GX_GXInitTexObjMaxLOD)[0].Float(1), 3.0f);
    // Bound to stage 0 between two flushes.
    const HostGXLog& log = HostGXGetLog();
    // Guards the three indexes from the end of the log below.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 3].call, HOST_GX_GXFlush);
    EXPECT_EQ(log[log.size() - 2].call, HOST_GX_GXLoadTexObj);
    EXPECT_EQ(log[log.size() - 2].Int(1), GX_TEXMAP0);
    EXPECT_EQ(log.back().call, HOST_GX_GXFlush);
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP0)->image, handle.buffer);

    // One level: no level-of-detail range.
    HostGXClearLog();
    TextureHandle single(8, 4, FORMAT_R5G6B5, 1);
    EXPECT_EQ(single.CalcTotalBytes(), 64u);
    EXPECT_TRUE(HostGXFind(HOST_GX_GXInitTexObjMaxLOD).empty());
    // The final argument checked here is GX_TRUE above for four levels and GX_FALSE for a single
    // level.
    EXPECT_EQ(HostGXFind(HOST_GX_GXInitTexObj)[0].Int(7), GX_FALSE);
}

TEST_F(TextureHandleTest, IndexTexturesLookUpTheirTlut) {
    TextureHandle handle(16, 4, FORMAT_I8, 1);
    const std::vector<HostGXRecord> inits = HostGXFind(HOST_GX_GXInitTexObjCI);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].Int(4), GX_TF_C8);
    EXPECT_EQ(inits[0].Int(8), 0);  // TLUT 0 until one is set
    // I8 is one byte per texel, so 16 * 4 = 64.
    EXPECT_EQ(handle.CalcTotalBytes(), 64u);
    handle.SetLut(7);
    EXPECT_EQ(handle.lut, 7);
    // SetLut updates both the stored index and the GX texture object's TLUT name.
    EXPECT_EQ(handle.texObj.tlutName, 7u);
    EXPECT_EQ(HostGXFind(HOST_GX_GXInitTexObjTlut)[0].Int(1), 7);
}

TEST_F(TextureHandleTest, LocksAddressALevelAndItsRows) {
    TextureHandle handle(8, 8, FORMAT_A8R8G8B8, 0);
    int pitch = 0;
    EXPECT_EQ(handle.Lock(IRect(), 0, LOCKFLAG_SAFE, pitch), handle.buffer);
    EXPECT_EQ(pitch, 32);
    // x = 1 adds 4 bytes for one RGBA8 texel, and y = 2 adds two 32-byte rows.
    EXPECT_EQ(handle.Lock(IRect(1, 2, 1, 1), 0, LOCKFLAG_SAFE, pitch), handle.buffer + 2 * 32 + 4);
    EXPECT_EQ(handle.Lock(IRect(), 1, LOCKFLAG_SAFE, pitch), handle.buffer + 256);
    EXPECT_EQ(pitch, 16);
    EXPECT_EQ(handle.Lock(IRect(), 2, LOCKFLAG_SAFE, pitch), handle.buffer + 320);
    EXPECT_EQ(handle.Lock(IRect(), 3, LOCKFLAG_SAFE, pitch), handle.buffer + 384);
    // Below a tile side a level counts as 1 wide.
    EXPECT_EQ(pitch, 4);
    // Levels outside 0..3 yield null instead of an address.
    EXPECT_EQ(handle.Lock(IRect(), 4, LOCKFLAG_SAFE, pitch), nullptr);
    EXPECT_EQ(handle.Lock(IRect(), -1, LOCKFLAG_SAFE, pitch), nullptr);

    TextureHandle blocks(16, 16, FORMAT_DXT1, 2);
    // Level 0 of 16x16 DXT1 at 4 bits per texel is 128 bytes.
    EXPECT_EQ(blocks.Lock(IRect(), 1, LOCKFLAG_SAFE, pitch), blocks.buffer + 128);
    EXPECT_EQ(pitch, 4);  // 8 texels of 4 bits

    handle.Unlock(0);
    const void* address = nullptr;
    u32 bytes = 0;
    HostDCGetLastFlush(address, bytes);
    EXPECT_EQ(address, handle.buffer);
    // Unlocking level 0 flushes the whole 448-byte chain, not only that level.
    EXPECT_EQ(bytes, 448u);
}

TEST_F(TextureHandleTest, BatchesOwnTheirDisplayList) {
    u8* list = new u8[64];
    std::unique_ptr<Batch> batch(new Batch(list, 64, 35));
    EXPECT_EQ(batch->displayList, list);
    EXPECT_EQ(batch->capacity, 64);
    EXPECT_EQ(batch->length, 35);
    EXPECT_EQ(batch->renderToken, 0u);
    batch.reset();  // frees the list (the sanitizer would see a leak)
}
