#pragma once

#include "Library/Base/Object.h"

// Turns raw controller state into numbered actions.
class InputMapper : public Object {
public:
    // What ReadInput answers for an action the mapper does not map.
    static constexpr float NOT_FOUND = -999999.0f;

    ~InputMapper() override = default;
    virtual bool StartInput(const char* name) = 0;
    virtual bool StopInput(const char* name) = 0;
    virtual float ReadInput(int id, int controller) = 0;
    virtual void Update(float seconds) = 0;
    virtual bool AreAnyInputsActive() = 0;
    virtual void Reset() {}
    virtual int GetKeyPress() { return 0; }
};

// Receives the frame time; true lets the next listener have the frame.
class InputListener {
public:
    virtual ~InputListener() = default;
    virtual bool OnInput(float seconds) = 0;
};
