/*
 * Checks the emulated disc drive, whose files come from a temporary host folder written by
 * TempDisc. DVDOpen, DVDConvertPathToEntrynum and DVDFastOpen resolve paths and entry numbers. A
 * DVDReadAsyncPrio request only queues on the file's command block and is carried out while
 * DVDGetCommandBlockStatus or DVDGetDriveStatus is polled. Host hooks script read latency, drive
 * states and a failing close, and count transfers and open files. Tests check those counts to show
 * nothing was left open or read early.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Console/DVD.h"
#include "Console/Host/DVDHost.h"
#include "Console/Host/Host.h"
#include "ConsoleTest.h"
#include "TempDisc.h"

namespace {

class DVDTest : public ConsoleTest {
protected:
    // Runs the base set-up first, then readies the temporary disc and writes two files every test
    // can open: a 15-byte settings file and ten.bin holding ten digits.
    void SetUp() override {
        ConsoleTest::SetUp();
        disc.Use();
        disc.Write("Common/Settings/Global.txt", "global settings");
        disc.Write("ten.bin", "0123456789");
    }

    // Polls until the file's command block is done; returns how many polls said busy.
    static int WaitFor(DVDFileInfo& info) {
        // Counts every poll that is not DVD_STATE_END, scripted states included. A read that never
        // ends keeps the loop spinning, so the test hangs rather than fails.
        int busy = 0;
        while (DVDGetCommandBlockStatus(&info.cb) != DVD_STATE_END) {
            ++busy;
        }
        return busy;
    }

    // Temporary disc: tests add files with Write and reach their host copies through HostPath.
    TempDisc disc;
};

// A 128-byte buffer on a 32-byte boundary, as reads require; bytes + 4 gives a misaligned pointer
// inside it.
struct alignas(32) AlignedBlock {
    unsigned char bytes[128];
};

}  // namespace

// Case, backslashes, doubled slashes and '.' segments all lead to the same 15-byte file, and case
// also leaves the entry number unchanged. The open count at the end shows every open was closed.
TEST_F(DVDTest, PathsAreMatchedWithoutRegardToCaseAndBackslashes) {
    const char* paths[] = {"Common/Settings/Global.txt", "common/settings/global.txt", "COMMON\\SETTINGS\\GLOBAL.TXT",
                           "common//settings/./Global.txt"};
    for (const char* path : paths) {
        DVDFileInfo info;
        ASSERT_TRUE(DVDOpen(path, &info)) << path;
        EXPECT_EQ(DVDGetLength(&info), 15u) << path;
        EXPECT_TRUE(DVDClose(&info));
    }
    EXPECT_EQ(DVDConvertPathToEntrynum("common/settings/global.txt"),
              DVDConvertPathToEntrynum("COMMON/Settings/GLOBAL.txt"));
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
}

// Empty, absolute, drive-letter and '..' paths are refused, even where '..' would come back inside
// the disc, as are folders and missing files. The entry number is -1 for each, and a null path
// with null info is refused too.
TEST_F(DVDTest, PathsOutsideTheDiscAreRefused) {
    disc.Write("inner/file.txt", "x");
    const char* refused[] = {"",
                             "/ten.bin",
                             "\\ten.bin",
                             "../ten.bin",
                             "inner/../ten.bin",
                             "inner\\..\\ten.bin",
                             "C:/ten.bin",
                             "inner",  // a folder is no file
                             "missing.bin"};
    for (const char* path : refused) {
        DVDFileInfo info;
        EXPECT_FALSE(DVDOpen(path, &info)) << path;
        EXPECT_EQ(DVDConvertPathToEntrynum(path), -1) << path;
    }
    EXPECT_FALSE(DVDOpen(nullptr, nullptr));
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
}

// A 32-byte read at 0 from the 10-byte file gives the ten digits, then 22 zero bytes. The buffer
// stays untouched until the first poll, which completes the read (WaitFor returns 0).
TEST_F(DVDTest, ReadsArriveOnALaterPollAndPadWithZeros) {
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("ten.bin", &info));
    AlignedBlock block;
    std::memset(block.bytes, 0xEE, sizeof(block.bytes));
    ASSERT_TRUE(DVDReadAsyncPrio(&info, block.bytes, 32, 0, nullptr, 2));
    // Nothing has arrived yet: the transfer happens while the drive is polled.
    EXPECT_EQ(block.bytes[0], 0xEE);
    // Between queueing and the poll the drive reports busy.
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    EXPECT_EQ(WaitFor(info), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 10), "0123456789");
    for (int i = 10; i < 32; ++i) {
        EXPECT_EQ(block.bytes[i], 0) << i;
    }
    EXPECT_EQ(block.bytes[32], 0xEE);  // nothing past the transfer
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    EXPECT_EQ(HostDVDGetTransferCount(), 1);
    EXPECT_TRUE(DVDClose(&info));
}

// From offset 8 only two bytes remain, so 30 of the 32 fall past the end, under the 32-byte limit;
// offset 12 lies past the end and is refused.
TEST_F(DVDTest, ATransferMayRunLessThan32BytesPastTheEnd) {
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("ten.bin", &info));
    AlignedBlock block;
    std::memset(block.bytes, 0xEE, sizeof(block.bytes));
    ASSERT_TRUE(DVDReadAsyncPrio(&info, block.bytes, 32, 8, nullptr, 2));  // bytes 8-9, then 30 of zeros
    WaitFor(info);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 2), "89");
    EXPECT_EQ(block.bytes[2], 0);
    EXPECT_FALSE(DVDReadAsyncPrio(&info, block.bytes, 32, 12, nullptr, 2));  // starts past the end
    EXPECT_TRUE(DVDClose(&info));
}

// The hook makes the next DVDClose return false while still closing the file, and it applies to
// one close only.
TEST_F(DVDTest, ACloseCanBeMadeToFail) {
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("ten.bin", &info));
    HostDVDFailNextClose();
    EXPECT_FALSE(DVDClose(&info));
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0) << "the file is closed all the same";
    ASSERT_TRUE(DVDOpen("ten.bin", &info));
    EXPECT_TRUE(DVDClose(&info)) << "only the next close";
}

// With a latency of 4, WaitFor sees four busy polls before the read ends, and meanwhile the same
// command block refuses a second read. Offset 4 yields bytes 4 to 35 of the forty.
TEST_F(DVDTest, ReadLatencyIsScripted) {
    disc.Write("forty.bin", "0123456789012345678901234567890123456789");
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("forty.bin", &info));
    AlignedBlock block;
    HostDVDSetReadLatency(4);
    ASSERT_TRUE(DVDReadAsyncPrio(&info, block.bytes, 32, 4, nullptr, 2));
    EXPECT_FALSE(DVDReadAsyncPrio(&info, block.bytes + 32, 32, 0, nullptr, 2));  // block busy
    EXPECT_EQ(WaitFor(info), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 32), "45678901234567890123456789012345");
    DVDClose(&info);
}

// A read needs a non-null 32-aligned buffer, a positive length in multiples of 32, and a
// non-negative offset in multiples of 4. It must also start inside the file and run fewer than 32
// bytes past its end; 64 bytes of ten.bin would run 54 past.
TEST_F(DVDTest, TransfersBreakingTheDriveRulesAreRefused) {
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("ten.bin", &info));
    AlignedBlock block;
    struct Case {
        unsigned char* buffer;
        s32 length;
        s32 offset;
    } cases[] = {
        {block.bytes + 4, 32, 0},  // buffer not aligned to 32
        {block.bytes, 16, 0},      // length not a multiple of 32
        {block.bytes, 0, 0},       // nothing to read
        {block.bytes, 32, 2},      // offset not a multiple of 4
        {block.bytes, 64, 0},      // 32 bytes or more past the end of the file
        {block.bytes, 32, 32},     // starts past it
        {block.bytes, 32, -4},
        {nullptr, 32, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(DVDReadAsyncPrio(&info, c.buffer, c.length, c.offset, nullptr, 2))
            << c.length << " at " << c.offset;
    }
    // No refused request left a command pending on the block.
    EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_END);
    DVDClose(&info);
    // After DVDClose the same info refuses reads.
    EXPECT_FALSE(DVDReadAsyncPrio(&info, block.bytes, 32, 0, nullptr, 2));  // closed
}

// Scripted states play first in, first out, each for its count of polls, and command-block and
// drive polls take from the same queue. NO_DISK is used up by one poll of each, then BUSY and
// RETRY by one poll each. No transfer happens while they play; afterwards WaitFor sees one busy
// poll before the read ends.
TEST_F(DVDTest, ScriptedDriveStatesPlayInOrderAndHoldReads) {
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("ten.bin", &info));
    AlignedBlock block;
    ASSERT_TRUE(DVDReadAsyncPrio(&info, block.bytes, 32, 0, nullptr, 2));
    HostDVDScriptDriveState(DVD_STATE_NO_DISK, 2);
    HostDVDScriptDriveState(DVD_STATE_BUSY, 1);
    HostDVDScriptDriveState(DVD_STATE_RETRY, 1);
    EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_NO_DISK);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_NO_DISK);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_RETRY);
    EXPECT_EQ(HostDVDGetTransferCount(), 0);
    EXPECT_EQ(WaitFor(info), 1);
    EXPECT_EQ(HostDVDGetTransferCount(), 1);
    DVDClose(&info);
}

// HOST_DVD_UNTIL_CLEARED holds a state through any number of polls, 50 here, until
// HostDVDClearDriveState or HostReset.
TEST_F(DVDTest, AStateUntilClearedHoldsUntilCleared) {
    HostDVDScriptDriveState(DVD_STATE_COVER_OPEN, HOST_DVD_UNTIL_CLEARED);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    }
    HostDVDClearDriveState();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    HostDVDScriptDriveState(DVD_STATE_FATAL_ERROR, HOST_DVD_UNTIL_CLEARED);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_FATAL_ERROR);
    HostReset();  // a reset takes the drive out of any state
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
}

// Closing with a read queued drops it: the drive returns to END and the buffer keeps its 0xEE
// fill. A second close fails because the file is no longer open.
TEST_F(DVDTest, ClosingDropsAReadInFlight) {
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("ten.bin", &info));
    AlignedBlock block;
    std::memset(block.bytes, 0xEE, sizeof(block.bytes));
    ASSERT_TRUE(DVDReadAsyncPrio(&info, block.bytes, 32, 0, nullptr, 2));
    EXPECT_TRUE(DVDClose(&info));
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    EXPECT_EQ(block.bytes[0], 0xEE);
    EXPECT_FALSE(DVDClose(&info));
}

// DVDInit switches auto fatal messaging on, and the host records what the setter last chose.
TEST_F(DVDTest, AutoFatalMessagingIsRecorded) {
    DVDInit();
    EXPECT_TRUE(HostDVDIsAutoFatalMessaging());
    DVDSetAutoFatalMessaging(FALSE);
    EXPECT_FALSE(HostDVDIsAutoFatalMessaging());
}

// Entry numbers are positive, and DVDFastOpen puts the number in startAddr. 0, -1 and the number
// after this one open nothing, and neither does a null info.
TEST_F(DVDTest, AnEntryNumberOpensItsFile) {
    const s32 entry = DVDConvertPathToEntrynum("COMMON/Settings/Global.txt");
    ASSERT_GT(entry, 0);
    DVDFileInfo info;
    ASSERT_TRUE(DVDFastOpen(entry, &info));
    EXPECT_EQ(DVDGetLength(&info), 15u);
    EXPECT_EQ(info.startAddr, static_cast<u32>(entry));
    EXPECT_TRUE(DVDClose(&info));
    for (s32 unknown : {0, -1, entry + 1}) {
        EXPECT_FALSE(DVDFastOpen(unknown, &info)) << unknown;
    }
    EXPECT_FALSE(DVDFastOpen(entry, nullptr));
    // A file that has gone from the disc since its number was given.
    std::filesystem::remove(disc.HostPath("Common/Settings/Global.txt"));
    // The number was given before the host file was removed, yet the open fails, so the file is
    // looked up again when it is opened.
    EXPECT_FALSE(DVDFastOpen(entry, &info));
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
}

// DVDCancel returns 0 and leaves the block idle at once, with no transfer and no write to the
// buffer. The block then takes a fresh read, and cancelling a null block returns -1.
TEST_F(DVDTest, CancellingDropsTheReadAndLeavesTheBlockIdle) {
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("ten.bin", &info));
    AlignedBlock block;
    std::memset(block.bytes, 0xEE, sizeof(block.bytes));
    ASSERT_TRUE(DVDReadAsyncPrio(&info, block.bytes, 32, 0, nullptr, 2));
    EXPECT_EQ(DVDCancel(&info.cb), 0);
    EXPECT_EQ(info.cb.state, DVD_STATE_END);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    EXPECT_EQ(block.bytes[0], 0xEE);
    EXPECT_EQ(HostDVDGetTransferCount(), 0);
    // The block takes a new read at once.
    ASSERT_TRUE(DVDReadAsyncPrio(&info, block.bytes, 32, 0, nullptr, 2));
    WaitFor(info);
    EXPECT_EQ(block.bytes[0], '0');
    EXPECT_EQ(DVDCancel(nullptr), -1);
    EXPECT_TRUE(DVDClose(&info));
}
