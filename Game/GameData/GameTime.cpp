/*
 * Keeps in-game time normalised by widening every setter, sum and step to int64_t or double and
 * then normalising it. SetRawTimeWide splits seconds into whole days and the seconds of a day, and
 * passes the days to SetDayWide. SetDayWide splits a day count into a day in 0 to DAY_EXTENT - 1
 * plus wraps, which AddWraps adds to the wrap count. Comparison and GetBoundedDay read the wrap
 * count together with the day. The factor plays no part in any of this; only Update reads it to
 * scale real seconds.
 */
#include "Game/GameData/GameTime.h"

#include <climits>
#include <cmath>

#include "Console/OS.h"
#include "Game/SaveGame/SaveGame.h"
#include "Library/Debug/Debug.h"
#include "Library/Math/Vector3.h"

namespace {

constexpr double SECONDS_PER_DAY = 86400.0;

// Clamps instead of letting the narrowing cast wrap: 3000000000 gives INT_MAX, and -3000000000
// gives INT_MIN.
int SaturateToInt(int64_t value) {
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// NaN gives 0 and values at or beyond the ends clamp, since converting NaN or an out-of-range
// double to int is undefined; values inside truncate toward zero, so 2.9 gives 2 and -2.9 gives
// -2.
int SaturateToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (value <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Division rounding toward negative infinity.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    // C++ division truncates toward zero, so one is taken off when there is a remainder and the
    // signs differ: -5 / 3 is -1 with remainder -2, which becomes -2, leaving a non-negative
    // remainder of 1.
    int64_t quotient = value / divisor;
    if (value % divisor != 0 && (value < 0) != (divisor < 0)) {
        --quotient;
    }
    return quotient;
}

}  // namespace

// MIN and ZERO are both day 0 at 0 s; MAX is the last day at DAY_TIME with no wraps.
const GameTime GameTime::MIN(0, 0.0f);
const GameTime GameTime::MAX(DAY_MAX, DAY_TIME);
const GameTime GameTime::ZERO(0, 0.0f);

// Each constructor starts from Reset, so the factor is 1 and the wrap count 0 before the setters
// run and possibly add wraps.
GameTime::GameTime() { Reset(); }

GameTime::GameTime(float seconds) {
    Reset();
    SetRawTime(seconds);
}

GameTime::GameTime(int newDay, float seconds) {
    Reset();
    SetDay(newDay);
    SetRawTime(seconds);
}

GameTime::GameTime(int hour, int minute, float second) {
    Reset();
    Set(hour, minute, second);
}

GameTime::GameTime(int newDay, int hour, int minute, float second) {
    Reset();
    Set(newDay, hour, minute, second);
}

// The source is already normalised, so SetDay and SetRawTime store its fields without adding
// wraps; the wrap count is then copied over.
GameTime::GameTime(const GameTime& other) : Object(other) {
    Reset();
    SetDay(other.day);
    SetRawTime(other.time);
    SetFactor(other.factor);
    dayWrapCount = other.dayWrapCount;
}

GameTime& GameTime::operator=(const GameTime& other) {
    // The equality test also turns self-assignment into a no-op.
    if (*this == other) {
        return *this;
    }
    Object::operator=(other);
    Reset();
    SetDay(other.day);
    SetRawTime(other.time);
    SetFactor(other.factor);
    dayWrapCount = other.dayWrapCount;
    return *this;
}

GameTime::~GameTime() = default;

void GameTime::Reset() {
    day = 0;
    time = 0.0f;
    factor = 1.0f;
    dayWrapCount = 0;
}

void GameTime::AddWraps(int64_t wraps) {
    // Held to the int range: no play reaches it, but sums of loaded values could.
    dayWrapCount = SaturateToInt(static_cast<int64_t>(dayWrapCount) + wraps);
}

void GameTime::SetDayWide(int64_t newDay) {
    // Example: newDay = DAY_EXTENT + 5 gives 1 wrap and day 5; newDay = -1 gives -1 wrap and day
    // DAY_EXTENT - 1 = DAY_MAX. The wraps add to the existing count instead of replacing it.
    const int64_t wraps = FloorDiv(newDay, DAY_EXTENT);
    day = static_cast<int>(newDay - wraps * DAY_EXTENT);
    AddWraps(wraps);
}

void GameTime::SetDay(int newDay) { SetDayWide(newDay); }

// Summed in int64_t, so AddDays(1) on DAY_MAX cannot overflow; it gives day 0 and one more wrap.
void GameTime::AddDays(int days) { SetDayWide(static_cast<int64_t>(day) + days); }

int GameTime::GetBoundedDay(int first, int last) const {
    // Computed in int64_t because last - first + 1 can exceed the int range, as with INT_MIN to
    // INT_MAX.
    const int64_t count = static_cast<int64_t>(last) - first + 1;
    if (count <= 0 || dayWrapCount < 0) {
        return first;
    }
    // (day + wraps × DAY_EXTENT) mod count, without the one step per wrap.
    const uint64_t n = static_cast<uint64_t>(count);
    // Both factors are below n, which is at most 2^32, so the product fits in uint64_t. Example:
    // first 1, last 7, so n = 7; day 10 with 1 wrap. DAY_EXTENT mod 7 = 1 and wrapPart = 1, so
    // offset = (3 + 1) mod 7 = 4, and the result is 5.
    const uint64_t wrapPart = (static_cast<uint64_t>(dayWrapCount) % n) * (static_cast<uint64_t>(DAY_EXTENT) % n) % n;
    const uint64_t offset = (static_cast<uint64_t>(day) % n + wrapPart) % n;
    // offset is below n, so the result lies in first to last and fits an int.
    return static_cast<int>(first + static_cast<int64_t>(offset));
}

void GameTime::SetRawTime(float seconds) { SetRawTimeWide(seconds); }

void GameTime::SetRawTimeWide(double seconds) {
    // The refusal changes no field. The bound keeps the day count below 2^53 / 86400, well inside
    // int64_t.
    if (!std::isfinite(seconds) || std::fabs(seconds) > MAX_SECONDS) {
        Warning("GameTime: a time of %g s is refused; the time stays %s", seconds, GetString().CStr());
        return;
    }
    // The common case needs no split; exactly 86400 stays as DAY_TIME.
    if (seconds >= 0.0 && seconds <= SECONDS_PER_DAY) {
        time = static_cast<float>(seconds);
        return;
    }
    // Whole days at once: the same result as taking one day at a time.
    int64_t days = static_cast<int64_t>(std::floor(seconds / SECONDS_PER_DAY));
    // Rounding in the division can leave rest just outside 0 to 86400; the branches move it back
    // by one day. Example: -10 s gives days -1 and rest 86390, so the previous day at 23:59:50.
    double rest = seconds - static_cast<double>(days) * SECONDS_PER_DAY;
    if (rest < 0.0) {
        rest += SECONDS_PER_DAY;
        --days;
    } else if (rest >= SECONDS_PER_DAY) {
        rest -= SECONDS_PER_DAY;
        ++days;
    }
    // Carrying forward stops at the day's end: a whole number of days leaves exactly DAY_TIME.
    if (seconds > SECONDS_PER_DAY && rest == 0.0) {
        rest = SECONDS_PER_DAY;
        --days;
    }
    time = static_cast<float>(rest);
    SetDayWide(static_cast<int64_t>(day) + days);
}

// The sum is taken in double so that a small step keeps its precision until it is normalised.
void GameTime::AddRawTime(float seconds) { SetRawTimeWide(static_cast<double>(time) + seconds); }

void GameTime::AddSeconds(float seconds) { AddRawTime(seconds); }

// time lies in 0 to 86400, so the hour is 0 to 24; it is 24 only at exactly DAY_TIME.
int GameTime::GetHour() const { return static_cast<int>(time / 3600.0f); }

int GameTime::GetMinute() const { return static_cast<int>(std::fmod(time, 3600.0f) / 60.0f); }

// Example: time 29103.5 gives hour 8, minute 5 and second 3.5.
float GameTime::GetSecond() const { return std::fmod(std::fmod(time, 3600.0f), 60.0f); }

void GameTime::Set(int hour, int minute, float second) {
    // Parts out of range carry through the normalisation: Set(25, 0, 0) gives 01:00 on the next
    // day, and Set(-1, 0, 0) gives 23:00 on the previous day.
    SetRawTimeWide(hour * 3600.0 + minute * 60.0 + second);
}

void GameTime::Set(int newDay, int hour, int minute, float second) {
    SetDay(newDay);
    Set(hour, minute, second);
}

// Each field setter rebuilds the whole time from the other two fields, read back; SetMinute(75) at
// hour h gives hour h + 1 and minute 15.
void GameTime::SetHour(int hour) { Set(hour, GetMinute(), GetSecond()); }

void GameTime::SetMinute(int minute) { Set(GetHour(), minute, GetSecond()); }

void GameTime::SetSecond(float second) { Set(GetHour(), GetMinute(), second); }

void GameTime::AddHours(int hours) { SetRawTimeWide(time + 3600.0 * hours); }

void GameTime::AddMinutes(int minutes) { SetRawTimeWide(time + 60.0 * minutes); }

void GameTime::AddUpToEndOfDay(double seconds) {
    // The target is clamped, not the step: from 20:00 even a step of 0 gives 19:00. A negative
    // step can still carry into earlier days.
    double next = time + seconds;
    if (next >= END_OF_DAY) {
        next = END_OF_DAY;
    }
    SetRawTimeWide(next);
}

void GameTime::AddHoursUpToEndOfDay(int hours) { AddUpToEndOfDay(3600.0 * hours); }

void GameTime::AddMinutesUpToEndOfDay(int minutes) { AddUpToEndOfDay(60.0 * minutes); }

void GameTime::AddSecondsUpToEndOfDay(int seconds) { AddUpToEndOfDay(seconds); }

// The day is widened before it is multiplied; a day past 89478485 saturates to INT_MAX.
int GameTime::GetAsHours() const { return SaturateToInt(static_cast<int64_t>(day) * 24 + GetHour()); }

int GameTime::GetAsMinutes() const {
    return SaturateToInt(static_cast<int64_t>(day) * 1440 + GetHour() * 60 + GetMinute());
}

int GameTime::GetAsSeconds() const {
    // The hour and minute products stay small in int; the fraction of the second is added in
    // double and truncated toward zero.
    const int64_t whole = static_cast<int64_t>(day) * 86400 + GetHour() * 3600 + GetMinute() * 60;
    return SaturateToInt(std::trunc(static_cast<double>(whole) + GetSecond()));
}

void GameTime::SetToSystemTime() {
    OSCalendarTime calendar;
    OSTicksToCalendarTime(OSGetTime(), &calendar);
    Set(calendar.hour, calendar.min, static_cast<float>(calendar.sec));
}

// A factor of 0 stops the clock, and a negative factor runs it backwards through the same
// normalisation.
void GameTime::Update(float realSeconds) { AddRawTime(realSeconds * factor); }

void GameTime::Combine(const GameTime& left, const GameTime& right, int sign) {
    // All three parts are summed before any field is cleared, so left or right may be this object,
    // as with +=.
    const int64_t wraps = static_cast<int64_t>(left.dayWrapCount) + sign * static_cast<int64_t>(right.dayWrapCount);
    const int64_t days = static_cast<int64_t>(left.day) + sign * static_cast<int64_t>(right.day);
    const double seconds = static_cast<double>(left.time) + sign * static_cast<double>(right.time);
    // The fields are rebuilt in order: wraps first, then days, whose overflow adds wraps, then
    // seconds, whose carry adds days. Example: day 1 at 23:00 plus day 2 at 02:00 gives day 3 plus
    // 90000 s, which becomes day 4 at 01:00.
    dayWrapCount = 0;
    day = 0;
    time = 0.0f;
    AddWraps(wraps);
    SetDayWide(days);
    SetRawTimeWide(seconds);
}

GameTime GameTime::operator+(const GameTime& other) const {
    GameTime sum;
    sum.Combine(*this, other, 1);
    return sum;
}

GameTime GameTime::operator-(const GameTime& other) const {
    GameTime difference;
    difference.Combine(*this, other, -1);
    return difference;
}

GameTime& GameTime::operator+=(const GameTime& other) {
    Combine(*this, other, 1);
    return *this;
}

GameTime& GameTime::operator-=(const GameTime& other) {
    Combine(*this, other, -1);
    return *this;
}

bool GameTime::operator<(const GameTime& other) const {
    if (dayWrapCount != other.dayWrapCount) {
        return dayWrapCount < other.dayWrapCount;
    }
    if (day != other.day) {
        return day < other.day;
    }
    return time < other.time;
}

bool GameTime::operator<=(const GameTime& other) const { return !(other < *this); }

bool GameTime::operator>(const GameTime& other) const { return other < *this; }

bool GameTime::operator>=(const GameTime& other) const { return !(*this < other); }

bool GameTime::operator==(const GameTime& other) const {
    return dayWrapCount == other.dayWrapCount && day == other.day && time == other.time;
}

bool GameTime::operator!=(const GameTime& other) const { return !(*this == other); }

String GameTime::GetDayString() const { return String::Create("Day %d (%d)", day, dayWrapCount); }

String GameTime::GetHoursMinutesSecondsString() const {
    return String::Create("%02d:%02d:%02.0f", GetHour(), GetMinute(), static_cast<double>(GetSecond()));
}

String GameTime::GetString() const { return GetDayString() + ", " + GetHoursMinutesSecondsString(); }

void GameTime::ProcessLoadSave(SaveGame& save) {
    // Read into copies: a value out of range fails the read and leaves the clock as it was.
    int savedDay = day;
    float savedTime = time;
    int savedWraps = dayWrapCount;
    save.Update(&savedDay);
    save.Update(&savedTime);
    save.Update(&savedWraps);
    // Nothing is checked or stored when writing, or after an earlier error in the save.
    if (!save.IsReading() || save.WasError()) {
        return;
    }
    if (savedDay < DAY_MIN || savedDay > DAY_MAX) {
        save.FailRead("game time day");
        return;
    }
    if (!std::isfinite(savedTime) || savedTime < 0.0f || savedTime > DAY_TIME) {
        save.FailRead("game time seconds");
        return;
    }
    day = savedDay;
    time = savedTime;
    dayWrapCount = savedWraps;
}

void GameTime::Serialize(Serializer* serializer, const char* name) {
    serializer->Section("Game Time", name);
    serializer->Hint(String::Create("tooltip Day, between %d and %d", DAY_MIN, DAY_MAX), nullptr);
    // The day is written from a copy and stored only after SectionEnd.
    int settingsDay = day;
    serializer->Update("Day", &settingsDay);
    serializer->Hint("Hour, minutes, seconds", nullptr);
    Vector3 clock(static_cast<float>(GetHour()), static_cast<float>(GetMinute()), GetSecond());
    serializer->Update("Hours, minutes, seconds", &clock);
    serializer->SectionEnd();
    if (serializer->IsReading()) {
        // Settings may hold any number: held to the int range before it is converted.
        SetDay(settingsDay);
        // The hour, then the minute, then the second are set, each rebuilding from the fields set
        // before it. The second is truncated to whole seconds, so (9, 30, 12.7) gives 09:30:12.
        SetHour(SaturateToInt(static_cast<double>(clock.x)));
        SetMinute(SaturateToInt(static_cast<double>(clock.y)));
        SetSecond(static_cast<float>(SaturateToInt(static_cast<double>(clock.z))));
        serializer->Hint("changed", nullptr);
    }
}
