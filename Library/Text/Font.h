#pragma once
// A font built from a glyph sheet.
//
// Only its creation is here; the glyphs, kerning and the cached font file come
// with the rest of the font.

#include "Library/Base/String.h"

class Font {
public:
    enum Charset {
        CHARSET_EUROPE = 0,
    };

    virtual ~Font() = default;
    bool Create(const char* path, Charset charset);

    String path;
    Charset charset = CHARSET_EUROPE;
};
