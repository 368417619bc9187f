#include "Game/GameData/GameStateParameter.h"

#include "Game/GameData/GameData.h"

GameStateParameter::~GameStateParameter() = default;

void GameStateParameter::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GameStateParameter", name);
    serializer->Update("GameTimeFactor", &gameTimeFactor);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        GameData::Instance()->GetTime().SetFactor(gameTimeFactor);
    }
}
