#pragma once
// Collects every 2D draw of a frame on the 800 x 600 virtual screen between
// the outermost BeginRender and EndRender.
//
// The collection state is here; batching into the vertex buffers comes with
// the rest of the sprite manager.

#include "Library/Base/Singleton.h"

class Color;
class FRect;

class SpriteManager : public Singleton<SpriteManager> {
public:
    enum State {
        STATE_INVALID = 0,
        STATE_IDLE = 1,
        STATE_RENDER = 2,
    };

    bool Init();
    bool Exit();
    void BeginRender();
    void EndRender();
    void RenderBox(const FRect& rectangle, const Color& color);

    int GetVirtualScreenWidth() const { return virtualScreenWidth; }
    int GetVirtualScreenHeight() const { return virtualScreenHeight; }

    State state = STATE_INVALID;
    int beginCount = 0;
    int batchesToRender = 0;
    int virtualScreenWidth = 800;
    int virtualScreenHeight = 600;
    // Boxes collected this frame.
    int boxesThisFrame = 0;
};
