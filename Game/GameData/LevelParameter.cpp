/*
 * Holds one scene's player start position, music and indoor flag, and maps them to nested settings
 * sections; isIndoor starts false.
 */
#include "Game/GameData/LevelParameter.h"

LevelParameter::LevelParameter() : isIndoor(false) {}

LevelParameter::~LevelParameter() = default;

void LevelParameter::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("LevelParameter", name);
    // Each inner section is closed by its own SectionEnd before the next one opens; the last
    // SectionEnd closes "LevelParameter".
    serializer->Section("Player", "");
    serializer->Update("Start Position", startPosition);
    serializer->SectionEnd();
    serializer->Section("Music", "");
    serializer->Update("Level Music", levelMusic);
    serializer->SectionEnd();
    serializer->Section("Weather", "");
    serializer->Update("Indoor", &isIndoor);
    serializer->SectionEnd();
    serializer->SectionEnd();
}
