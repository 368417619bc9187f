/*
 * Tests the music player on the sound event fixture. The cases cover the name mapping read from a
 * text file of quoted pairs, immediate play, the fade-out and fade-in of a switch, a switch made
 * while paused, volume scaling, and pieces that cannot play. SetUp starts sound, writes a list
 * with a comment, a CRLF line, a one-field line and a name the archive lacks, and loads it through
 * the "<CP>" path that reaches the common folder. It then drains the reports so each test sees
 * only its own. Live reads the stream's live sound state, and Seconds turns seconds into frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/Debug/Debug.h"
#include "Library/Sound/wii/AudioStream.h"
#include "SoundEventTest.h"

namespace {

constexpr const char* INTRO = "STRM_KORVAL_INTRO";  // a 2 s loop in the archive
constexpr const char* SEA = "STRM_KORVAL_SEA";      // a 1 s loop in a file of its own
constexpr const char* JINGLE = "STRM_JINGLE";       // 1 s, once

class MusicPlayerTest : public SoundEventTest {
protected:
    void SetUp() override {
        SoundEventTest::SetUp();
        StartSound();
        disc.Write("common/Sfx/music.txt",
                   "# the music\n"
                   "\"STRM_KORVAL_INTRO\" \"intro\"\n"
                   "\"STRM_KORVAL_SEA\" \"sea\"\r\n"
                   "\"STRM_JINGLE\" \"jingle\"\n"
                   "\"STRM_ONE_FIELD\"\n"
                   "\"STRM_NOT_IN_ARCHIVE\" \"nowhere\"\n");
        // "<CP>" stands for the common folder, where the list was just written.
        Music()->LoadMapping("<CP>/Sfx/music.txt");
        Reports();
    }

    // The live sound of the music stream; a default record when none.
    static snd::HostLiveSound Live() {
        // A zeroed record when nothing plays, so volume reads 0 and paused reads false.
        snd::HostLiveSound live{};
        if (AudioStream* stream = Music()->GetMusicStream()) {
            snd::HostSNDGetSoundState(stream->soundHandle, &live);
        }
        return live;
    }

    // Frames for the given seconds.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 30.0 + 0.5)); }
};

}  // namespace

TEST_F(MusicPlayerTest, TheMappingHoldsTheLinesWithTwoFields) {
    // Four lines have two fields; the comment line and the one-field line are not mapped.
    EXPECT_EQ(Music()->GetMappingSize(), 4);
    EXPECT_TRUE(Music()->Contains(INTRO));
    EXPECT_TRUE(Music()->Contains(SEA));
    EXPECT_FALSE(Music()->Contains("STRM_ONE_FIELD"));
    // Lookups are case-sensitive.
    EXPECT_FALSE(Music()->Contains("strm_korval_intro"));
    Music()->Play("STRM_ONE_FIELD", true);
    EXPECT_EQ(Reports(), "Error: music could not be found to start play STRM_ONE_FIELD\n");
    EXPECT_EQ(Music()->GetMusicStream(), nullptr);
    // A missing file leaves the mapping empty.
    Music()->LoadMapping("<CP>/Sfx/nothing.txt");
    EXPECT_EQ(Music()->GetMappingSize(), 0);
}

TEST_F(MusicPlayerTest, AFullMappingRefusesTheNamesBeyond) {
    std::string text;
    for (int i = 0; i < 70; ++i) {
        text += "\"STRM_PIECE_" + std::to_string(i) + "\" \"piece\"\n";
    }
    text += "\"STRM_KORVAL_INTRO\" \"intro\"\n";
    disc.Write("common/Sfx/music.txt", text);
    Music()->LoadMapping("<CP>/Sfx/music.txt");
    // The table has 64 entries: pieces 0 to 63 fit, and every later line, INTRO included, is
    // refused with an error.
    EXPECT_EQ(Music()->GetMappingSize(), MusicPlayer::MAPPING_SIZE);
    EXPECT_TRUE(Music()->Contains("STRM_PIECE_63"));
    EXPECT_FALSE(Music()->Contains("STRM_PIECE_64"));
    EXPECT_TRUE(Contains(Reports(), "***ERROR: HashTable::Add - table of 64 entries is full\n"));
    Music()->Play(INTRO, true);
    EXPECT_EQ(Reports(), "Error: music could not be found to start play STRM_KORVAL_INTRO\n");
}

TEST_F(MusicPlayerTest, ADamagedMusicListMapsOnlyItsWholeLines) {
    struct Case {
        const char* what;
        std::string text;
        int size;
        std::vector<const char*> mapped;
    };
    std::string junk;
    for (int i = 0; i < 2048; ++i) {
        // Fixed bytes that are not text, so the parser has no valid line to find.
        junk += static_cast<char>((i * 53 + i / 3) & 0xFF);
    }
    const Case cases[] = {
        {"a last line cut after its first field", "\"STRM_KORVAL_SEA\" \"sea\"\n\"STRM_KORVAL_INTRO\" \"in", 1,
         {SEA}},
        {"an over-long line, whose rest is no line of its own",
         "#" + std::string(250, ' ') + "\"STRM_JINGLE\" \"j\"\n\"STRM_KORVAL_SEA\" \"sea\"\n", 1, {SEA}},
        {"a repeated name, kept twice", "\"STRM_JINGLE\" \"a\"\n\"STRM_JINGLE\" \"b\"\n", 2, {JINGLE}},
        {"bytes of no text", junk, -1, {}},
        {"an empty file", "", 0, {}},
    };
    for (const Case& c : cases) {
        disc.Write("common/Sfx/music.txt", c.text);
        Music()->LoadMapping("<CP>/Sfx/music.txt");
        // A size of -1 marks a case whose count is not fixed; only the upper bound is checked.
        if (c.size >= 0) {
            EXPECT_EQ(Music()->GetMappingSize(), c.size) << c.what;
        }
        EXPECT_LE(Music()->GetMappingSize(), MusicPlayer::MAPPING_SIZE) << c.what;
        for (const char* name : c.mapped) {
            EXPECT_TRUE(Music()->Contains(name)) << c.what << ": " << name;
        }
        // INTRO is never mapped, which shows each load replaced the mapping from SetUp.
        EXPECT_FALSE(Music()->Contains(INTRO)) << c.what;
    }
    Reports();
}

TEST_F(MusicPlayerTest, PlayStartsAtOnceAtFullVolume) {
    Music()->Play(INTRO, true);
    EXPECT_TRUE(Music()->IsPlaying());
    EXPECT_EQ(Music()->GetCurrentMusic(), String(INTRO));
    EXPECT_EQ(Started(), std::vector<std::string>{INTRO});
    // At player volume 1.0 the stream plays at 0.6.
    EXPECT_FLOAT_EQ(Live().volume, 0.6f);
    EXPECT_FALSE(Music()->HasLooped());
    Seconds(1.0);
    // 30 frames advance the play position by exactly one second.
    EXPECT_FLOAT_EQ(Music()->GetPlayPosition(), 1.0f);
    // Play of another piece replaces the stream at once.
    Music()->Play(SEA, true);
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{std::string("start ") + INTRO, std::string("stop ") + INTRO,
                                                      std::string("start ") + SEA}));
    EXPECT_EQ(Samples()->streams.size(), 1u);
    // The new piece starts from position 0.
    EXPECT_FLOAT_EQ(Music()->GetPlayPosition(), 0.0f);
    Music()->Stop();
    EXPECT_FALSE(Music()->IsPlaying());
    EXPECT_TRUE(Samples()->streams.empty());
}

TEST_F(MusicPlayerTest, ASwitchFadesOutOverTwoAndAHalfSecondsAndTheNextPieceIn) {
    // With nothing playing, Switch starts the piece at once with no fade.
    Music()->Switch(INTRO, true);  // nothing plays: at once
    EXPECT_EQ(Music()->GetPlayState(), MusicPlayer::PLAYSTATE_STEADY);
    Frame();
    Music()->Switch(SEA, true);
    EXPECT_EQ(Music()->GetPlayState(), MusicPlayer::PLAYSTATE_FADING_OUT);
    // 0.4 per second takes the volume from 1.0 to 0 in 2.5 s.
    EXPECT_FLOAT_EQ(Music()->GetFadeSpeed(), 0.4f);
    EXPECT_EQ(Music()->GetNextMusic(), String(SEA));
    Seconds(1.5);
    // After 1.5 s the volume is 1.0 - 0.6 = 0.4, and the stream plays at 0.6 × 0.4 = 0.24.
    EXPECT_NEAR(Live().volume, 0.24f, 1e-4f);
    Seconds(0.9);
    EXPECT_EQ(Music()->GetCurrentMusic(), String(INTRO));
    // After 2.4 s the volume is 0.04, and the stream plays at 0.024.
    EXPECT_NEAR(Live().volume, 0.024f, 1e-4f);
    Seconds(0.2);
    // At 2.6 s the fade-out has passed zero, so the queued piece starts and fades in.
    EXPECT_EQ(Music()->GetCurrentMusic(), String(SEA));
    EXPECT_EQ(Music()->GetPlayState(), MusicPlayer::PLAYSTATE_FADING_IN);
    EXPECT_TRUE(Music()->GetNextMusic().IsEmpty());
    EXPECT_EQ(Started(), (std::vector<std::string>{INTRO, SEA}));
    // The fade-in runs at the fade-out's speed.
    EXPECT_LT(Live().volume, 0.05f);
    Seconds(1.5);
    // 1.5 s of fade-in reaches about 0.6, and the stream plays near 0.6 × 0.6; the margin allows
    // for the frame on which the fade-in began.
    EXPECT_NEAR(Live().volume, 0.6f * 0.6f, 0.02f);
    Seconds(1.5);
    EXPECT_FLOAT_EQ(Live().volume, 0.6f);
    EXPECT_FLOAT_EQ(Music()->GetVolume(), 1.0f);
}

TEST_F(MusicPlayerTest, SwitchingBackDuringTheFadeOutFadesInFromWhereItIs) {
    Music()->Play(INTRO, true);
    Music()->Switch(SEA, true);
    Seconds(1.5);
    // The fade-out has reached 0.4, so switching back cancels the queued piece and fades in from
    // 0.4.
    Music()->Switch(INTRO, true);
    EXPECT_EQ(Music()->GetPlayState(), MusicPlayer::PLAYSTATE_FADING_IN);
    EXPECT_TRUE(Music()->GetNextMusic().IsEmpty());
    EXPECT_NEAR(Music()->GetVolume(), 0.4f, 1e-4f);
    Seconds(0.5);
    // 0.5 s more at 0.4 per second gives 0.6, so the stream plays at 0.36.
    EXPECT_NEAR(Live().volume, 0.6f * 0.6f, 1e-4f);
    Seconds(5.0);
    EXPECT_FLOAT_EQ(Live().volume, 0.6f);
    EXPECT_EQ(Started(), std::vector<std::string>{INTRO});
    // Switching to the piece that plays steadily changes nothing.
    Music()->Switch(INTRO, true);
    EXPECT_EQ(Music()->GetPlayState(), MusicPlayer::PLAYSTATE_FADING_IN);
    EXPECT_EQ(Started(), std::vector<std::string>{INTRO});
}

TEST_F(MusicPlayerTest, TheSecondOfTwoSwitchesWins) {
    Music()->Play(INTRO, true);
    Music()->Switch(SEA, true);
    Seconds(1.0);
    // The later switch replaces the queued piece; after 3 s in total the fade-out of 2.5 s is over
    // and the jingle starts, so SEA never does.
    Music()->Switch(JINGLE, false);
    EXPECT_EQ(Music()->GetNextMusic(), String(JINGLE));
    Seconds(2.0);
    EXPECT_EQ(Started(), (std::vector<std::string>{INTRO, JINGLE}));
    EXPECT_EQ(Music()->GetCurrentMusic(), String(JINGLE));
}

TEST_F(MusicPlayerTest, UnderTheLoadingScreenTheNewPieceWaitsPausedAtFullVolume) {
    Music()->Play(INTRO, true);
    Frame();
    Music()->Pause(true);  // the loading screen begins
    EXPECT_TRUE(Live().paused);
    // While paused, the switch replaces the piece at once at full volume, with no fade.
    Music()->Switch(SEA, true);
    EXPECT_EQ(Music()->GetCurrentMusic(), String(SEA));
    EXPECT_TRUE(Music()->GetNextMusic().IsEmpty());
    EXPECT_EQ(Music()->GetPlayState(), MusicPlayer::PLAYSTATE_STEADY);
    EXPECT_FLOAT_EQ(Music()->GetVolume(), 1.0f);
    Frames(10);
    EXPECT_TRUE(Live().paused);
    // The paused stream reads no bytes until the pause ends.
    EXPECT_EQ(Live().streamBytesRead, 0u);
    Music()->Pause(false);  // the loading screen ends
    Frame();
    EXPECT_FALSE(Live().paused);
    EXPECT_FLOAT_EQ(Live().volume, 0.6f);
}

TEST_F(MusicPlayerTest, TheMusicVolumeScalesTheStream) {
    SoundHooks hooks;
    hooks.musicVolume = 0.5f;
    Engine()->ApplyVolume();
    Music()->Play(INTRO, true);
    Frame();
    // The stream volume is the product: 0.6 × 0.5 = 0.3.
    EXPECT_FLOAT_EQ(Live().volume, 0.3f);
    // A change of the player's volume reaches the stream at once.
    hooks.musicVolume = 0.25f;
    Engine()->ApplyVolume();
    // 0.6 × 0.25 = 0.15, with no frame in between.
    EXPECT_FLOAT_EQ(Live().volume, 0.15f);
}

TEST_F(MusicPlayerTest, AStreamTheArchiveLacksReportsBothErrorsAndLeavesSilence) {
    Music()->Play(INTRO, true);
    Reports();
    // The name is mapped, but the archive has no such stream, so two errors are reported.
    Music()->Play("STRM_NOT_IN_ARCHIVE", true);
    EXPECT_EQ(Reports(), "Error: music could not be found STRM_NOT_IN_ARCHIVE\n"
                         "***ERROR: MusicPlayer::Play: Failed to create audio stream <STRM_NOT_IN_ARCHIVE>!\n\n");
    EXPECT_FALSE(Music()->IsPlaying());
    // The old stream stops, yet the current name stays INTRO.
    EXPECT_EQ(Music()->GetCurrentMusic(), String(INTRO));
    EXPECT_TRUE(snd::HostSNDGetLiveSounds().empty());
    Frames(3);  // updates without a stream
}

TEST_F(MusicPlayerTest, AQueuedPieceThatCannotPlayBringsTheOldOneBack) {
    Music()->Play(INTRO, true);
    Music()->Switch("STRM_ONE_FIELD", true);
    // 2.6 s passes the 2.5 s fade-out, so the unmapped piece is tried and fails.
    Seconds(2.6);
    EXPECT_TRUE(Contains(Reports(), "Error: music could not be found to start play STRM_ONE_FIELD\n"));
    EXPECT_EQ(Music()->GetCurrentMusic(), String(INTRO));
    // The failure brings the old piece back, fading in.
    EXPECT_EQ(Music()->GetPlayState(), MusicPlayer::PLAYSTATE_FADING_IN);
    Seconds(3.0);
    EXPECT_FLOAT_EQ(Live().volume, 0.6f);
    EXPECT_EQ(Started(), std::vector<std::string>{INTRO});
}

TEST_F(MusicPlayerTest, ExitStopsTheMusicAndReleasesTheMapping) {
    Music()->Play(INTRO, true);
    Music()->Exit();
    EXPECT_FALSE(Music()->IsPlaying());
    EXPECT_TRUE(Samples()->streams.empty());
    EXPECT_FALSE(Music()->Contains(INTRO));
    // After Exit the mapping is empty, so Play fails until the list is loaded again.
    Music()->Play(INTRO, true);
    EXPECT_EQ(Reports(), "Error: music could not be found to start play STRM_KORVAL_INTRO\n");
    Music()->LoadMapping("<CP>/Sfx/music.txt");
    EXPECT_TRUE(Music()->Contains(INTRO));
}
