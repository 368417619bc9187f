/*
 * Exercises ut::FileStream position arithmetic and ut::DvdReadLength, then a DvdLockedFileStream
 * reading a 40-byte file put on a temporary disc. Those tests cover reads, peeks, seeks, who
 * closes the DVD file, a drive failure, and broken transfer rules that end the run through a
 * panic. db::Warning and db::Panic are checked for what they report and whether they end the run.
 * The fixture writes the file and records its entry number in SetUp. ClearEnding repeats the base
 * setup so a test can check one panic after another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Console/DB.h"
#include "Console/DVD.h"
#include "Console/Host/DVDHost.h"
#include "Console/Host/Host.h"
#include "Console/UT.h"
#include "ConsoleTest.h"
#include "TempDisc.h"

namespace {

// Transfers need 32-byte aligned buffers, as the panic texts below show. 256 bytes leave room to
// see where a read stops writing.
struct alignas(32) Block {
    unsigned char bytes[256];
};

class FileStreamTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        disc.Use();
        // The letters cycle a to z and then a to n, giving 40 bytes that start with "abc".
        std::string forty;
        for (int i = 0; i < 40; ++i) {
            forty += static_cast<char>('a' + i % 26);
        }
        disc.Write("wii/Sound/forty.bin", forty);
        entry = DVDConvertPathToEntrynum("wii/Sound/forty.bin");
        ASSERT_GT(entry, 0);
    }

    // A recorded panic ends the run for good: only a host reset clears it.
    void ClearEnding() {
        // The disc is attached again after the base setup, in the same order as SetUp, so the
        // stream's file is still reachable.
        ConsoleTest::SetUp();
        disc.Use();
    }

    TempDisc disc;
    s32 entry = -1;
};

}  // namespace

TEST_F(FileStreamTest, APositionStaysInsideTheFile) {
    ut::FileStream::FilePosition position;
    // The position is held to the range 0 to the file size. From 40, -8 gives 32. From the end of
    // 100, -20 gives 80. Skipping 500 stops at 100, and -500 from there stops at 0. Shrinking the
    // file to 50 pulls position 90 back to 50.
    position.SetFileSize(100);
    EXPECT_EQ(position.Seek(40, ut::FileStream::SEEK_ORIGIN_BEGIN), 40u);
    EXPECT_EQ(position.Seek(-8, ut::FileStream::SEEK_ORIGIN_CURRENT), 32u);
    EXPECT_EQ(position.Seek(-20, ut::FileStream::SEEK_ORIGIN_END), 80u);
    EXPECT_EQ(position.Skip(500), 100u);
    EXPECT_EQ(position.Seek(-500, ut::FileStream::SEEK_ORIGIN_CURRENT), 0u);
    position.Seek(90, ut::FileStream::SEEK_ORIGIN_BEGIN);
    position.SetFileSize(50);
    EXPECT_EQ(position.Tell(), 50u);
}

TEST_F(FileStreamTest, AReadIsCutToTheRestOfTheFileRoundedUpTo32) {
    struct Case {
        u32 position;
        u32 length;
        u32 fileSize;
        u32 expected;
    };
    // The length is cut to what is left of the file, rounded up to 32. At 32 in a 40-byte file, 8
    // bytes are left, which rounds to 32. In the last case 0xFFFFFFFF - 0xFFFFFFE0 = 31 bytes are
    // left, which rounds to 32 without wrapping.
    const Case cases[] = {
        {0, 64, 40, 64},   // within the file's size rounded up to 32
        {0, 96, 40, 64},   // past it: the rest, rounded up
        {32, 64, 40, 32},  // 8 bytes left
        {40, 32, 40, 0},   // at the end
        {100, 32, 40, 0},  // past the end: nothing, never a huge length
        {0, 0, 0, 0},
        {0xFFFFFFE0u, 64, 0xFFFFFFFFu, 32},  // no overflow near 4 GB
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ut::DvdReadLength(c.position, c.length, c.fileSize), c.expected)
            << c.position << " " << c.length << " " << c.fileSize;
    }
}

TEST_F(FileStreamTest, TheLockedStreamReadsAndPeeksItsFile) {
    ut::DvdLockedFileStream stream(entry);
    ASSERT_TRUE(stream.IsAvailable());
    EXPECT_EQ(stream.GetSize(), 40u);
    // Derivation is checked both ways: the DVD stream derives from FileStream, but FileStream does
    // not derive from it.
    EXPECT_TRUE(stream.GetRuntimeTypeInfo()->IsDerivedFrom(&ut::FileStream::typeInfo));
    EXPECT_FALSE(ut::FileStream::typeInfo.IsDerivedFrom(&ut::DvdLockedFileStream::typeInfo));
    Block block;
    std::memset(block.bytes, 0xEE, sizeof(block.bytes));
    // Peek fills the buffer and reports 32 bytes but leaves the position at 0.
    EXPECT_EQ(stream.Peek(block.bytes, 32), 32);
    EXPECT_EQ(stream.Tell(), 0u);
    // DvdReadLength(0, 96, 40) is 64, so the read returns 64. The position still advances only to
    // the file's 40 bytes.
    EXPECT_EQ(stream.Read(block.bytes, 96), 64);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 3), "abc");
    EXPECT_EQ(block.bytes[40], 0);     // the drive reads past the end as zero
    EXPECT_EQ(block.bytes[64], 0xEE);  // and no further
    EXPECT_EQ(stream.Tell(), 40u);
    // At the end, the length works out to 0, so the read returns 0.
    EXPECT_EQ(stream.Read(block.bytes, 32), 0);
    // 40 - 8 = 32, a multiple of 4, so this seek is allowed.
    stream.Seek(-8, ut::FileStream::SEEK_ORIGIN_END);
    EXPECT_EQ(stream.Tell(), 32u);
    // Opening by entry number holds one DVD file until Close releases it.
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);
    stream.Close();
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
    // No file has entry + 100, so that stream is not available.
    EXPECT_FALSE(ut::DvdLockedFileStream(entry + 100).IsAvailable());
}

TEST_F(FileStreamTest, AStreamOnAnotherOwnersFileClosesItOnlyWhenAllowed) {
    DVDFileInfo info;
    ASSERT_TRUE(DVDOpen("wii/Sound/forty.bin", &info));
    {
        // The second argument decides whether Close also closes the caller's DVDFileInfo. With
        // false, only the stream becomes unavailable, and the file stays open, as the count after
        // the block shows.
        ut::DvdLockedFileStream borrowed(&info, false);
        EXPECT_TRUE(borrowed.IsAvailable());
        borrowed.Close();
        EXPECT_FALSE(borrowed.IsAvailable());
    }
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);
    {
        ut::DvdLockedFileStream closing(&info, true);
        closing.Close();
    }
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
}

TEST_F(FileStreamTest, ADriveProblemGivesTheReadUpAndNothingArrivesLater) {
    ut::DvdLockedFileStream stream(entry);
    Block block;
    std::memset(block.bytes, 0xEE, sizeof(block.bytes));
    // The drive reports no disk until it is cleared. The read gives up with -1 and leaves the
    // position at 0.
    HostDVDScriptDriveState(DVD_STATE_NO_DISK, HOST_DVD_UNTIL_CLEARED);
    EXPECT_EQ(stream.Read(block.bytes, 32), -1);
    EXPECT_EQ(stream.Tell(), 0u);
    HostDVDClearDriveState();
    // After clearing, the untouched buffer and the zero transfer count show that the dropped
    // request never completes late.
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);  // the request was dropped
    EXPECT_EQ(block.bytes[0], 0xEE);
    EXPECT_EQ(HostDVDGetTransferCount(), 0);
    // The same read then succeeds once the drive is back.
    EXPECT_EQ(stream.Read(block.bytes, 32), 32);
}

TEST_F(FileStreamTest, BrokenTransferRulesArePanicsThatReturnFailure) {
    ut::DvdLockedFileStream stream(entry);
    Block block;
    struct Case {
        const char* what;
        s32 result;
        const char* fatal;
    };
    // Both reads run while the array is built, buffer first and length second, and each one
    // panics.
    const Case cases[] = {
        {"buffer", stream.Read(block.bytes + 4, 32), "buf must be aligned to 32 bytes boundary."},
        {"length", stream.Read(block.bytes, 33), "length must be aligned to 32 bytes boundary."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, -1) << c.what;
    }
    // The fatal text holds the length message, while the reports still contain the buffer message.
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL);
    EXPECT_NE(HostGetFatalText().find(cases[1].fatal), std::string::npos);
    EXPECT_NE(Reports().find(cases[0].fatal), std::string::npos);

    ClearEnding();
    // An offset of 2 is not a multiple of 4, so the seek panics and the position stays at 0.
    stream.Seek(2, ut::FileStream::SEEK_ORIGIN_BEGIN);
    EXPECT_EQ(HostGetFatalText(), "Alignment Error(0x2)\noffset must be aligned to 4 bytes boundary.");
    EXPECT_EQ(stream.Tell(), 0u);

    ClearEnding();
    // This stream neither reads asynchronously nor writes, so each call fails its assertion and
    // returns failure.
    EXPECT_FALSE(stream.ReadAsync(block.bytes, 32, nullptr, nullptr));
    EXPECT_EQ(HostGetFatalText(), "Failed assertion this->CanAsync()");
    ClearEnding();
    EXPECT_EQ(stream.Write(block.bytes, 32), -1);
    EXPECT_EQ(HostGetFatalText(), "Failed assertion this->CanWrite()");

    ClearEnding();
    // A default-built stream has no file open, so reading panics with the not-opened message.
    ut::DvdLockedFileStream closed;
    EXPECT_EQ(closed.Read(block.bytes, 32), -1);
    EXPECT_EQ(HostGetFatalText(), "DvdFileStream is not opened");
}

TEST_F(FileStreamTest, AWarningIsOnlyReported) {
    // A warning reports with the path cut to its base name and sets no ending. A panic reports the
    // same way, sets a fatal ending and keeps its formatted message as the fatal text.
    db::Warning("/some/where/File.cpp", 12, "Cannot open file %d\n", 7);
    EXPECT_EQ(Reports(), "Warning (File.cpp:12): Cannot open file 7\n");
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
    db::Panic("Other.cpp", 3, "stop %s", "here");
    EXPECT_EQ(Reports(), "Panic (Other.cpp:3): stop here\n");
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL);
    EXPECT_EQ(HostGetFatalText(), "stop here");
}
