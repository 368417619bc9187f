/*
 * Checks ExtendedSpriteManager, which works on top of the started GraphicsManager and
 * SpriteManager singletons. The tests cover the visible extent of the 800 x 600 virtual screen and
 * the inverses of the sprite manager's pointer and world-to-screen transforms. They also cover hit
 * tests and rendering of a sprite under a parent's offset, scale, rotation and opacity. Every test
 * runs twice through the boolean parameter, once on a standard and once on a wide display.
 * Rendering is checked by reading back the sprite manager's batch mesh after EndRender.
 */
#include <gtest/gtest.h>

#include "Console/Host/Host.h"
#include "HostTest.h"
#include "Library/Graphics/ExtendedSpriteManager.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/Sprite.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Graphics/VertexUnit.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Util/Rect.h"

namespace {

// A started graphics and sprite manager on a 4:3 or 16:9 display.
class ExtendedSpriteManagerTest : public HostTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Set before Init, so the managers start on the chosen aspect.
        HostGetConfig().wideScreen = GetParam();
        // ASSERT ends SetUp, and so the test, if either manager fails to start.
        ASSERT_TRUE(Graphics()->Init(nullptr));
        ASSERT_TRUE(Sprites()->Init());
    }

    static GraphicsManager* Graphics() { return GraphicsManager::Instance(); }
    static SpriteManager* Sprites() { return SpriteManager::Instance(); }
    static ExtendedSpriteManager* Extended() { return ExtendedSpriteManager::Instance(); }

    // Vertex `index` of the frame's batch buffer, after EndRender.
    static Mesh2d::Vertex BufferVertex(int index) {
        VertexUnit* unit = Sprites()->GetRenderMesh()->GetVertexUnit();
        // The unit is locked read-only, and the vertex is copied out before Unlock so nothing
        // keeps pointing into the locked data.
        unit->Lock(0, 0, -1, LOCKFLAG_READONLY);
        const Mesh2d::Vertex vertex = static_cast<const Mesh2d::Vertex*>(unit->GetLockedData())[index];
        unit->Unlock();
        return vertex;
    }
};

}  // namespace

TEST_P(ExtendedSpriteManagerTest, TheExtentIsTheVisibleVirtualScreen) {
    const bool wide = GetParam();
    // The height stays 600 and the width follows the display: 600 × 16/9 ≈ 1066.667 on wide, with
    // the extra 266.667 split evenly so x starts at -133.333.
    const FRect extent = Extended()->GetVirtualScreenExtent();
    EXPECT_NEAR(extent.x, wide ? -133.333f : 0.0f, 1e-2f);
    EXPECT_NEAR(extent.y, 0.0f, 1e-4f);
    EXPECT_NEAR(extent.width, wide ? 1066.667f : 800.0f, 1e-2f);
    EXPECT_NEAR(extent.height, 600.0f, 1e-3f);
}

TEST_P(ExtendedSpriteManagerTest, VirtualScreenToPointerUndoesPointerToVirtualScreen) {
    // The points include fractions and one left of the frame (x = -30), and all of them must
    // round-trip.
    const Vector2 pixels[] = {{0.0f, 0.0f}, {640.0f, 456.0f}, {320.0f, 228.0f}, {17.5f, 400.25f}, {-30.0f, 500.0f}};
    for (const Vector2& pixel : pixels) {
        Vector2 point = pixel;
        Sprites()->TransformPointerToVirtualScreenCoordinates(point);
        Extended()->TransformVirtualScreenCoordinatesToPointer(point);
        EXPECT_NEAR(point.x, pixel.x, 1e-3f);
        EXPECT_NEAR(point.y, pixel.y, 1e-3f);
    }
    // The virtual screen's own left edge lies a eighth into a wide frame.
    Vector2 left(0.0f, 600.0f);
    // On wide, the 800 units cover 800 / 1066.667 = 0.75 of the 640-pixel frame, which is 480
    // pixels and leaves 80 on each side; the bottom edge y = 600 maps to pixel row 456.
    Extended()->TransformVirtualScreenCoordinatesToPointer(left);
    EXPECT_NEAR(left.x, GetParam() ? 80.0f : 0.0f, 1e-3f);
    EXPECT_NEAR(left.y, 456.0f, 1e-3f);
}

TEST_P(ExtendedSpriteManagerTest, AScreenPointGoesBackToTheWorldPointShownThere) {
    Matrix4 view = Matrix4::CreateRotationY(0.3f) * Matrix4::CreateTranslation(5.0f, -2.0f, 40.0f);
    Matrix4 projection;
    projection.BuildPerspective(Math::PI / 4.0f, 4.0f / 3.0f, 2.0f, 2000.0f, true);
    Graphics()->SetMatrix(view, MATRIXSTACK_VIEW);
    Graphics()->SetMatrix(projection, MATRIXSTACK_PROJECTION);
    const Vector3 worlds[] = {{0.0f, 0.0f, 0.0f}, {3.0f, 1.5f, -4.0f}, {-10.0f, 6.0f, 12.0f}};
    for (const Vector3& world : worlds) {
        Vector2 screen;
        Sprites()->TransformWorldToScreenCoordinates(world, screen);
        // The z from transforming through the view stack is the depth handed back, so the inverse
        // can rebuild the world point along that pixel's ray.
        const Vector3 device = Graphics()->Transform(world, MATRIXSTACK_VIEW);
        Vector3 back;
        Extended()->TransformScreenToWorldCoordinates(screen, back, device.z);
        EXPECT_NEAR(back.x, world.x, 1e-2f);
        EXPECT_NEAR(back.y, world.y, 1e-2f);
        EXPECT_NEAR(back.z, world.z, 1e-2f);
    }
    // Without a view or projection the top-left pixel is the device corner (-1, 1).
    Graphics()->SetMatrix(Matrix4::IDENTITY, MATRIXSTACK_VIEW);
    Graphics()->SetMatrix(Matrix4::IDENTITY, MATRIXSTACK_PROJECTION);
    Vector3 corner;
    // With identity matrices the result is the device position itself, and z is taken straight
    // from the argument.
    Extended()->TransformScreenToWorldCoordinates(Vector2(0.0f, 0.0f), corner, 0.25f);
    EXPECT_EQ(corner, Vector3(-1.0f, 1.0f, 0.25f));
}

