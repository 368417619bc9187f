/*
 * Owns one zero-filled colour table allocated in the second memory area under the texture
 * allocation group, with a TLUT object over it: callers write entries through Lock, flush them
 * with Unlock, then Bind loads the table into a slot.
 */
#include "Library/Graphics/wii/PaletteHandle.h"

#include "Console/OS.h"
#include "Library/Graphics/Image.h"
#include "Library/Platform/Platform.h"

PaletteHandle::PaletteHandle(int count, PaletteFormat paletteFormat) : entries(count), format(paletteFormat) {
    PushHint(HEAPHINT_MEM2);
    BeginAllocGroup(ALLOCGROUP_TEXTURES);
    palette = new unsigned char[static_cast<size_t>(entries * GetEntrySize())]();
    EndAllocGroup();
    PopHint();
    // The TLUT object is always RGB565, whatever format sets the entry size.
    GXInitTlutObj(&lutObj, palette, GX_TL_RGB565, static_cast<u16>(entries));
}

PaletteHandle::~PaletteHandle() { delete[] palette; }

int PaletteHandle::GetEntrySize() const { return Image::GetPaletteDepth(format) / 8; }

// The count is not used: entry 10 of 2-byte entries is at byte 20.
unsigned char* PaletteHandle::Lock(int start, int) { return palette + start * GetEntrySize(); }

void PaletteHandle::Unlock() { DCFlushRange(palette, static_cast<u32>(entries * GetEntrySize())); }

void PaletteHandle::Bind(int slot) {
    GXFlush();
    GXLoadTlut(&lutObj, static_cast<u32>(slot));
    GXFlush();
}
