/*
 * Tests the default file reader over the disc host. SetUp resets the host, stops report echo,
 * captures reports and installs a temporary disc, and TearDown requires every opened disc file to
 * be closed. Put stores file bytes on that disc. The host's counters of transfers, transferred
 * bytes and polls let the tests check how reads are split, rounded and retried.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/DVD.h"
#include "Console/Host/DVDHost.h"
#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "ModelRuntime/File.h"
#include "ModelRuntime/FileReader.h"
#include "RigFiles.h"
#include "RuntimeTest.h"
#include "SampleRigTree.h"
#include "TempDisc.h"

namespace {

// The default reader on the disc stand-in, before the runtime host installs its own.
class PlatformFileReaderTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        HostReset();
        HostSetReportEcho(false);
        HostBeginReportCapture();
        disc.Use();
    }
    void TearDown() override {
        EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
        HostReset();
        RuntimeTest::TearDown();
    }

    void Put(const std::string& path, const std::vector<uint8_t>& bytes) { disc.Write(path, bytes); }

    TempDisc disc;
};

std::vector<uint8_t> Small() {
    const SmallRigTree tree;
    return tree.Write(tree.Options(32, false));
}

TEST_F(PlatformFileReaderTest, ReadsThroughTheDiscInTransfersRoundedUpTo32) {
    Put("models/small.rig", Small());
    rig::file* file = rig::ReadEntireFile("models/small.rig");
    ASSERT_NE(file, nullptr);
    // magic 32, header 116 -> 128, section 280 -> 288, fix-ups 96, marshalling 16 -> 32
    EXPECT_EQ(HostDVDGetBytesTransferred(), 32u + 128u + 288u + 96u + 32u);
    // One transfer for each of the five parts: magic, header, section, fix-ups and marshalling.
    EXPECT_EQ(HostDVDGetTransferCount(), 5);
    rig::FreeFile(file);

    // Larger reads go through the 1,024-byte bounce buffer in pieces.
    const SampleRigTree sample;
    const std::vector<uint8_t> bytes = sample.Write(sample.Options(64, true));
    Put("models/sample.rig", bytes);
    HostResetDVD();
    file = rig::ReadEntireFile("models/sample.rig");
    ASSERT_NE(file, nullptr);
    // Every transfer is rounded to 32 bytes, and none is larger than the 1,024-byte buffer, so
    // there are more transfers than whole kilobytes in the file.
    EXPECT_EQ(HostDVDGetBytesTransferred() % 32, 0u);
    EXPECT_GE(static_cast<uint64_t>(HostDVDGetTransferCount()) * 1024, HostDVDGetBytesTransferred());
    EXPECT_GT(HostDVDGetTransferCount(), static_cast<int>(bytes.size() / 1024));
    rig::FreeFile(file);
}

TEST_F(PlatformFileReaderTest, DriveStatesEitherKeepTheReaderPollingOrEndTheRead) {
    Put("small.rig", Small());
    // Each state is reported for three polls before the drive settles, so a read that then
    // succeeds needs at least four polls.
    for (s32 state : {DVD_STATE_BUSY, 2, 12, 40, -2}) {
        HostResetDVD();
        HostDVDScriptDriveState(state, 3);
        rig::file* file = rig::ReadEntireFile("small.rig");
        EXPECT_NE(file, nullptr) << state;
        EXPECT_GE(HostDVDGetPollCount(), 4) << state;
        rig::FreeFile(file);
    }
    EXPECT_EQ(Errors(), 0);
    for (s32 state :
         {DVD_STATE_FATAL_ERROR, 3, DVD_STATE_NO_DISK, DVD_STATE_COVER_OPEN, DVD_STATE_WRONG_DISK, DVD_STATE_RETRY}) {
        // Messages are cleared for each state, so every state must produce its own single error.
        messages.clear();
        HostResetDVD();
        // These states end the read at its first part, with one error and a null file.
        HostDVDScriptDriveState(state, 1);
        EXPECT_EQ(rig::ReadEntireFile("small.rig"), nullptr) << state;
        EXPECT_EQ(Errors("Unable to read magic value"), 1) << state;
    }
}

TEST_F(PlatformFileReaderTest, AMissingFileIsReportedByTheDiscCallAndTheLoader) {
    EXPECT_EQ(rig::ReadEntireFile("models/none.rig"), nullptr);
    // A missing file gives one warning from the disc open and one error from the loader.
    EXPECT_EQ(Count(") : DVDOpen failed", rig::WarningLogMessage), 1);
    EXPECT_EQ(Errors("Unable to open models/none.rig for reading"), 1);
    EXPECT_EQ(rig::ReadEntireFile(nullptr), nullptr);
    EXPECT_EQ(Errors("FileName is not allowed to be 0"), 1);
}

// A failed close only warns; the file that was already read is still returned.
TEST_F(PlatformFileReaderTest, AFailedCloseIsReported) {
    Put("small.rig", Small());
    HostDVDFailNextClose();
    rig::file* file = rig::ReadEntireFile("small.rig");
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(Count(") : DVDClose failed", rig::WarningLogMessage), 1);
    rig::FreeFile(file);
}

TEST_F(PlatformFileReaderTest, AnOffsetTheDriveCannotReadFailsTheRead) {
    const SmallRigTree tree;
    rigw::Options options = tree.Options(32, false);
    rigw::Layout layout;
    tree.Write(options, &layout);
    // Moves the section's data 2 bytes off its true start and shrinks the size by 4, giving an
    // offset the drive refuses.
    options.corruption.sectionWords[{0, 1}] = layout.sections[0].dataOffset + 2;  // DataOffset
    options.corruption.sectionWords[{0, 2}] = layout.sections[0].dataSize - 4;
    Put("odd.rig", tree.Write(options));
    EXPECT_EQ(rig::ReadEntireFile("odd.rig"), nullptr);
    EXPECT_EQ(Errors("Unable to read section 0"), 1);
}

TEST_F(PlatformFileReaderTest, TheDefaultOpenCallbackCanBeReplaced) {
    // Statics, because the callback is a captureless lambda that can only reach storage with
    // static duration.
    static std::vector<uint8_t> bytes;
    static MemoryReader* reader;
    bytes = Small();
    MemoryReader memory(bytes);
    reader = &memory;
    rig::SetDefaultFileReaderOpenCallback(
        [](const char*, int32_t, const char*) -> rig::file_reader* { return &reader->reader; });
    rig::file* file = rig::ReadEntireFile("anything");
    ASSERT_NE(file, nullptr);
    // The loader closes the supplied reader exactly once, and no disc transfer happens.
    EXPECT_EQ(memory.closes, 1);
    EXPECT_EQ(HostDVDGetTransferCount(), 0);
    rig::FreeFile(file);
    // No platform writer is available, so the call returns null.
    EXPECT_EQ(rig::CreatePlatformFileWriter("test", 1, "out.rig"), nullptr);
}

}  // namespace
