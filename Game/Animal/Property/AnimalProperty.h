#pragma once
// One care value of an animal (treatment, food, mood or cleanliness) on the
// scale of the settings, with its own catch-up clock: each Update charges
// the game time that has passed since the previous one, by the hour within
// a day and by the day across days, in whichever direction the clock moved.

#include "Game/GameData/GameTime.h"

class SaveGame;
class String;

class AnimalProperty {
public:
    enum Type {
        TYPE_NONE = -1,
        TYPE_ZERO = 0,
        TYPE_TREATMENT = 0,
        TYPE_FOOD = 1,
        TYPE_MOOD = 2,
        TYPE_CLEANLINESS = 3,
        TYPE_COUNT = 4,
    };

    // By Type: "Treatment", "Food", "Mood", "Cleanliness" (also settings keys).
    static const char* const TYPES_NAMES[TYPE_COUNT];
    // Localized names are these text ids plus the type.
    static constexpr int FIRST_TYPE_TEXT_ID = 40000;

    explicit AnimalProperty(Type type);

    // A random start value; the clock is taken on the next Update.
    void Reset();
    Type GetType() const { return type; }
    float GetValue() const { return value; }
    // Held to the settings' minimum and maximum.
    void SetValue(float newValue);
    void AddValue(float delta) { SetValue(value + delta); }
    float GetRounded() const { return Round(value); }
    // The nearest multiple of the settings' step, halves going up.
    static float Round(float v);
    // Catches the value up with the game data's clock; the argument is unused.
    void Update(float seconds);

    static String GetTypeName(Type type);
    static String GetLocalizedTypeName(Type type);

    // Value, clock flag, clock and seconds of the day. A loaded value is
    // taken as stored, but one that is not finite becomes the minimum; a
    // loaded second of the day outside the day fails the read.
    void ProcessLoadSave(SaveGame& save);

    bool IsClockTaken() const { return lastTimeCollected; }
    const GameTime& GetLastTime() const { return lastTime; }
    float GetLastRawTime() const { return lastRawTime; }

private:
    // Applies the day changes from lastTime's day to `day`; true when any was.
    bool CatchUpDays(int day, bool forward);
    void CatchUpHours(float seconds, bool forward);
    float DrawDecrease() const;

    Type type;
    float value;
    bool lastTimeCollected;
    GameTime lastTime;
    float lastRawTime;
};
