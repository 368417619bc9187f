#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <algorithm>
#include <cstdlib>
#include "tools/writers/SampleTextures.h"

namespace {

// Reads the file as raw bytes. A file that cannot be opened gives an empty string, not an error,
// so callers check for empty text themselves.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ReadSourceFile(const std::string& relative) {
    // The source tree is taken as two levels above ZORVELLO_FIXTURES, and the relative path is
    // appended to that.
    return ReadWhole(std::string(ZORVELLO_FIXTURES) + "/../../" + relative);
}

// Takes the top byte of a colour packed as 0xAARRGGBB, so 0xFF102030 gives 0xFF and a clear pixel
// gives 0.
uint32_t Alpha(uint32_t argb) { return argb >> 24; }

}  // namespace

TEST(SampleSheetsTest, TheListDrawsEverySheetThatTheSettingsAndLevelsName) {
    std::vector<SampleTexture> sheets;
    std::string error;
    ASSERT_TRUE(ParseSampleTextures(ReadSourceFile("tools/SampleTextures.txt"), sheets, error)) << error;
    std::set<std::string> listed;
    for (const SampleTexture& sheet : sheets) {
        listed.insert(sheet.path);
    }
    // Each file comes with the fewest sheet names it must yield. A file whose format stops
    // matching the scan then fails instead of passing with no names.
    const struct {
        const char* file;
        int atLeast;
    } namers[] = {{"common/settings/Cursor.txt", 11},
                  {"common/settings/Hud.txt", 11},
                  {"common/settings/Hud_16x9.txt", 11},
                  {"common/levels/MainMenu/level_objects.txt", 2},
                  {"common/levels/OpenSea_BeachToEmerald/level_objects.txt", 2}};
    for (const auto& namer : namers) {
        const char* settings = namer.file;
        const std::string text = ReadWhole(std::string(ZORVELLO_SAMPLE_DISC) + "/" + settings);
        ASSERT_FALSE(text.empty()) << settings;
        size_t at = 0;
        int named = 0;
        // at + 6 skips the opening quote, the four characters of <CP> and the separator after
        // them. A quoted "<CP>\hud\x.tga" thus becomes "common/hud\x.tga", and then
        // "common/hud/x.tga" once the backslashes are turned.
        while ((at = text.find("\"<CP>", at)) != std::string::npos) {
            const size_t end = text.find('"', at + 1);
            std::string path = "common/" + text.substr(at + 6, end - at - 6);
            for (char& c : path) {
                c = c == '\\' ? '/' : c;
            }
            EXPECT_EQ(listed.count(path), 1u) << settings << " names " << path;
            ++named;
            // Resuming at the closing quote keeps the search from finding the same opening quote
            // again.
            at = end;
        }
        EXPECT_GE(named, namer.atLeast) << settings;
    }
}

