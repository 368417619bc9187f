/*
 * Builds a bitmap font in one of two ways. It reads a prepared cache, which is a .fnt glyph table
 * plus an already packed .tga page. Otherwise it scans a glyph sheet, applies the sheet's
 * description file and packs the found glyphs into a new texture page. Both ways end alike:
 * CreateCharacterCodes gives glyph i byte i of the character set, and FillCharacterTable enters
 * the glyphs by code. Every lookup then reads that table through FindCharDefinition, which maps
 * case and falls back to '_'. EncodeFontData writes the cache records that ParseFontData reads
 * back, and both check the same count limits.
 */
#include "Library/Text/Font.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>

#include "Console/OS.h"
#include "Library/Base/StringTokenizer.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/ImageReader.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/TextureUtil.h"
#include "Library/Math/MathUtil.h"
#include "Library/Util/ByteStream.h"
#include "Library/Util/Settings.h"

// Split into pieces so that no hexadecimal escape swallows the character after it.
const char* const Font::CHARSET_EUROPE =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "abcdefghijklmnopqrstuvwxyz"
    "0123456789"
    "!$%&/()?+'-.,;:\""
    "\xE4" "\xF6" "\xFC" "\xC4" "\xD6" "\xDC" "\xDF" "\xE5" "\xC5" "\xE9" "\xE8" "\xF4" "\xE2" "\x9C" "\xE7" "\xC9"
    "\xCE" "\xE0" "\xEA" "\xEB" "\xEE" "\xEF" "\xF9" "\xFB" "\xFC" "\xFF" "\xF1" "\xFA" "\xED" "\xF3" "\xA1" "\xB0"
    "?";

