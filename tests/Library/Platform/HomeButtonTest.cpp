#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/HBM.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/HBMHost.h"
#include "Console/Host/SNDHost.h"
#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/Host/WPADHost.h"
#include "Console/KPAD.h"
#include "Console/OS.h"
#include "Console/WPAD.h"
#include "DiscTest.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Platform/Heap.h"
#include "Library/Platform/Platform.h"
#include "Library/Platform/wii/HomeButton.h"
#include "Library/Sound/wii/WiiSound.h"
#include "SampleDiscFiles.h"
#include "tools/writers/SoundArchiveWriter.h"

namespace {

// Stands in for the game: notes what the menu does to rumble.
class RumbleHooks : public MainCallbacks {
public:
    void StopAllRumble() override { calls.push_back("stop"); }
    void EnableRumble(bool on) override { calls.push_back(on ? "on" : "off"); }
    // Calls are kept in order so tests can compare the exact sequence, e.g. stop then off on
    // opening.
    std::vector<std::string> calls;
};

class HomeButtonTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        // The copy must yield 10, so an incomplete sample folder fails here rather than deep
        // inside a test.
        ASSERT_EQ(CopySampleDiscFolder(disc, "wii/homebutton"), 10);
    }

    // The graphics, the remotes and the menu, as start-up leaves them.
    void Start() {
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        Input()->Init();
        // The menu raises this to 4 while open and must put it back to 1 on closing, as a later
        // test checks.
        Input()->SetMaxActiveControllers(1);  // as the game does
        // One input update before the menu's Init, so the remotes have been read once when the
        // menu starts.
        Input()->Update(1.0f / 30.0f);
        Menu()->Init();
        Menu()->Enable();
    }

    // One frame of the loop while the menu is shown: input, then the menu.
    void Frame() {
        Input()->Update(1.0f / 30.0f);
        Menu()->Update(1.0f / 30.0f);
    }

    // Frames until the menu has closed; false when it does not within the limit.
    bool RunUntilClosed(int limit = 60) {
        // The limit stops a menu that never closes from hanging the test; the loop ends early once
        // it has closed.
        for (int i = 0; i < limit && Menu()->IsShown(); ++i) {
            Frame();
        }
        return !Menu()->IsShown();
    }

    // Points remote 0 at a position of the menu's layout.
    static void PointAt(float x, float y) {
        HostGetRemote(0).pointerValid = true;
        // Layout coordinates are divided by 304 and 228 to give the remote's pointer values, e.g.
        // x = -140 becomes about -0.46.
        HostGetRemote(0).pointerX = x / 304.0f;
        HostGetRemote(0).pointerY = y / 228.0f;
    }

    static HomeButton* Menu() { return HomeButton::Instance(); }
    static WiiInput* Input() { return WiiInput::Instance(); }

    RumbleHooks hooks;
};

}  // namespace

TEST_F(HomeButtonTest, InitReadsTheDataOfTheConsolesLanguage) {
    // German is chosen so its layout archive differs from the English one that must not be read.
    CommonSettings::Instance()->systemLanguage = LANGUAGE_GERMAN;
    Start();
    const std::string reports = Reports();
    EXPECT_TRUE(Contains(reports, "HomeButton::Init!\n"));
    for (const char* file : {"homeBtn_GER.arc", "SpeakerSe.arc", "home.csv", "config.txt", "HomeButtonSe.arc"}) {
        EXPECT_TRUE(Contains(reports, std::string("ReadFile: wii/homebutton/") + file)) << file;
    }
    EXPECT_FALSE(Contains(reports, "homeBtn_ENG"));
    const HBMDataInfo& info = Menu()->GetDataInfo();
    EXPECT_EQ(info.region, 2);
    EXPECT_EQ(info.backFlag, 1);
    EXPECT_EQ(info.cursor, 0);
    EXPECT_EQ(info.messageFlag, 0);
    EXPECT_FLOAT_EQ(info.adjust.x, 1.3684211f);
    EXPECT_FLOAT_EQ(info.frameDelta, 1.0f);
    EXPECT_EQ(info.memSize, 0x80000u);
    EXPECT_EQ(info.pAllocator, nullptr);
    EXPECT_EQ(info.sound_callback, &HomeButton::SoundCallback);
    const auto configSize = std::filesystem::file_size(disc.HostPath("wii/homebutton/config.txt"));
    // The config buffer is the file size rounded up to 32, e.g. a 100-byte file gives 128.
    EXPECT_EQ(info.configBufSize, (configSize + 31) / 32 * 32);
    // Everything in the first memory area, 32-byte aligned.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(info.layoutBuf) % 32, 0u);
    for (const void* buffer : {info.layoutBuf, info.spkSeBuf, info.msgBuf, info.configBuf, info.mem}) {
        EXPECT_TRUE(GetHeap1()->Owns(buffer));
    }
    for (u32 gqr = 2; gqr <= 5; ++gqr) {
        // Each of GQR 2 to 5 is expected to hold 0x10001 times gqr + 2, e.g. GQR 2 holds 0x40004.
        EXPECT_EQ(HostGetGQR(gqr), 0x10001u * (gqr + 2)) << gqr;
    }
    for (const HBMKPadData& remote : Menu()->GetControllerData().wiiCon) {
        EXPECT_EQ(remote.use_devtype, 0u);
        EXPECT_EQ(remote.pos.x, 0.0f);
    }

    // The menu's buttons carry the German texts of the messages.
    Menu()->Show();
    const HostHBMButtons& buttons = HostHBMGetButtons();
    ASSERT_EQ(buttons.size(), 3u);
    // The label is compared byte for byte as UTF-8 text.
    EXPECT_EQ(buttons[1].label, "Wii-Men\xC3\xBC");
    EXPECT_FALSE(Contains(Reports(), "HBM:"));
}

