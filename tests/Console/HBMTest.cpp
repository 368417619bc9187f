/*
 * Drives the menu module through a fixture that hands it text buffers for layout, messages,
 * configuration and sounds, fake remote samples and a recording sound callback, then steps it one
 * calculation at a time. Tests read the phase, hovered button, labels, sounds and draws back
 * through the host hooks. They check the fade lengths from the configuration, pointer hit testing,
 * choices by remote, HOME, host or blackout, region-based labels, broken layouts that close at
 * once, and deletion. `Open` keeps the order create, init, create sound; `Calc` clears `trig`
 * after each step so a press lasts one calculation.
 */
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/HBM.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/HBMHost.h"
#include "ConsoleTest.h"

namespace {

// Filled by `RecordSound` as (event, num) pairs and cleared in `SetUp`; the callback is a plain
// function, so the record has to live outside the fixture.
std::vector<std::pair<int, int>> soundEvents;

int RecordSound(int event, int num) {
    soundEvents.emplace_back(event, num);
    return 0;
}

class HBMTest : public ConsoleTest {
protected:
    // The info pointers refer into the member strings, so a test that assigns a new string must
    // point info at it again: assignment may move the characters.
    void SetUp() override {
        ConsoleTest::SetUp();
        soundEvents.clear();
        work.assign(HBM_MEM_SIZE, 0);
        soundWork.assign(1024, 0);
        info = {};
        info.layoutBuf = layout.data();
        info.msgBuf = messages.data();
        info.configBuf = config.data();
        info.configBufSize = static_cast<u32>(config.size());
        info.spkSeBuf = speaker.data();
        info.mem = work.data();
        info.memSize = HBM_MEM_SIZE;
        info.sound_callback = RecordSound;
        info.region = 1;
        info.adjust = {1.0f, 1.0f};
        // Each calculation advances every fade by two frames, so `fade_in 4` takes two
        // calculations and `blackout 8` takes four.
        info.frameDelta = 2.0f;
        controllers = {};
        for (int i = 0; i < 4; ++i) {
            samples[i] = {};
        }
        // Only remote 0 has a sample by default; other slots stay empty until a test fills them
        // in.
        controllers.wiiCon[0].kpad = &samples[0];
    }

    void Open() {
        HBMCreate(&info);
        HBMInit();
        HBMCreateSound(sounds.data(), soundWork.data(), static_cast<u32>(soundWork.size()));
    }

    // Calculates frames until the menu is shown (at most 10).
    void OpenAndShow() {
        Open();
        // Bounded so a menu that never reaches the shown phase fails the assertion below instead
        // of looping.
        for (int i = 0; i < 10 && HostHBMGetPhase() != HOST_HBM_SHOWN; ++i) {
            ASSERT_EQ(Calc(), HBM_SELECT_NULL);
        }
        ASSERT_EQ(HostHBMGetPhase(), HOST_HBM_SHOWN);
    }

    // Clearing `trig` after the step makes a press count as new for exactly one calculation.
    HBMSelectBtnNum Calc() {
        const HBMSelectBtnNum result = HBMCalc(&controllers);
        for (KPADStatus& sample : samples) {
            sample.trig = 0;
        }
        return result;
    }

    // Remote 0 points at the layout position (x, y); `trig` buttons are newly pressed.
    void Point(float x, float y, u32 trig = 0) {
        samples[0].dpdValid = 1;
        samples[0].trig = trig;
        // The layout spans -304..304 by -228..228, so positions become -1..1; for example x = -140
        // gives about -0.46.
        controllers.wiiCon[0].pos = {x / 304.0f, y / 228.0f};
    }

    // Calculations until the menu reports; -2 when it does not within the limit.
    int RunToChoice(int limit = 20) {
        // Returns the first non-null result; -2 lies outside the selection values the tests
        // expect.
        for (int i = 0; i < limit; ++i) {
            const HBMSelectBtnNum result = Calc();
            if (result != HBM_SELECT_NULL) {
                return result;
            }
        }
        return -2;
    }

