/*
 * Update adds one frame to every counter; UndoFrame subtracts the last one.
 */
#include "Library/Util/TimeInfo.h"

void TimeInfo::Update(float seconds) {
    deltaTime = seconds;
    gameTime += seconds;
    totalTime += seconds;
    ++gameFrames;
}

void TimeInfo::UndoFrame() {
    gameTime -= deltaTime;
    --gameFrames;
}
