/*
 * Checks how InputController passes reads, updates and resets to its registered mappers, and how
 * WiiInput turns the remote state the tests set through HostGetRemote into motors, connections,
 * positions and pointer switching. The results are read back through HostGetControllerLog and the
 * report text. TableMapper counts every call made to it, so a test can tell which mappers were
 * asked. WiiInputTest initializes the WiiInput singleton before each test, so every test starts
 * from a freshly initialized instance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Console/Host/WPADHost.h"
#include "HostTest.h"
#include "Library/Debug/Debug.h"
#include "Library/Input/InputController.h"
#include "Library/Input/wii/WiiInput.h"

namespace {

// Maps a fixed set of actions and counts how often it is asked.
class TableMapper : public InputMapper {
public:
    explicit TableMapper(std::map<int, float> actions) : table(std::move(actions)) {}
    bool StartInput(const char*) override { return false; }
    bool StopInput(const char*) override { return false; }
    // Returns NOT_FOUND for an id missing from the table, which lets the controller go on to the
    // next mapper. Each call counts in asked, even when the id is missing.
    float ReadInput(int id, int) override {
        ++asked;
        auto found = table.find(id);
        return found == table.end() ? NOT_FOUND : found->second;
    }
    void Update(float) override { ++updates; }
    bool AreAnyInputsActive() override { return active; }
    void Reset() override { ++resets; }

    std::map<int, float> table;
    // Call counters and the answer for AreAnyInputsActive, which the tests read and set directly.
    int asked = 0;
    int updates = 0;
    int resets = 0;
    bool active = false;
};

class InputControllerTest : public HostTest {};

class WiiInputTest : public HostTest {
protected:
    // HostTest::SetUp runs before Init, so Init runs against a freshly set-up host.
    void SetUp() override {
        HostTest::SetUp();
        input = WiiInput::Instance();
        input->Init();
    }
    WiiInput* input = nullptr;
};

}  // namespace

// While disabled, the controller answers 0 without asking any mapper and prints nothing. Enabling
// it lets the same read reach the mapper.
TEST_F(InputControllerTest, DisabledInputReadsZeroWithoutAsking) {
    InputController* controller = InputController::Instance();
    TableMapper mapper({{72, 1.0f}});
    controller->RegisterInputMapper(&mapper);
    EXPECT_FALSE(controller->enabled);
    EXPECT_EQ(controller->ReadInput(72, 0), 0.0f);
    EXPECT_EQ(mapper.asked, 0);
    EXPECT_EQ(Reports(), "");
    controller->enabled = true;
    EXPECT_EQ(controller->ReadInput(72, 0), 1.0f);
}

// Mappers are asked in the order they were registered. Id 2 falls through first's NOT_FOUND to
// second, and id 3, which no mapper knows, gives 0 with a warning. Unregistering a mapper that is
// no longer registered is reported.
TEST_F(InputControllerTest, FirstRegisteredMapperWins) {
    InputController* controller = InputController::Instance();
    controller->enabled = true;
    TableMapper first({{1, 10.0f}});
    TableMapper second({{1, 20.0f}, {2, 30.0f}});
    controller->RegisterInputMapper(&first);
    controller->RegisterInputMapper(&second);
    EXPECT_EQ(controller->ReadInput(1, 0), 10.0f);
    EXPECT_EQ(controller->ReadInput(2, 0), 30.0f);
    EXPECT_EQ(controller->ReadInput(3, 0), 0.0f);
    EXPECT_NE(Reports().find("***WARNING: InputController: have no mapping for 3\n"), std::string::npos);
    controller->UnregisterInputMapper(&first);
    EXPECT_EQ(controller->ReadInput(1, 0), 20.0f);
    controller->UnregisterInputMapper(&first);
    EXPECT_NE(Reports().find("could not find Mapper"), std::string::npos);
}

// Update and Reset reach every mapper even while the controller is disabled. AreAnyInputsActive is
// false while disabled, and true once any one mapper reports activity.
TEST_F(InputControllerTest, UpdateAndResetReachEveryMapper) {
    InputController* controller = InputController::Instance();
    TableMapper a({});
    TableMapper b({});
    controller->RegisterInputMapper(&a);
    controller->RegisterInputMapper(&b);
    controller->Update(0.016f);
    controller->Reset();
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(b.updates, 1);
    EXPECT_EQ(a.resets, 1);
    EXPECT_FALSE(controller->AreAnyInputsActive());  // disabled
    controller->enabled = true;
    EXPECT_FALSE(controller->AreAnyInputsActive());
    a.active = true;
    EXPECT_TRUE(controller->AreAnyInputsActive());
    // StartInput gives false when no mapper starts the name, and that is reported.
    EXPECT_FALSE(controller->StartInput("walk"));
    EXPECT_NE(Reports().find("could not start mapping for walk"), std::string::npos);
}

// The reports show that Init allocates its work memory from MEM2 and that Exit frees it.
TEST_F(WiiInputTest, InitTakesWorkMemoryFromTheSecondArea) {
    const std::string reports = Reports();
    EXPECT_NE(reports.find("PadAlloc(MEM2): "), std::string::npos);
    EXPECT_TRUE(HostGetControllerLog().aimingMode[3]);
    EXPECT_EQ(WiiInput::instance, input);
    input->Exit();
    EXPECT_NE(Reports().find("PadFree: "), std::string::npos);
}

// The motor runs for 0.5 s: 0.2 + 0.2 = 0.4 s is still short, and the third update reaches 0.6 s,
// which stops it and switches it off.
TEST_F(WiiInputTest, MotorStopsDuringTheThirdUpdate) {
    input->StartMotor(0, 0.5f);
    EXPECT_TRUE(HostGetControllerLog().motorOn[0]);
    input->Update(0.2f);
    input->Update(0.2f);
    EXPECT_TRUE(input->IsMotorStarted(0));
    input->Update(0.2f);
    EXPECT_FALSE(input->IsMotorStarted(0));
    EXPECT_FALSE(HostGetControllerLog().motorOn[0]);
}

// A disabled channel ignores StartMotor, so the motor is never switched on.
TEST_F(WiiInputTest, DisabledMotorNeverRuns) {
    input->DisableMotor(0);
    EXPECT_NE(Reports().find("Disable Motor: 0"), std::string::npos);
    input->StartMotor(0, 1.0f);
    EXPECT_FALSE(input->IsMotorStarted(0));
    EXPECT_EQ(HostGetControllerLog().motorSwitchOns[0], 0);
    // Restarting a running motor only changes its time.
    input->StartMotor(1, 1.0f);
    // The second start switches nothing on and replaces the time with 0.1, so one update of 0.15
    // stops the motor.
    input->StartMotor(1, 0.1f);
    EXPECT_EQ(HostGetControllerLog().motorSwitchOns[1], 1);
    input->Update(0.15f);
    EXPECT_FALSE(input->IsMotorStarted(1));
}

// With one controller allowed, the remote connecting on channel 2 is disconnected during the
// update, while channel 0 is left alone. The next update no longer counts channel 2 as connected.
TEST_F(WiiInputTest, ExtraRemotesAreDisconnected) {
    input->SetMaxActiveControllers(1);
    HostGetRemote(2).connected = true;
    input->Update(1.0f / 60);
    EXPECT_EQ(HostGetControllerLog().disconnects[2], 1);
    EXPECT_EQ(HostGetControllerLog().disconnects[0], 0);
    input->Update(1.0f / 60);
    EXPECT_FALSE(input->IsConnected(2));
    EXPECT_EQ(input->GetActiveControllerCount(), 1);
}

// The last aim position is the value from the update before: 0.5 from the first update, while the
// current one is 0.25.
TEST_F(WiiInputTest, PositionsKeepTheirPreviousValues) {
    HostGetRemote(0).pointerX = 0.5f;
    HostGetRemote(0).stickX = -1.0f;
    input->Update(1.0f / 60);
    HostGetRemote(0).pointerX = 0.25f;
    input->Update(1.0f / 60);
    float x = 0, y = 0;
    input->GetAimPosition(0, x, y);
    EXPECT_FLOAT_EQ(x, 0.25f);
    input->GetAimLastPosition(0, x, y);
    EXPECT_FLOAT_EQ(x, 0.5f);
    input->GetStickPosition(0, x, y);
    EXPECT_FLOAT_EQ(x, -1.0f);
    // A busy channel keeps its positions.
    HostGetRemote(0).forcedProbeResult = WPAD_ERR_BUSY;
    HostGetRemote(0).pointerX = 0.9f;
    input->Update(1.0f / 60);
    input->GetAimPosition(0, x, y);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_TRUE(input->IsConnected(0));
}

// With a core-only device the getters write zeros over the callers' values, even though the remote
// reports a stick value.
TEST_F(WiiInputTest, NoNunchukMeansNoStickAndNoNunchukAcceleration) {
    HostGetRemote(0).deviceType = WPAD_DEV_CORE;
    HostGetRemote(0).stickX = 1.0f;
    input->Update(1.0f / 60);
    float x = 5, y = 5, z = 5;
    input->GetStickPosition(0, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    input->GetNunchukAcceleration(0, x, y, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_EQ(input->GetDeviceType(0), static_cast<uint32_t>(WiiInput::DEVICE_CORE));
}

// A held on the first update counts as triggered. After the disconnect the buttons keep their last
// value and the probe result reads as no controller.
TEST_F(WiiInputTest, DisconnectedRemoteKeepsItsState) {
    HostGetRemote(0).held = KPAD_BUTTON_A;
    input->Update(1.0f / 60);
    EXPECT_EQ(input->GetButtonsTriggered(0), KPAD_BUTTON_A);
    HostGetRemote(0).connected = false;
    input->Update(1.0f / 60);
    EXPECT_FALSE(input->IsConnected(0));
    EXPECT_EQ(input->GetButtons(0), KPAD_BUTTON_A);
    EXPECT_EQ(input->GetProbeResultRaw(0), WPAD_ERR_NO_CONTROLLER);
}

TEST_F(WiiInputTest, ALostRemoteKeepsItsPointerAndStick) {
    HostRemote& remote = HostGetRemote(0);
    remote.pointerX = 0.1f;
    remote.stickX = 0.2f;
    input->Update(1.0f / 60);
    remote.pointerX = 0.3f;
    remote.stickX = 0.4f;
    input->Update(1.0f / 60);
    // The 0.9 written after the disconnect never reaches the aim position.
    remote.connected = false;
    remote.pointerX = 0.9f;
    input->Update(1.0f / 60);
    input->Update(1.0f / 60);
    // Neither the current nor the previous positions move.
    float x = 0, y = 0;
    input->GetAimPosition(0, x, y);
    EXPECT_FLOAT_EQ(x, 0.3f);
    input->GetAimLastPosition(0, x, y);
    EXPECT_FLOAT_EQ(x, 0.1f);
    input->GetStickPosition(0, x, y);
    EXPECT_FLOAT_EQ(x, 0.4f);
    input->GetStickLastPosition(0, x, y);
    EXPECT_FLOAT_EQ(x, 0.2f);
}

// After a sample error the getter writes nothing at all, so the callers' 7s survive, for both the
// nunchuk and the core device type.
TEST_F(WiiInputTest, ASampleWithAnErrorLeavesTheNunchukAccelerationAlone) {
    HostRemote& remote = HostGetRemote(0);
    remote.nunchukAccX = 0.25f;
    input->Update(1.0f / 60);
    float x = 7, y = 7, z = 7;
    input->GetNunchukAcceleration(0, x, y, z);
    EXPECT_FLOAT_EQ(x, 0.25f);
    remote.sampleError = WPAD_ERR_TRANSFER;
    remote.nunchukAccX = 0.75f;
    for (uint32_t type : {WPAD_DEV_NUNCHUK, WPAD_DEV_CORE}) {
        remote.deviceType = type;
        input->Update(1.0f / 60);
        x = y = z = 7;
        input->GetNunchukAcceleration(0, x, y, z);
        EXPECT_EQ(x, 7.0f) << type;
        EXPECT_EQ(y, 7.0f) << type;
        EXPECT_EQ(z, 7.0f) << type;
    }
}

// The pointer is on after Init. EnableDPD acts, and prints, only when the state really changes.
TEST_F(WiiInputTest, PointerSwitchesOnlyOnChange) {
    // Drains the earlier report text, so the next checks see only what EnableDPD prints.
    Reports();
    input->EnableDPD(0, true);  // already on
    EXPECT_EQ(Reports(), "");
    input->EnableDPD(0, false);
    EXPECT_EQ(Reports(), "Disable\n");
    EXPECT_FALSE(HostGetControllerLog().pointerEnabled[0]);
    input->EnableDPD(0, true);
    EXPECT_EQ(Reports(), "Enable\n");
    EXPECT_TRUE(HostGetControllerLog().pointerEnabled[0]);
}

// The rotation helpers give ±π/2 for a vector lying along x, or along -z for CalcRotationX. An
// all-zero vector gives exactly 0.
TEST(WiiInputTiltTest, RotationHelpers) {
    EXPECT_FLOAT_EQ(WiiInput::CalcRotationX(0, -1, 0), 0.0f);
    EXPECT_FLOAT_EQ(WiiInput::CalcRotationZ(0, -1, 0), 0.0f);
    EXPECT_FLOAT_EQ(WiiInput::CalcRotationZ(1, 0, 0), static_cast<float>(M_PI / 2));
    EXPECT_FLOAT_EQ(WiiInput::CalcRotationZ(-1, 0, 0), static_cast<float>(-M_PI / 2));
    EXPECT_FLOAT_EQ(WiiInput::CalcRotationX(0, 0, -1), static_cast<float>(-M_PI / 2));
    EXPECT_EQ(WiiInput::CalcRotationX(0, 0, 0), 0.0f);
}
