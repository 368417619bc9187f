#pragma once
// The hit test of the HUD items: the rectangle whose top-left corner is the
// sprite's position and whose size is the sprite's size, edges included.

#include "Library/Graphics/Sprite.h"
#include "Library/Math/Vector2.h"

inline bool IsInsideSprite(const Sprite& sprite, const Vector2& point) {
    const Vector2& position = sprite.GetPosition();
    const Vector2& size = sprite.GetBounds();
    return point.x >= position.x && point.x <= position.x + size.x && point.y >= position.y &&
           point.y <= position.y + size.y;
}
