#pragma once
// An image sprite that shows one frame of a strip: frames of one size laid
// out left to right over the texture, wrapping to the next row at the first
// frame's x.

#include "Library/Graphics/Sprite.h"

class FrameSprite : public ImageSprite {
public:
    // Lays the frames out from the first and shows frame 0. A frame that
    // does not lie wholly inside the texture sits at (0, 0).
    FrameSprite(Texture* texture, const FRect& firstFrame, int frames);
    ~FrameSprite() override;

    // Shows the frame; one outside 0 to frames - 1 is ignored.
    void SetFrame(int frame);
    int GetFrame() const { return currentFrame; }
    int GetFrameCount() const { return frames; }
    const Vector2& GetFramePosition(int frame) const { return positions[frame]; }

private:
    Vector2* positions = nullptr;  // owned: each frame's top-left texel
    int frames = 0;
    int currentFrame = 0;
};
