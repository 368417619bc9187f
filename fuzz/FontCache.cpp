// Font cache files: the glyph table, character set and kerning read into a
// font, which then answers for every character.

#include <vector>

#include "Library/Text/Font.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(FontCache) {
    FuzzHost host;
    std::vector<unsigned char> bytes(data, data + size);
    Font font;
    std::vector<Font::CharDefinition> glyphs;
    if (font.ParseFontData(bytes.data(), static_cast<int>(bytes.size()), glyphs, "fuzz.fnt") !=
        Font::FONTDATA_OK) {
        return;
    }
    font.CreateCharacterCodes(glyphs);
    font.FillCharacterTable(glyphs);
    for (int code = 0; code < 256; ++code) {
        font.GetCharWidth(code, false);
    }
    font.GetKerning("AV");
}
