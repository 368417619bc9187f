#pragma once
// The per-level settings of a scene: where the player starts, the level's
// music and whether the level is indoors. Each scene owns one as the member
// "LevelParameter" of its cast "General", read from "<LP>\general.txt".

#include "Library/Base/Object.h"
#include "Library/Base/String.h"

class LevelParameter : public Object {
public:
    LevelParameter();
    ~LevelParameter() override;

    // Section "LevelParameter" with the subsections "Player" ("Start
    // Position"), "Music" ("Level Music") and "Weather" ("Indoor").
    void Serialize(Serializer* serializer, const char* name) override;

    String startPosition;
    String levelMusic;
    bool isIndoor;
};
