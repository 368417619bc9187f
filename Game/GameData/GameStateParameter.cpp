#include "Game/GameData/GameStateParameter.h"

#include "Game/GameData/GameData.h"

GameStateParameter::~GameStateParameter() = default;

void GameStateParameter::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GameStateParameter", name);
    serializer->Update("GameTimeFactor", &gameTimeFactor);
    serializer->SectionEnd();
    // A state's file read before the game's start-up (the wrist-strap
    // reminder's) must not create the game data; a new game starts at factor 1.
    if (serializer->IsReading() && GameData::HasInstance()) {
        GameData::Instance()->GetTime().SetFactor(gameTimeFactor);
    }
}
