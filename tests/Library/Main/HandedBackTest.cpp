#include <gtest/gtest.h>

#include <string>

#include "Console/Host/Host.h"
#include "Console/OS.h"
#include "DiscTest.h"
#include "Library/Base/Factory.h"
#include "Library/Main/wii/WiiMain.h"
#include "TestState.h"

namespace {

// Restarts the console from inside a frame, as the loading screen does when
// the reset button is pressed during loading.
class RestartingState : public TestState {
public:
    bool Update(float) override {
        if (++frames == 3) {
            OSRestart(0);
        }
        return true;
    }
    const char* GetClassName() override { return "RestartingState"; }
    int frames = 0;
};

const FactoryRegister<GameState, RestartingState> registerRestarting("RestartingState");

class HandedBackTest : public DiscTest {
protected:
    void TearDown() override {
        ResetMainRequests();
        DiscTest::TearDown();
    }
};

}  // namespace

TEST_F(HandedBackTest, ARestartInsideAFrameEndsTheLoopWithoutASecondHandBack) {
    ResetMainRequests();
    disc.Write("common/config.xml",
               "<Config><Common><GameState name=\"RestartingState\"/><CommonPath name=\"common\"/></Common></Config>");
    EXPECT_EQ(RunMain(100), MAINRUN_HANDED_BACK);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_RESTART);
    const std::string log = Reports();
    // The loop's own hand-back prints its call; the console was handed back already.
    EXPECT_EQ(log.find("OSRestart\n"), std::string::npos);
    EXPECT_EQ(log.find("OSReturnToMenu"), std::string::npos);
    EXPECT_NE(log.find("Frames presented"), std::string::npos);
}
