/*
 * Checks the console request flags raised by the simulated reset and power buttons and by the menu
 * and data-manager calls, and how DecideExitCode ranks those requests against the Home button's
 * code.
 */
#include <gtest/gtest.h>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "ConsoleTest.h"
#include "Library/Main/wii/WiiMain.h"

namespace {

class WiiMainTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        ResetMainRequests();
        // The callbacks must be installed so the host's simulated button presses reach
        // ResetCallback and PowerCallback, which log their names.
        OSSetResetCallback(ResetCallback);
        OSSetPowerCallback(PowerCallback);
    }
    void TearDown() override {
        ResetMainRequests();
        ConsoleTest::TearDown();
    }
};

}  // namespace

TEST_F(WiiMainTest, ButtonsRaiseTheirRequests) {
    EXPECT_FALSE(IsResetRequested());
    HostPressResetButton();
    EXPECT_TRUE(IsResetRequested());
    EXPECT_FALSE(IsShutDownRequested());
    HostPressPowerButton();
    EXPECT_TRUE(IsShutDownRequested());
    EXPECT_EQ(Reports(), "ResetCallback\nPowerCallback\n");
}

TEST_F(WiiMainTest, ExitCodePriority) {
    struct Case {
        bool reset, power, menu, dataManager;
        ExitCode home;
        ExitCode expected;
    };
    // These cases rank the data manager over the menu, the menu over shutdown, shutdown over
    // reset, and reset over the Home button's code. The Home button's code decides only when
    // nothing else was requested.
    const Case cases[] = {
        {false, false, false, false, EXIT_NONE, EXIT_NONE},
        {false, false, false, false, EXIT_RESET, EXIT_RESET},
        {true, false, false, false, EXIT_MENU, EXIT_RESET},
        {true, true, false, false, EXIT_NONE, EXIT_SHUTDOWN},
        {true, true, true, false, EXIT_NONE, EXIT_MENU},
        {true, false, false, true, EXIT_NONE, EXIT_DATA_MANAGER},
        {false, true, true, true, EXIT_RESET, EXIT_DATA_MANAGER},
    };
    for (const Case& c : cases) {
        ResetMainRequests();
        if (c.reset) HostPressResetButton();
        if (c.power) HostPressPowerButton();
        if (c.menu) ReturnToMenu();
        if (c.dataManager) ReturnToDataManager();
        EXPECT_EQ(DecideExitCode(c.home), c.expected);
    }
}

TEST_F(WiiMainTest, PanicReturnsToItsCaller) {
    // Under the host, OSPanic returns to its caller and leaves the host ending at none.
    OSPanic("file", 1, "message %d", 2);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
}
