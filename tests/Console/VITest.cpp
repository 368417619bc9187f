/*
 * Checks that the VI and SC calls take their answers from the host configuration. The video mode
 * gives the TV format, the EuRGB60 and progressive settings are read back, and the component cable
 * governs DTV status and the progressive scan mode. Retrace waits advance the OS clock by one
 * field at 50 Hz before VIConfigure, and by the configured mode's rate after it. A frame buffer
 * shows only after a flush and a following retrace, and a host reset clears the frame buffer and
 * the black screen.
 */
#include <gtest/gtest.h>

#include "Console/Host/Host.h"
#include "Console/Host/VIHost.h"
#include "Console/OS.h"
#include "Console/SC.h"
#include "Console/VI.h"
#include "ConsoleTest.h"

namespace {

class VITest : public ConsoleTest {};

struct FormatCase {
    const char* name;
    HostVideoMode mode;
    u32 format;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class VIFormatTest : public ConsoleTest, public ::testing::WithParamInterface<FormatCase> {};

}  // namespace

TEST_P(VIFormatTest, TheTelevisionGivesItsFormat) {
    HostGetConfig().videoMode = GetParam().mode;
    EXPECT_EQ(VIGetTvFormat(), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Formats, VIFormatTest,
                         ::testing::Values(FormatCase{"Ntsc", HOST_VIDEO_NTSC, VI_NTSC},
                                           FormatCase{"Pal", HOST_VIDEO_PAL, VI_PAL},
                                           FormatCase{"Mpal", HOST_VIDEO_MPAL, VI_MPAL},
                                           FormatCase{"Eurgb60", HOST_VIDEO_EURGB60, VI_EURGB60},
                                           FormatCase{"Debug", HOST_VIDEO_DEBUG, VI_DEBUG}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST_F(VITest, TheSettingsAndTheCableComeFromTheHost) {
    EXPECT_EQ(SCGetEuRgb60Mode(), SC_EURGB60_MODE_OFF);
    EXPECT_EQ(SCGetProgressiveMode(), SC_PROGRESSIVE_MODE_OFF);
    EXPECT_EQ(VIGetDTVStatus(), 0u);
    EXPECT_EQ(VIGetScanMode(), VI_INTERLACE);
    HostGetConfig().euRgb60 = true;
    HostGetConfig().progressiveScan = true;
    EXPECT_EQ(SCGetEuRgb60Mode(), SC_EURGB60_MODE_ON);
    EXPECT_EQ(SCGetProgressiveMode(), SC_PROGRESSIVE_MODE_ON);
    // Progressive only reaches the output through a component cable.
    EXPECT_EQ(VIGetScanMode(), VI_INTERLACE);
    HostGetConfig().componentCable = true;
    // With the cable in place, the DTV status turns on, and the progressive setting reaches the
    // scan mode.
    EXPECT_EQ(VIGetDTVStatus(), 1u);
    EXPECT_EQ(VIGetScanMode(), VI_PROGRESSIVE);
}

TEST_F(VITest, TheConfiguredModeDecidesFormatScanAndFieldRate) {
    HostGetConfig().videoMode = HOST_VIDEO_PAL;
    const OSTime start = OSGetTime();
    VIWaitForRetrace();
    // A PAL mode with no VIConfigure yet gives a 50 Hz field, so one wait advances OS time by
    // OS_TIMER_CLOCK / 50, and the host holds no mode.
    EXPECT_EQ(OSGetTime() - start, OS_TIMER_CLOCK / 50);
    EXPECT_EQ(HostVIGetMode(), nullptr);

    // A PAL television driven at 60 Hz.
    VIConfigure(&GXEurgb60Hz480ProgAa);
    ASSERT_NE(HostVIGetMode(), nullptr);
    EXPECT_EQ(HostVIGetMode()->efbHeight, GXEurgb60Hz480ProgAa.efbHeight);
    // The configured mode, not the host's PAL setting, now gives the format and a progressive
    // scan, even though no component cable is set here.
    EXPECT_EQ(VIGetTvFormat(), VI_EURGB60);
    EXPECT_EQ(VIGetScanMode(), VI_PROGRESSIVE);
    const OSTime before = OSGetTime();
    VIWaitForRetrace();
    EXPECT_EQ(OSGetTime() - before, OS_TIMER_CLOCK / 60);
    // The count is 2 because each VIWaitForRetrace call makes one retrace.
    EXPECT_EQ(VIGetRetraceCount(), 2u);
}

TEST_F(VITest, AFrameBufferIsShownFromTheRetraceAfterItsFlush) {
    unsigned char first[16];
    unsigned char second[16];
    VISetNextFrameBuffer(first);
    VIWaitForRetrace();
    // A frame buffer that is set but not flushed is never handed to the host.
    EXPECT_EQ(HostVIGetFrameBuffer(), nullptr);  // not flushed yet
    VIFlush();
    EXPECT_EQ(HostVIGetNextFrameBuffer(), first);
    VIWaitForRetrace();
    EXPECT_EQ(HostVIGetFrameBuffer(), first);
    VISetNextFrameBuffer(second);
    VIFlush();
    // The flushed buffer becomes next, and the first stays on screen until the next retrace.
    EXPECT_EQ(HostVIGetFrameBuffer(), first);
    VIWaitForRetrace();
    EXPECT_EQ(HostVIGetFrameBuffer(), second);
    EXPECT_EQ(HostVIGetFlushCount(), 2u);

    // Black and gamma are passed straight to the host, and HostReset clears the black screen and
    // the displayed buffer.
    VISetBlack(TRUE);
    VISetGamma(10);
    EXPECT_TRUE(HostIsScreenBlack());
    EXPECT_EQ(HostGetGamma(), 10u);
    HostReset();
    EXPECT_FALSE(HostIsScreenBlack());
    EXPECT_EQ(HostVIGetFrameBuffer(), nullptr);
}
