#pragma once

#include "Console/PAD.h"

// The classic controllers; the game itself reads only the remotes.
class PadInput {
public:
    PadInput();
    void Update(float seconds);
    const PADStatus& GetState(int channel) const { return currentState[channel]; }

private:
    PADStatus currentState[PAD_MAX_CONTROLLERS];
};
