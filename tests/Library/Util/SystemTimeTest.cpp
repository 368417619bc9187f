/*
 * Tests TimeInfo's frame accounting, and SystemTime's clock and calendar, against the host clock
 * that HostTest provides. The tests set that clock with HostSetClock and move it with
 * HostAdvanceClock. The calendar counts ticks from the start of 2000, with months numbered from 0
 * and days of the year counted from 0.
 */
#include <gtest/gtest.h>

#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "HostTest.h"
#include "Library/Util/SystemTime.h"
#include "Library/Util/TimeInfo.h"

namespace {

class SystemTimeTest : public HostTest {};

}  // namespace

TEST_F(SystemTimeTest, TimeInfoAccumulatesAndUndoesFrames) {
    TimeInfo* time = TimeInfo::Instance();
    EXPECT_EQ(time->GetGameFrames(), 0);
    time->Update(0.5f);
    time->Update(0.5f);
    // UndoFrame takes the second frame back from game time and from the frame count, but not from
    // total time, and delta stays at the last step.
    time->UndoFrame();
    EXPECT_FLOAT_EQ(time->GetGameTime(), 0.5f);
    EXPECT_FLOAT_EQ(time->GetTotalTime(), 1.0f);
    EXPECT_FLOAT_EQ(time->GetDeltaTime(), 0.5f);
    EXPECT_EQ(time->GetGameFrames(), 1);
}

TEST_F(SystemTimeTest, ClocksFollowTheConsole) {
    SystemTime* time = SystemTime::Instance();
    // The raw time is the console tick count itself.
    EXPECT_EQ(time->GetTimeRaw(), OSGetTime());
    const float before = time->GetCurrentTick();
    HostAdvanceClock(OSSecondsToTicks(2.0));
    EXPECT_NEAR(time->GetCurrentTick() - before, 2.0f, 1e-3f);
}

TEST_F(SystemTimeTest, CalendarCountsFromTheYear2000) {
    struct Case {
        double seconds;
        int day;
        int month;
        int year;
    } cases[] = {
        {0.0, 1, 0, 2000},
        {86400.0 * 59, 29, 1, 2000},   // a leap day
        {86400.0 * 366, 1, 0, 2001},
        {86400.0 * 9191, 1, 2, 2025},  // no leap day in 2025
    };
    SystemTime* time = SystemTime::Instance();
    for (const Case& c : cases) {
        HostSetClock(OSSecondsToTicks(c.seconds));
        EXPECT_EQ(time->GetSystemDay(), c.day) << c.seconds;
        EXPECT_EQ(time->GetSystemMonth(), c.month) << c.seconds;
        EXPECT_EQ(time->GetSystemYear(), c.year) << c.seconds;
        const SystemDate date = time->GetSystemDate();
        EXPECT_EQ(static_cast<int>(date.day), c.day);
        EXPECT_EQ(static_cast<int>(date.month), c.month);
        EXPECT_EQ(static_cast<int>(date.year), c.year);
    }
    OSCalendarTime calendar;
    // One day plus 13:05:07.25 is 2 January 2000, whose day of the year is 1 when counted from 0.
    HostSetClock(OSSecondsToTicks(86400.0 + 3600.0 * 13 + 60.0 * 5 + 7.25));
    OSTicksToCalendarTime(OSGetTime(), &calendar);
    EXPECT_EQ(calendar.hour, 13);
    EXPECT_EQ(calendar.min, 5);
    EXPECT_EQ(calendar.sec, 7);
    EXPECT_EQ(calendar.msec, 250);
    EXPECT_EQ(calendar.wday, 0);  // 2 January 2000 was a Sunday
    EXPECT_EQ(calendar.yday, 1);
}

TEST(SystemTimeStatic, UnBCDDecodesTwoDigits) {
    // Each hex digit stands for one decimal digit, so 0x59 gives 5 * 10 + 9.
    EXPECT_EQ(SystemTime::UnBCD(0x59), 59);
    EXPECT_EQ(SystemTime::UnBCD(0x07), 7);
    EXPECT_EQ(SystemTime::UnBCD(0x10), 10);
}
