/*
 * Tests LoadingScreen against the host's virtual console: its GX draw log, clock, video flushes
 * and reset and power buttons. Start brings up graphics, sprites and input, points the disc at the
 * sample settings and textures, and creates the screen's cast. It then runs
 * InitBeforeLoadingSettings before the cast's settings are loaded. Frames counts frames presented
 * by the render device, and Advance moves the host clock. LastFrameQuads turns each indexed sprite
 * draw of the newest frame into a bounding box and colour, so tests can check positions in
 * 800-unit-wide screen coordinates. Each sprite appears twice in a frame's draws, so expected
 * counts are doubled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Console/Host/GXHost.h"
#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/Host/VIHost.h"
#include "Console/Host/WPADHost.h"
#include "Console/KPAD.h"
#include "Game/LoadingScreen.h"
#include "GameTest.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/wii/WiiMain.h"
#include "SpriteDraws.h"

namespace {

// What one draw of the sprite batch covered on the virtual screen.
struct DrawnQuad {
    // The bounds start inverted, so the first vertex read sets all four.
    float left = 1e9f;
    float right = -1e9f;
    float top = 1e9f;
    float bottom = -1e9f;
    uint32_t color = 0;  // of its first vertex
};

class LoadingScreenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Main requests are cleared both before and after each test, so a reset or power request
        // from one test is never seen by the next.
        ResetMainRequests();
        OSSetResetCallback(ResetCallback);
        OSSetPowerCallback(PowerCallback);
    }
    void TearDown() override {
        // Only a test that ran Start has a screen to exit.
        if (screen) {
            screen->Exit();
        }
        ResetMainRequests();
        GameTest::TearDown();
    }

    // The engine as the loading screen finds it in a loader; the screen's
    // sprites read from the sample disc's settings.
    void Start(bool wide = false) {
        HostGetConfig().wideScreen = wide;
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        SpriteManager::Instance()->Init();
        WiiInput::Instance()->Init();
        UseSampleDisc("common/settings");
        UseSampleDisc("common/misc_textures");
        CastManager* casts = CastManager::Instance();
        Cast* cast = casts->CreateCast(LoadingScreen::CAST_NAME, "<CP>/settings/LoadingScreen.txt",
                                       Cast::GROUP_PERSISTENT, false);
        screen = LoadingScreen::Instance();
        screen->InitBeforeLoadingSettings();
        casts->LoadSettings(cast, nullptr);
        Reports();
    }

    static uint64_t Frames() { return GraphicsManager::Instance()->GetRenderDevice()->GetCurrentFrame(); }
    static void Advance(double seconds) { HostAdvanceClock(static_cast<OSTime>(seconds * OS_TIMER_CLOCK)); }

    // The quads of the newest frame's sprite draws, in drawing order.
    static std::vector<DrawnQuad> LastFrameQuads() {
        std::vector<DrawnQuad> quads;
        // The newest frame is the highest frame number in the whole draw log.
        u32 newest = 0;
        for (const HostGXDraw& draw : HostGXGetDraws()) {
            newest = std::max(newest, draw.frame);
        }
        for (const HostGXDraw& draw : HostGXGetDraws()) {
            // Only draws whose first attribute is indexed with 16-bit indices are read as
            // sprite-batch quads; any other draw is skipped.
            if (draw.frame != newest || draw.attributes.empty() || draw.attributes[0].second != GX_INDEX16) {
                continue;
            }
            DrawnQuad quad;
            bool first = true;
            // The quad's box spans every vertex the draw indexes in the shared sprite buffer.
            for (u32 index : DrawIndices(draw)) {
                const Mesh2d::Vertex vertex = SpriteBufferVertex(static_cast<int>(index));
                quad.left = std::min(quad.left, vertex.position.x);
                quad.right = std::max(quad.right, vertex.position.x);
                quad.top = std::min(quad.top, vertex.position.y);
                quad.bottom = std::max(quad.bottom, vertex.position.y);
                if (first) {
                    quad.color = vertex.color;
                    first = false;
                }
            }
            quads.push_back(quad);
        }
        return quads;
    }

    static bool HasQuad(const std::vector<DrawnQuad>& quads, float left, float right, float top) {
        const bool found = std::any_of(quads.begin(), quads.end(), [&](const DrawnQuad& quad) {
            return std::abs(quad.left - left) < 0.01f && std::abs(quad.right - right) < 0.01f &&
                   std::abs(quad.top - top) < 0.01f;
        });
        // On a miss, every drawn box is printed, so a failing comparison shows what was drawn
        // instead.
        if (!found) {
            for (const DrawnQuad& quad : quads) {
                std::printf("drawn: %.2f..%.2f x %.2f..%.2f\n", quad.left, quad.right, quad.top, quad.bottom);
            }
        }
        return found;
    }

    LoadingScreen* screen = nullptr;
};

}  // namespace

TEST_F(LoadingScreenTest, TheBarGrowsWithTheProgress) {
    Start();
    // Progress 40 of 80 is half, so the 400-wide bar starting at x 200 is drawn from 200 to 400.
    // The socket spans 200 to 600 at y 520.
    screen->BeginLoading(80, LoadingScreen::TYPE_NORMAL, LoadingScreen::BACKGROUND_B);
    screen->SetOpacity(1.0f);
    screen->SetProgress(40, false);
    screen->Render(true);
    std::vector<DrawnQuad> quads = LastFrameQuads();
    // Background, socket, half the bar (from x 200, 400 wide), in both halves of the frame.
    ASSERT_EQ(quads.size(), 2 * 3u);
    EXPECT_TRUE(HasQuad(quads, 0.0f, 800.0f, 0.0f));
    EXPECT_TRUE(HasQuad(quads, 200.0f, 600.0f, 520.0f));
    EXPECT_TRUE(HasQuad(quads, 200.0f, 400.0f, 520.0f));
    // Restored after the drawing.
    EXPECT_FLOAT_EQ(screen->GetProgressBarSprite()->GetBounds().x, 400.0f);

    // Progress 100 is beyond the total of 80, yet no half-width bar is drawn any more.
    screen->SetProgress(100, false);
    screen->Render(true);
    quads = LastFrameQuads();
    EXPECT_TRUE(HasQuad(quads, 200.0f, 600.0f, 520.0f));
    EXPECT_FALSE(HasQuad(quads, 200.0f, 400.0f, 520.0f));
}

TEST_F(LoadingScreenTest, ReportsCloserThanTheIntervalDrawNoFrameUnlessForced) {
    Start();
    screen->BeginLoading(10, LoadingScreen::TYPE_NORMAL, LoadingScreen::BACKGROUND_A);
    // An unforced report draws a frame only once enough time has passed since the last one. 0.1 s
    // and 0.2 s are too soon, while 0.31 s is enough. A forced report draws at once. The progress
    // sums to 1 + 1 + 0 + 0 + 1 = 3.
    screen->AddProgress(1, true);
    const uint64_t first = Frames();
    EXPECT_EQ(first, 1u);
    Advance(0.1);
    screen->AddProgress(1, false);
    Advance(0.1);
    screen->AddProgress(0, false);
    EXPECT_EQ(Frames(), first);
    screen->AddProgress(0, true);
    EXPECT_EQ(Frames(), first + 1);
    Advance(0.31);
    screen->AddProgress(1, false);
    EXPECT_EQ(Frames(), first + 2);
    EXPECT_EQ(screen->GetProgress(), 3);
    // Inactive: nothing counts and nothing is drawn.
    screen->EndLoading();
    EXPECT_EQ(screen->GetProgress(), 10);
    Advance(1.0);
    screen->AddProgress(1, true);
    EXPECT_EQ(Frames(), first + 2);
    EXPECT_NE(Reports().find("LoadingScreen finished: 3 / 10\n"), std::string::npos);
}

TEST_F(LoadingScreenTest, FramesKeepComingAcrossTheTickCountersWrap) {
    Start();
    // Just before the 32-bit tick counter wraps (about 70.7 s).
    HostSetClock(static_cast<OSTime>(0xFFFFFFFFull - OS_TIMER_CLOCK / 10));
    // The first frame is drawn 0.1 s before the wrap. 0.2 s later the counter has wrapped and no
    // frame is drawn yet; 0.4 s later one is, so the elapsed time is measured across the wrap.
    screen->BeginLoading(10, LoadingScreen::TYPE_BLACK, LoadingScreen::BACKGROUND_NONE);
    screen->AddProgress(1, true);
    const uint64_t first = Frames();
    Advance(0.2);
    screen->AddProgress(1, false);
    EXPECT_EQ(Frames(), first);
    Advance(0.2);
    screen->AddProgress(1, false);
    EXPECT_EQ(Frames(), first + 1);
}

// Home during loading shows the icon at once for 2 s; a second press while it
// shows does not restart its time. On a wide display it stands 128 units
// further left.
class LoadingScreenHomeTest : public LoadingScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LoadingScreenHomeTest, HomeShowsTheIconAtOnceForTwoSeconds) {
    const bool wide = GetParam();
    Start(wide);
    // The icon is 64 units wide at y 32. It starts at x 704, or 576 on a wide display.
    const float left = wide ? 704.0f - 128.0f : 704.0f;
    screen->BeginLoading(10, LoadingScreen::TYPE_BLACK, LoadingScreen::BACKGROUND_NONE);
    // Without this permission a Home press shows nothing, as the separate permission test checks.
    screen->AllowHomeDisabledIcon(true);
    screen->AddProgress(1, true);
    const uint64_t first = Frames();
    Advance(0.05);
    HostGetRemote(0).tapped = KPAD_BUTTON_HOME;
    screen->AddProgress(0, false);
    EXPECT_EQ(Frames(), first + 1);
    EXPECT_TRUE(screen->IsHomeIconShown());
    EXPECT_TRUE(HasQuad(LastFrameQuads(), left, left + 64.0f, 32.0f));
    Advance(1.5);
    // A second press 1.5 s after the first draws a frame but leaves the icon's end where it was,
    // so 0.6 s later, 2.1 s after the first press, it is gone.
    HostGetRemote(0).tapped = KPAD_BUTTON_HOME;
    screen->AddProgress(0, false);
    EXPECT_EQ(Frames(), first + 2);
    Advance(0.6);
    // Forced: the frame that hides it.
    screen->AddProgress(0, false);
    EXPECT_EQ(Frames(), first + 3);
    EXPECT_FALSE(screen->IsHomeIconShown());
    const std::vector<DrawnQuad> quads = LastFrameQuads();
    EXPECT_FALSE(std::any_of(quads.begin(), quads.end(), [&](const DrawnQuad& quad) { return quad.left == left; }));
}

INSTANTIATE_TEST_SUITE_P(Aspects, LoadingScreenHomeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "Standard"; });

TEST_F(LoadingScreenTest, TheIconNeedsPermission) {
    Start();
    screen->BeginLoading(10, LoadingScreen::TYPE_BLACK, LoadingScreen::BACKGROUND_NONE);
    HostGetRemote(0).tapped = KPAD_BUTTON_HOME;
    screen->AddProgress(0, false);
    EXPECT_FALSE(screen->IsHomeIconShown());
}

TEST_F(LoadingScreenTest, ResetDuringLoadingBlacksTheScreenAndRestarts) {
    Start();
    screen->BeginLoading(10, LoadingScreen::TYPE_NORMAL, LoadingScreen::BACKGROUND_A);
    screen->AddProgress(1, true);
    const uint64_t first = Frames();
    const u32 flushes = HostVIGetFlushCount();
    // After a reset press, the next report blacks the screen, flushes the video and ends the run
    // with a restart. A later report, even forced, draws no frame.
    HostPressResetButton();
    screen->AddProgress(1, true);
    EXPECT_TRUE(HostIsScreenBlack());
    EXPECT_GT(HostVIGetFlushCount(), flushes);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_RESTART);
    // Handed back: nothing more is drawn.
    screen->AddProgress(1, true);
    EXPECT_EQ(Frames(), first);
}

TEST_F(LoadingScreenTest, PowerOffDuringLoadingShutsDown) {
    Start();
    screen->BeginLoading(10, LoadingScreen::TYPE_BLACK, LoadingScreen::BACKGROUND_NONE);
    // A power press is acted on even by an unforced report.
    HostPressPowerButton();
    screen->AddProgress(1, false);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_SHUTDOWN);
}

TEST_F(LoadingScreenTest, ABlackScreenAtHalfOpacityIsAHalfBlackBoxWithoutBar) {
    Start();
    screen->BeginLoading(10, LoadingScreen::TYPE_BLACK, LoadingScreen::BACKGROUND_NONE);
    screen->SetOpacity(0.5f);
    screen->Render(true);
    const std::vector<DrawnQuad> quads = LastFrameQuads();
    // A black screen draws one quad per half, covering the whole width from y 0 with no bar.
    ASSERT_EQ(quads.size(), 2 * 1u);
    EXPECT_TRUE(HasQuad(quads, 0.0f, 800.0f, 0.0f));
    // The colour holds alpha in its low byte: the colour bits are 0, and half opacity gives 0.5 of
    // 255, about 128.
    EXPECT_EQ(quads[0].color & 0xFFFFFF00u, 0u);
    EXPECT_NEAR(static_cast<int>(quads[0].color & 0xFF), 128, 1);
}

TEST_F(LoadingScreenTest, ABackgroundOutsideTheFourDrawsNone) {
    Start();
    // 7 is not one of the four backgrounds, so only the socket and the bar are drawn, two quads
    // per half.
    screen->BeginLoading(10, LoadingScreen::TYPE_NORMAL, static_cast<LoadingScreen::Background>(7));
    screen->SetOpacity(1.0f);
    screen->Render(true);
    const std::vector<DrawnQuad> quads = LastFrameQuads();
    EXPECT_EQ(quads.size(), 2 * 2u);
    EXPECT_FALSE(HasQuad(quads, 0.0f, 800.0f, 0.0f));
}
