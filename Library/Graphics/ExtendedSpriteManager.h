#pragma once
// Helpers of the game's 2D screens over the sprite manager: the visible part
// of the virtual screen, the way from virtual-screen coordinates back to the
// pointer's and from the screen into the world, and the drawing and hit test
// of a sprite placed under a parent's offset, scale, rotation and opacity.
// Holds no state.

#include "Library/Base/Singleton.h"

class FRect;
class QuadSprite;
class Sprite;
class Vector2;
class Vector3;

class ExtendedSpriteManager : public Singleton<ExtendedSpriteManager> {
public:
    // The render target's corners in virtual-screen coordinates: (0, 0, 800,
    // 600) on 4:3, (-133.33, 0, 1066.67, 600) on 16:9.
    FRect GetVirtualScreenExtent() const;
    // The exact inverse of SpriteManager::TransformPointerToVirtualScreenCoordinates, in place.
    void TransformVirtualScreenCoordinatesToPointer(Vector2& point);
    // The world point under a render-target pixel (y down) at a device depth,
    // through the inverse projection and view.
    void TransformScreenToWorldCoordinates(Vector2 screen, Vector3& world, float depth);

    // Whether the point lies on the sprite moved by the offset, its scale
    // multiplied by `scale` and turned further by `rotation` (radians). The
    // sprite is put back afterwards through its setters, so it is left dirty.
    bool Contains(Sprite* sprite, const Vector2& point, const Vector2& offset, const Vector2& scale,
                  float rotation) const;
    // Draws the sprite placed the same way and puts it back.
    void Render(Sprite* sprite, const Vector2& offset, const Vector2& scale, float rotation) const;
    // As above with the corner alphas multiplied by `alpha` for this draw;
    // afterwards all four corners have the top-left corner's old alpha.
    void Render(QuadSprite* sprite, const Vector2& offset, const Vector2& scale, float rotation, float alpha) const;
};
