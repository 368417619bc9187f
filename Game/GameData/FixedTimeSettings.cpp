/*
 * Holds one game-clock duration for each fixed-time activity, with defaults from the constructor.
 * It offers them to the settings serializer under the names below and answers them as a GameTime
 * or as whole minutes.
 */
#include "Game/GameData/FixedTimeSettings.h"

#include "Library/Debug/Debug.h"

// The order must follow FixedTimeEvent: Serialize pairs name i with fixedTimes[i], so a moved name
// would edit the wrong activity.
const char* const FixedTimeSettings::SERIALIZATION_NAMES[FIXED_TIME_EVENT_COUNT] = {
    "Automatic Return From Sea", "Beginning Of Track",      "End Of Track",        "Diagnosis",
    "Treatment",                 "Release Cut Scene",       "Clean Shelter Mini Game", "Stroke Mini Game",
    "Feed Mini Game",            "Collect Rubbish Mini Game", "Clean Animal Mini Game", "GPS Sea Map Mini Game",
};

FixedTimeSettings::FixedTimeSettings() {
    for (int i = 0; i < FIXED_TIME_EVENT_COUNT; ++i) {
        const bool long30 = i == AUTOMATIC_RETURN_FROM_SEA || i == RELEASE_CUT_SCENE;
        fixedTimes[i] = GameTime(0, long30 ? 30 : 10, 0.0f);
    }
}

FixedTimeSettings::~FixedTimeSettings() = default;

const GameTime& FixedTimeSettings::GetFixedTime(FixedTimeEvent event) const {
    // Negative values and the count itself are rejected.
    if (event < 0 || event >= FIXED_TIME_EVENT_COUNT) {
        Warning("FixedTimeSettings: event %d out of range", static_cast<int>(event));
        // Returned by reference, so it needs a value that outlives the call; ZERO is static.
        return GameTime::ZERO;
    }
    return fixedTimes[event];
}

// An event out of range gives the minutes of GameTime::ZERO, after the warning from GetFixedTime.
int FixedTimeSettings::GetFixedTimeMinutes(FixedTimeEvent event) const { return GetFixedTime(event).GetAsMinutes(); }

void FixedTimeSettings::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("FixedTimeSettings", name);
    for (int i = 0; i < FIXED_TIME_EVENT_COUNT; ++i) {
        serializer->Hint("popup", nullptr);
        serializer->Update(SERIALIZATION_NAMES[i], &fixedTimes[i]);
    }
    serializer->SectionEnd();
}
