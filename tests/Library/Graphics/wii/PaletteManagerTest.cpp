/*
 * Checks the PaletteManager singleton, which keeps colour tables in 32 slots of texture memory. An
 * added table is matched against the slots by checksum, loaded into its slot as 16-bit entries and
 * counted per user. Textures with the same table therefore share a slot, and a slot becomes free
 * again when its last user removes it. The HostGX and HostDC functions show what reached the
 * graphics processor and the data cache. PaletteHandle, the per-table object, is checked at the
 * end for locking, flushing and binding.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/OSHost.h"
#include "HostTest.h"
#include "Library/Graphics/wii/PaletteHandle.h"
#include "Library/Graphics/wii/PaletteManager.h"

namespace {

class PaletteManagerTest : public HostTest {
protected:
    // Returns the singleton; the first test shows that getting it registers the region callback
    // and sets up the regions.
    static PaletteManager* Palettes() { return PaletteManager::Instance(); }

    // A 256-entry palette of (red, green, blue, alpha) bytes in which only
    // entry 0 varies: red the low byte of `variant`, green 4 x the high one.
    // Entry 1 is (8, 4, 8, 255).
    static std::vector<uint32_t> Palette(int variant) {
        std::vector<uint32_t> palette(256);
        unsigned char* bytes = reinterpret_cast<unsigned char*>(palette.data());
        for (int i = 0; i < 256; ++i) {
            bytes[i * 4 + 0] = static_cast<unsigned char>(i * 8);
            bytes[i * 4 + 1] = static_cast<unsigned char>(i * 4);
            bytes[i * 4 + 2] = static_cast<unsigned char>(i * 8);
            bytes[i * 4 + 3] = 255;
        }
        // Entry 0 is overwritten after the loop; for example, variant 256 gives red 0 and green 4.
        bytes[0] = static_cast<unsigned char>(variant);
        bytes[1] = static_cast<unsigned char>((variant >> 8) * 4);
        return palette;
    }
};

}  // namespace

TEST_F(PaletteManagerTest, RegionsLieInTextureMemoryAndAreFoundThroughTheCallback) {
    Palettes();
    EXPECT_EQ(HostGXGetTlutRegionCallback(), &PaletteManager::GetTlutRegionCallback);
    // One region per slot, 32 in all, each 8192 bytes after the one before from 0xC0000, each
    // sized for 256 entries.
    EXPECT_EQ(HostGXFind(HOST_GX_GXInitTlutRegion).size(), 32u);
    for (u32 slot : {0u, 1u, 31u}) {
        GXTlutRegion* region = PaletteManager::GetTlutRegionCallback(slot);
        ASSERT_NE(region, nullptr);
        EXPECT_EQ(region->tmemAddr, 0xC0000u + slot * 8192u);
        EXPECT_EQ(region->size, GX_TLUT_256);
    }
    // Slot 32 is past the end, so the callback gives null.
    EXPECT_EQ(PaletteManager::GetTlutRegionCallback(32), nullptr);
    ASSERT_NE(Palettes()->GetPal(0), nullptr);
    EXPECT_EQ(Palettes()->GetPal(0)->GetEntries(), 256);
    EXPECT_EQ(Palettes()->GetPal(0)->GetEntrySize(), 2);
    // Setting up the regions adds no palette.
    EXPECT_EQ(Palettes()->Count(), 0);
}

TEST_F(PaletteManagerTest, IdenticalPalettesShareASlot) {
    const std::vector<uint32_t> a = Palette(0);
    const std::vector<uint32_t> b = Palette(1);
    // The checksum of the same data is the same, which lets Add find a stored table again.
    EXPECT_EQ(PaletteManager::CalcCheckSum(a.data()), PaletteManager::CalcCheckSum(a.data()));
    const int first = Palettes()->Add(a.data());
    const int second = Palettes()->Add(a.data());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    // The second Add of the same table only raised slot 0's count.
    EXPECT_EQ(Palettes()->GetRefCounter(0), 2);
    EXPECT_EQ(Palettes()->Count(), 1);
    EXPECT_EQ(Palettes()->IndexOf(a.data()), 0);
    EXPECT_TRUE(Palettes()->IsIdentical(0, a.data()));

    // Loaded into the slot's region as 16-bit entries.
    const HostVector<u16>* loaded = HostGXGetTlutMemory(0xC0000);
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->size(), 256u);
    // Entry 1 is (8, 4, 8): 8 >> 3 = 1 in the top five bits, 4 >> 2 = 1 in the middle six and 1 in
    // the low five, giving 0x0821.
    EXPECT_EQ((*loaded)[1], 0x0821);

    // Only the low three bits of red differ: the 16-bit tables are equal but
    // the checksums are not, so the palettes get separate slots.
    EXPECT_EQ(Palettes()->Add(b.data()), 1);
    EXPECT_TRUE(Palettes()->IsIdentical(0, b.data()));
    EXPECT_NE(PaletteManager::CalcCheckSum(a.data()), PaletteManager::CalcCheckSum(b.data()));
    EXPECT_EQ(Palettes()->Count(), 2);

    // Slot 0 was added twice, so it takes two removals to free it.
    Palettes()->Remove(0);
    EXPECT_EQ(Palettes()->GetRefCounter(0), 1);  // still held by the other texture
    EXPECT_EQ(Palettes()->IndexOf(a.data()), 0);
    Palettes()->Remove(0);
    EXPECT_EQ(Palettes()->Count(), 1);
    EXPECT_EQ(Palettes()->IndexOf(a.data()), -1);
    // Slot 0 is now the first free slot, while slot 1 keeps table b.
    EXPECT_EQ(Palettes()->FindFreeIndex(), 0);
    Palettes()->Remove(0);  // nothing left to release
    EXPECT_EQ(Palettes()->GetRefCounter(0), 0);
    EXPECT_EQ(Palettes()->Count(), 1);
}

TEST_F(PaletteManagerTest, WithEverySlotInUseSlotZeroIsOverwrittenWithAWarning) {
    std::vector<std::vector<uint32_t>> palettes;
    // Red of entry 0 is i x 8 for i up to 31, and each stays different after the cut to five bits.
    for (int i = 0; i < 33; ++i) {
        palettes.push_back(Palette(i * 8));  // the 33rd differs by its green
    }
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(Palettes()->Add(palettes[static_cast<size_t>(i)].data()), i);
    }
    // Adding table 0 again fills no new slot.
    Palettes()->Add(palettes[0].data());  // slot 0 shared by two textures
    EXPECT_EQ(Palettes()->FindFreeIndex(), -1);
    Reports();
    EXPECT_EQ(Palettes()->Add(palettes[32].data()), 0);
    EXPECT_NE(Reports().find("all 32 palette slots in use, slot 0 is overwritten"), std::string::npos);
    EXPECT_EQ(Palettes()->Count(), 32);
    EXPECT_EQ(Palettes()->GetRefCounter(0), 1);
    // Slot 0 now holds the 33rd table with a count of one, whatever its count was before.
    EXPECT_EQ(Palettes()->GetCheckSum(0), PaletteManager::CalcCheckSum(palettes[32].data()));
    EXPECT_EQ(Palettes()->IndexOf(palettes[0].data()), -1);
    // Entry 0 of the new table has red 0 and green 4, which is 4 >> 2 = 1 in the green bits:
    // 0x0020.
    EXPECT_EQ((*HostGXGetTlutMemory(0xC0000))[0], 0x0020);

    // The textures that shared the old palette let go of the slot more often
    // than it is held: the count never goes below zero.
    Palettes()->Remove(0);
    Palettes()->Remove(0);
    Palettes()->Remove(0);
    EXPECT_EQ(Palettes()->GetRefCounter(0), 0);
    EXPECT_EQ(Palettes()->Count(), 31);
}

TEST_F(PaletteManagerTest, ExitDeletesTheTables) {
    const std::vector<uint32_t> a = Palette(0);
    Palettes()->Add(a.data());
    // After Exit the slot pointers are null, and a later Add is refused with -1 and a report.
    Palettes()->Exit();
    EXPECT_EQ(Palettes()->Count(), 0);
    EXPECT_EQ(Palettes()->GetPal(0), nullptr);
    EXPECT_EQ(Palettes()->Add(a.data()), -1);
    EXPECT_NE(Reports().find("PaletteManager::Add after Exit"), std::string::npos);
}

TEST_F(PaletteManagerTest, PaletteHandlesLockAndLoadTheirTable) {
    // A 16-entry table of 2-byte R5G6B5 entries.
    PaletteHandle handle(16, PALETTEFORMAT_R5G6B5);
    EXPECT_EQ(handle.GetEntrySize(), 2);
    // Lock(3, 2) points at entry 3, which is 3 x 2 = 6 bytes in.
    EXPECT_EQ(handle.Lock(3, 2), handle.palette + 6);
    EXPECT_EQ(handle.lutObj.entries, 16);
    EXPECT_EQ(handle.lutObj.format, GX_TL_RGB565);
    handle.Unlock();
    const void* address = nullptr;
    u32 bytes = 0;
    // Unlock flushes the whole table from the data cache: 16 entries x 2 bytes = 32.
    HostDCGetLastFlush(address, bytes);
    EXPECT_EQ(address, handle.palette);
    EXPECT_EQ(bytes, 32u);
    HostGXClearLog();
    handle.Bind(4);
    // Bind makes three graphics calls; the middle one loads the table into the given slot, 4 here.
    ASSERT_EQ(HostGXGetLog().size(), 3u);
    EXPECT_EQ(HostGXGetLog()[1].call, HOST_GX_GXLoadTlut);
    EXPECT_EQ(HostGXGetLog()[1].Int(1), 4);

    PaletteHandle wide(4, PALETTEFORMAT_A8R8G8B8);
    EXPECT_EQ(wide.GetEntrySize(), 4);
}