TEST_F(HomeButtonTest, EveryShippedLanguageHasItsLayoutAndTexts) {
    // Runs every language value from English up to LANGUAGE_COUNT through Init, Enable and Show.
    for (int language = LANGUAGE_ENGLISH; language < LANGUAGE_COUNT; ++language) {
        CommonSettings::Instance()->systemLanguage = static_cast<Language>(language);
        Menu()->Init();
        Menu()->Enable();
        Menu()->Show();
        ASSERT_EQ(HostHBMGetButtons().size(), 3u) << language;
        for (const HostHBMButton& button : HostHBMGetButtons()) {
            EXPECT_FALSE(button.label.empty()) << language;
        }
        // The host menu is deleted and the instance destroyed, so the next iteration's Menu()
        // starts from a fresh object.
        HBMDelete();
        Menu()->Disable();
        delete Menu();
    }
    EXPECT_FALSE(Contains(Reports(), "HBM:"));
}

namespace {

class MissingFileTest : public HomeButtonTest, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(MissingFileTest, KeepsTheMenuDisabledWithAnError) {
    // One data file is removed before Start, so Init meets exactly one missing file.
    std::filesystem::remove(disc.HostPath(std::string("wii/homebutton/") + GetParam()));
    Start();
    const std::string reports = Reports();
    EXPECT_TRUE(Contains(reports, std::string("***ERROR: HomeButton: cannot read wii/homebutton/") + GetParam()));
    EXPECT_TRUE(Contains(reports, "the Home button stays disabled"));
    EXPECT_TRUE(Menu()->IsDataMissing());
    EXPECT_FALSE(Menu()->IsEnabled());
    Menu()->Show();
    EXPECT_FALSE(Menu()->IsShown());
    // A menu with missing data never creates the host menu, even when Show is called.
    EXPECT_EQ(HostHBMGetCreateCount(), 0);
}

// One instance for each of the five files Init reads.
INSTANTIATE_TEST_SUITE_P(Files, MissingFileTest,
                         ::testing::Values("homeBtn_ENG.arc", "SpeakerSe.arc", "home.csv", "config.txt",
                                           "HomeButtonSe.arc"));

TEST_F(HomeButtonTest, ShowWaitsUntilEnabledAndOpensOnce) {
    Start();
    Menu()->Disable();
    Menu()->Show();
    EXPECT_FALSE(Menu()->IsShown());
    Menu()->Enable();
    Menu()->Show();
    // A second Show while shown is ignored: the host menu is created once.
    Menu()->Show();
    EXPECT_TRUE(Menu()->IsShown());
    EXPECT_EQ(HostHBMGetCreateCount(), 1);
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_OPENING);
}

// Enable alone is not enough: Show also needs the data that Init reads.
TEST_F(HomeButtonTest, AnEnabledMenuThatWasNeverInitialisedDoesNotOpen) {
    Menu()->Enable();
    Menu()->Show();
    EXPECT_FALSE(Menu()->IsShown());
    EXPECT_TRUE(Contains(Reports(), "***ERROR: HomeButton::Show: the menu's data has not been read"));
}

