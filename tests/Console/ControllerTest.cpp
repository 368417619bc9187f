/*
 * Checks the emulated remote layer against host-side controls. The fixture reads one KPAD sample
 * per call and steps the host clock. Tests change a remote through HostGetRemote, load a timed
 * text script, or call WPAD functions. They then compare what WPADProbe, KPADRead,
 * KPADGetUnifiedWpadStatus and the controller log report. The starting state from ConsoleTest has
 * a remote and nunchuk on channel 0 and nothing on channel 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console/Host/KPADHost.h"
#include "Console/Host/OSHost.h"
#include "Console/Host/WPADHost.h"
#include "Console/KPAD.h"
#include "ConsoleTest.h"

namespace {

class ControllerTest : public ConsoleTest {
protected:
    // Asks for at most one sample into a zeroed status and keeps KPADRead's count in reads. A test
    // can then tell an empty channel (0, with the sample left all zero) from a delivered one (1).
    KPADStatus Read(s32 channel = 0) {
        KPADStatus sample = {};
        reads = KPADRead(channel, &sample, 1);
        return sample;
    }
    // Converts seconds to OS ticks and moves the host clock, the clock that script times are
    // measured on.
    void Advance(double seconds) { HostAdvanceClock(OSSecondsToTicks(seconds)); }

    s32 reads = 0;
};

}  // namespace

// At rest the remote reports acc.y of -1, and KPADRead on the empty channel 1 returns no sample.
TEST_F(ControllerTest, StartsWithOneRemoteAndANunchuk) {
    u32 type = 0;
    EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
    EXPECT_EQ(type, WPAD_DEV_NUNCHUK);
    EXPECT_EQ(WPADProbe(1, &type), WPAD_ERR_NO_CONTROLLER);
    const KPADStatus sample = Read();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(sample.dataFormat, WPAD_FMT_NUNCHUK_BTN_ACC_DPD);
    EXPECT_FLOAT_EQ(sample.acc.y, -1.0f);
    Read(1);
    EXPECT_EQ(reads, 0);
}

// hold is what is down, trig what went down since the previous read, and release what came up. A
// alone gives trig A; a second read gives hold A with no trig; switching to B gives trig B and
// release A.
TEST_F(ControllerTest, PressedAndReleasedFollowTheHeldButtons) {
    HostGetRemote(0).held = KPAD_BUTTON_A;
    KPADStatus sample = Read();
    EXPECT_EQ(sample.trig, KPAD_BUTTON_A);
    sample = Read();
    EXPECT_EQ(sample.hold, KPAD_BUTTON_A);
    EXPECT_EQ(sample.trig, 0u);
    HostGetRemote(0).held = KPAD_BUTTON_B;
    sample = Read();
    EXPECT_EQ(sample.trig, KPAD_BUTTON_B);
    EXPECT_EQ(sample.release, KPAD_BUTTON_A);
}

// Each line is a time in seconds and a command, and '#' starts a comment. Button names ignore
// case, so 'release a' undoes 'press A'. Commands without 'remote N' act on channel 0, and lines
// sharing a time take effect together.
TEST_F(ControllerTest, ScriptDrivesTheRemotesOnTheClock) {
    std::string error;
    ASSERT_TRUE(HostLoadControllerScriptText("# start\n"
                                             "0.5 press A\n"
                                             "0.5 pointer 0.25 -0.5\n"
                                             "1.0 release a\n"
                                             "1.0 remote 1 connect\n"
                                             "1.0 remote 1 extension none\n"
                                             "2.0 tap HOME\n"
                                             "2.0 stick 0 1\n"
                                             "3.0 disconnect\n",
                                             error))
        << error;
    EXPECT_EQ(Read().hold, 0u);
    Advance(0.5);
    KPADStatus sample = Read();
    EXPECT_EQ(sample.hold, KPAD_BUTTON_A);
    EXPECT_FLOAT_EQ(sample.pos.x, 0.25f);
    EXPECT_FLOAT_EQ(sample.pos.y, -0.5f);
    Advance(0.5);
    EXPECT_EQ(Read().release, KPAD_BUTTON_A);
    u32 type = 0;
    // Remote 1 was connected at 1.0 with no extension, so it probes as a bare core remote.
    EXPECT_EQ(WPADProbe(1, &type), WPAD_ERR_NONE);
    EXPECT_EQ(type, WPAD_DEV_CORE);
    Advance(1.0);
    sample = Read();
    EXPECT_EQ(sample.trig, KPAD_BUTTON_HOME);
    EXPECT_FLOAT_EQ(sample.nunchuk.stick.y, 1.0f);
    EXPECT_EQ(Read().hold, 0u);  // a tap lasts one read
    Advance(1.0);
    // The unprefixed disconnect at 3.0 acted on channel 0.
    EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NO_CONTROLLER);
}

TEST_F(ControllerTest, BadScriptsAreRefusedWithTheLine) {
    const char* bad[] = {"press A",          "1 press",      "1 press Q",         "x press A",
                         "1 remote 7 press A", "1 pointer 3", "1 extension wheel", "1 fly",
                         // Numbers that fit no float, integer or clock tick (the probe found by fuzzing).
                         "inf press A", "nan press A", "1e300 press A", "1 stick nan 0", "1 accel 1e10 0 0",
                         "1 probe 222222222222222222222222222222222222222222222222222222222222222222222"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(HostLoadControllerScriptText(text, error)) << text;
        EXPECT_NE(error.find("line 1"), std::string::npos) << text;
    }
    std::string error;
    EXPECT_FALSE(HostLoadControllerScript("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(ControllerTest, RawAccelerationsAreHeldToTheSensorsRange) {
    // Found by fuzzing: a scripted acceleration of millions of g overflowed the raw reading.
    std::string error;
    ASSERT_TRUE(HostLoadControllerScriptText("0 accel 555555555 -1e9 0.5", error)) << error;
    // Applies the event scripted at time 0 before the read.
    HostRunControllerScript();
    // The float sample keeps the scripted value, while each raw 16-bit reading saturates:
    // 555555555 becomes 32767, -1e9 becomes -32768, and 0.5 reads as 50.
    EXPECT_FLOAT_EQ(Read().acc.x, 555555555.0f);
    WPADUnifiedStatus raw = {};
    KPADGetUnifiedWpadStatus(0, &raw, 1);
    EXPECT_EQ(raw.accX, 32767);
    EXPECT_EQ(raw.accY, -32768);
    EXPECT_EQ(raw.accZ, 50);
}

// shakeNextRead gives one read with acc.x above 2, and the next read is back at 0, so the read
// uses up the flag.
TEST_F(ControllerTest, ShakeIsOneSpike) {
    HostGetRemote(0).shakeNextRead = true;
    EXPECT_GT(Read().acc.x, 2.0f);
    EXPECT_FLOAT_EQ(Read().acc.x, 0.0f);
}

// A second rumble request while the motor is on is not a new switch-on. A disconnect turns the
// motor off, counts once and clears connected.
TEST_F(ControllerTest, MotorsAndDisconnectsAreRecorded) {
    WPADControlMotor(0, WPAD_MOTOR_RUMBLE);
    WPADControlMotor(0, WPAD_MOTOR_RUMBLE);
    EXPECT_TRUE(HostGetControllerLog().motorOn[0]);
    EXPECT_EQ(HostGetControllerLog().motorSwitchOns[0], 1);
    WPADDisconnect(0);
    EXPECT_FALSE(HostGetControllerLog().motorOn[0]);
    EXPECT_EQ(HostGetControllerLog().disconnects[0], 1);
    EXPECT_FALSE(HostGetRemote(0).connected);
}

// forcedProbeResult overrides the probe's answer, and a null type pointer is accepted.
TEST_F(ControllerTest, ForcedProbeResultWins) {
    HostGetRemote(0).forcedProbeResult = WPAD_ERR_BUSY;
    EXPECT_EQ(WPADProbe(0, nullptr), WPAD_ERR_BUSY);
}
