/*
 * Checks how sprites turn position, anchor, scale, rotation, colours and texture rectangles into
 * the four corners of their mesh, and how FrameSprite, SpriteGroup and Mesh2d build on that.
 * MakeTexture keeps the A8R8G8B8 texture it creates so TearDown can release it. Corner and
 * ExpectCorners read mesh positions, within 1e-4, in the order top-left, top-right, bottom-right,
 * bottom-left. Tests that render also start SpriteManager and wrap Render in a BeginRender and
 * EndRender pair.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "HostTest.h"
#include "Library/Graphics/Anchor2d.h"
#include "Library/Graphics/FrameSprite.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/Sprite.h"
#include "Library/Graphics/SpriteGroup.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/Texture.h"
#include "Library/Graphics/TextureManager.h"
#include "Library/Math/MathUtil.h"

namespace {

class SpriteTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    }
    void TearDown() override {
        // Only tests that called MakeTexture hold a texture to release.
        if (texture) {
            texture->Release();
        }
        HostTest::TearDown();
    }

    Texture* MakeTexture(int width, int height) {
        texture = TextureManager::Instance()->Create(width, height, FORMAT_A8R8G8B8, 1);
        return texture;
    }

    static Vector2 Corner(const QuadSprite& sprite, int vertex) {
        const Vector3& position = sprite.GetMesh()->vertices[vertex].position;
        return Vector2(position.x, position.y);
    }

    static void ExpectCorners(const QuadSprite& sprite, const Vector2 (&expected)[4]) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(Corner(sprite, i).x, expected[i].x, 1e-4f) << "vertex " << i;
            EXPECT_NEAR(Corner(sprite, i).y, expected[i].y, 1e-4f) << "vertex " << i;
        }
    }

    Texture* texture = nullptr;
};

}  // namespace

TEST_F(SpriteTest, AQuadsCornersFollowPositionAnchorAndScale) {
    QuadSprite sprite(Vector2(100.0f, 50.0f));
    sprite.SetPosition(10.0f, 20.0f);
    // Update returns true when it rebuilt the corners; with the default top-left anchor the 100 by
    // 50 quad spans (10, 20) to (110, 70).
    EXPECT_TRUE(sprite.Update(0.0f));
    ExpectCorners(sprite, {Vector2(10, 20), Vector2(110, 20), Vector2(110, 70), Vector2(10, 70)});
    EXPECT_FALSE(sprite.IsDirty());
    EXPECT_FALSE(sprite.Update(0.0f));  // nothing changed

    sprite.SetAnchor(Anchor2d::CENTER);
    sprite.SetScale(2.0f, 0.5f);
    // The centre anchor (50, 25) scaled by 2 and 0.5 becomes (100, 12.5), so x runs from 10 - 100
    // = -90 to 110 and y from 20 - 12.5 = 7.5 to 32.5.
    EXPECT_TRUE(sprite.Update(0.0f));
    ExpectCorners(sprite, {Vector2(-90, 7.5f), Vector2(110, 7.5f), Vector2(110, 32.5f), Vector2(-90, 32.5f)});
    // The mesh keeps its z and colours.
    EXPECT_EQ(sprite.GetMesh()->vertices[2].position.z, 0.0f);
    EXPECT_EQ(sprite.GetMesh()->vertices[2].color, 0xFFFFFFFFu);
}

TEST_F(SpriteTest, APositiveRotationTurnsClockwiseOnTheScreen) {
    QuadSprite sprite(Vector2(10.0f, 4.0f));
    sprite.SetPosition(100.0f, 100.0f);
    sprite.SetRotation(Math::PI / 2.0f);
    // Relative to the anchor, (10, 0) turns to (0, 10) and (10, 4) to (-4, 10), giving (100, 110)
    // and (96, 110) about the position.
    sprite.Update(0.0f);
    // The top edge, pointing right, now points down.
    ExpectCorners(sprite, {Vector2(100, 100), Vector2(100, 110), Vector2(96, 110), Vector2(96, 100)});
}

TEST_F(SpriteTest, AnchorsFollowTheBoundsUnlessCustom) {
    QuadSprite sprite(Vector2(100.0f, 50.0f));
    sprite.SetAnchor(Anchor2d::CENTER);
    // A named anchor is recomputed from the bounds, (50, 25) for 100 by 50 and (20, 20) for 40 by
    // 40, while a custom anchor keeps its numbers.
    EXPECT_EQ(sprite.GetAnchor().anchor, Vector2(50.0f, 25.0f));
    sprite.SetBounds(40.0f, 40.0f);
    EXPECT_EQ(sprite.GetAnchor().anchor, Vector2(20.0f, 20.0f));
    sprite.SetAnchor(Anchor2d(3.0f, 4.0f));
    sprite.SetBounds(80.0f, 80.0f);
    EXPECT_EQ(sprite.GetAnchor().anchor, Vector2(3.0f, 4.0f));

    Anchor2d mixed(Anchor2d::HALIGN_RIGHT, Anchor2d::VALIGN_BOTTOM);
    EXPECT_EQ(mixed.anchor, Vector2(0.0f, 0.0f));  // until updated
    mixed.Update(30.0f, 20.0f);
    EXPECT_EQ(mixed.anchor, Vector2(30.0f, 20.0f));
    mixed.SetHAlign(Anchor2d::HALIGN_CUSTOM, 7.0f);
    // The custom horizontal alignment keeps its 7, while the bottom alignment follows the new
    // height 40.
    mixed.Update(60.0f, 40.0f);
    EXPECT_EQ(mixed.anchor, Vector2(7.0f, 40.0f));
    const Anchor2d plain;
    EXPECT_EQ(plain.hAlign, Anchor2d::HALIGN_LEFT);
    EXPECT_EQ(plain.vAlign, Anchor2d::VALIGN_TOP);
    EXPECT_EQ(Anchor2d::MIDDLE_RIGHT.hAlign, Anchor2d::HALIGN_RIGHT);
    EXPECT_EQ(Anchor2d::MIDDLE_RIGHT.vAlign, Anchor2d::VALIGN_CENTER);
    EXPECT_EQ(Anchor2d::BOTTOM_LEFT.vAlign, Anchor2d::VALIGN_BOTTOM);
}

TEST_F(SpriteTest, ColoursGoToTheirCornersInVertexOrder) {
    QuadSprite sprite(Vector2(10.0f, 10.0f));
    sprite.Update(0.0f);
    // The third colour lands on vertex 3, bottom left, and the fourth on vertex 2, bottom right;
    // colours pack as 0xRRGGBBAA.
    sprite.SetColors(Color::RED, Color::GREEN, Color::BLUE, Color::WHITE);
    EXPECT_TRUE(sprite.IsDirty());
    EXPECT_EQ(sprite.GetMesh()->vertices[0].color, 0xFF0000FFu);
    EXPECT_EQ(sprite.GetMesh()->vertices[1].color, 0x00FF00FFu);
    EXPECT_EQ(sprite.GetMesh()->vertices[2].color, 0xFFFFFFFFu);  // bottom right
    EXPECT_EQ(sprite.GetMesh()->vertices[3].color, 0x0000FFFFu);  // bottom left
    const Color bottomRight = sprite.GetColor(2);
    EXPECT_FLOAT_EQ(bottomRight.blue, 1.0f);
    EXPECT_FLOAT_EQ(bottomRight.red, 1.0f);
    // Alphas follow the same argument order: 0.5 * 255 = 127.5 gives 0x7F on vertex 1, the third
    // value 0 goes to vertex 3, and 0.25 * 255 = 63.75 gives 0x3F on vertex 2.
    sprite.SetAlphas(1.0f, 0.5f, 0.0f, 0.25f);
    EXPECT_EQ(sprite.GetMesh()->vertices[1].color, 0x00FF007Fu);  // 0.5 x 255 truncated
    EXPECT_EQ(sprite.GetMesh()->vertices[3].color, 0x0000FF00u);
    EXPECT_EQ(sprite.GetMesh()->vertices[2].color, 0xFFFFFF3Fu);
    EXPECT_NEAR(sprite.GetMesh()->GetAlpha(2), 63.0f / 255.0f, 1e-6f);
}

namespace {

struct HitCase {
    const char* name;
    float scaleX, scaleY, rotation, anchorX, anchorY;
    float x, y;
    bool inside;
};

// Failure messages name the case instead of printing its bytes.
void PrintTo(const HitCase& value, std::ostream* out) { *out << value.name; }

class HitTest : public SpriteTest, public ::testing::WithParamInterface<HitCase> {};

}  // namespace

TEST_P(HitTest, ContainsAPointOnTheRectangle) {
    QuadSprite sprite(Vector2(10.0f, 10.0f));
    const HitCase& c = GetParam();
    sprite.SetScale(c.scaleX, c.scaleY);
    sprite.SetRotation(c.rotation);
    sprite.SetAnchor(Anchor2d(c.anchorX, c.anchorY));
    EXPECT_EQ(sprite.Contains(c.x, c.y), c.inside);
}

// The 10 by 10 rectangle includes its top and left edges but not its right or bottom edge; a
// quarter turn clockwise or a scale of -1 puts it on x from -10 to 0, and a zero scale hits
// nothing, not even the origin.
INSTANTIATE_TEST_SUITE_P(
    Points, HitTest,
    ::testing::Values(HitCase{"TopLeftEdgeIsInside", 1, 1, 0, 0, 0, 0, 0, true},
                      HitCase{"RightEdgeIsOutside", 1, 1, 0, 0, 0, 10, 5, false},
                      HitCase{"BottomEdgeIsOutside", 1, 1, 0, 0, 0, 5, 10, false},
                      HitCase{"LeftOfIt", 1, 1, 0, 0, 0, -0.01f, 5, false},
                      HitCase{"ZeroScaleNeverHits", 0, 1, 0, 0, 0, 0, 0, false},
                      HitCase{"ScaledUp", 2, 2, 0, 0, 0, 19, 19, true},
                      HitCase{"AnchoredAtTheCentre", 1, 1, 0, 5, 5, -4.9f, 4.9f, true},
                      HitCase{"AnchoredAtTheCentreBeyond", 1, 1, 0, 5, 5, 5.1f, 0, false},
                      HitCase{"TurnedAQuarter", 1, 1, Math::PI / 2, 0, 0, -5, 5, true},
                      HitCase{"TurnedAQuarterNotWhereItWas", 1, 1, Math::PI / 2, 0, 0, 5, 5, false},
                      HitCase{"MirroredByANegativeScale", -1, 1, 0, 0, 0, -5, 5, true}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST_F(SpriteTest, RotateScaleScalesThenTurns) {
    // (1, 0) is first scaled by (3, 1) to (3, 0), then turned a quarter to (0, 3).
    const Vector2 result = Sprite::RotateScale(Vector2(1.0f, 0.0f), Math::PI / 2.0f, Vector2(3.0f, 1.0f));
    EXPECT_NEAR(result.x, 0.0f, 1e-6f);
    EXPECT_NEAR(result.y, 3.0f, 1e-6f);
}

TEST_F(SpriteTest, AnImageSpriteTakesItsTexturesSizeAndPartsOfIt) {
    ImageSprite sprite(MakeTexture(128, 64));
    EXPECT_EQ(sprite.GetBounds(), Vector2(128.0f, 64.0f));
    EXPECT_EQ(sprite.GetMaterial().GetTexture(0), texture);
    // The rectangle becomes coordinates inset half a texel and stored as u0, u1, v0, v1: 0.5 / 128
    // to 63.5 / 128 across and 0.5 / 64 to 31.5 / 64 down; GetTextureRect undoes the inset.
    sprite.SetTextureRect(FRect(0.0f, 0.0f, 64.0f, 32.0f));
    EXPECT_EQ(sprite.GetBounds(), Vector2(128.0f, 64.0f));  // the bounds stay
    const Vector4& uv = sprite.GetTextureCoordinates();
    EXPECT_FLOAT_EQ(uv.x, 0.5f / 128.0f);
    EXPECT_FLOAT_EQ(uv.y, 63.5f / 128.0f);
    EXPECT_FLOAT_EQ(uv.z, 0.5f / 64.0f);
    EXPECT_FLOAT_EQ(uv.w, 31.5f / 64.0f);
    const FRect back = sprite.GetTextureRect();
    EXPECT_NEAR(back.x, 0.0f, 1e-4f);
    EXPECT_NEAR(back.y, 0.0f, 1e-4f);
    EXPECT_NEAR(back.width, 64.0f, 1e-4f);
    EXPECT_NEAR(back.height, 32.0f, 1e-4f);

    // Written into the corners when they are rebuilt, in vertex order.
    sprite.SetTextureCoordinates(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(sprite.Update(0.0f));
    const Mesh2d* mesh = sprite.GetMesh();
    EXPECT_EQ(mesh->vertices[0].uvs, Vector2(0.1f, 0.2f));
    EXPECT_EQ(mesh->vertices[1].uvs, Vector2(0.3f, 0.2f));
    EXPECT_EQ(mesh->vertices[2].uvs, Vector2(0.3f, 0.4f));
    EXPECT_EQ(mesh->vertices[3].uvs, Vector2(0.1f, 0.4f));
    sprite.SetTextureCoordinates(Vector4(0.9f, 0.8f, 0.7f, 0.6f));
    EXPECT_EQ(sprite.GetTextureCoordinates().y, 0.8f);
}

TEST_F(SpriteTest, AHiddenSpriteIsRebuiltOnlyWhenShownAgain) {
    SpriteManager::Instance()->Init();
    QuadSprite sprite(Vector2(10.0f, 10.0f));
    sprite.Update(0.0f);
    sprite.SetVisible(false);
    sprite.SetPosition(50.0f, 50.0f);
    // A hidden sprite is not rebuilt: Update returns false, and corner 0 stays at the origin from
    // the first Update.
    EXPECT_FALSE(sprite.Update(0.0f));
    EXPECT_EQ(Corner(sprite, 0), Vector2(0.0f, 0.0f));
    SpriteManager::Instance()->BeginRender();
    sprite.Render();  // hidden: nothing
    sprite.SetVisible(true);
    EXPECT_TRUE(sprite.IsDirty());
    // Showing the sprite marks it dirty, and Render rebuilds it before submitting, so corner 0
    // moves to (50, 50) and one batch is made.
    sprite.Render();
    SpriteManager::Instance()->EndRender();
    EXPECT_EQ(Corner(sprite, 0), Vector2(50.0f, 50.0f));
    EXPECT_EQ(SpriteManager::Instance()->GetBatchesToRender(), 1);
}

TEST_F(SpriteTest, RenderRunsTheDerivedUpdate) {
    SpriteManager::Instance()->Init();
    ImageSprite sprite(MakeTexture(16, 16));
    sprite.SetTextureCoordinates(0.25f, 0.25f, 0.75f, 0.75f);
    SpriteManager::Instance()->BeginRender();
    // Render alone writes the coordinates into the corners, with no separate Update call.
    sprite.Render();
    SpriteManager::Instance()->EndRender();
    EXPECT_EQ(sprite.GetMesh()->vertices[2].uvs, Vector2(0.75f, 0.75f));
}

TEST_F(SpriteTest, FramesRunLeftToRightAndWrapAtTheFirstFramesColumn) {
    FrameSprite sprite(MakeTexture(64, 32), FRect(8.0f, 0.0f, 16.0f, 16.0f), 7);
    EXPECT_EQ(sprite.GetBounds(), Vector2(16.0f, 16.0f));
    // Frames step right from (8, 0) to 24 and 40; one at 56 would end at 72, past the 64-wide
    // texture, so the row wraps to x 8, one frame height lower.
    const Vector2 expected[7] = {Vector2(8, 0),  Vector2(24, 0),  Vector2(40, 0), Vector2(8, 16),
                                 Vector2(24, 16), Vector2(40, 16), Vector2(0, 0)};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(sprite.GetFramePosition(i), expected[i]) << i;
    }
    EXPECT_EQ(sprite.GetFrame(), 0);
    EXPECT_NEAR(sprite.GetTextureRect().x, 8.0f, 1e-4f);
    // Frame 4 is the second frame of the second row, at (24, 16).
    sprite.SetFrame(4);
    EXPECT_NEAR(sprite.GetTextureRect().x, 24.0f, 1e-4f);
    EXPECT_NEAR(sprite.GetTextureRect().y, 16.0f, 1e-4f);
    EXPECT_NEAR(sprite.GetTextureRect().width, 16.0f, 1e-4f);
    sprite.SetFrame(7);  // no such frame
    EXPECT_EQ(sprite.GetFrame(), 4);
}

TEST_F(SpriteTest, AGroupUpdatesAndDrawsItsChildrenInOrder) {
    SpriteManager::Instance()->Init();
    SpriteGroup group;
    QuadSprite first(Vector2(1.0f, 1.0f));
    QuadSprite second(Vector2(1.0f, 1.0f));
    group.Add(&first);
    group.Add(&second);
    // The same sprite may be added twice, and Remove drops only its first entry, leaving second,
    // then first.
    group.Add(&first);
    group.Remove(&first);  // the first occurrence
    EXPECT_EQ(group.GetCount(), 2);
    first.SetPosition(5.0f, 5.0f);
    // Updating the group rebuilds the dirty child and returns true; once the group is hidden it
    // updates nothing, returns false, leaves the child dirty and renders nothing.
    EXPECT_TRUE(group.Update(0.0f));
    EXPECT_FALSE(first.IsDirty());
    group.SetVisible(false);
    first.SetPosition(6.0f, 6.0f);
    EXPECT_FALSE(group.Update(0.0f));
    EXPECT_TRUE(first.IsDirty());
    SpriteManager::Instance()->BeginRender();
    group.Render();  // hidden: nothing
    SpriteManager::Instance()->EndRender();
    EXPECT_EQ(SpriteManager::Instance()->GetBatchesToRender(), 0);
}

TEST_F(SpriteTest, Mesh2dCopiesItsIndicesFromTheBaseVertex) {
    Mesh2d mesh(4, 6);
    for (int i = 0; i < 6; ++i) {
        // Indices 0, 1, 2, 3, 0, 1 refer to the mesh's own vertices.
        mesh.SetVertexIndex(i, i % 4);
    }
    mesh.SetColor(1, Color(1.0f, 0.5f, 0.25f, 1.0f));
    // (1, 0.5, 0.25, 1) packs to FF, 7F, 3F, FF because 127.5 and 63.75 are truncated.
    EXPECT_EQ(mesh.vertices[1].color, 0xFF7F3FFFu);
    unsigned char vertices[4 * sizeof(Mesh2d::Vertex) + 8] = {};
    unsigned short indices[8] = {};
    unsigned char* vertexCursor = vertices;
    unsigned short* indexCursor = indices;
    // FillBuffers writes the four vertices and each index plus the base vertex 100, then moves
    // both cursors past what it wrote: indices[0] is 0 + 100 and indices[5] is 1 + 100.
    mesh.FillBuffers(&vertexCursor, &indexCursor, 100);
    EXPECT_EQ(vertexCursor, vertices + 4 * sizeof(Mesh2d::Vertex));
    EXPECT_EQ(indexCursor, indices + 6);
    EXPECT_EQ(indices[0], 100);
    EXPECT_EQ(indices[5], 101);
    EXPECT_EQ(indices[6], 0);  // nothing past the mesh
    EXPECT_EQ(mesh.GetVertexIndex(3), 3);
    EXPECT_EQ(mesh.GetVertexIndex(6), 0);  // outside: 0
    // Reset zeroes both the colours and the indices.
    mesh.Reset();
    EXPECT_EQ(mesh.vertices[1].color, 0u);
    EXPECT_EQ(mesh.GetVertexIndex(5), 0);
    // Colours outside 0 to 1 are not clamped: only their low byte counts.
    EXPECT_EQ(Mesh2d::PackComponent(2.0f) & 0xFFu, 0xFEu);
    EXPECT_EQ(Mesh2d::PackComponent(1e30f), 0u);
}
