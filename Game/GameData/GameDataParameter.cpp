/*
 * Writes and reads an empty section named "GameDataParameter"; it holds no values.
 */
#include "Game/GameData/GameDataParameter.h"

GameDataParameter::~GameDataParameter() = default;

void GameDataParameter::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("GameDataParameter", name);
    serializer->SectionEnd();
}