    // Buttons give id, left, top, width and height: the menu button covers x -260..-20 and reset
    // covers 20..260, both at y -60..60, while close runs along the top from y -228 to -164.
    std::string layout =
        "HBMLAYOUT 1\n# a comment\nbutton 0 -304 -228 608 64 close\nbutton 1 -260 -60 240 120 menu\n"
        "button 2 20 -60 240 120 reset\nend\nbutton 2 0 0 1 1 ignored\n";
    // Each line holds a key and then one text per language; "menu" has only its first text and
    // "reset" only two.
    std::string messages = "close;Close;Zu;Fermer;Cerrar;Chiudi;Sluiten\nmenu;Menu;;;;;\nreset;Reset;Neu\n";
    std::string config = "# timing\nfade_in 4\nfade_out 6\nblackout 8\ncursor_size 10\n";
    std::string sounds = "HBMSOUND 1\nopen s_open\nselect s_select\nclose s_close\nblackout s_black\nend\n";
    std::string speaker = "HBMSPEAKER 1\nhover s_hover\nend\n";
    std::vector<u8> work;
    std::vector<u8> soundWork;
    HBMDataInfo info;
    HBMControllerData controllers;
    KPADStatus samples[4];
};

}  // namespace

// Two calculations of two frames use up the four-frame fade-in; the A press made during it is
// dropped, yet the pointer at -140 already hovers the menu button.
TEST_F(HBMTest, OpensOverItsFadeThenTakesThePointedButton) {
    Open();
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_OPENING);
    Point(-140.0f, 0.0f, KPAD_BUTTON_A);  // input is not taken while the menu opens
    EXPECT_EQ(Calc(), HBM_SELECT_NULL);
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_OPENING);
    EXPECT_EQ(Calc(), HBM_SELECT_NULL);  // 4 frames of fade at 2 a calculation
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_SHOWN);
    EXPECT_EQ(HostHBMGetHovered(), HBM_SELECT_BTN1);
    Point(-140.0f, 0.0f, KPAD_BUTTON_A);
    EXPECT_EQ(Calc(), HBM_SELECT_NULL);
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_CLOSING);
    // The choice is known as soon as the fade-out begins, before `HBMCalc` reports it.
    EXPECT_EQ(HBMGetSelectBtnNum(), HBM_SELECT_BTN1);
    EXPECT_EQ(Calc(), HBM_SELECT_NULL);
    EXPECT_EQ(Calc(), HBM_SELECT_NULL);
    // The report arrives on the third calculation after the press.
    EXPECT_EQ(Calc(), HBM_SELECT_BTN1);  // 6 frames of fade-out
    EXPECT_EQ(Calc(), HBM_SELECT_BTN1);  // and it stays reported
    EXPECT_FALSE(HBMIsReassignedControllers());
}

struct PressCase {
    const char* name;
    float x, y;
    u32 trig;
    bool pointerValid;
    // -2 matches the value `RunToChoice` returns when nothing is reported.
    int expected;  // -2: nothing chosen
};

void PrintTo(const PressCase& value, std::ostream* out) { *out << value.name; }

class HBMPressTest : public HBMTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(HBMPressTest, APressChoosesWhatLiesUnderThePointer) {
    OpenAndShow();
    Point(GetParam().x, GetParam().y, GetParam().trig);
    // Overrides the validity `Point` set, so the off-screen case keeps its coordinates but loses
    // the pointer.
    samples[0].dpdValid = GetParam().pointerValid ? 1 : 0;
    EXPECT_EQ(RunToChoice(), GetParam().expected);
}

