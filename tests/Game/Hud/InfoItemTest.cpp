/*
 * Tests the calendar, clock and money HUD items against GameData: the clock's five texts for a
 * given time, money held between 0 and a display maximum, the day number wrapping, fades reaching
 * every sprite and text and surviving a settings reload, and the icon's hit rectangle. SetUp
 * starts GameData for each test, and each check sets a value there, updates the item by one frame
 * and reads its text.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/GameData/GameData.h"
#include "Game/Hud/InfoItem.h"
#include "Game/Text/GameText.h"
#include "HudTest.h"
#include "Library/Graphics/GameSprite.h"
#include "SettingsText.h"

namespace {

class InfoItemTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        data = GameData::Instance();
        data->Init();
    }

    // Joins the clock's texts with "|" so each digit's place can be checked.
    static std::string Shown(const ClockItem& clock) {
        return std::string(clock.hourLeft->text.CStr()) + "|" + clock.hourRight->text.CStr() + "|" +
               clock.text->text.CStr() + "|" + clock.minuteLeft->text.CStr() + "|" + clock.minuteRight->text.CStr();
    }

    GameData* data = nullptr;
};

struct ClockCase {
    int hour;
    int minute;
    const char* shown;
};

}  // namespace

TEST_F(InfoItemTest, TheClockShowsTwoDigitsEachSideOfTheSeparator) {
    // Hours and minutes split into tens and units, each side padded with a zero: 9:05 shows 0|9
    // and 0|5.
    const ClockCase cases[] = {
        {8, 0, "0|8|:|0|0"}, {9, 5, "0|9|:|0|5"}, {19, 0, "1|9|:|0|0"}, {12, 34, "1|2|:|3|4"}, {0, 59, "0|0|:|5|9"},
    };
    ClockItem clock;
    for (const ClockCase& c : cases) {
        data->GetTime().Set(c.hour, c.minute, 0.0f);
        clock.Update(FRAME);
        EXPECT_EQ(Shown(clock), c.shown) << c.hour << ":" << c.minute;
        // The digits and separator carry no text id.
        EXPECT_EQ(clock.hourLeft->textId, -1);
        EXPECT_EQ(clock.text->textId, -1);
    }
}

TEST_F(InfoItemTest, MoneyAndTheDayAreHeldToTheirDisplayRanges) {
    MoneyItem money;
    // A negative amount shows 0.
    const std::pair<int, const char*> amounts[] = {{-50, "0"}, {0, "0"}, {1234, "1234"}, {999999, "999999"}};
    for (const auto& [amount, shown] : amounts) {
        data->SetMoney(amount);
        money.Update(FRAME);
        EXPECT_STREQ(money.text->text.CStr(), shown) << amount;
    }
    // maxDisplayValue caps the shown amount: 1000 shows 500.
    money.maxDisplayValue = 500;
    data->SetMoney(1000);
    money.Update(FRAME);
    EXPECT_STREQ(money.text->text.CStr(), "500");

    CalendarItem calendar;
    // A new game's day 0 is the profile's first day.
    const std::pair<int, const char*> days[] = {{0, "1"}, {998, "999"}, {999, "1"}, {1004, "6"}};
    for (const auto& [day, shown] : days) {
        data->GetTime().SetDay(day);
        calendar.Update(FRAME);
        EXPECT_STREQ(calendar.text->text.CStr(), shown) << day;
    }
}

TEST_F(InfoItemTest, FadingIsImmediateAndSurvivesAReloadOfTheSettings) {
    ClockItem clock;
    // FadeOut takes effect at once, with no update in between.
    clock.FadeOut();
    EXPECT_FALSE(clock.fadedIn);
    const std::string settings = WriteSettings(clock, "ClockItem");
    // Written under the calendar's section name, with the digits inside.
    EXPECT_EQ(settings.find("[CalendarItem] \"ClockItem\""), 0u);
    EXPECT_NE(settings.find("[GameText] \"Minute Right\""), std::string::npos);
    // Opacities forced to 1 so the read shows its effect: afterward the faded-out state is back on
    // the icon and texts.
    clock.iconSprite->SetAlphas(1.0f, 1.0f, 1.0f, 1.0f);
    clock.text->opacity = 1.0f;
    clock.minuteRight->opacity = 1.0f;
    ASSERT_TRUE(ReadSettings(clock, settings, "ClockItem"));
    EXPECT_EQ(clock.iconSprite->GetColor(0).alpha, 0.0f);
    EXPECT_EQ(clock.text->opacity, 0.0f);
    EXPECT_EQ(clock.minuteRight->opacity, 0.0f);
    clock.FadeIn();
    // FadeIn restores full alpha on the icon's corner colors and on the texts.
    EXPECT_EQ(clock.iconSprite->GetColor(2).alpha, 1.0f);
    EXPECT_EQ(clock.hourLeft->opacity, 1.0f);
}

TEST_F(InfoItemTest, TheIconsRectangleIsTheHitAreaEdgesIncluded) {
    CalendarItem calendar;
    calendar.iconSprite->SetPosition(20.0f, 30.0f);
    calendar.iconSprite->SetBounds(64.0f, 32.0f);
    // Bounds of 64 by 32 from (20, 30) give edges at x 20 and 84 and y 30 and 62, all included;
    // 84.1 and 29.9 fall outside.
    EXPECT_TRUE(calendar.IsInside(Vector2(20.0f, 30.0f)));
    EXPECT_TRUE(calendar.IsInside(Vector2(84.0f, 62.0f)));
    EXPECT_FALSE(calendar.IsInside(Vector2(84.1f, 40.0f)));
    EXPECT_FALSE(calendar.IsInside(Vector2(50.0f, 29.9f)));
    EXPECT_EQ(calendar.GetTextOffset(), Vector2(20.0f, 30.0f));
}
