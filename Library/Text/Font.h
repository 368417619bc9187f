#pragma once
// A bitmap font: one texture page holding every glyph and, per character
// code, the glyph's rectangle on that page.
//
// A font is made from a glyph sheet (an image with the glyphs of a character
// set drawn side by side in one row, separated by empty columns) and the
// sheet's description file (key/line format: spacing, case, kerning). The
// glyphs are found by scanning the sheet and packed into a power-of-two page.
// When a prepared cache exists beside the fonts (the glyph table in a .fnt
// file and the packed page as a .tga), the font is read from it instead.
//
// Character codes are the text's bytes taken unsigned (0 to 255, Windows-1252),
// so accented letters are codes above 127.

#include <cstdint>
#include <map>
#include <vector>

#include "Library/Base/HashTable.h"
#include "Library/Base/String.h"
#include "Library/Graphics/Material.h"
#include "Library/Math/Vector2.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"

class Image;
class Texture;

class Font {
public:
    // One glyph: its rectangle on the page in texels. All glyphs of a font
    // share one top line, given by yOffset.
    struct CharDefinition {
        int16_t yOffset = 0;
        uint16_t characterCode = 0;
        FRect rect;
    };

    // How reading the cache file ended.
    enum FontDataResult {
        FONTDATA_OK = 0,
        FONTDATA_MISSING = 1,        // no such file
        FONTDATA_DAMAGED = 2,        // counts as no cache: the font is built from its sheet
        FONTDATA_WRONG_VERSION = 3,  // stops the game
    };

    // The set the game passes for every font: A-Z, a-z, 0-9, punctuation and
    // the accented letters of the European languages (111 bytes; "ü" and "?"
    // occur twice, and their second glyphs get no table entry).
    static const char* const CHARSET_EUROPE;

    static constexpr uint32_t FONT_DATA_VERSION = 0x10002;
    // The cache is read and written through a buffer of this size.
    static constexpr int FONT_DATA_SIZE = 10000;
    static constexpr int GLYPH_RECORD_SIZE = 20;
    static constexpr int KERNING_RECORD_SIZE = 6;
    // Limits of a cache file: the character set with its terminator, glyph
    // records and kerning pairs. Larger counts mark a damaged file.
    static constexpr int MAX_CHARSET_LENGTH = 512;
    static constexpr int MAX_GLYPHS = 512;
    static constexpr int MAX_KERNING_PAIRS = 1024;
    // The graphics processor's largest texture side: a page may not pass it.
    static constexpr int MAX_PAGE_SIZE = 1024;
    static constexpr int CHARACTER_TABLE_SIZE = 256;
    // A glyph ends after this many empty columns in a row.
    static constexpr int GLYPH_GAP_COLUMNS = 3;
    // Characters without a glyph are drawn with this one, when the font has it.
    static constexpr int FALLBACK_CHARACTER = '_';