// Reset spans x 20..260, so 20 hits it and 260 misses: the left edge counts and the right one does
// not. x = 0 falls in the gap between -20 and 20, HOME returns the home choice wherever the
// pointer is, and B chooses nothing.
INSTANTIATE_TEST_SUITE_P(
    Presses, HBMPressTest,
    ::testing::Values(PressCase{"ResetButton", 100.0f, 10.0f, KPAD_BUTTON_A, true, HBM_SELECT_BTN2},
                      PressCase{"CloseBar", 0.0f, -200.0f, KPAD_BUTTON_A, true, HBM_SELECT_HOMEBTN},
                      PressCase{"HomeAgainReturns", 100.0f, 10.0f, KPAD_BUTTON_HOME, true, HBM_SELECT_HOMEBTN},
                      PressCase{"BetweenButtons", 0.0f, 0.0f, KPAD_BUTTON_A, true, -2},
                      PressCase{"RightEdgeIsOutside", 260.0f, 0.0f, KPAD_BUTTON_A, true, -2},
                      PressCase{"LeftEdgeIsInside", 20.0f, 0.0f, KPAD_BUTTON_A, true, HBM_SELECT_BTN2},
                      PressCase{"PointerOffTheScreen", 100.0f, 10.0f, KPAD_BUTTON_A, false, -2},
                      PressCase{"OtherButton", 100.0f, 10.0f, KPAD_BUTTON_B, true, -2}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

TEST_F(HBMTest, OnAWideScreenThePointerMeetsTheStretchedLayout) {
    // Set before `Open` so the stretch is known when the menu is created; the flag itself is
    // turned on once the menu is shown.
    info.adjust = {1.3684211f, 1.0f};
    OpenAndShow();
    HBMSetAdjustFlag(TRUE);
    // The same pointer positions hit the same buttons as in 4:3.
    Point(259.0f, 0.0f);
    Calc();
    EXPECT_EQ(HostHBMGetHovered(), HBM_SELECT_BTN2);
    Point(261.0f, 0.0f);
    Calc();
    EXPECT_EQ(HostHBMGetHovered(), HBM_SELECT_NULL);
    EXPECT_TRUE(HostHBMGetAdjustFlag());
}

TEST_F(HBMTest, AnotherRemoteMayChoose) {
    OpenAndShow();
    // Slot 2 gets its own sample; x = 100/304 maps back to layout x 100, inside reset.
    controllers.wiiCon[2].kpad = &samples[2];
    controllers.wiiCon[2].pos = {100.0f / 304.0f, 0.0f};
    samples[2].dpdValid = 1;
    samples[2].trig = KPAD_BUTTON_A;
    EXPECT_EQ(RunToChoice(), HBM_SELECT_BTN2);
}

TEST_F(HBMTest, TheHostChoosesOnceTheMenuIsShown) {
    Open();
    // The host choice made while the menu opens is held and reported only after the fade-in and
    // fade-out.
    HostHBMSelect(HBM_SELECT_BTN2);
    EXPECT_EQ(Calc(), HBM_SELECT_NULL);
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_OPENING);
    EXPECT_EQ(RunToChoice(), HBM_SELECT_BTN2);
}

TEST_F(HBMTest, BlackOutEndsTheMenuWithTheChoiceSoFar) {
    OpenAndShow();
    HBMStartBlackOut();
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_BLACKOUT);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Calc(), HBM_SELECT_NULL);
    }
    // Without a choice, a blackout reports the home button.
    EXPECT_EQ(Calc(), HBM_SELECT_HOMEBTN);  // 8 frames at 2

    // Opening again without deleting first; the second half shows a blackout keeps a choice
    // already made.
    OpenAndShow();
    Point(-140.0f, 0.0f, KPAD_BUTTON_A);
    Calc();
    HBMStartBlackOut();
    EXPECT_EQ(RunToChoice(), HBM_SELECT_BTN1);
}

TEST_F(HBMTest, LabelsComeInTheRegionsLanguage) {
    // Region 2 picks the second text of each message line, so "Zu" and "Neu" are read.
    info.region = 2;
    Open();
    const HostHBMButtons& buttons = HostHBMGetButtons();
    ASSERT_EQ(buttons.size(), 3u);  // the line after "end" is not read
    EXPECT_EQ(buttons[0].label, "Zu");
    EXPECT_EQ(buttons[2].label, "Neu");
    // An empty text falls back to the first text and writes a report.
    EXPECT_EQ(buttons[1].label, "Menu");  // no German text: the English one
    EXPECT_NE(Reports().find("HBM: message menu has no German text"), std::string::npos);
    // Left and height are copied from the layout line "button 2 20 -60 240 120".
    EXPECT_FLOAT_EQ(buttons[2].left, 20.0f);
    EXPECT_FLOAT_EQ(buttons[2].height, 120.0f);
}

