/*
 * Checks how the weather state derives its night, sun and snow factors from a clock, and how its
 * light factor, hold flag, local clock and settings behave. The fixture helper sets a raw time on
 * the profile clock and then calls Update with no elapsed time, so each check reads the factors
 * for that one instant. The snow tests reseed the random generator before NextDay so that each
 * forecast can be repeated, then probe the factors around the forecast's fade times. The settings
 * are written to text and read back to check their keys and their parsed times.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/GameData/GameData.h"
#include "Game/GameData/WeatherData.h"
#include "GameDataTest.h"
#include "Library/Math/Random.h"
#include "SettingsText.h"

namespace {

// Works on the inherited game data, through which both the clocks and the weather state are
// reached.
class WeatherDataTest : public GameDataFixture {
protected:
    // The factors at a time of day on the profile clock.
    void At(float seconds) {
        // The factors are only read after Update, which the tests expect to recompute them from
        // the clock just set. A step of 0.0f adds no time on top of SetRawTime.
        data->GetGameTime().SetRawTime(seconds);
        weather().Update(0.0f);
    }
    WeatherData& weather() { return data->GetWeatherData(); }
};

TEST_F(WeatherDataTest, TheNightFadesOutAfterEightAndInBeforeSeven) {
    // Each case is seconds after midnight and the night factor expected there. A linear fade over
    // 8:00 to 9:00 and again over 18:00 to 19:00 gives 0.5 half an hour in. The case at 3:00
    // checks that night holds across midnight.
    const struct {
        float seconds;
        float night;
    } cases[] = {
        {8 * 3600.0f, 1.0f},    {8.5f * 3600.0f, 0.5f}, {9 * 3600.0f, 0.0f},   {13 * 3600.0f, 0.0f},
        {18 * 3600.0f, 0.0f},   {18.5f * 3600.0f, 0.5f}, {19 * 3600.0f, 1.0f}, {21 * 3600.0f, 1.0f},
        {3 * 3600.0f, 1.0f},
    };
    for (const auto& c : cases) {
        At(c.seconds);
        // Streaming c.seconds names the failing case in the test output.
        EXPECT_FLOAT_EQ(weather().nightFactor, c.night) << c.seconds;
    }
    // The sun factor follows its own times rather than the night curve. It is still 0 at 8:30
    // while night is half gone, it is 0.5 at 13:30 and it is full by 19:00.
    At(8.5f * 3600.0f);
    EXPECT_FLOAT_EQ(weather().sunFactor, 0.0f);
    At(13.5f * 3600.0f);
    EXPECT_FLOAT_EQ(weather().sunFactor, 0.5f);
    At(19 * 3600.0f);
    EXPECT_FLOAT_EQ(weather().sunFactor, 1.0f);
}

// For every seed, the snow must start no earlier than the start of day and no later than 18:00. It
// fades in for 1800 s and fades straight out over the next 1800 s, so the hour peaks in its
// middle.
TEST_F(WeatherDataTest, EachDaysSnowFallsForAnHourWithinThePlayingDay) {
    for (int seed : {1, 7, 99, 12345}) {
        Random::Seed(seed);
        weather().NextDay();
        const WeatherData::DayForecast& f = weather().GetGameDayForecast();
        EXPECT_GE(f.snowFadeInStartTime, GameTime::START_OF_DAY);
        EXPECT_LE(f.snowFadeInStartTime, 18 * 3600.0f);
        EXPECT_FLOAT_EQ(f.snowFadeInEndTime - f.snowFadeInStartTime, 1800.0f);
        // No plateau of full snow: the fade-out starts where the fade-in ends.
        EXPECT_FLOAT_EQ(f.snowFadeOutStartTime, f.snowFadeInEndTime);
        EXPECT_FLOAT_EQ(f.snowFadeOutEndTime - f.snowFadeInStartTime, 3600.0f);

        // One second before the fade-in the factor is exactly 0. At 900 s in, it is 900/1800 =
        // 0.5. At 1350 s into the fade-out it is 1 - 1350/1800 = 0.25. At the fade-out's end it is
        // exactly 0 again.
        At(f.snowFadeInStartTime - 1.0f);
        EXPECT_EQ(weather().snowFactor, 0.0f);
        At(f.snowFadeInStartTime + 900.0f);
        EXPECT_NEAR(weather().snowFactor, 0.5f, 1e-3f);
        At(f.snowFadeOutStartTime + 1350.0f);
        EXPECT_NEAR(weather().snowFactor, 0.25f, 1e-3f);
        At(f.snowFadeOutEndTime);
        EXPECT_EQ(weather().snowFactor, 0.0f);
    }
}

// The expected values fit (1 - night) × (1 - snow): 0.5 × 0.5 = 0.25, and full night gives 0
// whatever the snow.
TEST_F(WeatherDataTest, TheLightIsTheDayTimesTheClearSky) {
    weather().nightFactor = 0.5f;
    weather().snowFactor = 0.5f;
    EXPECT_FLOAT_EQ(weather().GetLightFactor(), 0.25f);
    weather().nightFactor = 1.0f;
    EXPECT_FLOAT_EQ(weather().GetLightFactor(), 0.0f);
}

// While held is set, Update leaves the factors as they were, so the 0.5 from 8:30 survives a jump
// to noon. Clearing held lets the next Update give noon's 0.
TEST_F(WeatherDataTest, HeldFactorsStayWhileTheClockMoves) {
    At(8.5f * 3600.0f);
    weather().held = true;
    At(12 * 3600.0f);
    EXPECT_FLOAT_EQ(weather().nightFactor, 0.5f);
    weather().held = false;
    At(12 * 3600.0f);
    EXPECT_FLOAT_EQ(weather().nightFactor, 0.0f);
}

// With the local clock on, NextDay must leave the profile forecast as it was and draw a separate
// local one. Update then takes its snow from the local clock, so at the end of the local fade-in
// the factor is 1.
TEST_F(WeatherDataTest, ALocalClockHasAForecastOfItsOwn) {
    weather().NextDay();
    const float profileSnow = weather().GetGameDayForecast().snowFadeInStartTime;
    data->SetLocal(true);
    // The reseed after the profile day makes the local draw repeatable.
    Random::Seed(4242);
    weather().NextDay();
    EXPECT_EQ(weather().GetGameDayForecast().snowFadeInStartTime, profileSnow);
    const WeatherData::DayForecast& local = weather().GetLocalDayForecast();
    EXPECT_GE(local.snowFadeInStartTime, GameTime::START_OF_DAY);
    data->GetLocalTime().SetRawTime(local.snowFadeInEndTime);
    weather().Update(0.0f);
    EXPECT_FLOAT_EQ(weather().snowFactor, 1.0f);
}

// Zero-length dawn, dusk, sun and snow spans must switch the factors in one step. Night drops to 0
// at 9:00 and returns to 1 at 18:00, while the sun jumps from 0 to 1 at noon and stays at 1 into
// the night.
TEST_F(WeatherDataTest, SpansOfZeroLengthActAsSteps) {
    WeatherData::Settings& settings = weather().GetSettings();
    settings.dawnStartTime.Set(9, 0, 0.0f);
    settings.dawnEndTime.Set(9, 0, 0.0f);
    settings.duskStartTime.Set(18, 0, 0.0f);
    settings.duskEndTime.Set(18, 0, 0.0f);
    settings.sunriseTime.Set(12, 0, 0.0f);
    settings.sunsetTime.Set(12, 0, 0.0f);
    settings.snowFading = GameTime(0.0f);
    const struct {
        float seconds;
        float night;
        float sun;
    } cases[] = {
        {8.99f * 3600.0f, 1.0f, 0.0f}, {9 * 3600.0f, 0.0f, 0.0f},  {11.9f * 3600.0f, 0.0f, 0.0f},
        {12 * 3600.0f, 0.0f, 1.0f},    {17.9f * 3600.0f, 0.0f, 1.0f}, {18 * 3600.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        At(c.seconds);
        EXPECT_EQ(weather().nightFactor, c.night) << c.seconds;
        EXPECT_EQ(weather().sunFactor, c.sun) << c.seconds;
    }
    // Snow without fades: full snow for its hour, no NaN at its edges.
    weather().NextDay();
    const WeatherData::DayForecast& f = weather().GetGameDayForecast();
    // With no fades, the whole hour is full snow, from its first instant to half a second before
    // its end. The end time itself counts as outside the snow.
    for (float t : {f.snowFadeInStartTime, f.snowFadeInStartTime + 1800.0f, f.snowFadeOutEndTime - 0.5f}) {
        At(t);
        EXPECT_EQ(weather().snowFactor, 1.0f) << t;
    }
    At(f.snowFadeOutEndTime);
    EXPECT_EQ(weather().snowFactor, 0.0f);
    // Snow of no length at all falls nowhere.
    settings.snowDuration = GameTime(0.0f);
    weather().NextDay();
    At(weather().GetGameDayForecast().snowFadeInStartTime);
    EXPECT_EQ(weather().snowFactor, 0.0f);
    EXPECT_FALSE(std::isnan(weather().GetLightFactor()));
}

// Three times are changed, written and read back. The key list shows each of the eight times
// stored as a subsection holding a Day entry and an Hours, minutes, seconds entry.
TEST_F(WeatherDataTest, SettingsReadTheirTimesFromTheirSubsections) {
    WeatherData::Settings changed;
    changed.dawnEndTime.Set(10, 15, 0.0f);
    changed.snowDuration.Set(2, 0, 0.0f);
    changed.sunsetTime.Set(17, 45, 0.0f);
    const std::string text = WriteSettings(changed, "Weather Data Settings");
    EXPECT_EQ(KeysOf(text),
              "Day\nHours, minutes, seconds\nDay\nHours, minutes, seconds\nDay\nHours, minutes, seconds\n"
              "Day\nHours, minutes, seconds\nDay\nHours, minutes, seconds\nDay\nHours, minutes, seconds\n"
              "Day\nHours, minutes, seconds\nDay\nHours, minutes, seconds\n");
    WeatherData::Settings read;
    ASSERT_TRUE(ReadSettings(read, text, "Weather Data Settings")) << text;
    // 10:15 reads back as 10.25 × 3600 = 36900 s, 2:00 as 7200 s and 17:45 as 63900 s. The dusk
    // start, left at its default, reads as 18:00.
    EXPECT_EQ(read.dawnEndTime.GetRawTime(), 10.25f * 3600.0f);
    EXPECT_EQ(read.snowDuration.GetRawTime(), 7200.0f);
    EXPECT_EQ(read.sunsetTime.GetRawTime(), 17.75f * 3600.0f);
    EXPECT_EQ(read.duskStartTime.GetRawTime(), 18 * 3600.0f);
    // No section may be reported as not valid while reading.
    EXPECT_EQ(Reports().find("section not valid"), std::string::npos);
}

}  // namespace