TEST_F(HomeButtonTest, OpeningStopsRumbleAndWakesEveryRemoteAndTheirPointer) {
    Start();
    // The pointer is switched off first so the test can see the menu turn it on and back off.
    Input()->EnableDPD(0, false);  // the game does not use the pointer
    // Drains start-up reports so the checks below see only what opening writes.
    Reports();
    Menu()->Show();
    // Opening stops rumble and then disables it, in that order.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"stop", "off"}));
    EXPECT_EQ(Input()->GetMaxActiveControllers(), 4);
    EXPECT_TRUE(Contains(Reports(), "EnableKPAD\n"));
    EXPECT_TRUE(HostGetControllerLog().pointerEnabled[0]);

    // Back in the game: everything as it was before.
    HostHBMSelect(HBM_SELECT_HOMEBTN);
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(Menu()->GetExitCode(), EXIT_NONE);
    EXPECT_EQ(hooks.calls.back(), "on");
    EXPECT_EQ(Input()->GetMaxActiveControllers(), 1);
    EXPECT_FALSE(HostGetControllerLog().pointerEnabled[0]);
    const std::string reports = Reports();
    EXPECT_TRUE(Contains(reports, "HBM 0\n"));
    EXPECT_TRUE(Contains(reports, "HBM Reassigned:0\n"));
    EXPECT_TRUE(Contains(reports, "DisableKPAD\n"));
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_NONE);
}

// With the pointer left on by the game, the menu neither enables nor disables it.
TEST_F(HomeButtonTest, AGameThatUsesThePointerKeepsIt) {
    Start();
    Menu()->Show();
    HostHBMSelect(HBM_SELECT_HOMEBTN);
    ASSERT_TRUE(RunUntilClosed());
    const std::string reports = Reports();
    EXPECT_FALSE(Contains(reports, "EnableKPAD"));
    EXPECT_FALSE(Contains(reports, "DisableKPAD"));
    EXPECT_TRUE(HostGetControllerLog().pointerEnabled[0]);
}

namespace {

struct ChoiceCase {
    int button;
    ExitCode exitCode;
    const char* report;
};

// Lets googletest print a case as its button in test output.
void PrintTo(const ChoiceCase& value, std::ostream* out) { *out << "button " << value.button; }

class ChoiceTest : public HomeButtonTest, public ::testing::WithParamInterface<ChoiceCase> {};

}  // namespace

TEST_P(ChoiceTest, LeavingStopsTheFirstRemotesMotorAndSetsTheExitCode) {
    Start();
    Menu()->Show();
    // Each case picks a button that leaves the program and expects its exit code and report.
    HostHBMSelect(GetParam().button);
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(Menu()->GetExitCode(), GetParam().exitCode);
    const std::string reports = Reports();
    EXPECT_TRUE(Contains(reports, GetParam().report));
    EXPECT_TRUE(Contains(reports, "Disable Motor: 0"));
    // Rumble stays off: the program is leaving.
    EXPECT_EQ(hooks.calls.back(), "off");
    // After leaving, the first remote's motor stays off even when asked to start.
    Input()->StartMotor(0, 1.0f);
    EXPECT_FALSE(HostGetControllerLog().motorOn[0]);
}

INSTANTIATE_TEST_SUITE_P(Choices, ChoiceTest,
                         ::testing::Values(ChoiceCase{HBM_SELECT_BTN1, EXIT_MENU, "HBM Return to WiiMenu.\n"},
                                           ChoiceCase{HBM_SELECT_BTN2, EXIT_RESET, "HBM Reset.\n"}));

TEST_F(HomeButtonTest, ThePlayerPointsAndPresses) {
    Start();
    Menu()->Show();
    // Up to 20 frames let the opening animation finish before the pointer is used.
    for (int i = 0; i < 20 && HostHBMGetPhase() != HOST_HBM_SHOWN; ++i) {
        Frame();
    }
    ASSERT_EQ(HostHBMGetPhase(), HOST_HBM_SHOWN);
    PointAt(-140.0f, 0.0f);  // the console-menu button
    Frame();
    EXPECT_EQ(HostHBMGetHovered(), HBM_SELECT_BTN1);
    // Pressing A while hovering the console-menu button chooses it.
    HostGetRemote(0).tapped = KPAD_BUTTON_A;
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(Menu()->GetExitCode(), EXIT_MENU);
}

