/*
 * Each setter stores its value and sets isDirty. QuadSprite::Update turns position, scale,
 * rotation, anchor and bounds into the four vertex positions of its Mesh2d and clears the flag,
 * and ImageSprite::Update then writes the texture coordinates. Render rebuilds a dirty sprite and
 * hands its mesh and material to SpriteManager, so it must run between SpriteManager's BeginRender
 * and EndRender.
 */
#include "Library/Graphics/Sprite.h"

#include <cmath>

#include "Library/Graphics/Mesh2d.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/Texture.h"

namespace {

// Two triangles over top left 0, top right 1, bottom right 2 and bottom left 3: 0-1-3 and 1-2-3,
// sharing the diagonal from top right to bottom left.
const unsigned short QUAD_INDICES[QuadSprite::INDEX_COUNT] = {0, 1, 3, 1, 2, 3};

}  // namespace

// ---- Sprite ----------------------------------------------------------------

void Sprite::SetPosition(float x, float y) {
    position = Vector2(x, y);
    isDirty = true;
}

void Sprite::SetScale(float x, float y) {
    scale = Vector2(x, y);
    isDirty = true;
}

void Sprite::SetRotation(float radians) {
    rotation = radians;
    isDirty = true;
}

void Sprite::SetBounds(float width, float height) {
    bounds = Vector2(width, height);
    anchor.Update(width, height);
    isDirty = true;
}

void Sprite::SetAnchor(const Anchor2d& newAnchor) {
    anchor = newAnchor;
    // Both this and SetBounds place the anchor against the latest bounds, so their order does not
    // matter.
    anchor.Update(bounds.x, bounds.y);
    isDirty = true;
}

void Sprite::SetVisible(bool visible) {
    isVisible = visible;
    // QuadSprite::Update returns early for a hidden sprite without clearing isDirty, so changes
    // made while hidden wait for the next rebuild.
    if (visible) {
        isDirty = true;
    }
}

Vector2 Sprite::RotateScale(const Vector2& v, float angle, const Vector2& scaleBy) {
    // E.g. v (2, 0), scale (1, 1), angle pi/2: cos 0 and sin 1 give (0, 2), a quarter turn
    // clockwise with y pointing down.
    const Vector2 scaled = v * scaleBy;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return Vector2(scaled.x * c - scaled.y * s, scaled.x * s + scaled.y * c);
}

bool Sprite::Contains(float x, float y) const {
    // A zero scale would divide by zero below; such a sprite covers no area.
    if (scale.x == 0.0f || scale.y == 0.0f) {
        return false;
    }
    const Vector2 offset = Vector2(x, y) - position;
    // E.g. position (100, 100), anchor point (25, 10), bounds (50, 20), scale 1, no rotation:
    // point (80, 95) gives offset (-20, -5) and local (5, 5), inside.
    const Vector2 local = RotateScale(offset, -rotation, Vector2(1.0f / scale.x, 1.0f / scale.y)) + anchor.anchor;
    return local.x >= 0.0f && local.x < bounds.x && local.y >= 0.0f && local.y < bounds.y;
}

// ---- QuadSprite ------------------------------------------------------------

QuadSprite::QuadSprite(const Vector2& size) {
    // Only positions, colours and uvs change later; the indices are set once here.
    mesh2d = new Mesh2d(VERTEX_COUNT, INDEX_COUNT);
    mesh2d->Reset();
    for (int i = 0; i < INDEX_COUNT; ++i) {
        mesh2d->SetVertexIndex(i, QUAD_INDICES[i]);
    }
    SetBounds(size);
    for (int vertex = 0; vertex < VERTEX_COUNT; ++vertex) {
        mesh2d->SetColor(vertex, Color::WHITE);
    }
    // Slot 0 exists so ImageSprite::SetTexture can fill it with material.SetTexture(0, ...).
    material.AddTexture(nullptr);
    isDirty = true;
}

QuadSprite::~QuadSprite() { delete mesh2d; }

void QuadSprite::SetColors(const Color& topLeft, const Color& topRight, const Color& bottomLeft,
                           const Color& bottomRight) {
    // Vertices follow the quad order, so bottom left is vertex 3 and bottom right vertex 2.
    mesh2d->SetColor(0, topLeft);
    mesh2d->SetColor(1, topRight);
    mesh2d->SetColor(3, bottomLeft);
    mesh2d->SetColor(2, bottomRight);
    isDirty = true;
}

void QuadSprite::SetAlphas(float topLeft, float topRight, float bottomLeft, float bottomRight) {
    mesh2d->SetAlpha(0, topLeft);
    mesh2d->SetAlpha(1, topRight);
    mesh2d->SetAlpha(3, bottomLeft);
    mesh2d->SetAlpha(2, bottomRight);
    isDirty = true;
}

