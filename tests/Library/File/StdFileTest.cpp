/*
 * Tests StdFile, the read-only disc file, against a host DVD drive whose files, read latency and
 * scripted drive states the tests control. It covers opening rules, aligned reads against the
 * warned slow path for unaligned buffers, reads through a 16 KB cache, and clamping at end of
 * file. It also covers asynchronous reads, which follow BeginRead, then polling IsBusy or
 * IsFinished until done, then EndRead for the byte count. Drive conditions either show an
 * ErrorScreen message until recovery, wait quietly while reporting AddLoadingProgress through
 * MainCallbacks, or end the console with a fatal stop or a restart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Console/DVD.h"
#include "Console/Host/DVDHost.h"
#include "Console/Host/Host.h"
#include "DiscTest.h"
#include "Library/File/wii/StdFile.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Platform/wii/ErrorScreen.h"

namespace {

class StdFileTest : public DiscTest {
protected:
    // ResetMainRequests runs on both sides of each test, and the two disc files serve the small
    // and cache-crossing cases.
    void SetUp() override {
        DiscTest::SetUp();
        ResetMainRequests();
        disc.Write("ten.bin", "0123456789");
        disc.Write("long.bin", Pattern(40000));
    }
    void TearDown() override {
        ResetMainRequests();
        DiscTest::TearDown();
    }

    // Builds deterministic printable text of the given length, where byte i is ' ' + (i * 13 + i /
    // 97) % 90, so i = 0 gives ' ' and i = 1 gives '-'.
    static std::string Pattern(size_t length) {
        std::string text(length, '\0');
        for (size_t i = 0; i < length; ++i) {
            text[i] = static_cast<char>(' ' + (i * 13 + i / 97) % 90);
        }
        return text;
    }

    static ErrorScreen* Screen() { return ErrorScreen::Instance(); }
};

// Aligned to 32 bytes to match StdFile::GetAlignment, so reads into it take the fast path.
struct alignas(32) Block {
    unsigned char bytes[256];
};

// Shared by both progress callbacks, and each test zeroes it before a wait.
int progressCalls = 0;
// Waits must report no amount and no forced redraw.
void CountProgress(int amount, bool forced) {
    EXPECT_EQ(amount, 0);
    EXPECT_FALSE(forced);
    ++progressCalls;
}

// Stands in for the game: its loading screen hears of every wait.
class ProgressHooks : public MainCallbacks {
public:
    // Forwards every AddLoadingProgress to a plain function, so each test chooses what the loading
    // screen does.
    explicit ProgressHooks(void (*progress)(int, bool)) : onProgress(progress) {}
    void AddLoadingProgress(int amount, bool forceRedraw) override { onProgress(amount, forceRedraw); }
    void (*onProgress)(int, bool);
};

}  // namespace

TEST_F(StdFileTest, OpenForWritingFailsWithoutTouchingTheDrive) {
    const int polls = HostDVDGetPollCount();
    // Every mode that is not a read mode is refused.
    for (const char* mode : {"w", "wb", "a", ""}) {
        StdFile file;
        EXPECT_FALSE(file.Open("ten.bin", mode)) << mode;
        EXPECT_FALSE(file.IsValid());
    }
    StdFile file;
    EXPECT_FALSE(file.Open("", "rb"));
    // The empty path is rejected without polling the drive.
    EXPECT_EQ(HostDVDGetPollCount(), polls);
    EXPECT_FALSE(file.Open("missing.bin", "rb"));
    ASSERT_TRUE(file.Open("ten.bin", "r"));
    EXPECT_EQ(file.Write("x", 1), 0u);
    EXPECT_EQ(file.GetAlignment(), 32u);
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
    // Exists matches "TEN.BIN" against "ten.bin", so the lookup ignores case.
    EXPECT_TRUE(StdFile::Exists("TEN.BIN"));
    EXPECT_FALSE(StdFile::Exists("eleven.bin"));
}

TEST_F(StdFileTest, UnalignedReadsTakeTheSlowPathWithTheSameBytes) {
    StdFile file;
    ASSERT_TRUE(file.Open("long.bin", "rb"));
    Block aligned;
    file.Seek(4, 0);
    // A 32-byte read into the aligned block does not print the slow-path warning.
    ASSERT_EQ(file.Read(aligned.bytes, 32), 32u);
    EXPECT_EQ(Reports().find("Slow Path"), std::string::npos);

    char unaligned[16];
    file.Seek(3, 0);
    // A destination one byte past an aligned start triggers the warning but still yields the same
    // bytes, and the position ends at 3 + 10 = 13.
    EXPECT_EQ(file.Read(unaligned + 1, 10), 10u);
    EXPECT_TRUE(Contains(Reports(), "Warning!!! Slow Path: "));
    const std::string text = Pattern(40000);
    EXPECT_EQ(std::string(unaligned + 1, 10), text.substr(3, 10));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(aligned.bytes), 32), text.substr(4, 32));
    EXPECT_EQ(file.Tell(), 13u);

    // Cached reads across the 16 KB cache's edge.
    std::string all(40000, '\0');
    file.Seek(0, 0);
    unsigned int got = 0;
    // Pieces of 999 bytes cross the cache edge repeatedly: 40 full pieces cover 39960 bytes, a
    // short piece of 40 follows, then zero ends the loop.
    while (got < all.size()) {
        const unsigned int piece = file.Read(&all[got], 999);
        if (piece == 0) {
            break;
        }
        got += piece;
    }
    EXPECT_EQ(all, text);
    EXPECT_TRUE(file.Eof());
}

TEST_F(StdFileTest, ReadsNeverPassTheEndOfTheFile) {
    StdFile file;
    ASSERT_TRUE(file.Open("ten.bin", "rb"));
    Block block;
    // The transfer asks for 32 bytes but reports only the file's 10.
    EXPECT_EQ(file.Read(block.bytes, 32), 10u);  // one aligned transfer, padded by the drive
    EXPECT_EQ(file.Tell(), 10u);
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.Read(block.bytes, 32), 0u);
    // Seeking from the end is not clamped, giving 10 + 4 = 14, and reads from there return
    // nothing.
    file.Seek(4, 2);
    EXPECT_EQ(file.Tell(), 14u);  // the disc file adds the offset to the length
    EXPECT_EQ(file.Read(block.bytes, 32), 0u);
    char small[4];
    EXPECT_EQ(file.Read(small, 4), 0u);
    file.Seek(8, 0);
    EXPECT_EQ(file.Read(block.bytes, 64), 2u);  // past the drive's padding: through the cache
    // From position 10, twenty back would be negative and clamps to 0.
    file.Seek(static_cast<unsigned int>(-20), 1);
    EXPECT_EQ(file.Tell(), 0u);
}

TEST_F(StdFileTest, AsynchronousReadsFinishOnLaterPolls) {
    StdFile file;
    ASSERT_TRUE(file.Open("long.bin", "rb"));
    Block block;
    // With a latency of three, IsBusy reports busy on three polls, and each busy poll reports
    // loading progress once.
    HostDVDSetReadLatency(3);
    ProgressHooks hooks(CountProgress);
    progressCalls = 0;
    // The arguments are the destination, the disc offset 64 and the length 96.
    ASSERT_TRUE(file.BeginRead(block.bytes, 64, 96));
    int busyPolls = 0;
    while (file.IsBusy()) {
        ++busyPolls;
    }
    EXPECT_EQ(busyPolls, 3);
    EXPECT_EQ(progressCalls, 3);  // the loading screen keeps moving
    EXPECT_TRUE(file.IsFinished());
    EXPECT_EQ(file.EndRead(), 96);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 96), Pattern(40000).substr(64, 96));
    // A misaligned destination makes BeginRead fail at once, leaving nothing pending.
    EXPECT_FALSE(file.BeginRead(block.bytes + 1, 0, 32));  // the drive refuses misaligned transfers
    EXPECT_FALSE(file.IsBusy());
}

struct DriveCase {
    s32 state;
    WiiMessage message;
};

// Lets gtest print each parameter by its drive state.
void PrintTo(const DriveCase& value, std::ostream* out) { *out << "drive state " << value.state; }

class DriveStateTest : public StdFileTest, public ::testing::WithParamInterface<DriveCase> {};

// A drive condition during a read shows its message until the drive recovers,
// and the read then delivers its bytes: callers never see the error.
TEST_P(DriveStateTest, ConditionShowsItsMessageAndRecovers) {
    StdFile file;
    ASSERT_TRUE(file.Open("long.bin", "rb"));
    Block block;
    // Four polls of the condition show its message for four frames, then the read completes with
    // the right bytes and the console keeps running.
    HostDVDScriptDriveState(GetParam().state, 4);
    EXPECT_EQ(file.Read(block.bytes, 64), 64u);
    EXPECT_EQ(Screen()->GetLastMessage(), GetParam().message);
    EXPECT_EQ(Screen()->GetFramesShown(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 64), Pattern(40000).substr(0, 64));
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);

    // The same during an asynchronous read.
    ASSERT_TRUE(file.BeginRead(block.bytes, 128, 32));
    // Scripted after BeginRead, so the condition strikes the pending transfer, and the frame count
    // accumulates to 4 + 2 = 6.
    HostDVDScriptDriveState(GetParam().state, 2);
    while (!file.IsFinished()) {
    }
    EXPECT_EQ(file.EndRead(), 32);
    EXPECT_EQ(Screen()->GetFramesShown(), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 32), Pattern(40000).substr(128, 32));
}

INSTANTIATE_TEST_SUITE_P(Conditions, DriveStateTest,
                         ::testing::Values(DriveCase{DVD_STATE_NO_DISK, WIIMSG_DISC_01},
                                           DriveCase{DVD_STATE_WRONG_DISK, WIIMSG_DISC_02},
                                           DriveCase{DVD_STATE_RETRY, WIIMSG_DISC_03}));

TEST_F(StdFileTest, OtherDriveStatesOnlyWait) {
    StdFile file;
    ASSERT_TRUE(file.Open("ten.bin", "rb"));
    ProgressHooks hooks(CountProgress);
    progressCalls = 0;
    // Five polls with the cover open show no message but report progress at least once per poll.
    HostDVDScriptDriveState(DVD_STATE_COVER_OPEN, 5);
    char text[10];
    EXPECT_EQ(file.Read(text, 10), 10u);
    EXPECT_EQ(std::string(text, 10), "0123456789");
    EXPECT_EQ(Screen()->GetFramesShown(), 0);
    EXPECT_GE(progressCalls, 5);
}

TEST_F(StdFileTest, AFatalDriveErrorStopsTheGame) {
    StdFile file;
    ASSERT_TRUE(file.Open("ten.bin", "rb"));
    // A fatal state read returns nothing, shows WIIMSG_DISC_04 and gives a fatal ending, after
    // which the per-frame check also fails.
    HostDVDScriptDriveState(DVD_STATE_FATAL_ERROR, HOST_DVD_UNTIL_CLEARED);
    Block block;
    EXPECT_EQ(file.Read(block.bytes, 32), 0u);
    EXPECT_EQ(Screen()->GetLastMessage(), WIIMSG_DISC_04);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL);
    EXPECT_FALSE(StdFile::CheckDvdDrive());
}

TEST_F(StdFileTest, AResetWhileTheMessageIsUpRestartsTheConsole) {
    StdFile file;
    ASSERT_TRUE(file.Open("ten.bin", "rb"));
    Block block;
    ASSERT_TRUE(file.BeginRead(block.bytes, 0, 32));
    HostDVDScriptDriveState(DVD_STATE_NO_DISK, HOST_DVD_UNTIL_CLEARED);
    // A reset while the no-disc message is up finishes the pending read with zero bytes and
    // restarts the console.
    ResetCallback();
    EXPECT_TRUE(file.IsFinished());  // gives up: the console is gone
    EXPECT_EQ(file.EndRead(), 0);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_RESTART);
    EXPECT_TRUE(Contains(Reports(), "[console] restart"));
}

namespace {

// What the loading screen does on a pending reset while the drive waits.
void RestartOnThirdProgress(int, bool) {
    // The third progress report asks for a restart, which ends a wait that has no message.
    if (++progressCalls == 3) {
        OSRestart(0);
    }
}

}  // namespace

TEST_F(StdFileTest, AWaitWithoutAMessageEndsWhenTheConsoleIsHandedBack) {
    StdFile file;
    ASSERT_TRUE(file.Open("ten.bin", "rb"));
    HostDVDScriptDriveState(DVD_STATE_COVER_OPEN, HOST_DVD_UNTIL_CLEARED);
    ProgressHooks hooks(RestartOnThirdProgress);
    progressCalls = 0;
    Block block;
    EXPECT_EQ(file.Read(block.bytes, 32), 0u);
    EXPECT_GE(progressCalls, 3);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_RESTART);
    EXPECT_EQ(Screen()->GetFramesShown(), 0);
}

TEST_F(StdFileTest, PerFrameCheckKeepsTheMessageWhileTheDiscSpinsUp) {
    // A ready drive passes the per-frame check without showing a frame.
    EXPECT_TRUE(StdFile::CheckDvdDrive());
    EXPECT_EQ(Screen()->GetFramesShown(), 0);
    // Busy after no disc keeps the message up, so the frames total 3 + 2 = 5 and the next check
    // passes.
    HostDVDScriptDriveState(DVD_STATE_NO_DISK, 3);
    HostDVDScriptDriveState(DVD_STATE_BUSY, 2);
    EXPECT_FALSE(StdFile::CheckDvdDrive());
    EXPECT_EQ(Screen()->GetFramesShown(), 5);
    EXPECT_EQ(Screen()->GetLastMessage(), WIIMSG_DISC_01);
    EXPECT_TRUE(StdFile::CheckDvdDrive());

    // Busy after a message other than no disc or wrong disc ends the check.
    HostDVDScriptDriveState(DVD_STATE_RETRY, 1);
    HostDVDScriptDriveState(DVD_STATE_BUSY, 2);
    EXPECT_FALSE(StdFile::CheckDvdDrive());
    EXPECT_EQ(Screen()->GetFramesShown(), 6);
}
