/*
 * Tests of the console back end's start and end. They check the order of its reports, what Init
 * sets up and Exit takes down, when a remote's speaker counts as available, which library output
 * mode the console's sound setting chooses, and how the back end runs without an archive. Each
 * test starts from the fixture's own disc. Start writes the standard archive and calls the sample
 * manager's Init, and Samples()->Exit shuts the whole chain down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/Host/DVDHost.h"
#include "Console/Host/Host.h"
#include "Console/Host/WPADHost.h"
#include "SoundTest.h"

namespace {

class WiiSoundTest : public SoundTest {};

}  // namespace

TEST_F(WiiSoundTest, TheBackEndStartsAndEndsInItsOrder) {
    Start();
    Samples()->Exit();
    // The header and label sizes come from the loaded archive. The setup size is five stream
    // objects, each rounded up to a multiple of 32, so an object of 100 bytes would give 5 × 128 =
    // 640.
    const std::string expected =
        "Init SoundSystem!\n"
        "Init SoundSystem!\n"
        "KestrumDvdSoundArchive::LoadFileHeader()\n"
        "KestrumDvdSoundArchive::LoadFileHeader() End\n"
        "LoadSoundArchive: wii/Sound/SoundArchive.brsar\n"
        "HeaderSize: " +
        std::to_string(Sound()->GetArchive(0).soundArchive.GetHeaderSize()) +
        "\n"
        "LabelStringDataSize: " +
        std::to_string(Sound()->GetArchive(0).soundArchive.GetLabelStringDataSize()) +
        "\n"
        "Init Player...!\n"
        "SetupSize(MEM1): " +
        std::to_string(5 * ((KestrumDvdSoundArchive::STREAM_OBJECT_SIZE + 31) / 32 * 32)) +
        "\n"
        "StreamBufferSize(MEM2): 16384\n"
        "Ouput mode: Stereo\n"
        "WiiSound::Init done!\n"
        "SampleManager::Init done...\n"
        "!!! SoundEngine::Exit !!!!\n";
    // The memory areas' heaps may be made on the way; they are not the back end's.
    std::string reports = Reports();
    // Each "Create Heap " line is erased together with its newline, and the search starts again
    // from the front; a last line without a newline makes the count wrap, which erases to the end.
    for (size_t line = reports.find("Create Heap "); line != std::string::npos; line = reports.find("Create Heap ")) {
        reports.erase(line, reports.find('\n', line) + 1 - line);
    }
    EXPECT_EQ(reports, expected);
}

TEST_F(WiiSoundTest, InitSetsUpTheHardwareTheSystemTheHeapThePlayerAndTheSpeaker) {
    Start();
    EXPECT_TRUE(snd::HostSNDIsAudioRunning());
    EXPECT_TRUE(snd::SoundSystem::IsInitializedSoundSystem());
    s32 soundThread = 0;
    s32 dvdThread = 0;
    snd::HostSNDGetThreadPriorities(soundThread, dvdThread);
    // The test expects priority 4 for the sound thread and 3 for the disc thread.
    EXPECT_EQ(soundThread, 4);
    EXPECT_EQ(dvdThread, 3);
    EXPECT_TRUE(Sound()->GetHeap().IsValid());
    // The heap is still wholly free after Init.
    EXPECT_EQ(Sound()->GetHeap().GetFreeSize(), WiiSound::HEAP_SIZE);
    EXPECT_EQ(Sound()->GetArchiveCount(), 1);
    EXPECT_EQ(Sound()->GetPlayerCount(), 1);
    EXPECT_TRUE(Player().IsAvailable());
    // Remote 0 is available and enabled, while remote 1 is not available.
    EXPECT_TRUE(Sound()->IsRemoteAvailable(0));
    EXPECT_TRUE(Sound()->IsRemoteEnabled(0));
    EXPECT_FALSE(Sound()->IsRemoteAvailable(1));
    EXPECT_TRUE(Samples()->isInitialized);

    Samples()->Exit();
    EXPECT_FALSE(Samples()->isInitialized);
    EXPECT_FALSE(snd::HostSNDIsAudioRunning());
    EXPECT_FALSE(snd::SoundSystem::IsInitializedSoundSystem());
    EXPECT_FALSE(Sound()->GetHeap().IsValid());
    EXPECT_EQ(Sound()->GetPlayerCount(), 0);
    EXPECT_EQ(Sound()->GetArchiveCount(), 0);
    EXPECT_FALSE(Sound()->IsRemoteAvailable(0));
    // Exit also closes every disc file the back end opened.
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
    // A second Exit, after the first has taken everything down, must not fail.
    Sound()->Exit();  // again: nothing left to do
}

TEST_F(WiiSoundTest, ARemoteWithoutItsSpeakerIsNotAvailable) {
    // The remote's connection is cleared before Start.
    HostGetRemote(0).connected = false;
    Start();
    EXPECT_FALSE(Sound()->IsRemoteAvailable(0));
    snd::HostSNDSetRemoteSpeakerState(0, 4);
    EXPECT_TRUE(Sound()->IsRemoteAvailable(0));
    // Disabling changes only the enabled flag.
    Sound()->EnableRemote(0, false);
    EXPECT_FALSE(Sound()->IsRemoteEnabled(0));
}

namespace {

struct ModeCase {
    u8 soundMode;
    snd::OutputMode startMode;
    const char* line;         // the line printed, or a warning
    snd::OutputMode mode;     // the library's mode after Init
    bool mismatchWarning;
};

// Names each parameter in gtest's output by its console setting and its starting mode.
void PrintTo(const ModeCase& value, std::ostream* out) {
    *out << "sound mode " << static_cast<int>(value.soundMode) << " from library mode " << value.startMode;
}

class OutputModeTest : public WiiSoundTest, public ::testing::WithParamInterface<ModeCase> {};

}  // namespace

TEST_P(OutputModeTest, TheConsolesSettingChoosesTheLibrarysMode) {
    HostGetConfig().soundMode = GetParam().soundMode;
    snd::HostSNDSetStartOutputMode(GetParam().startMode);
    Start();
    const std::string reports = Reports();
    EXPECT_TRUE(Contains(reports, GetParam().line)) << reports;
    EXPECT_EQ(snd::AxManager::GetOutputMode(), GetParam().mode);
    // The mismatch warning is printed only when the library's starting mode differs from the mode
    // chosen.
    EXPECT_EQ(Contains(reports, "***WARNING: SoundSystem output doesn't match SCGetSoundMode: setting it manually\n"),
              GetParam().mismatchWarning);
}

// Settings 0, 1 and 2 give mono, stereo and the matrix-encoded mode, and any other value falls
// back to mono with a warning. With 255 from mono, the fallback matches the starting mode, so no
// mismatch warning is printed.
INSTANTIATE_TEST_SUITE_P(
    Modes, OutputModeTest,
    ::testing::Values(
        ModeCase{0, snd::OUTPUT_MODE_STEREO, "Ouput mode: Mono\n", snd::OUTPUT_MODE_MONO, true},
        ModeCase{0, snd::OUTPUT_MODE_MONO, "Ouput mode: Mono\n", snd::OUTPUT_MODE_MONO, false},
        ModeCase{1, snd::OUTPUT_MODE_STEREO, "Ouput mode: Stereo\n", snd::OUTPUT_MODE_STEREO, false},
        ModeCase{1, snd::OUTPUT_MODE_DPL2, "Ouput mode: Stereo\n", snd::OUTPUT_MODE_STEREO, true},
        // Surround means the matrix-encoded mode, never the plain surround one.
        ModeCase{2, snd::OUTPUT_MODE_SURROUND, "Ouput mode: Surround\n", snd::OUTPUT_MODE_DPL2, true},
        ModeCase{2, snd::OUTPUT_MODE_DPL2, "Ouput mode: Surround\n", snd::OUTPUT_MODE_DPL2, false},
        ModeCase{7, snd::OUTPUT_MODE_STEREO, "***WARNING: Unsupported output mode, fallback to mono\n",
                 snd::OUTPUT_MODE_MONO, true},
        ModeCase{255, snd::OUTPUT_MODE_MONO, "***WARNING: Unsupported output mode, fallback to mono\n",
                 snd::OUTPUT_MODE_MONO, false}));

// A disc without the archive: Init reports it and goes on without archive and
// player; every registration reports its label and every slot request gets null.
TEST_F(WiiSoundTest, WithoutAnArchiveTheBackEndRunsSilent) {
    // Init still succeeds when the archive is missing.
    ASSERT_TRUE(Samples()->Init(nullptr));
    const std::string reports = Reports();
    EXPECT_TRUE(Contains(reports, "Cannot find file wii/Sound/SoundArchive.brsar"));
    EXPECT_TRUE(Contains(reports, "***WARNING: WiiSound::Init: no sound archive (wii/Sound/SoundArchive.brsar)"));
    EXPECT_FALSE(Contains(reports, "LoadSoundArchive"));
    EXPECT_TRUE(Contains(reports, "Ouput mode: Stereo\nWiiSound::Init done!\nSampleManager::Init done...\n"));
    // The missing archive does not end the program.
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
    EXPECT_EQ(Sound()->GetPlayerCount(), 0);
    EXPECT_EQ(Sound()->GetHeap().GetFreeSize(), WiiSound::HEAP_SIZE);

    for (const char* label : {"WSD_BUTTON_CLICK", "WSD_SEAL_HAPPY0"}) {
        // Each registration fails and reports its label, and no slot is handed out for it.
        EXPECT_FALSE(Samples()->CreateSample(label, label, 0));
        EXPECT_TRUE(Contains(Reports(), std::string("!!!SOUNDWARNING!!! COULDN't load sample: ") + label));
        EXPECT_EQ(Samples()->FindFreeSample(label), nullptr);
    }
    // A slot set to a sound the player cannot start stays silent.
    Sample* slot = Sound()->FindFreeSample();
    ASSERT_NE(slot, nullptr);
    slot->SetId(0);
    slot->Play(false);
    EXPECT_FALSE(slot->IsPlaying());
    // Frames and Exit with such a slot leave the program running.
    Frames(2);
    Samples()->Exit();
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
}
