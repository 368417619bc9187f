/*
 * Runs geometry tests on a circle using squared distances, with no square roots. It also draws
 * random points with a rejection loop, draws a debug outline as line segments, and serializes
 * visibility, position and radius.
 */
#include "Game/Util/Circle.h"

#include <cmath>

#include "Library/Graphics/SpriteManager.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Random.h"
#include "Library/Util/Rect.h"

const Color Circle::DEFAULT_COLOR(1.0f, 0.0f, 0.0f, 0.5f);

namespace {

float SquaredDistance(const Vector2& a, const Vector2& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

// Inclusive: a point exactly on the radius counts as inside.
bool Circle::IsInRadius(const Vector2& point, float radius) const {
    return SquaredDistance(point, position) <= radius * radius;
}

bool Circle::Contains(const Circle& other) const {
    if (other.r > r) {
        return false;
    }
    // Example: a circle of radius 10 holding one of radius 4 leaves room 6, so centres up to 6
    // apart pass, since 36 <= 36.
    const float room = r - other.r;
    return SquaredDistance(position, other.position) <= room * room;
}

bool Circle::Contains(const FRect& rect) const {
    // As both shapes are convex, four corners inside means the whole rectangle is inside.
    return Contains(Vector2(rect.x, rect.y)) && Contains(Vector2(rect.x + rect.width, rect.y)) &&
           Contains(Vector2(rect.x, rect.y + rect.height)) &&
           Contains(Vector2(rect.x + rect.width, rect.y + rect.height));
}

bool Circle::IsOutside(const Circle& other) const {
    const float reach = r + other.r;
    // Strict comparison, so circles that just touch return false.
    return SquaredDistance(position, other.position) > reach * reach;
}

Vector2 Circle::GetRandomPositionInsideRadius(float radius) const {
    Vector2 point;
    // Draws points from the square around the centre and retries until one falls in the circle. A
    // radius of 0 returns the centre at once.
    do {
        point.y = position.y + radius * (2.0f * Random::Float()) - radius;
        point.x = position.x + radius * (2.0f * Random::Float()) - radius;
    } while (!IsInRadius(point, radius));
    return point;
}

void Circle::Render2d(const Color& color, float width) const {
    if (!isVisible) {
        return;
    }
    SpriteManager* sprites = SpriteManager::Instance();
    // Ten degrees in radians. The 36 steps cover the full turn, and the last chord ends where the
    // first began.
    const float step = 10.0f * Math::PI / 180.0f;
    for (int i = 0; i < 36; ++i) {
        const float a = step * static_cast<float>(i);
        const float b = step * static_cast<float>(i + 1);
        sprites->RenderLine(Vector2(position.x + r * std::cos(a), position.y + r * std::sin(a)),
                            Vector2(position.x + r * std::cos(b), position.y + r * std::sin(b)), color, width);
    }
    sprites->RenderLine(Vector2(position.x - r, position.y), Vector2(position.x + r, position.y), color, width);
    sprites->RenderLine(Vector2(position.x, position.y - r), Vector2(position.x, position.y + r), color, width);
}

void Circle::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Circle", name);
    serializer->Update("Show Circle", &isVisible);
    serializer->Update("Position", &position);
    serializer->Update("Radius", &r);
    serializer->SectionEnd();
}
