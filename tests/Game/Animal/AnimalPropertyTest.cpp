/*
 * Tests care values that rise and fall on the game clock, and the group of four that reports the
 * animal's state. The covered behaviour is rounding to a step, the starting range and clamping,
 * state thresholds, charging day and hourly decreases as the clock moves forward or back, the
 * release value, linked and owned values, save round trips with load checks, and settings keys and
 * repairs. At sets the game clock, and Taken makes a food value whose clock is taken at that time.
 * Tests change the shared settings instance directly before the values are used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Game/Animal/Property/AnimalProperty.h"
#include "Game/Animal/Property/AnimalPropertyGroup.h"
#include "Game/Animal/Property/AnimalPropertySettings.h"
#include "Game/SaveGame/SaveGame.h"
#include "GameDataTest.h"
#include "SettingsText.h"
#include "tools/writers/SaveGameWriter.h"

namespace {

class AnimalPropertyTest : public GameDataFixture {
protected:
    // The clock at a day and time.
    void At(int day, int hour, int minute, int second = 0) {
        // Hour, minute and second set the time of day, and the day number is separate.
        data->GetGameTime().Set(day, hour, minute, static_cast<float>(second));
    }
    // A food value of `value` whose clock is taken now.
    AnimalProperty Taken(float value) {
        AnimalProperty property(AnimalProperty::TYPE_FOOD);
        property.SetValue(value);
        // A new value has no clock taken, so the first Update records the current time, and later
        // updates charge decreases from that time.
        property.Update(0.0f);
        return property;
    }

    AnimalPropertySettings* settings = AnimalPropertySettings::Instance();
};

TEST_F(AnimalPropertyTest, RoundingGoesToTheNearestStepWithHalvesUp) {
    // With a step of 0.5, 2.74 falls nearer 2.5. The value 2.75 lies exactly between 2.5 and 3.0
    // and goes up.
    EXPECT_EQ(AnimalProperty::Round(2.74f), 2.5f);
    EXPECT_EQ(AnimalProperty::Round(2.75f), 3.0f);
    AnimalPropertyGroup group;
    const float values[] = {1.0f, 1.0f, 2.0f, 2.5f};
    for (int t = 0; t < AnimalProperty::TYPE_COUNT; ++t) {
        group.Get(static_cast<AnimalProperty::Type>(t))->SetValue(values[t]);
    }
    // The values are set in type order. Their mean is (1 + 1 + 2 + 2.5) / 4 = 1.625, which rounds
    // to 1.5.
    EXPECT_EQ(group.GetRoundedMean(), 1.5f);
    EXPECT_FLOAT_EQ(group.GetMean(), 1.625f);
}

TEST_F(AnimalPropertyTest, ValuesStartWithinTheInitialRangeAndStayOnTheScale) {
    // Twenty fresh values each start between 2 and 3, with no clock taken.
    for (int i = 0; i < 20; ++i) {
        AnimalProperty property(AnimalProperty::TYPE_MOOD);
        EXPECT_GE(property.GetValue(), 2.0f);
        EXPECT_LE(property.GetValue(), 3.0f);
        EXPECT_FALSE(property.IsClockTaken());
    }
    AnimalProperty property(AnimalProperty::TYPE_MOOD);
    // Adding ±100 clamps to the scale's ends, 5 and 1.
    property.AddValue(100.0f);
    EXPECT_EQ(property.GetValue(), 5.0f);
    property.AddValue(-100.0f);
    EXPECT_EQ(property.GetValue(), 1.0f);
}

TEST_F(AnimalPropertyTest, TheStateFollowsTheThresholdsAndReportsOnlyChanges) {
    AnimalPropertyGroup group;
    const auto set = [&group](float a, float b, float c, float d) {
        const float values[] = {a, b, c, d};
        for (int t = 0; t < AnimalProperty::TYPE_COUNT; ++t) {
            group.Get(static_cast<AnimalProperty::Type>(t))->SetValue(values[t]);
        }
        group.UpdateState();
    };
    set(3.0f, 3.0f, 3.0f, 3.0f);
    EXPECT_EQ(group.state, AnimalPropertyGroup::STATE_GOOD_SHAPE);
    // The state stays good shape, so no change is reported.
    EXPECT_FALSE(group.stateChanged);
    set(1.0f, 1.0f, 3.0f, 3.0f);
    EXPECT_EQ(group.state, AnimalPropertyGroup::STATE_BAD_SHAPE);
    // Two values at 1 give bad shape. Updating again with the same values reports no change.
    EXPECT_TRUE(group.stateChanged);
    group.UpdateState();
    EXPECT_FALSE(group.stateChanged);
    set(1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(group.state, AnimalPropertyGroup::STATE_DYING);
    EXPECT_TRUE(group.stateChanged);

    // A die threshold is cut to a whole number, an emergency threshold is not.
    settings->dieThreshold = 1.9f;
    settings->dieThresholdCount = 1;
    settings->emergencyThreshold = 1.9f;
    settings->emergencyThresholdCount = 1;
    set(1.5f, 3.0f, 3.0f, 3.0f);
    EXPECT_EQ(group.state, AnimalPropertyGroup::STATE_BAD_SHAPE);
    set(1.0f, 3.0f, 3.0f, 3.0f);
    EXPECT_EQ(group.state, AnimalPropertyGroup::STATE_DYING);
}

TEST_F(AnimalPropertyTest, DaysAreChargedWholeAndRestartTheHourlyClock) {
    settings->dayDecrease[AnimalProperty::TYPE_FOOD] = 1.0f;
    At(3, 15, 0);
    // The value starts at 5 and the day decrease is 1.
    AnimalProperty property = Taken(5.0f);
    At(5, 9, 30);
    property.Update(0.0f);
    // From day 3 to day 5 two days are charged, 5 → 3, even though less than two full days have
    // passed. The hourly clock restarts at 9:30, which is 34200 seconds.
    EXPECT_EQ(property.GetValue(), 3.0f);
    EXPECT_EQ(property.GetLastRawTime(), 9.5f * 3600.0f);
    // The next hourly decrease comes strictly after one whole interval.
    At(5, 10, 30);
    property.Update(0.0f);
    EXPECT_EQ(property.GetValue(), 3.0f);
    At(5, 10, 30, 1);
    property.Update(0.0f);
    EXPECT_LE(property.GetValue(), 2.5f);
}

TEST_F(AnimalPropertyTest, AnHourIsChargedOnlyOnceItHasPassedStrictly) {
    // No charge comes at 10:59:59.
    At(0, 10, 0);
    AnimalProperty property = Taken(4.0f);
    At(0, 10, 59, 59);
    property.Update(0.0f);
    EXPECT_EQ(property.GetValue(), 4.0f);
    At(0, 11, 0, 0);
    property.Update(0.0f);
    // Exactly one hour after taking the clock, nothing is charged yet.
    EXPECT_EQ(property.GetValue(), 4.0f);
    data->GetGameTime().AddSeconds(0.5f);
    property.Update(0.0f);
    // Half a second past the hour, one decrease of 0.5 to 1.0 is charged.
    EXPECT_GE(property.GetValue(), 3.0f);
    EXPECT_LE(property.GetValue(), 3.5f);
}

TEST_F(AnimalPropertyTest, MovingTheClockBackAddsTheDecreasesBack) {
    // Raising the maximum to 20 keeps the added-back decreases from being clamped at 5.
    settings->maximum = 20.0f;
    At(2, 12, 0);
    AnimalProperty property = Taken(2.0f);
    At(1, 12, 0);
    property.Update(0.0f);
    // Going back from day 2 to day 1 adds one day decrease back. With the default food day
    // decrease this gives 4, the base used below.
    EXPECT_EQ(property.GetValue(), 2.0f + settings->dayDecrease[AnimalProperty::TYPE_FOOD]);
    // Within a day: one interval back per step (12:00, 11:00, 10:00), each adding 0.5 to 1.0.
    At(1, 9, 30);
    property.Update(0.0f);
    EXPECT_GE(property.GetValue(), 4.0f + 1.5f);
    EXPECT_LE(property.GetValue(), 4.0f + 3.0f);
}

TEST_F(AnimalPropertyTest, ALongGapStopsOnceTheValueCanFallNoFurther) {
    At(0, 12, 0);
    AnimalProperty property = Taken(3.0f);
    At(GameTime::DAY_MAX, 12, 0);
    property.Update(0.0f);
    // After the long gap the value sits at the minimum, 1, and the clock's day has moved to
    // DAY_MAX.
    EXPECT_EQ(property.GetValue(), 1.0f);
    EXPECT_EQ(property.GetLastTime().GetDay(), GameTime::DAY_MAX);
    // A day decrease of 0 changes nothing over any gap.
    settings->dayDecrease[AnimalProperty::TYPE_FOOD] = 0.0f;
    At(0, 12, 0);
    AnimalProperty flat = Taken(3.0f);
    At(GameTime::DAY_MAX, 12, 0);
    flat.Update(0.0f);
    EXPECT_EQ(flat.GetValue(), 3.0f);
}

TEST_F(AnimalPropertyTest, FillingReportsTheReleaseValueWithoutStoringIt) {
    AnimalPropertyGroup group;
    group.Get(AnimalProperty::TYPE_FOOD)->SetValue(2.0f);
    group.releaseValue = 3.0f;
    // Filling sets food to the maximum, 5, and returns 6 from the release value 3, without storing
    // the 6.
    EXPECT_EQ(group.FillAndGetDelayedReleaseValue(AnimalProperty::TYPE_FOOD), 6.0f);
    EXPECT_EQ(group.releaseValue, 3.0f);
    EXPECT_EQ(group.Get(AnimalProperty::TYPE_FOOD)->GetValue(), 5.0f);
    // The group's update holds the release value to its range.
    group.releaseValue = 40.0f;
    group.Update(0.0f);
    // The group's update clamps the release value from 40 to 10.
    EXPECT_EQ(group.releaseValue, 10.0f);
}

TEST_F(AnimalPropertyTest, ALinkedValueOutlivesTheGroupAndOwnKeepsAnOwnedValue) {
    AnimalProperty shared(AnimalProperty::TYPE_CLEANLINESS);
    shared.SetValue(4.0f);
    {
        AnimalPropertyGroup group;
        // A linked value is not owned, so the group neither updates it nor ends its lifetime. Own
        // on mood keeps its 1.5.
        group.Set(AnimalProperty::TYPE_CLEANLINESS, &shared);
        EXPECT_FALSE(group.Owns(AnimalProperty::TYPE_CLEANLINESS));
        group.Update(0.0f);
        // Not the group's to update: its clock is still not taken.
        EXPECT_FALSE(shared.IsClockTaken());
        group.Get(AnimalProperty::TYPE_MOOD)->SetValue(1.5f);
        group.Own(AnimalProperty::TYPE_MOOD);
        EXPECT_EQ(group.Get(AnimalProperty::TYPE_MOOD)->GetValue(), 1.5f);
    }
    EXPECT_EQ(shared.GetValue(), 4.0f);
}

TEST_F(AnimalPropertyTest, ASaveRoundTripRestoresValueClockAndSeconds) {
    At(4, 13, 20);
    AnimalProperty property = Taken(3.5f);
    const std::vector<uint8_t> file = WriteSave([&property](SaveGame& save) {
        // The section name must match on both sides for the read to find the record.
        save.BeginSection("Care");
        property.ProcessLoadSave(save);
        save.EndSection();
    });
    AnimalProperty read(AnimalProperty::TYPE_FOOD);
    ASSERT_TRUE(ReadSave(file, [&read](SaveGame& save) {
        save.BeginSection("Care");
        read.ProcessLoadSave(save);
        save.EndSection();
    }));
    EXPECT_EQ(read.GetValue(), 3.5f);
    EXPECT_TRUE(read.IsClockTaken());
    EXPECT_EQ(read.GetLastTime(), property.GetLastTime());
    EXPECT_EQ(read.GetLastRawTime(), property.GetLastRawTime());
}

TEST_F(AnimalPropertyTest, LoadedValuesAreTakenAsStoredButNeverInfiniteAndTheirClockStaysInTheDay) {
    const auto file = [](float value, float seconds) {
        SaveGameWriter writer;
        // The record is written in the order ProcessLoadSave reads it: the value, a flag, then the
        // clock fields, the last of which is the seconds under test.
        writer.BeginSection("Care").Float(value).Bool(1).Int(2).Float(3600.0f).Int(0).Float(seconds).EndSection();
        return writer.Build();
    };
    const auto read = [](const std::vector<uint8_t>& bytes, AnimalProperty& property) {
        return ReadSave(bytes, [&property](SaveGame& save) {
            save.BeginSection("Care");
            property.ProcessLoadSave(save);
            save.EndSection();
        });
    };
    AnimalProperty property(AnimalProperty::TYPE_TREATMENT);
    ASSERT_TRUE(read(file(7.5f, 100.0f), property));
    EXPECT_EQ(property.GetValue(), 7.5f);
    // A stored 7.5 above the maximum is kept as is, while NaN and infinity load as 1.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        ASSERT_TRUE(read(file(bad, 100.0f), property));
        EXPECT_EQ(property.GetValue(), 1.0f);
    }
    // Seconds below 0, past a day's 86400 seconds, or NaN fail the load. They leave the raw time
    // at 0 and report the bad care value clock.
    for (float seconds : {-1.0f, 90000.0f, std::numeric_limits<float>::quiet_NaN()}) {
        AnimalProperty kept(AnimalProperty::TYPE_TREATMENT);
        EXPECT_FALSE(read(file(2.0f, seconds), kept)) << seconds;
        EXPECT_EQ(kept.GetLastRawTime(), 0.0f);
        EXPECT_NE(Reports().find("care value clock"), std::string::npos);
    }
}

TEST_F(AnimalPropertyTest, SettingsReadTheirKeysAndRepairWhatTheLoopsDependOn) {
    AnimalPropertySettings changed;
    // The defaults are written out and the key list is taken from the text. The emergency key ends
    // with a space, so the search keeps it.
    const std::string text = WriteSettings(changed, "Animal Properties Settings");
    const std::string keys = KeysOf(text);
    EXPECT_NE(keys.find("'Food' Day Decrease\n"), std::string::npos) << keys;
    EXPECT_NE(keys.find("Emergency Threshold \n"), std::string::npos) << keys;
    EXPECT_NE(keys.find("'Cleanliness' Release Factor\n"), std::string::npos) << keys;
    EXPECT_NE(text.find("[Game Time] \"'Mood' Decrease Interval\""), std::string::npos) << text;

    std::string bad = text;
    const auto replace = [&bad](const std::string& from, const std::string& to) {
        const size_t at = bad.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        bad.replace(at, from.size(), to);
    };
    // Four edits follow: a zero step, a minimum above the default maximum of 5, a zero Treatment
    // interval, and a changed food day decrease.
    replace("\"Step\" 0.500000", "\"Step\" 0.000000");
    replace("\"Minimum\" 1.000000", "\"Minimum\" 6.000000");
    // The search finds the Treatment interval first, then the first clock field after it, so the
    // edit changes only that type's interval.
    const size_t interval = bad.find("'Treatment' Decrease Interval");
    const std::string hour = "\"Hours, minutes, seconds\" 1.000000";
    const size_t clock = bad.find(hour, interval);
    ASSERT_NE(clock, std::string::npos) << bad;
    bad.replace(clock, hour.size(), "\"Hours, minutes, seconds\" 0.000000");
    replace("\"'Food' Day Decrease\" 2.000000", "\"'Food' Day Decrease\" 3.000000");
    ASSERT_TRUE(ReadSettings(changed, bad, "Animal Properties Settings")) << bad;
    // Reading repairs the values the loops depend on. The zero step goes back to 0.5, the maximum
    // rises to meet the minimum of 6, and the zero interval becomes 3600 seconds. The day decrease
    // of 3 is taken as written.
    EXPECT_EQ(changed.step, 0.5f);
    EXPECT_EQ(changed.minimum, 6.0f);
    EXPECT_EQ(changed.maximum, 6.0f);
    EXPECT_EQ(changed.GetDecreaseIntervalSeconds(AnimalProperty::TYPE_TREATMENT), 3600.0);
    EXPECT_EQ(changed.dayDecrease[AnimalProperty::TYPE_FOOD], 3.0f);
}

}  // namespace