    // An empty font: no glyphs, an empty texture slot 0 in the material.
    Font();
    // Gives back the page.
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads the font from the sheet `fileName` (for example
    // "<CP>\misc\fonts\<TP>\normal.tga"), or from its cache in the folder
    // above. The middle argument plays no part.
    bool Create(const char* fileName, const char* charset);
    bool Create(const char* fileName, const char* extra, const char* charset);

    // The glyph of the code (after case mapping and fallback): `source` in
    // page coordinates 0 to 1, `rect` 0, 0, glyph width, glyph height,
    // `width` the glyph width and `advance` what the pen moves (the widest
    // digit for digits when numbers are not proportional). The space advances
    // by widthSpace and draws nothing. Without a glyph everything is 0 and the
    // answer false.
    bool GetCharData(int code, float& advance, float& width, FRect& source, FRect& rect) const;
    // widthSpace for the space; the widest digit for digits when numbers are
    // not proportional and not the true width is asked; otherwise the glyph
    // width, 0 without a glyph.
    float GetCharWidth(int code, bool trueWidth) const;
    bool GetSrcRect(int code, FRect& rect) const;
    bool GetRect(int code, FRect& rect) const;
    float GetFontHeight() const { return fontHeight; }
    // The adjustment of the two-character string, 0 when none is stored.
    float GetKerning(const char* pair) const;
    // Codes below 32 have no glyph; a missing code falls back to "_".
    const CharDefinition* FindCharDefinition(int code) const;

    const Material& GetMaterial() const { return material; }
    Texture* GetTexture() const { return texture; }

    // ---- The cache file ----
    // Writes the cache of this font with the given glyphs. The disc cannot be
    // written: this serves tools that prepare a disc.
    bool WriteFontData(const std::vector<CharDefinition>& glyphs, const char* fileName) const;
    // The cache bytes into `buffer`; their count, or -1 (with an error) when
    // the font passes the file's limits or the buffer.
    int EncodeFontData(const std::vector<CharDefinition>& glyphs, unsigned char* buffer, int size) const;
    // Reads the cache into the font and the glyph list (character codes are
    // not stored). A damaged file changes nothing; a file of another version
    // stops the game with a fatal error.
    FontDataResult ReadFontData(const char* fileName, std::vector<CharDefinition>& glyphs);
    // The same over bytes in memory (little-endian values are turned in place).
    FontDataResult ParseFontData(unsigned char* data, int size, std::vector<CharDefinition>& glyphs,
                                 const char* fileName);

    // ---- The steps of building from the sheet ----
    // Applies the description file; a missing file keeps the defaults.
    void ReadFontInfo(const char* infoFileName);
    // Finds the glyphs of a plain-row FORMAT_A8R8G8B8 sheet (a texel is set
    // when its alpha is not 0); false for a sheet of any other kind.
    bool FindCharacterPositions(const Image* sheet, std::vector<CharDefinition>& glyphs);
    // Packs the glyphs into a new page image (the caller owns it) and moves
    // their rectangles onto it; sets the page size and widthSpace. Null when
    // there are no glyphs or they do not fit into the largest page.
    Image* PackTexturePage(const Image* sheet, std::vector<CharDefinition>& glyphs);
    // Packs the page and makes it the font's texture.
    bool CreateTexturePage(const Image* sheet, std::vector<CharDefinition>& glyphs);
    // Glyph i gets byte i of the character set; glyphs past the set keep 0.
    void CreateCharacterCodes(std::vector<CharDefinition>& glyphs) const;
    // Enters the glyphs by code; of duplicates the first stays.
    void FillCharacterTable(const std::vector<CharDefinition>& glyphs);

    // Orders kerning keys as unsigned bytes and finds them by plain text.
    struct KerningLess {
        using is_transparent = void;
        bool operator()(const String& a, const String& b) const { return Less(a.CStr(), b.CStr()); }
        bool operator()(const String& a, const char* b) const { return Less(a.CStr(), b); }
        bool operator()(const char* a, const String& b) const { return Less(a, b.CStr()); }
        static bool Less(const char* a, const char* b);
    };

    String path;          // the sheet's folder, up to and including the last backslash
    String filename;      // the sheet's name without the folder
    String characterSet;  // the characters of the glyphs, in glyph order
    HashTable<int, CharDefinition, PointerCalcHash<int>> characterTable;
    Texture* texture = nullptr;  // the page; one reference held
    Material material;           // the page as texture 0
    int textureWidth = 0;
    int textureHeight = 0;
    float widthSpace = 5.0f;  // advance of the space
    float spacingX = 0.0f;    // extra spacing of the text display
    float spacingY = 2.0f;
    bool proportionalNumbers = true;  // false: digits advance by maxDigitWidth
    bool onlyLowerCase = false;       // the sheet has only one case
    bool onlyUpperCase = false;
    float fontHeight = 0.0f;     // the tallest glyph
    float maxDigitWidth = 0.0f;  // the widest of the digits 0 to 9
    std::map<String, float, KerningLess> kerningInfo;

private:
    // A sheet the scan can read: the image itself, or a new FORMAT_A8R8G8B8
    // copy of a plain-row palette or 16-bit sheet (the original is deleted).
    // Null (with an error) for any other kind.
    static Image* ToScanFormat(Image* sheet, const char* fileName);
    // Makes the texture the font's page, taking over one reference of the
    // caller and releasing an earlier page.
    void SetPage(Texture* page);
};

// The look of a text: colours, scale and decoration around a font.
struct FontStyle {
    enum Decoration {
        DECORATION_NONE = 0,
        DECORATION_OUTLINE = 1,
        DECORATION_SHADOW = 2,
        DECORATION_COUNT = 3,
    };

    Color textColor[2] = {Color::WHITE, Color::WHITE};  // top and bottom of a gradient
    bool hasGradient = false;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool isItalic = false;
    Decoration decoration = DECORATION_NONE;
    Vector2 decorationOffset;
    Color decorationColor = Color::WHITE;
    Font* font = nullptr;  // not owned
};
