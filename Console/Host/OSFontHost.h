#pragma once
// Host controls and inspection of the built-in font stand-in, for tests and the
// executable; the program's libraries call only Console/OSFont.h.

#include "Console/OSFont.h"

void HostSetFontEncode(u16 encode);
// Whether the boot ROM offers the font (true after a reset).
void HostSetFontAvailable(bool available);
void HostResetFont();
