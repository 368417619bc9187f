#include "Library/Graphics/SpriteManager.h"

bool SpriteManager::Init() {
    state = STATE_IDLE;
    return true;
}

bool SpriteManager::Exit() {
    state = STATE_INVALID;
    return true;
}

void SpriteManager::BeginRender() {
    state = STATE_RENDER;
    if (++beginCount == 1) {
        batchesToRender = 0;
        boxesThisFrame = 0;
    }
}

void SpriteManager::EndRender() {
    if (--beginCount < 1) {
        beginCount = 0;
        state = STATE_IDLE;
    }
}

void SpriteManager::RenderBox(const FRect&, const Color&) { ++boxesThisFrame; }
