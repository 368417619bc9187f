#pragma once
// The speed of the profile clock while a state runs: every state's cast holds
// this one object as the member "GameStateParameter", so each state's
// settings file sets the clock speed; a file without the section leaves the
// speed that the previous state read.

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"

class GameStateParameter : public Singleton<GameStateParameter>, public Object {
public:
    GameStateParameter() = default;
    ~GameStateParameter() override;

    // Section "GameStateParameter" with the key "GameTimeFactor"; after
    // reading, the factor of the clock in use.
    void Serialize(Serializer* serializer, const char* name) override;

    float GetGameTimeFactor() const { return gameTimeFactor; }

private:
    // Game seconds per real second.
    float gameTimeFactor = 0.0f;
};
