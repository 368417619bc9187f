/*
 * Exercises the texture manager through its static instance: creating textures in memory, their
 * sizes and mip counts, converting or refusing formats, render targets, binding and unbinding on
 * the device, and loading by name. TextureManagerTest runs on the plain host fixture.
 * TextureLoadTest builds on the disc fixture: before each test it maps the <CP> and <PP> shortcuts
 * to the common and wii folders and initialises the graphics manager. Each test releases every
 * reference it takes, so the manager's count falls back to zero. Reports() returns the messages
 * logged since its last call, so a bare call drains them and the next check sees only new ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/Host.h"
#include "DiscTest.h"
#include "HostTest.h"
#include "Library/File/FilePreloader.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Graphics/wii/TextureHandle.h"
#include "Library/Main/MainCallbacks.h"
#include "ProgressCounter.h"
#include "tools/writers/TgaFile.h"
#include "tools/writers/WiiFile.h"

namespace {

class TextureManagerTest : public HostTest {
protected:
    static TextureManager* Textures() { return TextureManager::Instance(); }
    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }
};

}  // namespace

// With mip count 1, Create keeps the requested size. With 0 it asks for a full chain, which raises
// each side to the next power of two: 100 becomes 128 and 60 becomes 64.
TEST_F(TextureManagerTest, TexturesWithMipLevelsAreRaisedToPowersOfTwo) {
    Texture* single = Textures()->Create(100, 60, FORMAT_A8R8G8B8, 1);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetWidth(), 100);
    EXPECT_EQ(single->GetHeight(), 60);
    EXPECT_TRUE(single->GetUseAlpha());
    Texture* mipmapped = Textures()->Create(100, 60, FORMAT_A8R8G8B8, 0);
    EXPECT_EQ(mipmapped->GetWidth(), 128);
    EXPECT_EQ(mipmapped->GetHeight(), 64);
    EXPECT_EQ(mipmapped->GetMipLevels(), 6);  // 100x60 halves five times while both sides are at least 2
    EXPECT_EQ(static_cast<TextureHandle*>(mipmapped->GetHandle())->width, 128);
    EXPECT_EQ(Textures()->Count(), 2);
    // CalcMipLevels counts halvings of the shorter side down to 1. For 256 x 256 that is 256, 128,
    // … 1, nine levels; for 256 x 4 it is 4, 2, 1, three levels. A non-zero request such as 2 caps
    // the count.
    EXPECT_EQ(Textures()->CalcMipLevels(256, 256, 0), 9);
    EXPECT_EQ(Textures()->CalcMipLevels(256, 4, 0), 3);
    EXPECT_EQ(Textures()->CalcMipLevels(256, 256, 2), 2);

    int bytes = 0;
    Textures()->GetStatistics(bytes);
    // GetStatistics sums the byte totals of all registered textures. The single-level texture is
    // 100 × 60 × 4 = 24,000 bytes.
    EXPECT_EQ(bytes, single->GetTotalBytes() + mipmapped->GetTotalBytes());
    EXPECT_EQ(single->GetTotalBytes(), 100 * 60 * 4);

    // Releasing the last reference takes a texture out of the manager's list, so the remaining
    // texture moves to index 0.
    single->Release();
    EXPECT_EQ(Textures()->Count(), 1);
    EXPECT_EQ(Textures()->FindIndex(mipmapped), 0);
    mipmapped->Release();
    EXPECT_EQ(Textures()->Count(), 0);
}

// RGB5 is not kept as it is: the manager makes an A8R8G8B8 texture instead and logs the conversion
// by format number. DXT3 has no target, shown as -1, so Create returns null and registers nothing.
TEST_F(TextureManagerTest, FormatsTheDeviceLacksAreConvertedOrRefused) {
    Texture* converted = Textures()->Create(4, 4, FORMAT_RGB5, 1);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetFormat(), FORMAT_A8R8G8B8);
    EXPECT_NE(Reports().find("INFO: Image format is converted from 3 to 5!\n"), std::string::npos);
    converted->Release();

    EXPECT_EQ(Textures()->Create(4, 4, FORMAT_DXT3, 1), nullptr);
    const std::string log = Reports();
    EXPECT_NE(log.find("INFO: Image format is converted from 8 to -1!\n"), std::string::npos);
    EXPECT_NE(log.find("no texture can be made in format 8"), std::string::npos);
    EXPECT_EQ(Textures()->Count(), 0);
}

TEST_F(TextureManagerTest, RenderTargetsHoldTheirTexture) {
    // Before Init, the graphics manager's render target reports the default width of a new
    // RenderTarget. Init replaces it with the device's screen.
    EXPECT_EQ(Graphics()->GetRenderTarget()->GetWidth(), 800);
    ASSERT_TRUE(Graphics()->Init(nullptr));
    // The back buffer is the device's screen and has no texture.
    EXPECT_EQ(Graphics()->GetRenderTarget()->GetWidth(), 640);
    EXPECT_EQ(Graphics()->GetRenderTarget()->GetHeight(), 456);
    EXPECT_EQ(Graphics()->GetRenderTarget()->GetTexture(), nullptr);

    RenderTarget* target = new RenderTarget;
    EXPECT_EQ(target->GetWidth(), 800);
    EXPECT_EQ(target->GetHeight(), 600);
    EXPECT_EQ(target->GetTexture(), nullptr);

    // Create makes a one-level texture without alpha, held only by the target (reference count 1).
    target->Create(64, 32, FORMAT_A8R8G8B8);
    Texture* first = target->GetTexture();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(target->GetWidth(), 64);
    EXPECT_EQ(first->GetMipLevels(), 1);
    EXPECT_FALSE(first->GetUseAlpha());
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(Textures()->Count(), 1);

    target->Create(16, 16, FORMAT_R5G6B5);  // the old texture goes
    EXPECT_EQ(Textures()->Count(), 1);
    EXPECT_EQ(target->GetTexture()->GetFormat(), FORMAT_R5G6B5);
    // Deleting the target releases its texture, which empties the manager.
    delete target;
    EXPECT_EQ(Textures()->Count(), 0);
}

TEST_F(TextureManagerTest, SizesBeyondTheDevicesAreRefused) {
    ASSERT_TRUE(Graphics()->Init(nullptr));
    // The size limit comes from the device capability, 1,024 here, and a texture of exactly that
    // size is accepted.
    ASSERT_EQ(Graphics()->GetCapabilityInt(GraphicsManager::CAPABILITY_MAX_TEXTURE_WIDTH), 1024);
    Texture* largest = Textures()->Create(1024, 1024, FORMAT_A8R8G8B8, 1);
    ASSERT_NE(largest, nullptr);
    largest->Release();
    // Drains the reports, so each loop pass finds only its own error.
    Reports();
    struct Case {
        int width;
        int height;
    };
    // 65,537 would pass 16 bits as 1; 600 is raised to 1,024 first, 1,100 to 2,048.
    for (const Case c : {Case{1025, 8}, Case{8, 2048}, Case{65537, 4}, Case{0, 8}, Case{8, -4}}) {
        // Every case returns null and logs a TextureManager error, whether the side is too large,
        // zero or negative.
        EXPECT_EQ(Textures()->Create(c.width, c.height, FORMAT_A8R8G8B8, 1), nullptr) << c.width << "x" << c.height;
        EXPECT_NE(Reports().find("***ERROR: TextureManager: a texture of"), std::string::npos) << c.width;
    }
    Texture* raised = Textures()->Create(600, 8, FORMAT_A8R8G8B8, 0);
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetWidth(), 1024);
    EXPECT_EQ(Textures()->Create(1100, 8, FORMAT_A8R8G8B8, 0), nullptr);
    // A render target the device refuses has no texture and no size.
    RenderTarget target;
    target.Create(4096, 4096, FORMAT_R5G6B5);
    EXPECT_EQ(target.GetTexture(), nullptr);
    EXPECT_EQ(target.GetWidth(), 0);
    // Only the raised texture is registered; the refused render target added none.
    EXPECT_EQ(Textures()->Count(), 1);
    // The device refuses on its own too.
    EXPECT_EQ(Graphics()->CreateTexture(2048, 8, FORMAT_A8R8G8B8, 1, false), nullptr);
    EXPECT_NE(Reports().find("***ERROR: RenderDevice::CreateTexture: 2048 x 8 texels"), std::string::npos);
    raised->Release();
}

TEST_F(TextureManagerTest, DestroyingABoundTextureUnbindsItFirst) {
    Texture* texture = Textures()->Create(8, 8, FORMAT_A8R8G8B8, 1);
    // SetActiveTexture records the texture in stage 2's state and binds its handle on the device.
    // The log check below shows that a repeat with the same texture is filtered out by the cache.
    Graphics()->SetActiveTexture(2, texture, false);
    EXPECT_TRUE(Graphics()->IsTextureWithAlpha(2));
    RenderDevice* device = Graphics()->GetRenderDevice();
    EXPECT_EQ(device->GetBoundTexture(2), texture->GetHandle());
    HostGXClearLog();
    Graphics()->SetActiveTexture(2, texture, false);  // already cached: nothing reaches the device
    EXPECT_TRUE(HostGXGetLog().empty());

    // Releasing the last reference clears stage 2's state, its alpha flag and the device binding,
    // so no stage keeps the destroyed texture's handle.
    texture->Release();
    EXPECT_EQ(Graphics()->GetRenderStateComplex(RenderState::TEXTURE, 2).GetTexture(), nullptr);
    EXPECT_FALSE(Graphics()->IsTextureWithAlpha(2));
    EXPECT_EQ(device->GetBoundTexture(2), nullptr);
}

TEST_F(TextureManagerTest, ATextureStateBindsItsHandleThroughTheCache) {
    Texture* opaque = Textures()->Create(8, 8, FORMAT_R5G6B5, 1);
    // Stage 1's alpha flag follows the texture's UseAlpha, which is cleared here before binding.
    opaque->SetUseAlpha(false);
    Graphics()->ApplyState(RenderState(RenderState::TEXTURE, opaque, 1), false);
    EXPECT_EQ(Graphics()->GetRenderDevice()->GetBoundTexture(1), opaque->GetHandle());
    EXPECT_FALSE(Graphics()->IsTextureWithAlpha(1));
    // A TEXTURE state holding null unbinds stage 1 on the device.
    Graphics()->ApplyState(RenderState(RenderState::TEXTURE, static_cast<Texture*>(nullptr), 1), false);
    EXPECT_EQ(Graphics()->GetRenderDevice()->GetBoundTexture(1), nullptr);  // the white texture comes with start-up
    opaque->Release();
}

TEST_F(TextureManagerTest, ExitListsTheTexturesStillAlive) {
    Texture* texture = Textures()->Create(4, 4, FORMAT_A8R8G8B8, 1);
    texture->SetName("textures/left.tga");
    // The extra AddRef leaves two references, and Exit prints that count after the name.
    texture->AddRef();
    Reports();
    // Exit empties the list and logs each live texture with its reference count. The texture
    // object stays usable: the test still queries it and then releases both references.
    Textures()->Exit();
    EXPECT_EQ(Reports(), "TextureManager:\nTexture: textures/left.tga 2\n");
    EXPECT_EQ(Textures()->Count(), 0);
    // Name matching ignores case.
    EXPECT_TRUE(texture->HasName("TEXTURES/Left.TGA"));
    texture->Release();
    texture->Release();
}

// ---- Loading by name --------------------------------------------------------

namespace {

class TextureLoadTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        Files()->SetShortcut("<CP>", "common");
        Files()->SetShortcut("<PP>", "wii");
        GraphicsManager::Instance()->Init(nullptr);
        // Drops the messages logged at start-up, so each test sees only its own.
        Reports();
    }

    static TextureManager* Textures() { return TextureManager::Instance(); }

    // A true-colour TGA whose pixel (x, y) is 0xFF000000 | (y << 8) | x, plus `tag` in red.
    static std::vector<uint8_t> Picture(int w, int h, uint32_t tag = 0) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                pixels.push_back(0xFF000000u | (tag << 16) | static_cast<uint32_t>(y << 8) | static_cast<uint32_t>(x));
            }
        }
        return TgaFile::TrueColor(w, h, pixels, 32, true, false).Build();
    }

    // The (alpha, red, green, blue) of a texel of a 32-bit level in the processor's 4 x 4 tiles.
    static std::vector<int> Texel(const Texture* texture, int levelOffset, int levelWidth, int x, int y) {
        // Each 4 x 4 tile takes 64 bytes: 16 alpha-red pairs, then 16 green-blue pairs. For (5, 6)
        // in an 8-wide level, tilesX = 2 and the tile is (6/4)·2 + 5/4 = 3, at byte 192. Inside it
        // the index is 2·4 + 1 = 9, so the texel is bytes 192 + 18 and 19, then 192 + 50 and 51.
        const unsigned char* level = static_cast<TextureHandle*>(texture->GetHandle())->buffer + levelOffset;
        const int tilesX = (levelWidth + 3) / 4;
        const unsigned char* tile = level + ((y / 4) * tilesX + x / 4) * 64;
        const int inside = (y % 4) * 4 + x % 4;
        return {tile[inside * 2], tile[inside * 2 + 1], tile[32 + inside * 2], tile[32 + inside * 2 + 1]};
    }

    // Builds the exact warning the manager logs when a named load falls back to the placeholder.
    static std::string FailedLine(const char* name) {
        return std::string("***WARNING: Failed to load '") + name + "', using default texture instead!\n";
    }

    // The tests compare its steps with the number of file reads they expect.
    ProgressCounter progress;
};

}  // namespace

TEST_F(TextureLoadTest, LoadingTheSameFileSharesOneTexture) {
    disc.Write("common/textures/a.tga", Picture(8, 8));
    // Load normalises the path before looking it up: it resolves the shortcut, turns backslashes
    // into slashes and ignores case. Both spellings therefore reach the texture named
    // common/textures/a.tga.
    Texture* first = Textures()->Load("<CP>\\textures\\a.tga", 1);
    ASSERT_NE(first, nullptr);
    Texture* second = Textures()->Load("<CP>/TEXTURES/A.tga", 1);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetReferenceCount(), 2);
    EXPECT_EQ(first->GetName(), "common/textures/a.tga");
    EXPECT_EQ(Textures()->Count(), 1);
    EXPECT_EQ(progress.steps, 1);  // one file read
    EXPECT_TRUE(first->GetUseAlpha());
    // Picture's pixel (5, 6) is alpha 0xFF, red 0 (no tag), green 6 and blue 5.
    EXPECT_EQ(Texel(first, 0, 8, 5, 6), (std::vector<int>{0xFF, 0, 6, 5}));

    // Find matches the resolved name in any case and adds a reference, as the count of 3 shows.
    Texture* found = Textures()->Find("COMMON/textures/a.TGA");
    EXPECT_EQ(found, first);
    EXPECT_EQ(first->GetReferenceCount(), 3);
    EXPECT_EQ(Textures()->Get(0), first);
    EXPECT_EQ(Textures()->Get(1), nullptr);
    EXPECT_EQ(Textures()->Find("common/textures/b.tga"), nullptr);
    // ReleaseTexture takes a shortcut path and returns whether a texture of that name was
    // registered.
    EXPECT_TRUE(Textures()->ReleaseTexture("<CP>/textures/a.tga"));
    EXPECT_FALSE(Textures()->ReleaseTexture("<CP>/textures/b.tga"));
    first->Release();
    first->Release();
    // The texture stays registered until its final reference goes.
    EXPECT_EQ(Textures()->Count(), 1);
    first->Release();
    EXPECT_EQ(Textures()->Count(), 0);
    EXPECT_EQ(Textures()->FindIndex("common/textures/a.tga"), -1);
}

TEST_F(TextureLoadTest, AConvertedFileIsSharedUnderItsResolvedPath) {
    disc.Write("common/a.tga", Picture(4, 4));
    disc.Write("wii/a.wii", WiiFile::Words16(WiiFile::R5G6B5, 4, 4, std::vector<uint16_t>(16, 0x1234), true, true).Build());
    // A .tga path under <CP> is served by a .wii file of the same stem in the <PP> folder. The
    // texture takes that resolved name and the file's format.
    Texture* texture = Textures()->Load("<CP>/a.tga", 1);
    EXPECT_EQ(texture->GetName(), "wii/a.wii");
    EXPECT_EQ(texture->GetFormat(), FORMAT_R5G6B5);
    // Found again by the .tga path without reading anything: the files could not be read now.
    std::filesystem::remove(disc.HostPath("common/a.tga"));
    disc.Write("wii/a.wii", std::vector<uint8_t>(3, 0));
    EXPECT_EQ(Textures()->Load("<CP>/a.tga", 1), texture);
    // Only the first load read a file.
    EXPECT_EQ(progress.steps, 1);
    texture->Release();
    texture->Release();
}

TEST_F(TextureLoadTest, MipLevelsComeFromNumberedFiles) {
    disc.Write("common/water.tga", Picture(16, 16));
    disc.Write("common/water.tga1", Picture(8, 8, 1));
    disc.Write("common/water.tga2", Picture(4, 4, 2));
    disc.Write("common/water.tga4", Picture(1, 1, 4));  // after a gap: never read
    // With mip count 0, levels come from files that have the level number appended to the
    // extension, up to the first number that is absent.
    Texture* all = Textures()->Load("<CP>/water.tga", 0);
    // Five levels were possible; the files give three.
    EXPECT_EQ(all->GetMipLevels(), 3);
    EXPECT_EQ(static_cast<TextureHandle*>(all->GetHandle())->mipLevels, 3);
    // Level 1 follows level 0 (16 x 16 x 4 bytes) and holds the first file's pixels.
    EXPECT_EQ(Texel(all, 1024, 8, 3, 2), (std::vector<int>{0xFF, 1, 2, 3}));
    // Level 2 starts after level 1's 8 × 8 × 4 = 256 bytes, and its pixel (3, 3) carries tag 2 in
    // red.
    EXPECT_EQ(Texel(all, 1024 + 256, 4, 3, 3), (std::vector<int>{0xFF, 2, 3, 3}));
    all->Release();

    // A request for 2 levels stops after the .tga1 file, even though .tga2 exists.
    Texture* two = Textures()->Load("<CP>/water.tga", 2);
    EXPECT_EQ(two->GetMipLevels(), 2);
    two->Release();
    EXPECT_EQ(Textures()->CalcMipLevels(16, 16, 0), 5);
}

TEST_F(TextureLoadTest, MipMappedSizesAreRaisedToPowersOfTwo) {
    disc.Write("common/odd.tga", Picture(100, 60));
    // With one level, the TGA keeps its 100 × 60 size and is tiled as it is; a 100-wide level
    // spans (100 + 3) / 4 = 25 tiles a row.
    Texture* single = Textures()->Load("<CP>/odd.tga", 1);
    EXPECT_EQ(single->GetWidth(), 100);
    EXPECT_EQ(single->GetHeight(), 60);
    EXPECT_EQ(Texel(single, 0, 100, 99, 59), (std::vector<int>{0xFF, 0, 59, 99}));
    single->Release();

    disc.Write("common/odd.tga1", Picture(50, 30, 1));
    // Mip count 0 raises 100 × 60 to 128 × 64. Only .tga1 is present, so the chain has two levels.
    Texture* mipmapped = Textures()->Load("<CP>/odd.tga", 0);
    EXPECT_EQ(mipmapped->GetWidth(), 128);
    EXPECT_EQ(mipmapped->GetHeight(), 64);
    EXPECT_EQ(mipmapped->GetMipLevels(), 2);
    // The image keeps its place in the larger level, tile for tile.
    EXPECT_EQ(Texel(mipmapped, 0, 128, 0, 0), (std::vector<int>{0xFF, 0, 0, 0}));
    EXPECT_EQ(Texel(mipmapped, 0, 128, 99, 59), (std::vector<int>{0xFF, 0, 59, 99}));
    // Level 1 is 64 x 32; its 50 x 30 pixels are written one by one (not whole tiles).
    EXPECT_EQ(Texel(mipmapped, 128 * 64 * 4, 64, 49, 29), (std::vector<int>{0xFF, 1, 29, 49}));
    mipmapped->Release();
}

TEST_F(TextureLoadTest, AMissingFileGetsThePlaceholderEachTime) {
    disc.Write("common/misc_textures/missing.tga", Picture(4, 4, 9));
    // A file that cannot be found yields the texture made from common/misc_textures/missing.tga,
    // named MISSING_TEXTURE_NAME. Each further failure returns that same texture with one more
    // reference.
    Texture* first = Textures()->Load("textures/none.tga", 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), TextureManager::MISSING_TEXTURE_NAME);
    EXPECT_EQ(first->GetWidth(), 4);
    // Texel (1, 1) carries the placeholder file's tag 9 in red, which shows that the texture came
    // from that file.
    EXPECT_EQ(Texel(first, 0, 4, 1, 1), (std::vector<int>{0xFF, 9, 1, 1}));
    EXPECT_EQ(first->GetReferenceCount(), 2);  // the caller's and the manager's
    Texture* second = Textures()->Load("textures/none.tga", 1);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetReferenceCount(), 3);
    // The warning is logged on every failed Load, so it must appear twice.
    const std::string reports = Reports();
    const size_t firstWarning = reports.find(FailedLine("textures/none.tga"));
    ASSERT_NE(firstWarning, std::string::npos);
    EXPECT_NE(reports.find(FailedLine("textures/none.tga"), firstWarning + 1), std::string::npos);
    // Neither load counted a read step.
    EXPECT_EQ(progress.steps, 0);

    // The failure is not remembered: once the file is there it loads.
    disc.Write("textures/none.tga", Picture(2, 2));
    Texture* real = Textures()->Load("textures/none.tga", 1);
    EXPECT_NE(real, first);
    real->Release();
    first->Release();
    first->Release();
    Textures()->Exit();  // the manager lets go of its own reference
    EXPECT_EQ(Textures()->Count(), 0);
}

TEST_F(TextureLoadTest, WithoutThePlaceholderFileACheckerStandsIn) {
    // With no placeholder file either, a generated 8-wide checker is used: texel (0, 0) and texel
    // (4, 0) differ, and an error names the placeholder path.
    Texture* placeholder = Textures()->Load("<CP>/none.tga", 1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_NE(placeholder->GetHandle(), nullptr);
    EXPECT_EQ(placeholder->GetWidth(), 8);
    EXPECT_EQ(Texel(placeholder, 0, 8, 0, 0), (std::vector<int>{0xFF, 0xFF, 0, 0xFF}));
    EXPECT_EQ(Texel(placeholder, 0, 8, 4, 0), (std::vector<int>{0xFF, 0, 0, 0}));
    const std::string reports = Reports();
    EXPECT_NE(reports.find("***ERROR: TextureManager: the placeholder <CP>/misc_textures/missing.tga cannot be made "
                           "into a texture; a checker stands in"),
              std::string::npos);
    EXPECT_NE(reports.find(FailedLine("<CP>/none.tga")), std::string::npos);
    placeholder->Release();
}

TEST_F(TextureLoadTest, UnreadableAndUnsupportedFilesGetThePlaceholder) {
    disc.Write("common/misc_textures/missing.tga", Picture(4, 4));
    std::vector<uint8_t> truncated = Picture(8, 8);
    truncated.resize(40);
    disc.Write("common/cut.tga", truncated);
    disc.Write("common/dxt3.wii", WiiFile::Compressed(WiiFile::DXT3, 4, 4, std::vector<uint8_t>(16), true).Build());
    std::vector<uint8_t> garbage(64, 0xEE);
    disc.Write("common/good.tga", Picture(8, 8));
    disc.Write("common/good.tga1", garbage);  // a damaged level file ends the chain

    // A TGA cut to 40 bytes cannot be loaded and falls back to the placeholder.
    Texture* cut = Textures()->Load("<CP>/cut.tga", 1);
    EXPECT_EQ(cut->GetName(), TextureManager::MISSING_TEXTURE_NAME);
    EXPECT_NE(Reports().find(FailedLine("<CP>/cut.tga")), std::string::npos);

    // The device has no such format and none to convert it to: refused, never passed on.
    Texture* dxt3 = Textures()->Load("<CP>/dxt3.wii", 1);
    // Both failed loads return the same placeholder texture.
    EXPECT_EQ(dxt3, cut);
    const std::string reports = Reports();
    EXPECT_NE(reports.find("INFO: Image format is converted from 8 to -1!\n"), std::string::npos);
    EXPECT_NE(reports.find("no texture can be made in format 8"), std::string::npos);
    EXPECT_NE(reports.find(FailedLine("<CP>/dxt3.wii")), std::string::npos);

    // The damaged .tga1 ends the chain, leaving a single level despite mip count 0.
    Texture* good = Textures()->Load("<CP>/good.tga", 0);
    EXPECT_EQ(good->GetName(), "common/good.tga");
    EXPECT_EQ(good->GetMipLevels(), 1);
    good->Release();
    cut->Release();
    dxt3->Release();
}

TEST_F(TextureLoadTest, DelayedLoadingFillsTheStubsInPlace) {
    disc.Write("common/misc_textures/missing.tga", Picture(4, 4));
    disc.Write("common/ground.tga", Picture(16, 8));
    disc.Write("common/ground.tga1", Picture(8, 4, 1));
    disc.Write("common/rock.tga", Picture(4, 4));
    disc.Write("common/rock.tga1", Picture(2, 2, 1));
    // With delayed loading on, Load registers a 1 × 1 stub without a handle and reads nothing.
    // LoadDelayedData later fills each stub in place, so the pointers callers already hold stay
    // the same.
    Textures()->EnableDelayedLoading(true);
    EXPECT_TRUE(Textures()->IsDelayedLoadingEnabled());

    Texture* ground = Textures()->Load("<CP>/ground.tga", 0);
    Texture* rock = Textures()->Load("<CP>/rock.tga", 1);
    EXPECT_EQ(ground->GetHandle(), nullptr);
    EXPECT_EQ(ground->GetWidth(), 1);
    EXPECT_EQ(ground->GetHeight(), 1);
    EXPECT_EQ(Textures()->Load("<CP>/ground.tga", 0), ground);
    EXPECT_EQ(ground->GetReferenceCount(), 2);
    // A missing file gets the placeholder at once, even before the delayed data is loaded.
    Texture* missing = Textures()->Load("<CP>/nothing.tga", 0);
    EXPECT_EQ(missing->GetName(), TextureManager::MISSING_TEXTURE_NAME);
    // In the delayed case the warning ends with a line feed of its own.
    EXPECT_NE(Reports().find("***WARNING: Failed to load '<CP>/nothing.tga', using default texture instead!\n\n"),
              std::string::npos);
    EXPECT_EQ(progress.steps, 0);

    // Fills the two stubs. Rock asked for one level, so it keeps one even though rock.tga1 exists.
    Textures()->LoadDelayedData(true);
    EXPECT_NE(ground->GetHandle(), nullptr);
    EXPECT_EQ(ground->GetWidth(), 16);
    EXPECT_EQ(ground->GetMipLevels(), 2);
    // Level 1 follows 16 × 8 × 4 = 512 bytes, and its pixel (7, 3) carries tag 1.
    EXPECT_EQ(Texel(ground, 16 * 8 * 4, 8, 7, 3), (std::vector<int>{0xFF, 1, 3, 7}));
    EXPECT_EQ(rock->GetMipLevels(), 1);
    EXPECT_EQ(progress.steps, 2);
    // Every level file was announced to the preloader; the one nobody read is still there.
    EXPECT_TRUE(FilePreloader::Instance()->Contains("common/rock.tga1"));

    // A stub whose file has gone stays a stub.
    Texture* late = Textures()->Load("<CP>/rock.tga", 1);
    // Loading a name that is already registered returns the stub that is there.
    EXPECT_EQ(late, rock);
    disc.Write("common/later.tga", Picture(4, 4));
    Texture* later = Textures()->Load("<CP>/later.tga", 1);
    std::filesystem::remove(disc.HostPath("common/later.tga"));
    // later.tga is removed before the fill, so its stub keeps no handle and a message names the
    // file.
    Textures()->LoadDelayedData(false);
    EXPECT_EQ(later->GetHandle(), nullptr);
    EXPECT_NE(Reports().find("Failed to load 'common/later.tga', the texture stays empty"), std::string::npos);
    // Ground and rock each took two references by being loaded twice.
    for (Texture* texture : {ground, ground, rock, rock, missing, later}) {
        texture->Release();
    }
}

TEST_F(TextureLoadTest, ALockedTextureTakesNoSecondLock) {
    Texture* texture = Textures()->Create(8, 8, FORMAT_A8R8G8B8, 1);
    // Lock hands out level 0 as a packed image whose stride is 8 pixels × 4 bytes = 32. While that
    // lock is held, a second Lock returns null and logs a LockedImage message.
    Image* level = texture->Lock(IRect(), LOCKFLAG_SAFE, 0);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsPacked());
    EXPECT_EQ(level->GetStride(), 32);
    EXPECT_EQ(texture->Lock(IRect(), LOCKFLAG_SAFE, 0), nullptr);
    EXPECT_EQ(Reports().rfind("LockedImage: ", 0), 0u);
    // Filling while locked uploads nothing.
    Image image;
    image.Create(8, 8, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    std::memset(image.GetPixels(), 0x55, static_cast<size_t>(image.GetPixelBytes()));
    // A Fill during the lock leaves the handle's buffer alone; after Unlock, the same Fill writes
    // 0x55 into it.
    texture->Fill(&image, 0, IRect(), IVector2(0, 0));
    EXPECT_NE(static_cast<TextureHandle*>(texture->GetHandle())->buffer[0], 0x55);
    texture->Unlock();
    EXPECT_FALSE(texture->IsLocked());
    EXPECT_EQ(texture->Lock(IRect(), LOCKFLAG_SAFE, 1), nullptr);  // no such level
    texture->Fill(&image, 0, IRect(), IVector2(0, 0));
    EXPECT_EQ(static_cast<TextureHandle*>(texture->GetHandle())->buffer[0], 0x55);
    texture->Release();
}

TEST_F(TextureLoadTest, FillConvertsAndHandsOverThePalette) {
    // An 8-bit image: indices copied, its palette shared through the palette manager.
    Image indexed;
    indexed.Create(8, 4, FORMAT_I8, false, PALETTEFORMAT_NONE);
    for (int i = 0; i < 32; ++i) {
        indexed.GetPixels()[i] = static_cast<unsigned char>(i);
    }
    std::memset(indexed.GetPalette(), 0x40, static_cast<size_t>(indexed.GetPaletteBytes()));
    // Create from an I8 image copies the indices into one 8 × 4 tile, whose rows are plain, so
    // byte 9 holds index 9.
    Texture* texture = Textures()->Create(&indexed);
    ASSERT_NE(texture, nullptr);
    TextureHandle* handle = static_cast<TextureHandle*>(texture->GetHandle());
    EXPECT_EQ(handle->buffer[9], 9);  // one 8 x 4 tile: plain rows
    EXPECT_EQ(handle->lut, 0);
    texture->Release();

    // RGB5 is made as 32-bit: converted, then tiled.
    Image rgb5;
    rgb5.Create(4, 4, FORMAT_RGB5, false, PALETTEFORMAT_NONE);
    std::memset(rgb5.GetPixels(), 0, static_cast<size_t>(rgb5.GetPixelBytes()));
    const uint16_t red = 0x7C00;  // 5 bits of red
    // Pixel (2, 1) of a 4-wide 16-bit image sits at byte (1 × 4 + 2) × 2 = 12.
    std::memcpy(rgb5.GetPixels() + (1 * 4 + 2) * 2, &red, 2);
    Texture* converted = Textures()->Create(&rgb5);
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetFormat(), FORMAT_A8R8G8B8);
    const std::vector<int> texel = Texel(converted, 0, 4, 2, 1);
    // Red 31 widened to 8 bits comes out at 0xF0 or above, and green stays 0.
    EXPECT_GE(texel[1], 0xF0);
    EXPECT_EQ(texel[2], 0);
    converted->Release();

    // An image of another supported format than the texture's is refused.
    Texture* target = Textures()->Create(4, 4, FORMAT_R5G6B5, 1);
    Image wide;
    wide.Create(4, 4, FORMAT_A8R8G8B8, true, PALETTEFORMAT_NONE);
    std::memset(wide.GetPixels(), 0, static_cast<size_t>(wide.GetPixelBytes()));
    // Fill does not convert between two formats the device supports; it logs a message naming the
    // image's format instead.
    target->Fill(&wide, 0, IRect(), IVector2(0, 0));
    EXPECT_NE(Reports().find("Texture::Fill: a 5 image does not fit texture"), std::string::npos);
    target->Release();
    // A null image and an empty list of images both give null.
    EXPECT_EQ(Textures()->Create(static_cast<Image*>(nullptr)), nullptr);
    EXPECT_EQ(Textures()->Create(std::vector<Image*>()), nullptr);
}

TEST_F(TextureLoadTest, TheSampleDiscCarriesThePlaceholder) {
    // With the disc root pointed at the sample disc, the placeholder file is found there. No
    // checker is generated, and the 32 × 32 file is used.
    HostGetConfig().discRoot = ZORVELLO_SAMPLE_DISC;
    Texture* placeholder = Textures()->Load("<CP>/textures/not_on_the_disc.tga", 1);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(Reports().find("a checker stands in"), std::string::npos);
    EXPECT_EQ(placeholder->GetWidth(), 32);
    EXPECT_EQ(placeholder->GetHeight(), 32);
    // Magenta and black squares of 8 pixels.
    EXPECT_EQ(Texel(placeholder, 0, 32, 0, 0), (std::vector<int>{0xFF, 0xFF, 0, 0xFF}));
    EXPECT_EQ(Texel(placeholder, 0, 32, 8, 0), (std::vector<int>{0xFF, 0, 0, 0}));
    EXPECT_EQ(Texel(placeholder, 0, 32, 8, 8), (std::vector<int>{0xFF, 0xFF, 0, 0xFF}));
    placeholder->Release();
}