TEST_F(HomeButtonTest, TheOpeningAnimationStepFollowsTheTelevision) {
    struct Case {
        HostVideoMode mode;
        bool wide;
        float adjust;
        float delta;
    };
    // 1.3684211 equals 832 / 608, the ratio of the wide and standard layout widths checked in the
    // render test; PAL alone gets the larger step of 2.4.
    for (const Case& c : {Case{HOST_VIDEO_NTSC, false, 1.0f, 2.0f}, Case{HOST_VIDEO_NTSC, true, 1.3684211f, 2.0f},
                          Case{HOST_VIDEO_PAL, false, 1.0f, 2.4f}, Case{HOST_VIDEO_EURGB60, true, 1.3684211f, 2.0f}}) {
        // Each case resets the host, points it back at the disc and releases the singletons, so
        // Start builds everything under the new video settings.
        HostReset();
        HostSetReportEcho(false);
        disc.Use();
        HostGetConfig().videoMode = c.mode;
        HostGetConfig().euRgb60 = c.mode == HOST_VIDEO_EURGB60;
        HostGetConfig().wideScreen = c.wide;
        ReleaseSingletons();
        Start();
        Menu()->Show();
        EXPECT_FLOAT_EQ(HostHBMGetDataInfo().adjust.x, c.adjust) << c.mode << c.wide;
        EXPECT_FLOAT_EQ(HostHBMGetDataInfo().adjust.y, 1.0f);
        EXPECT_FLOAT_EQ(HostHBMGetDataInfo().frameDelta, c.delta) << c.mode;
        EXPECT_TRUE(HostHBMGetAdjustFlag());
    }
}

TEST_F(HomeButtonTest, RemotesThatAreGoneDropOutAndBusyOnesStay) {
    Start();
    HostGetRemote(1).connected = true;
    HostGetRemote(2).connected = true;
    // A classic controller on remote 2, to check how the menu reports it.
    HostGetRemote(2).deviceType = WPAD_DEV_CLASSIC;
    Menu()->Show();
    Frame();
    const HBMControllerData& data = Menu()->GetControllerData();
    EXPECT_NE(data.wiiCon[0].kpad, nullptr);
    EXPECT_EQ(data.wiiCon[0].use_devtype, WPAD_DEV_NUNCHUK);
    EXPECT_EQ(data.wiiCon[2].use_devtype, WPAD_DEV_CORE);  // a classic controller counts as a plain remote
    EXPECT_EQ(data.wiiCon[3].kpad, nullptr);

    // A busy remote keeps its entry; a lost one drops out.
    PointAt(100.0f, 0.0f);
    Frame();
    // Remote 0 now reports busy and remote 1 disconnects.
    HostGetRemote(0).forcedProbeResult = WPAD_ERR_BUSY;
    HostGetRemote(1).connected = false;
    PointAt(-100.0f, 0.0f);
    // The pointer is invalid this frame, so the -100 set above must not be taken.
    HostGetRemote(0).pointerValid = false;
    Frame();
    EXPECT_NE(data.wiiCon[0].kpad, nullptr);
    EXPECT_FLOAT_EQ(data.wiiCon[0].pos.x, 100.0f / 304.0f);  // an invalid pointer keeps the last position
    EXPECT_EQ(data.wiiCon[1].kpad, nullptr);
}

TEST_F(HomeButtonTest, TheMenuUpdatesTheSoundPlayersItself) {
    SoundArchiveWriter archive;
    // One wave in one group, so WiiSound ends up with exactly one player to watch.
    archive.AddWave("WSD_BUTTON_CLICK", 150).AddGroup("Shared", {"WSD_BUTTON_CLICK"});
    disc.Write(WiiSound::ARCHIVE_PATH, archive.Write());
    Start();
    WiiSound::Instance()->Init();
    ASSERT_EQ(WiiSound::Instance()->GetPlayerCount(), 1);
    const snd::SoundArchivePlayer& player = WiiSound::Instance()->GetPlayer(0).soundArchivePlayer;
    Frame();
    EXPECT_EQ(HostSNDGetUpdateCount(player), 0u);  // closed: nothing
    Menu()->Show();
    Frame();
    Frame();
    // Two frames while shown give two updates of the player and two of the menu's own sound.
    EXPECT_EQ(HostSNDGetUpdateCount(player), 2u);
    EXPECT_EQ(HostHBMGetSoundUpdates(), 2u);
}

