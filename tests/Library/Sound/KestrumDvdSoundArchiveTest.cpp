/*
 * Tests the disc sound archive on archives built by the suite's writer. The cases cover opening
 * and the external-file root taken from the archive's path, and warnings for missing files. They
 * also cover size checks on the header and label buffers, stream objects built in place in a
 * caller's buffer, and streams over an archived sound, an external file and a group. Damaged
 * archives must be refused both by Open and through the whole sound back end. The Load helper
 * keeps the back end's order of calls: Open, then LoadHeader, then LoadLabelStringData; the tests
 * expect IsAvailable to be true once both loads succeed and false while either has failed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/Host/DVDHost.h"
#include "Console/Host/Host.h"
#include "Library/Sound/wii/KestrumDvdSoundArchive.h"
#include "SoundTest.h"

namespace {

// Aligned to 32 bytes for the stream's buffer rule; 8,192 bytes is the largest read requested, on
// the external stream.
struct alignas(32) Buffer {
    unsigned char bytes[8192];
};

class KestrumDvdSoundArchiveTest : public SoundTest {
protected:
    // Opens the archive and loads both blocks, as the back end does.
    bool Load(KestrumDvdSoundArchive& archive, const char* path = WiiSound::ARCHIVE_PATH) {
        // The && chain stops at the first failure, so a failed Open skips both loads.
        return archive.Open(path) && archive.LoadHeader(info.bytes, sizeof(info.bytes)) &&
               archive.LoadLabelStringData(labels.bytes, sizeof(labels.bytes));
    }

    Buffer info;
    Buffer labels;
    Buffer streamObject;
    Buffer data;
};

}  // namespace

TEST_F(KestrumDvdSoundArchiveTest, OpeningReadsTheHeaderAndSetsTheExternalRoot) {
    WriteArchive(StandardArchive());
    KestrumDvdSoundArchive archive;
    ASSERT_TRUE(Load(archive));
    EXPECT_TRUE(archive.IsOpen());
    EXPECT_TRUE(archive.IsAvailable());
    // The root is the directory part of the archive's path.
    EXPECT_STREQ(archive.GetExternalFileRoot(), "wii/Sound");
    const std::string reports = Reports();
    // The header load is reported as a begin and end pair.
    EXPECT_TRUE(Contains(reports, "KestrumDvdSoundArchive::LoadFileHeader()\nKestrumDvdSoundArchive::LoadFileHeader() End\n"))
        << reports;
    // Looking up a label needs the label strings loaded by Load.
    EXPECT_EQ(archive.ConvertLabelStringToSoundId("STRM_KORVAL_INTRO"), 5u);
    // The header size is a multiple of 32, matching the stream's 32-byte length rule.
    EXPECT_EQ(archive.GetHeaderSize() % 32, 0u);
    EXPECT_EQ(archive.detail_GetRequiredStreamBufferSize(), KestrumDvdSoundArchive::STREAM_OBJECT_SIZE);
    archive.Close();
    // Close makes the archive unavailable and closes its file, so no file stays open.
    EXPECT_FALSE(archive.IsAvailable());
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);

    // A backslash separates too; a path without a separator sets no root.
    KestrumDvdSoundArchive other;
    // With backslashes as separators, the root keeps the backslash form.
    ASSERT_TRUE(Load(other, "wii\\Sound\\SoundArchive.brsar"));
    EXPECT_STREQ(other.GetExternalFileRoot(), "wii\\Sound");
    disc.Write("Root.brsar", StandardArchive().Write());
    KestrumDvdSoundArchive atRoot;
    ASSERT_TRUE(Load(atRoot, "Root.brsar"));
    // A file at the disc's root has no separator in its path, so the root is empty.
    EXPECT_STREQ(atRoot.GetExternalFileRoot(), "");
}

TEST_F(KestrumDvdSoundArchiveTest, OpeningProblemsAreWarningsAndFalse) {
    KestrumDvdSoundArchive archive;
    EXPECT_FALSE(archive.Open("wii/Sound/missing.brsar"));
    EXPECT_TRUE(Contains(Reports(), "Cannot find file wii/Sound/missing.brsar"));
    // 999 is an entry number that opens nothing; both failures are warnings, not panics.
    EXPECT_FALSE(archive.Open(999));
    EXPECT_TRUE(Contains(Reports(), "Cannot open file 999"));
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);

    // Loading before the archive is open breaks the contract.
    EXPECT_FALSE(archive.LoadHeader(info.bytes, sizeof(info.bytes)));
    EXPECT_EQ(HostGetFatalText(), "Failed assertion mOpen");
}

TEST_F(KestrumDvdSoundArchiveTest, BuffersSmallerThanTheirBlocksAreRefused) {
    WriteArchive(StandardArchive());
    KestrumDvdSoundArchive archive;
    ASSERT_TRUE(archive.Open(WiiSound::ARCHIVE_PATH));
    // One byte short is refused with a warning; the loads at the exact sizes then succeed and make
    // the archive available.
    EXPECT_FALSE(archive.LoadHeader(info.bytes, archive.GetHeaderSize() - 1));
    EXPECT_TRUE(Contains(Reports(), "DvdSoundArchive::LoadHeader buffer size is too small."));
    EXPECT_FALSE(archive.LoadLabelStringData(labels.bytes, archive.GetLabelStringDataSize() - 1));
    EXPECT_TRUE(Contains(Reports(), "DvdSoundArchive::LoadLabelStringData buffer size is too small."));
    EXPECT_FALSE(archive.IsAvailable());
    EXPECT_TRUE(archive.LoadHeader(info.bytes, archive.GetHeaderSize()));
    EXPECT_TRUE(archive.LoadLabelStringData(labels.bytes, archive.GetLabelStringDataSize()));
    EXPECT_TRUE(archive.IsAvailable());
}

// The size compared is that of the larger window stream on this host: one
// byte less than it gets no stream.
TEST_F(KestrumDvdSoundArchiveTest, AStreamNeedsABufferOfOneStreamObject) {
    WriteArchive(StandardArchive());
    KestrumDvdSoundArchive archive;
    // Before the archive is loaded, even a full-size buffer gets no stream.
    EXPECT_EQ(archive.OpenStream(streamObject.bytes, KestrumDvdSoundArchive::STREAM_OBJECT_SIZE, 0, 32), nullptr);
    ASSERT_TRUE(Load(archive));
    const int size = KestrumDvdSoundArchive::STREAM_OBJECT_SIZE;
    EXPECT_EQ(archive.OpenStream(streamObject.bytes, size - 1, 0, 32), nullptr);
    EXPECT_EQ(archive.OpenExtStream(streamObject.bytes, size - 1, "wii/Sound/STRM_KORVAL_SEA.stream", 0, 32), nullptr);
    EXPECT_EQ(archive.OpenStream(streamObject.bytes + 8, size, 0, 32), nullptr);  // not aligned for the object
    // A window of 32 bytes at offset 64 inside the archive.
    ut::FileStream* stream = archive.OpenStream(streamObject.bytes, size, 64, 32);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(static_cast<void*>(stream), static_cast<void*>(streamObject.bytes));  // built in place
    EXPECT_EQ(stream->GetSize(), 32u);
    // The object was built in the caller's buffer, so it is ended by an explicit destructor call,
    // with no delete.
    stream->~FileStream();
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
}

TEST_F(KestrumDvdSoundArchiveTest, SoundsAndGroupsReadTheirOwnBytes) {
    const SoundArchiveWriter writer = StandardArchive();
    SoundArchiveWriter::Layout layout;
    // The layout records the positions the writer chose, such as each group's window size.
    writer.Write(&layout);
    WriteArchive(writer);
    KestrumDvdSoundArchive archive;
    ASSERT_TRUE(Load(archive));
    const int size = KestrumDvdSoundArchive::STREAM_OBJECT_SIZE;

    // A stream inside the archive.
    ut::FileStream* intro = archive.detail_OpenSoundStream(5, streamObject.bytes, size);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->GetSize(), 8000u);
    EXPECT_EQ(intro->Read(data.bytes, 64), 64);
    EXPECT_EQ(data.bytes[0], SoundArchiveWriter::FillerByte(5, 0));
    EXPECT_EQ(data.bytes[63], SoundArchiveWriter::FillerByte(5, 63));
    intro->~FileStream();

    // The external file beside the archive, through the library's locked stream.
    ut::FileStream* sea = archive.detail_OpenSoundStream(7, streamObject.bytes, size);
    ASSERT_NE(sea, nullptr);
    EXPECT_TRUE(sea->GetRuntimeTypeInfo()->IsDerivedFrom(&ut::DvdLockedFileStream::typeInfo));
    EXPECT_EQ(sea->Read(data.bytes, 8192), 4000);  // 4,000 bytes are already a multiple of 32
    EXPECT_EQ(data.bytes[3999], SoundArchiveWriter::FillerByte(7, 3999));
    EXPECT_EQ(sea->Tell(), 4000u);
    sea->~FileStream();
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);  // the archive's own

    // A group's window.
    ut::FileStream* shared = archive.detail_OpenGroupStream(0, streamObject.bytes, size);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetSize(), layout.groupWindowSizes[0]);
    EXPECT_EQ(shared->Read(data.bytes, 32), 32);
    EXPECT_EQ(data.bytes[0], SoundArchiveWriter::FillerByte(0, 0));
    shared->~FileStream();
}

TEST_F(KestrumDvdSoundArchiveTest, AnExternalFileThatIsMissingOrTooSmallIsAWarning) {
    WriteArchive(StandardArchive());
    KestrumDvdSoundArchive archive;
    ASSERT_TRUE(Load(archive));
    const int size = KestrumDvdSoundArchive::STREAM_OBJECT_SIZE;
    // A missing external file gives a warning and a null stream.
    EXPECT_EQ(archive.OpenExtStream(streamObject.bytes, size, "wii/Sound/none.stream", 0, 32), nullptr);
    EXPECT_TRUE(Contains(Reports(), "OpenExtStream: Cannot open file \"wii/Sound/none.stream\""));
    // A 100-byte file replaces the external stream, which needs 4,000 bytes, so its window cannot
    // fit.
    disc.Write("wii/Sound/STRM_KORVAL_SEA.stream", std::string(100, 'x'));
    EXPECT_EQ(archive.detail_OpenSoundStream(7, streamObject.bytes, size), nullptr);
    EXPECT_TRUE(Contains(Reports(), "a window of 4000 bytes is larger than"));
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);  // refused, not a contract broken
    // Only the archive's file stays open; the refused external file is not left open.
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);
}

namespace {

// A writer fault paired with a part of the warning it must cause.
struct BadArchiveCase {
    SoundArchiveWriter::Fault fault;
    const char* reason;
};

// Prints the case by its fault so test names in the output stay readable.
void PrintTo(const BadArchiveCase& value, std::ostream* out) { *out << "fault " << value.fault; }

class BadArchiveTest : public KestrumDvdSoundArchiveTest, public ::testing::WithParamInterface<BadArchiveCase> {};

}  // namespace

// A bad archive is refused with a warning; the back end then runs without
// labels: every registration reports its label and nothing crashes.
TEST_P(BadArchiveTest, IsRefusedAndTheBackEndRunsWithoutLabels) {
    // The whole back end initialises on the damaged archive: Init still succeeds, but no archive
    // or player is registered and the archive's file is closed.
    disc.Write(WiiSound::ARCHIVE_PATH, StandardArchive().WriteWithFault(GetParam().fault));
    ASSERT_TRUE(Samples()->Init(nullptr));
    const std::string reports = Reports();
    EXPECT_TRUE(Contains(reports, GetParam().reason)) << reports;
    EXPECT_TRUE(Contains(reports, "no sound archive")) << reports;
    EXPECT_FALSE(Contains(reports, "Init Player...!"));
    EXPECT_TRUE(Contains(reports, "WiiSound::Init done!"));
    EXPECT_EQ(Sound()->GetArchiveCount(), 0);
    EXPECT_EQ(Sound()->GetPlayerCount(), 0);
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);

    // Each later request reports the name it could not load and returns nothing.
    EXPECT_FALSE(Samples()->CreateSample("click", "WSD_BUTTON_CLICK", 0));
    EXPECT_TRUE(Contains(Reports(), "!!!SOUNDWARNING!!! COULDN't load sample: WSD_BUTTON_CLICK\n"));
    EXPECT_EQ(Samples()->FindFreeSample("click"), nullptr);
    EXPECT_EQ(Samples()->CreateAudioStream("STRM_KORVAL_INTRO"), nullptr);
    Samples()->LoadGroup("Shared");
    EXPECT_TRUE(Contains(Reports(), "!!!WARNING!!! Couldn't load group: Shared\nHeapLevel: 1\n"));
    // A few frames run with no archive, and no panic may follow.
    Frames(3);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
}

// One run of the test for each writer fault.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadArchiveTest,
    ::testing::Values(BadArchiveCase{SoundArchiveWriter::FAULT_TRUNCATED_HEADER, "the header needs 64 bytes, 40"},
                      BadArchiveCase{SoundArchiveWriter::FAULT_BAD_MAGIC, "bad magic"},
                      BadArchiveCase{SoundArchiveWriter::FAULT_BLOCK_PAST_END, "the data block"},
                      BadArchiveCase{SoundArchiveWriter::FAULT_LABEL_INDEX, "sound 0 names label"},
                      BadArchiveCase{SoundArchiveWriter::FAULT_UNTERMINATED_LABEL, "has no terminator"},
                      BadArchiveCase{SoundArchiveWriter::FAULT_GROUP_WINDOW, "group 0's window"},
                      BadArchiveCase{SoundArchiveWriter::FAULT_MEMBER_INDEX, "member 0 names sound"},
                      BadArchiveCase{SoundArchiveWriter::FAULT_COUNT_TOO_LARGE, "the info block holds"}));

TEST_F(KestrumDvdSoundArchiveTest, AnArchiveCutShortIsRefused) {
    std::vector<uint8_t> file = StandardArchive().Write();
    // Half the file is kept, so the blocks the header names reach past its end.
    file.resize(file.size() / 2);
    disc.Write(WiiSound::ARCHIVE_PATH, file);
    KestrumDvdSoundArchive archive;
    EXPECT_FALSE(archive.Open(WiiSound::ARCHIVE_PATH));
    const std::string reports = Reports();
    EXPECT_TRUE(Contains(reports, "the header claims")) << reports;
    EXPECT_TRUE(Contains(reports, "Cannot load header"));
    EXPECT_FALSE(archive.IsOpen());
    // A refused Open leaves the archive closed and its file shut.
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);

    disc.Write(WiiSound::ARCHIVE_PATH, std::string());  // an empty file
    EXPECT_FALSE(archive.Open(WiiSound::ARCHIVE_PATH));
    // An empty file is checked against the 64-byte minimum header size.
    EXPECT_TRUE(Contains(Reports(), "the header needs 64 bytes, 0 are present"));
}
