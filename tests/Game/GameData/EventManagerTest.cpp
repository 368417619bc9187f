/*
 * Tests of EventManager: emergencies and commissions that appear after a random wait and last a
 * set duration, an animal event that follows the shelter animal in worst shape, the effect of a
 * new day, and the settings text. UpdateAt sets the game clock and runs one update with a zero
 * delta, so time moves only through clock jumps. Timers writes equal minimum and maximum intervals
 * into the Settings instance, which makes waits fixed. The fixture builds on AnimalSlotsTest for
 * the animals and game data.
 */
#include <gtest/gtest.h>

#include <string>

#include "AnimalSlotsTest.h"
#include "Game/GameData/EventManager.h"
#include "Library/Math/Random.h"
#include "SettingsText.h"

namespace {

class EventManagerTest : public AnimalSlotsTest {
protected:
    void SetUp() override {
        AnimalSlotsTest::SetUp();
        events = &data->GetEventManager();
    }
    // The clock at a time of the current day, and one update of the events.
    void UpdateAt(int hour, int minute) {
        // The delta is zero, so the manager can only measure elapsed time from the game clock.
        data->GetGameTime().Set(hour, minute, 0.0f);
        events->Update(0.0f);
    }
    // Fixed timers for a type: the wait and the duration in minutes.
    static void Timers(EventManager::EventType type, int wait, int duration) {
        // For example, a wait of 90 minutes becomes GameTime(1, 30).
        EventManager::Settings* settings = EventManager::Settings::Instance();
        settings->minimumInterval[type] = GameTime(wait / 60, wait % 60, 0.0f);
        settings->maximumInterval[type] = settings->minimumInterval[type];
        settings->duration[type] = GameTime(duration / 60, duration % 60, 0.0f);
    }