TEST_F(HomeButtonTest, FadeOutBlacksTheMenuOutAndClosesIt) {
    Start();
    Menu()->FadeOut();  // closed: nothing
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_NONE);
    Menu()->Show();
    Frame();
    Menu()->FadeOut();
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_BLACKOUT);
    ASSERT_TRUE(RunUntilClosed());
    EXPECT_EQ(Menu()->GetExitCode(), EXIT_NONE);
}

namespace {

class RenderTest : public HomeButtonTest, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(RenderTest, DrawsWithItsOwnProjectionAndLeavesTheStateToBeResent) {
    // The wide setting changes the layout width the projection is built from.
    HostGetConfig().wideScreen = GetParam();
    Start();
    RenderDevice* device = GraphicsManager::Instance()->GetRenderDevice();
    Menu()->Render();  // closed: nothing
    EXPECT_TRUE(HostGXGetDraws().empty());
    Menu()->Show();
    Frame();
    // The lost flag is cleared so the test can see Render set it again.
    device->SetLost(false);
    // The depth is kept to check that Render pops every projection it pushes.
    const int depth = GraphicsManager::Instance()->GetStackDepth(MATRIXSTACK_PROJECTION);
    // Three indirect stages are set so the test can see Render switch them off.
    GXSetNumIndStages(3);
    // Clears the log so only Render's draws and calls are counted.
    HostGXClearLog();
    Menu()->Render();
    // The backdrop, three buttons and the pointer, drawn in the menu's vertex format.
    EXPECT_EQ(HostGXGetDraws().size(), 5u);
    EXPECT_FALSE(Contains(Reports(), "GX:"));
    const HostGXState& gx = HostGXGetState();
    EXPECT_EQ(gx.projectionType, static_cast<u32>(GX_ORTHOGRAPHIC));
    // The horizontal scale is 2 over the layout width, 2/832 wide or 2/608 standard; the vertical
    // one is 2/456 either way.
    EXPECT_FLOAT_EQ(gx.projection[0][0], 2.0f / (GetParam() ? 832.0f : 608.0f));
    EXPECT_FLOAT_EQ(gx.projection[1][1], 2.0f / 456.0f);
    EXPECT_EQ(gx.vtxDesc[GX_VA_POS], static_cast<u32>(GX_DIRECT));
    EXPECT_EQ(gx.vtxDesc[GX_VA_CLR0], static_cast<u32>(GX_DIRECT));
    EXPECT_EQ(gx.numChans, 1);
    EXPECT_EQ(gx.numTexGens, 0);
    EXPECT_EQ(gx.zFunction, static_cast<u32>(GX_LEQUAL));
    EXPECT_EQ(gx.blendMode, static_cast<u32>(GX_BM_NONE));
    EXPECT_EQ(gx.currentMatrix, GX_PNMTX0);
    EXPECT_EQ(HostGXFind(HOST_GX_GXFlush).size(), 1u);
    // Afterwards: indirect texturing off, the matrices back, the state lost.
    EXPECT_EQ(gx.numIndStages, 0);
    // Render leaves 16 TEV-direct calls and 4 indirect-scale calls in the log while resetting
    // indirect texturing.
    EXPECT_EQ(HostGXFind(HOST_GX_GXSetTevDirect).size(), 16u);
    EXPECT_EQ(HostGXFind(HOST_GX_GXSetIndTexCoordScale).size(), 4u);
    EXPECT_EQ(GraphicsManager::Instance()->GetStackDepth(MATRIXSTACK_PROJECTION), depth);
    // The device is marked lost so the game's renderer sends its own state again before drawing.
    EXPECT_TRUE(device->WasLost());
}

INSTANTIATE_TEST_SUITE_P(Aspects, RenderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Standard"; });

TEST_F(HomeButtonTest, ExitFreesEverythingItRead) {
    Start();
    EXPECT_NE(Menu()->GetDataInfo().layoutBuf, nullptr);
    // Exit frees the buffers Init read and clears their pointers in the data info.
    Menu()->Exit();
    EXPECT_TRUE(Contains(Reports(), "HomeButton::Exit!\n"));
    EXPECT_EQ(Menu()->GetDataInfo().layoutBuf, nullptr);
    EXPECT_EQ(Menu()->GetDataInfo().mem, nullptr);
}
