/*
 * Reads all pad channels at construction and again on each Update.
 */
#include "Library/Input/wii/PadInput.h"

PadInput::PadInput() {
    PADInit();
    PADRead(currentState);
}

void PadInput::Update(float) { PADRead(currentState); }
