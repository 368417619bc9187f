#pragma once
// The console's clocks: the 64-bit time base, the wrapping tick counter and
// the calendar.

#include <cstdint>

#include "Library/Base/Singleton.h"

struct SystemDate {
    unsigned int day;
    unsigned int month;  // counted from 0, as the console's calendar gives it
    unsigned int year;
};

class SystemTime : public Singleton<SystemTime> {
public:
    // The time base; the game seeds its random generator from it.
    int64_t GetTimeRaw() const;
    // The 32-bit tick counter in seconds. It wraps after 2^32 ticks (about 70
    // seconds): use differences of nearby readings.
    float GetCurrentTick() const;
    // Seconds from `then` to `now`, two readings of GetCurrentTick less than
    // one wrap apart: right across the counter's wrap.
    static float GetTickDifference(float now, float then);

    int GetSystemDay() const;
    int GetSystemMonth() const;
    int GetSystemYear() const;
    SystemDate GetSystemDate() const;

    // Two binary-coded decimal digits: low nibble plus 10 times the high nibble.
    static unsigned char UnBCD(unsigned char value);
};
