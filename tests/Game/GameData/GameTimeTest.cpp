/*
 * Checks GameTime, a clock made of a day number, a time of day from 0 to 86400 seconds and a wrap
 * count that rises each time the day passes DAY_MAX and falls when it goes below 0. The tests
 * drive it through its setters, adders, operators and the running Update, then compare results
 * through Show or the day text "Day <day> (<wraps>)". Later groups write and read the clock
 * through the save section "Game Time", built by hand with SaveGameWriter, and through settings
 * text. Values out of range are refused and leave the clock as it was. The factor, which sets how
 * fast Update runs, is carried by copies but is left out of comparisons, saves and settings.
 */
#include "Game/GameData/GameTime.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Console/Host/OSHost.h"
#include "Game/SaveGame/SaveGame.h"
#include "SaveFiles.h"
#include "SaveTest.h"
#include "SettingsText.h"
#include "tools/writers/SaveGameWriter.h"

namespace {

using GameTimeTest = HostTest;

// The day, the wrap count and the time of day, as one text.
std::string Show(const GameTime& t) {
    // std::to_string keeps the fraction of the raw time, so two times that differ by less than a
    // second still show differently, and the wrap count comes along inside the day text.
    return std::string(t.GetDayString().CStr()) + " " + std::to_string(t.GetRawTime());
}

TEST_F(GameTimeTest, SecondsCarryIntoDaysAndWrap) {
    GameTime t(3, 0.0f);
    // 90000 s from day 3 is one whole day plus 3600 s, so the day becomes 4 and 3600 s remain.
    t.SetRawTime(90000.0f);
    EXPECT_EQ(t.GetDay(), 4);
    EXPECT_EQ(t.GetRawTime(), 3600.0f);

    GameTime start;
    // A default clock is day 0 with no wraps. One second back borrows a day, which wraps the day
    // to DAY_MAX (2147483646) and the count to -1, leaving 86400 - 1 = 86399.
    start.SetRawTime(-1.0f);
    EXPECT_EQ(start.GetDay(), 2147483646);
    EXPECT_EQ(start.GetRawTime(), 86399.0f);
    EXPECT_STREQ(start.GetDayString(), "Day 2147483646 (-1)");

    GameTime end(5, 0.0f);
    // Exactly 86400 is kept as the last instant of the day rather than carried into the next, so
    // the hour reads 24.
    end.SetRawTime(86400.0f);
    EXPECT_EQ(end.GetDay(), 5);
    EXPECT_EQ(end.GetRawTime(), 86400.0f);
    EXPECT_EQ(end.GetHour(), 24);
    // Whole days past the end stop at the day's end, as one day at a time would.
    end.SetRawTime(3 * 86400.0f);
    EXPECT_EQ(Show(end), Show(GameTime(7, 86400.0f)));
    // A whole day back from day 7 lands on day 6 at 0, the start of that day rather than the end
    // of the day before.
    end.SetRawTime(-86400.0f);
    EXPECT_EQ(Show(end), Show(GameTime(6, 0.0f)));
}

TEST_F(GameTimeTest, DaysWrapPastTheLastDayAndStayOrdered) {
    // DAY_MAX is the last day. One more day wraps to day 0 and counts a wrap, and ordering follows
    // the wrap count, so the later time still compares greater.
    GameTime last(GameTime::DAY_MAX, 100.0f);
    GameTime next = last;
    next.AddDays(1);
    EXPECT_EQ(next.GetDay(), 0);
    EXPECT_STREQ(next.GetDayString(), "Day 0 (1)");
    EXPECT_GT(next, last);
    EXPECT_LT(last, next);
    next.AddDays(-1);
    EXPECT_EQ(next, last);
    // The widest steps an int allows.
    GameTime far;
    // INT_MAX days equals DAY_EXTENT, exactly one wrap back onto day 0. INT_MIN is DAY_EXTENT + 1
    // days backwards, so it lands one day before day 0 of wrap 0: DAY_MAX with wrap -1.
    far.AddDays(INT_MAX);
    EXPECT_STREQ(far.GetDayString(), "Day 0 (1)");
    far.AddDays(INT_MIN);
    EXPECT_STREQ(far.GetDayString(), "Day 2147483646 (-1)");
    GameTime low;
    // SetDay splits the value by DAY_EXTENT with floor: INT_MIN = -2 * 2147483647 + 2147483646,
    // which gives day DAY_MAX and two wraps back.
    low.SetDay(INT_MIN);
    EXPECT_STREQ(low.GetDayString(), "Day 2147483646 (-2)");
}

TEST_F(GameTimeTest, UpToEndOfDayStopsAtSevenInTheEvening) {
    // 18:45 plus 30 minutes would pass END_OF_DAY, so the time is held there, and the later adds
    // of minutes, hours and a second leave it there too.
    GameTime t(2, 18, 45, 0.0f);
    t.AddMinutesUpToEndOfDay(30);
    EXPECT_EQ(t.GetRawTime(), GameTime::END_OF_DAY);
    t.AddMinutesUpToEndOfDay(30);
    EXPECT_EQ(t.GetRawTime(), GameTime::END_OF_DAY);
    t.AddHoursUpToEndOfDay(10);
    t.AddSecondsUpToEndOfDay(1);
    EXPECT_EQ(Show(t), Show(GameTime(2, GameTime::END_OF_DAY)));
    GameTime morning(1, 8, 0, 0.0f);
    // Below END_OF_DAY the adds are plain: 8:00 plus 2 h and 30 s is 36030 s.
    morning.AddHoursUpToEndOfDay(2);
    morning.AddSecondsUpToEndOfDay(30);
    EXPECT_EQ(morning.GetRawTime(), 10 * 3600.0f + 30.0f);
}

TEST_F(GameTimeTest, ComparisonsIgnoreTheFactorAndAssignmentKeepsItBetweenEquals) {
    GameTime fast(4, 1000.0f);
    fast.SetFactor(60.0f);
    GameTime slow(4, 1000.0f);
    slow.SetFactor(2.0f);
    EXPECT_TRUE(fast == slow);
    EXPECT_FALSE(fast != slow);
    EXPECT_TRUE(fast <= slow && fast >= slow && !(fast < slow) && !(fast > slow));
    // Assigning an equal time keeps the target's own factor, while assigning a different time
    // copies the source's factor, as the next lines show.
    slow = fast;
    EXPECT_EQ(slow.GetFactor(), 2.0f);
    GameTime later(4, 1001.0f);
    later.SetFactor(7.0f);
    slow = later;
    EXPECT_EQ(slow.GetFactor(), 7.0f);
    EXPECT_EQ(slow, later);
    // The copy constructor takes the factor too.
    const GameTime copy(fast);
    EXPECT_EQ(copy.GetFactor(), 60.0f);
    // Wrap count first, then day, then seconds.
    GameTime wrapped(0, 0.0f);
    // Adding DAY_EXTENT days returns to day 0 with wrap count 1, which ranks above the very end of
    // DAY_MAX in wrap 0.
    wrapped.AddDays(GameTime::DAY_EXTENT);
    EXPECT_GT(wrapped, GameTime(GameTime::DAY_MAX, 86400.0f));
    // Times compare by day before seconds, so day 3 at its end stays below day 4 at 0.
    EXPECT_LT(GameTime(3, 86400.0f), GameTime(4, 0.0f));
    EXPECT_LT(GameTime(4, 0.0f), GameTime(4, 0.5f));
}

TEST_F(GameTimeTest, TextsShowDayWrapAndPaddedClock) {
    EXPECT_STREQ(GameTime(5, 0.0f).GetDayString(), "Day 5 (0)");
    // Each clock field is padded to two digits, and 3.4 seconds shows as 03.
    EXPECT_STREQ(GameTime(8, 5, 3.0f).GetHoursMinutesSecondsString(), "08:05:03");
    EXPECT_STREQ(GameTime(2, 8, 5, 3.4f).GetString(), "Day 2 (0), 08:05:03");
    EXPECT_STREQ(GameTime(13, 0, 59.6f).GetHoursMinutesSecondsString(), "13:00:60");
}

TEST_F(GameTimeTest, HourMinuteAndSecondOperationsCarryIntoTheDay) {
    // 8:05:03.5 on day 2. The whole-count getters count from day 0 and drop the fraction, so
    // GetAsSeconds gives 172800 + 28800 + 300 + 3 = 201903.
    GameTime t(2, 8, 5, 3.5f);
    EXPECT_EQ(t.GetHour(), 8);
    EXPECT_EQ(t.GetMinute(), 5);
    EXPECT_EQ(t.GetSecond(), 3.5f);
    EXPECT_EQ(t.GetAsHours(), 2 * 24 + 8);
    EXPECT_EQ(t.GetAsMinutes(), 2 * 1440 + 8 * 60 + 5);
    EXPECT_EQ(t.GetAsSeconds(), 2 * 86400 + 8 * 3600 + 5 * 60 + 3);
    t.SetHour(23);
    t.SetMinute(59);
    t.SetSecond(30.0f);
    EXPECT_EQ(Show(t), Show(GameTime(2, 23, 59, 30.0f)));
    // One minute past 23:59:30 carries into day 3 at 00:00:30, and an hour back borrows the day
    // again.
    t.AddMinutes(1);
    EXPECT_EQ(Show(t), Show(GameTime(3, 0, 0, 30.0f)));
    t.AddHours(-1);
    EXPECT_EQ(Show(t), Show(GameTime(2, 23, 0, 30.0f)));
    // Set replaces the time of day and carries any excess: 49 h is two days and one hour, so day 2
    // becomes day 4 at 3600.
    t.Set(49, 0, 0.0f);
    EXPECT_EQ(Show(t), Show(GameTime(4, 3600.0f)));
    // 3600.5 s back from day 4 at 3600 borrows a day: 86400 + 3600 - 3600.5 = 86399.5 on day 3.
    t.AddSeconds(-3600.5f);
    EXPECT_EQ(Show(t), Show(GameTime(3, 86399.5f)));
    // An hour count far past the int range of seconds still carries.
    GameTime big(0, 0.0f);
    // INT_MAX = 24 * 89478485 + 7, so the day becomes 89478485 and the hour 7.
    big.Set(INT_MAX, 0, 0.0f);
    EXPECT_EQ(big.GetDay(), INT_MAX / 24);
    EXPECT_EQ(big.GetHour(), INT_MAX % 24);
}

TEST_F(GameTimeTest, WholeCountsSaturateInsteadOfOverflowing) {
    // DAY_MAX days counted as hours, minutes or seconds is far past INT_MAX, so each getter
    // returns INT_MAX. A thousand days, 86,400,000 s, still fits and stays exact.
    GameTime last(GameTime::DAY_MAX, 86400.0f);
    EXPECT_EQ(last.GetAsHours(), INT_MAX);
    EXPECT_EQ(last.GetAsMinutes(), INT_MAX);
    EXPECT_EQ(last.GetAsSeconds(), INT_MAX);
    EXPECT_EQ(GameTime(1000, 0.0f).GetAsSeconds(), 86400000);
}

TEST_F(GameTimeTest, HugeOrNonFiniteTimesAreRefused) {
    // SetRawTime refuses each of these values with a warning, and AddRawTime and Update with the
    // same value must also leave day 9 at 1234 as it was.
    const float refused[] = {1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float seconds : refused) {
        GameTime t(9, 1234.0f);
        Reports();
        t.SetRawTime(seconds);
        EXPECT_EQ(Show(t), Show(GameTime(9, 1234.0f))) << seconds;
        EXPECT_NE(Reports().find("***WARNING: GameTime: a time of"), std::string::npos) << seconds;
        t.AddRawTime(seconds);
        t.Update(seconds);
        EXPECT_EQ(Show(t), Show(GameTime(9, 1234.0f))) << seconds;
    }
    // Large but finite: normalised in one step.
    GameTime t(0, 0.0f);
    t.SetRawTime(1e12f);
    // As a float, 1e12f is 999999995904. The expected day and remainder are worked out in double:
    // day 11574074 and 2304 s.
    const double seconds = static_cast<double>(1e12f);
    EXPECT_EQ(t.GetDay(), static_cast<int>(std::floor(seconds / 86400.0)));
    EXPECT_EQ(t.GetRawTime(), static_cast<float>(seconds - std::floor(seconds / 86400.0) * 86400.0));
    GameTime back(0, 0.0f);
    back.SetRawTime(-1e12f);
    // Going back, floor(-seconds / 86400) is -11574075, and adding DAY_EXTENT puts the day at
    // 2135909572 in wrap -1.
    const int backDay = static_cast<int>(GameTime::DAY_EXTENT + std::floor(-seconds / 86400.0));
    EXPECT_STREQ(back.GetDayString(), String::Create("Day %d (-1)", backDay));
}

TEST_F(GameTimeTest, BoundedDayCyclesThroughItsRange) {
    // The stepwise mapping: once per wrap r = (r - n + 2147483647) mod n.
    const auto stepwise = [](int day, int wraps, int first, int last) {
        const int n = last - first + 1;
        int r = day % n;
        for (int i = 0; i < wraps; ++i) {
            // Each wrap moves the cycle on by DAY_EXTENT mod n. Subtracting n first keeps the sum
            // within int, since r < n. Example: day 0 with one wrap in range 1..7 gives 2147483640
            // % 7 = 1, so the bounded day is 2.
            r = (r - n + 2147483647) % n;
        }
        return first + r;
    };
    struct Case {
        int day, wraps, first, last;
    };
    // The cases include a one-day range, a range starting at INT_MIN, and a range INT_MAX days
    // wide, where n itself just fits an int.
    const Case cases[] = {{10, 0, 1, 7},           {0, 1, 1, 7},          {GameTime::DAY_MAX, 3, 0, 6},
                          {123456, 5, -3, 27},     {99, 2, 5, 5},         {2000000000, 7, 1, 1000000007},
                          {17, 4, INT_MIN, INT_MIN + 10}, {5, 1, 0, INT_MAX - 1}};
    for (const Case& c : cases) {
        GameTime t(c.day, 0.0f);
        // A step of DAY_EXTENT days is one wrap onto the same day.
        for (int i = 0; i < c.wraps; ++i) {
            t.AddDays(GameTime::DAY_EXTENT);
        }
        // Wrapping must leave the day as it was, so only the wrap count changes what GetBoundedDay
        // returns.
        ASSERT_EQ(t.GetDay(), c.day);
        ASSERT_STREQ(t.GetDayString(), String::Create("Day %d (%d)", c.day, c.wraps));
        EXPECT_EQ(t.GetBoundedDay(c.first, c.last), stepwise(c.day, c.wraps, c.first, c.last))
            << c.day << " " << c.wraps << " " << c.first << " " << c.last;
    }
    // Five days before day 0 lies in wrap -1, and such a time gives the range's first day.
    GameTime before(0, 0.0f);
    before.AddDays(-5);
    EXPECT_EQ(before.GetBoundedDay(3, 9), 3);
    // With first above last, the first value comes back.
    EXPECT_EQ(GameTime(4, 0.0f).GetBoundedDay(9, 3), 9);
}

TEST_F(GameTimeTest, SumsAndDifferencesCarryAndBorrow) {
    GameTime a(1, 50000.0f);
    a.SetFactor(30.0f);
    const GameTime b(2, 50000.0f);
    // The sum adds days and seconds with carry: 50000 + 50000 = 100000 s is one day plus 13600, so
    // day 1 + day 2 + 1 = day 4. The new time has the default factor 1, while += keeps a's factor
    // of 30.
    const GameTime sum = a + b;
    EXPECT_EQ(Show(sum), Show(GameTime(4, 13600.0f)));
    EXPECT_EQ(sum.GetFactor(), 1.0f);
    // Borrowing: 1000 - 2000 takes a day from day 1, leaving day 0 at 86400 - 1000 = 85400.
    const GameTime difference = GameTime(1, 1000.0f) - GameTime(0, 2000.0f);
    EXPECT_EQ(Show(difference), Show(GameTime(0, 85400.0f)));
    a += b;
    EXPECT_EQ(a, sum);
    EXPECT_EQ(a.GetFactor(), 30.0f);
    a -= b;
    EXPECT_EQ(Show(a), Show(GameTime(1, 50000.0f)));
    // A sum that crosses DAY_MAX counts a wrap, and subtracting undoes it, back to the last day
    // with no wraps.
    const GameTime wrapped = GameTime(GameTime::DAY_MAX, 0.0f) + GameTime(1, 0.0f);
    EXPECT_STREQ(wrapped.GetDayString(), "Day 0 (1)");
    const GameTime back = wrapped - GameTime(1, 0.0f);
    EXPECT_STREQ(back.GetDayString(), "Day 2147483646 (0)");
    // Adding a time to itself gives day 4 and 100000 s, carried to day 5 at 13600.
    const GameTime self = b + b;
    EXPECT_EQ(Show(self), Show(GameTime(5, 13600.0f)));
}

TEST_F(GameTimeTest, ARunningClockAdvancesByItsFactor) {
    GameTime clock(1, GameTime::START_OF_DAY);
    clock.SetFactor(60.0f);
    // Update(2.0) moves the clock by 2 times the factor of 60, which is 120 seconds.
    clock.Update(2.0f);
    EXPECT_EQ(clock.GetRawTime(), GameTime::START_OF_DAY + 120.0f);
    EXPECT_EQ(GameTime().GetFactor(), 1.0f);
}

TEST_F(GameTimeTest, SystemTimeTakesTheCalendarClockAndKeepsTheDay) {
    // Three days and 13:14:15.25 after the time base's start.
    HostSetClock(OSSecondsToTicks(3 * 86400.0 + 13 * 3600.0 + 14 * 60.0 + 15.25));
    GameTime t(6, 100.0f);
    // The time of day is taken from the host clock in whole seconds, 13:14:15, while day 6 and its
    // wrap count stay.
    t.SetToSystemTime();
    EXPECT_EQ(Show(t), Show(GameTime(6, 13, 14, 15.0f)));
}

TEST_F(GameTimeTest, StaticValuesSpanTheRange) {
    // MIN and ZERO are both day 0 at 0 s, and MAX is the end of DAY_MAX at 86400 s.
    EXPECT_EQ(Show(GameTime::MIN), Show(GameTime(0, 0.0f)));
    EXPECT_EQ(Show(GameTime::ZERO), Show(GameTime(0, 0.0f)));
    EXPECT_EQ(GameTime::MAX.GetDay(), GameTime::DAY_MAX);
    EXPECT_EQ(GameTime::MAX.GetRawTime(), 86400.0f);
    EXPECT_LT(GameTime::MIN, GameTime::MAX);
}

// ---- Saving ----------------------------------------------------------------

class GameTimeSaveTest : public SaveTest {
protected:
    // Reads a "Game Time" section holding these values over `clock`.
    static bool Read(const SaveGameWriter& writer, GameTime& clock) {
        // ReadSave runs Process on the built file and returns false when the read fails.
        return ReadSave(writer.Build(), [&](SaveGame& save) { Process(save, clock); });
    }
    static void Process(SaveGame& save, GameTime& clock) {
        // ProcessLoadSave serves both WriteSave and ReadSave, inside the named section.
        save.BeginSection("Game Time");
        clock.ProcessLoadSave(save);
        save.EndSection();
    }
    // Writes the section in the clock's layout: the day as an int, the seconds as a float, then
    // the wrap count.
    static SaveGameWriter Section(int day, float seconds, int wraps) {
        SaveGameWriter writer;
        writer.BeginSection("Game Time").Int(day).Float(seconds).Int(wraps).EndSection();
        return writer;
    }
};

TEST_F(GameTimeSaveTest, DaySecondsAndWrapsRoundTripWithoutTheFactor) {
    GameTime saved(GameTime::DAY_MAX, 86400.0f);
    // DAY_MAX at 86400 with one wrap, and a factor of 12 that is not written.
    saved.AddDays(GameTime::DAY_EXTENT);
    saved.SetFactor(12.0f);
    const std::vector<uint8_t> plain = Descrambled(WriteSave([&](SaveGame& save) { Process(save, saved); }));
    const std::vector<uint8_t> twin = Section(GameTime::DAY_MAX, 86400.0f, 1).BuildPlain();
    EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 36),
              std::vector<uint8_t>(twin.begin(), twin.begin() + 36));

    GameTime loaded(3, 5.0f);
    loaded.SetFactor(4.0f);
    // Reading replaces the day, seconds and wraps but keeps the loaded clock's own factor of 4.
    ASSERT_TRUE(Read(Section(GameTime::DAY_MAX, 86400.0f, 1), loaded));
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(loaded.GetFactor(), 4.0f);
}

