/*
 * Tests PhoneCallManager's queue. Handles count up from 0 in the order calls are added, and each
 * Update picks the pending call by priority, then by age, and counts down time-outs. The tests
 * also cover removal, reset and the copying of a call's parameters. The last tests check that
 * GameData resets its own manager and passes its clock on to it, and they check PhoneCallSettings'
 * defaults, file keys and random draws.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/GameData/GameData.h"
#include "Game/PhoneCallManager.h"
#include "Game/PhoneCallSettings.h"
#include "GameTest.h"
#include "SettingsText.h"

namespace {

class PhoneCallManagerTest : public GameTest {
protected:
    // Answers ID_NONE when no call is pending, as the tests expect.
    Dialog::Id PendingDialog() const {
        Dialog::Id dialog = Dialog::ID_NONE;
        ParamString::ParamList* params = nullptr;
        calls.GetPendingPhoneCall(dialog, params);
        return dialog;
    }

    PhoneCallManager calls;
};

class PhoneCallSettingsTest : public GameTest {};

}  // namespace

TEST_F(PhoneCallManagerTest, TheMostUrgentCallIsOfferedFromTheNextUpdateThenTheOldestOfEquals) {
    // Handles follow the order of adding, whatever the priority.
    const int first = calls.AddPhoneCall(PhoneCallManager::PRIORITY_GAME_PROGRESS, PhoneCallManager::NO_TIME_OUT,
                                         Dialog::ID_GOAL_START_1);
    const int urgent = calls.AddPhoneCall(PhoneCallManager::PRIORITY_IMMEDIATE, 300.0f, Dialog::ID_DYING_ANIMAL);
    const int third = calls.AddPhoneCall(PhoneCallManager::PRIORITY_GAME_PROGRESS, PhoneCallManager::NO_TIME_OUT,
                                         Dialog::ID_GOAL_END_1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(urgent, 1);
    EXPECT_EQ(third, 2);
    // Adding a call does not make it pending. Only Update chooses.
    EXPECT_FALSE(calls.HasPendingPhoneCall());
    EXPECT_EQ(PendingDialog(), Dialog::ID_NONE);

    // The immediate call wins over the two game-progress calls, although it was added second.
    calls.Update(0.1f);
    EXPECT_EQ(PendingDialog(), Dialog::ID_DYING_ANIMAL);
    calls.SetPendingPhoneCallPlayed();
    EXPECT_FALSE(calls.HasPendingPhoneCall());
    EXPECT_TRUE(calls.IsPhoneCallDone(urgent));
    calls.Update(0.1f);
    // Between two calls of equal priority, the older one comes first.
    EXPECT_EQ(PendingDialog(), Dialog::ID_GOAL_START_1);
    calls.SetPendingPhoneCallPlayed();
    calls.Update(0.1f);
    EXPECT_EQ(PendingDialog(), Dialog::ID_GOAL_END_1);
    // Played with nothing pending: nothing happens.
    calls.SetPendingPhoneCallPlayed();
    calls.SetPendingPhoneCallPlayed();
    // Once every call has been played, the queue is empty.
    EXPECT_TRUE(calls.GetPhoneCalls().empty());
}

TEST_F(PhoneCallManagerTest, ATimeOutDropsTheCallAndNoTimeOutNeverDoes) {
    const int timed = calls.AddPhoneCall(PhoneCallManager::PRIORITY_IMMEDIATE, 5.0f, Dialog::ID_DYING_ANIMAL);
    const int forever = calls.AddPhoneCall(PhoneCallManager::PRIORITY_OPTIONAL, PhoneCallManager::NO_TIME_OUT,
                                           Dialog::ID_GOAL_START_2);
    // 19 updates of 0.25 s make 4.75 s, just under the 5 s time-out. The 20th update reaches 5.0 s
    // and drops the call.
    for (int frame = 0; frame < 19; ++frame) {
        calls.Update(0.25f);
    }
    EXPECT_FALSE(calls.IsPhoneCallDone(timed));  // 4.75 s
    EXPECT_EQ(PendingDialog(), Dialog::ID_DYING_ANIMAL);
    calls.Update(0.25f);
    EXPECT_TRUE(calls.IsPhoneCallDone(timed));
    // In the same update that drops the timed call, the remaining call becomes pending.
    EXPECT_EQ(PendingDialog(), Dialog::ID_GOAL_START_2);
    // 10,000 s pass, yet a NO_TIME_OUT call keeps its timeLeft unchanged and is never dropped.
    for (int frame = 0; frame < 100; ++frame) {
        calls.Update(100.0f);
    }
    EXPECT_FALSE(calls.IsPhoneCallDone(forever));
    EXPECT_FLOAT_EQ(calls.GetPhoneCalls().front()->timeLeft, PhoneCallManager::NO_TIME_OUT);
}

TEST_F(PhoneCallManagerTest, HandlesNeverGivenAreDoneAndRemovingThePendingCallLeavesNoneUntilTheNextUpdate) {
    // With no calls added, both 0 and -1 count as done. Handle 7 was never given out, so it counts
    // as done too.
    EXPECT_TRUE(calls.IsPhoneCallDone(0));
    EXPECT_TRUE(calls.IsPhoneCallDone(-1));
    const int first = calls.AddPhoneCall(PhoneCallManager::PRIORITY_IMMEDIATE, 0.0f, Dialog::ID_GOAL_START_1);
    const int second = calls.AddPhoneCall(PhoneCallManager::PRIORITY_OPTIONAL, 0.0f, Dialog::ID_GOAL_START_2);
    EXPECT_TRUE(calls.IsPhoneCallDone(7));
    calls.Update(0.1f);
    // Removing the pending call leaves nothing pending until the next Update chooses again.
    calls.RemovePhoneCall(first);
    EXPECT_TRUE(calls.IsPhoneCallDone(first));
    EXPECT_FALSE(calls.HasPendingPhoneCall());
    calls.RemovePhoneCall(first);  // already gone
    calls.Update(0.1f);
    EXPECT_EQ(PendingDialog(), Dialog::ID_GOAL_START_2);
    // Removing another call keeps the pending one.
    const int third = calls.AddPhoneCall(PhoneCallManager::PRIORITY_OPTIONAL, 0.0f, Dialog::ID_GOAL_START_3);
    calls.RemovePhoneCall(third);
    EXPECT_EQ(PendingDialog(), Dialog::ID_GOAL_START_2);
    EXPECT_FALSE(calls.IsPhoneCallDone(second));
}

TEST_F(PhoneCallManagerTest, ParametersAreCopiedInOrderAndGoWithTheCall) {
    ParamString::Param species("%species", "seal");
    ParamString::Param animal("%animal", "Rosa");
    // The parameters are passed as pointers to objects that the test owns.
    calls.AddPhoneCall(PhoneCallManager::PRIORITY_IMMEDIATE, 300.0f, Dialog::ID_DYING_ANIMAL, {&species, &animal});
    calls.Update(0.0f);
    Dialog::Id dialog = Dialog::ID_NONE;
    ParamString::ParamList* params = nullptr;
    calls.GetPendingPhoneCall(dialog, params);
    ASSERT_NE(params, nullptr);
    EXPECT_TRUE(params->dynamic);
    // The call holds its own copies, marked dynamic. The originals are not linked to each other,
    // so species.next stays null.
    ASSERT_NE(params->first, &species);
    EXPECT_STREQ(params->first->name.CStr(), "%species");
    EXPECT_STREQ(params->first->next->value.CStr(), "Rosa");
    EXPECT_EQ(species.next, nullptr);
    // "%animal" becomes Rosa and "%species" becomes seal, in the copied list.
    EXPECT_STREQ(ParamString::Create("%animal the %species", *params).CStr(), "Rosa the seal");
    // The call and its copies go together (the sanitizer sees any leak).
    calls.SetPendingPhoneCallPlayed();
    calls.AddPhoneCall(PhoneCallManager::PRIORITY_IMMEDIATE, 1.0f, Dialog::ID_DYING_ANIMAL, {&species});
    // The 1 s time-out passes within this single 2 s update, so the call and its copies are freed
    // together.
    calls.Update(2.0f);
    EXPECT_TRUE(calls.GetPhoneCalls().empty());
}

TEST_F(PhoneCallManagerTest, ResetEmptiesTheQueueAndRestartsTheHandles) {
    calls.AddPhoneCall(PhoneCallManager::PRIORITY_IMMEDIATE, 0.0f, Dialog::ID_GOAL_START_1);
    calls.AddPhoneCall(PhoneCallManager::PRIORITY_IMMEDIATE, 0.0f, Dialog::ID_GOAL_START_2);
    calls.Update(0.0f);
    // Reset runs while a call is pending and clears that too.
    calls.Reset();
    EXPECT_FALSE(calls.HasPendingPhoneCall());
    EXPECT_TRUE(calls.GetPhoneCalls().empty());
    // Handles start again at 0 after a reset.
    EXPECT_EQ(calls.AddPhoneCall(PhoneCallManager::PRIORITY_IMMEDIATE, 0.0f, Dialog::ID_GOAL_START_1), 0);
}

TEST_F(PhoneCallManagerTest, TheProfileResetsItsCallsAndUpdatesThemWithTheClock) {
    GameData* data = GameData::Instance();
    data->Reset();
    PhoneCallManager& profileCalls = data->GetPhoneCallManager();
    const int handle = profileCalls.AddPhoneCall(PhoneCallManager::PRIORITY_IMMEDIATE, 1.0f, Dialog::ID_DYING_ANIMAL);
    // GameData::Update passes the elapsed time on. Two steps of 0.5 s reach the 1 s time-out.
    data->Update(0.5f);
    EXPECT_TRUE(profileCalls.HasPendingPhoneCall());
    data->Update(0.5f);
    EXPECT_TRUE(profileCalls.IsPhoneCallDone(handle));
    profileCalls.AddPhoneCall(PhoneCallManager::PRIORITY_IMMEDIATE, 0.0f, Dialog::ID_GOAL_START_1);
    data->Reset();
    EXPECT_TRUE(profileCalls.GetPhoneCalls().empty());
    EXPECT_EQ(profileCalls.GetNextHandle(), 0);
}

TEST_F(PhoneCallSettingsTest, DefaultsKeysAndDraws) {
    PhoneCallSettings* settings = PhoneCallSettings::Instance();
    EXPECT_FALSE(settings->PhoneKeepsRinging());
    // Defaults, before any file is read.
    EXPECT_EQ(settings->GetTimeBeforeCallAtStartOfState(), 2);
    EXPECT_EQ(settings->GetDyingAnimalTimeOut(), 300);
    // The written text holds the time-between-calls range, the ringing range, and a nested
    // [TimeOut Values] section.
    const std::string text = WriteSettings(*settings, "Phone Call Settings");
    for (const char* key : {"\"Min Time Between Calls\" 10", "\"Max Time Between Calls\" 20", "\"Min Ringing Time\" 5",
                            "\"Max Ringing Time\" 10", "[TimeOut Values]", "\"Dying Animal\" 300"}) {
        EXPECT_NE(text.find(key), std::string::npos) << key;
    }
    // In the text read back, the ringing range is 5 to 5 and the time-between-calls range is 3 to
    // 4.
    ASSERT_TRUE(ReadSettings(*settings,
                             "[PhoneCallSettings] \"Phone Call Settings\"\n{\n"
                             "    \"Phone Keeps Ringing\" 1\n"
                             "    \"Min Ringing Time\" 5\n    \"Max Ringing Time\" 5\n"
                             "    \"Min Time Between Calls\" 3\n    \"Max Time Between Calls\" 4\n"
                             "    [TimeOut Values] \"Phone Call Settings\"\n    {\n        \"Dying Animal\" 60\n    }\n}\n",
                             "Phone Call Settings"));
    EXPECT_TRUE(settings->PhoneKeepsRinging());
    EXPECT_EQ(settings->GetDyingAnimalTimeOut(), 60);
    bool seen[2] = {false, false};
    for (int i = 0; i < 50; ++i) {
        // With minimum and maximum equal, the ringing time is always 5.
        EXPECT_EQ(settings->GetRandomRingingTime(), 5);
        const int between = settings->GetRandomTimeBetweenCalls();
        // The range is inclusive at both ends. Over 50 draws, both 3 and 4 are expected to appear.
        ASSERT_TRUE(between == 3 || between == 4) << between;
        seen[between - 3] = true;
    }
    // Both ends are drawn.
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
}
