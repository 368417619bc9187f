/*
 * Reads the console clocks through its OS calls: the raw time base, the tick counter divided by
 * OS_TIMER_CLOCK into seconds, and the calendar fields, with each getter taking a fresh reading.
 */
#include "Library/Util/SystemTime.h"

#include "Console/OS.h"

namespace {

OSCalendarTime Now() {
    OSCalendarTime calendar = {};
    OSTicksToCalendarTime(OSGetTime(), &calendar);
    return calendar;
}

}  // namespace

int64_t SystemTime::GetTimeRaw() const { return OSGetTime(); }

float SystemTime::GetCurrentTick() const {
    return static_cast<float>(static_cast<double>(OSGetTick()) / static_cast<double>(OS_TIMER_CLOCK));
}

float SystemTime::GetTickDifference(float now, float then) {
    // One wrap of the 32-bit counter, in seconds. With now at 1.0 and then at WRAP_SECONDS - 0.5,
    // the negative difference plus one wrap gives 1.5.
    constexpr double WRAP_SECONDS = 4294967296.0 / static_cast<double>(OS_TIMER_CLOCK);
    double difference = static_cast<double>(now) - static_cast<double>(then);
    if (difference < 0.0) {
        difference += WRAP_SECONDS;
    }
    return static_cast<float>(difference);
}

int SystemTime::GetSystemDay() const { return Now().mday; }

int SystemTime::GetSystemMonth() const { return Now().mon; }

int SystemTime::GetSystemYear() const { return Now().year; }

SystemDate SystemTime::GetSystemDate() const {
    SystemDate date;
    date.day = static_cast<unsigned int>(GetSystemDay());
    date.month = static_cast<unsigned int>(GetSystemMonth());
    date.year = static_cast<unsigned int>(GetSystemYear());
    return date;
}

// 0x59 gives 9 + 10 * 5 = 59.
unsigned char SystemTime::UnBCD(unsigned char value) {
    return static_cast<unsigned char>((value & 0x0F) + 10 * (value >> 4));
}