struct BrokenLayoutCase {
    const char* name;
    const char* layout;
    const char* report;
};

void PrintTo(const BrokenLayoutCase& value, std::ostream* out) { *out << value.name; }

class HBMBrokenLayoutTest : public HBMTest, public ::testing::WithParamInterface<BrokenLayoutCase> {};

TEST_P(HBMBrokenLayoutTest, TheMenuClosesAtOnceAndSaysWhy) {
    layout = GetParam().layout;
    // An empty layout is passed as a null buffer rather than an empty string.
    info.layoutBuf = GetParam().layout[0] ? layout.data() : nullptr;
    Open();
    // The first calculation already reports the home button.
    EXPECT_EQ(Calc(), HBM_SELECT_HOMEBTN);
    EXPECT_NE(Reports().find(GetParam().report), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, HBMBrokenLayoutTest,
    ::testing::Values(BrokenLayoutCase{"Missing", "", "not a layout"},
                      BrokenLayoutCase{"WrongMagic", "LAYOUT 2\nbutton 0 0 0 1 1 close\n", "not a layout"},
                      BrokenLayoutCase{"NoButtons", "HBMLAYOUT 1\nend\n", "has no buttons"},
                      BrokenLayoutCase{"ShortLine", "HBMLAYOUT 1\nbutton 1 0 0\n", "line 2 cannot be read"},
                      BrokenLayoutCase{"UnknownButton", "HBMLAYOUT 1\nbutton 7 0 0 5 5 close\n", "cannot be read"},
                      BrokenLayoutCase{"EmptyButton", "HBMLAYOUT 1\nbutton 1 0 0 0 5 close\n", "cannot be read"}),
    [](const ::testing::TestParamInfo<BrokenLayoutCase>& info) { return std::string(info.param.name); });

TEST_F(HBMTest, TheConfigurationIsReadOnlyWithinItsSize) {
    config = "fade_in 2\nfade_out 2";
    info.configBuf = config.data();
    // `fade_in 2` is exactly 9 characters, so the `fade_out` line past the size is never read.
    info.configBufSize = 9;  // "fade_in 2" only
    Open();
    EXPECT_EQ(Calc(), HBM_SELECT_NULL);
    // Two frames at two a calculation: one calculation shows the menu.
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_SHOWN);  // 2 frames of fade-in
    HostHBMSelect(HBM_SELECT_HOMEBTN);
    // The fade-out keeps its default length of 20 frames.
    EXPECT_EQ(RunToChoice(), HBM_SELECT_HOMEBTN);
    // The default 20-frame fade-out at 2 a calculation gives 10 null results before the report;
    // the cap of 50 ends the loop if it never comes.
    int calculations = 0;
    OpenAndShow();
    HostHBMSelect(HBM_SELECT_HOMEBTN);
    while (Calc() == HBM_SELECT_NULL && calculations < 50) {
        ++calculations;
    }
    EXPECT_EQ(calculations, 10);
}

TEST_F(HBMTest, SoundsFollowTheMenu) {
    OpenAndShow();
    // Two updates are counted; after `HBMDeleteSound` further updates add nothing.
    HBMUpdateSound();
    HBMUpdateSound();
    EXPECT_EQ(HostHBMGetSoundUpdates(), 2u);
    HostHBMSelect(HBM_SELECT_BTN1);
    RunToChoice();
    EXPECT_EQ(HostHBMGetPlayedSounds(), (std::vector<std::string>{"s_open", "s_select", "s_close"}));
    // The recorded events follow the open, select and close sounds in order.
    EXPECT_EQ(soundEvents, (std::vector<std::pair<int, int>>{{HBM_SOUND_OPEN, 0}, {HBM_SOUND_SELECT, 1},
                                                              {HBM_SOUND_CLOSE, 2}}));
    HBMDeleteSound();
    HBMUpdateSound();
    EXPECT_EQ(HostHBMGetSoundUpdates(), 2u);

    // Without a readable sound archive the menu runs silent.
    sounds = "NOISE\n";
    // Here the sound archive is set up before `HBMInit`, with a 16-byte work area.
    HBMCreate(&info);
    HBMCreateSound(sounds.data(), soundWork.data(), 16);
    HBMInit();
    EXPECT_NE(Reports().find("sounds cannot be set up"), std::string::npos);
    // The played list keeps the three earlier sounds and gains none.
    EXPECT_EQ(HostHBMGetPlayedSounds().size(), 3u);
}

