#pragma once
// The member "GameData Parameters" of the cast "global": a section kept for
// tuning the game data, with no keys yet.

#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"

class GameDataParameter : public Singleton<GameDataParameter>, public Object {
public:
    GameDataParameter() = default;
    ~GameDataParameter() override;

    // An empty section "GameDataParameter".
    void Serialize(Serializer* serializer, const char* name) override;
};
