#pragma once
// The frame time, accumulated once per frame by the main program.

#include "Library/Base/Singleton.h"

class TimeInfo : public Singleton<TimeInfo> {
public:
    void Update(float seconds);
    // Takes the last frame back out of the game time; the total time stays.
    void UndoFrame();

    float GetDeltaTime() const { return deltaTime; }
    float GetGameTime() const { return gameTime; }
    float GetTotalTime() const { return totalTime; }
    int GetGameFrames() const { return gameFrames; }

private:
    float deltaTime = 0.0f;  // the last frame's time
    float gameTime = 0.0f;
    float totalTime = 0.0f;
    int gameFrames = 0;
};
