/*
 * Shares 32 palette slots among textures by reference count, each slot with its own region of
 * texture memory and one RGB565 table. Add looks for a slot in use whose checksum and converted
 * entries both match, otherwise fills the first free slot, or slot 0 when none is free, and loads
 * it; Remove counts one user down. The graphics library finds each slot's region through the
 * static callback, which reaches the single instance. Exit frees the tables, after which Add
 * refuses.
 */
#include "Library/Graphics/wii/PaletteManager.h"

#include <cstring>

#include "Library/Debug/Debug.h"
#include "Library/Graphics/TextureUtil.h"
#include "Library/Graphics/wii/PaletteHandle.h"
#include "Library/Util/ByteOrder.h"

PaletteManager::PaletteManager() {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        // Slot i starts i regions past the base: slot 1 at 0xC0000 + 8192 = 0xC2000.
        GXInitTlutRegion(&regions[i], TLUT_MEMORY_BASE + static_cast<u32>(i) * TLUT_REGION_BYTES, GX_TLUT_256);
    }
    // Installed before any table is loaded, since loading a TLUT asks the callback where its slot
    // lives.
    GXSetTlutRegionCallback(GetTlutRegionCallback);
    entries.reserve(SLOT_COUNT);
    for (int i = 0; i < SLOT_COUNT; ++i) {
        entries.push_back(Entry{new PaletteHandle(PALETTE_ENTRIES, PALETTEFORMAT_R5G6B5), 0, 0});
    }
}

PaletteManager::~PaletteManager() { Exit(); }

GXTlutRegion* PaletteManager::GetTlutRegionCallback(u32 slot) {
    // Null when the manager no longer exists or the slot is out of range.
    if (!HasInstance() || slot >= static_cast<u32>(SLOT_COUNT)) {
        return nullptr;
    }
    return &Instance()->regions[slot];
}

uint32_t PaletteManager::CalcCheckSum(const uint32_t* palette) {
    // Entries are summed as the console reads them, so the sum is the same on every host.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(palette);
    uint32_t sum = CHECKSUM_SEED;
    for (int i = 0; i < PALETTE_ENTRIES; ++i) {
        sum += LoadBE32(bytes + i * 4);
    }
    return sum;
}

bool PaletteManager::IsIdentical(int slot, const uint32_t* palette) const {
    if (!IsSlot(slot)) {
        return false;
    }
    uint16_t converted[PALETTE_ENTRIES];
    // The comparison is on the stored 16-bit form, the same form Add writes into the table.
    TextureUtil::ConvertPal32To16(palette, converted, PALETTE_ENTRIES);
    return std::memcmp(converted, entries[static_cast<size_t>(slot)].palHandle->GetPalette(), sizeof(converted)) ==
           0;
}

int PaletteManager::IndexOf(const uint32_t* palette) const {
    const uint32_t sum = CalcCheckSum(palette);
    for (int slot = 0; slot < static_cast<int>(entries.size()); ++slot) {
        const Entry& entry = entries[static_cast<size_t>(slot)];
        // The checksum rejects most slots before the entry-by-entry comparison; a free slot never
        // matches, whatever data it still holds.
        if (entry.refCounter > 0 && entry.checkSum == sum && IsIdentical(slot, palette)) {
            return slot;
        }
    }
    return -1;
}

int PaletteManager::FindFreeIndex() const {
    for (int slot = 0; slot < static_cast<int>(entries.size()); ++slot) {
        if (entries[static_cast<size_t>(slot)].refCounter == 0) {
            return slot;
        }
    }
    return -1;
}

int PaletteManager::Add(const uint32_t* palette) {
    if (entries.empty()) {
        Error("PaletteManager::Add after Exit");
        return -1;
    }
    const int shared = IndexOf(palette);
    if (shared >= 0) {
        ++entries[static_cast<size_t>(shared)].refCounter;
        return shared;
    }
    int slot = FindFreeIndex();
    if (slot < 0) {
        Warning("PaletteManager: all %d palette slots in use, slot 0 is overwritten", SLOT_COUNT);
        // Slot 0 is refilled and its count set to 1; count is not raised since the slot was
        // already in use.
        slot = 0;
    } else {
        ++count;
    }
    Entry& entry = entries[static_cast<size_t>(slot)];
    unsigned char* target = entry.palHandle->Lock(0, PALETTE_ENTRIES);
    TextureUtil::ConvertPal32To16(palette, reinterpret_cast<uint16_t*>(target), PALETTE_ENTRIES);
    entry.palHandle->Unlock();
    // The table goes into the TLUT slot with the same number as the manager's slot.
    entry.palHandle->Bind(slot);
    entry.checkSum = CalcCheckSum(palette);
    entry.refCounter = 1;
    return slot;
}

void PaletteManager::Remove(int slot) {
    // A slot that was overwritten while full is released by more textures than hold it.
    if (!IsSlot(slot) || entries[static_cast<size_t>(slot)].refCounter <= 0) {
        return;
    }
    if (--entries[static_cast<size_t>(slot)].refCounter == 0) {
        --count;
    }
}

PaletteHandle* PaletteManager::GetPal(int slot) const {
    return IsSlot(slot) ? entries[static_cast<size_t>(slot)].palHandle : nullptr;
}

int PaletteManager::GetRefCounter(int slot) const {
    return IsSlot(slot) ? entries[static_cast<size_t>(slot)].refCounter : 0;
}

uint32_t PaletteManager::GetCheckSum(int slot) const {
    return IsSlot(slot) ? entries[static_cast<size_t>(slot)].checkSum : 0;
}

void PaletteManager::Exit() {
    for (Entry& entry : entries) {
        delete entry.palHandle;
    }
    // Swapping with an empty vector releases the storage, and the empty vector is what Add checks
    // for.
    std::vector<Entry>().swap(entries);
    count = 0;
}
