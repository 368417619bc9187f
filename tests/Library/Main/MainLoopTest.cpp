#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/HBMHost.h"
#include "Console/Host/Host.h"
#include "Console/Host/KPADHost.h"
#include "Console/Host/OSHost.h"
#include "Console/Host/VIHost.h"
#include "Console/KPAD.h"
#include "Console/VI.h"
#include "DiscTest.h"
#include "Library/Base/Factory.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Input/InputController.h"
#include "Library/Input/InputMapper.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainProgram.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Platform/wii/HomeButton.h"
#include "Library/Sound/SoundEngine.h"
#include "SampleDiscFiles.h"
#include "SpriteDraws.h"
#include "TestState.h"

namespace {

// A state whose frames the test watches and steers.
class LoopState : public TestState {
public:
    bool Update(float seconds) override {
        updates.push_back(seconds);
        if (onUpdate) {
            onUpdate(static_cast<int>(updates.size()));
        }
        return true;
    }
    bool Render() override {
        ++renders;
        return true;
    }
    const char* GetClassName() override { return "LoopState"; }

    static inline std::vector<float> updates;
    static inline int renders = 0;
    static inline std::function<void(int)> onUpdate;
};

FactoryRegister<GameState, LoopState> registerLoopState("LoopState");

class MainLoopTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        ResetMainRequests();
        LoopState::updates.clear();
        LoopState::renders = 0;
        LoopState::onUpdate = nullptr;
        WriteConfig("LoopState");
    }
    void TearDown() override {
        LoopState::onUpdate = nullptr;
        ResetMainRequests();
        DiscTest::TearDown();
    }

    void WriteConfig(const char* state) {
        disc.Write("common/config.xml", std::string("<Config><Common><GameState name=\"") + state +
                                            "\"/><CommonPath name=\"common\"/></Common><Wii/></Config>");
    }

    // Updates after the first Update(0) of the switch.
    std::vector<float> FrameUpdates() const {
        return std::vector<float>(LoopState::updates.begin() + 1, LoopState::updates.end());
    }
};

}  // namespace

TEST_F(MainLoopTest, RunsTheFramesAskedForInBothHalves) {
    EXPECT_EQ(RunMain(6), MAINRUN_FRAMES_DONE);
    EXPECT_EQ(LoopState::updates.size(), 7u);  // Update(0) at the switch, then one per frame
    EXPECT_EQ(LoopState::renders, 12);         // anti-aliasing: two halves per frame
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
    EXPECT_TRUE(HostIsScreenBlack());  // shut-down blacks the screen
    const std::string reports = Reports();
    EXPECT_NE(reports.find("PERFORMANCE TIMER: Startup:"), std::string::npos);
    EXPECT_EQ(reports.find("***WARNING: Startup time exceeds"), std::string::npos);
}

TEST_F(MainLoopTest, EveryFrameIsPresentedThroughTheDevice) {
    RunMain(4);
    EXPECT_NE(Reports().find("Frames presented: 4\n"), std::string::npos);
    // Each frame: the top half, the bottom half 228 lines down, and the two lines in between.
    const HostGXCopies& copies = HostGXGetCopies();
    ASSERT_EQ(copies.size(), 1u + 4u * 3u);
    EXPECT_EQ(static_cast<const unsigned char*>(copies[2].destination) -
                  static_cast<const unsigned char*>(copies[1].destination),
              640 * 2 * 228);
    // The frame buffers take turns on screen.
    EXPECT_EQ(copies[1].destination, copies[7].destination);
    EXPECT_NE(copies[1].destination, copies[4].destination);
    EXPECT_FALSE(HostGXGetDraws().size() > 0);  // the state draws nothing itself
}

TEST_F(MainLoopTest, TheLimiterHoldsThirtyFramesASecond) {
    RunMain(20);
    const std::vector<float> updates = FrameUpdates();
    ASSERT_GE(updates.size(), 10u);
    // After the first frames the ring holds only paced frames.
    EXPECT_NEAR(updates.back(), 1.0f / 30.0f, 0.001f);
}

TEST_F(MainLoopTest, FiftyHertzHoldsTwentyFive) {
    HostGetConfig().videoMode = HOST_VIDEO_PAL;
    RunMain(20);
    EXPECT_NEAR(FrameUpdates().back(), 1.0f / 25.0f, 0.001f);
}

TEST_F(MainLoopTest, FixedFrameRateAndSpeedFactor) {
    CommonSettings::Instance()->gameIsFixedFrameRate = true;
    CommonSettings::Instance()->gameSpeedFactor = 2.0f;
    RunMain(5);
    for (float seconds : FrameUpdates()) {
        EXPECT_FLOAT_EQ(seconds, 2.0f / 60.0f);
    }
}

