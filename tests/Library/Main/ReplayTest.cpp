#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Console/Host/Host.h"
#include "Console/Host/KPADHost.h"
#include "Console/Host/OSHost.h"
#include "Console/OS.h"
#include "DiscTest.h"
#include "Library/Base/Factory.h"
#include "Library/Base/Singleton.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Threads/Thread.h"
#include "TestState.h"

namespace {

// A state that writes what it sees of the remote every frame.
class ReplayState : public TestState {
public:
    bool Update(float seconds) override {
        float x = 0.0f;
        float y = 0.0f;
        WiiInput::Instance()->GetAimPosition(0, x, y);
        OSReport("update %.6f buttons %08x pointer %.3f %.3f at %lld\n", seconds, WiiInput::Instance()->GetButtons(0),
                 x, y, static_cast<long long>(OSGetTime()));
        return true;
    }
    const char* GetClassName() override { return "ReplayState"; }
};

FactoryRegister<GameState, ReplayState> registerReplayState("ReplayState");

// A loading thread as the game's sound and preloading threads will be: it
// works in steps, yielding and sleeping between them.
class Loader {
public:
    void Run() {
        for (int step = 0; step < 40; ++step) {
            OSReport("loader step %d at %lld\n", step, static_cast<long long>(OSGetTime()));
            if (step % 4 == 0) {
                Thread::Sleep(12);
            } else {
                Thread::Sleep(0);
            }
        }
    }
};

constexpr const char* SCRIPT =
    "0.2 press A\n"
    "0.3 release A\n"
    "0.5 pointer 0.25 -0.5\n"
    "0.8 tap B\n"
    "1.1 pointer off\n";

class ReplayTest : public DiscTest {
protected:
    // One run of the program over the script: its log and where the clock ended.
    std::string Run(bool withLoader) {
        ReleaseSingletons();
        HostReset();
        HostSetReportEcho(false);
        HostBeginReportCapture();
        ResetMainRequests();
        disc.Use();
        disc.Write("common/config.xml",
                   "<Config><Common><GameState name=\"ReplayState\"/><CommonPath name=\"common\"/></Common></Config>");
        std::string error;
        EXPECT_TRUE(HostLoadControllerScriptText(SCRIPT, error)) << error;
        Loader loader;
        Thread thread(Thread::Work(&loader, &Loader::Run));
        if (withLoader) {
            thread.Start();
        }
        EXPECT_EQ(RunMain(60), MAINRUN_FRAMES_DONE);
        thread.Join();
        OSReport("clock %lld\n", static_cast<long long>(OSGetTime()));
        ReleaseSingletons();
        return WithoutHostAddresses(HostTakeReports());
    }

    // The lines that name where the host put a heap or a file: the tests keep
    // the host's allocator, so these differ from run to run.
    static std::string WithoutHostAddresses(const std::string& log) {
        std::istringstream lines(log);
        std::string kept;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("Create ", 0) != 0) {
                kept += line + "\n";
            }
        }
        return kept;
    }
};

}  // namespace

TEST_F(ReplayTest, TheSameScriptGivesTheSameLogWithAndWithoutALoadingThread) {
    const std::string alone = Run(false);
    EXPECT_EQ(Run(false), alone);
    const std::string beside = Run(true);
    EXPECT_EQ(Run(true), beside);

    // The script reached the state, and the loader really ran between its frames.
    EXPECT_NE(alone.find("buttons 00000800"), std::string::npos);
    EXPECT_NE(alone.find("pointer 0.250 -0.500"), std::string::npos);
    EXPECT_EQ(alone.find("loader step"), std::string::npos);
    const size_t firstUpdate = beside.find("update ");
    const size_t lastStep = beside.find("loader step 39 ");
    ASSERT_NE(lastStep, std::string::npos);
    EXPECT_LT(beside.find("loader step 1 "), beside.rfind("update "));
    EXPECT_LT(firstUpdate, lastStep);
}
