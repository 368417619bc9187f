/*
 * A float rectangle that serializes its position, its size and a debug flag, and draws itself as a
 * translucent red box while that flag is set.
 */
#include "Game/Util/SerializableFRect.h"

#include "Library/Graphics/SpriteManager.h"
#include "Library/Math/Vector2.h"

const Color SerializableFRect::DEBUG_COLOR(1.0f, 0.0f, 0.0f, 0.5f);

SerializableFRect::SerializableFRect(const Vector2& position, const Vector2& size) : FRect(position, size) {}

void SerializableFRect::Render2d() const {
    if (isVisible) {
        SpriteManager::Instance()->RenderBox(*this, DEBUG_COLOR);
    }
}

void SerializableFRect::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("SerializableFRect", name);
    // The flag is stored with the rectangle, so a settings file can switch the box on.
    serializer->Update("Show Rectangle", &isVisible);
    serializer->Update("x", &x);
    serializer->Update("y", &y);
    serializer->Update("width", &width);
    serializer->Update("height", &height);
    serializer->SectionEnd();
}
