#pragma once
// The model runtime's wrapper: its allocator, file and log callbacks.
//
// Starting and stopping are here; loading model files comes with the model
// layer.

#include "Library/Base/Singleton.h"

class Rig : public Singleton<Rig> {
public:
    void Init() { initialized = true; }
    void Exit() { initialized = false; }

    bool initialized = false;
};
