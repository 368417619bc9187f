#pragma once
// In-game time: a day number and the seconds of that day, with the speed
// factor of a running clock. A playing day runs from START_OF_DAY (08:00) to
// END_OF_DAY (19:00). Values stay normalised: seconds in 0 to DAY_TIME (both
// ends included) carry into days, days in DAY_MIN to DAY_MAX wrap, and the
// wrap count keeps the order of two values right across a wrap.

#include <cstdint>

#include "Library/Base/Object.h"
#include "Library/Base/String.h"

class SaveGame;

class GameTime : public Object {
public:
    static constexpr int DAY_MIN = 0;
    static constexpr int DAY_MAX = 2147483646;
    // The number of days in one wrap.
    static constexpr int DAY_EXTENT = 2147483647;
    static constexpr float DAY_TIME = 86400.0f;
    static constexpr float START_OF_DAY = 28800.0f;
    static constexpr float END_OF_DAY = 68400.0f;
    // Seconds beyond this size (2^53, where a double stops holding whole
    // seconds) are refused instead of normalised.
    static constexpr double MAX_SECONDS = 9007199254740992.0;

    static const GameTime MIN;
    static const GameTime MAX;
    static const GameTime ZERO;

    GameTime();
    explicit GameTime(float seconds);
    GameTime(int day, float seconds);
    GameTime(int hour, int minute, float second);
    GameTime(int day, int hour, int minute, float second);
    GameTime(const GameTime& other);
    // Between equal values (the factor aside) nothing changes, the factor included.
    GameTime& operator=(const GameTime& other);
    ~GameTime() override;

    // Day 0, 0 s, factor 1, no wraps.
    void Reset();

    int GetDay() const { return day; }
    void SetDay(int newDay);
    void AddDays(int days);
    // The absolute day count mapped cyclically into first to last; first
    // while the day has wrapped below 0.
    int GetBoundedDay(int first, int last) const;

    float GetRawTime() const { return time; }
    // Carries whole days into the day; exactly DAY_TIME stays. Seconds that
    // are not finite or larger than MAX_SECONDS are refused with a warning.
    void SetRawTime(float seconds);
    void AddRawTime(float seconds);
    void AddSeconds(float seconds);

    int GetHour() const;
    int GetMinute() const;
    float GetSecond() const;
    // The day stays; an overflow carries into it.
    void Set(int hour, int minute, float second);
    void Set(int newDay, int hour, int minute, float second);
    void SetHour(int hour);
    void SetMinute(int minute);
    void SetSecond(float second);
    void AddHours(int hours);
    void AddMinutes(int minutes);
    // These stop at END_OF_DAY and never carry into the next day.
    void AddHoursUpToEndOfDay(int hours);
    void AddMinutesUpToEndOfDay(int minutes);
    void AddSecondsUpToEndOfDay(int seconds);
    // The whole time in one unit, held to the int range.
    int GetAsHours() const;
    int GetAsMinutes() const;
    int GetAsSeconds() const;
    // Hour, minute and whole second of the console's calendar clock; the day stays.
    void SetToSystemTime();

    float GetFactor() const { return factor; }
    void SetFactor(float newFactor) { factor = newFactor; }
    // Advances by real seconds times the factor.
    void Update(float realSeconds);

    // Days, seconds and wrap counts add (or subtract); the result's factor is 1.
    GameTime operator+(const GameTime& other) const;
    GameTime operator-(const GameTime& other) const;
    // The left operand keeps its factor.
    GameTime& operator+=(const GameTime& other);
    GameTime& operator-=(const GameTime& other);

    // By wrap count, then day, then seconds; the factor is ignored.
    bool operator<(const GameTime& other) const;
    bool operator<=(const GameTime& other) const;
    bool operator>(const GameTime& other) const;
    bool operator>=(const GameTime& other) const;
    bool operator==(const GameTime& other) const;
    bool operator!=(const GameTime& other) const;

    // "Day 5 (0)": the day and the wrap count.
    String GetDayString() const;
    // "08:05:03", the seconds rounded.
    String GetHoursMinutesSecondsString() const;
    String GetString() const;

    // Day, seconds and wrap count; the caller opens the section. A day or a
    // time out of range fails the read and leaves the value as it was.
    void ProcessLoadSave(SaveGame& save);
    void Serialize(Serializer* serializer, const char* name) override;

private:
    // Sets the day from a count that may lie outside the int range, adding
    // the wraps it makes.
    void SetDayWide(int64_t newDay);
    // SetRawTime on a wider value: the sums of Set and the Add operations
    // neither overflow nor lose precision before they are normalised.
    void SetRawTimeWide(double seconds);
    void AddWraps(int64_t wraps);
    // Adds seconds but stops at END_OF_DAY.
    void AddUpToEndOfDay(double seconds);
    // Sum or difference of two values (sign +1 or -1) into this one.
    void Combine(const GameTime& left, const GameTime& right, int sign);

    int day;
    float time;
    float factor;
    int dayWrapCount;
};
