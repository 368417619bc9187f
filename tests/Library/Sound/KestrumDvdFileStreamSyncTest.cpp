/*
 * Tests the synchronous disc stream class and the archive's window stream on a simulated disc. The
 * cases cover reads cut at the file's end and rounded up to 32 bytes, seeks held inside a window,
 * and opening by path, by entry number or through a file another owner opened. They also cover
 * fixed capabilities, broken contracts that record a fatal panic and still return a failure value,
 * a drive error during a read, a read the console abandons, and the one mutex that every stream's
 * reads wait on. Each test starts from DiscTest's setup plus three patterned files written in
 * SetUp.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Console/DVD.h"
#include "Console/Host/DVDHost.h"
#include "Console/Host/Host.h"
#include "Console/OS.h"
#include "DiscTest.h"
#include "Library/Platform/wii/ErrorScreen.h"
#include "Library/Sound/wii/KestrumDvdFileStreamSync.h"
#include "Library/Sound/wii/KestrumDvdSoundArchive.h"

namespace {

// Aligned to 32 bytes because the stream refuses buffers that are not (see the "buffer" case), and
// large enough for every read these tests make.
struct alignas(32) Block {
    unsigned char bytes[4096];
};

// Printable bytes from space upward (32 plus 0 to 89), chosen so a shifted read compares unequal:
// i = 0 gives ' ' and i = 1 gives '-'. The i / 97 term shifts the sequence every 97 bytes, so it
// does not simply repeat every 90.
std::string Pattern(size_t length) {
    std::string text(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        text[i] = static_cast<char>(' ' + (i * 13 + i / 97) % 90);
    }
    return text;
}

class KestrumDvdFileStreamSyncTest : public DiscTest {
protected:
    // The file sizes are chosen for their edges: 40 is not a multiple of 32, 42 is not a multiple
    // of 4, and the 6,000-byte file under wii/Sound is large enough for a window at offset 4096.
    void SetUp() override {
        DiscTest::SetUp();
        disc.Write("forty.bin", Pattern(40));
        disc.Write("fortytwo.bin", Pattern(42));
        disc.Write("wii/Sound/window.bin", Pattern(6000));
    }

    // A recorded panic ends the run for good: only a host reset clears it.
    void ClearEnding() {
        // After the reset, echo is turned off and capture starts again so the next panic text can
        // be read back, and the test disc is made current again before the next stream opens.
        HostReset();
        HostSetReportEcho(false);
        HostBeginReportCapture();
        disc.Use();
    }

    // A single aligned buffer that all reads in a test share.
    Block block;
};

// Lets a test hold the one mutex of every stream of the class.
struct MutexProbe : KestrumDvdFileStreamSync {
    // A derived struct can reach the protected static member, so this exposes the mutex without
    // changing the class.
    static OSMutex& Mutex() { return sMutex; }
};

}  // namespace

TEST_F(KestrumDvdFileStreamSyncTest, AReadPastTheEndIsCutToTheRestRoundedUpTo32) {
    KestrumDvdFileStreamSync stream("forty.bin");
    ASSERT_TRUE(stream.IsAvailable());
    EXPECT_EQ(stream.GetSize(), 40u);
    EXPECT_EQ(stream.Read(block.bytes, 64), 64);  // 40 rounded up to 32 is 64
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 40), Pattern(40));
    // The position moves by the 40 bytes that exist, not by the 64 that Read reports.
    EXPECT_EQ(stream.Tell(), 40u);
    stream.Seek(0, ut::FileStream::SEEK_ORIGIN_BEGIN);
    // The same cap applies to a larger request: 96 bytes are asked for, only 40 remain, and 40
    // rounded up to 32 gives 64.
    EXPECT_EQ(stream.Read(block.bytes, 96), 64);
    // At the end, a read is empty instead of a huge unsigned length.
    EXPECT_EQ(stream.Read(block.bytes, 32), 0);
    stream.Seek(8, ut::FileStream::SEEK_ORIGIN_BEGIN);
    // Peek fills the buffer but leaves the position at 8.
    EXPECT_EQ(stream.Peek(block.bytes, 32), 32);
    EXPECT_EQ(stream.Tell(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 32), Pattern(40).substr(8, 32));
    // None of these ordinary steps may record a panic.
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
}

TEST_F(KestrumDvdFileStreamSyncTest, AWindowReadsOnlyItsOwnBytes) {
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("wii/Sound/window.bin", &file));
    // A window of 1,000 bytes at file offset 4096; Tell, GetSize and every seek count from the
    // window's start, not the file's.
    KestrumDvdSoundArchive::DvdFileStreamSync window(&file, 4096, 1000);
    EXPECT_EQ(window.Tell(), 0u);
    EXPECT_EQ(window.GetSize(), 1000u);
    window.Seek(0, ut::FileStream::SEEK_ORIGIN_END);
    EXPECT_EQ(window.Tell(), 1000u);
    window.Seek(0, ut::FileStream::SEEK_ORIGIN_BEGIN);
    EXPECT_EQ(window.Read(block.bytes, 2048), 1024);  // 1000 rounded up to 32
    // The bytes come from file offset 4096, which is the window's first byte.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 1000), Pattern(6000).substr(4096, 1000));
    EXPECT_EQ(window.Read(block.bytes, 32), 0);
    // Seeks stay inside the window; origin 2 counts back from its end.
    window.Seek(-64, ut::FileStream::SEEK_ORIGIN_BEGIN);
    // A negative target is clamped to the window's start.
    EXPECT_EQ(window.Tell(), 0u);
    window.Seek(200, ut::FileStream::SEEK_ORIGIN_END);
    // Origin END counts back from the window's end: 1000 - 200 = 800.
    EXPECT_EQ(window.Tell(), 800u);
    window.Seek(4000, ut::FileStream::SEEK_ORIGIN_CURRENT);
    // 800 + 4000 is clamped to the window's end, 1000.
    EXPECT_EQ(window.Tell(), 1000u);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
    // Origin 3 is not one of the three origins, so it records a panic and leaves the position
    // where it was.
    window.Seek(0, 3);
    EXPECT_EQ(HostGetFatalText(), "Unsupported Seek origin");
    EXPECT_EQ(window.Tell(), 1000u);
    EXPECT_TRUE(DVDClose(&file));  // the window never closes the archive's file
}

TEST_F(KestrumDvdFileStreamSyncTest, AWindowLargerThanItsFileIsAPanic) {
    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("forty.bin", &file));
    // 41 bytes from offset 0 is one byte more than the 40-byte file, so the constructor's size
    // assertion fails.
    KestrumDvdSoundArchive::DvdFileStreamSync window(&file, 0, 41);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL);
    EXPECT_EQ(HostGetFatalText(), "Failed assertion mSize <= KestrumDvdFileStreamSync::GetSize()");
    DVDClose(&file);
}

TEST_F(KestrumDvdFileStreamSyncTest, StreamsOpenByPathEntryOrAnotherOwnersFile) {
    KestrumDvdFileStreamSync missing("missing.bin");
    EXPECT_FALSE(missing.IsAvailable());
    // Opening by entry number, converted from the path, also opens a file of the stream's own.
    KestrumDvdFileStreamSync byEntry(DVDConvertPathToEntrynum("forty.bin"));
    EXPECT_TRUE(byEntry.IsAvailable());
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);
    // Reopening a stream that opened its own file closes that file first.
    EXPECT_TRUE(byEntry.Open("fortytwo.bin"));
    EXPECT_EQ(byEntry.GetSize(), 42u);
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);
    byEntry.Close();
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);

    DVDFileInfo file;
    ASSERT_TRUE(DVDOpen("forty.bin", &file));
    {
        // With false the stream does not own the file, so Close leaves the stream usable and the
        // file open.
        KestrumDvdFileStreamSync borrowed(&file, false);
        EXPECT_TRUE(borrowed.IsAvailable());
        borrowed.Close();
        EXPECT_TRUE(borrowed.IsAvailable());  // not its to close
    }
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);
    {
        // With true the stream owns the file, and Close closes it, bringing the open count to
        // zero.
        KestrumDvdFileStreamSync closing(&file, true);
        closing.Close();
        EXPECT_FALSE(closing.IsAvailable());
    }
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);

    // The cast picks the path overload; a null path records a panic, and the stream is left
    // unavailable.
    KestrumDvdFileStreamSync none(static_cast<const char*>(nullptr));
    EXPECT_FALSE(none.IsAvailable());
    EXPECT_EQ(HostGetFatalText(), "Pointer must not be NULL (path)");
}

TEST_F(KestrumDvdFileStreamSyncTest, CapabilitiesAreThoseOfASynchronousDiscStream) {
    KestrumDvdFileStreamSync stream("forty.bin");
    EXPECT_TRUE(stream.CanRead());
    EXPECT_TRUE(stream.CanSeek());
    EXPECT_TRUE(stream.CanCancel());
    EXPECT_FALSE(stream.CanWrite());
    EXPECT_FALSE(stream.CanAsync());
    EXPECT_FALSE(stream.IsBusy());
    // Offsets must be multiples of 4, and lengths and buffers multiples of 32; the contract cases
    // below break each rule.
    EXPECT_EQ(stream.GetOffsetAlign(), 4u);
    EXPECT_EQ(stream.GetSizeAlign(), 32u);
    EXPECT_EQ(stream.GetBufferAlign(), 32u);
    // An idle stream reports DVD_STATE_END.
    EXPECT_EQ(stream.GetStatus(), DVD_STATE_END);
    EXPECT_TRUE(stream.GetRuntimeTypeInfo()->IsDerivedFrom(&ut::FileStream::typeInfo));
    EXPECT_FALSE(stream.GetRuntimeTypeInfo()->IsDerivedFrom(&ut::DvdLockedFileStream::typeInfo));
}

// Each case breaks one rule on a fresh 42-byte stream and must both return its failure value and
// leave a panic whose text contains the expected part.
TEST_F(KestrumDvdFileStreamSyncTest, BrokenContractsArePanicsThatReturnFailure) {
    struct Case {
        const char* what;
        int (*call)(KestrumDvdFileStreamSync& stream, Block& block);
        int failure;
        const char* fatal;  // the text the panic records, or its end
    };
    const Case cases[] = {
        {"buffer", [](KestrumDvdFileStreamSync& s, Block& b) { return s.Read(b.bytes + 8, 32); }, -1,
         "\nbuf must be aligned to 32 bytes boundary."},
        {"length", [](KestrumDvdFileStreamSync& s, Block& b) { return s.Peek(b.bytes, 48); }, -1,
         "Alignment Error(0x30)\nlength must be aligned to 32 bytes boundary."},
        {"position",
         [](KestrumDvdFileStreamSync& s, Block& b) {
             s.Read(b.bytes, 64);  // ends at 42, the end of the file
             // Position 42 (0x2a) is checked against 4-byte alignment before the end-of-file rule
             // would return 0, so the result is -1 with an alignment panic.
             return s.Read(b.bytes, 32);
         },
         -1, "Alignment Error(0x2a)\nmFilePosition.Tell() must be aligned to 4 bytes boundary."},
        {"seek",
         [](KestrumDvdFileStreamSync& s, Block&) {
             // 6 is not a multiple of 4, so the seek is refused and Tell still returns 0.
             s.Seek(6, ut::FileStream::SEEK_ORIGIN_BEGIN);
             return static_cast<int>(s.Tell());
         },
         0, "Alignment Error(0x6)\noffset must be aligned to 4 bytes boundary."},
        {"read async", [](KestrumDvdFileStreamSync& s, Block& b) { return s.ReadAsync(b.bytes, 32, nullptr, nullptr) ? 1 : 0; },
         0, "Failed assertion this->CanAsync()"},
        {"peek async", [](KestrumDvdFileStreamSync& s, Block& b) { return s.PeekAsync(b.bytes, 32, nullptr, nullptr) ? 1 : 0; },
         0, "Failed assertion this->CanAsync()"},
        {"cancel async", [](KestrumDvdFileStreamSync& s, Block&) { return s.CancelAsync(nullptr, nullptr) ? 1 : 0; }, 0,
         "Failed assertion this->CanAsync()"},
        {"write", [](KestrumDvdFileStreamSync& s, Block& b) { return s.Write(b.bytes, 32); }, -1,
         "Failed assertion this->CanWrite()"},
        {"closed read",
         [](KestrumDvdFileStreamSync&, Block& b) {
             // A default-constructed stream was never opened, so Read fails with -1.
             KestrumDvdFileStreamSync closed;
             return closed.Read(b.bytes, 32);
         },
         -1, "DvdFileStream is not opened"},
        {"closed cancel",
         [](KestrumDvdFileStreamSync&, Block&) {
             KestrumDvdFileStreamSync closed;
             // Cancel on a stream that was never opened fails the availability assertion.
             closed.Cancel();
             return 0;
         },
         0, "Failed assertion mAvailable"},
    };
    for (const Case& c : cases) {
        // A panic from the previous case would otherwise stay recorded and hide this case's
        // result.
        ClearEnding();
        KestrumDvdFileStreamSync stream("fortytwo.bin");
        EXPECT_EQ(c.call(stream, block), c.failure) << c.what;
        EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL) << c.what;
        // find is used because the "buffer" case gives only the end of its text.
        EXPECT_NE(HostGetFatalText().find(c.fatal), std::string::npos) << c.what << ": " << HostGetFatalText();
    }
}

TEST_F(KestrumDvdFileStreamSyncTest, ADiscProblemDuringAReadShowsItsMessageUntilTheDriveRecovers) {
    KestrumDvdFileStreamSync stream("wii/Sound/window.bin");
    // With the drive scripted into the retry state (count 3), the read waits and still returns all
    // 128 bytes; the error screen must have shown WIIMSG_DISC_03 for three frames.
    HostDVDScriptDriveState(DVD_STATE_RETRY, 3);
    EXPECT_EQ(stream.Read(block.bytes, 128), 128);
    EXPECT_EQ(ErrorScreen::Instance()->GetLastMessage(), WIIMSG_DISC_03);
    EXPECT_EQ(ErrorScreen::Instance()->GetFramesShown(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 128), Pattern(6000).substr(0, 128));
}

TEST_F(KestrumDvdFileStreamSyncTest, AReadTheConsoleAbandonsNeverArrives) {
    KestrumDvdFileStreamSync stream("forty.bin");
    // The 0xEE fill shows whether the abandoned read wrote anything into the buffer.
    std::memset(block.bytes, 0xEE, 64);
    OSRestart(0);
    // After OSRestart the read fails, the position stays at 0, and the drive reports
    // DVD_STATE_END.
    EXPECT_EQ(stream.Read(block.bytes, 32), -1);
    EXPECT_EQ(stream.Tell(), 0u);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    EXPECT_EQ(block.bytes[0], 0xEE);
}

namespace {

// These are globals because the thread entry gets only one pointer argument; the test reads them
// back after the join.
Block threadBlock;
bool threadRead = false;

// The thread opens its own stream on the path and records whether a 32-byte read succeeded.
void* ReadOnce(void* path) {
    KestrumDvdFileStreamSync stream(static_cast<const char*>(path));
    threadRead = stream.Read(threadBlock.bytes, 32) == 32;
    return nullptr;
}

}  // namespace

// Every read of every stream of the class waits for the one mutex.
TEST_F(KestrumDvdFileStreamSyncTest, ReadsAreSerialisedByTheOneMutex) {
    // The flag is global, so it is cleared before every run of this test.
    threadRead = false;
    // The baseline shows that the blocked reader made no transfer.
    const int transfers = HostDVDGetTransferCount();
    KestrumDvdFileStreamSync first("forty.bin");  // the mutex is made with the first stream
    // While the test holds the mutex, the reader thread must block before it reaches the disc.
    OSLockMutex(&MutexProbe::Mutex());
    OSThread thread;
    // A local array that outlives the thread, because the join below comes before the test
    // returns.
    char path[] = "forty.bin";
    ASSERT_TRUE(OSCreateThread(&thread, ReadOnce, path, nullptr, 4096, OS_DEFAULT_PRIORITY, 0));
    OSResumeThread(&thread);
    OSYieldThread();  // the reader runs until it waits for the mutex
    EXPECT_FALSE(threadRead);
    EXPECT_FALSE(OSIsThreadTerminated(&thread));
    EXPECT_EQ(HostDVDGetTransferCount(), transfers);
    OSUnlockMutex(&MutexProbe::Mutex());
    // Unlocking lets the reader go on; the join waits until its read is done.
    ASSERT_TRUE(OSJoinThread(&thread, nullptr));
    EXPECT_TRUE(threadRead);
    // The reader's read is exactly one transfer.
    EXPECT_EQ(HostDVDGetTransferCount(), transfers + 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(threadBlock.bytes), 32), Pattern(40).substr(0, 32));
}
