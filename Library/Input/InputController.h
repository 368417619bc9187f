#pragma once
// The game's entry to controller input: numbered actions answered by the
// registered mappers. While disabled every action reads 0.

#include <vector>

#include "Library/Base/Singleton.h"
#include "Library/Input/InputMapper.h"

class InputController : public Singleton<InputController> {
public:
    InputController();

    bool Init() { return true; }
    void Exit();

    void RegisterInputMapper(InputMapper* mapper);
    void UnregisterInputMapper(InputMapper* mapper);
    void RegisterInputListener(InputListener* listener);
    // Inserts at the front.
    void RegisterInputListenerXXX(InputListener* listener);
    void UnregisterInputListener(InputListener* listener);

    float ReadInput(int id, int controller);
    bool StartInput(const char* name);
    bool StopInput(const char* name);
    void Update(float seconds);
    void Reset();
    bool AreAnyInputsActive();

    bool enabled = false;
    std::vector<InputListener*> inputListener;
    std::vector<InputMapper*> inputMapper;
};