TEST_F(HBMTest, DrawsItsQuadsInTheProgramsVertexFormat) {
    // The program's own vertex format, position XY as float and colour as RGBA8; any mismatch
    // would show as a "GX:" report.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    // Drawing before the menu is opened adds no draw.
    HBMDraw();  // not open: nothing
    EXPECT_TRUE(HostGXGetDraws().empty());

    OpenAndShow();
    Point(100.0f, 0.0f);
    Calc();
    HBMDraw();
    // The dimmed backdrop, three buttons and the pointer.
    const HostGXDraws& draws = HostGXGetDraws();
    ASSERT_EQ(draws.size(), 5u);
    for (const HostGXDraw& draw : draws) {
        EXPECT_EQ(draw.primitive, GX_TRIANGLESTRIP);
        EXPECT_EQ(draw.vertexCount, 4);
    }
    EXPECT_EQ(Reports().find("GX:"), std::string::npos);
    // The reset button (y up in the projection), lit under the pointer; the menu button is not.
    const std::vector<std::vector<u32>> reset = HostGXDecodeDraw(draws[3]);
    ASSERT_EQ(reset.size(), 4u);
    ASSERT_EQ(reset[0].size(), 3u);  // x, y, colour
    EXPECT_FLOAT_EQ(std::bit_cast<float>(reset[0][0]), 20.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(reset[0][1]), 60.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(reset[3][0]), 260.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(reset[3][1]), -60.0f);
    const u32 menuColor = HostGXDecodeDraw(draws[2])[0][2];
    EXPECT_NE(reset[0][2], menuColor);
    // The alpha sits in the low byte of RGBA8.
    EXPECT_EQ(reset[0][2] & 0xFF, 0xFFu);  // shown: opaque
    // The pointer's quad, cursor_size wide, centred on it.
    const std::vector<std::vector<u32>> pointer = HostGXDecodeDraw(draws[4]);
    // `cursor_size 10` centred on x 100 gives 95..105.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(pointer[0][0]), 95.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(pointer[3][0]), 105.0f);

    // Blacking out adds a black quad over everything.
    HostGXClearDraws();
    HBMStartBlackOut();
    Calc();
    HBMDraw();
    ASSERT_EQ(HostGXGetDraws().size(), 6u);
    const u32 black = HostGXDecodeDraw(HostGXGetDraws().back())[0][2];
    EXPECT_EQ(black >> 8, 0u);
    // One calculation of two frames into an 8-frame blackout: alpha 2/8*255 = 63.75, truncated to
    // 63, with RGB all zero.
    EXPECT_EQ(black & 0xFF, static_cast<u32>(2.0f / 8.0f * 255.0f));
}

TEST_F(HBMTest, DeletedItReportsNothing) {
    OpenAndShow();
    // After deletion the phase is none and calculations report nothing.
    HBMDelete();
    EXPECT_EQ(HostHBMGetPhase(), HOST_HBM_NONE);
    EXPECT_EQ(Calc(), HBM_SELECT_NULL);
    HBMInit();
    EXPECT_NE(Reports().find("HBMInit without HBMCreate"), std::string::npos);
    // Only the `HBMCreate` from `OpenAndShow` was counted; the failed `HBMInit` adds none.
    EXPECT_EQ(HostHBMGetCreateCount(), 1);
}
