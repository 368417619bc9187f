#pragma once
// What the station's activities cost on the game clock: the mini-games, the
// care procedure, the sea map and the open sea move the clock on by these.
// The member "Fixed Time Settings" of the cast "global".

#include "Game/GameData/GameTime.h"
#include "Library/Base/Object.h"
#include "Library/Base/Singleton.h"

class FixedTimeSettings : public Singleton<FixedTimeSettings>, public Object {
public:
    enum FixedTimeEvent {
        AUTOMATIC_RETURN_FROM_SEA = 0,
        BEGINNING_OF_TRACK,
        END_OF_TRACK,
        DIAGNOSIS,
        TREATMENT,
        RELEASE_CUT_SCENE,
        CLEAN_SHELTER_MINI_GAME,
        STROKE_MINI_GAME,
        FEED_MINI_GAME,
        COLLECT_RUBBISH_MINI_GAME,
        CLEAN_ANIMAL_MINI_GAME,
        GPS_SEA_MAP_MINI_GAME,
        FIXED_TIME_EVENT_COUNT,
    };

    // The settings keys, by FixedTimeEvent.
    static const char* const SERIALIZATION_NAMES[FIXED_TIME_EVENT_COUNT];

    // 30 minutes for the automatic return from sea and the release cut
    // scene, 10 minutes for everything else.
    FixedTimeSettings();
    ~FixedTimeSettings() override;

    // GameTime::ZERO for an event out of range, with a warning.
    const GameTime& GetFixedTime(FixedTimeEvent event) const;
    // Day × 1440 + hours × 60 + minutes.
    int GetFixedTimeMinutes(FixedTimeEvent event) const;
    // Section "FixedTimeSettings": one GameTime section per event key.
    void Serialize(Serializer* serializer, const char* name) override;

private:
    GameTime fixedTimes[FIXED_TIME_EVENT_COUNT];
};
