/*
 * Counts frames for the overlay states, which keep their rate, count and time in their own fields.
 */
#include "Library/Main/GameState.h"

#include "Library/Input/InputController.h"

bool OverlayState::Exit() {
    InputController::Instance()->Reset();
    return true;
}

void GameState::CountFrame(float seconds, int& frameRate, int& frameCount, float& frameTime) {
    ++frameCount;
    frameTime += seconds;
    if (frameTime > 1.0f) {
        frameRate = frameCount;
        // Only the whole seconds are dropped: a frameTime of 1.25 becomes 0.25.
        frameTime -= static_cast<float>(static_cast<int>(frameTime));
        frameCount = 0;
    }
}

void OverlayState::CalculateFrameRate(float seconds) { CountFrame(seconds, frameRate, frameCount, frameTime); }
