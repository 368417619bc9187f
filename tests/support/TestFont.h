#pragma once
// Test-only font whose every metric is known in advance: a glyph for each
// byte from 33 to 255 except "_" and "~" (so a missing character has no
// fallback), each in its own 32 x 16 cell of a notional 512 x 256 page.
// Glyph widths: "M" 10, "W" 30, "i" 2, "1" 3, other digits 5, bytes above
// 127 (the accented letters) 7, everything else 6; every glyph is `height`
// high; the space advances by 5; no extra spacing, no kerning, proportional
// digits. Header-only.

#include <vector>

#include "Library/Text/Font.h"

namespace TestFont {

constexpr int PAGE_WIDTH = 512;
constexpr int PAGE_HEIGHT = 256;
constexpr float SPACE_WIDTH = 5.0f;

inline bool HasGlyph(int code) { return code > 32 && code <= 255 && code != '_' && code != '~'; }

inline float Width(int code) {
    if (!HasGlyph(code)) {
        return 0.0f;
    }
    switch (code) {
        case 'M': return 10.0f;
        case 'W': return 30.0f;
        case 'i': return 2.0f;
        case '1': return 3.0f;
        default: break;
    }
    if (code >= '0' && code <= '9') {
        return 5.0f;
    }
    return code > 127 ? 7.0f : 6.0f;
}

// The glyph's cell on the page, in texels.
inline FRect Cell(int code, float height) {
    return FRect(static_cast<float>(code % 16 * 32), static_cast<float>(code / 16 * 16), Width(code), height);
}

// The cell in page coordinates 0 to 1, as the font hands it out.
inline FRect Source(int code, float height) {
    const FRect cell = Cell(code, height);
    return FRect(cell.x / PAGE_WIDTH, cell.y / PAGE_HEIGHT, cell.width / PAGE_WIDTH, cell.height / PAGE_HEIGHT);
}

// A new font (the caller owns it).
inline Font* Create(float height = 10.0f) {
    Font* font = new Font;
    std::vector<Font::CharDefinition> glyphs;
    for (int code = 33; code <= 255; ++code) {
        if (HasGlyph(code)) {
            Font::CharDefinition glyph;
            glyph.characterCode = static_cast<uint16_t>(code);
            glyph.rect = Cell(code, height);
            glyphs.push_back(glyph);
        }
    }
    font->FillCharacterTable(glyphs);
    font->textureWidth = PAGE_WIDTH;
    font->textureHeight = PAGE_HEIGHT;
    font->widthSpace = SPACE_WIDTH;
    font->spacingX = 0.0f;
    font->fontHeight = height;
    font->maxDigitWidth = 5.0f;
    return font;
}

}  // namespace TestFont
