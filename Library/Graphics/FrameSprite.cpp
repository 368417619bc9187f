/*
 * Builds each frame's top-left texel once, at construction, and SetFrame then points the texture
 * rectangle at one of them. Frames run left to right and wrap to the next row at the first frame's
 * x.
 */
#include "Library/Graphics/FrameSprite.h"

#include "Library/Graphics/Texture.h"

namespace {

bool SameRect(const FRect& a, const FRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

FrameSprite::FrameSprite(Texture* texture, const FRect& firstFrame, int frameCount)
    : ImageSprite(texture), frames(frameCount > 0 ? frameCount : 1) {
    // Never empty, since a frame count below 1 becomes 1; freed by the destructor.
    positions = new Vector2[static_cast<size_t>(frames)];
    SetBounds(firstFrame.width, firstFrame.height);
    const FRect whole(0.0f, 0.0f, texture ? static_cast<float>(texture->GetWidth()) : 0.0f,
                      texture ? static_cast<float>(texture->GetHeight()) : 0.0f);
    auto inside = [&whole, &firstFrame](const Vector2& at) {
        const FRect candidate(at.x, at.y, firstFrame.width, firstFrame.height);
        return SameRect(FRect::Intersection(candidate, whole), candidate);
    };
    positions[0] = Vector2(firstFrame.x, firstFrame.y);
    for (int i = 1; i < frames; ++i) {
        const Vector2& previous = positions[i - 1];
        const Vector2 right(previous.x + firstFrame.width, previous.y);
        const Vector2 below(firstFrame.x, previous.y + firstFrame.height);
        // For example, 32-wide frames from (0, 0) on a 64x64 texture: (32, 0), then (64, 0) falls
        // outside, so (0, 32).
        if (inside(right)) {
            positions[i] = right;
        } else if (inside(below)) {
            positions[i] = below;
        } else {
            // The following frame then continues from (0, 0).
            positions[i] = Vector2(0.0f, 0.0f);
        }
    }
    SetFrame(0);
}

FrameSprite::~FrameSprite() { delete[] positions; }

void FrameSprite::SetFrame(int frame) {
    if (frame < 0 || frame >= frames) {
        return;
    }
    currentFrame = frame;
    // The bounds hold the first frame's size.
    SetTextureRect(FRect(positions[frame], bounds));
}