TEST(SampleSheetsTest, EachStyleDrawsItsCells) {
    std::vector<SampleTexture> sheets;
    std::string error;
    // The first sheet is 64 by 32 with a 2 by 1 grid, so its two cells are 32 pixels wide and the
    // second cell covers x 32 to 63.
    ASSERT_TRUE(ParseSampleTextures("# comment\n\n"
                                    "a.tga 64 32 2 1 2 flat FF102030\n"
                                    "b.tga 16 16 1 1 1 gradient FF000000 FFFFFFFF\n"
                                    "c.tga 32 32 1 1 1 disc FFFFFFFF\n"
                                    "d.tga 32 32 1 1 1 noise FF808080\n"
                                    "e.tga 32 32 1 1 1 waves FF000000 FFFF0000\n",
                                    sheets, error))
        << error;
    ASSERT_EQ(sheets.size(), 5u);
    // Flat: the colour, with the cell's number in white on it.
    const Picture flat = sheets[0].Draw();
    // Pixel 0,0 must keep the plain colour, so the cell number is drawn away from the corner.
    EXPECT_EQ(flat.At(0, 0), 0xFF102030u);
    bool ink = false;
    for (int y = 0; y < 32; ++y) {
        for (int x = 32; x < 64; ++x) {
            ink = ink || flat.At(x, y) == 0xFFFFFFFFu;
        }
    }
    EXPECT_TRUE(ink);
    // Gradient: top colour to bottom colour.
    const Picture gradient = sheets[1].Draw();
    // The sheet has 16 rows: row 0 must be exactly the top colour and row 15 exactly the bottom
    // colour.
    EXPECT_EQ(gradient.At(5, 0), 0xFF000000u);
    EXPECT_EQ(gradient.At(5, 15), 0xFFFFFFFFu);
    // Soft disc: opaque-ish in the middle, fading to clear at the edge.
    const Picture disc = sheets[2].Draw();
    // 16,16 is the middle of the 32-pixel cell, 24,16 is halfway to its edge, and the corner 0,0
    // lies outside the disc altogether.
    EXPECT_GT(Alpha(disc.At(16, 16)), 200u);
    EXPECT_GT(Alpha(disc.At(16, 16)), Alpha(disc.At(24, 16)));
    EXPECT_EQ(Alpha(disc.At(0, 0)), 0u);
    // Noise: varies, and the cell's edges meet when tiled.
    const Picture noise = sheets[3].Draw();
    std::set<uint32_t> values;
    int seam = 0;
    // Column 7 must take more than four distinct values down the cell. The seam is the largest
    // alpha difference between column 31 and column 0 on the same row, and it must stay under 24.
    for (int y = 0; y < 32; ++y) {
        values.insert(noise.At(7, y));
        seam = std::max(seam, std::abs(static_cast<int>(Alpha(noise.At(31, y))) - static_cast<int>(Alpha(noise.At(0, y)))));
    }
    EXPECT_GT(values.size(), 4u);
    EXPECT_LT(seam, 24);
    // Waves: opaque, from near the trough colour to near the crest colour,
    // and the left edge continues the right, the top the bottom.
    const Picture waves = sheets[4].Draw();
    // The two wave colours differ only in red, so the red byte alone tracks the wave.
    auto red = [&](int x, int y) { return static_cast<int>((waves.At(x, y) >> 16) & 0xFFu); };
    int lowest = 255, highest = 0, step = 0, waveSeam = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(Alpha(waves.At(x, y)), 255u);
            lowest = std::min(lowest, red(x, y));
            highest = std::max(highest, red(x, y));
            if (x < 31) {
                // Swapping the arguments makes the second difference compare vertical neighbours.
                // Step therefore ends up as the largest change between adjacent pixels in either
                // direction.
                step = std::max({step, std::abs(red(x + 1, y) - red(x, y)), std::abs(red(y, x + 1) - red(y, x))});
            }
        }
        // Compares column 31 with column 0 and row 31 with row 0 at the same position, which is
        // what tiling puts side by side.
        waveSeam = std::max({waveSeam, std::abs(red(31, y) - red(0, y)), std::abs(red(y, 31) - red(y, 0))});
    }
    EXPECT_LT(lowest, 40);
    EXPECT_GT(highest, 215);
    // Across the seams no larger step than between any two neighbours inside.
    EXPECT_LE(waveSeam, step);
}

TEST(SampleSheetsTest, ABadLineIsRefusedWithItsNumber) {
    const char* const bad[] = {
        "a.tga 64 32 2 1 3 flat FF000000\n",          // more frames than cells
        "a.tga 64 32 2 1 1 stripes FF000000\n",       // no such style
        "a.tga 64 32 2 1 1 flat\n",                   // no colour
        "a.tga 64 32 2 1 1 gradient FF000000\n",      // one colour of two
        "a.tga 64 32 2 1 1 waves FF000000\n",         // one colour of two
        "a.tga 64 32 2 1 1 flat 12345\n",             // not a colour
        "a.tga 0 32 1 1 1 flat FF000000\n",           // no width
        "a.tga 99999 32 1 1 1 flat FF000000\n",       // far too wide
        "a.tga 64 32 x 1 1 flat FF000000\n",          // not a number
    };
    for (const char* line : bad) {
        std::vector<SampleTexture> sheets;
        std::string error;
        EXPECT_FALSE(ParseSampleTextures(std::string("# first\n") + line, sheets, error)) << line;
        EXPECT_EQ(error.rfind("line 2", 0), 0u) << line << error;
    }
}
