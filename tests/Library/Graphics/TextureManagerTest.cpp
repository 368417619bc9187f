#include <gtest/gtest.h>

#include <string>

#include "Console/GX.h"
#include "HostTest.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Graphics/wii/TextureHandle.h"

namespace {

class TextureManagerTest : public HostTest {
protected:
    static TextureManager* Textures() { return TextureManager::Instance(); }
    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }
};

}  // namespace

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
    EXPECT_EQ(Textures()->CalcMipLevels(256, 256, 0), 9);
    EXPECT_EQ(Textures()->CalcMipLevels(256, 4, 0), 3);
    EXPECT_EQ(Textures()->CalcMipLevels(256, 256, 2), 2);

    int bytes = 0;
    Textures()->GetStatistics(bytes);
    EXPECT_EQ(bytes, single->GetTotalBytes() + mipmapped->GetTotalBytes());
    EXPECT_EQ(single->GetTotalBytes(), 100 * 60 * 4);

    single->Release();
    EXPECT_EQ(Textures()->Count(), 1);
    EXPECT_EQ(Textures()->FindIndex(mipmapped), 0);
    mipmapped->Release();
    EXPECT_EQ(Textures()->Count(), 0);
}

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
    delete target;
    EXPECT_EQ(Textures()->Count(), 0);
}

TEST_F(TextureManagerTest, DestroyingABoundTextureUnbindsItFirst) {
    Texture* texture = Textures()->Create(8, 8, FORMAT_A8R8G8B8, 1);
    Graphics()->SetActiveTexture(2, texture, false);
    EXPECT_TRUE(Graphics()->IsTextureWithAlpha(2));
    RenderDevice* device = Graphics()->GetRenderDevice();
    EXPECT_EQ(device->GetBoundTexture(2), texture->GetHandle());
    HostGXClearLog();
    Graphics()->SetActiveTexture(2, texture, false);  // already cached: nothing reaches the device
    EXPECT_TRUE(HostGXGetLog().empty());

    texture->Release();
    EXPECT_EQ(Graphics()->GetRenderStateComplex(RenderState::TEXTURE, 2).GetTexture(), nullptr);
    EXPECT_FALSE(Graphics()->IsTextureWithAlpha(2));
    EXPECT_EQ(device->GetBoundTexture(2), nullptr);
}

TEST_F(TextureManagerTest, ATextureStateBindsItsHandleThroughTheCache) {
    Texture* opaque = Textures()->Create(8, 8, FORMAT_R5G6B5, 1);
    opaque->SetUseAlpha(false);
    Graphics()->ApplyState(RenderState(RenderState::TEXTURE, opaque, 1), false);
    EXPECT_EQ(Graphics()->GetRenderDevice()->GetBoundTexture(1), opaque->GetHandle());
    EXPECT_FALSE(Graphics()->IsTextureWithAlpha(1));
    Graphics()->ApplyState(RenderState(RenderState::TEXTURE, static_cast<Texture*>(nullptr), 1), false);
    EXPECT_EQ(Graphics()->GetRenderDevice()->GetBoundTexture(1), nullptr);  // the white texture comes with start-up
    opaque->Release();
}

TEST_F(TextureManagerTest, ExitListsTheTexturesStillAlive) {
    Texture* texture = Textures()->Create(4, 4, FORMAT_A8R8G8B8, 1);
    texture->SetName("textures/left.tga");
    texture->AddRef();
    Reports();
    Textures()->Exit();
    EXPECT_EQ(Reports(), "TextureManager:\nTexture: textures/left.tga 2\n");
    EXPECT_EQ(Textures()->Count(), 0);
    EXPECT_TRUE(texture->HasName("TEXTURES/Left.TGA"));
    texture->Release();
    texture->Release();
}
