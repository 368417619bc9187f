/*
 * Checks RenderDevice, the renderer over the console graphics API, against a host layer that
 * records graphics calls, copies, video settings and the clock. Init picks a video mode from the
 * host config and the anti-aliasing setting, sets up the FIFO, texture stages and a white null
 * texture, and fills the first frame buffer. With anti-aliasing each frame is drawn as a top and a
 * bottom half, each copied to the external buffer; Present then shows the frame while the limiter
 * holds the rate. Render states are written at once, refused with a warning, or stored until
 * UpdateRenderStates, which writes only the groups that changed. Tokens rebuild 32-bit counts from
 * 16-bit readbacks, so a texture is destroyed only once the processor has passed its last draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Console/GX.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Console/Host/VIHost.h"
#include "Console/OS.h"
#include "Console/VI.h"
#include "HostTest.h"
#include "Library/Graphics/AttributeDescription.h"
#include "Library/Graphics/Light.h"
#include "Library/Graphics/wii/PaletteManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Graphics/wii/TextureHandle.h"
#include "Library/Math/MathUtil.h"
#include "Library/Util/Rect.h"

namespace {

// Short name for the render state type, used throughout.
typedef RenderState RS;

// Fixture with one device per test. Most tests call Start so that the logs hold only the calls the
// test makes; some create textures and buffers without Init.
class RenderDeviceTest : public HostTest {
protected:
    // 256 palette words all holding one value, so two values give two different tables.
    static std::vector<uint32_t> Palette(unsigned char red) { return std::vector<uint32_t>(256, red); }

    // Starts the device and forgets what start-up logged.
    void Start() {
        device.Init();
        HostGXClearLog();
        HostGXClearCopies();
        Reports();
    }

    // Sets a state with an integer value; stage -1 is used for states that are not per stage.
    void Set(RS::State id, int value, int stage = -1) { device.SetRenderState(RenderState(id, value, stage)); }
    // The same for float values such as depths and fog distances.
    void Set(RS::State id, float value, int stage = -1) { device.SetRenderState(RenderState(id, value, stage)); }

    // One frame: both halves with anti-aliasing, then presented.
    void Frame() {
        // Top half first, then bottom, the order the anti-aliased path draws in.
        for (RenderDevice::Phase phase : {RenderDevice::PHASE_TOP, RenderDevice::PHASE_BOTTOM}) {
            device.SetPhase(phase);
            device.BeginRender();
            device.EndRender();
        }
        device.Present();
    }

    RenderDevice device;
};

}  // namespace

// ---- Video modes -----------------------------------------------------------

namespace {

// One television and settings combination, with the mode it should give.
struct ModeCase {
    const char* name;
    HostVideoMode television;
    bool euRgb60;
    bool progressiveScan;
    bool componentCable;
    bool wideScreen;
    bool antiAlias;
    std::vector<const char*> lines;  // printed in this order
    // Expected VI format after any fallback.
    u32 tvFormat;
    u32 scan;
    // Lines of the embedded buffer per pass: 230 for each half with anti-aliasing, 456 without.
    u16 efbHeight;
    // Lines of the external frame buffer, which the VI height must match.
    u16 xfbHeight;
    // Each origin and width pair keeps origin + width / 2 at 360, e.g. 25 + 670 / 2 and 17 + 686 /
    // 2, so the wider 16:9 picture keeps its centre.
    u16 viXOrigin;
    u16 viYOrigin;
    u16 viWidth;
    // Shortest frame time: 1/30 s for the 60 Hz formats, 0.04 s for PAL.
    float minDeltaTime;
    u32 bottomHalfLine;  // where the bottom half's copy starts in the XFB
};

// Lets gtest show a case by its name.
void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }

class RenderDeviceModeTest : public RenderDeviceTest, public ::testing::WithParamInterface<ModeCase> {};

// 1/30 s is two 60 Hz retraces, and 0.04 s below is two 50 Hz ones.
constexpr float LIMIT_60 = 1.0f / 30.0f;
constexpr float LIMIT_50 = 0.04f;

// The cases cover several fallbacks. Progressive scan needs the component cable, and PAL
// progressive also needs EURGB60. The EURGB60 setting moves PAL to EURGB60 and back, and a debug
// TV format falls back to NTSC. Without anti-aliasing the embedded buffer holds all 456 lines.
const ModeCase MODE_CASES[] = {
    {"NtscInterlaced", HOST_VIDEO_NTSC, false, false, false, false, true,
     {"Render mode: NTSC (Interlaced  4:3 AA)\n"}, VI_NTSC, VI_INTERLACE, 230, 456, 25, 12, 670, LIMIT_60, 228},
    {"NtscProgressiveWide", HOST_VIDEO_NTSC, false, true, true, true, true,
     {"Render mode: NTSC (Progressive  16:9 AA)\n"}, VI_NTSC, VI_PROGRESSIVE, 230, 456, 17, 12, 686, LIMIT_60, 228},
    {"ProgressiveWithoutCable", HOST_VIDEO_NTSC, false, true, false, false, true,
     {"Warning: Progressive mode enabled without a digital cable\n", "Falling back to interlaced mode\n",
      "Render mode: NTSC (Interlaced  4:3 AA)\n"},
     VI_NTSC, VI_INTERLACE, 230, 456, 25, 12, 670, LIMIT_60, 228},
    {"Mpal", HOST_VIDEO_MPAL, false, false, false, false, true, {"Render mode: MPAL (Interlaced  4:3 AA)\n"}, VI_MPAL,
     VI_INTERLACE, 230, 456, 25, 12, 670, LIMIT_60, 228},
    {"Pal", HOST_VIDEO_PAL, false, false, false, false, true, {"Render mode: PAL (Interlaced  4:3 AA)\n"}, VI_PAL,
     VI_INTERLACE, 230, 542, 27, 16, 666, LIMIT_50, 271},
    {"PalWide", HOST_VIDEO_PAL, false, false, false, true, true, {"Render mode: PAL (Interlaced  16:9 AA)\n"},
     VI_PAL, VI_INTERLACE, 230, 542, 19, 16, 682, LIMIT_50, 271},
    {"PalWithEurgb60Enabled", HOST_VIDEO_PAL, true, false, false, false, true,
     {"TV format is PAL but EURGB60 enabled in settings\n", "Going to EURGB60 mode\n",
      "Render mode: EURGB60 (Interlaced  4:3 AA)\n"},
     VI_EURGB60, VI_INTERLACE, 230, 456, 25, 12, 670, LIMIT_60, 228},
    {"Eurgb60Disabled", HOST_VIDEO_EURGB60, false, false, false, false, true,
     {"TV format is EURGB60 but disabled in settings\n", "Going to PAL mode\n",
      "Render mode: PAL (Interlaced  4:3 AA)\n"},
     VI_PAL, VI_INTERLACE, 230, 542, 27, 16, 666, LIMIT_50, 271},
    {"Eurgb60Progressive", HOST_VIDEO_EURGB60, true, true, true, true, true,
     {"Render mode: EURGB60 (Progressive  16:9 AA)\n"}, VI_EURGB60, VI_PROGRESSIVE, 230, 456, 17, 12, 686,
     LIMIT_60, 228},
    {"PalProgressive", HOST_VIDEO_PAL, false, true, true, false, true,
     {"Warning: Invalid PAL Video Mode Setting\n", "Progressive scan is enabled, but EURGB60 is not.\n",
      "Falling back to PAL mode\n", "Render mode: PAL (Interlaced  4:3 AA)\n"},
     VI_PAL, VI_INTERLACE, 230, 542, 27, 16, 666, LIMIT_50, 271},
    {"WithoutAntiAliasing", HOST_VIDEO_NTSC, false, false, false, false, false,
     {"Render mode: NTSC (Interlaced  4:3)\n"}, VI_NTSC, VI_INTERLACE, 456, 456, 25, 12, 670, LIMIT_60, 454},
    {"UnsupportedFormat", HOST_VIDEO_DEBUG, false, false, false, false, true,
     {"***ERROR: RenderDevice: TV format 3 not supported, using NTSC\n", "Render mode: NTSC (Interlaced  4:3 AA)\n"},
     VI_NTSC, VI_INTERLACE, 230, 456, 25, 12, 670, LIMIT_60, 228},
};

}  // namespace

TEST_P(RenderDeviceModeTest, TheVideoModeFollowsTheTelevisionAndTheSettings) {
    const ModeCase& c = GetParam();
    HostConfig& config = HostGetConfig();
    // The host config holds the console settings that Init reads.
    config.videoMode = c.television;
    config.euRgb60 = c.euRgb60;
    config.progressiveScan = c.progressiveScan;
    config.componentCable = c.componentCable;
    config.wideScreen = c.wideScreen;
    device.SetAntiAliasing(c.antiAlias);
    ASSERT_TRUE(device.Init());

    const std::string reports = Reports();
    size_t position = 0;
    for (const char* line : c.lines) {
        const size_t found = reports.find(line, position);
        ASSERT_NE(found, std::string::npos) << line << " in\n" << reports;
        // Searching from just past the last match means the lines count only in the listed order.
        position = found + 1;
    }
    EXPECT_EQ(device.GetTvFormat(), c.tvFormat);
    EXPECT_EQ(device.IsWideScreen(), c.wideScreen);
    const GXRenderModeObj* mode = HostVIGetMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(VI_TVMODE_FORMAT(mode->viTvMode), c.tvFormat);
    EXPECT_EQ(VI_TVMODE_SCAN(mode->viTvMode), c.scan);
    EXPECT_EQ(mode->aa, c.antiAlias ? 1 : 0);
    EXPECT_EQ(mode->fbWidth, 640);
    EXPECT_EQ(mode->efbHeight, c.efbHeight);
    EXPECT_EQ(mode->xfbHeight, c.xfbHeight);
    EXPECT_EQ(mode->viXOrigin, c.viXOrigin);
    EXPECT_EQ(mode->viYOrigin, c.viYOrigin);
    EXPECT_EQ(mode->viWidth, c.viWidth);
    EXPECT_EQ(mode->viHeight, c.xfbHeight);
    EXPECT_FLOAT_EQ(device.GetMinDeltaTime(), c.minDeltaTime);
    // Each pass copies two lines fewer than it draws: 230 - 2 = 228.
    EXPECT_EQ(device.GetCopyLines(), c.efbHeight - 2);
    EXPECT_EQ(device.GetBufferOffset(), 640u * 2u * c.bottomHalfLine);
    EXPECT_EQ(device.GetScreenWidth(), 640);
    // The logical screen is 640 x 456 in every mode.
    EXPECT_EQ(device.GetScreenHeight(), 456);

    const HostGXState& gx = HostGXGetState();
    // Anti-aliasing uses RGB565_Z16 with dithering; a single pass uses RGB8_Z24 without.
    EXPECT_EQ(gx.pixelFormat, static_cast<u32>(c.antiAlias ? GX_PF_RGB565_Z16 : GX_PF_RGB8_Z24));
    EXPECT_EQ(gx.dither, c.antiAlias ? GX_TRUE : GX_FALSE);
    EXPECT_EQ(gx.dispCopyHeight, c.xfbHeight);
    // The 456 logical lines fill the television's lines.
    EXPECT_FLOAT_EQ(gx.dispCopyYScale, static_cast<float>(c.xfbHeight) / (c.antiAlias ? 456.0f : c.efbHeight));
    // The picture stays black after Init until a frame is presented.
    EXPECT_TRUE(HostIsScreenBlack());
}

// Names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Modes, RenderDeviceModeTest, ::testing::ValuesIn(MODE_CASES),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST_F(RenderDeviceTest, StartUpPreparesTheProcessor) {
    device.Init();
    const HostGXState& gx = HostGXGetState();
    EXPECT_NE(gx.fifo.base, nullptr);
    EXPECT_EQ(gx.fifo.size, RenderDevice::FIFO_SIZE);
    // Stage s reads konstant colour s; every stage's alpha passes the previous one on.
    for (int stage = 0; stage < 4; ++stage) {
        EXPECT_EQ(gx.tevStages[stage].kColorSel, static_cast<u32>(GX_TEV_KCSEL_K0 + stage));
        EXPECT_EQ(gx.tevStages[stage].kAlphaSel, static_cast<u32>(GX_TEV_KASEL_K0_A + stage));
    }
    // Checked here at stage 15, the last one: alpha comes in from APREV with zero as its fourth
    // input.
    EXPECT_EQ(gx.tevStages[15].alphaIn[0], static_cast<u32>(GX_CA_APREV));
    EXPECT_EQ(gx.tevStages[15].alphaIn[3], static_cast<u32>(GX_CA_ZERO));
    // Texture matrix 0 starts as the identity.
    EXPECT_EQ(gx.texMatrices[0][0][0], 1.0f);
    // The cleared embedded buffer was copied once into the buffer drawn first.
    ASSERT_EQ(HostGXGetCopies().size(), 1u);
    // Double buffering: the VI shows buffer 0, while buffer 1, which Init's copy filled, is drawn
    // next.
    EXPECT_EQ(HostGXGetCopies()[0].destination, device.GetFrameBuffer(1));
    EXPECT_EQ(device.GetCurrentBuffer(), device.GetFrameBuffer(1));
    EXPECT_EQ(HostVIGetFrameBuffer(), device.GetFrameBuffer(0));
    // The white texture, all bits set.
    TextureHandle* white = device.GetNullTexture();
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->width, 4);
    // The first and the 64th byte of the null texture are both 0xFF.
    EXPECT_EQ(white->buffer[0], 0xFF);
    EXPECT_EQ(white->buffer[63], 0xFF);
    EXPECT_EQ(device.GetToken(), 1u);  // the FIFO's token and Init's
    const std::vector<RenderDevice::DisplayMode> modes = device.GetSupportedDisplayModes();
    ASSERT_EQ(modes.size(), 1u);
    // A single mode of 230 lines at 60 Hz is listed.
    EXPECT_EQ(modes[0].height, 230u);
    EXPECT_EQ(modes[0].refreshRate, 60u);
}

// ---- Frames ----------------------------------------------------------------

TEST_F(RenderDeviceTest, AFrameIsDrawnInTwoHalvesAndCopiedLineForLine) {
    Start();
    unsigned char* target = device.GetCurrentBuffer();
    // Retrace count, used to tell whether EndRender waited.
    const u32 retraces = VIGetRetraceCount();
    const HostGXState& gx = HostGXGetState();

    device.SetPhase(RenderDevice::PHASE_TOP);
    device.BeginRender();
    // Both halves use the full 456-line viewport; the scissor picks the 230 lines of the half.
    EXPECT_EQ(gx.viewport[3], 456.0f);
    EXPECT_EQ(gx.scissor[1], 0u);
    EXPECT_EQ(gx.scissor[3], 230u);
    EXPECT_EQ(gx.scissorOffset[1], 0);
    device.EndRender();
    // The top half's EndRender waits one retrace.
    EXPECT_EQ(VIGetRetraceCount(), retraces + 1);

    device.SetPhase(RenderDevice::PHASE_BOTTOM);
    device.BeginRender();
    EXPECT_EQ(gx.viewport[3], 456.0f);
    // The bottom half starts at 456 - 230 = 226, and the scissor offset shifts those lines to the
    // top of the embedded buffer.
    EXPECT_EQ(gx.scissor[1], 226u);
    EXPECT_EQ(gx.scissorOffset[1], 226);
    device.EndRender();
    EXPECT_EQ(VIGetRetraceCount(), retraces + 1);  // the bottom half does not wait

    const HostGXCopies& copies = HostGXGetCopies();
    // Three copies per frame: the top half, the bottom half and a two-line copy into the garbage
    // buffer.
    ASSERT_EQ(copies.size(), 3u);
    EXPECT_EQ(copies[0].destination, target);
    EXPECT_EQ(copies[0].source[1], 0);
    // The top half copies its 230 lines to the start of the target.
    EXPECT_EQ(copies[0].source[3], 230);
    // Frame line 228 is EFB line 2 of the bottom half and lands 228 lines into the XFB.
    EXPECT_EQ(copies[1].destination, target + 640 * 2 * 228);
    EXPECT_EQ(copies[1].source[1], 2);
    EXPECT_EQ(copies[1].source[3], 228);
    // The bottom copy is clamped at its lower edge.
    EXPECT_EQ(copies[1].clamp, static_cast<u32>(GX_CLAMP_BOTTOM));
    EXPECT_EQ(copies[2].destination, device.GetGarbageBuffer());
    EXPECT_EQ(copies[2].source[3], 2);
    // The two-line copy lands in the garbage buffer, away from the frame, clamped at both edges.
    EXPECT_EQ(copies[2].clamp, static_cast<u32>(GX_CLAMP_TOP | GX_CLAMP_BOTTOM));
    EXPECT_EQ(gx.dispCopySource[3], 230);  // restored for the next top half
    for (const HostGXCopy& copy : copies) {
        // Depth is cleared, colour is not: the write masks say so during the copy.
        EXPECT_EQ(copy.clear, GX_TRUE);
        EXPECT_EQ(copy.zUpdate, GX_TRUE);
        EXPECT_EQ(copy.colorUpdate, GX_FALSE);
    }
    // Colour writes are on again after the copies.
    EXPECT_EQ(gx.colorUpdate, GX_TRUE);

    device.Present();
    // Present hands the drawn buffer to the VI for the next retrace and moves drawing to the other
    // buffer; CurrentFrame counts presented frames.
    EXPECT_EQ(HostVIGetNextFrameBuffer(), target);
    EXPECT_NE(device.GetCurrentBuffer(), target);
    EXPECT_EQ(device.GetCurrentFrame(), 1u);
    // A frame with its phases set prints nothing.
    EXPECT_EQ(Reports(), "");
}

TEST_F(RenderDeviceTest, WithoutAPhaseTheHalvesWarn) {
    Start();
    device.BeginRender();
    device.EndRender();
    device.Present();
    const std::string reports = Reports();
    // Both halves warn: find and rfind differ only when the message appears at least twice.
    EXPECT_NE(reports.find("***WARNING: Phase not set with anti-aliasing on\n"), std::string::npos);
    EXPECT_NE(reports.rfind("***WARNING: Phase not set with anti-aliasing on\n"),
              reports.find("***WARNING: Phase not set with anti-aliasing on\n"));
    // Drawn with the single-pass set-up.
    EXPECT_EQ(HostGXGetState().viewport[3], 230.0f);
    EXPECT_EQ(HostGXGetCopies().back().source[3], 230);

    RenderDevice single;
    // Without anti-aliasing no phase is needed and nothing is printed; the whole 456 lines are
    // drawn in one pass.
    single.SetAntiAliasing(false);
    single.Init();
    Reports();
    single.BeginRender();
    single.EndRender();
    single.Present();
    EXPECT_EQ(Reports(), "");
    EXPECT_EQ(HostGXGetState().viewport[3], 456.0f);
}

namespace {

// A television and the seconds per frame the limiter should keep on it.
struct LimitCase {
    const char* name;
    HostVideoMode television;
    double seconds;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class RenderDeviceLimitTest : public RenderDeviceTest, public ::testing::WithParamInterface<LimitCase> {};

}  // namespace

TEST_P(RenderDeviceLimitTest, TheLimiterHoldsTheFrameRateOnTheClock) {
    // Set before Start so that Init picks this mode.
    HostGetConfig().videoMode = GetParam().television;
    Start();
    // The first frame switches the picture on and is not held back, even
    // though the tick it would measure from is no time ago.
    device.SetPhase(RenderDevice::PHASE_TOP);
    device.BeginRender();
    device.EndRender();
    // Moves the clock to 2^32 ticks, where OSGetTick is asserted to read 0.
    HostSetClock(static_cast<OSTime>(1) << 32);
    ASSERT_EQ(OSGetTick(), 0u);
    const OSTime beforeFirst = OSGetTime();
    device.Present();
    // The first Present does not wait: the clock has not moved.
    EXPECT_EQ(OSGetTime(), beforeFirst);
    EXPECT_FALSE(HostIsScreenBlack());

    OSTime previous = OSGetTime();
    // Ten limited frames; each one after the first must take the period to within 0.2 ms.
    for (int frame = 0; frame < 10; ++frame) {
        Frame();
        const double seconds = OSTicksToSeconds(OSGetTime() - previous);
        previous = OSGetTime();
        if (frame > 0) {
            EXPECT_NEAR(seconds, GetParam().seconds, 0.0002) << frame;
        }
    }
    device.SetFramerateLimiter(false);
    Frame();
    // Without the limiter a frame takes the one retrace of its top half.
    EXPECT_LT(OSTicksToSeconds(OSGetTime() - previous), GetParam().seconds * 0.6);
}

// NTSC held to 30 frames a second and PAL to 25.
INSTANTIATE_TEST_SUITE_P(Rates, RenderDeviceLimitTest,
                         ::testing::Values(LimitCase{"ThirtyOnSixtyHertz", HOST_VIDEO_NTSC, 1.0 / 30.0},
                                           LimitCase{"TwentyFiveOnPal", HOST_VIDEO_PAL, 1.0 / 25.0}),
                         [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

TEST_F(RenderDeviceTest, EachPresentedFrameIsAFrameOfTheGraphicsLog) {
    device.Init();
    const u32 first = HostGXGetFrame();
    GXFlush();
    device.Present();
    // Present closes a frame of the graphics log, so the flush made before it is filed under first
    // and the new frame has none.
    EXPECT_EQ(HostGXGetFrame(), first + 1);
    EXPECT_EQ(HostGXFrameCount(HOST_GX_GXFlush), 0);
    EXPECT_EQ(HostGXFind(HOST_GX_GXFlush).back().frame, first);
}

// ---- Tokens ----------------------------------------------------------------

TEST_F(RenderDeviceTest, TokensRebuildThirtyTwoBitsFromTheSixteenReadBack) {
    // SetToken returns the token it issued, counting from 0; GXReadDrawSync then reads back the
    // last one.
    EXPECT_EQ(device.SetToken(), 0u);
    EXPECT_EQ(device.SetToken(), 1u);
    EXPECT_EQ(GXReadDrawSync(), 1);
    EXPECT_EQ(device.GetToken(), 1u);
    EXPECT_TRUE(device.TokenReached(1));
    EXPECT_FALSE(device.TokenReached(2));
    // 1 + 16385 = 16386 still counts as reached.
    EXPECT_TRUE(device.TokenReached(1 + 16385));  // that far ahead counts as passed

    // Simulates readbacks of 0xFFF0 and then 0x0010. The smaller value means the 16-bit counter
    // wrapped, so GetToken adds 0x10000 and gives 0x10010.
    GXSetDrawSync(0xFFF0);
    EXPECT_EQ(device.GetToken(), 0xFFF0u);
    GXSetDrawSync(0x0010);  // wrapped
    EXPECT_EQ(device.GetToken(), 0x10010u);
    EXPECT_TRUE(device.TokenReached(0x10000));
}

TEST_F(RenderDeviceTest, TokensSurviveTheSixteenBitWrap) {
    // Every Sync issues a token and reads back until it is there.
    for (int i = 0; i < 65536 + 10; ++i) {
        device.Sync();
    }
    const u32 last = 65536 + 9;
    EXPECT_EQ(device.GetToken(), last);
    EXPECT_TRUE(device.TokenReached(last));
    // A token from before the wrap still counts as reached.
    EXPECT_TRUE(device.TokenReached(100));
    // Five ahead is not reached, while 16385 ahead counts as passed, as in the test above.
    EXPECT_FALSE(device.TokenReached(last + 5));
    EXPECT_TRUE(device.TokenReached(last + 16385));
}

TEST_F(RenderDeviceTest, WaitsLastUntilALaggingProcessorGetsThere) {
    Start();
    const OSTime lag = OSMillisecondsToTicks(3);
    // Makes the host processor report each token only 3 ms after it is issued.
    HostGXSetDrawSyncLag(lag);
    const OSTime before = OSGetTime();
    device.Sync();
    EXPECT_GE(OSGetTime() - before, lag);

    // A texture used by a draw is freed only once the processor is past that draw.
    void* handle = device.CreateTexture(8, 8, FORMAT_A8R8G8B8, 1, false);
    device.SetActiveTexture(0, handle);
    device.UpdateRenderStates();
    // Resets the readback to 0 so that the token issued next is not yet reached.
    GXSetDrawSync(0);
    const u32 token = device.SetToken();
    // Marks the texture as used by the draw of that token.
    static_cast<TextureHandle*>(handle)->renderToken = token;
    EXPECT_FALSE(device.TokenReached(token));
    const OSTime beforeDestroy = OSGetTime();
    // DestroyTexture waits for that token before freeing, which takes at least the lag.
    device.DestroyTexture(handle);
    EXPECT_GE(OSGetTime() - beforeDestroy, lag);
}

// ---- Textures and capabilities ---------------------------------------------

TEST_F(RenderDeviceTest, TexturesAreMadeBoundAndDestroyed) {
    void* handle = device.CreateTexture(8, 8, FORMAT_A8R8G8B8, 1, false);
    ASSERT_NE(handle, nullptr);
    TextureHandle* texture = static_cast<TextureHandle*>(handle);
    EXPECT_EQ(texture->width, 8);
    HostGXClearLog();

    device.SetActiveTexture(3, handle);
    // Binding marks sampler 3 dirty, so its filter and wrap are written at the next draw, and
    // loads the texture object into map 3 at once.
    EXPECT_EQ(device.GetBoundTexture(3), texture);
    EXPECT_TRUE(device.IsSamplerDirty(3));
    EXPECT_EQ(HostGXFind(HOST_GX_GXLoadTexObj).size(), 1u);
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP3)->image, texture->buffer);
    device.SetActiveTexture(3, handle);  // already bound
    // Rebinding the texture already bound loads nothing.
    EXPECT_EQ(HostGXFind(HOST_GX_GXLoadTexObj).size(), 1u);

    IRect whole;
    int pitch = 0;
    EXPECT_EQ(device.LockTexture(handle, 0, whole, LOCKFLAG_SAFE, pitch), texture->buffer);
    // Pitch is 8 pixels x 4 bytes = 32 for A8R8G8B8.
    EXPECT_EQ(pitch, 32);
    device.UnlockTexture(handle, 0);
    // Unlocking flushes the texture memory from the data cache once.
    EXPECT_EQ(HostDCGetFlushCount(), 1);

    device.DestroyTexture(handle);
    // Destroying a texture unbinds it from its stage; a null handle is accepted.
    EXPECT_EQ(device.GetBoundTexture(3), nullptr);
    device.DestroyTexture(nullptr);
}

TEST_F(RenderDeviceTest, ANullTextureBindsTheWhiteOne) {
    Start();
    device.SetActiveTexture(2, nullptr);
    EXPECT_EQ(device.GetBoundTexture(2), device.GetNullTexture());
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP2)->image, device.GetNullTexture()->buffer);
}

TEST_F(RenderDeviceTest, PalettesAreSharedAndGivenBack) {
    void* first = device.CreateTexture(8, 4, FORMAT_I8, 1, false);
    void* second = device.CreateTexture(8, 4, FORMAT_I8, 1, false);
    const std::vector<uint32_t> grey = Palette(0x80);
    const std::vector<uint32_t> white = Palette(0xFF);
    PaletteManager* palettes = PaletteManager::Instance();

    device.SetPalette(first, grey.data());
    device.SetPalette(second, grey.data());
    // Both grey textures share slot 0 with a count of 2, and the texture object's TLUT name is
    // that slot.
    EXPECT_EQ(static_cast<TextureHandle*>(first)->lut, 0);
    EXPECT_EQ(static_cast<TextureHandle*>(second)->lut, 0);
    EXPECT_EQ(palettes->GetRefCounter(0), 2);
    EXPECT_EQ(static_cast<TextureHandle*>(first)->texObj.tlutName, 0u);

    // Filling the same palette again does not count the texture twice.
    device.SetPalette(first, grey.data());
    EXPECT_EQ(palettes->GetRefCounter(0), 2);

    // Another palette moves the texture to another slot and lets go of the old one.
    device.SetPalette(first, white.data());
    EXPECT_EQ(static_cast<TextureHandle*>(first)->lut, 1);
    EXPECT_EQ(palettes->GetRefCounter(0), 1);
    EXPECT_EQ(palettes->GetRefCounter(1), 1);

    // A destroyed texture gives its slot back.
    device.DestroyTexture(first);
    // first gave slot 1 back; second then gives slot 0 back, leaving no palettes.
    EXPECT_EQ(palettes->GetRefCounter(1), 0);
    device.DestroyTexture(second);
    EXPECT_EQ(palettes->Count(), 0);
}

TEST_F(RenderDeviceTest, CapabilitiesAndFormatsOfThisDevice) {
    for (int capability = 0; capability < 16; ++capability) {
        // Of the first 16 capabilities only 0, 3, 4, 5 and 8 are supported.
        const bool supported = capability == 0 || capability == 3 || capability == 4 || capability == 5 ||
                               capability == 8;
        EXPECT_EQ(device.Supports(capability), supported) << capability;
    }
    // Integer capabilities 9 to 12 give 1024, 1024, 16 and 8; capability 7 gives 0.
    EXPECT_EQ(device.GetCapabilityInt(9), 1024);
    EXPECT_EQ(device.GetCapabilityInt(10), 1024);
    EXPECT_EQ(device.GetCapabilityInt(11), 16);
    EXPECT_EQ(device.GetCapabilityInt(12), 8);
    EXPECT_EQ(device.GetCapabilityInt(7), 0);
    for (ImageFormat format : {FORMAT_I8, FORMAT_R5G6B5, FORMAT_RGB5A3, FORMAT_A8R8G8B8, FORMAT_DXT1}) {
        EXPECT_TRUE(device.SupportsFormat(format)) << format;
    }
    for (ImageFormat format : {FORMAT_I4, FORMAT_RGB5, FORMAT_L8, FORMAT_DXT3, FORMAT_DXT5}) {
        EXPECT_FALSE(device.SupportsFormat(format)) << format;
    }
    AttributeDescription position(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_FLOAT, 3, 0);
    AttributeDescription shortPosition(ATTRIBUTEUSAGE_POSITION, ATTRIBUTETYPE_S16, 3, 0);
    AttributeDescription color(ATTRIBUTEUSAGE_COLOR, ATTRIBUTETYPE_U32, 1, 0);
    AttributeDescription texture(ATTRIBUTEUSAGE_TEXTURE, ATTRIBUTETYPE_S16, 2, 8);
    // Float positions are taken and 16-bit ones refused, while 16-bit texture coordinates are
    // taken.
    EXPECT_TRUE(device.SupportsAttribute(position));
    EXPECT_FALSE(device.SupportsAttribute(shortPosition));
    EXPECT_TRUE(device.SupportsAttribute(color));
    EXPECT_TRUE(device.SupportsAttribute(texture));
    // 32-bit indices are refused and 8-bit ones taken.
    EXPECT_FALSE(device.SupportsIndexType(AttributeDescription(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U32, 1, 0)));
    EXPECT_TRUE(device.SupportsIndexType(AttributeDescription(ATTRIBUTEUSAGE_INDEX, ATTRIBUTETYPE_U8, 1, 0)));
    // From primitives to indices: 4 triangles of a strip need 4 + 2 = 6 indices and 4 lines of a
    // list 8. Going back, 6 fan indices make 4 triangles and 6 point indices 6 points.
    EXPECT_EQ(RenderDevice::CalcIndexCount(PRIMITIVETYPE_TRIANGLESTRIP, 4), 6);
    EXPECT_EQ(RenderDevice::CalcIndexCount(PRIMITIVETYPE_LINELIST, 4), 8);
    EXPECT_EQ(RenderDevice::CalcPrimitiveCount(PRIMITIVETYPE_TRIANGLEFAN, 6), 4);
    EXPECT_EQ(RenderDevice::CalcPrimitiveCount(PRIMITIVETYPE_POINTLIST, 6), 6);
    // 3 header bytes and the indices, padded to 32 bytes.
    EXPECT_EQ(RenderDevice::CalcDisplayListLength(2, 6, 3), 64);
    // The cases fit 3 plus the product of the arguments rounded up to 32: 3 + 2 x 6 x 3 = 39 gives
    // 64, 3 + 2 x 6 x 2 = 27 gives 32, and 3 + 2 x 15 = 33 gives 64.
    EXPECT_EQ(RenderDevice::CalcDisplayListLength(2, 6, 2), 32);
    EXPECT_EQ(RenderDevice::CalcDisplayListLength(2, 15, 1), 64);
}

TEST_F(RenderDeviceTest, ACopyIntoATextureStartsAtItsOrigin) {
    Start();
    void* handle = device.CreateTexture(64, 32, FORMAT_A8R8G8B8, 1, true);
    // Copies the 128 x 64 source region at (16, 8) into the 64 x 32 texture, clearing to red.
    device.CopyToRenderTarget(handle, IRect(16, 8, 128, 64), IRect(5, 5, 10, 10), true, false,
                              Color(255, 0, 0, 255));
    ASSERT_EQ(HostGXGetCopies().size(), 1u);
    const HostGXCopy& copy = HostGXGetCopies()[0];
    EXPECT_TRUE(copy.toTexture);
    EXPECT_EQ(copy.destination, static_cast<TextureHandle*>(handle)->buffer);
    EXPECT_EQ(copy.source[0], 16);
    EXPECT_EQ(copy.width, 64);
    EXPECT_EQ(copy.mipmap, GX_TRUE);  // a larger source is halved
    EXPECT_EQ(copy.clear, GX_TRUE);
    EXPECT_EQ(copy.colorUpdate, GX_TRUE);
    // This copy writes colour but not depth.
    EXPECT_EQ(copy.zUpdate, GX_FALSE);
    EXPECT_EQ(copy.clearColor.r, 255);
    // Colour writes stay on afterwards.
    EXPECT_EQ(HostGXGetState().colorUpdate, GX_TRUE);
    // A source the size of the texture is copied without halving, and with clear false nothing is
    // cleared.
    device.CopyToRenderTarget(handle, IRect(0, 0, 64, 32), IRect(), false, false, Color());
    EXPECT_EQ(HostGXGetCopies()[1].mipmap, GX_FALSE);
    EXPECT_EQ(HostGXGetCopies()[1].clear, GX_FALSE);
    device.DestroyTexture(handle);
}

// ---- Register state --------------------------------------------------------

TEST_F(RenderDeviceTest, GroupsAreWrittenAtTheNextDrawOnly) {
    Start();
    Set(RS::ALPHA_BLENDING, 1);
    Set(RS::SOURCE_BLEND, static_cast<int>(RS::BLEND_ONE));
    Set(RS::DESTINATION_BLEND, static_cast<int>(RS::BLEND_ZERO));
    Set(RS::ZBUFFERING, 1);
    Set(RS::ZCOMPARE, static_cast<int>(RS::COMPARE_LESS));
    Set(RS::ZWRITE, 0);
    Set(RS::CLEARCOLOR, static_cast<int>(0x80102030u));
    Set(RS::CLEARZ, 0.5f);
    Set(RS::COLOR_WRITE, 0);
    Set(RS::ALPHA_WRITE, 1);
    // Stored only: none of these states reaches the log before the next draw.
    EXPECT_TRUE(HostGXGetLog().empty());

    device.UpdateRenderStates();
    const HostGXState& gx = HostGXGetState();
    EXPECT_EQ(gx.blendMode, static_cast<u32>(GX_BM_BLEND));
    EXPECT_EQ(gx.blendSource, static_cast<u32>(GX_BL_ONE));
    EXPECT_EQ(gx.blendDestination, static_cast<u32>(GX_BL_ZERO));
    EXPECT_EQ(gx.zFunction, static_cast<u32>(GX_LESS));
    EXPECT_EQ(gx.zUpdate, GX_FALSE);
    // The clear colour is read as alpha, red, green, blue: 0x80102030 gives alpha 0x80, red 0x10
    // and blue 0x30.
    EXPECT_EQ(gx.clearColor.r, 0x10);
    EXPECT_EQ(gx.clearColor.b, 0x30);
    EXPECT_EQ(gx.clearColor.a, 0x80);
    // 0.5 of the 24-bit range 16777215 is 8388607.5, stored as 8388607.
    EXPECT_EQ(gx.clearDepth, 8388607u);
    EXPECT_EQ(gx.colorUpdate, GX_FALSE);
    EXPECT_EQ(gx.alphaUpdate, GX_TRUE);

    // Nothing changed: a second draw writes none of these groups.
    HostGXClearLog();
    // Unchanged groups are not written again.
    device.UpdateRenderStates();
    EXPECT_EQ(HostGXFind(HOST_GX_GXSetBlendMode).size(), 0u);
    EXPECT_EQ(HostGXFind(HOST_GX_GXSetZMode).size(), 0u);
    EXPECT_EQ(HostGXFind(HOST_GX_GXSetCopyClear).size(), 0u);
    EXPECT_EQ(HostGXFind(HOST_GX_GXSetColorUpdate).size(), 0u);
}

TEST_F(RenderDeviceTest, SomeStatesAreWrittenAtOnceAndSomeAreRefused) {
    Start();
    Set(RS::CULLING, static_cast<int>(RS::CULLING_NONE));
    // Culling and depth bias reach the processor at once, before any draw.
    EXPECT_EQ(HostGXGetState().cullMode, static_cast<u32>(GX_CULL_NONE));
    Set(RS::DEPTHBIAS, 0.25f);
    EXPECT_EQ(HostGXGetState().zOffset, 0.25f);
    Set(RS::DITHERING, 0);  // ignored with anti-aliasing
    EXPECT_EQ(HostGXGetState().dither, GX_TRUE);
    // The stage 3 constant, 0xFF00FF00 read as ARGB, is written at once into konstant colour 3.
    device.SetRenderState(RenderState(RS::COMBINER_CONSTANT, static_cast<int>(0xFF00FF00u), 3));
    EXPECT_EQ(HostGXGetState().kColors[3].g, 0xFF);
    EXPECT_EQ(Reports(), "");

    HostGXClearLog();
    Set(RS::FILLMODE, 1);
    Set(RS::FOG_DENSITY, 0.5f);
    Set(RS::BLEND_COLOR, 5);
    // Stage 4 is past the four constant colours.
    device.SetRenderState(RenderState(RS::COMBINER_CONSTANT, 5, 4));
    // NONE and the out-of-range state 43 are dropped without a message; the expected text holds
    // only the four warnings.
    device.SetRenderState(RenderState(RS::NONE, 5, -1));
    device.SetRenderState(RenderState(static_cast<RS::State>(43), 5, 0));
    EXPECT_EQ(Reports(),
              "Warning: FillMode not supported for Wii!\n"
              "!!!Warning!!! Fog_Density has no meaning on the Wii!\n"
              "!!!Warning!!! BLEND_COLOR has no meaning on the Wii!\n"
              "Just 4 constant colors are supported!");
    // Refused states make no graphics call, neither now nor at the next draw.
    EXPECT_TRUE(HostGXGetLog().empty());
    device.UpdateRenderStates();
    EXPECT_TRUE(HostGXGetLog().empty());

    // SupportsState refuses the same states and takes a constant colour only up to stage 3.
    EXPECT_FALSE(device.SupportsState(RenderState(RS::FILLMODE, 1, -1)));
    EXPECT_FALSE(device.SupportsState(RenderState(RS::FOG_DENSITY, 1, -1)));
    EXPECT_FALSE(device.SupportsState(RenderState(RS::BLEND_COLOR, 1, -1)));
    EXPECT_FALSE(device.SupportsState(RenderState(RS::COMBINER_CONSTANT, 1, 4)));
    EXPECT_TRUE(device.SupportsState(RenderState(RS::COMBINER_CONSTANT, 1, 3)));
    EXPECT_TRUE(device.SupportsState(RenderState(RS::CULLING, 1, -1)));

    RenderDevice single;
    single.SetAntiAliasing(false);
    single.Init();
    single.SetRenderState(RenderState(RS::DITHERING, 1, -1));
    // Without anti-aliasing the dithering state is written at once.
    EXPECT_EQ(HostGXGetState().dither, GX_TRUE);
    single.SetRenderState(RenderState(RS::DITHERING, 0, -1));
    EXPECT_EQ(HostGXGetState().dither, GX_FALSE);
}

TEST_F(RenderDeviceTest, TheAlphaTestMovesTheDepthTest) {
    Start();
    Set(RS::ALPHA_TEST, 0);  // as it was: not rewritten
    device.UpdateRenderStates();
    // An alpha test left off makes no call.
    EXPECT_TRUE(HostGXFind(HOST_GX_GXSetAlphaCompare).empty());

    Set(RS::ALPHA_TEST, 1);
    Set(RS::ALPHA_COMPARE, static_cast<int>(RS::COMPARE_GREATER));
    Set(RS::ALPHA_REFERENCE, 100);
    device.UpdateRenderStates();
    const HostGXState& gx = HostGXGetState();
    // Both comparisons are GREATER 100, joined by OR, so the result is that of the single
    // comparison.
    EXPECT_EQ(gx.alphaCompare0, static_cast<u32>(GX_GREATER));
    EXPECT_EQ(gx.alphaReference0, 100);
    EXPECT_EQ(gx.alphaOp, static_cast<u32>(GX_AOP_OR));
    EXPECT_EQ(gx.alphaCompare1, static_cast<u32>(GX_GREATER));
    // With the alpha test on, the depth compare is moved after texturing.
    EXPECT_EQ(gx.zCompareBeforeTexturing, GX_FALSE);

    HostGXClearLog();
    // Setting the same values again makes no new alpha compare call.
    Set(RS::ALPHA_COMPARE, static_cast<int>(RS::COMPARE_GREATER));
    Set(RS::ALPHA_REFERENCE, 100);
    device.UpdateRenderStates();
    EXPECT_TRUE(HostGXFind(HOST_GX_GXSetAlphaCompare).empty());
    // A reference above a byte never equals the stored byte.
    Set(RS::ALPHA_REFERENCE, 356);
    device.UpdateRenderStates();
    EXPECT_EQ(HostGXFind(HOST_GX_GXSetAlphaCompare).size(), 1u);
    // 356 - 256 = 100, so the processor receives 100 again although a call was made.
    EXPECT_EQ(gx.alphaReference0, 100);

    Set(RS::ALPHA_TEST, 0);
    device.UpdateRenderStates();
    // Turning the test off sets ALWAYS, reference 0 and AND, and moves the depth compare back
    // before texturing.
    EXPECT_EQ(gx.alphaCompare0, static_cast<u32>(GX_ALWAYS));
    EXPECT_EQ(gx.alphaReference0, 0);
    EXPECT_EQ(gx.alphaOp, static_cast<u32>(GX_AOP_AND));
    EXPECT_EQ(gx.zCompareBeforeTexturing, GX_TRUE);
}

TEST_F(RenderDeviceTest, FogTakesItsRangeFromTheProjection) {
    Start();
    Set(RS::FOG, 1);
    // Linear fog from 10 to 100; the colour 0xFF204060 is read as ARGB, so red is 0x20.
    Set(RS::FOG_MODE, static_cast<int>(RS::FOGMODE_LINEAR));
    Set(RS::FOG_START, 10.0f);
    Set(RS::FOG_END, 100.0f);
    Set(RS::FOG_COLOR, static_cast<int>(0xFF204060u));
    const float nearZ = 5.0f;
    const float farZ = 5000.0f;
    device.ApplyProjectionMatrix(Matrix4::CreatePerspective(Math::PI * 0.25f, 1.33f, nearZ, farZ, true));
    // A perspective matrix sets perspective projection at once.
    EXPECT_EQ(HostGXGetState().projectionType, static_cast<u32>(GX_PERSPECTIVE));
    device.UpdateRenderStates();
    const HostGXState& gx = HostGXGetState();
    EXPECT_EQ(gx.fogType, static_cast<u32>(GX_FOG_LIN));
    EXPECT_EQ(gx.fogStart, 10.0f);
    EXPECT_EQ(gx.fogEnd, 100.0f);
    // The far plane at its distance; the near plane of a 0-to-1 depth range
    // taken with the (-1 to 1) clipping convention lies at n f / (2 f - n).
    EXPECT_NEAR(gx.fogFar, farZ, 0.5f);
    // With these planes: 5 x 5000 / (10000 - 5) is about 2.5013.
    EXPECT_NEAR(gx.fogNear, nearZ * farZ / (2.0f * farZ - nearZ), 0.001f);
    EXPECT_EQ(gx.fogColor.r, 0x20);
    EXPECT_EQ(gx.fogRangeAdjust, GX_FALSE);

    Set(RS::FOG, 0);
    device.UpdateRenderStates();
    // With fog off the type is NONE.
    EXPECT_EQ(gx.fogType, static_cast<u32>(GX_FOG_NONE));
    device.ApplyProjectionMatrix(Matrix4::CreateOrthogonal(640.0f, 456.0f, 0.0f, 100.0f));
    EXPECT_EQ(gx.projectionType, static_cast<u32>(GX_ORTHOGRAPHIC));
}

TEST_F(RenderDeviceTest, TheModelViewIsLoadedTransposedWithZNegated) {
    Start();
    // The view moves z by 10 and the world moves by (1, 2, 3).
    device.ApplyViewMatrix(Matrix4::CreateTranslation(0.0f, 0.0f, 10.0f));
    device.ApplyWorldMatrix(Matrix4::CreateTranslation(1.0f, 2.0f, 3.0f));
    const HostGXState& gx = HostGXGetState();
    // The product goes to position matrix 0, which becomes the current matrix.
    EXPECT_EQ(gx.currentMatrix, GX_PNMTX0);
    EXPECT_EQ(gx.posMatrices[0][0][3], 1.0f);
    EXPECT_EQ(gx.posMatrices[0][1][3], 2.0f);
    // Translation sits in the fourth column, with z 3 + 10 = 13 negated to -13. The z scale of -1
    // is the flip, which the normal matrix carries too.
    EXPECT_EQ(gx.posMatrices[0][2][3], -13.0f);
    EXPECT_EQ(gx.posMatrices[0][2][2], -1.0f);
    EXPECT_EQ(gx.nrmMatrices[0][2][2], -1.0f);
}

// ---- Texture environment ---------------------------------------------------

namespace {

// One combiner operation, with the inputs, operation, bias and scale stage 0 should get.
struct CombinerCase {
    const char* name;
    RS::CombinerOperation op;
    std::vector<u32> colorIn;
    u32 colorOp;
    u32 bias;
    u32 scale;
    std::vector<u32> alphaIn;  // empty: the stage keeps its alpha set-up
};

void PrintTo(const CombinerCase& c, std::ostream* out) { *out << c.name; }

class RenderDeviceCombinerTest : public RenderDeviceTest, public ::testing::WithParamInterface<CombinerCase> {};

// Argument 1 the texture, argument 2 the vertex colour.
const u32 A = GX_CC_TEXC, B = GX_CC_RASC, AA = GX_CC_TEXA, Z = GX_CC_ZERO;
// The alpha counterparts: texture alpha, rasterised alpha and zero.
const u32 a = GX_CA_TEXA, b = GX_CA_RASA, z = GX_CA_ZERO;

// With inputs a, b, c and d a stage forms d plus or minus (1 - c) a + c b, then applies bias and
// scale. Modulate's {0, tex, ras, 0} gives tex x ras, Add's {ras, 0, 0, tex} gives tex + ras,
// Subtract gives tex - ras, and AddSmooth gives ras + tex - tex x ras. The last four leave alpha
// alone.
const CombinerCase COMBINER_CASES[] = {
    {"Disable", RS::COMBINEROP_DISABLE, {GX_CC_CPREV, Z, Z, Z}, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1,
     {GX_CA_APREV, z, z, z}},
    {"SelectArg1", RS::COMBINEROP_SELECTARG1, {A, Z, Z, Z}, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, {a, z, z, z}},
    {"SelectArg2", RS::COMBINEROP_SELECTARG2, {B, Z, Z, Z}, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, {b, z, z, z}},
    {"Modulate", RS::COMBINEROP_MODULATE, {Z, A, B, Z}, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, {z, a, b, z}},
    {"Modulate2x", RS::COMBINEROP_MODULATE2X, {Z, A, B, Z}, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, {z, a, b, z}},
    {"Modulate4x", RS::COMBINEROP_MODULATE4X, {Z, A, B, Z}, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_4, {z, a, b, z}},
    {"Add", RS::COMBINEROP_ADD, {B, Z, Z, A}, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, {b, z, z, a}},
    {"AddSigned", RS::COMBINEROP_ADDSIGNED, {B, Z, Z, A}, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_1, {b, z, z, a}},
    {"AddSigned2x", RS::COMBINEROP_ADDSIGNED2X, {B, Z, Z, A}, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_2,
     {b, z, z, a}},
    {"AddSmooth", RS::COMBINEROP_ADDSMOOTH, {B, Z, A, A}, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, {b, z, a, a}},
    {"Subtract", RS::COMBINEROP_SUBTRACT, {B, Z, Z, A}, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, {b, z, z, a}},
    {"BlendColorAlpha", RS::COMBINEROP_BLENDCOLORALPHA, {B, A, GX_CC_RASA, Z}, GX_TEV_ADD, GX_TB_ZERO,
     GX_CS_SCALE_1, {}},
    {"BlendTextureAlpha", RS::COMBINEROP_BLENDTEXTUREALPHA, {B, A, GX_CC_TEXA, Z}, GX_TEV_ADD, GX_TB_ZERO,
     GX_CS_SCALE_1, {}},
    {"ModulateAlphaAddColor", RS::COMBINEROP_MODULATEALPHA_ADDCOLOR, {Z, B, AA, A}, GX_TEV_ADD, GX_TB_ZERO,
     GX_CS_SCALE_1, {}},
    {"ModulateInvAlphaAddColor", RS::COMBINEROP_MODULATEINVALPHA_ADDCOLOR, {B, Z, AA, A}, GX_TEV_ADD, GX_TB_ZERO,
     GX_CS_SCALE_1, {}},
};

}  // namespace

TEST_P(RenderDeviceCombinerTest, EachOperationFeedsTheStageItsInputs) {
    const CombinerCase& c = GetParam();
    Start();
    // Stage 0 reads texture and vertex colour; its alpha multiplies them first.
    for (RS::State argument : {RS::COMBINER_COLORARG1, RS::COMBINER_ALPHAARG1}) {
        device.SetRenderState(RenderState(argument, static_cast<int>(RS::COMBINERARG_TEXTURE), 0));
    }
    for (RS::State argument : {RS::COMBINER_COLORARG2, RS::COMBINER_ALPHAARG2}) {
        device.SetRenderState(RenderState(argument, static_cast<int>(RS::COMBINERARG_COLOR), 0));
    }
    device.SetRenderState(RenderState(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_MODULATE), 0));
    // This first update puts alpha at {zero, tex, ras, zero}, the value expected for the
    // operations that leave alpha alone.
    device.UpdateRenderStates();

    device.SetRenderState(RenderState(RS::COMBINER_COLOROP, static_cast<int>(c.op), 0));
    // The same operation is set for colour and alpha.
    device.SetRenderState(RenderState(RS::COMBINER_ALPHAOP, static_cast<int>(c.op), 0));
    device.UpdateRenderStates();
    const HostGXTevStage& stage = HostGXGetState().tevStages[0];
    EXPECT_EQ(std::vector<u32>(stage.colorIn, stage.colorIn + 4), c.colorIn);
    EXPECT_EQ(stage.colorOp, c.colorOp);
    EXPECT_EQ(stage.colorBias, c.bias);
    EXPECT_EQ(stage.colorScale, c.scale);
    // Every operation clamps and writes to the previous-result register.
    EXPECT_EQ(stage.colorClamp, GX_TRUE);
    EXPECT_EQ(stage.colorOutput, static_cast<u32>(GX_TEVPREV));
    const std::vector<u32> alphaIn(stage.alphaIn, stage.alphaIn + 4);
    if (c.alphaIn.empty()) {
        EXPECT_EQ(alphaIn, (std::vector<u32>{z, a, b, z}));  // still the modulation
    } else {
        EXPECT_EQ(alphaIn, c.alphaIn);
        EXPECT_EQ(stage.alphaOp, c.colorOp);
        EXPECT_EQ(stage.alphaBias, c.bias);
        EXPECT_EQ(stage.alphaScale, c.scale);
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, RenderDeviceCombinerTest, ::testing::ValuesIn(COMBINER_CASES),
                         [](const ::testing::TestParamInfo<CombinerCase>& info) { return info.param.name; });

namespace {

// A stage's operations and arguments: colour op, arg1, arg2, alpha op, arg1, arg2.
struct StageSetUp {
    RS::CombinerOperation colorOp;
    RS::CombinerArgument colorArg1;
    RS::CombinerArgument colorArg2;
    RS::CombinerOperation alphaOp;
    RS::CombinerArgument alphaArg1;
};

// Expected counts of stages, coordinate generators and colour channels, with the tev order of each
// counted stage.
struct OrderCase {
    const char* name;
    std::vector<StageSetUp> stages;  // from stage 0; the rest stay disabled
    u8 tevStages;
    u8 texGens;
    u8 chans;
    std::vector<std::vector<u32>> order;  // per counted stage: coordinate, map, channel
    std::vector<int> forcedColorOff;       // stages whose colour operation is forced off
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class RenderDeviceOrderTest : public RenderDeviceTest, public ::testing::WithParamInterface<OrderCase> {};

constexpr RS::CombinerArgument TEX = RS::COMBINERARG_TEXTURE;
constexpr RS::CombinerArgument COL = RS::COMBINERARG_COLOR;
constexpr RS::CombinerArgument CON = RS::COMBINERARG_CONSTANT;
constexpr RS::CombinerArgument CUR = RS::COMBINERARG_CURRENT;
// Null ids for stages that read no texture or channel.
constexpr u32 NO_COORD = GX_TEXCOORD_NULL, NO_MAP = GX_TEXMAP_NULL, NO_CHANNEL = GX_COLOR_NULL;

// The cases show which arguments take a coordinate, map or channel. SelectArg2 with TEX as
// argument 1 gets no texture, and alpha arguments alone take nothing. A constant and a
// vertex-alpha blend still take channel 0, and textured stage s gets coordinate s and map s.
// Colour disabled at stage 0 forces the later colour off, yet their alpha keeps them counted.
const OrderCase ORDER_CASES[] = {
    {"ColourTimesTexture", {{RS::COMBINEROP_MODULATE, COL, TEX, RS::COMBINEROP_MODULATE, COL}}, 1, 1, 1,
     {{GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0}}, {}},
    {"TwoTexturedStages",
     {{RS::COMBINEROP_SELECTARG1, TEX, CUR, RS::COMBINEROP_SELECTARG1, TEX},
      {RS::COMBINEROP_MODULATE, CUR, TEX, RS::COMBINEROP_SELECTARG1, CUR}},
     2, 2, 0, {{GX_TEXCOORD0, GX_TEXMAP0, NO_CHANNEL}, {GX_TEXCOORD0 + 1, GX_TEXMAP0 + 1, NO_CHANNEL}}, {}},
    {"AlphaGoesOnAfterColourStopped",
     {{RS::COMBINEROP_DISABLE, COL, TEX, RS::COMBINEROP_SELECTARG1, TEX},
      {RS::COMBINEROP_MODULATE, COL, TEX, RS::COMBINEROP_SELECTARG1, COL}},
     2, 0, 0, {{NO_COORD, NO_MAP, NO_CHANNEL}, {NO_COORD, NO_MAP, NO_CHANNEL}}, {1}},
    {"NothingToDo", {{RS::COMBINEROP_DISABLE, COL, TEX, RS::COMBINEROP_DISABLE, COL}}, 0, 0, 0, {}, {}},
    {"OnlyTheSelectedArgumentCounts",
     {{RS::COMBINEROP_SELECTARG2, TEX, COL, RS::COMBINEROP_SELECTARG1, TEX}}, 1, 0, 1,
     {{NO_COORD, NO_MAP, GX_COLOR0A0}}, {}},
    {"TheConstantNeedsTheChannel", {{RS::COMBINEROP_ADD, CON, CUR, RS::COMBINEROP_SELECTARG1, CUR}}, 1, 0, 1,
     {{NO_COORD, NO_MAP, GX_COLOR0A0}}, {}},
    {"AlphaAloneReadsNothing", {{RS::COMBINEROP_SELECTARG1, CUR, CUR, RS::COMBINEROP_MODULATE, TEX}}, 1, 0, 0,
     {{NO_COORD, NO_MAP, NO_CHANNEL}}, {}},
    {"BlendByVertexAlpha", {{RS::COMBINEROP_BLENDCOLORALPHA, TEX, CUR, RS::COMBINEROP_SELECTARG1, CUR}}, 1, 1, 1,
     {{GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0}}, {}},
};

}  // namespace

TEST_P(RenderDeviceOrderTest, TheStagesInUseAreCounted) {
    const OrderCase& c = GetParam();
    Start();
    for (size_t s = 0; s < c.stages.size(); ++s) {
        const int stage = static_cast<int>(s);
        const StageSetUp& setUp = c.stages[s];
        device.SetRenderState(RenderState(RS::COMBINER_COLOROP, static_cast<int>(setUp.colorOp), stage));
        device.SetRenderState(RenderState(RS::COMBINER_COLORARG1, static_cast<int>(setUp.colorArg1), stage));
        device.SetRenderState(RenderState(RS::COMBINER_COLORARG2, static_cast<int>(setUp.colorArg2), stage));
        device.SetRenderState(RenderState(RS::COMBINER_ALPHAOP, static_cast<int>(setUp.alphaOp), stage));
        device.SetRenderState(RenderState(RS::COMBINER_ALPHAARG1, static_cast<int>(setUp.alphaArg1), stage));
    }
    device.UpdateRenderStates();
    const HostGXState& gx = HostGXGetState();
    // The counts come first, then one tev order per counted stage.
    EXPECT_EQ(gx.numTevStages, c.tevStages);
    EXPECT_EQ(gx.numTexGens, c.texGens);
    EXPECT_EQ(gx.numChans, c.chans);
    ASSERT_EQ(HostGXFind(HOST_GX_GXSetTevOrder).size(), c.order.size());
    for (size_t s = 0; s < c.order.size(); ++s) {
        const HostGXTevStage& stage = gx.tevStages[s];
        EXPECT_EQ((std::vector<u32>{stage.texCoord, stage.texMap, stage.channel}), c.order[s]) << "stage " << s;
    }
    for (int stage : c.forcedColorOff) {
        EXPECT_EQ(device.GetColorOp(stage), RS::COMBINEROP_DISABLE);
        EXPECT_EQ(gx.tevStages[stage].colorIn[0], static_cast<u32>(GX_CC_CPREV));
    }
}

INSTANTIATE_TEST_SUITE_P(Stages, RenderDeviceOrderTest, ::testing::ValuesIn(ORDER_CASES),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST_F(RenderDeviceTest, SamplersClampTexturesThatAreNotPowersOfTwo) {
    Start();
    // 16 x 8 has power-of-two sides and keeps its wrap; 12 is not a power of two, so that texture
    // is clamped in both directions.
    void* square = device.CreateTexture(16, 8, FORMAT_A8R8G8B8, 0, false);
    void* odd = device.CreateTexture(12, 8, FORMAT_A8R8G8B8, 1, false);
    device.SetActiveTexture(0, square);
    device.SetActiveTexture(1, odd);
    for (int stage : {0, 1}) {
        device.SetRenderState(RenderState(RS::SAMPLER_ADDRESSU, static_cast<int>(RS::ADDRESS_MIRROR), stage));
        device.SetRenderState(RenderState(RS::SAMPLER_MINFILTER, static_cast<int>(RS::FILTER_LINEAR), stage));
        device.SetRenderState(RenderState(RS::SAMPLER_MAGFILTER, static_cast<int>(RS::FILTER_LINEAR), stage));
    }
    device.SetRenderState(RenderState(RS::SAMPLER_MIPFILTER, static_cast<int>(RS::FILTER_LINEAR), 0));
    device.SetRenderState(RenderState(RS::SAMPLER_MIPFILTER, static_cast<int>(RS::FILTER_NONE), 1));
    // Anisotropy is set on stage 0 only.
    device.SetRenderState(RenderState(RS::SAMPLER_MAXANISOTROPY, 4, 0));
    device.UpdateRenderStates();

    const GXTexObj* first = HostGXGetLoadedTexObj(GX_TEXMAP0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->wrapS, GX_MIRROR);
    // T was never set and stays at repeat.
    EXPECT_EQ(first->wrapT, GX_REPEAT);
    // Linear min with a linear mip filter gives LIN_MIP_LIN.
    EXPECT_EQ(first->minFilter, GX_LIN_MIP_LIN);
    EXPECT_EQ(first->magFilter, GX_LINEAR);
    EXPECT_EQ(first->maxAniso, GX_ANISO_4);
    const GXTexObj* second = HostGXGetLoadedTexObj(GX_TEXMAP1);
    EXPECT_EQ(second->wrapS, GX_CLAMP);
    EXPECT_EQ(second->wrapT, GX_CLAMP);
    EXPECT_EQ(second->minFilter, GX_LINEAR);  // no mip filter: no mip-mapping

    // The default point mip filter picks the nearest level.
    device.SetRenderState(RenderState(RS::SAMPLER_MIPFILTER, static_cast<int>(RS::FILTER_POINT), 1));
    device.SetRenderState(RenderState(RS::SAMPLER_MINFILTER, static_cast<int>(RS::FILTER_POINT), 1));
    device.UpdateRenderStates();
    // Point min with a point mip filter gives NEAR_MIP_NEAR.
    EXPECT_EQ(HostGXGetLoadedTexObj(GX_TEXMAP1)->minFilter, GX_NEAR_MIP_NEAR);
    // An unchanged sampler is not written again.
    HostGXClearLog();
    device.SetRenderState(RenderState(RS::SAMPLER_MIPFILTER, static_cast<int>(RS::FILTER_POINT), 1));
    device.UpdateRenderStates();
    EXPECT_TRUE(HostGXFind(HOST_GX_GXInitTexObjFilter).empty());
    device.DestroyTexture(square);
    device.DestroyTexture(odd);
}

TEST_F(RenderDeviceTest, TextureMatricesFollowTheCoordinateSource) {
    Start();
    device.ApplyTextureMatrix(Matrix4::CreateTranslation(0.5f, 0.25f, 0.0f), 0);
    device.UpdateRenderStates();
    const HostGXState& gx = HostGXGetState();
    // A plain texture coordinate uses a 2 x 4 matrix with the translation in its fourth column.
    EXPECT_EQ(gx.texMatrixTypes[0], static_cast<u32>(GX_MTX2x4));
    EXPECT_EQ(gx.texMatrices[0][0][3], 0.5f);
    EXPECT_EQ(gx.texMatrices[0][1][3], 0.25f);
    EXPECT_EQ(gx.texCoordGens[0].matrix, GX_TEXMTX0);
    EXPECT_EQ(gx.texCoordGens[0].source, static_cast<u32>(GX_TG_TEX0));
    HostGXClearLog();
    device.UpdateRenderStates();  // loaded once
    EXPECT_TRUE(HostGXFind(HOST_GX_GXLoadTexMtxImm).empty());

    // Stage 1 reads the first coordinate set through the identity.
    device.SetRenderState(RenderState(RS::COMBINER_TEXCOORDSOURCE, static_cast<int>(RS::TEXCOORD_0), 1));
    // The identity needs no load; the generator uses GX_IDENTITY instead.
    device.ApplyTextureMatrix(Matrix4::IDENTITY, 1);
    device.UpdateRenderStates();
    EXPECT_EQ(gx.texCoordGens[1].source, static_cast<u32>(GX_TG_TEX0));
    EXPECT_EQ(gx.texCoordGens[1].matrix, GX_IDENTITY);

    // A projected camera-space coordinate: world x texture matrix on every draw, as 3 x 4.
    device.SetRenderState(RenderState(RS::COMBINER_TEXCOORDSOURCE, static_cast<int>(RS::TEXCOORD_CAMERAPOSITION), 2));
    device.SetRenderState(RenderState(RS::COMBINER_TRANSFORM, static_cast<int>(RS::COMBINERTRANSFORM_PROJECT), 2));
    device.ApplyWorldMatrix(Matrix4::CreateTranslation(0.0f, 0.0f, 2.0f));
    device.UpdateRenderStates();
    EXPECT_EQ(gx.texCoordGens[2].function, static_cast<u32>(GX_TG_MTX3x4));
    EXPECT_EQ(gx.texCoordGens[2].source, static_cast<u32>(GX_TG_POS));
    // The matrix id for slot 2, matching texMatrixTypes[2] and texMatrices[2].
    EXPECT_EQ(gx.texCoordGens[2].matrix, GX_TEXMTX0 + 6);
    EXPECT_EQ(gx.texMatrixTypes[2], static_cast<u32>(GX_MTX3x4));
    // The third row is the fourth (w) of the matrix with z flipped.
    EXPECT_EQ(gx.texMatrices[2][2][2], 0.0f);
    // A translation's w row is (0, 0, 0, 1), so the third row ends in 0 and 1.
    EXPECT_EQ(gx.texMatrices[2][2][3], 1.0f);
    EXPECT_EQ(gx.texMatrices[2][0][0], 1.0f);
    HostGXClearLog();
    device.UpdateRenderStates();
    device.UpdateRenderStates();
    // This matrix follows the world matrix, so each of the two draws loads it again.
    EXPECT_EQ(HostGXFind(HOST_GX_GXLoadTexMtxImm).size(), 2u);
}

TEST_F(RenderDeviceTest, LightsReachTheHardwareWithTheTevOrder) {
    Start();
    device.SetRenderState(RenderState(RS::COMBINER_COLOROP, static_cast<int>(RS::COMBINEROP_SELECTARG1), 0));
    device.SetRenderState(RenderState(RS::COMBINER_COLORARG1, static_cast<int>(RS::COMBINERARG_COLOR), 0));
    device.SetRenderState(RenderState(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_SELECTARG1), 0));
    device.UpdateRenderStates();
    const HostGXState& gx = HostGXGetState();
    // Lighting off and the vertex colour read: the colour passes unchanged.
    EXPECT_EQ(gx.channels[0].enable, GX_TRUE);
    EXPECT_EQ(gx.channels[0].ambientSource, static_cast<u32>(GX_SRC_VTX));
    EXPECT_EQ(gx.channels[0].lightMask, 0u);

    Light sun;
    // Looks along +x (the rotation's third row).
    const Matrix4 facing(0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                         1.0f);
    sun.SetMatrix(facing);
    sun.Enable(true);
    // Ambient 0.2 of 255 is 51 per component.
    sun.SetAmbient(Color(0.2f, 0.2f, 0.2f, 0.0f));
    sun.SetDiffuse(Color(255, 128, 0, 255));
    Light lamp;
    lamp.SetType(Light::LIGHTTYPE_POINT);
    lamp.SetMatrix(Matrix4::CreateTranslation(1.0f, 2.0f, 3.0f));
    lamp.Enable(true);
    Light off;
    device.SetActiveLight(0, &sun);
    device.SetActiveLight(2, &lamp);
    // A light that is not enabled stays out of the mask.
    device.SetActiveLight(3, &off);
    // Turned about y by a quarter: +x becomes -z.
    device.ApplyViewMatrix(Matrix4::CreateRotationY(Math::HALF_PI));
    Set(RS::LIGHTING, 1);
    Set(RS::AMBIENT, static_cast<int>(0xFF101010u));
    HostGXClearLog();
    device.UpdateRenderStates();
    EXPECT_TRUE(HostGXFind(HOST_GX_GXSetChanCtrl).empty());  // LIGHTING alone waits for a stage rewrite

    // Changing the stage rewrites the channel, now with lighting on.
    device.SetRenderState(RenderState(RS::COMBINER_COLORARG1, static_cast<int>(RS::COMBINERARG_TEXTURE), 0));
    device.UpdateRenderStates();
    EXPECT_EQ(gx.channels[0].enable, GX_TRUE);
    // Lit, ambient and material come from registers.
    EXPECT_EQ(gx.channels[0].ambientSource, static_cast<u32>(GX_SRC_REG));
    EXPECT_EQ(gx.channels[0].materialSource, static_cast<u32>(GX_SRC_REG));
    EXPECT_EQ(gx.channels[0].diffuse, static_cast<u32>(GX_DF_CLAMP));
    // Lights 0 and 2 set bits 0 and 2, giving 0x05; light 3 is off.
    EXPECT_EQ(gx.channels[0].lightMask, 0x05u);
    // The sun: its direction turned by the view (+x to -z), z negated, a million units back.
    EXPECT_NEAR(gx.lights[0].position[0], 0.0f, 1.0f);
    EXPECT_NEAR(gx.lights[0].position[2], -1000000.0f, 1.0f);
    // The diffuse (255, 128, 0) reaches the light colour, green 128.
    EXPECT_EQ(gx.lights[0].color.g, 128);
    // The lamp at its place in the processor's view space.
    const Vector3 lampInView = Matrix4::CreateRotationY(Math::HALF_PI) * Vector3(1.0f, 2.0f, 3.0f);
    EXPECT_NEAR(gx.lights[2].position[0], lampInView.x, 1e-4f);
    // z is negated for the processor's view space, the same flip as in the model view.
    EXPECT_NEAR(gx.lights[2].position[2], -lampInView.z, 1e-4f);
    // Ambient 16 plus the sun's 51; material white.
    EXPECT_EQ(gx.ambientColors[0].r, 16 + 51);
    EXPECT_EQ(gx.ambientColors[1].r, 16 + 51);
    // The material colour is white.
    EXPECT_EQ(gx.materialColors[0].g, 255);

    // Lighting off and no vertex colour read: the channel is off.
    Set(RS::LIGHTING, 0);
    device.SetRenderState(RenderState(RS::COMBINER_ALPHAOP, static_cast<int>(RS::COMBINEROP_SELECTARG2), 0));
    device.UpdateRenderStates();
    EXPECT_EQ(gx.channels[0].enable, GX_FALSE);
}

// ---- Buffers ---------------------------------------------------------------

TEST_F(RenderDeviceTest, BuffersCarryTheTokenOfTheirLastDraw) {
    void* buffer = device.CreateVertexBuffer(64);
    ASSERT_NE(buffer, nullptr);
    // A new buffer carries token 0.
    EXPECT_EQ(RenderDevice::GetBufferToken(buffer), 0u);
    unsigned char* locked = static_cast<unsigned char*>(device.LockBuffer(buffer, 16, 32, LOCKFLAG_SAFE));
    // Locking returns the buffer address plus the offset.
    EXPECT_EQ(locked, static_cast<unsigned char*>(buffer) + 16);
    device.UnlockBuffer(buffer, 16, 32, LOCKFLAG_SAFE);
    const void* flushed = nullptr;
    u32 bytes = 0;
    HostDCGetLastFlush(flushed, bytes);
    // Unlocking flushes only the locked range: 32 bytes from the locked address.
    EXPECT_EQ(flushed, locked);
    EXPECT_EQ(bytes, 32u);
    const int flushes = HostDCGetFlushCount();
    // A read-only unlock flushes nothing.
    device.UnlockBuffer(buffer, 0, 64, LOCKFLAG_READONLY);
    EXPECT_EQ(HostDCGetFlushCount(), flushes);
    device.DestroyBuffer(buffer);
    device.DestroyBuffer(nullptr);
    // A negative size is refused with null.
    EXPECT_EQ(device.CreateVertexBuffer(-1), nullptr);
}