TEST_F(GameTimeSaveTest, ValuesOutOfRangeFailTheReadAndLeaveTheClock) {
    struct Case {
        int day;
        float seconds;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Days must lie in 0..DAY_MAX and seconds must be finite and within 0..86400. Each case breaks
    // one bound.
    const Case cases[] = {{-1, 0.0f},    {INT_MAX, 0.0f},     {INT_MIN, 0.0f}, {3, nan},
                          {3, infinity}, {3, -infinity},      {3, -0.5f},      {3, 86400.5f}};
    for (const Case& c : cases) {
        GameTime clock(7, 777.0f);
        Reports();
        EXPECT_FALSE(Read(Section(c.day, c.seconds, 0), clock)) << c.day << " " << c.seconds;
        // A refused read leaves the clock at day 7, 777 s.
        EXPECT_EQ(Show(clock), Show(GameTime(7, 777.0f))) << c.day << " " << c.seconds;
        EXPECT_NE(Reports().find("out of range (reading, section \"Game Time\""), std::string::npos);
    }
}

// ---- Settings --------------------------------------------------------------

TEST_F(GameTimeTest, SettingsReadDayAndWholeSeconds) {
    GameTime t;
    // 15.7 seconds is read as the whole 15. The factor is not a settings key, so the written text
    // holds only Day and the clock triple.
    ASSERT_TRUE(ReadSettings(t,
                             "[Game Time] \"Start\"\n{\n\"Day\" 7\n\"Hours, minutes, seconds\" 8 30 15.7\n}\n",
                             "Start"));
    EXPECT_EQ(Show(t), Show(GameTime(7, 8, 30, 15.0f)));
    t.SetFactor(3.0f);
    const std::string written = WriteSettings(t, "Copy");
    EXPECT_EQ(KeysOf(written), "Day\nHours, minutes, seconds\n");
    GameTime copy;
    ASSERT_TRUE(ReadSettings(copy, written, "Copy"));
    EXPECT_EQ(copy, t);
}

TEST_F(GameTimeTest, SettingsOutsideTheIntRangeAreHeldToIt) {
    GameTime t(2, 0.0f);
    Reports();
    // None of 1e30, -1e30 and nan fits an int, yet the read still succeeds.
    ASSERT_TRUE(ReadSettings(t,
                             "[Game Time] \"Wild\"\n{\n\"Day\" 3\n\"Hours, minutes, seconds\" 1e30 -1e30 nan\n}\n",
                             "Wild"));
    // INT_MAX hours and INT_MIN minutes: an hour count far in the future,
    // carried into days, then minutes taking most of it back.
    EXPECT_GE(t.GetDay(), 0);
    EXPECT_GE(t.GetRawTime(), 0.0f);
    EXPECT_LE(t.GetRawTime(), 86400.0f);
}

}  // namespace