TEST_F(MainLoopTest, ResetDuringTheUpdateEndsTheSameFrame) {
    LoopState::onUpdate = [](int update) {
        if (update == 3) {
            HostPressResetButton();
        }
    };
    EXPECT_EQ(RunMain(50), MAINRUN_HANDED_BACK);
    EXPECT_EQ(LoopState::updates.size(), 3u);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_RESTART);
    EXPECT_NE(Reports().find("ResetCallback\n"), std::string::npos);
}

TEST_F(MainLoopTest, ARequestMadeInTheUpdateEndsThatFrame) {
    LoopState::onUpdate = [](int update) {
        if (update == 3) {
            ReturnToMenu();  // in the update of the second frame
        }
    };
    EXPECT_EQ(RunMain(50), MAINRUN_HANDED_BACK);
    // That frame is still presented; no third frame is drawn.
    EXPECT_EQ(LoopState::renders, 2 * 2);
    EXPECT_NE(Reports().find("Frames presented: 2\n"), std::string::npos);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_RETURN_TO_MENU);
}

TEST_F(MainLoopTest, AFrameThatDrewNothingIsNotPresentedAndTheLoopGoesOn) {
    static OSTime clockAt[22];
    LoopState::onUpdate = [](int update) {
        clockAt[update] = OSGetTime();
        if (update == 12) {
            GraphicsManager::Instance()->Exit();  // from now on the graphics manager refuses to begin
        }
    };
    EXPECT_EQ(RunMain(20), MAINRUN_FRAMES_DONE);
    EXPECT_EQ(LoopState::renders, 11 * 2);
    // Input and the update go on, and each frame that drew nothing still
    // takes a field of the clock (presented ones were held to a thirtieth).
    ASSERT_EQ(LoopState::updates.size(), 21u);
    EXPECT_NEAR(static_cast<double>(clockAt[12] - clockAt[11]), OS_TIMER_CLOCK / 30.0, 2.0);
    EXPECT_EQ(clockAt[21] - clockAt[13], 8 * (OS_TIMER_CLOCK / 60));
    EXPECT_NEAR(LoopState::updates.back(), 1.0f / 60.0f, 0.0005f);
}

TEST_F(MainLoopTest, DataManagerBeatsReset) {
    LoopState::onUpdate = [](int update) {
        if (update == 2) {
            HostPressResetButton();
            ReturnToDataManager();
        }
    };
    RunMain(50);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_DATA_MANAGER);
    EXPECT_NE(Reports().find("OSReturnToDataManager\n"), std::string::npos);
}

TEST_F(MainLoopTest, ARequestBeforeTheUpdateSkipsIt) {
    LoopState::onUpdate = [](int update) {
        if (update == 2) {
            ReturnToMenu();
        }
    };
    RunMain(50);
    EXPECT_EQ(LoopState::updates.size(), 2u);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_RETURN_TO_MENU);
}

TEST_F(MainLoopTest, DimmingMutesAndRestoresOnlyWhatItDisabled) {
    LoopState::onUpdate = [](int update) {
        SoundEngine* sound = SoundEngine::Instance();
        if (update == 3) {
            HostSetScreenDimmed(true);
        } else if (update == 4) {
            EXPECT_FALSE(sound->isEnabled);
            HostSetScreenDimmed(false);
        } else if (update == 5) {
            EXPECT_TRUE(sound->isEnabled);
            sound->isEnabled = false;  // disabled by someone else
            HostSetScreenDimmed(true);
        } else if (update == 6) {
            HostSetScreenDimmed(false);
        } else if (update == 7) {
            EXPECT_FALSE(sound->isEnabled);
        }
    };
    RunMain(8);
    EXPECT_EQ(LoopState::updates.size(), 9u);
}

TEST_F(MainLoopTest, UnknownStartStateEndsTheRun) {
    WriteConfig("NoSuchState");
    EXPECT_EQ(RunMain(50), MAINRUN_PROGRAM_STOPPED);
    EXPECT_NE(Reports().find("***ERROR: MainProgram::SetGame Unknown GameState <NoSuchState>"), std::string::npos);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
}

TEST_F(MainLoopTest, FatalStopEndsTheRun) {
    LoopState::onUpdate = [](int update) {
        if (update == 2) {
            OSFatal({255, 255, 255, 0}, {0, 0, 255, 0}, "drive failure");
        }
    };
    EXPECT_EQ(RunMain(50), MAINRUN_FATAL);
    EXPECT_EQ(LoopState::updates.size(), 2u);
}

namespace {

// What the game's input mapping answers for the Home action: the Home button
// newly pressed on the first remote.
class HomeActionMapper : public InputMapper {
public:
    bool StartInput(const char*) override { return false; }
    bool StopInput(const char*) override { return false; }
    float ReadInput(int id, int) override {
        if (id != MainProgram::INPUT_HOME) {
            return NOT_FOUND;
        }
        return (WiiInput::Instance()->GetButtonsTriggered(0) & KPAD_BUTTON_HOME) ? 1.0f : 0.0f;
    }
    // Called every frame, also while the menu is shown.
    void Update(float) override {
        if (onFrame) {
            onFrame();
        }
    }
    bool AreAnyInputsActive() override { return false; }