Color QuadSprite::GetColor(int vertex) const { return mesh2d->GetColor(vertex); }

bool QuadSprite::Update(float) {
    // False tells ImageSprite::Update to leave the uvs alone.
    if (!isDirty || !isVisible) {
        return false;
    }
    isDirty = false;
    const Vector2& a = anchor.anchor;
    // Corner offsets from the position: bounds (100, 50), anchor (50, 25) and scale (2, 1) give
    // (-100, -25), (100, -25), (100, 25), (-100, 25).
    const Vector2 offsets[VERTEX_COUNT] = {
        Vector2(-scale.x * a.x, -scale.y * a.y),
        Vector2(scale.x * (bounds.x - a.x), -scale.y * a.y),
        Vector2(scale.x * (bounds.x - a.x), scale.y * (bounds.y - a.y)),
        Vector2(-scale.x * a.x, scale.y * (bounds.y - a.y)),
    };
    if (rotation == 0.0f) {
        for (int i = 0; i < VERTEX_COUNT; ++i) {
            mesh2d->vertices[i].position.x = position.x + offsets[i].x;
            mesh2d->vertices[i].position.y = position.y + offsets[i].y;
        }
        return true;
    }
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    for (int i = 0; i < VERTEX_COUNT; ++i) {
        // Each offset turns about the sprite's position.
        mesh2d->vertices[i].position.x = position.x + offsets[i].x * c - offsets[i].y * s;
        mesh2d->vertices[i].position.y = position.y + offsets[i].x * s + offsets[i].y * c;
    }
    return true;
}

void QuadSprite::Render() {
    if (!isVisible || !mesh2d) {
        return;
    }
    // A dirty sprite the caller never updated is rebuilt here before drawing.
    if (isDirty) {
        Update(0.0f);
    }
    SpriteManager::Instance()->Render(mesh2d, &material);
}

// ---- ImageSprite -----------------------------------------------------------

ImageSprite::ImageSprite(Texture* newTexture) : QuadSprite(Vector2(0.0f, 0.0f)) { SetTexture(newTexture); }

void ImageSprite::SetTexture(Texture* newTexture) {
    texture = newTexture;
    if (texture) {
        // A null texture keeps the previous bounds but empties slot 0.
        SetBounds(static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight()));
    }
    material.SetTexture(0, texture);
    isDirty = true;
}

void ImageSprite::SetTextureRect(const FRect& rect) {
    // Nothing changes without a texture of positive size, which keeps the divisions below from
    // being by zero.
    if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0) {
        return;
    }
    const float width = static_cast<float>(texture->GetWidth());
    const float height = static_cast<float>(texture->GetHeight());
    // E.g. a texture 256 texels wide and rect x 0, width 32: left u 0.5/256, right u 31.5/256;
    // GetTextureRect turns that back into x 0, width 32.
    textureRect = Vector4((rect.x + 0.5f) / width, (rect.x + rect.width - 0.5f) / width, (rect.y + 0.5f) / height,
                          (rect.y + rect.height - 0.5f) / height);
    isDirty = true;
}

FRect ImageSprite::GetTextureRect() const {
    const float width = texture ? static_cast<float>(texture->GetWidth()) : 0.0f;
    const float height = texture ? static_cast<float>(texture->GetHeight()) : 0.0f;
    // Without a texture this gives x and y of -0.5 and a size of 1 by 1, whatever the coordinates.
    return FRect(textureRect.x * width - 0.5f, textureRect.z * height - 0.5f,
                 (textureRect.y - textureRect.x) * width + 1.0f, (textureRect.w - textureRect.z) * height + 1.0f);
}

void ImageSprite::SetTextureCoordinates(float leftU, float topV, float rightU, float bottomV) {
    // Stored as left, right, top, bottom, unlike the argument order.
    textureRect = Vector4(leftU, rightU, topV, bottomV);
    isDirty = true;
}

void ImageSprite::SetTextureCoordinates(const Vector4& coordinates) {
    textureRect = coordinates;
    isDirty = true;
}

bool ImageSprite::Update(float seconds) {
    // The uvs are rewritten only when the corners were rebuilt, which is why every change to
    // textureRect sets isDirty.
    const bool rebuilt = QuadSprite::Update(seconds);
    if (rebuilt) {
        const float left = textureRect.x;
        const float right = textureRect.y;
        const float top = textureRect.z;
        const float bottom = textureRect.w;
        mesh2d->vertices[0].uvs = Vector2(left, top);
        mesh2d->vertices[1].uvs = Vector2(right, top);
        mesh2d->vertices[2].uvs = Vector2(right, bottom);
        mesh2d->vertices[3].uvs = Vector2(left, bottom);
    }
    return rebuilt;
}
