// The glyph-sheet scan: a sheet of the size the first two bytes give, whose
// texels take their alpha from the rest, scanned for glyphs that are then
// packed into a texture page.

#include <vector>

#include "Library/Graphics/Image.h"
#include "Library/Text/Font.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(GlyphSheet) {
    if (size < 2) {
        return;
    }
    FuzzHost host;
    const int width = data[0] + 1;
    const int height = data[1] % 64 + 1;
    Image sheet;
    sheet.Create(width, height, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    unsigned char* texels = sheet.GetPixels();
    for (int i = 0; i < width * height; ++i) {
        const unsigned char alpha = 2 + static_cast<size_t>(i) < size ? data[2 + i] : 0;
        texels[4 * i] = alpha;
        texels[4 * i + 1] = texels[4 * i + 2] = texels[4 * i + 3] = 0xFF;
    }
    Font font;
    font.characterSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
    std::vector<Font::CharDefinition> glyphs;
    if (font.FindCharacterPositions(&sheet, glyphs)) {
        font.CreateCharacterCodes(glyphs);
        delete font.PackTexturePage(&sheet, glyphs);
    }
}
