/*
 * Checks the sound side of the console: the level-based sound heap and the reader that validates
 * an archive written by SoundArchiveWriter. It also covers the archive base class, which turns ids
 * into labels and stream ranges, and the sound system's output mode and remote speakers. Archive
 * tests build one small archive, hand it to the reader through Feed, which copies the header and
 * each block separately, and then query it. Fault tests write broken archives and expect each to
 * be refused with a warning naming the problem, with reports drained so each search sees only the
 * newest warning.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/SNDHost.h"
#include "Console/Host/WPADHost.h"
#include "Console/SND.h"
#include "ConsoleTest.h"
#include "tools/writers/SoundArchiveWriter.h"

namespace {

using snd::SoundHeap;
using snd::detail::SoundArchiveFileReader;

// The heap works in 32-byte blocks, so the buffer is aligned to 32 and expected addresses are
// exact offsets from its start.
struct alignas(32) HeapBuffer {
    unsigned char bytes[4096];
};

// What the heap's owners heard, in order.
std::vector<std::string> disposed;

// Disposal callback: records the owner's name and the block's rounded size, as in third:32.
void NoteDisposal(void*, u32 size, void* name) {
    disposed.push_back(std::string(static_cast<const char*>(name)) + ":" + std::to_string(size));
}

class SoundHeapTest : public ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        disposed.clear();
        // Each test gets a fresh heap over the whole 4096-byte buffer.
        ASSERT_TRUE(heap.Create(buffer.bytes, sizeof(buffer.bytes)));
    }

    HeapBuffer buffer;
    SoundHeap heap;
};

}  // namespace

TEST_F(SoundHeapTest, LevelsFreeWhatCameAfterThemNewestFirst) {
    char first[] = "first";
    char second[] = "second";
    char third[] = "third";
    // 100 takes 128 at offset 0, 40 takes 64 at 128, and 0 takes 32 at 192, for 224 bytes in all.
    // SaveState returns the new level, 1 and then 2.
    void* a = heap.Alloc(100, NoteDisposal, first);
    EXPECT_EQ(a, buffer.bytes);
    EXPECT_EQ(heap.SaveState(), 1);
    void* b = heap.Alloc(40, NoteDisposal, second);
    EXPECT_EQ(static_cast<unsigned char*>(b), buffer.bytes + 128);  // sizes rounded up to 32
    void* c = heap.Alloc(0, NoteDisposal, third);
    EXPECT_EQ(static_cast<unsigned char*>(c), buffer.bytes + 192);  // at least one block of 32
    EXPECT_EQ(heap.SaveState(), 2);
    EXPECT_EQ(heap.GetUsedSize(), 224u);

    heap.LoadState(5);  // above the current level: ignored
    EXPECT_EQ(heap.GetCurrentLevel(), 2);
    heap.LoadState(2);  // nothing came after level 2
    EXPECT_TRUE(disposed.empty());
    // Returning to level 1 frees the blocks made after it, newest first, and tells each owner its
    // rounded size. Used space drops to the first block's 128.
    heap.LoadState(1);
    EXPECT_EQ(disposed, (std::vector<std::string>{"third:32", "second:64"}));
    EXPECT_EQ(heap.GetUsedSize(), 128u);
    EXPECT_EQ(heap.GetCurrentLevel(), 1);
    // The space is handed out again from where the freed blocks began.
    EXPECT_EQ(static_cast<unsigned char*>(heap.Alloc(32, nullptr, nullptr)), buffer.bytes + 128);
    // Level 0 frees everything, including the block taken at 128 after level 1, which had no
    // callback, so first is noted last.
    heap.LoadState(0);
    EXPECT_EQ(disposed.back(), "first:128");
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.GetCurrentLevel(), 0);
}

TEST_F(SoundHeapTest, AllocationsThatDoNotFitAreRefused) {
    // 4010 rounds to 4032, leaving 4096 - 4032 = 64, so 96 cannot fit and 64 fills the heap
    // exactly.
    EXPECT_NE(heap.Alloc(4010, nullptr, nullptr), nullptr);  // 4,032 bytes
    EXPECT_EQ(heap.Alloc(96, nullptr, nullptr), nullptr);  // 64 bytes left
    EXPECT_NE(heap.Alloc(64, nullptr, nullptr), nullptr);
    EXPECT_EQ(heap.GetFreeSize(), 0u);
    EXPECT_EQ(heap.Alloc(0xFFFFFFFFu, nullptr, nullptr), nullptr);  // no overflow when rounding
}

TEST_F(SoundHeapTest, AnUnalignedBufferIsUsedFromItsFirstMultipleOf32) {
    SoundHeap other;
    EXPECT_FALSE(other.Create(nullptr, 4096));
    // At +3 the first multiple of 32 is +32, 29 bytes in. A 40-byte buffer leaves 11, less than a
    // block. A 100-byte buffer leaves 71, of which whole blocks give 64.
    EXPECT_FALSE(other.Create(buffer.bytes + 3, 40));  // 29 bytes skipped leave less than a block
    ASSERT_TRUE(other.Create(buffer.bytes + 3, 100));
    EXPECT_EQ(other.GetFreeSize(), 64u);
    EXPECT_EQ(other.Alloc(1, nullptr, nullptr), buffer.bytes + 32);
}

TEST_F(SoundHeapTest, ADestroyedHeapTellsEveryOwnerAndRefusesWork) {
    char name[] = "group";
    heap.Alloc(32, NoteDisposal, name);
    heap.SaveState();
    // Destroy calls every owner's callback despite the saved level and leaves the heap invalid.
    // Allocations then fail, SaveState returns -1 and the level reads 0.
    heap.Destroy();
    EXPECT_EQ(disposed, (std::vector<std::string>{"group:32"}));
    EXPECT_FALSE(heap.IsValid());
    EXPECT_EQ(heap.Alloc(32, nullptr, nullptr), nullptr);
    EXPECT_EQ(heap.SaveState(), -1);
    EXPECT_EQ(heap.GetCurrentLevel(), 0);
}

TEST_F(SoundHeapTest, LevelsAndBlocksAreBounded) {
    // Levels count from 1 to MAX_LEVELS, and one more save is refused with -1.
    for (int i = 1; i <= SoundHeap::MAX_LEVELS; ++i) {
        ASSERT_EQ(heap.SaveState(), i);
    }
    EXPECT_EQ(heap.SaveState(), -1);

    struct alignas(32) Large {
        unsigned char bytes[SoundHeap::MAX_BLOCKS * 64];
    };
    // Each one-byte allocation takes 32 bytes, so MAX_BLOCKS of them use half the buffer. The next
    // one is refused for lack of a table entry, not of space.
    std::vector<Large> large(1);
    SoundHeap roomy;
    ASSERT_TRUE(roomy.Create(large[0].bytes, sizeof(Large)));
    for (int i = 0; i < SoundHeap::MAX_BLOCKS; ++i) {
        ASSERT_NE(roomy.Alloc(1, nullptr, nullptr), nullptr);
    }
    EXPECT_EQ(roomy.Alloc(1, nullptr, nullptr), nullptr);  // the table is full, the buffer half used
    EXPECT_EQ(roomy.GetFreeSize(), SoundHeap::MAX_BLOCKS * 32u);
}

// ---- The archive's reader ---------------------------------------------------

namespace {

// Sound ids follow the order of adding: waves 0 to 2 and streams 3 and 4, the second stream kept
// in an external file. The groups are Shared (0) and Movement (1).
SoundArchiveWriter SmallArchive() {
    SoundArchiveWriter writer;
    writer.AddWave("WSD_BUTTON_CLICK", 150)
        .AddWave("WSD_SEAL_HAPPY0", 600)
        .AddWave("WSD_FOOTSTEP_GRASS_01", 250)
        .AddStream("STRM_KORVAL_INTRO", 2000, true, 4000)
        .AddStream("STRM_KORVAL_SEA", 1000, true, 4000, "STRM_KORVAL_SEA.stream")
        .AddGroup("Shared", {"WSD_BUTTON_CLICK", "WSD_SEAL_HAPPY0"})
        .AddGroup("Movement", {"WSD_FOOTSTEP_GRASS_01"});
    return writer;
}

// Hands a whole archive to the reader the way the disc archive does: the
// header, then each block as a copy of exactly its own bytes (so a read past
// a block's end is caught). False at the first refusal.
bool Feed(SoundArchiveFileReader& reader, const std::vector<uint8_t>& file, std::vector<std::vector<uint8_t>>& keep) {
    // Takes at most the first 64 bytes, so a file shorter than a header reaches Init short and is
    // refused there.
    std::vector<uint8_t> header(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(64, file.size())));
    if (!reader.Init(header.data(), static_cast<u32>(header.size()))) {
        return false;
    }
    // A header claiming more bytes than the file has is refused before any block is copied.
    if (reader.GetFileSize() > file.size()) {
        return false;
    }
    // Copies exactly one block into keep, which holds the copies for as long as the caller keeps
    // it.
    auto block = [&](u32 offset, u32 size) {
        keep.emplace_back(file.begin() + offset, file.begin() + offset + size);
        return keep.back().data();
    };
    // The info block goes first, and the label block is set only if the info block was accepted.
    return reader.SetInfoChunk(block(reader.GetInfoChunkOffset(), reader.GetInfoChunkSize()),
                               reader.GetInfoChunkSize()) &&
           reader.SetStringChunk(block(reader.GetLabelStringChunkOffset(), reader.GetLabelStringChunkSize()),
                                 reader.GetLabelStringChunkSize());
}

class SoundArchiveReaderTest : public ConsoleTest {};

}  // namespace

TEST_F(SoundArchiveReaderTest, AValidArchiveAnswersEveryQuery) {
    const SoundArchiveWriter writer = SmallArchive();
    SoundArchiveWriter::Layout layout;
    const std::vector<uint8_t> file = writer.Write(&layout);
    SoundArchiveFileReader reader;
    std::vector<std::vector<uint8_t>> keep;
    ASSERT_TRUE(Feed(reader, file, keep));
    EXPECT_TRUE(reader.IsAvailable());
    EXPECT_EQ(reader.GetFileSize(), file.size());
    EXPECT_EQ(reader.GetSoundCount(), 5u);
    EXPECT_EQ(reader.GetGroupCount(), 2u);
    EXPECT_EQ(reader.GetStreamBufferSize(), SoundArchiveWriter::DEFAULT_STREAM_BUFFER_SIZE);
    EXPECT_EQ(reader.GetDataChunkOffset() % 32, 0u);

    EXPECT_EQ(reader.FindSound("WSD_SEAL_HAPPY0"), 1u);
    EXPECT_EQ(reader.FindSound("wsd_seal_happy0"), snd::SoundArchive::INVALID_ID);  // labels are case-sensitive
    EXPECT_EQ(reader.FindSound("Shared"), snd::SoundArchive::INVALID_ID);           // a group, not a sound
    EXPECT_EQ(reader.FindGroup("Movement"), 1u);

    // A wave's data size follows its length: 600 ms gives 4800 bytes, 8 per millisecond in this
    // writer's output.
    const snd::detail::SoundInfo seal = reader.GetSoundInfo(1);
    EXPECT_EQ(seal.kind, snd::SoundArchive::SOUND_KIND_WAVE);
    EXPECT_FALSE(seal.loop);
    EXPECT_EQ(seal.lengthMs, 600u);
    EXPECT_EQ(seal.dataSize, 4800u);
    EXPECT_EQ(seal.dataOffset, layout.soundDataOffsets[1]);
    EXPECT_EQ(seal.externalFileLabel, snd::SoundArchive::INVALID_ID);
    // The external stream names its file by an index into the same label table that holds sound
    // and group labels.
    const snd::detail::SoundInfo sea = reader.GetSoundInfo(4);
    EXPECT_TRUE(sea.loop);
    EXPECT_EQ(sea.bytesPerSecond, 4000u);
    EXPECT_STREQ(reader.GetLabel(sea.externalFileLabel), "STRM_KORVAL_SEA.stream");

    const snd::detail::GroupInfo shared = reader.GetGroupInfo(0);
    EXPECT_STREQ(reader.GetLabel(shared.labelIndex), "Shared");
    ASSERT_EQ(shared.memberCount, 2u);
    // A group's members are memberCount entries of a shared list starting at firstMember; here
    // they are sounds 0 and 1.
    EXPECT_EQ(reader.GetGroupMember(shared.firstMember), 0u);
    EXPECT_EQ(reader.GetGroupMember(shared.firstMember + 1), 1u);
    EXPECT_EQ(shared.dataSize, layout.groupWindowSizes[0]);
    // The group's window holds its waves' filler bytes.
    const uint8_t* window = file.data() + reader.GetDataChunkOffset() + shared.dataOffset;
    // The window's offset is relative to the data block, so the data block's file offset is added
    // to find its bytes.
    EXPECT_EQ(window[0], SoundArchiveWriter::FillerByte(0, 0));
}

namespace {

struct FaultCase {
    SoundArchiveWriter::Fault fault;
    const char* reason;
};

// Lets googletest print a case as its fault number rather than as raw bytes.
void PrintTo(const FaultCase& value, std::ostream* out) { *out << "fault " << value.fault; }

class SoundArchiveFaultTest : public SoundArchiveReaderTest, public ::testing::WithParamInterface<FaultCase> {};

}  // namespace

// Every fault is refused with a warning naming it, and the reader is left
// unavailable; the sanitizers see that nothing is read outside the blocks.
TEST_P(SoundArchiveFaultTest, IsRefusedWithAWarning) {
    // Each parameter writes the archive with one fault. The reason is a fragment of the warning
    // the reader must give for it.
    const std::vector<uint8_t> file = SmallArchive().WriteWithFault(GetParam().fault);
    SoundArchiveFileReader reader;
    std::vector<std::vector<uint8_t>> keep;
    EXPECT_FALSE(Feed(reader, file, keep));
    EXPECT_FALSE(reader.IsAvailable());
    const std::string reports = Reports();
    EXPECT_NE(reports.find("Sound archive refused: "), std::string::npos) << reports;
    EXPECT_NE(reports.find(GetParam().reason), std::string::npos) << reports;
}

// The reasons quote the numbers each fault produces: for example, member 0 naming sound 5 when
// only ids 0 to 4 exist, or a 40-byte file where the header needs 64.
INSTANTIATE_TEST_SUITE_P(
    Faults, SoundArchiveFaultTest,
    ::testing::Values(FaultCase{SoundArchiveWriter::FAULT_TRUNCATED_HEADER, "the header needs 64 bytes, 40 are present"},
                      FaultCase{SoundArchiveWriter::FAULT_BAD_MAGIC, "bad magic"},
                      FaultCase{SoundArchiveWriter::FAULT_BLOCK_PAST_END, "the data block"},
                      FaultCase{SoundArchiveWriter::FAULT_LABEL_INDEX, "sound 0 names label 8"},
                      FaultCase{SoundArchiveWriter::FAULT_UNTERMINATED_LABEL, "label 7 has no terminator"},
                      FaultCase{SoundArchiveWriter::FAULT_GROUP_WINDOW, "group 0's window"},
                      FaultCase{SoundArchiveWriter::FAULT_MEMBER_INDEX, "member 0 names sound 5 of 5"},
                      FaultCase{SoundArchiveWriter::FAULT_COUNT_TOO_LARGE, "the info block holds"}));

TEST_F(SoundArchiveReaderTest, FieldsOutsideTheirRulesAreRefused) {
    SoundArchiveWriter::Layout layout;
    const std::vector<uint8_t> valid = SmallArchive().Write(&layout);
    struct Patch {
        u32 offset;
        u32 value;
        const char* reason;
    };
    // Each patch writes one big-endian 32-bit value over a valid archive, in the header or in a
    // record the layout locates. Group 1 has one member; moving its first member to 3 puts it past
    // the 3 members of both groups together (2 + 1).
    const Patch patches[] = {
        {4, 0x00020040, "version 2"},
        {12, 65, "the info block's offset 65"},
        {16, 2 * 1024 * 1024, "the info block (2097152 bytes at 64) ends past"},
        {layout.infoOffset + 12, 100, "a stream buffer of 100 bytes"},
        {layout.SoundRecord(0) + 4, 0x02000000, "sound 0 has kind 2"},
        {layout.SoundRecord(0) + 20, 0, "wave 0 names an external file"},
        {layout.SoundRecord(3) + 12, 8, "stream 3 starts at 8"},
        {layout.SoundRecord(1) + 16, 0x7FFFFFFF, "sound 1's data"},
        {layout.GroupRecord(1) + 12, 3, "group 1's members 3 to 4 lie past the 3 members"},
        {layout.labelOffset, 0x40000000, "labels do not fit"},
        {layout.labelOffset + 4, layout.labelSize, "label 0 starts at"},
    };
    for (const Patch& patch : patches) {
        std::vector<uint8_t> file = valid;
        StoreBE32(&file[patch.offset], patch.value);
        SoundArchiveFileReader reader;
        std::vector<std::vector<uint8_t>> keep;
        // Drains earlier reports, so the search below sees only this patch's warning.
        Reports();
        EXPECT_FALSE(Feed(reader, file, keep)) << patch.reason;
        EXPECT_NE(Reports().find(patch.reason), std::string::npos) << patch.reason;
    }
}

TEST_F(SoundArchiveReaderTest, BlocksOutOfOrderOrShortAreRefused) {
    const std::vector<uint8_t> file = SmallArchive().Write();
    SoundArchiveFileReader reader;
    // Blocks are accepted only after a header, and only at full size from a non-null pointer. The
    // reader becomes available once both the info and label blocks are in, and a new Init drops
    // them.
    EXPECT_FALSE(reader.SetInfoChunk(file.data(), static_cast<u32>(file.size())));  // before a header
    EXPECT_FALSE(reader.Init(nullptr, 64));
    ASSERT_TRUE(reader.Init(file.data(), 64));
    const u32 infoSize = reader.GetInfoChunkSize();
    EXPECT_FALSE(reader.SetInfoChunk(file.data() + reader.GetInfoChunkOffset(), infoSize - 32));
    EXPECT_FALSE(reader.SetInfoChunk(nullptr, infoSize));
    EXPECT_TRUE(reader.SetInfoChunk(file.data() + reader.GetInfoChunkOffset(), infoSize));
    EXPECT_FALSE(reader.IsAvailable());  // the labels are still missing
    EXPECT_TRUE(reader.SetStringChunk(file.data() + reader.GetLabelStringChunkOffset(),
                                      reader.GetLabelStringChunkSize()));
    EXPECT_TRUE(reader.IsAvailable());
    // A new header starts over.
    ASSERT_TRUE(reader.Init(file.data(), 64));
    EXPECT_FALSE(reader.IsAvailable());
}

// ---- The archive base class --------------------------------------------------

namespace {

// Records the streams the base class asks for instead of opening them.
class RecordingArchive : public snd::SoundArchive {
public:
    // File addresses are not needed here; 64 is the size of the buffers passed to the open calls
    // below.
    const void* detail_GetFileAddress(u32) const override { return nullptr; }
    const void* detail_GetWaveDataFileAddress(u32) const override { return nullptr; }
    int detail_GetRequiredStreamBufferSize() const override { return 64; }
    // Both openers record the range asked for and return null, so each stream open below leaves
    // one line in calls.
    ut::FileStream* OpenStream(void*, int, u32 begin, u32 length) const override {
        calls.push_back("archive " + std::to_string(begin) + " " + std::to_string(length));
        return nullptr;
    }
    ut::FileStream* OpenExtStream(void*, int, const char* path, u32 begin, u32 length) const override {
        calls.push_back(std::string(path) + " " + std::to_string(begin) + " " + std::to_string(length));
        return nullptr;
    }
    // Mutable because the openers it records from are const.
    mutable std::vector<std::string> calls;
};

}  // namespace

TEST_F(SoundArchiveReaderTest, TheArchiveOpensSoundsAndGroupsAtTheirWindows) {
    SoundArchiveWriter::Layout layout;
    const std::vector<uint8_t> file = SmallArchive().Write(&layout);
    SoundArchiveFileReader reader;
    std::vector<std::vector<uint8_t>> keep;
    ASSERT_TRUE(Feed(reader, file, keep));
    RecordingArchive archive;
    EXPECT_EQ(archive.ConvertLabelStringToSoundId("STRM_KORVAL_INTRO"), snd::SoundArchive::INVALID_ID);  // no reader
    archive.Setup(&reader);
    EXPECT_EQ(archive.ConvertLabelStringToSoundId("STRM_KORVAL_INTRO"), 3u);
    EXPECT_EQ(archive.ConvertLabelStringToSoundId(nullptr), snd::SoundArchive::INVALID_ID);
    EXPECT_STREQ(archive.GetSoundLabelString(2), "WSD_FOOTSTEP_GRASS_01");
    // Id 5 is one past the five sounds, so there is no label.
    EXPECT_EQ(archive.GetSoundLabelString(5), nullptr);
    EXPECT_STREQ(archive.GetGroupLabelString(1), "Movement");
    // The group comes first: sound 1 is in Shared but not in Movement, and group 2 does not exist.
    EXPECT_TRUE(archive.IsGroupMember(0, 1));
    EXPECT_FALSE(archive.IsGroupMember(1, 1));
    EXPECT_FALSE(archive.IsGroupMember(2, 1));

    char buffer[64];
    EXPECT_EQ(archive.detail_OpenSoundStream(0, buffer, 64), nullptr);  // a wave is not streamed
    // Stream 3 lies inside the archive. It opens at the data block's offset plus its own, for 2000
    // ms at 4000 bytes per second, which is 8000 bytes.
    archive.detail_OpenSoundStream(3, buffer, 64);
    archive.detail_OpenSoundStream(4, buffer, 64);  // external, no root: the name alone
    // With a root set, the external name is joined to it with a slash.
    archive.SetExternalFileRoot("wii/Sound");
    archive.detail_OpenSoundStream(4, buffer, 64);
    archive.detail_OpenGroupStream(1, buffer, 64);
    // The wave open added no line, so four calls are expected in order.
    const std::string intro = "archive " + std::to_string(layout.dataOffset + layout.soundDataOffsets[3]) + " 8000";
    const std::string movement = "archive " + std::to_string(layout.dataOffset + layout.groupWindowOffsets[1]) +
                                 " " + std::to_string(layout.groupWindowSizes[1]);
    EXPECT_EQ(archive.calls, (std::vector<std::string>{intro, "STRM_KORVAL_SEA.stream 0 4000",
                                                       "wii/Sound/STRM_KORVAL_SEA.stream 0 4000", movement}));

    // A 400-character root is cut to FILE_PATH_MAX - 1 characters, which leaves room for the
    // terminator. Shutdown makes the archive unavailable and empties the root.
    const std::string longRoot(400, 'r');
    archive.SetExternalFileRoot(longRoot.c_str());
    EXPECT_EQ(std::strlen(archive.GetExternalFileRoot()), static_cast<size_t>(snd::SoundArchive::FILE_PATH_MAX - 1));
    archive.Shutdown();
    EXPECT_FALSE(archive.IsAvailable());
    EXPECT_STREQ(archive.GetExternalFileRoot(), "");
}

// ---- Sound system, output mode, speakers ---------------------------------------

namespace {

class SoundSystemTest : public ConsoleTest {};

}  // namespace

TEST_F(SoundSystemTest, TheMixerStartsInTheOutputModeTheHostChose) {
    EXPECT_FALSE(snd::HostSNDIsAudioRunning());
    // The host chooses the mode the mixer starts in. Audio runs only between AXInit and AXQuit.
    snd::HostSNDSetStartOutputMode(snd::OUTPUT_MODE_SURROUND);
    AIInit(nullptr);
    AXInit();
    EXPECT_TRUE(snd::HostSNDIsAudioRunning());
    EXPECT_EQ(snd::AxManager::GetOutputMode(), snd::OUTPUT_MODE_SURROUND);
    snd::AxManager::SetOutputMode(snd::OUTPUT_MODE_DPL2);
    EXPECT_EQ(snd::AxManager::GetOutputMode(), snd::OUTPUT_MODE_DPL2);
    // Takes the sound thread's priority and then the disc thread's; the host records both.
    snd::SoundSystem::InitSoundSystem(4, 3);
    EXPECT_TRUE(snd::SoundSystem::IsInitializedSoundSystem());
    s32 soundThread = 0;
    s32 dvdThread = 0;
    snd::HostSNDGetThreadPriorities(soundThread, dvdThread);
    EXPECT_EQ(soundThread, 4);
    EXPECT_EQ(dvdThread, 3);
    snd::SoundSystem::ShutdownSoundSystem();
    AXQuit();
    EXPECT_FALSE(snd::HostSNDIsAudioRunning());
    EXPECT_FALSE(snd::SoundSystem::IsInitializedSoundSystem());
    // HostReset puts the output mode back to stereo.
    HostReset();
    EXPECT_EQ(snd::AxManager::GetOutputMode(), snd::OUTPUT_MODE_STEREO);
}

namespace {

// Starts at 1, so the callback's write of 0 can be seen.
s32 speakerResult = 1;
void NoteSpeaker(s32, s32 result) { speakerResult = result; }

}  // namespace

TEST_F(SoundSystemTest, ASpeakerIsAvailableOnceSetUpForAConnectedRemote) {
    snd::RemoteSpeaker& first = snd::RemoteSpeakerManager::GetRemoteSpeaker(0);
    snd::RemoteSpeaker& second = snd::RemoteSpeakerManager::GetRemoteSpeaker(1);
    EXPECT_EQ(first.GetState(), snd::RemoteSpeaker::STATE_OFF);
    EXPECT_FALSE(first.EnableOutput(true));  // not set up
    // Setup on connected remote 0 reports 0 to the callback and leaves state 4 with output
    // enabled.
    EXPECT_TRUE(first.Setup(NoteSpeaker));
    EXPECT_EQ(speakerResult, 0);
    EXPECT_EQ(first.GetState(), 4);
    EXPECT_TRUE(first.IsEnabledOutput());
    EXPECT_FALSE(first.IsPlaying());  // nothing plays on its line
    EXPECT_TRUE(first.EnableOutput(false));
    EXPECT_FALSE(first.IsEnabledOutput());

    // Setup fails while the remote is absent, and the state stays off. Marking it connected in the
    // host lets the same call succeed.
    EXPECT_FALSE(second.Setup(nullptr));  // remote 1 starts absent
    EXPECT_EQ(second.GetState(), snd::RemoteSpeaker::STATE_OFF);
    HostGetRemote(1).connected = true;
    EXPECT_TRUE(second.Setup(nullptr));

    // The host can force the speaker's state; at 7 the speaker is no longer available, and
    // Shutdown returns it to off.
    snd::HostSNDSetRemoteSpeakerState(0, 7);
    EXPECT_EQ(first.GetState(), 7);
    EXPECT_FALSE(first.IsAvailable());
    first.Shutdown(nullptr);
    EXPECT_EQ(first.GetState(), snd::RemoteSpeaker::STATE_OFF);
}
