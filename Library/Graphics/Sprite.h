#pragma once
// The 2D library's screen elements, placed on the 800 x 600 virtual screen:
// a rectangle with a position, a size (its bounds), a scale, a rotation and
// an anchor. A quad sprite keeps its four corners in a small Mesh2d and
// rebuilds them only after a change; drawing hands that mesh and the sprite's
// material to the SpriteManager, which batches the frame's sprites.
//
// Sprite (abstract) <- QuadSprite (four corner colours) <- ImageSprite (a
// texture) <- FrameSprite; Sprite <- SpriteGroup.

#include "Library/Base/Uncopyable.h"
#include "Library/Graphics/Anchor2d.h"
#include "Library/Graphics/Material.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector4.h"
#include "Library/Util/Color.h"
#include "Library/Util/Rect.h"

class Mesh2d;
class Texture;

class Sprite : public Uncopyable {
public:
    // Bounds (0, 0) at (0, 0), unscaled, unrotated, visible, anchored top left, dirty.
    Sprite() = default;
    ~Sprite() override = default;

    // Rebuilds what changed; whether the corners were rebuilt.
    virtual bool Update(float seconds) = 0;
    virtual void Render() {}

    void SetPosition(float x, float y);
    void SetPosition(const Vector2& newPosition) { SetPosition(newPosition.x, newPosition.y); }
    void SetScale(float x, float y);
    // Radians; positive turns clockwise on the screen (y points down).
    void SetRotation(float radians);
    // Also places the anchor point for the new size.
    void SetBounds(float width, float height);
    void SetBounds(const Vector2& size) { SetBounds(size.x, size.y); }
    void SetAnchor(const Anchor2d& newAnchor);
    // Showing a sprite marks it dirty; hiding it does not.
    void SetVisible(bool visible);

    const Vector2& GetPosition() const { return position; }
    const Vector2& GetScale() const { return scale; }
    float GetRotation() const { return rotation; }
    const Vector2& GetBounds() const { return bounds; }
    const Anchor2d& GetAnchor() const { return anchor; }
    bool IsVisible() const { return isVisible; }
    bool IsDirty() const { return isDirty; }
    Material& GetMaterial() { return material; }

    // The point lies on the rectangle: left and top edges inside, right and
    // bottom outside. The offset from the position is divided by the scale
    // and then turned back by the rotation (with unequal scales and a
    // rotation this is not quite the corners' inverse, and is kept so).
    bool Contains(float x, float y) const;
    // `v` scaled component-wise, then turned by `angle`.
    static Vector2 RotateScale(const Vector2& v, float angle, const Vector2& scale);

protected:
    Vector2 bounds{0.0f, 0.0f};
    Vector2 position{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
    float rotation = 0.0f;
    bool isVisible = true;
    Anchor2d anchor;
    bool isDirty = true;
    Material material;
};

class QuadSprite : public Sprite {
public:
    // Vertex 0 top left, 1 top right, 2 bottom right, 3 bottom left.
    static constexpr int VERTEX_COUNT = 4;
    static constexpr int INDEX_COUNT = 6;

    // White corners, the bounds of `size`, one empty texture slot.
    explicit QuadSprite(const Vector2& size);
    ~QuadSprite() override;

    // The corners in the order top-left, top-right, bottom-left, bottom-right.
    void SetColors(const Color& topLeft, const Color& topRight, const Color& bottomLeft, const Color& bottomRight);
    void SetAlphas(float topLeft, float topRight, float bottomLeft, float bottomRight);
    // The colour of vertex 0 to 3 in vertex order (not the order of SetColors).
    Color GetColor(int vertex) const;

    // Rebuilds the corner positions of a dirty, visible sprite.
    bool Update(float seconds) override;
    // A visible sprite, rebuilt first when dirty, goes to the sprite manager.
    void Render() override;

    Mesh2d* GetMesh() const { return mesh2d; }
    // Left u, right u, top v, bottom v.
    const Vector4& GetTextureCoordinates() const { return textureRect; }

protected:
    Vector4 textureRect{0.0f, 1.0f, 0.0f, 1.0f};
    Mesh2d* mesh2d = nullptr;  // owned
};

class ImageSprite : public QuadSprite {
public:
    // A sprite the size of the texture.
    explicit ImageSprite(Texture* texture);

    // The texture in slot 0 of the material, its size in texels as the bounds.
    void SetTexture(Texture* newTexture);
    Texture* GetTexture() const { return texture; }
    // The part of the texture shown, in texels (half a texel in at every edge);
    // the bounds stay.
    void SetTextureRect(const FRect& rect);
    FRect GetTextureRect() const;
    void SetTextureCoordinates(float leftU, float topV, float rightU, float bottomV);
    // Left u, right u, top v, bottom v as they are.
    void SetTextureCoordinates(const Vector4& coordinates);

    // The corners, and with them the texture coordinates.
    bool Update(float seconds) override;

protected:
    Texture* texture = nullptr;
};
