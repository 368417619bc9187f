/*
 * Exercises the rumble patterns of ForceFeedback on remote channel 0. SetUp initialises input and
 * the rumble, then replaces its patterns with the two in PATTERNS through the settings reader. The
 * motor is observed only through the host's controller log: switch-ons, switch-offs and the on
 * state. Run advances Update in 1/60 s frames and returns the switch-ons seen, so pulse counts
 * follow from each pattern's pulse, pause and time. Tests cover playing, restarting, overlap,
 * unknown names, permissions, re-read settings and Init and Exit.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console/Host/WPADHost.h"
#include "Game/Input/ForceFeedback.h"
#include "GameTest.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "SettingsText.h"

namespace {

class ForceFeedbackTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Input is initialised before the rumble, and the settings are read after Init so that
        // they replace whatever Init set up.
        WiiInput::Instance()->Init();
        rumble = ForceFeedback::Instance();
        rumble->Init();
        ASSERT_TRUE(ReadSettings(*rumble, PATTERNS, "Force Feedback"));
        Reports();
    }

    static int SwitchOns() { return HostGetControllerLog().motorSwitchOns[0]; }
    static bool MotorOn() { return HostGetControllerLog().motorOn[0]; }

    // Frames of 1/60 s for that many seconds; the motor's switch-ons seen.
    int Run(float seconds) {
        const int before = SwitchOns();
        // Seconds round to the nearest whole frame: 1.1 s is 66 frames, 0.09 s is 5, 0.05 s is 3
        // and 1/60 s is 1.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            rumble->Update(1.0f / 60.0f);
        }
        return SwitchOns() - before;
    }

    // Each pattern has numbered name, pulse, pause and time keys, with two spaces before the
    // number. The hover runs 0.1 s on and 0.1 s off for 1 s, and Stroke runs 0.25 s on and 1 s off
    // for 2 s.
    static constexpr const char* PATTERNS =
        "[Rumble] \"Force Feedback\"\n"
        "{\n"
        "    \"Count\" 2\n"
        "    \"name  1\" \"MenuButtonHover\"\n"
        "    \"pulse  1\" 0.1\n"
        "    \"pause  1\" 0.1\n"
        "    \"time  1\" 1.0\n"
        "    \"name  2\" \"Stroke\"\n"
        "    \"pulse  2\" 0.25\n"
        "    \"pause  2\" 1.0\n"
        "    \"time  2\" 2.0\n"
        "}\n";

    ForceFeedback* rumble = nullptr;
};

}  // namespace

TEST_F(ForceFeedbackTest, APatternPlayedOncePulsesFiveTimesAndEnds) {
    ASSERT_EQ(rumble->GetRumbleConfigs().size(), 2u);
    // Written in lower case, found all the same.
    rumble->PlayRumble("menubuttonhover", 0, false, false);
    const int before = HostGetControllerLog().motorSwitchOffs[0];
    // The hover switches on at 0, 0.2, 0.4, 0.6 and 0.8 s, which is five times. After 1.1 s it has
    // ended and the motor is off.
    EXPECT_EQ(Run(1.1f), 5);
    EXPECT_EQ(HostGetControllerLog().motorSwitchOffs[0] - before, 5);
    EXPECT_TRUE(rumble->GetActiveRumbles().empty());
    EXPECT_FALSE(MotorOn());
}

TEST_F(ForceFeedbackTest, RestartingAndIgnoringARunningPattern) {
    rumble->PlayRumble("Stroke", 0, false, false);
    Run(0.5f);
    // With the last argument true, a pattern already running is left as it is: its time stays at
    // 0.5 s and it stays unlooped.
    rumble->PlayRumble("Stroke", 0, true, true);
    EXPECT_NEAR(rumble->GetActiveRumbles().front().currentTime, 0.5f, 1e-4f);
    EXPECT_FALSE(rumble->GetActiveRumbles().front().isLooped);
    // The name matches regardless of case. The running entry restarts from 0 and is now looped,
    // and no second entry is added.
    rumble->PlayRumble("STROKE", 0, true, false);
    EXPECT_EQ(rumble->GetActiveRumbles().size(), 1u);
    EXPECT_EQ(rumble->GetActiveRumbles().front().currentTime, 0.0f);
    EXPECT_TRUE(rumble->GetActiveRumbles().front().isLooped);
    // Looping: still there after its time; stopped: gone at the next update.
    Run(2.5f);
    EXPECT_EQ(rumble->GetActiveRumbles().size(), 1u);
    rumble->StopRumble("Stroke", 0);
    Run(1.0f / 60.0f);
    EXPECT_TRUE(rumble->GetActiveRumbles().empty());
    EXPECT_FALSE(MotorOn());
}

TEST_F(ForceFeedbackTest, TwoPatternsKeepTheMotorOnWhileEitherPulses) {
    const int before = SwitchOns();
    rumble->PlayRumble("Stroke", 0, false, false);
    // Stroke pulses from 0 to 0.25 s, and the hover, started at 12 frames, pulses from 0.2 to 0.3
    // s. At 17 frames the motor is still on, and it was switched on once only. At 20 frames, about
    // 0.33 s, both patterns are in a pause.
    Run(0.2f);
    rumble->PlayRumble("MenuButtonHover", 0, false, false);
    // Stroke pulses until 0.25 s, the hover from then on until 0.3 s.
    Run(0.09f);
    EXPECT_TRUE(MotorOn());
    EXPECT_EQ(SwitchOns() - before, 1);
    Run(0.05f);
    EXPECT_FALSE(MotorOn());
}

TEST_F(ForceFeedbackTest, AnUnknownNameWarnsAndPlaysNothing) {
    rumble->PlayRumble("Thunder", 0, false, false);
    EXPECT_NE(Reports().find("***WARNING: RumbleConfig 'Thunder' not found!\n"), std::string::npos);
    EXPECT_TRUE(rumble->GetActiveRumbles().empty());
}

TEST_F(ForceFeedbackTest, PermissionsGateTheStartButNeverTheStop) {
    rumble->PlayRumble("Stroke", 0, true, false);
    Run(0.1f);
    ASSERT_TRUE(MotorOn());
    // The Home-button menu's order: stop everything, then withdraw the permission.
    rumble->EnableMasterFlag(false);
    rumble->StopAllRumble();
    EXPECT_FALSE(MotorOn());
    rumble->PlayRumble("Stroke", 0, true, false);
    EXPECT_EQ(Run(0.3f), 0);
    rumble->EnableMasterFlag(true);
    rumble->Enable(false, 0);
    EXPECT_EQ(Run(0.3f), 0);
    EXPECT_FALSE(rumble->IsEnabled(0));
    EXPECT_FALSE(rumble->IsEnabled(1));
}

TEST_F(ForceFeedbackTest, ReadingSettingsStopsTheRunningPatternsAndBoundsTheCount) {
    rumble->PlayRumble("Stroke", 0, true, false);
    Run(0.1f);
    // Re-reading the settings stops running patterns first. A count of 100000 is kept to
    // MAX_RUMBLE_CONFIGS with a report, and -3 gives no patterns.
    ASSERT_TRUE(ReadSettings(*rumble, "[Rumble] \"Force Feedback\"\n{\n    \"Count\" 100000\n}\n", "Force Feedback"));
    EXPECT_FALSE(MotorOn());
    EXPECT_TRUE(rumble->GetActiveRumbles().empty());
    EXPECT_EQ(rumble->GetRumbleConfigs().size(), static_cast<size_t>(ForceFeedback::MAX_RUMBLE_CONFIGS));
    EXPECT_NE(Reports().find("100000 rumble patterns, kept to 0..64"), std::string::npos);
    ASSERT_TRUE(ReadSettings(*rumble, "[Rumble] \"Force Feedback\"\n{\n    \"Count\" -3\n}\n", "Force Feedback"));
    EXPECT_TRUE(rumble->GetRumbleConfigs().empty());
}

TEST_F(ForceFeedbackTest, InitLeavesOnePatternAndExitNone) {
    rumble->Exit();
    EXPECT_FALSE(rumble->IsInitialised());
    EXPECT_TRUE(rumble->GetRumbleConfigs().empty());
    // Init alone leaves the single pattern "Unknown", which pulses like the hover: five times in
    // 1.1 s.
    rumble->Init();
    ASSERT_EQ(rumble->GetRumbleConfigs().size(), 1u);
    EXPECT_STREQ(rumble->GetRumbleConfigs().front().name.CStr(), "Unknown");
    rumble->PlayRumble("unknown", 0, false, false);
    EXPECT_EQ(Run(1.1f), 5);
}

TEST_F(ForceFeedbackTest, TheSampleDiscHasTheTenPatterns) {
    UseSampleDisc("common/settings");
    rumble->Init();
    // The rumble is loaded as the "Force Feedback" member of the sample disc's global settings.
    // The ten names must come in this order, each with a positive time.
    Cast* global = CastManager::Instance()->CreateCast("global", "<CP>\\settings\\global.txt", Cast::GROUP_PERSISTENT, false);
    global->AddMember(rumble, "Force Feedback", false);
    CastManager::Instance()->LoadSettings(global, nullptr);
    const char* names[] = {"MenuButtonHover", "Clean Animal",  "CollectRubbishHoverTrash", "CollectRubbishHoverDropZone",
                           "FeedHoverDropZone", "Stroke",     "Clean Wound",              "Disinfect Wound",
                           "Animal Harmed",   "Stethoscope"};
    ASSERT_EQ(rumble->GetRumbleConfigs().size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_STREQ(rumble->GetRumbleConfigs()[i].name.CStr(), names[i]);
        EXPECT_GT(rumble->GetRumbleConfigs()[i].time, 0.0f);
    }
}