    EventManager* events = nullptr;
};

// For three seeds, tracks when each type switches on or off over eleven hours of one-minute
// updates. It checks that each drawn wait is between 60 and 120 minutes and that each duration is
// 20 minutes.
TEST_F(EventManagerTest, EmergenciesAndCommissionsWaitOneToTwoHoursAndStayAtMostTwentyMinutes) {
    data->SetFirstPlayed(FIRSTPLAYED_EMERGENCY, true);
    for (int seed : {1, 5, 9}) {
        Random::Seed(seed);
        // A fresh manager: a reset keeps the waits in progress.
        EventManager fresh;
        events = &fresh;
        const EventManager::EventType types[] = {EventManager::EVENT_TYPE_EMERGENCY,
                                                 EventManager::EVENT_TYPE_COMMISSION};
        // Indexed by t: 0 is emergency, 1 is commission.
        int changed[2] = {0, 0};  // minute of the last change
        bool active[2] = {false, false};
        int activations[2] = {0, 0};
        for (int minute = 0; minute <= 11 * 60; ++minute) {
            UpdateAt(8 + minute / 60, minute % 60);
            for (int t = 0; t < 2; ++t) {
                if (events->HasEvent(types[t]) == active[t]) {
                    continue;
                }
                const int elapsed = minute - changed[t];
                if (active[t]) {
                    // A 20-minute event is removed on the first check strictly past its duration,
                    // which is 21 one-minute updates later.
                    EXPECT_EQ(elapsed, 21) << "seed " << seed << " type " << t;
                } else {
                    // Strictly more than the drawn wait, checked once a minute.
                    EXPECT_GT(elapsed, 60) << "seed " << seed << " type " << t;
                    EXPECT_LE(elapsed, 121) << "seed " << seed << " type " << t;
                    // Handles count activations from 0 for each type.
                    EXPECT_EQ(events->GetEventHandle(types[t]), activations[t]);
                    ++activations[t];
                }
                active[t] = !active[t];
                changed[t] = minute;
            }
        }
        // A cycle takes at most 121 + 21 = 142 minutes, so eleven hours leave room for at least
        // three activations.
        EXPECT_GE(activations[0], 3);
        EXPECT_GE(activations[1], 3);
    }
    // fresh is destroyed at the end of each loop pass, so the pointer goes back to the game's own
    // manager.
    events = &data->GetEventManager();
}

// Until the first emergency is played, no emergency appears. The flag is set after the 12:00
// update, and the 60-minute wait counts from there, so the emergency appears at 13:01 and not at
// 13:00. The commission, with the same timer, is already up by 12:00.
TEST_F(EventManagerTest, NoEmergencyBeforeTheFirstIsPlayedAndItsTimerStandsStill) {
    Timers(EventManager::EVENT_TYPE_EMERGENCY, 60, 20);
    Timers(EventManager::EVENT_TYPE_COMMISSION, 60, 20);
    UpdateAt(8, 0);
    UpdateAt(12, 0);
    EXPECT_FALSE(events->HasEvent(EventManager::EVENT_TYPE_EMERGENCY));
    EXPECT_TRUE(events->HasEvent(EventManager::EVENT_TYPE_COMMISSION));
    EXPECT_EQ(events->GetEventHandle(EventManager::EVENT_TYPE_EMERGENCY), -1);
    data->SetFirstPlayed(FIRSTPLAYED_EMERGENCY, true);
    UpdateAt(13, 0);
    EXPECT_FALSE(events->HasEvent(EventManager::EVENT_TYPE_EMERGENCY));
    UpdateAt(13, 1);
    EXPECT_TRUE(events->HasEvent(EventManager::EVENT_TYPE_EMERGENCY));
    // HasEvent reports the emergency while emergencyHandle is still -1. CheckAndRemoveEvent
    // returns true once, then false, and resets the handle.
    EXPECT_EQ(events->emergencyHandle, -1);
    events->emergencyHandle = 4;
    EXPECT_TRUE(events->CheckAndRemoveEvent(EventManager::EVENT_TYPE_EMERGENCY));
    EXPECT_FALSE(events->CheckAndRemoveEvent(EventManager::EVENT_TYPE_EMERGENCY));
    EXPECT_EQ(events->emergencyHandle, -1);
}

// The wait counts 60 minutes up to 9:00. Stepping back to 8:00 adds nothing. Another 30 minutes
// brings it to 90, which is not strictly more than the wait, so the event appears at 8:31.
TEST_F(EventManagerTest, SettingTheClockBackRestartsTheMeasurementWithoutAJump) {
    Timers(EventManager::EVENT_TYPE_COMMISSION, 90, 20);
    UpdateAt(8, 0);
    UpdateAt(9, 0);
    UpdateAt(8, 0);
    UpdateAt(8, 30);
    EXPECT_FALSE(events->HasEvent(EventManager::EVENT_TYPE_COMMISSION));
    UpdateAt(8, 31);
    EXPECT_TRUE(events->HasEvent(EventManager::EVENT_TYPE_COMMISSION));
}

// Only the shelter animal in worse shape holds the event. The handle stays the same while the same
// animal holds it and rises by one when another animal takes over.
TEST_F(EventManagerTest, TheAnimalEventFollowsTheShelterAnimalInBadShape) {
    data->SetFacilityLevel(FACILITY_SHELTER_DOLPHINS, 2);
    const int first = animals->Add(Animal::SPECIES_DOLPHIN, DiseaseManager::DISEASE_ENVIRONMENT_NONE);
    const int second = animals->Add(Animal::SPECIES_DOLPHIN, DiseaseManager::DISEASE_ENVIRONMENT_NONE);
    ASSERT_TRUE(animals->SetScene(first, Scene::ID_SHELTER_DOLPHINS));
    ASSERT_TRUE(animals->SetScene(second, Scene::ID_SHELTER_DOLPHINS));
    Cleanliness(first)->SetValue(4.0f);
    SetCare(first, 3.0f, 3.0f, 3.0f);
    SetCare(second, 3.0f, 3.0f, 3.0f);
    UpdateAt(8, 0);
    EXPECT_FALSE(events->HasEvent(EventManager::EVENT_TYPE_ANIMAL));

    SetCare(second, 1.0f, 1.0f, 3.0f);
    UpdateAt(8, 1);
    EXPECT_TRUE(events->HasEvent(EventManager::EVENT_TYPE_ANIMAL));
    EXPECT_EQ(events->animalHandle, second);
    EXPECT_EQ(events->GetEventHandle(EventManager::EVENT_TYPE_ANIMAL), 0);
    UpdateAt(8, 2);
    EXPECT_EQ(events->GetEventHandle(EventManager::EVENT_TYPE_ANIMAL), 0);

    // A worse animal takes over in the same update.
    SetCare(first, 1.0f, 1.0f, 1.5f);
    UpdateAt(8, 3);
    EXPECT_TRUE(events->HasEvent(EventManager::EVENT_TYPE_ANIMAL));
    EXPECT_EQ(events->animalHandle, first);
    EXPECT_EQ(events->GetEventHandle(EventManager::EVENT_TYPE_ANIMAL), 1);

    SetCare(first, 3.0f, 3.0f, 3.0f);
    SetCare(second, 3.0f, 3.0f, 3.0f);
    UpdateAt(8, 4);
    EXPECT_FALSE(events->HasEvent(EventManager::EVENT_TYPE_ANIMAL));
    EXPECT_EQ(events->animalHandle, -1);
}

// The emergency is up at 8:40 and the commission has waited 40 of its 90 minutes. After the day
// change, 8:00 to 8:50 adds 50 more, giving 90, so the commission appears at 8:51 with handle 0.
// By then the emergency's 30-minute wait has also run out again.
TEST_F(EventManagerTest, ANewDayRemovesActiveEventsAndKeepsTheWaitsInProgress) {
    data->SetFirstPlayed(FIRSTPLAYED_EMERGENCY, true);
    Timers(EventManager::EVENT_TYPE_EMERGENCY, 30, 20);
    Timers(EventManager::EVENT_TYPE_COMMISSION, 90, 20);
    UpdateAt(8, 0);
    UpdateAt(8, 31);
    ASSERT_TRUE(events->HasEvent(EventManager::EVENT_TYPE_EMERGENCY));
    UpdateAt(8, 40);
    data->OnEndDayAndSave();
    data->NextDay();
    EXPECT_EQ(data->GetTime().GetDay(), 1);
    EXPECT_FALSE(events->HasEvent(EventManager::EVENT_TYPE_EMERGENCY));
    EXPECT_EQ(events->GetEventHandle(EventManager::EVENT_TYPE_EMERGENCY), -1);
    // The commission had waited 40 of its 90 minutes.
    UpdateAt(8, 0);
    UpdateAt(8, 50);
    EXPECT_FALSE(events->HasEvent(EventManager::EVENT_TYPE_COMMISSION));
    UpdateAt(8, 51);
    EXPECT_TRUE(events->HasEvent(EventManager::EVENT_TYPE_COMMISSION));
    EXPECT_EQ(events->GetEventHandle(EventManager::EVENT_TYPE_COMMISSION), 0);
    EXPECT_TRUE(events->HasEvent(EventManager::EVENT_TYPE_EMERGENCY));
}

// Each timed type writes three Game Time keys, and each key is searched for from the previous
// match, so their order is checked too. Only the commission's duration is changed, from 20 to 45
// minutes, and the other timers read back unchanged.
TEST_F(EventManagerTest, SettingsReadThreeTimersForEachOfTheTwoTimedTypes) {
    EventManager::Settings settings;
    const std::string text = WriteSettings(settings, "Event Manager Settings");
    EXPECT_NE(text.find("[EventManager] \"Event Manager Settings\""), std::string::npos) << text;
    const char* const keys[] = {"Emergency Duration",  "Emergency Minimum Interval",  "Emergency Maximum Interval",
                                "Commission Duration", "Commission Minimum Interval", "Commission Maximum Interval"};
    size_t at = 0;
    for (const char* key : keys) {
        at = text.find(std::string("[Game Time] \"") + key + "\"", at);
        EXPECT_NE(at, std::string::npos) << key;
    }
    // The animal event has no timers, so nothing about it is written.
    EXPECT_EQ(text.find("Animal"), std::string::npos);
    std::string changed = text;
    const size_t commission = changed.find("\"Commission Duration\"");
    const std::string minutes = "\"Hours, minutes, seconds\" 0.000000 20.000000";
    const size_t clock = changed.find(minutes, commission);
    ASSERT_NE(clock, std::string::npos) << text;
    changed.replace(clock, minutes.size(), "\"Hours, minutes, seconds\" 0.000000 45.000000");
    ASSERT_TRUE(ReadSettings(settings, changed, "Event Manager Settings"));
    EXPECT_EQ(settings.duration[EventManager::EVENT_TYPE_COMMISSION].GetAsMinutes(), 45);
    EXPECT_EQ(settings.duration[EventManager::EVENT_TYPE_EMERGENCY].GetAsMinutes(), 20);
    EXPECT_EQ(settings.maximumInterval[EventManager::EVENT_TYPE_COMMISSION].GetAsMinutes(), 120);
}

}  // namespace
