#include <gtest/gtest.h>

#include <vector>

#include "Console/GX.h"
#include "HostTest.h"
#include "Library/Graphics/wii/PaletteManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Graphics/wii/TextureHandle.h"
#include "Library/Util/Rect.h"

namespace {

class RenderDeviceTest : public HostTest {
protected:
    static std::vector<uint32_t> Palette(unsigned char red) { return std::vector<uint32_t>(256, red); }

    RenderDevice device;
};

}  // namespace

TEST_F(RenderDeviceTest, TokensRebuildThirtyTwoBitsFromTheSixteenReadBack) {
    EXPECT_EQ(device.SetToken(), 0u);
    EXPECT_EQ(device.SetToken(), 1u);
    EXPECT_EQ(GXReadDrawSync(), 1);
    EXPECT_EQ(device.GetToken(), 1u);
    EXPECT_TRUE(device.TokenReached(1));
    EXPECT_FALSE(device.TokenReached(2));
    EXPECT_TRUE(device.TokenReached(1 + 16385));  // that far ahead counts as passed

    GXSetDrawSync(0xFFF0);
    EXPECT_EQ(device.GetToken(), 0xFFF0u);
    GXSetDrawSync(0x0010);  // wrapped
    EXPECT_EQ(device.GetToken(), 0x10010u);
    EXPECT_TRUE(device.TokenReached(0x10000));
    device.WaitForToken(0x10010, "test");  // returns at once: the processor is there
}

TEST_F(RenderDeviceTest, TexturesAreMadeBoundAndDestroyed) {
    void* handle = device.CreateTexture(8, 8, FORMAT_A8R8G8B8, 1, false);
    ASSERT_NE(handle, nullptr);
    TextureHandle* texture = static_cast<TextureHandle*>(handle);
    EXPECT_EQ(texture->width, 8);
    HostGXClearLog();

    device.SetActiveTexture(3, handle);
    EXPECT_EQ(device.GetBoundTexture(3), texture);
    EXPECT_TRUE(device.IsSamplerDirty(3));
    EXPECT_EQ(HostGXFind(HOST_GX_GXLoadTexObj).size(), 1u);
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP3)->image, texture->buffer);
    device.SetActiveTexture(3, handle);  // already bound
    EXPECT_EQ(HostGXFind(HOST_GX_GXLoadTexObj).size(), 1u);

    IRect whole;
    int pitch = 0;
    EXPECT_EQ(device.LockTexture(handle, 0, whole, LOCKFLAG_SAFE, pitch), texture->buffer);
    EXPECT_EQ(pitch, 32);
    device.UnlockTexture(handle, 0);
    EXPECT_EQ(HostDCGetFlushCount(), 1);

    device.DestroyTexture(handle);
    EXPECT_EQ(device.GetBoundTexture(3), nullptr);
    device.DestroyTexture(nullptr);
}

TEST_F(RenderDeviceTest, PalettesAreSharedAndGivenBack) {
    void* first = device.CreateTexture(8, 4, FORMAT_I8, 1, false);
    void* second = device.CreateTexture(8, 4, FORMAT_I8, 1, false);
    const std::vector<uint32_t> grey = Palette(0x80);
    const std::vector<uint32_t> white = Palette(0xFF);
    PaletteManager* palettes = PaletteManager::Instance();

    device.SetPalette(first, grey.data());
    device.SetPalette(second, grey.data());
    EXPECT_EQ(static_cast<TextureHandle*>(first)->lut, 0);
    EXPECT_EQ(static_cast<TextureHandle*>(second)->lut, 0);
    EXPECT_EQ(palettes->GetRefCounter(0), 2);
    EXPECT_EQ(static_cast<TextureHandle*>(first)->texObj.tlutName, 0u);

    // Filling the same palette again does not count the texture twice.
    device.SetPalette(first, grey.data());
    EXPECT_EQ(palettes->GetRefCounter(0), 2);

    // Another palette moves the texture to another slot and lets go of the old one.
    device.SetPalette(first, white.data());
    EXPECT_EQ(static_cast<TextureHandle*>(first)->lut, 1);
    EXPECT_EQ(palettes->GetRefCounter(0), 1);
    EXPECT_EQ(palettes->GetRefCounter(1), 1);

    // A destroyed texture gives its slot back.
    device.DestroyTexture(first);
    EXPECT_EQ(palettes->GetRefCounter(1), 0);
    device.DestroyTexture(second);
    EXPECT_EQ(palettes->Count(), 0);
}

TEST_F(RenderDeviceTest, CapabilitiesAndFormatsOfThisDevice) {
    for (int capability = 0; capability < 16; ++capability) {
        const bool supported = capability == 0 || capability == 3 || capability == 4 || capability == 5 ||
                               capability == 8;
        EXPECT_EQ(device.Supports(capability), supported) << capability;
    }
    EXPECT_EQ(device.GetCapabilityInt(9), 1024);
    EXPECT_EQ(device.GetCapabilityInt(10), 1024);
    EXPECT_EQ(device.GetCapabilityInt(11), 16);
    EXPECT_EQ(device.GetCapabilityInt(12), 8);
    EXPECT_EQ(device.GetCapabilityInt(7), 0);
    for (ImageFormat format : {FORMAT_I8, FORMAT_R5G6B5, FORMAT_RGB5A3, FORMAT_A8R8G8B8, FORMAT_DXT1}) {
        EXPECT_TRUE(device.SupportsFormat(format)) << format;
    }
    for (ImageFormat format : {FORMAT_I4, FORMAT_RGB5, FORMAT_L8, FORMAT_DXT3, FORMAT_DXT5}) {
        EXPECT_FALSE(device.SupportsFormat(format)) << format;
    }
}

TEST_F(RenderDeviceTest, EachPresentedFrameIsAFrameOfTheGraphicsLog) {
    device.Init();
    const u32 first = HostGXGetFrame();
    GXFlush();
    device.Present();
    EXPECT_EQ(HostGXGetFrame(), first + 1);
    EXPECT_EQ(HostGXFrameCount(HOST_GX_GXFlush), 0);
    EXPECT_EQ(HostGXFind(HOST_GX_GXFlush).back().frame, first);
}
