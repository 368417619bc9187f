/*
 * Tests the fixed-time settings singleton, which gives each fixed-time event its duration in
 * minutes and as a GameTime, and checks that each event is read from its own key in the settings
 * text. It also checks that level and game-data parameter sections survive a write and read
 * through the WriteSettings and ReadSettings helpers. The HostTest fixture gathers logged
 * messages, which Reports() returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/GameData/FixedTimeSettings.h"
#include "Game/GameData/GameDataParameter.h"
#include "Game/GameData/LevelParameter.h"
#include "HostTest.h"
#include "SettingsText.h"

namespace {

using FixedTimeSettingsTest = HostTest;

TEST_F(FixedTimeSettingsTest, ActivitiesCostTenMinutesAndTheLongOnesThirty) {
    const FixedTimeSettings* settings = FixedTimeSettings::Instance();
    // Every event is checked; only the return from sea and the release cut scene last 30 minutes,
    // so raw times are 600 s (10 × 60) or 1800 s (30 × 60).
    for (int e = 0; e < FixedTimeSettings::FIXED_TIME_EVENT_COUNT; ++e) {
        const auto event = static_cast<FixedTimeSettings::FixedTimeEvent>(e);
        const bool long30 = e == FixedTimeSettings::AUTOMATIC_RETURN_FROM_SEA || e == FixedTimeSettings::RELEASE_CUT_SCENE;
        EXPECT_EQ(settings->GetFixedTimeMinutes(event), long30 ? 30 : 10) << FixedTimeSettings::SERIALIZATION_NAMES[e];
        EXPECT_EQ(settings->GetFixedTime(event).GetRawTime(), long30 ? 1800.0f : 600.0f);
    }
    EXPECT_EQ(settings->GetFixedTimeMinutes(FixedTimeSettings::FEED_MINI_GAME), 10);
    // An index equal to the event count is out of range: the lookup returns 0 minutes and logs a
    // warning naming that index.
    EXPECT_EQ(settings->GetFixedTimeMinutes(FixedTimeSettings::FIXED_TIME_EVENT_COUNT), 0);
    EXPECT_NE(Reports().find("event 12 out of range"), std::string::npos);
}

TEST_F(FixedTimeSettingsTest, EachEventReadsItsOwnKey) {
    FixedTimeSettings changed;
    const std::string defaults = WriteSettings(changed, "Fixed Time Settings");
    // The feed mini-game's time, a day and 1:05 later.
    std::string text = defaults;
    // Later searches start from the feed event's name, so only its own "Day" and clock keys are
    // edited and the other events keep their defaults.
    const size_t feed = text.find("\"Feed Mini Game\"");
    ASSERT_NE(feed, std::string::npos) << text;
    const size_t day = text.find("\"Day\" 0", feed);
    // The replaced text is exactly seven characters, a quoted "Day" followed by a space and the
    // digit.
    text.replace(day, 7, "\"Day\" 1");
    const size_t clock = text.find("\"Hours, minutes, seconds\"", feed);
    const size_t end = text.find('\n', clock);
    // The whole clock line up to its newline is replaced, so the old hours, minutes and seconds
    // cannot remain.
    text.replace(clock, end - clock, "\"Hours, minutes, seconds\" 1 15 0");
    ASSERT_TRUE(ReadSettings(changed, text, "Fixed Time Settings")) << text;
    // One day is 1440 minutes, and 1 hour 15 minutes is 75 more, giving 1515.
    EXPECT_EQ(changed.GetFixedTimeMinutes(FixedTimeSettings::FEED_MINI_GAME), 1440 + 75);
    EXPECT_EQ(changed.GetFixedTimeMinutes(FixedTimeSettings::STROKE_MINI_GAME), 10);
    EXPECT_EQ(changed.GetFixedTimeMinutes(FixedTimeSettings::GPS_SEA_MAP_MINI_GAME), 10);
}

TEST_F(FixedTimeSettingsTest, LevelAndGameDataParametersReadTheirSections) {
    LevelParameter level;
    level.startPosition = "Pier";
    level.levelMusic = "STRM_KORVAL_SEA";
    level.isIndoor = true;
    const std::string text = WriteSettings(level, "LevelParameter");
    // KeysOf lists the written keys one per line in write order, so this also fixes the order of
    // the three fields.
    EXPECT_EQ(KeysOf(text), "Start Position\nLevel Music\nIndoor\n");
    LevelParameter read;
    ASSERT_TRUE(ReadSettings(read, text, "LevelParameter")) << text;
    EXPECT_STREQ(read.startPosition.CStr(), "Pier");
    EXPECT_STREQ(read.levelMusic.CStr(), "STRM_KORVAL_SEA");
    EXPECT_TRUE(read.isIndoor);

    // This section writes only its header line, and that bare header still reads back
    // successfully.
    const std::string empty = WriteSettings(*GameDataParameter::Instance(), "GameData Parameters");
    EXPECT_NE(empty.find("[GameDataParameter] \"GameData Parameters\""), std::string::npos);
    EXPECT_TRUE(ReadSettings(*GameDataParameter::Instance(), empty, "GameData Parameters"));
}

}  // namespace
