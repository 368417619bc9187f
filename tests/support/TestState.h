#pragma once
// A game state that does nothing, for the cases and benchmarks that need one
// registered: a subclass overrides what it watches and names itself.

#include "Library/Main/GameState.h"

class TestState : public GameState {
public:
    int OnMessage(int, void*) override { return 0; }
    bool Init() override {
        isInitialized = true;
        return true;
    }
    bool Exit() override { return true; }
    bool Update(float) override { return true; }
    bool Render() override { return true; }
    bool Render2d() override { return true; }
    bool RenderDebug() override { return true; }
};