TEST_P(ExtendedSpriteManagerTest, AHitTestUnderAParentsPlacementLeavesTheSpriteAsItWas) {
    // A 10 × 10 sprite at (100, 100), doubled in width and turned by 0.1.
    QuadSprite sprite(Vector2(10.0f, 10.0f));
    sprite.SetPosition(100.0f, 100.0f);
    sprite.SetScale(2.0f, 1.0f);
    sprite.SetRotation(0.1f);
    sprite.Update(0.0f);
    // Moved by (50, 0), twice as wide again (40 x 10) and turned back to 0.
    const Vector2 offset(50.0f, 0.0f);
    const Vector2 scale(2.0f, 1.0f);
    // Under the parent it spans x 150..190 (100 + 50, and a width of 10 × 2 × 2 = 40), so 189
    // hits, 191 misses, and the unparented spot 105 misses.
    EXPECT_TRUE(Extended()->Contains(&sprite, Vector2(189.0f, 105.0f), offset, scale, -0.1f));
    EXPECT_FALSE(Extended()->Contains(&sprite, Vector2(191.0f, 105.0f), offset, scale, -0.1f));
    EXPECT_FALSE(Extended()->Contains(&sprite, Vector2(105.0f, 105.0f), offset, scale, -0.1f));
    // Afterwards the sprite on its own still contains 105, and its position, scale and rotation
    // read back unchanged.
    EXPECT_TRUE(sprite.Contains(105.0f, 105.0f));
    EXPECT_EQ(sprite.GetPosition(), Vector2(100.0f, 100.0f));
    EXPECT_EQ(sprite.GetScale(), Vector2(2.0f, 1.0f));
    EXPECT_EQ(sprite.GetRotation(), 0.1f);
    EXPECT_TRUE(sprite.IsDirty());  // put back through the setters
    // A null sprite is never hit.
    EXPECT_FALSE(Extended()->Contains(nullptr, Vector2(0.0f, 0.0f), offset, scale, 0.0f));
}

TEST_P(ExtendedSpriteManagerTest, ASpriteIsDrawnUnderTheParentsPlacementAndOpacity) {
    Texture* texture = TextureManager::Instance()->Create(8, 8, FORMAT_A8R8G8B8, 1);
    ImageSprite sprite(texture);
    sprite.SetPosition(10.0f, 20.0f);
    // The corners differ (0.8 then 0.2), so the checks can tell whose alpha a vertex carries.
    sprite.SetAlphas(0.8f, 0.2f, 0.2f, 0.2f);
    const float before = sprite.GetColor(0).alpha;  // 0.8 as stored in a byte
    Sprites()->BeginRender();
    // Offset (100, 0), scale 2, no turn and opacity 0.5; the second call goes through the Sprite*
    // overload with no opacity argument.
    Extended()->Render(&sprite, Vector2(100.0f, 0.0f), Vector2(2.0f, 2.0f), 0.0f, 0.5f);
    Extended()->Render(static_cast<Sprite*>(&sprite), Vector2(0.0f, 200.0f), Vector2(1.0f, 1.0f), 0.0f);
    Sprites()->EndRender();

    // First quad: moved, doubled, at half the top-left corner's alpha.
    EXPECT_EQ(BufferVertex(0).position, Vector3(110.0f, 20.0f, 0.0f));
    // Vertex 2 is the far corner: 8 × 2 = 16 added to (110, 20) gives (126, 36).
    EXPECT_EQ(BufferVertex(2).position, Vector3(126.0f, 36.0f, 0.0f));
    for (int vertex = 0; vertex < 4; ++vertex) {
        // The low byte of the packed colour holds alpha, and all four corners get 0.5 × the
        // top-left alpha rather than their own.
        EXPECT_EQ(BufferVertex(vertex).color & 0xFFu, Mesh2d::PackComponent(0.5f * before)) << vertex;
    }
    // Second quad: moved only, with every corner at the top-left corner's old alpha.
    EXPECT_EQ(BufferVertex(4).position, Vector3(10.0f, 220.0f, 0.0f));
    // Vertex 7 is the last corner of the second quad.
    EXPECT_EQ(BufferVertex(7).color & 0xFFu, Mesh2d::PackComponent(before));
    // Position and scale are restored, and corner 1, set to 0.2 above, now reads the top-left
    // alpha.
    EXPECT_EQ(sprite.GetPosition(), Vector2(10.0f, 20.0f));
    EXPECT_EQ(sprite.GetScale(), Vector2(1.0f, 1.0f));
    EXPECT_EQ(sprite.GetColor(0).alpha, before);
    EXPECT_EQ(sprite.GetColor(1).alpha, before);
    // The texture came from TextureManager::Create and is released here.
    texture->Release();
}

// false runs as Standard and true as Wide, and that value goes into wideScreen in SetUp.
INSTANTIATE_TEST_SUITE_P(Aspects, ExtendedSpriteManagerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Standard"; });
