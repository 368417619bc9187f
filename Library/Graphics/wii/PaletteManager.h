#pragma once
// Up to 32 shared 256-entry colour look-up tables in texture memory. Textures
// with identical palettes share one slot; a checksum rejects most candidates
// before the entries are compared.

#include <cstdint>
#include <vector>

#include "Console/GX.h"
#include "Library/Base/Singleton.h"

class PaletteHandle;

class PaletteManager : public Singleton<PaletteManager> {
public:
    struct Entry {
        PaletteHandle* palHandle;
        uint32_t checkSum;
        int refCounter;  // textures using the slot; 0 when free
    };

    static constexpr int SLOT_COUNT = 32;
    static constexpr int PALETTE_ENTRIES = 256;
    static constexpr u32 TLUT_MEMORY_BASE = 0xC0000;
    static constexpr u32 TLUT_REGION_BYTES = 8192;
    static constexpr uint32_t CHECKSUM_SEED = 0x1A2B3C4D;

    // Programs the 32 regions, installs the region callback and makes one
    // RGB565 table of 256 entries per slot.
    PaletteManager();
    ~PaletteManager() override;

    // Where TLUT `slot` lives; the graphics library asks it when loading.
    static GXTlutRegion* GetTlutRegionCallback(u32 slot);

    // The slot holding this palette (256 entries of red, green, blue, alpha),
    // shared with an identical one when there is one, otherwise a free slot.
    // With every slot in use slot 0 is overwritten (its textures then show the
    // new colours), with a warning. -1 after Exit.
    int Add(const uint32_t* palette);
    // One texture less uses the slot; at none it is free again.
    void Remove(int slot);
    // The first slot in use holding exactly this palette, or -1.
    int IndexOf(const uint32_t* palette) const;
    int Count() const { return count; }
    PaletteHandle* GetPal(int slot) const;
    int GetRefCounter(int slot) const;
    uint32_t GetCheckSum(int slot) const;
    // The seed plus the 256 entries as 32-bit words (red in the top byte),
    // modulo 2^32.
    static uint32_t CalcCheckSum(const uint32_t* palette);
    // The slot's stored entries equal the palette converted to 16 bits.
    bool IsIdentical(int slot, const uint32_t* palette) const;
    // The first slot no texture uses, or -1.
    int FindFreeIndex() const;

    // Deletes the tables (the render device's destructor calls it).
    void Exit();

private:
    bool IsSlot(int slot) const { return slot >= 0 && slot < static_cast<int>(entries.size()); }

    int count = 0;
    std::vector<Entry> entries;
    GXTlutRegion regions[SLOT_COUNT];
};
