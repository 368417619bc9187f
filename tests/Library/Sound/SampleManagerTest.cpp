/*
 * Tests the sample manager: names registered with reference counts, the fixed set of playable
 * slots and how a slot is taken when all of them are busy, groups loaded onto numbered heap
 * levels, mutes from the Home-button menu and from the engine, and music streams. The fixture
 * starts sound and drains the startup reports and host logs, so each test sees only the messages
 * it caused itself. Helpers register and play a label in a free slot, and open and close the
 * Home-button menu built from the sample disc's data. Reports(), EventTexts() and Live() read back
 * what the host sound layer recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/HBM.h"
#include "Console/Host/DVDHost.h"
#include "Console/Host/HBMHost.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Input/wii/WiiInput.h"
#include "SampleDiscFiles.h"
#include "SoundTest.h"

namespace {

class SampleManagerTest : public SoundTest {
protected:
    // Draining Reports() and the host logs after Start() keeps startup messages out of every later
    // EXPECT_EQ on Reports() or on the event list.
    void SetUp() override {
        SoundTest::SetUp();
        Start();
        Reports();
        snd::HostSNDClearLogs();
    }

    // A registered sample of the label in a free slot, started.
    Sample* Play(const char* label, bool loop = false) {
        // The label doubles as the registered name, so FindFreeSample finds it by the same string;
        // when no slot can be handed out the result is null and nothing is played.
        Samples()->CreateSample(label, label, 0);
        Sample* slot = Samples()->FindFreeSample(label);
        if (slot) {
            slot->Play(loop);
        }
        return slot;
    }

    // The Home-button menu, read from the sample disc's data and opened.
    void OpenMenu() {
        // A failing ASSERT here leaves only this helper, not the calling test; gtest still marks
        // the test failed, but the caller's next lines run.
        ASSERT_EQ(CopySampleDiscFolder(disc, "wii/homebutton"), 10);
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        WiiInput::Instance()->Init();
        WiiInput::Instance()->Update(static_cast<float>(FRAME));
        // Init, Enable and Show run in that order, and the menu must report itself shown before a
        // test relies on its mutes.
        HomeButton::Instance()->Init();
        HomeButton::Instance()->Enable();
        HomeButton::Instance()->Show();
        ASSERT_TRUE(HomeButton::Instance()->IsShown());
    }

    // Back to the game: frames until the menu has closed.
    void CloseMenu() {
        // Selecting the Home button starts the close, which takes frames to finish; at most 60 are
        // run, stopping as soon as the menu is hidden.
        HostHBMSelect(HBM_SELECT_HOMEBTN);
        for (int i = 0; i < 60 && HomeButton::Instance()->IsShown(); ++i) {
            Frame();
        }
        ASSERT_FALSE(HomeButton::Instance()->IsShown());
    }

    // Seconds to OS ticks, so elapsed times compare exactly: after Frame(0.1) a slot's elapsed
    // time reads Ticks(0.1).
    static OSTime Ticks(double seconds) { return OSSecondsToTicks(seconds); }
};

}  // namespace

// ---- Registration -------------------------------------------------------------

TEST_F(SampleManagerTest, ANameIsRegisteredUntilItsLastReferenceGoes) {
    // The same name created twice succeeds both times and counts two references: the first unload
    // leaves it registered, the second removes it, and a third on the now-unknown name adds no
    // report.
    EXPECT_TRUE(Samples()->CreateSample("click", "WSD_BUTTON_CLICK", 0));
    EXPECT_TRUE(Samples()->CreateSample("click", "WSD_BUTTON_CLICK", 0));
    Samples()->UnloadSample("click");
    EXPECT_TRUE(Samples()->IsRegistered("click"));
    Samples()->UnloadSample("click");
    EXPECT_FALSE(Samples()->IsRegistered("click"));
    Samples()->UnloadSample("click");  // unknown names are ignored
    EXPECT_EQ(Reports(), "");

    // A label missing from the archive fails with a warning and leaves the name unregistered, so a
    // later FindFreeSample on it returns null and reports an error.
    EXPECT_FALSE(Samples()->CreateSample("quack", "WSD_DUCK", 0));
    EXPECT_EQ(Reports(), "!!!SOUNDWARNING!!! COULDN't load sample: WSD_DUCK\n");
    EXPECT_FALSE(Samples()->CreateSample("click", "wsd_button_click", 0));  // labels are case-sensitive
    EXPECT_EQ(Samples()->FindFreeSample("quack"), nullptr);
    EXPECT_TRUE(Contains(Reports(), "Error: sample could not be found quack\n"));
}

TEST_F(SampleManagerTest, AStreamingSampleIsCheckedButNotRegistered) {
    EXPECT_TRUE(Samples()->CreateSample("music", "STRM_KORVAL_INTRO", SampleManager::FLAG_STREAMING));
    EXPECT_FALSE(Samples()->IsRegistered("music"));
    EXPECT_TRUE(Samples()->streams.empty());
    EXPECT_FALSE(Samples()->CreateSample("music", "STRM_NONE", SampleManager::FLAG_STREAMING));
    EXPECT_EQ(Reports(), "Error: music could not be found STRM_NONE\n");
}

TEST_F(SampleManagerTest, AFullMappingRefusesANameAndLosesNothing) {
    // Fills the name mapping with MAPPING_SIZE distinct names, all of them mapped to one label.
    for (int i = 0; i < SampleManager::MAPPING_SIZE; ++i) {
        ASSERT_TRUE(Samples()->CreateSample(("sample" + std::to_string(i)).c_str(), "WSD_BUTTON_CLICK", 0)) << i;
    }
    // One more distinct name hits the table-full error. The loop after it shows that the failed
    // add dropped none of the earlier names.
    EXPECT_FALSE(Samples()->CreateSample("one too many", "WSD_BUTTON_CLICK", 0));
    EXPECT_EQ(Reports(), "***ERROR: HashTable::Add - table of 512 entries is full\n");
    EXPECT_FALSE(Samples()->IsRegistered("one too many"));
    for (int i = 0; i < SampleManager::MAPPING_SIZE; ++i) {
        ASSERT_TRUE(Samples()->IsRegistered(("sample" + std::to_string(i)).c_str())) << i;
    }
    // A known name still counts its references.
    EXPECT_TRUE(Samples()->CreateSample("sample7", "WSD_BUTTON_CLICK", 0));
}

// ---- Slots ------------------------------------------------------------------------

TEST_F(SampleManagerTest, AThirteenthOneShotStopsSlotZerosSoundAndTakesItsSlot) {
    // Play hands out slot 0, 1, 2 and on in order. Each slot still holds a 600 ms one-shot when
    // the next one is taken, so all WiiSound::SAMPLE_COUNT slots are busy.
    Samples()->LoadGroup("Shared");
    for (int i = 0; i < WiiSound::SAMPLE_COUNT; ++i) {
        Sample* slot = Play("WSD_SEAL_HAPPY0");
        ASSERT_EQ(slot, &Sound()->GetSample(i));
        ASSERT_TRUE(slot->IsPlaying());
    }
    // Kept so the test can show that the record freed by the steal is the one reused.
    const snd::BasicSound* first = Sound()->GetSample(0).soundHandle.detail_GetAttachedSound();
    // Earlier reports and events are drained so that only the steal is checked.
    Reports();
    snd::HostSNDClearLogs();
    // With every slot busy with a one-shot, FindFreeSample stops slot 0's sound and returns slot
    // 0. The stop is recorded and 11 of the 12 sounds stay live; playing the slot again brings the
    // count back to 12.
    Sample* thirteenth = Samples()->FindFreeSample("WSD_SEAL_HAPPY0");
    EXPECT_EQ(thirteenth, &Sound()->GetSample(0));
    EXPECT_EQ(Reports(), "No free sample found => Stop a playing one...!\nWARNING SAMPLE PROBLEM!!!\n");
    EXPECT_FALSE(thirteenth->soundHandle.IsAttachedSound());
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"stop WSD_SEAL_HAPPY0"}));
    EXPECT_EQ(snd::HostSNDGetLiveSounds().size(), 11u);
    thirteenth->Play(false);
    EXPECT_EQ(thirteenth->soundHandle.detail_GetAttachedSound(), first);  // the freed record is used again
    EXPECT_EQ(snd::HostSNDGetLiveSounds().size(), 12u);
}

TEST_F(SampleManagerTest, TwelveLoopingSlotsHandNoneOut) {
    Samples()->LoadGroup("Shared");
    for (int i = 0; i < WiiSound::SAMPLE_COUNT; ++i) {
        // Every slot now holds a looping sample, and a loop is never stopped to make room. The
        // search reports but returns null, and all 12 sounds stay live.
        ASSERT_NE(Play("WSD_BG_BOAT_IDLE_STEREO", true), nullptr);
    }
    Reports();
    EXPECT_EQ(Samples()->FindFreeSample("WSD_BG_BOAT_IDLE_STEREO"), nullptr);
    EXPECT_EQ(Reports(), "No free sample found => Stop a playing one...!\n");
    EXPECT_EQ(snd::HostSNDGetLiveSounds().size(), 12u);
}

TEST_F(SampleManagerTest, AOneShotFreesItsSlotOnceItsLengthHasRun) {
    Samples()->LoadGroup("Shared");
    // The first Frame(0.1) leaves the 150 ms click playing with exactly 0.1 s elapsed. The second
    // one takes it to 0.2 s, past its end: the end event is recorded and slot 0 is free again.
    Sample* slot = Play("WSD_BUTTON_CLICK");  // 150 ms
    ASSERT_EQ(slot, &Sound()->GetSample(0));
    Frame(0.1);
    EXPECT_TRUE(slot->IsPlaying());
    EXPECT_EQ(Live(slot->soundHandle).elapsed, Ticks(0.1));
    Frame(0.1);
    EXPECT_FALSE(slot->IsPlaying());
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"start WSD_BUTTON_CLICK", "end WSD_BUTTON_CLICK"}));
    EXPECT_EQ(Samples()->FindFreeSample("WSD_BUTTON_CLICK"), slot);
}

TEST_F(SampleManagerTest, TwoUpdatesInOneFrameDoNotDoubleTheTime) {
    Samples()->LoadGroup("Shared");
    Sample* slot = Play("WSD_SEAL_HAPPY0");
    // Time advances once per frame. A second player update and a second Sound()->Update(0.2f) in
    // the same frame must not add another 0.2 s, so elapsed stays Ticks(0.2).
    Frame(0.2);
    Player().Update();  // the Home-button menu's own update in the same frame
    Sound()->Update(0.2f);
    EXPECT_EQ(Live(slot->soundHandle).elapsed, Ticks(0.2));
}

TEST_F(SampleManagerTest, ALoopingSlotStartsItsOneShotAgainWithItsSettings) {
    Samples()->LoadGroup("Shared");
    // The wave is a one-shot, but the slot is asked to loop. When the sound ends its handle
    // detaches while the slot still reports playing, and the next frame starts the wave again with
    // the slot's stored 0.5 volume, -0.25 pan and 1.5 pitch.
    Sample* slot = Play("WSD_SEAL_HAPPY0", true);  // a one-shot in the archive, 600 ms
    slot->SetVolume(0.5f);
    slot->SetPan(-0.25f);
    slot->SetPitch(1.5f);
    // Slot samples run at player priority 50; streams later run at 100.
    EXPECT_EQ(Live(slot->soundHandle).playerPriority, 50);
    Frame(0.7);  // the sound ends in the players' update...
    EXPECT_FALSE(slot->soundHandle.IsAttachedSound());
    EXPECT_TRUE(slot->IsPlaying());  // ...but the slot still loops
    Frame();     // ...and the slot's hold starts it again
    const snd::HostLiveSound live = Live(slot->soundHandle);
    EXPECT_EQ(live.label, "WSD_SEAL_HAPPY0");
    EXPECT_FLOAT_EQ(live.volume, 0.5f);
    EXPECT_FLOAT_EQ(live.pan, -0.25f);
    EXPECT_FLOAT_EQ(live.pitch, 1.5f);
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"start WSD_SEAL_HAPPY0", "end WSD_SEAL_HAPPY0",
                                                      "start WSD_SEAL_HAPPY0"}));
    slot->Stop();
    EXPECT_FALSE(slot->IsPlaying());
}

TEST_F(SampleManagerTest, AWaveOfAGroupNotLoadedDoesNotStart) {
    // Movement is not loaded, so the slot is handed out but nothing starts. Once the slot is asked
    // to loop, each frame tries again: loading the group and running one frame attaches a sound
    // with no further Play call.
    Sample* slot = Play("WSD_FOOTSTEP_GRASS_01");
    ASSERT_NE(slot, nullptr);
    EXPECT_FALSE(slot->IsPlaying());
    slot->Play(true);
    Frame();
    EXPECT_TRUE(Contains(Reports(), "RESULT: 3\n"));  // the data is not loaded
    Samples()->LoadGroup("Movement");
    Frame();
    EXPECT_TRUE(slot->soundHandle.IsAttachedSound());
    EXPECT_EQ(Reports().find("RESULT"), std::string::npos);
    // Unloading the group takes its data, and the sound with it.
    slot->Stop();
    slot->Play(false);
    EXPECT_TRUE(slot->IsPlaying());
    Samples()->UnloadGroup();
    EXPECT_FALSE(slot->IsPlaying());
    EXPECT_EQ(EventTexts().back(), "stop WSD_FOOTSTEP_GRASS_01");
}

TEST_F(SampleManagerTest, ASampleOnLineTwoPlaysOnTheRemoteSpeakerOnly) {
    // The seal plays on the main line and reaches no remote. Setting the click to output 2 makes
    // remote 0 report playing and remote 1 not, and disabling remote 0 hides it again.
    Samples()->LoadGroup("Shared");
    Sample* television = Play("WSD_SEAL_HAPPY0");
    EXPECT_EQ(Live(television->soundHandle).outputLine, snd::OUTPUT_LINE_MAIN);
    EXPECT_FALSE(Sound()->IsRemotePlaying(0));
    Sample* remote = Play("WSD_BUTTON_CLICK");
    remote->SetOutput(2);
    EXPECT_EQ(Live(remote->soundHandle).outputLine, 2);
    EXPECT_TRUE(Sound()->IsRemotePlaying(0));
    EXPECT_FALSE(Sound()->IsRemotePlaying(1));
    Sound()->EnableRemote(0, false);
    EXPECT_FALSE(Sound()->IsRemotePlaying(0));
    Sound()->EnableRemote(0, true);
    // Remote 0 is enabled again, but 0.2 s passes the click's 150 ms, so it stops reporting
    // playing while the main-line seal goes on.
    Frame(0.2);  // the one-shot has ended
    EXPECT_FALSE(Sound()->IsRemotePlaying(0));
    EXPECT_TRUE(television->IsPlaying());
}

// ---- Groups and heap levels ---------------------------------------------------------

TEST_F(SampleManagerTest, GroupsPairWithHeapLevels) {
    SoundArchiveWriter::Layout layout;
    StandardArchive().Write(&layout);
    // Each group takes its window size rounded up to a multiple of 32 on the heap. For example, a
    // window of 100 becomes (100 + 31) / 32 * 32 = 128; used sizes are checked against these sums.
    const u32 shared = (layout.groupWindowSizes[0] + 31) / 32 * 32;
    const u32 movement = (layout.groupWindowSizes[1] + 31) / 32 * 32;
    const snd::SoundHeap& heap = Sound()->GetHeap();

    // Each LoadGroup pushes one heap level, 1 then 2. UnloadGroup pops the newest, giving back
    // exactly that group's bytes; popping at level 0 still reports but stays at 0 with nothing
    // used.
    Samples()->LoadGroup("Shared");
    EXPECT_EQ(Reports(), "Loadgroup1\nHeapLevel: 1\n");
    EXPECT_EQ(heap.GetUsedSize(), shared);
    Samples()->LoadGroup("Movement");
    EXPECT_EQ(Reports(), "Loadgroup1\nHeapLevel: 2\n");
    EXPECT_EQ(heap.GetUsedSize(), shared + movement);
    EXPECT_EQ(snd::HostSNDGetLoadedGroups(Player()), (std::vector<std::string>{"Shared", "Movement"}));

    Samples()->UnloadGroup();
    EXPECT_EQ(Reports(), "Unload HeapLevel: 1\n");
    EXPECT_EQ(heap.GetUsedSize(), shared);  // exactly that group's bytes came back
    EXPECT_EQ(snd::HostSNDGetLoadedGroups(Player()), (std::vector<std::string>{"Shared"}));
    Samples()->UnloadGroup();
    Samples()->UnloadGroup();
    EXPECT_EQ(Reports(), "Unload HeapLevel: 0\nUnload HeapLevel: 0\n");
    EXPECT_EQ(Samples()->GetHeapLevel(), 0);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_TRUE(snd::HostSNDGetLoadedGroups(Player()).empty());
}

TEST_F(SampleManagerTest, AFailedLoadStillSavesALevel) {
    // A missing group, or one whose load fails, still pushes a level while using no heap bytes.
    // Loads and unloads therefore stay paired: three loads take three unloads to get back to level
    // 0.
    Samples()->LoadGroup("Nothing");
    EXPECT_EQ(Reports(), "Loadgroup1\n!!!WARNING!!! Couldn't load group: Nothing\nHeapLevel: 1\n");
    // Only the next load is made to fail, so the second Shared load goes through.
    snd::HostSNDFailNextGroupLoad();
    Samples()->LoadGroup("Shared");
    EXPECT_EQ(Reports(), "Loadgroup1\n!!!WARNING!!! Couldn't load group: Shared\nHeapLevel: 2\n");
    EXPECT_EQ(Sound()->GetHeap().GetUsedSize(), 0u);
    Samples()->LoadGroup("Shared");
    EXPECT_EQ(Reports(), "Loadgroup1\nHeapLevel: 3\n");
    Samples()->UnloadGroup();
    EXPECT_EQ(Sound()->GetHeap().GetUsedSize(), 0u);
    Samples()->UnloadGroup();
    Samples()->UnloadGroup();
    EXPECT_EQ(Samples()->GetHeapLevel(), 0);

    // By id, without the message.
    EXPECT_FALSE(Sound()->LoadGroup(0, 9));
    // The expected string still holds the three unload messages from above, because nothing
    // drained them. Id 9 fails with only Loadgroup2 reported and no warning.
    EXPECT_EQ(Reports(), "Unload HeapLevel: 2\nUnload HeapLevel: 1\nUnload HeapLevel: 0\nLoadgroup2\n");
    EXPECT_TRUE(Sound()->LoadGroup(0, 1));
    // Unloading by id returns true yet leaves Movement listed as loaded.
    EXPECT_TRUE(Sound()->UnloadGroup(0, 1));
    EXPECT_EQ(snd::HostSNDGetLoadedGroups(Player()), (std::vector<std::string>{"Movement"}));  // levels release groups
}

TEST_F(SampleManagerTest, AGroupLargerThanTheHeapIsNotLoaded) {
    // The archive is read at Start, so the manager and the singletons are torn down and sound is
    // started again on an archive with one extra huge wave in a group of its own.
    Samples()->Exit();
    ReleaseSingletons();
    SoundArchiveWriter writer = StandardArchive();
    writer.AddWave("WSD_HUGE", 600000).AddGroup("Huge", {"WSD_HUGE"});  // 4.8 MB
    Start(writer);
    Reports();
    // The group is larger than the sound heap: the load warns, a level is still pushed, and no
    // bytes are used.
    Samples()->LoadGroup("Huge");
    EXPECT_EQ(Reports(), "Loadgroup1\n!!!WARNING!!! Couldn't load group: Huge\nHeapLevel: 1\n");
    EXPECT_EQ(Sound()->GetHeap().GetUsedSize(), 0u);
}

// ---- Mutes ------------------------------------------------------------------------

// A looping sample that the engine owns sounds again once the menu closes,
// though nobody sets its volume again.
TEST_F(SampleManagerTest, TheMenuSilencesEverySlotAndTheOwnersVolumeComesBack) {
    // While the menu is open, each playing slot's live volume is 0, yet the slot's own volume
    // stays 0.8. That 0.8 is heard again after the menu closes, with no SetVolume call.
    Samples()->LoadGroup("Shared");
    Sample* ambience = Play("WSD_BG_BOAT_IDLE_STEREO", true);
    ambience->SetVolume(0.8f);
    Sample* click = Play("WSD_SEAL_HAPPY0");
    Frame();
    EXPECT_FLOAT_EQ(Live(ambience->soundHandle).volume, 0.8f);
    OpenMenu();
    Frame();
    EXPECT_FLOAT_EQ(Live(ambience->soundHandle).volume, 0.0f);
    EXPECT_FLOAT_EQ(Live(click->soundHandle).volume, 0.0f);
    EXPECT_FLOAT_EQ(ambience->GetVolume(), 0.8f);
    CloseMenu();
    Frame();
    EXPECT_FLOAT_EQ(Live(ambience->soundHandle).volume, 0.8f);
}

TEST_F(SampleManagerTest, ASingleFrameMuteSilencesAtOnceAndForTheNextUpdate) {
    // Init is needed here: a fresh engine starts every group at volume 0 and ignores
    // SingleFrameMute.
    Engine()->Init();
    Samples()->LoadGroup("Shared");
    Sample* ambience = Play("WSD_BG_BOAT_IDLE_STEREO", true);
    ambience->SetVolume(0.7f);
    Frame();
    // The mute reaches live sounds at once, before any update. The flag survives one Frame so that
    // frame also stays silent, then clears, and the frame after that restores the 0.7.
    Engine()->SingleFrameMute(true);
    EXPECT_FLOAT_EQ(Live(ambience->soundHandle).volume, 0.0f);
    EXPECT_TRUE(Engine()->iSingleFrameMute);
    Frame();  // still muted, then the flag clears
    EXPECT_FLOAT_EQ(Live(ambience->soundHandle).volume, 0.0f);
    EXPECT_FALSE(Engine()->iSingleFrameMute);
    Frame();
    EXPECT_FLOAT_EQ(Live(ambience->soundHandle).volume, 0.7f);
}

// ---- Music streams -----------------------------------------------------------------

TEST_F(SampleManagerTest, AStreamReadsAsItPlaysAndSeeksBackWhenItLoops) {
    // Music plays through group 0, whose volume scales the stream's own: 0.6 * 0.5 = 0.3 below.
    Engine()->GetGroupSettings(0).volume = 0.5f;
    AudioStream* music = Samples()->CreateAudioStream("STRM_KORVAL_INTRO");  // 2 s at 4,000 bytes a second
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(Samples()->streams, (std::vector<AudioStream*>{music}));
    // Streams are created at priority 100, above the slots' 50.
    EXPECT_EQ(music->priority, 100);
    music->Play(true);
    music->SetVolume(0.6f);
    EXPECT_FLOAT_EQ(Live(music->soundHandle).volume, 0.3f);  // times the music group's volume
    EXPECT_EQ(Live(music->soundHandle).playerPriority, 100);
    // Reads are whole 32-byte blocks. At 0.5 s, 2,000 bytes need 63 blocks, which is 2016; at 1.5
    // s, 6,000 bytes need 188 blocks, which is 6016.
    Frame(0.5);
    EXPECT_EQ(Live(music->soundHandle).streamBytesRead, 2016u);  // 2,000 bytes in blocks of 32
    Frame(1.0);
    EXPECT_EQ(Live(music->soundHandle).streamBytesRead, 6016u);
    Frame(1.0);  // past the end: the rest of the pass, then from the start again
    // At 2.5 s the 8,000-byte pass is read to its end and 0.5 s of the next pass follows: 8000 +
    // 2016 bytes, with elapsed time wrapped back to 0.5 s.
    EXPECT_EQ(Live(music->soundHandle).streamBytesRead, 8000u + 2016u);
    EXPECT_EQ(Live(music->soundHandle).elapsed, Ticks(0.5));

    // Paused by the program, it reads nothing and keeps its place.
    music->Pause(true, 0.5f);
    EXPECT_TRUE(music->IsPaused());
    Frame(3.0);
    music->SetVolume(0.6f);  // the music player's volume each frame does not resume it
    Frame(1.0);
    EXPECT_EQ(Live(music->soundHandle).streamBytesRead, 10016u);
    EXPECT_EQ(Live(music->soundHandle).elapsed, Ticks(0.5));
    music->Pause(false, 0.0f);
    Frame(0.5);
    // Another 0.5 s puts the stream 1 s into its second pass: 8000 + 4000 bytes, and 4,000 is
    // already a whole number of blocks.
    EXPECT_EQ(Live(music->soundHandle).streamBytesRead, 8000u + 4000u);
    // Exactly three host events are expected: the start, the pause and the resume.
    const std::vector<snd::HostSoundEvent> events = snd::HostSNDGetEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].type, snd::HOST_SND_EVENT_PAUSE);
    EXPECT_EQ(events[1].fadeFrames, 15);  // half a second
    EXPECT_EQ(events[2].type, snd::HOST_SND_EVENT_RESUME);
}

TEST_F(SampleManagerTest, AOneShotStreamEndsAfterItsData) {
    // The 1 s jingle has ended within 1.5 s, with a start and an end event, and the stream slot it
    // held is counted free by the loop that follows.
    AudioStream* jingle = Samples()->CreateAudioStream("STRM_JINGLE");  // 1 s at 3,200 bytes a second
    jingle->Play(false);
    Frame(1.5);
    EXPECT_FALSE(jingle->IsPlaying());
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"start STRM_JINGLE", "end STRM_JINGLE"}));
    // The slot of the stream buffer is free again for another stream.
    for (int i = 0; i < snd::SoundArchivePlayer::MAX_STREAM_SOUNDS; ++i) {
        AudioStream* stream = Samples()->CreateAudioStream("STRM_KORVAL_INTRO");
        stream->Play(true);
        EXPECT_TRUE(stream->IsPlaying()) << i;
    }
    // All of the player's stream slots are taken by looping streams, so this stream is created but
    // stays stopped after Play.
    AudioStream* fifth = Samples()->CreateAudioStream("STRM_KORVAL_INTRO");
    fifth->Play(false);
    EXPECT_FALSE(fifth->IsPlaying());  // every stream of the player plays
}

TEST_F(SampleManagerTest, AStreamInItsOwnFileReadsThatFile) {
    AudioStream* sea = Samples()->CreateAudioStream("STRM_KORVAL_SEA");
    sea->Play(true);
    // A stream in a separate file opens that file while it plays, next to the archive, and Stop
    // closes it again.
    EXPECT_EQ(HostDVDGetOpenFileCount(), 2);  // the archive and the stream's file
    const u64 before = HostDVDGetBytesTransferred();
    Frame(0.25);
    EXPECT_EQ(Live(sea->soundHandle).streamBytesRead, 1024u);  // 1,000 bytes in blocks of 32
    // The DVD layer's transferred bytes equal the stream's own count, so the whole read came from
    // that file.
    EXPECT_EQ(HostDVDGetBytesTransferred() - before, 1024u);
    sea->Stop();
    EXPECT_EQ(HostDVDGetOpenFileCount(), 1);
}

TEST_F(SampleManagerTest, MusicPausesUnderTheMenuAndResumesWhereItStopped) {
    // Group 0 at full volume means the live volume is the stream's own 0.6.
    Engine()->GetGroupSettings(0).volume = 1.0f;
    AudioStream* music = Samples()->CreateAudioStream("STRM_KORVAL_INTRO");
    music->Play(true);
    // The music player sets the stream's volume every frame.
    auto musicFrame = [&](double seconds) {
        music->SetVolume(0.6f);
        Frame(seconds);
    };
    musicFrame(0.5);
    const u64 readBefore = Live(music->soundHandle).streamBytesRead;
    const OSTime elapsedBefore = Live(music->soundHandle).elapsed;
    OpenMenu();
    // For 30 frames under the menu the host pauses the stream and zeroes its volume. IsPaused
    // stays false because only a program pause sets it, and bytes read and elapsed time do not
    // move.
    for (int i = 0; i < 30; ++i) {
        musicFrame(FRAME);
    }
    EXPECT_TRUE(Live(music->soundHandle).paused);
    EXPECT_FALSE(music->IsPaused());  // the program did not pause it
    EXPECT_FLOAT_EQ(Live(music->soundHandle).volume, 0.0f);
    EXPECT_EQ(Live(music->soundHandle).streamBytesRead, readBefore);
    EXPECT_EQ(Live(music->soundHandle).elapsed, elapsedBefore);
    CloseMenu();
    // After the close, 0.25 s of play adds exactly Ticks(0.25) to the stored elapsed time, and the
    // 0.6 set each frame is heard again.
    musicFrame(0.25);
    EXPECT_FALSE(Live(music->soundHandle).paused);
    EXPECT_FLOAT_EQ(Live(music->soundHandle).volume, 0.6f);
    EXPECT_EQ(Live(music->soundHandle).elapsed, elapsedBefore + Ticks(0.25));
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{"start STRM_KORVAL_INTRO", "pause STRM_KORVAL_INTRO",
                                                      "resume STRM_KORVAL_INTRO"}));
}

// While the screen is dimmed the engine is disabled: the stream stays alive
// and listed until the engine is enabled again or the back end exits.
TEST_F(SampleManagerTest, DestroyingAStreamWhileTheEngineIsDisabledKeepsIt) {
    AudioStream* music = Samples()->CreateAudioStream("STRM_KORVAL_INTRO");
    music->Play(true);
    Engine()->isEnabled = false;
    // While the engine is disabled, DestroyAudioStream keeps the stream listed and playing. Once
    // it is enabled, the same call stops the stream, removes it, and leaves no live sound.
    Samples()->DestroyAudioStream(music);
    EXPECT_EQ(Samples()->streams, (std::vector<AudioStream*>{music}));
    EXPECT_TRUE(music->IsPlaying());
    Engine()->isEnabled = true;
    Samples()->DestroyAudioStream(music);
    EXPECT_TRUE(Samples()->streams.empty());
    EXPECT_EQ(EventTexts().back(), "stop STRM_KORVAL_INTRO");
    EXPECT_TRUE(snd::HostSNDGetLiveSounds().empty());
}

TEST_F(SampleManagerTest, ExitStopsEverySoundAndDeletesTheStreams) {
    Samples()->LoadGroup("Shared");
    Play("WSD_BG_BOAT_IDLE_STEREO", true);
    Samples()->CreateAudioStream("STRM_KORVAL_INTRO")->Play(true);
    Reports();
    // Exit stops the looping slot and the stream, unregisters the names and deletes the streams.
    // It closes every DVD file, the archive included, with one report.
    Samples()->Exit();
    EXPECT_TRUE(Samples()->streams.empty());
    EXPECT_FALSE(Samples()->IsRegistered("WSD_BG_BOAT_IDLE_STEREO"));
    EXPECT_TRUE(snd::HostSNDGetLiveSounds().empty());
    EXPECT_EQ(Reports(), "!!! SoundEngine::Exit !!!!\n");
    EXPECT_EQ(HostDVDGetOpenFileCount(), 0);
}
