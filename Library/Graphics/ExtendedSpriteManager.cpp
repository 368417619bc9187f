/*
 * Adds coordinate conversions and placed drawing to the sprite manager. The conversions read the
 * current render target and the sprite manager's virtual screen on each call, and the two point
 * conversions leave their input unchanged when there is no render target. Contains and Render
 * place a sprite through a scoped TemporaryPlacement. It changes the sprite's own position, scale
 * and rotation for the call and restores them when it goes out of scope.
 */
#include "Library/Graphics/ExtendedSpriteManager.h"

#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/RenderTarget.h"
#include "Library/Graphics/Sprite.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Math/Matrix4.h"
#include "Library/Math/Vector2.h"
#include "Library/Math/Vector3.h"
#include "Library/Math/Vector4.h"
#include "Library/Util/Rect.h"

namespace {

// Moves, scales and turns a sprite for one call, and puts it back through its setters.
class TemporaryPlacement {
public:
    // Old values are read before any setter runs. Rotation is added, scale is multiplied per axis
    // and the offset is added, e.g. old scale (0.5, 0.5) with scale (2, 1) gives (1, 0.5).
    TemporaryPlacement(Sprite* placed, const Vector2& offset, const Vector2& scale, float rotation)
        : sprite(placed),
          position(placed->GetPosition()),
          oldScale(placed->GetScale()),
          oldRotation(placed->GetRotation()) {
        sprite->SetRotation(oldRotation + rotation);
        sprite->SetScale(oldScale.x * scale.x, oldScale.y * scale.y);
        sprite->SetPosition(position + offset);
    }
    // Restores in the reverse order of the constructor, whatever the wrapped call did.
    ~TemporaryPlacement() {
        sprite->SetPosition(position);
        sprite->SetScale(oldScale.x, oldScale.y);
        sprite->SetRotation(oldRotation);
    }
    TemporaryPlacement(const TemporaryPlacement&) = delete;
    TemporaryPlacement& operator=(const TemporaryPlacement&) = delete;

private:
    Sprite* sprite;
    Vector2 position;
    Vector2 oldScale;
    float oldRotation;
};

}  // namespace

FRect ExtendedSpriteManager::GetVirtualScreenExtent() const {
    const RenderTarget* target = GraphicsManager::Instance()->GetRenderTarget();
    Vector2 topLeft(0.0f, 0.0f);
    // With no render target both corners are (0, 0), so the extent has zero size at the point
    // where (0, 0) maps.
    Vector2 bottomRight(target ? static_cast<float>(target->GetWidth()) : 0.0f,
                        target ? static_cast<float>(target->GetHeight()) : 0.0f);
    const SpriteManager* sprites = SpriteManager::Instance();
    sprites->TransformPointerToVirtualScreenCoordinates(topLeft);
    sprites->TransformPointerToVirtualScreenCoordinates(bottomRight);
    return FRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
}

void ExtendedSpriteManager::TransformVirtualScreenCoordinatesToPointer(Vector2& point) {
    const RenderTarget* target = GraphicsManager::Instance()->GetRenderTarget();
    if (!target) {
        return;
    }
    const SpriteManager* sprites = SpriteManager::Instance();
    const float virtualWidth = static_cast<float>(sprites->GetVirtualScreenWidth());
    const float virtualHeight = static_cast<float>(sprites->GetVirtualScreenHeight());
    // On 16:9 the virtual screen is widened by the stretch factor with equal margins on each side.
    // The margin is added back and the stretch undone, e.g. width 800 and stretch 4/3 turn -133.33
    // into 0 and 933.33 into 800.
    if (CommonSettings::GetAspectRatio() == EAspectRatio16x9) {
        const float stretch = CommonSettings::GetAspectRatioStretchFactor();
        point.x = (point.x + (virtualWidth * stretch - virtualWidth) / 2.0f) / stretch;
    }
    // Then a plain scale to render-target pixels, e.g. 400 of 800 on a 1920-wide target gives 960.
    point.x = point.x / virtualWidth * static_cast<float>(target->GetWidth());
    point.y = point.y / virtualHeight * static_cast<float>(target->GetHeight());
}

void ExtendedSpriteManager::TransformScreenToWorldCoordinates(Vector2 screen, Vector3& world, float depth) {
    GraphicsManager* graphics = GraphicsManager::Instance();
    const RenderTarget* target = graphics->GetRenderTarget();
    if (!target) {
        return;
    }
    // Halves in whole pixels.
    const float halfWidth = static_cast<float>(target->GetWidth() / 2);
    const float halfHeight = static_cast<float>(target->GetHeight() / 2);
    // Pixels become device coordinates from -1 to 1, with y flipped because screen y grows
    // downward; e.g. width 1024 and x 768 give 0.5, and y 0 gives 1.
    Vector4 point((screen.x - halfWidth) / halfWidth, (halfHeight - screen.y) / halfHeight, depth, 1.0f);
    // Row vectors: the product below is point · M.
    point = graphics->GetMatrix(MATRIXSTACK_PROJECTION).Inverse() * point;
    // Projection is undone first and view second, the reverse of the order that carries a world
    // point to the device.
    point = graphics->GetMatrix(MATRIXSTACK_VIEW).Inverse() * point;
    world = point.ToVector3();
}

bool ExtendedSpriteManager::Contains(Sprite* sprite, const Vector2& point, const Vector2& offset, const Vector2& scale,
                                     float rotation) const {
    if (!sprite) {
        return false;
    }
    // The placement lives until the function returns, so Contains tests the moved sprite and the
    // sprite is restored afterwards.
    const TemporaryPlacement placement(sprite, offset, scale, rotation);
    return sprite->Contains(point.x, point.y);
}

void ExtendedSpriteManager::Render(Sprite* sprite, const Vector2& offset, const Vector2& scale, float rotation) const {
    if (!sprite) {
        return;
    }
    const TemporaryPlacement placement(sprite, offset, scale, rotation);
    sprite->Render();
}

void ExtendedSpriteManager::Render(QuadSprite* sprite, const Vector2& offset, const Vector2& scale, float rotation,
                                   float alpha) const {
    if (!sprite) {
        return;
    }
    // Corner 0's alpha stands for all four, e.g. an alpha of 0.5 over 0.8 draws at 0.4.
    const float oldAlpha = sprite->GetColor(0).alpha;
    const float drawn = alpha * oldAlpha;
    sprite->SetAlphas(drawn, drawn, drawn, drawn);
    Render(static_cast<Sprite*>(sprite), offset, scale, rotation);
    sprite->SetAlphas(oldAlpha, oldAlpha, oldAlpha, oldAlpha);
}