    std::function<void()> onFrame;
};

class HomeMenuLoopTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        ASSERT_EQ(CopySampleDiscFolder(disc, "wii/homebutton"), 10);
        InputController::Instance()->RegisterInputMapper(&mapper);
    }
    void TearDown() override {
        if (InputController::HasInstance()) {
            InputController::Instance()->UnregisterInputMapper(&mapper);
        }
        MainLoopTest::TearDown();
    }

    // The controller script, its times counted from start-up.
    static void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(HostLoadControllerScriptText(text, error)) << error;
    }

    HomeActionMapper mapper;
};

}  // namespace

// The controller script drives the menu as a player would: Home, point, A.
TEST_F(HomeMenuLoopTest, TheScriptOpensTheMenuAndResets) {
    Script("1.0 tap HOME\n2.0 pointer 0.33 0\n2.5 tap A\n");
    EXPECT_EQ(RunMain(300), MAINRUN_HANDED_BACK);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_RESTART);
    const std::string reports = Reports();
    EXPECT_NE(reports.find("Home pressed!\n"), std::string::npos);
    EXPECT_NE(reports.find("HBM 2\n"), std::string::npos);
    EXPECT_NE(reports.find("HBM Reset.\n"), std::string::npos);
    EXPECT_NE(reports.find("OSRestart\n"), std::string::npos);
    // The game was not updated while the menu was up: about 1 s of 30 frames a second.
    EXPECT_GE(LoopState::updates.size(), 28u);
    EXPECT_LE(LoopState::updates.size(), 34u);
}

TEST_F(HomeMenuLoopTest, AResetWhileTheMenuIsUpFadesItToBlackBeforeTheRunEnds) {
    Script("1.0 tap HOME\n");
    bool pressed = false;
    bool sawBlackout = false;
    mapper.onFrame = [&] {
        if (!pressed && HostHBMGetPhase() == HOST_HBM_SHOWN) {
            pressed = true;
            HostPressResetButton();
        }
        sawBlackout = sawBlackout || HostHBMGetPhase() == HOST_HBM_BLACKOUT;
    };
    EXPECT_EQ(RunMain(300), MAINRUN_HANDED_BACK);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(sawBlackout);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_RESTART);
}

namespace {

class HomeMenuDrawTest : public HomeMenuLoopTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

// Under the menu the frame is a black rectangle over the whole visible screen
// (widened by 4/3 on a 16:9 display) and the menu; no state is drawn.
TEST_P(HomeMenuDrawTest, TheMenuIsDrawnOverBlackAlone) {
    const bool wide = GetParam();
    HostGetConfig().wideScreen = wide;
    Script("1.0 tap HOME\n");
    float left = 1e9f;
    float right = -1e9f;
    int rendersWhenShown = -1;
    mapper.onFrame = [&] {
        if (HostHBMGetPhase() != HOST_HBM_SHOWN) {
            return;
        }
        if (rendersWhenShown < 0) {
            rendersWhenShown = LoopState::renders;
            return;  // the frame that opened the menu was drawn before it opened
        }
        for (const HostGXDraw& draw : HostGXGetDraws()) {
            if (draw.frame != HostGXGetFrame() || draw.attributes.empty() ||
                draw.attributes[0].second != GX_INDEX16) {
                continue;
            }
            for (u32 index : DrawIndices(draw)) {
                left = std::min(left, SpriteBufferVertex(static_cast<int>(index)).position.x);
                right = std::max(right, SpriteBufferVertex(static_cast<int>(index)).position.x);
            }
        }
    };
    RunMain(75);
    ASSERT_GE(rendersWhenShown, 0);
    EXPECT_EQ(LoopState::renders, rendersWhenShown);
    EXPECT_NEAR(left, wide ? -400.0f / 3.0f : 0.0f, 0.01f);
    EXPECT_NEAR(right, wide ? 800.0f + 400.0f / 3.0f : 800.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Aspects, HomeMenuDrawTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Standard"; });

TEST_F(HomeMenuLoopTest, HomeAgainReturnsToThePausedGame) {
    Script("1.0 tap HOME\n2.0 tap HOME\n");
    EXPECT_EQ(RunMain(120), MAINRUN_FRAMES_DONE);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
    EXPECT_FALSE(HomeButton::Instance()->IsShown());
    EXPECT_EQ(HomeButton::Instance()->GetExitCode(), EXIT_NONE);
    const std::string reports = Reports();
    EXPECT_NE(reports.find("HBM 0\n"), std::string::npos);
    // The second of the menu and its fade-out went by without the game's updates.
    EXPECT_LE(LoopState::updates.size(), 90u);
    EXPECT_GE(LoopState::updates.size(), 70u);
}
