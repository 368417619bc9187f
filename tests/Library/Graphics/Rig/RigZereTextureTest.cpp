/*
 * Loads a sample character rig from a copied disc folder and checks, one mip level at a time, that
 * the texture on its "SpecularColor" material map holds the picture the writer tool draws. SetUp
 * maps "<CP>" onto the copy and starts the Rig singleton, and TearDown exits it. For each level
 * the test reads the tiled texels back in RGBA order and keeps the largest channel difference from
 * BodySheenPicture at that level's size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DiscTest.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/Rig/Rig.h"
#include "Library/Graphics/Rig/RigMeshTemplate.h"
#include "Library/Graphics/Texture.h"
#include "Library/Math/IVector2.h"
#include "Library/Util/Rect.h"
#include "SampleDiscFiles.h"
#include "tools/writers/SampleFigureArt.h"
#include "tools/writers/ZereEncoder.h"

namespace {

class RigZereTextureTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        ASSERT_GT(CopySampleDiscFolder(disc, "common/models"), 0);
        Files()->SetShortcut("<CP>", "common");
        Rig::Instance()->Init();
    }
    void TearDown() override {
        Rig::Instance()->Exit();
        DiscTest::TearDown();
    }

    // The texture of the first material map of that usage in the scene.
    static Texture* MapTexture(const char* usage) {
        for (int m = 0; m < Rig::Instance()->GetMeshTemplateCount(); ++m) {
            const RigMeshTemplate* mesh = Rig::Instance()->GetMeshTemplate(m);
            for (int b = 0; b < mesh->GetMaterialCount(); ++b) {
                RigMaterial* material = mesh->GetMaterial(b);
                // A null material is stepped over, and so is a map with a null usage, before
                // strcmp; the first match in mesh, material, map order wins, and nullptr comes
                // back when nothing matches.
                for (int i = 0; material && i < material->GetMaterialMapCount(); ++i) {
                    const RigMaterial::MaterialMap* map = material->GetMaterialMap(i);
                    if (map->usage && std::strcmp(map->usage, usage) == 0) {
                        return map->texture;
                    }
                }
            }
        }
        return nullptr;
    }
};

TEST_F(RigZereTextureTest, TheFiguresSheenLoadsAsTheToolDrewIt) {
    ASSERT_NE(Rig::Instance()->Load("<CP>/models/MainCharacter_Male_Outdoor.rig", RigScene::LOADFLAG_DEFAULT, false),
              nullptr);
    Texture* sheen = MapTexture("SpecularColor");
    ASSERT_NE(sheen, nullptr);
    EXPECT_EQ(sheen->GetWidth(), BODY_SHEEN_WIDTH);
    EXPECT_EQ(sheen->GetHeight(), BODY_SHEEN_HEIGHT);
    EXPECT_TRUE(sheen->GetUseAlpha());
    // Levels 0 and 1 are coded, level 2 (16 x 8) is stored raw.
    for (int level = 0; level < 3; ++level) {
        // The shift halves both sides once per level, rounding down, and the expected picture is
        // drawn at that same size.
        const int width = BODY_SHEEN_WIDTH >> level, height = BODY_SHEEN_HEIGHT >> level;
        const std::vector<uint8_t> picture = BodySheenPicture(width, height);
        Image* image = sheen->Lock(IRect(), LOCKFLAG_SAFE, level);
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->GetWidth(), width);
        int largest = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // The console keeps 32-bit texels in 4 x 4 tiles of 64 bytes:
                // the A, R pairs of the tile's 16 texels, then their G, B pairs.
                const unsigned char* tile = image->GetPixels() + ((y / 4) * ((width + 3) / 4) + x / 4) * 64;
                // Tiles per row round up. At width 16, texel (5, 6) is in tile row 1 and tile
                // column 1, so tile 5 at byte 320; inside it, texel (6 % 4) * 4 + 5 % 4 = 9 puts A
                // and R at bytes 18 and 19 and G and B at 50 and 51.
                const int texel = (y % 4) * 4 + x % 4;
                const int argb[4] = {tile[2 * texel], tile[2 * texel + 1], tile[32 + 2 * texel], tile[33 + 2 * texel]};
                const uint8_t* expected = &picture[(static_cast<size_t>(y) * width + x) * 4];
                // The picture holds four bytes per texel, compared as R, G, B, A, so the console's
                // A, R, G, B order is rotated first.
                const int rgba[4] = {argb[1], argb[2], argb[3], argb[0]};
                for (int c = 0; c < 4; ++c) {
                    largest = std::max(largest, std::abs(rgba[c] - expected[c]));
                }
            }
        }
        sheen->Unlock();
        EXPECT_LE(largest, level == 2 ? 0 : ZERE_ROUND_TRIP_TOLERANCE) << "level " << level;
    }
}

}  // namespace
