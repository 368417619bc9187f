#pragma once
// A colour look-up table in the second memory area with the processor's TLUT
// object over it (RGB565 entries).

#include "Console/GX.h"
#include "Library/Graphics/ImageFormat.h"

class PaletteHandle {
public:
    PaletteHandle(int entries, PaletteFormat format);
    ~PaletteHandle();
    PaletteHandle(const PaletteHandle&) = delete;
    PaletteHandle& operator=(const PaletteHandle&) = delete;

    // Address of entry `start`; `count` entries may be written from there.
    unsigned char* Lock(int start, int count);
    // Writes the entries back for the processor.
    void Unlock();
    // Loads the table into TLUT slot `slot`.
    void Bind(int slot);

    int GetEntrySize() const;
    int GetEntries() const { return entries; }
    const unsigned char* GetPalette() const { return palette; }

    GXTlutObj lutObj;
    int entries;
    PaletteFormat format;
    unsigned char* palette = nullptr;  // entries x entry size bytes
};
