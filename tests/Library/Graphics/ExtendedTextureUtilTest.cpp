/*
 * Checks ExtendedTextureUtil's Paint and Erase, which stamp an 8-bit brush mask, optionally
 * scaled, into a 32-bit image around a centre pixel and return the total alpha they added or
 * removed. PaintTest keeps one canvas and one brush. MakeCanvas fills the canvas with colour (10,
 * 20, 30) and a chosen alpha, MakeBrush fills the mask with one byte, and At reads a pixel back,
 * so each test builds both before calling the utility. Warnings go to the host's report log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostTest.h"
#include "Library/Graphics/ExtendedTextureUtil.h"
#include "Library/Graphics/Image.h"

namespace {

class PaintTest : public HostTest {
protected:
    void MakeCanvas(int width, int height, unsigned char alpha, bool packed = false) {
        canvas.Create(width, height, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
        canvas.SetPacked(packed);
        // Only a packed canvas whose sides are both multiples of 4 is filled.
        if (packed && (width % 4 != 0 || height % 4 != 0)) {
            return;  // no pixel access in that layout
        }
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                ExtendedTextureUtil::SetPixelRGBA8(&canvas, x, y, 10, 20, 30, alpha);
            }
        }
    }

    void MakeBrush(int width, int height, unsigned char value) {
        brush.Create(width, height, FORMAT_I8, false, PALETTEFORMAT_NONE);
        // Every mask byte gets the same value, since I8 is one byte a pixel.
        std::memset(brush.GetPixels(), value, static_cast<size_t>(width * height));
    }

    std::vector<int> At(int x, int y) {
        unsigned char r, g, b, a;
        ExtendedTextureUtil::GetPixelRGBA8(&canvas, x, y, r, g, b, a);
        return {r, g, b, a};
    }

    Image canvas;
    Image brush;
};

}  // namespace

TEST_F(PaintTest, PaintingSetsTheColourAndBlendsTheAlpha) {
    // Runs once with a linear and once with a packed canvas, and both layouts must give the same
    // result.
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed);
        MakeCanvas(8, 8, 100, packed);
        MakeBrush(2, 2, 255);
        const int added =
            ExtendedTextureUtil::Paint(&canvas, &brush, 1.0f, Color(1.0f, 0.5f, 0.0f, 1.0f), 0.5f, IVector2(4, 4));
        // Colour outright; alpha 100 halfway to 255 (177); four pixels (3..4, 3..4).
        EXPECT_EQ(At(3, 3), (std::vector<int>{255, 127, 0, 177}));
        EXPECT_EQ(At(4, 4), (std::vector<int>{255, 127, 0, 177}));
        EXPECT_EQ(At(5, 4), (std::vector<int>{10, 20, 30, 100}));
        EXPECT_EQ(At(2, 3), (std::vector<int>{10, 20, 30, 100}));
        // Each pixel gains 177 - 100 = 77 alpha, and the return value sums that over the four
        // pixels.
        EXPECT_EQ(added, 4 * 77);
        EXPECT_EQ(Reports().find("outside texture"), std::string::npos);
    }
}

TEST_F(PaintTest, ErasingAtFullStrengthLeavesAlphaOne) {
    MakeCanvas(8, 8, 200);
    MakeBrush(4, 4, 255);
    // The 4 × 4 brush covers 2..5; a full erase stops at alpha 1, not 0, so each of the 16 pixels
    // loses 199.
    const int removed = ExtendedTextureUtil::Erase(&canvas, &brush, 1.0f, 1.0f, IVector2(4, 4));
    EXPECT_EQ(At(2, 2), (std::vector<int>{10, 20, 30, 1}));
    EXPECT_EQ(At(5, 5), (std::vector<int>{10, 20, 30, 1}));
    EXPECT_EQ(At(6, 5), (std::vector<int>{10, 20, 30, 200}));
    EXPECT_EQ(removed, 16 * 199);

    // A mask byte of 0 leaves the pixel as it was.
    MakeBrush(4, 4, 0);
    EXPECT_EQ(ExtendedTextureUtil::Erase(&canvas, &brush, 1.0f, 1.0f, IVector2(4, 4)), 0);
    EXPECT_EQ(At(6, 5)[3], 200);
}

TEST_F(PaintTest, ABrushOverAnEdgeIsMovedInsideWithAWarning) {
    MakeCanvas(64, 64, 0);
    MakeBrush(32, 32, 255);
    // A 32-wide brush centred at x = 10 would start at -6, so it is shifted to start at 0.
    ExtendedTextureUtil::Paint(&canvas, &brush, 1.0f, Color::WHITE, 1.0f, IVector2(10, 32));
    EXPECT_NE(Reports().find("Painting/erasing outside texture (left)"), std::string::npos);
    // Painted as if centred at x = 16: columns 0 to 31.
    EXPECT_EQ(At(0, 32)[3], 255);
    EXPECT_EQ(At(31, 32)[3], 255);
    EXPECT_EQ(At(32, 32)[3], 0);

    const struct {
        IVector2 position;
        const char* side;
    } edges[] = {{IVector2(60, 32), "(right)"}, {IVector2(32, 3), "(up)"}, {IVector2(32, 63), "(down)"}};
    // Each remaining edge logs its own side: x 60 reaches past column 63, y 3 reaches above row 0,
    // and y 63 reaches below row 63.
    for (const auto& edge : edges) {
        MakeCanvas(64, 64, 0);
        ExtendedTextureUtil::Paint(&canvas, &brush, 1.0f, Color::WHITE, 1.0f, edge.position);
        EXPECT_NE(Reports().find(std::string("Painting/erasing outside texture ") + edge.side), std::string::npos);
    }
    // Moved right: columns 32 to 63.
    MakeCanvas(64, 64, 0);
    // Centred at 60 it would span 44..75, and shifted back it covers 32..63.
    ExtendedTextureUtil::Paint(&canvas, &brush, 1.0f, Color::WHITE, 1.0f, IVector2(60, 32));
    EXPECT_EQ(At(63, 32)[3], 255);
    EXPECT_EQ(At(31, 32)[3], 0);
}

TEST_F(PaintTest, TheBrushScales) {
    MakeCanvas(16, 16, 0);
    MakeBrush(2, 2, 255);
    // Index 3 is row 1, column 1 of the 2 × 2 mask.
    brush.GetPixels()[3] = 0;  // the bottom-right mask pixel
    // Scale 2 stretches each mask pixel over 2 × 2 image pixels; of the 16 covered, the 4 under
    // the zero byte are skipped, leaving 12 that each add 255 to alpha 0.
    const int added = ExtendedTextureUtil::Paint(&canvas, &brush, 2.0f, Color::WHITE, 1.0f, IVector2(8, 8));
    // A 4 x 4 stroke from (6, 6); its bottom-right 2 x 2 comes from the empty mask pixel.
    EXPECT_EQ(At(6, 6)[3], 255);
    EXPECT_EQ(At(9, 6)[3], 255);
    EXPECT_EQ(At(8, 8)[3], 0);
    EXPECT_EQ(At(9, 9)[3], 0);
    EXPECT_EQ(added, 12 * 255);
}

TEST_F(PaintTest, ABrushLargerThanTheImageWritesOnlyInsideIt) {
    MakeCanvas(4, 4, 0);
    MakeBrush(8, 8, 255);
    // Centred at (2, 2), the 8 × 8 brush spans -2..5 on each axis, and only the 16 canvas pixels
    // are written and counted.
    const int added = ExtendedTextureUtil::Paint(&canvas, &brush, 1.0f, Color::WHITE, 1.0f, IVector2(2, 2));
    EXPECT_EQ(added, 16 * 255);
    EXPECT_EQ(At(0, 0)[3], 255);
    EXPECT_EQ(At(3, 3)[3], 255);
}

TEST_F(PaintTest, OnlyThirtyTwoBitImagesAndByteMasksArePainted) {
    MakeBrush(2, 2, 255);
    Image indices;
    indices.Create(8, 8, FORMAT_I8, false, PALETTEFORMAT_NONE);
    // An I8 target is refused with a log and nothing is added.
    EXPECT_EQ(ExtendedTextureUtil::Paint(&indices, &brush, 1.0f, Color::WHITE, 1.0f, IVector2(4, 4)), 0);
    EXPECT_NE(Reports().find("needs a 32-bit image and an 8-bit mask"), std::string::npos);

    MakeCanvas(6, 6, 0, true);  // packed, but not of whole tiles
    // The packed 6 × 6 canvas is refused and nothing is added.
    EXPECT_EQ(ExtendedTextureUtil::Paint(&canvas, &brush, 1.0f, Color::WHITE, 1.0f, IVector2(3, 3)), 0);

    MakeCanvas(8, 8, 0);
    Image thin;
    thin.Create(8, 8, FORMAT_DXT1, false, PALETTEFORMAT_NONE);  // half a byte a pixel
    EXPECT_EQ(ExtendedTextureUtil::Paint(&canvas, &thin, 1.0f, Color::WHITE, 1.0f, IVector2(4, 4)), 0);
    // The refused DXT1 mask leaves the canvas alpha at 0.
    EXPECT_EQ(At(4, 4)[3], 0);
}
