// Texts and fonts on the paths a frame or a start-up takes: a text looked up
// by number in a table of 4,000 texts, the width of a 64-character line
// measured as the text display does (glyph widths and kerning pairs), the
// glyph scan and page packing of a 111-glyph sheet, and reading a font cache.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Library/Graphics/Image.h"
#include "Library/Text/Font.h"
#include "Library/Text/TextManager.h"
#include "Library/Util/ByteOrder.h"
#include "tests/support/TempDisc.h"
#include "tools/writers/GlyphSheet.h"

namespace {

// Each text id is 1000 plus its row index, so ids run 1000 to 4999, and the stride of 37 in
// BM_GetText shares no factor with 4000, so the lookups visit every row once before any repeats.
constexpr int TEXT_COUNT = 4000;
constexpr int GLYPH_COUNT = 111;

// A sheet of GLYPH_COUNT glyphs of 3 to 6 columns and 7 to 12 rows.
GlyphSheet BenchSheet() {
    GlyphSheet sheet(16);
    for (int i = 0; i < GLYPH_COUNT; ++i) {
        // Widths cycle 3 to 6 every four glyphs and heights 7 to 12 every six; for example, glyph
        // 5 is 4 columns by 8 rows.
        const int width = 3 + i % 4;
        const int height = 7 + i % 6;
        std::string art;
        for (int row = 0; row < height; ++row) {
            // Rows are joined by a '|' with none before the first, so a 3-wide, 2-high glyph
            // becomes "###|###".
            art += row == 0 ? "" : "|";
            art += std::string(static_cast<size_t>(width), '#');
        }
        sheet.Add(1 + i % 3, art.c_str(), 3 + i % 2);
    }
    return sheet;
}

std::unique_ptr<Image> ToImage(const GlyphSheet& sheet) {
    auto image = std::make_unique<Image>();
    // The image takes the sheet's size in A8R8G8B8 before any pixel is written.
    image->Create(sheet.Width(), sheet.Height(), FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    const std::vector<uint32_t> argb = sheet.Pixels();
    for (size_t i = 0; i < argb.size(); ++i) {
        // StoreBE32 writes each 32-bit value most significant byte first, at four bytes per pixel.
        StoreBE32(image->GetPixels() + i * 4, argb[i]);
    }
    return image;
}

// A font of the bench sheet with 60 kerning pairs, and its glyph list.
struct BenchFont {
    // Builds the font from the sheet once: the scan fills glyphs, then packing, character codes
    // and the character table all read that list. The packed page is freed when the constructor
    // ends.
    BenchFont() {
        HostSetReportEcho(false);
        sheet = ToImage(BenchSheet());
        font.characterSet = Font::CHARSET_EUROPE;
        font.FindCharacterPositions(sheet.get(), glyphs);
        std::unique_ptr<Image> page(font.PackTexturePage(sheet.get(), glyphs));
        font.CreateCharacterCodes(glyphs);
        font.FillCharacterTable(glyphs);
        const std::string pairs = "AVAWATTaToVaVeWaYaLTLVLYFaPa";
        // Takes every overlapping two-character slice, so 28 characters give 27 pairs ("AV", "VA",
        // "AW", ...), each set to -1.
        for (size_t i = 0; i + 1 < pairs.size(); ++i) {
            font.kerningInfo[String(pairs.substr(i, 2).c_str())] = -1.0f;
        }
        for (int i = 0; i < 32; ++i) {
            // Letter and digit cycle independently, so i = 27 gives "b7"; a letter-digit pair
            // recurs only after 130 steps, so all 32 are distinct keys.
            font.kerningInfo[String::Create("%c%c", 'a' + i % 26, '0' + i % 10)] = 0.5f;
        }
        cache.resize(Font::FONT_DATA_SIZE);
        // The buffer is sized to the maximum for the encoder, then cut to the byte count
        // EncodeFontData returns.
        cache.resize(static_cast<size_t>(font.EncodeFontData(glyphs, cache.data(), Font::FONT_DATA_SIZE)));
    }

    std::unique_ptr<Image> sheet;
    Font font;
    std::vector<Font::CharDefinition> glyphs;
    std::vector<uint8_t> cache;
};

BenchFont& Fonts() {
    // Built on the first call and shared by the font benchmarks, so the construction cost never
    // falls inside a timing loop.
    static BenchFont fonts;
    return fonts;
}

void BM_GetText(benchmark::State& state) {
    HostSetReportEcho(false);
    TempDisc disc;
    std::string table;
    for (int i = 0; i < TEXT_COUNT; ++i) {
        // Each row reads like "1000;Text number 0 of the station;note" and ends in CRLF.
        table += std::to_string(1000 + i) + ";Text number " + std::to_string(i) + " of the station;note\r\n";
    }
    disc.Write("text.csv", table);
    TextManager* texts = TextManager::Instance();
    texts->AddTextFile("text.csv");
    int id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(texts->GetText(1000 + id, 0));
        id = (id + 37) % TEXT_COUNT;
    }
    // TextManager is a shared instance, so its table is released here once the loop ends.
    texts->Exit();
}
BENCHMARK(BM_GetText);

void BM_MeasureLine(benchmark::State& state) {
    const Font& font = Fonts().font;
    const std::string line = "The Dolphin waits at the AVALON reef: Take the boat to it, quickly!";
    for (auto _ : state) {
        float width = 0.0f;
        // The third byte stays zero, which ends each two-character pair string.
        char pair[3] = {};
        // Each character adds its glyph width plus spacingX, and each adjacent pair adds its
        // kerning, so the last character adds no pair. With 68 characters that is 68 widths and 67
        // kerning lookups.
        for (size_t i = 0; i < line.size(); ++i) {
            width += font.GetCharWidth(static_cast<unsigned char>(line[i]), false) + font.spacingX;
            if (i + 1 < line.size()) {
                pair[0] = line[i];
                pair[1] = line[i + 1];
                width += font.GetKerning(pair);
            }
        }
        benchmark::DoNotOptimize(width);
    }
    // Items are characters, so the rate is characters measured per second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_MeasureLine);

void BM_ScanAndPackSheet(benchmark::State& state) {
    const Image* sheet = Fonts().sheet.get();
    for (auto _ : state) {
        // A fresh Font and glyph list on each pass, so every scan starts from empty and the packed
        // page is freed inside the timing.
        Font font;
        std::vector<Font::CharDefinition> glyphs;
        font.FindCharacterPositions(sheet, glyphs);
        std::unique_ptr<Image> page(font.PackTexturePage(sheet, glyphs));
        benchmark::DoNotOptimize(page.get());
    }
}
BENCHMARK(BM_ScanAndPackSheet);

void BM_ParseFontCache(benchmark::State& state) {
    const std::vector<uint8_t>& cache = Fonts().cache;
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        bytes = cache;  // parsing turns the values in place
        Font font;
        std::vector<Font::CharDefinition> glyphs;
        // The size passed is the cache's trimmed length, not FONT_DATA_SIZE.
        benchmark::DoNotOptimize(font.ParseFontData(bytes.data(), static_cast<int>(bytes.size()), glyphs, "bench"));
    }
}
BENCHMARK(BM_ParseFontCache);

}  // namespace