namespace {

// Code of the space, which gets widthSpace instead of a glyph; it is also the lowest code a glyph
// is looked up for.
constexpr int SPACE = 32;
// A scanned sheet and a packed page are FORMAT_A8R8G8B8, four bytes per texel.
constexpr int TEXEL_BYTES = 4;

bool IsDigit(int code) { return code >= '0' && code <= '9'; }

// The glyph's rectangle divided by the page size (each axis only when that size is known).
FRect Normalise(const FRect& rect, int width, int height) {
    // Example: a glyph at x 64, width 16 on a page 256 wide gives x 0.25 and width 0.0625.
    FRect source = rect;
    if (width > 0) {
        source.x /= static_cast<float>(width);
        source.width /= static_cast<float>(width);
    }
    if (height > 0) {
        source.y /= static_cast<float>(height);
        source.height /= static_cast<float>(height);
    }
    return source;
}

// Walks down column x one stride at a time and looks only at the first byte of each texel.
bool ColumnHasInk(const Image* sheet, int x) {
    const unsigned char* texel = sheet->GetPixels() + static_cast<size_t>(x) * TEXEL_BYTES;
    const size_t stride = static_cast<size_t>(sheet->GetStride());
    for (int y = 0; y < sheet->GetHeight(); ++y, texel += stride) {
        if (texel[0] != 0) {
            return true;
        }
    }
    return false;
}

// Looks only at columns startX to lastX, so ink of neighbouring glyphs on the same row cannot
// widen the glyph's top or bottom.
bool RowHasInk(const Image* sheet, int y, int startX, int lastX) {
    const unsigned char* row = sheet->GetPixels() + static_cast<size_t>(y) * static_cast<size_t>(sheet->GetStride());
    for (int x = startX; x <= lastX; ++x) {
        if (row[static_cast<size_t>(x) * TEXEL_BYTES] != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool Font::KerningLess::Less(const char* a, const char* b) {
    return std::strcmp(a, b) < 0;  // strcmp compares as unsigned bytes
}

// Adds an empty slot 0 so that SetPage can always put the page into texture 0 of the material.
Font::Font() : characterTable(CHARACTER_TABLE_SIZE) { material.AddTexture(nullptr); }

Font::~Font() {
    if (texture) {
        texture->Release();
    }
}

void Font::SetPage(Texture* page) {
    // The material takes the new page first; the reference to the earlier page is given back only
    // afterwards.
    material.SetTexture(0, page);
    if (texture) {
        texture->Release();
    }
    texture = page;
}

// ---- Loading ------------------------------------------------------------------

bool Font::Create(const char* fileName, const char* charset) { return Create(fileName, nullptr, charset); }

bool Font::Create(const char* fileName, const char* /*extra*/, const char* charset) {
    OSReport("Create Font: %s\n", fileName ? fileName : "");
    characterSet = charset;
    const String name(fileName);
    // Only backslashes separate folders. Example: "fonts\Textures\normal.tga" gives path
    // "fonts\Textures\" and filename "normal.tga".
    const int slash = name.FindReverse('\\');
    if (slash == String::NOT_FOUND) {
        path.Clear();
        filename = name;
    } else {
        path = name.Left(slash + 1);
        filename = name.SubString(slash + 1, name.Length() - slash - 1);
    }
    // The sheet lies in a "Textures" folder; its cache and description lie in the folder above.
    String cacheFolder = path;
    if (path.Length() >= 2) {
        // The search starts before the trailing backslash, so "fonts\Textures\" yields cacheFolder
        // "fonts\".
        const int above = path.FindReverse('\\', path.Length() - 2);
        if (above != String::NOT_FOUND) {
            cacheFolder = path.Left(above + 1);
        }
    }
    // Drops the three extension letters but keeps the dot: "normal.tga" gives "normal.", and the
    // three names become normal.fnt, normal.tga and normal.txt.
    const String base = filename.Left(filename.Length() > 3 ? filename.Length() - 3 : 0);
    const String cacheFile = cacheFolder + base + "fnt";
    const String pageFile = cacheFolder + base + "tga";
    const String infoFile = cacheFolder + base + "txt";

    FileSystem* files = FileSystem::Instance();
    // The cache is used only when both the glyph table and its page exist. A page loaded here is
    // replaced through SetPage if the build from the sheet takes over.
    if (files->FileExists(cacheFile) && files->FileExists(ImageReader::Instance()->GetDataPath(pageFile))) {
        SetPage(TextureManager::Instance()->Load(pageFile.CStr(), 1));
        std::vector<CharDefinition> glyphs;
        const FontDataResult result = ReadFontData(cacheFile, glyphs);
        // The cache also replaces the character set with the stored one, so the charset argument
        // plays no part here.
        if (result == FONTDATA_OK) {
            CreateCharacterCodes(glyphs);
            FillCharacterTable(glyphs);
            return true;
        }
        // ParseFontData has already raised a fatal error; the sheet is not tried.
        if (result == FONTDATA_WRONG_VERSION) {
            return false;
        }
        Warning("Font::Create - cache %s is unusable, the font is built from %s\n", cacheFile.CStr(),
                name.CStr());
    }

    if (!files->FileExists(name)) {
        Error("Font::Create - could not find %s.\n", name.CStr());
        return false;
    }
    // ToScanFormat takes over the image and deletes it whenever it returns another one or null.
    Image* sheet = ToScanFormat(ImageReader::Instance()->ReadImageDirect(name), name);
    if (!sheet) {
        return false;
    }
    // Must come before CreateCharacterCodes, because a "charset" line in the description replaces
    // the set that the glyphs are numbered by.
    ReadFontInfo(infoFile);
    std::vector<CharDefinition> glyphs;
    FindCharacterPositions(sheet, glyphs);
    const bool paged = CreateTexturePage(sheet, glyphs);
    // The page now holds copies of the glyph texels, so the sheet is no longer needed.
    delete sheet;
    if (!paged) {
        return false;
    }
    CreateCharacterCodes(glyphs);
    FillCharacterTable(glyphs);
    // Measured only after the table is filled, since FindCharDefinition reads it. The true width
    // is asked so that GetCharWidth does not answer with maxDigitWidth itself. A digit without its
    // own glyph counts with the fallback's width when the font has '_'.
    maxDigitWidth = 0.0f;
    for (int digit = '0'; digit <= '9'; ++digit) {
        if (FindCharDefinition(digit)) {
            maxDigitWidth = std::max(maxDigitWidth, GetCharWidth(digit, true));
        }
    }
    return true;
}

Image* Font::ToScanFormat(Image* sheet, const char* fileName) {
    if (!sheet) {
        return nullptr;  // the reader has said why
    }
    // A plain-row 32-bit sheet is returned as it is; no copy is made.
    if (sheet->GetFormat() == FORMAT_A8R8G8B8 && !sheet->IsPacked()) {
        return sheet;
    }
    void (*convert)(Image*, Image*, IRect, IVector2) = nullptr;
    if (!sheet->IsPacked()) {
        switch (sheet->GetFormat()) {
            case FORMAT_I8: convert = TextureUtil::ConvertI8ToDirect; break;
            case FORMAT_RGB5: convert = TextureUtil::ConvertRGB5ToDirect; break;
            case FORMAT_RGB5A3: convert = TextureUtil::ConvertRGB5A3ToDirect; break;
            default: break;
        }
    }
    if (!convert) {
        Error("Font::Create - the glyph sheet %s is in format %d%s; glyphs are found only on 32-bit sheets\n",
              fileName, static_cast<int>(sheet->GetFormat()), sheet->IsPacked() ? " (tiled)" : "");
        delete sheet;
        return nullptr;
    }
    Image* direct = new Image;
    direct->Create(sheet->GetWidth(), sheet->GetHeight(), FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    // Cleared first, so texels the conversion leaves unwritten read as empty columns in the scan.
    std::memset(direct->GetPixels(), 0, static_cast<size_t>(direct->GetPixelBytes()));
    convert(sheet, direct, IRect(0, 0, 0, 0), IVector2(0, 0));
    delete sheet;
    return direct;
}

void Font::ReadFontInfo(const char* infoFileName) {
    // Cleared before the file is checked, so a font created again never keeps pairs from an
    // earlier description.
    kerningInfo.clear();
    if (!FileSystem::Instance()->FileExists(infoFileName)) {
        Warning("No font info file for font <%s>\n", infoFileName ? infoFileName : "");
        return;
    }
    Settings info;
    if (!info.Load(infoFileName)) {
        return;
    }
    if (info.HasLine("charset", nullptr)) {
        characterSet = info.GetString("charset", nullptr);
    }
    if (info.HasLine("spacingX", nullptr)) {
        spacingX = info.GetFloat("spacingX", nullptr);
    }
    if (info.HasLine("spacingY", nullptr)) {
        spacingY = info.GetFloat("spacingY", nullptr);
    }
    if (info.HasLine("proportionalNumbers", nullptr)) {
        proportionalNumbers = info.GetBool("proportionalNumbers", nullptr);
    }
    if (info.HasLine("onlyLowerCase", nullptr)) {
        onlyLowerCase = info.GetBool("onlyLowerCase", nullptr);
    }
    if (info.HasLine("onlyUpperCase", nullptr)) {
        onlyUpperCase = info.GetBool("onlyUpperCase", nullptr);
    }
    String line;
    // Reads every "kerning" line in turn until GetLine fails. The first token is the pair and the
    // second its adjustment; a later line with the same pair overwrites an earlier one.
    for (int index = 0; info.GetLine(line, "kerning", index); ++index) {
        StringTokenizer tokens(line, " \t");
        if (tokens.TokenCount() < 2) {
            Error("Illegal Kerning Information: <%s>\n", line.CStr());
            continue;
        }
        const String pair = tokens.GetString();
        kerningInfo[pair] = tokens.GetFloat();
    }
}

// ---- Building from the sheet ----------------------------------------------------

bool Font::FindCharacterPositions(const Image* sheet, std::vector<CharDefinition>& glyphs) {
    glyphs.clear();
    fontHeight = 0.0f;
    // Only plain-row FORMAT_A8R8G8B8 sheets are scanned: the texel arithmetic in ColumnHasInk and
    // RowHasInk assumes four bytes per texel.
    if (!sheet || sheet->GetFormat() != FORMAT_A8R8G8B8 || sheet->IsPacked() || !sheet->GetPixels()) {
        Error("Font::FindCharacterPositions - %s: glyphs are found only on plain 32-bit sheets\n", filename.CStr());
        return false;
    }
    const int width = sheet->GetWidth();
    const int height = sheet->GetHeight();
    int x = 0;
    while (x < width) {
        // Skips empty columns until one has ink, which starts a glyph.
        if (!ColumnHasInk(sheet, x)) {
            ++x;
            continue;
        }
        const int startX = x;
        int lastX = x;
        int gap = 0;
        int column = x + 1;
        // A glyph ends after GLYPH_GAP_COLUMNS empty columns. Example: ink in columns 10 to 14 and
        // none in 15 to 17 gives lastX 14, and the scan resumes at column 18. A gap of one or two
        // columns, as inside a quotation mark, stays within the glyph.
        for (; column < width && gap < GLYPH_GAP_COLUMNS; ++column) {
            if (ColumnHasInk(sheet, column)) {
                lastX = column;
                gap = 0;
            } else {
                ++gap;
            }
        }
        int top = 0;
        while (top < height && !RowHasInk(sheet, top, startX, lastX)) {
            ++top;
        }
        int bottom = height - 1;
        // Stops at top, so a glyph keeps at least one row.
        while (bottom > top && !RowHasInk(sheet, bottom, startX, lastX)) {
            --bottom;
        }
        CharDefinition glyph;
        // One row more than the ink.
        glyph.rect.Set(static_cast<float>(startX), static_cast<float>(top), static_cast<float>(lastX - startX + 1),
                       static_cast<float>(bottom - top + 2));
        glyph.yOffset = static_cast<int16_t>(top);
        glyphs.push_back(glyph);
        x = column;
    }
    // An empty sheet still counts as scanned, with fontHeight 0; PackTexturePage then reports that
    // no glyphs were found.
    if (glyphs.empty()) {
        return true;
    }
    // All glyphs share the top line of the highest one.
    float minTop = glyphs.front().rect.y;
    for (const CharDefinition& glyph : glyphs) {
        minTop = std::min(minTop, glyph.rect.y);
    }
    // The bottom stays where it was: a glyph with top 5 and height 10 becomes top 2 and height 13
    // when the highest glyph starts at 2.
    for (CharDefinition& glyph : glyphs) {
        glyph.rect.height += glyph.rect.y - minTop;
        glyph.rect.y = minTop;
        glyph.yOffset = static_cast<int16_t>(minTop);
        fontHeight = std::max(fontHeight, glyph.rect.height);
    }
    return true;
}

Image* Font::PackTexturePage(const Image* sheet, std::vector<CharDefinition>& glyphs) {
    if (glyphs.empty()) {
        Error("Font::CreateTexturePage - no glyphs found in %s\n", filename.CStr());
        return nullptr;
    }
    if (!sheet || sheet->GetFormat() != FORMAT_A8R8G8B8 || sheet->IsPacked() || !sheet->GetPixels()) {
        Error("Font::CreateTexturePage - %s: glyphs are copied only from plain 32-bit sheets\n", filename.CStr());
        return nullptr;
    }
    int maxH = 0;
    int sumW = 0;
    int widest = 0;
    for (const CharDefinition& glyph : glyphs) {
        // Each glyph takes one column and one row more than its rectangle, which keeps neighbours
        // apart on the page.
        maxH = std::max(maxH, 1 + static_cast<int>(glyph.rect.height));
        widest = std::max(widest, 1 + static_cast<int>(glyph.rect.width));
        sumW += 1 + static_cast<int>(glyph.rect.width);
    }
    // Half the mean width of a packed glyph: widths 4, 5 and 6 give sumW 18, mean 6 and widthSpace
    // 3.
    widthSpace = static_cast<float>(sumW) / static_cast<float>(glyphs.size()) * 0.5f;
    // Side of a square that would hold all glyph areas, rounded up: maxH 20 and sumW 1800 give
    // sqrt(36000) = 189, so 256 wide and 128 high.
    textureWidth = Math::NextPowerOf2Value(static_cast<int>(std::sqrt(static_cast<double>(maxH) * sumW)));
    // A glyph wider than that square would stand out of every line.
    textureWidth = std::max(textureWidth, Math::NextPowerOf2Value(widest));
    textureHeight = std::max(1, textureWidth / 2);
    // A glyph taller than the largest page could not fit on any row.
    if (textureWidth > MAX_PAGE_SIZE || maxH > MAX_PAGE_SIZE) {
        Error("Font::CreateTexturePage - the glyphs of %s do not fit into a page of %d x %d\n", filename.CStr(),
              MAX_PAGE_SIZE, MAX_PAGE_SIZE);
        return nullptr;
    }
    Image* page = new Image;
    page->Create(textureWidth, textureHeight, sheet->GetFormat(), sheet->GetUseAlpha(), PALETTEFORMAT_NONE);
    std::memset(page->GetPixels(), 0, static_cast<size_t>(page->GetPixelBytes()));
    OSReport("Create: %d %d %d %d %p\n", textureWidth, textureHeight, static_cast<int>(page->GetFormat()),
             page->GetStride(), static_cast<void*>(page->GetPixels()));

    int x = 0;
    int y = 0;
    for (CharDefinition& glyph : glyphs) {
        const int glyphWidth = static_cast<int>(glyph.rect.width);
        const int glyphHeight = static_cast<int>(glyph.rect.height);
        // Starts a new row when the glyph and its spacing column no longer fit on the current one.
        if (x + 1 + glyphWidth > textureWidth) {
            x = 0;
            y += maxH;
        }
        // Also for the first line: a page only half as high may not hold one line of tall glyphs.
        while (y + maxH > textureHeight) {
            // The height doubles until the row fits. Past MAX_PAGE_SIZE the glyphs do not fit, and
            // the page built so far is deleted.
            if (textureHeight * 2 > MAX_PAGE_SIZE) {
                Error("Font::CreateTexturePage - the glyphs of %s do not fit into a page of %d x %d\n",
                      filename.CStr(), MAX_PAGE_SIZE, MAX_PAGE_SIZE);
                delete page;
                return nullptr;
            }
            textureHeight *= 2;
            page->Resize(textureWidth, textureHeight);
        }
        // Rows and columns outside the sheet (the extra row under the ink of
        // a glyph on the sheet's last row) stay clear.
        const int sourceX = static_cast<int>(glyph.rect.x);
        const int sourceY = static_cast<int>(glyph.rect.y);
        // Clipped at the sheet's right edge, so no texels are read past the end of a row.
        const int columns = std::min(glyphWidth, sheet->GetWidth() - sourceX);
        if (sourceX >= 0 && columns > 0) {
            for (int row = 0; row < glyphHeight; ++row) {
                const int fromY = sourceY + row;
                if (fromY < 0 || fromY >= sheet->GetHeight()) {
                    continue;
                }
                const unsigned char* from = sheet->GetPixels() + static_cast<size_t>(fromY) * sheet->GetStride() +
                                            static_cast<size_t>(sourceX) * TEXEL_BYTES;
                unsigned char* to = page->GetPixels() + static_cast<size_t>(y + row) * page->GetStride() +
                                    static_cast<size_t>(x) * TEXEL_BYTES;
                std::memcpy(to, from, static_cast<size_t>(columns) * TEXEL_BYTES);
            }
        }
        // The rectangle now points at the page; its width and height stay as they were, and
        // yOffset keeps the top line found on the sheet.
        glyph.rect.x = static_cast<float>(x);
        glyph.rect.y = static_cast<float>(y);
        x += glyphWidth + 1;
    }
    return page;
}

bool Font::CreateTexturePage(const Image* sheet, std::vector<CharDefinition>& glyphs) {
    // The packed image is freed when this method returns, on every path.
    std::unique_ptr<Image> page(PackTexturePage(sheet, glyphs));
    if (!page) {
        return false;
    }
    Texture* created = TextureManager::Instance()->Create(textureWidth, textureHeight, FORMAT_A8R8G8B8, 1);
    if (!created) {
        Error("Font::CreateTexturePage - no texture of %d x %d for %s\n", textureWidth, textureHeight,
              filename.CStr());
        return false;
    }
    created->Fill(page.get(), 0, IRect(), IVector2(0, 0));
    // The page size set by PackTexturePage is what Normalise later divides by.
    SetPage(created);  // the creator's reference becomes the font's
    return true;
}

void Font::CreateCharacterCodes(std::vector<CharDefinition>& glyphs) const {
    // Glyphs past the end of the set keep code 0. Bytes are taken unsigned, so accented letters
    // become codes 128 to 255, not negative ones.
    const size_t count = std::min(glyphs.size(), static_cast<size_t>(characterSet.Length()));
    for (size_t i = 0; i < count; ++i) {
        glyphs[i].characterCode = static_cast<unsigned char>(characterSet[static_cast<int>(i)]);
    }
}

void Font::FillCharacterTable(const std::vector<CharDefinition>& glyphs) {
    // Cleared first, so a font created again holds only the new glyphs.
    characterTable.Clear();
    for (const CharDefinition& glyph : glyphs) {
        const int code = glyph.characterCode;
        // Glyphs left at code 0 go under 0, which FindCharDefinition never asks for because it
        // rejects codes below 32; the second and later of them are reported as duplicates.
        if (characterTable.Contains(code)) {
            OSReport("Font: '%s' has duplicate character '%c' (%d)\n", filename.CStr(), code, code);
            continue;
        }
        characterTable.Add(code, glyph);
    }
}

// ---- Lookup ---------------------------------------------------------------------

const Font::CharDefinition* Font::FindCharDefinition(int code) const {
    if (code < SPACE) {
        return nullptr;
    }
    if (code <= 255) {
        // Case is mapped only for byte codes, before the table is asked, so a one-case sheet
        // answers for both cases.
        if (onlyLowerCase) {
            code = std::tolower(code);
        } else if (onlyUpperCase) {
            code = std::toupper(code);
        }
    }
    if (const CharDefinition* glyph = characterTable.Get(code)) {
        return glyph;
    }
    // Null when the font has no '_' either.
    return characterTable.Get(FALLBACK_CHARACTER);
}

bool Font::GetCharData(int code, float& advance, float& width, FRect& source, FRect& rect) const {
    advance = 0.0f;
    width = 0.0f;
    source = FRect();
    rect = FRect();
    // The space is handled before the lookup: a scanned sheet has no glyph for it, so without this
    // branch it would draw the fallback.
    if (code == SPACE) {
        advance = widthSpace;
        width = widthSpace;
        return true;
    }
    const CharDefinition* glyph = FindCharDefinition(code);
    if (!glyph) {
        return false;
    }
    source = Normalise(glyph->rect, textureWidth, textureHeight);
    rect.Set(0.0f, 0.0f, glyph->rect.width, glyph->rect.height);
    width = glyph->rect.width;
    // Example: with numbers not proportional, maxDigitWidth 9 and '1' 4 wide, the pen moves 9
    // while width stays 4.
    advance = !proportionalNumbers && IsDigit(code) ? maxDigitWidth : glyph->rect.width;
    return true;
}

float Font::GetCharWidth(int code, bool trueWidth) const {
    if (code == SPACE) {
        return widthSpace;
    }
    // Checked before the lookup, so a digit answers maxDigitWidth even without a glyph of its own.
    if (!proportionalNumbers && !trueWidth && IsDigit(code)) {
        return maxDigitWidth;
    }
    const CharDefinition* glyph = FindCharDefinition(code);
    return glyph ? glyph->rect.width : 0.0f;
}

bool Font::GetSrcRect(int code, FRect& rect) const {
    rect = FRect();
    const CharDefinition* glyph = FindCharDefinition(code);
    if (!glyph) {
        return false;
    }
    rect = Normalise(glyph->rect, textureWidth, textureHeight);
    return true;
}

bool Font::GetRect(int code, FRect& rect) const {
    rect = FRect();
    const CharDefinition* glyph = FindCharDefinition(code);
    if (!glyph) {
        return false;
    }
    rect.Set(0.0f, 0.0f, glyph->rect.width, glyph->rect.height);
    return true;
}

float Font::GetKerning(const char* pair) const {
    if (!pair || kerningInfo.empty()) {
        return 0.0f;
    }
    // KerningLess is transparent, so the plain text is compared without building a String.
    const auto found = kerningInfo.find(pair);
    return found == kerningInfo.end() ? 0.0f : found->second;
}

// ---- The cache file ------------------------------------------------------------

int Font::EncodeFontData(const std::vector<CharDefinition>& glyphs, unsigned char* buffer, int size) const {
    // Counts the terminator, which is stored with the set; character codes themselves are not
    // stored but rebuilt from this set by CreateCharacterCodes.
    const int charsetLength = characterSet.Length() + 1;
    // These are the limits ParseFontData checks, so no file written here can fail its range
    // checks.
    if (charsetLength > MAX_CHARSET_LENGTH || static_cast<int>(glyphs.size()) > MAX_GLYPHS ||
        static_cast<int>(kerningInfo.size()) > MAX_KERNING_PAIRS) {
        Error("Font::WriteFontData - %s passes the limits of the font file (%d characters, %d glyphs, %d kerning "
              "pairs)\n",
              filename.CStr(), charsetLength - 1, static_cast<int>(glyphs.size()),
              static_cast<int>(kerningInfo.size()));
        return -1;
    }
    // The buffer size is not worked out beforehand: writing past it sets the stream's error, which
    // is checked at the end.
    ByteStream stream(buffer, size, true);
    stream.Write(FONT_DATA_VERSION);
    stream.Write(static_cast<int32_t>(charsetLength));
    stream.Write(characterSet.CStr(), charsetLength);  // with its terminator
    stream.Write(static_cast<int32_t>(glyphs.size()));
    for (const CharDefinition& glyph : glyphs) {
        // One record is a 32-bit offset and four floats, 20 bytes, matching GLYPH_RECORD_SIZE.
        stream.Write(static_cast<int32_t>(glyph.yOffset));
        stream.Write(glyph.rect.x);
        stream.Write(glyph.rect.y);
        stream.Write(glyph.rect.width);
        stream.Write(glyph.rect.height);
    }
    stream.Write(static_cast<int32_t>(textureWidth));
    stream.Write(static_cast<int32_t>(textureHeight));
    stream.Write(widthSpace);
    stream.Write(spacingX);
    stream.Write(spacingY);
    stream.Write(proportionalNumbers);
    stream.Write(onlyLowerCase);
    stream.Write(onlyUpperCase);
    stream.Write(fontHeight);
    stream.Write(maxDigitWidth);
    stream.Write(static_cast<int32_t>(kerningInfo.size()));
    for (const auto& [pair, adjustment] : kerningInfo) {
        // Two characters a pair; a shorter key is padded with 0.
        const char characters[2] = {pair.Length() > 0 ? pair[0] : '\0', pair.Length() > 1 ? pair[1] : '\0'};
        // Two bytes and a float make the 6 bytes of KERNING_RECORD_SIZE.
        stream.Write(characters, 2);
        stream.Write(adjustment);
    }
    if (stream.HasError()) {
        Error("Font::WriteFontData - the data of %s does not fit into %d bytes\n", filename.CStr(), size);
        return -1;
    }
    // The stream position after the last write is the number of bytes to store.
    return stream.GetPosition();
}

bool Font::WriteFontData(const std::vector<CharDefinition>& glyphs, const char* fileName) const {
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[FONT_DATA_SIZE]);
    const int length = EncodeFontData(glyphs, buffer.get(), FONT_DATA_SIZE);
    if (length < 0) {
        return false;
    }
    File* file = FileSystem::Instance()->OpenWrite(fileName, FileSystem::OPEN_STANDARD);
    if (!file) {
        Error("Font::WriteFontData - could not create %s\n", fileName ? fileName : "");
        return false;
    }
    // The file is closed before the count is checked, so a short write still closes it.
    const unsigned int written = file->Write(buffer.get(), static_cast<unsigned int>(length));
    FileSystem::Close(file);
    if (written != static_cast<unsigned int>(length)) {
        Error("Font::WriteFontData - wrote only %u of %d bytes of %s\n", written, length, fileName);
        return false;
    }
    return true;
}

Font::FontDataResult Font::ReadFontData(const char* fileName, std::vector<CharDefinition>& glyphs) {
    File* file = FileSystem::Instance()->OpenRead(fileName, FileSystem::OPEN_STANDARD);
    if (!file) {
        return FONTDATA_MISSING;
    }
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[FONT_DATA_SIZE]);
    const unsigned int got = file->Read(buffer.get(), FONT_DATA_SIZE);
    FileSystem::Close(file);
    // Only the bytes actually read are parsed, so a short file shows up as cut short and nothing
    // past its end is read.
    return ParseFontData(buffer.get(), static_cast<int>(got), glyphs, fileName);
}

Font::FontDataResult Font::ParseFontData(unsigned char* data, int size, std::vector<CharDefinition>& glyphs,
                                         const char* fileName) {
    const char* name = fileName ? fileName : "";
    auto damaged = [name](const char* what) {
        Error("Font::ReadFontData - %s is damaged: %s\n", name, what);
        return FONTDATA_DAMAGED;
    };
    ByteStream stream(data, size, true);
    const uint32_t version = stream.ReadU32();
    if (stream.HasError()) {
        return damaged("no version");
    }
    if (version != FONT_DATA_VERSION) {
        FatalError("Font has wrong version (%x)", version);
        return FONTDATA_WRONG_VERSION;
    }
    // Everything is read into locals first: a damaged file leaves the font as it was.
    const int32_t charsetLength = stream.ReadInt();
    // Checked against the remaining bytes before allocating, so a huge stored length cannot make a
    // large vector or read past the data.
    if (charsetLength < 1 || charsetLength > MAX_CHARSET_LENGTH || charsetLength > stream.GetRemaining()) {
        return damaged("character set length out of range");
    }
    std::vector<unsigned char> charset(static_cast<size_t>(charsetLength));
    stream.ReadBuffer(charset.data(), charsetLength);
    // The set is later taken as a C string, so its last byte must be the terminator.
    if (charset.back() != 0) {
        return damaged("character set without its terminator");
    }
    const int32_t count = stream.ReadInt();
    // Each glyph needs GLYPH_RECORD_SIZE bytes: with 400 bytes left, at most 20 glyphs are
    // accepted.
    if (count < 0 || count > MAX_GLYPHS || count > stream.GetRemaining() / GLYPH_RECORD_SIZE) {
        return damaged("glyph count out of range");
    }
    std::vector<CharDefinition> read(static_cast<size_t>(count));
    for (CharDefinition& glyph : read) {
        glyph.yOffset = static_cast<int16_t>(stream.ReadInt());
        const float x = stream.ReadFloat();
        const float y = stream.ReadFloat();
        const float w = stream.ReadFloat();
        const float h = stream.ReadFloat();
        glyph.rect.Set(x, y, w, h);
    }
    const int32_t pageWidth = stream.ReadInt();
    const int32_t pageHeight = stream.ReadInt();
    const float space = stream.ReadFloat();
    const float extraX = stream.ReadFloat();
    const float extraY = stream.ReadFloat();
    const bool proportional = stream.ReadBool();
    const bool lowerCase = stream.ReadBool();
    const bool upperCase = stream.ReadBool();
    const float height = stream.ReadFloat();
    const float digitWidth = stream.ReadFloat();
    const int32_t kerningCount = stream.ReadInt();
    // Checked once after the fixed block: any read in it that ran past the end shows up here.
    if (stream.HasError()) {
        return damaged("cut short");
    }
    if (kerningCount < 0 || kerningCount > MAX_KERNING_PAIRS ||
        kerningCount > stream.GetRemaining() / KERNING_RECORD_SIZE) {
        return damaged("kerning count out of range");
    }
    std::map<String, float, KerningLess> kerning;
    for (int32_t i = 0; i < kerningCount; ++i) {
        // The third byte stays 0 as the terminator; a pair stored with a padding 0 becomes a
        // one-character key.
        char characters[3] = {};
        stream.ReadString(characters, 2);
        kerning[String(characters)] = stream.ReadFloat();
    }
    if (stream.HasError()) {
        return damaged("cut short");
    }

    // Reached only after every check has passed, so the font changes all at once or not at all.
    characterSet = reinterpret_cast<const char*>(charset.data());
    glyphs = std::move(read);
    textureWidth = pageWidth;
    textureHeight = pageHeight;
    widthSpace = space;
    spacingX = extraX;
    spacingY = extraY;
    proportionalNumbers = proportional;
    onlyLowerCase = lowerCase;
    onlyUpperCase = upperCase;
    fontHeight = height;
    maxDigitWidth = digitWidth;
    kerningInfo = std::move(kerning);
    return FONTDATA_OK;
}
