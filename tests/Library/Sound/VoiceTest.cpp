/*
 * Tests of Voice, the engine's handle on one sound. They cover how it draws its base volume and
 * pitch from an event, how its own settings combine with a group's, how it fades, which output
 * line it uses, and how it holds, waits for or lets go of one of the back end's slots. SetUp
 * starts the engine and loads the "Shared" group with a looping IDLE, an untuned click and a SEAL
 * sent to the remote. TearDown releases every voice a test takes through Hold. Play only schedules
 * a voice; the slot is bound and started at the next engine update, which is why most checks
 * follow a Frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SoundEventTest.h"

namespace {

// 600 ms is 18 frames of FRAME, so 20 or more frames after its start the sound has ended.
constexpr const char* SEAL = "WSD_SEAL_HAPPY0";  // 600 ms
// Tuned as looping in SetUp, so it plays until something stops it.
constexpr const char* IDLE = "WSD_BG_BOAT_IDLE_STEREO";

class VoiceTest : public SoundEventTest {
protected:
    void SetUp() override {
        SoundEventTest::SetUp();
        StartSound();
        // IDLE gets isLooping and SEAL gets playRemote; the click's block is empty, so it keeps
        // the event's defaults.
        LoadGroup("Shared", Lines({"WSD_BUTTON_CLICK", SEAL, IDLE}),
                  Tune(IDLE, "        \"isLooping\" 1\n") + Tune("WSD_BUTTON_CLICK", "") +
                      Tune(SEAL, "        \"playRemote\" 1\n"));
    }

    void TearDown() override {
        // The voices go back to the engine before the base TearDown shuts the sound down.
        for (Voice*& voice : held) {
            Engine()->ReleaseSfx(voice);
        }
        SoundEventTest::TearDown();
    }

    // A voice the test holds; handed back to the engine at the end.
    Voice* Hold(const char* name) {
        // Every created voice is recorded, so TearDown releases it even when an assertion ends the
        // test early.
        Voice* voice = Engine()->CreateSfx(name);
        held.push_back(voice);
        return voice;
    }

    std::vector<Voice*> held;
};

}  // namespace

TEST_F(VoiceTest, BaseVolumeAndPitchStayInTheirRanges) {
    struct Case {
        bool pitch;  // the pitch's draw, else the volume's
        float value;
        float variation;
        float low;   // smallest value drawn may not go below
        float high;  // largest value drawn may not pass
    };
    // Each draw lies in value ± variation, and a volume is then clamped to 0..1 while a pitch is
    // clamped only below at 0: 1.0 ± 0.5 gives 0.5..1.0, 0.2 ± 0.5 gives 0.0..0.7, pitch 0.1 ± 0.5
    // gives 0.0..0.6, and pitch 1.0 ± 0.25 gives 0.75..1.25.
    const Case cases[] = {
        {false, 1.0f, 0.5f, 0.5f, 1.0f}, {false, 0.2f, 0.5f, 0.0f, 0.7f}, {false, 0.5f, 0.0f, 0.5f, 0.5f},
        {true, 0.1f, 0.5f, 0.0f, 0.6f},  {true, 1.0f, 0.25f, 0.75f, 1.25f},
    };
    // One standalone voice, not taken from the engine, is created again from the event for every
    // draw.
    Voice voice;
    for (const Case& c : cases) {
        AudioEvent event;
        (c.pitch ? event.pitch : event.volume) = c.value;
        (c.pitch ? event.pitchVariation : event.volumeVariation) = c.variation;
        // Both start outside every range, so the first draw replaces both.
        float least = 2.0f;
        float most = -1.0f;
        // 400 draws from the seed that SetUp sets make the run repeatable, and they come within
        // 0.02 of each end.
        for (int i = 0; i < 400; ++i) {
            voice.Create(&event);
            const float drawn = c.pitch ? voice.GetBasePitch() : voice.GetBaseVolume();
            least = std::min(least, drawn);
            most = std::max(most, drawn);
        }
        EXPECT_GE(least, c.low) << c.pitch << " " << c.value;
        EXPECT_LE(most, c.high) << c.pitch << " " << c.value;
        // The draws reach both ends of the range (a clamped end exactly).
        EXPECT_LT(least, c.low + 0.02f) << c.pitch << " " << c.value;
        EXPECT_GT(most, c.high - 0.02f) << c.pitch << " " << c.value;
    }
    // The owner's volume and pitch start at 1.
    EXPECT_FLOAT_EQ(voice.GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(voice.GetPitch(), 1.0f);
    EXPECT_FLOAT_EQ(voice.GetPan(), 0.0f);
}

TEST_F(VoiceTest, VolumePitchAndPanCombineWithTheGroupsSettings) {
    // Volume and pitch multiply the voice's values by group 1's, and pan adds them: 0.5 × 0.8 =
    // 0.4, 2.0 × 0.75 = 1.5, 0.5 + 0.25 = 0.75.
    Engine()->GetGroupSettings(1).volume = 0.5f;
    Engine()->GetGroupSettings(1).pitch = 2.0f;
    Engine()->GetGroupSettings(1).pan = 0.5f;
    Voice* voice = Hold(IDLE);
    voice->Play();
    voice->SetVolume(0.8f);
    voice->SetPitch(0.75f);
    voice->SetPan(0.25f);
    Frame();
    snd::HostLiveSound live = LiveOf(voice);
    EXPECT_FLOAT_EQ(live.volume, 0.4f);
    EXPECT_FLOAT_EQ(live.pitch, 1.5f);
    EXPECT_FLOAT_EQ(live.pan, 0.75f);
    // 0.5 + 0.75 = 1.25 is clamped to 1, and 0.5 − 2 = −1.5 is clamped to −1; a pan change reaches
    // the live sound without a Frame.
    voice->SetPan(0.75f);  // the sum is clamped
    EXPECT_FLOAT_EQ(LiveOf(voice).pan, 1.0f);
    voice->SetPan(-2.0f);
    EXPECT_FLOAT_EQ(LiveOf(voice).pan, -1.0f);
}

TEST_F(VoiceTest, FadeInSchedulesAndReachesFullVolumeAfterASecond) {
    Voice* voice = Hold(IDLE);
    voice->FadeIn();
    EXPECT_TRUE(voice->IsScheduledToPlay());
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->GetFade(), Voice::FADE_IN);
    // A zero-second update binds the slot and starts it at volume 0 without moving the fade.
    Engine()->Update(0.0f);  // bound: the fade has not counted yet
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_FLOAT_EQ(LiveOf(voice).volume, 0.0f);
    // The fade gains 1/30 per frame, so 27 frames give 0.9; after 33 frames the sum has passed 1,
    // where it is clamped and the fade ends.
    Frames(27);
    EXPECT_NEAR(LiveOf(voice).volume, 0.9f, 1e-5f);
    EXPECT_EQ(voice->GetFade(), Voice::FADE_IN);
    Frames(6);
    EXPECT_FLOAT_EQ(LiveOf(voice).volume, 1.0f);
    EXPECT_EQ(voice->GetFade(), Voice::FADE_NONE);
    // A fade-in of a playing voice restarts the fade only.
    voice->FadeIn();
    Frame();
    // The volume starts again from 0, so one frame gives 1/30.
    EXPECT_NEAR(LiveOf(voice).volume, 1.0f / 30.0f, 1e-5f);
}

TEST_F(VoiceTest, FadeOutStopsTheVoiceAfterASecondAndNeedsAPlayingVoice) {
    Voice* silent = Hold(IDLE);
    // A fade-out of a voice that is not playing neither starts a fade nor schedules anything.
    silent->FadeOut();
    EXPECT_EQ(silent->GetFade(), Voice::FADE_NONE);
    EXPECT_FALSE(silent->IsScheduledToPlay());

    Voice* voice = Hold(IDLE);
    voice->Play();
    Frame();
    voice->FadeOut();
    // 15 of the 30 steps leave 0.5; after 31 frames in all the voice is stopped, and the log shows
    // a stop rather than an end.
    Frames(15);
    EXPECT_NEAR(LiveOf(voice).volume, 0.5f, 1e-5f);
    Frames(16);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->GetFade(), Voice::FADE_NONE);
    EXPECT_EQ(EventTexts().back(), std::string("stop ") + IDLE);
    // Play cancels a fade.
    voice->Play();
    Frame();
    voice->FadeOut();
    voice->Play();
    EXPECT_EQ(voice->GetFade(), Voice::FADE_NONE);
}

TEST_F(VoiceTest, ARemoteVoicePlaysOnTheFirstRemotesSpeakerOnly) {
    Voice* remote = Hold(SEAL);
    Voice* television = Hold(IDLE);
    remote->Play();
    television->Play();
    Frame();
    // SEAL's playRemote tuning routes it to remote 0's line, while the untuned loop stays on the
    // main line.
    EXPECT_EQ(LiveOf(remote).outputLine, snd::OUTPUT_LINE_REMOTE_0);
    EXPECT_EQ(LiveOf(television).outputLine, snd::OUTPUT_LINE_MAIN);
}

TEST_F(VoiceTest, LettingGoOfASlotStopsALoopButLetsAOneShotFinish) {
    Voice* shot = Hold(SEAL);
    Voice* loop = Hold(IDLE);
    shot->Play();
    loop->Play();
    Frame();
    Sample* shotSlot = shot->GetSample();
    // Without force, letting go stops the loop at once but leaves the one-shot's slot playing on
    // its own, as the event log shows.
    shot->SetSample(nullptr, false);
    loop->SetSample(nullptr, false);
    EXPECT_EQ(shot->GetSample(), nullptr);
    EXPECT_EQ(loop->GetSample(), nullptr);
    EXPECT_TRUE(shotSlot->IsPlaying());
    EXPECT_EQ(EventTexts(), (std::vector<std::string>{std::string("start ") + SEAL, std::string("start ") + IDLE,
                                                      std::string("stop ") + IDLE}));
    // 20 more frames pass SEAL's 600 ms, so its end is logged from the slot the voice no longer
    // holds.
    Frames(20);
    EXPECT_EQ(EventTexts().back(), std::string("end ") + SEAL);
    // With force a one-shot stops too.
    shot->Play();
    Frame();
    // With force the one-shot is stopped at once and logs a stop.
    shot->SetSample(nullptr, true);
    EXPECT_EQ(EventTexts().back(), std::string("stop ") + SEAL);
}

TEST_F(VoiceTest, AFinishedOneShotLetsGoOfItsSlotAtTheNextUpdate) {
    Voice* shot = Hold(SEAL);
    shot->Play();
    Frame();
    EXPECT_NE(shot->GetSample(), nullptr);
    // 22 frames in all pass the 600 ms; the update after the end is seen frees the slot and clears
    // the schedule.
    Frames(21);
    EXPECT_EQ(shot->GetSample(), nullptr);
    EXPECT_FALSE(shot->IsScheduledToPlay());
}

TEST_F(VoiceTest, ResetDrawsAgainAndKeepsAPlayingVoicePlaying) {
    Voice* stopped = Hold(IDLE);
    stopped->SetVolume(0.3f);
    stopped->SetPitch(2.0f);
    // A stopped voice goes back to volume and pitch 1 and keeps its name.
    stopped->Reset();
    EXPECT_FALSE(stopped->IsPlaying());
    EXPECT_FALSE(stopped->IsScheduledToPlay());
    EXPECT_FLOAT_EQ(stopped->GetVolume(), 1.0f);
    EXPECT_FLOAT_EQ(stopped->GetPitch(), 1.0f);
    EXPECT_STREQ(stopped->GetName(), IDLE);

    Voice* playing = Hold(IDLE);
    playing->Play();
    playing->SetVolume(0.3f);
    playing->SetPitch(2.0f);
    Frame();
    // A playing voice keeps the volume and pitch set on it and is scheduled again, and the next
    // update applies them to the live sound.
    playing->Reset();
    EXPECT_TRUE(playing->IsScheduledToPlay());
    EXPECT_FLOAT_EQ(playing->GetVolume(), 0.3f);
    EXPECT_FLOAT_EQ(playing->GetPitch(), 2.0f);
    Frame();
    EXPECT_FLOAT_EQ(LiveOf(playing).volume, 0.3f);
    EXPECT_FLOAT_EQ(LiveOf(playing).pitch, 2.0f);
}

TEST_F(VoiceTest, StopBeforeTheNextUpdateDoesNotCancelTheStart) {
    Voice* voice = Hold(SEAL);
    // Play only schedules the voice, and a Stop before the update leaves that schedule, so SEAL
    // starts at the next Frame and is the only sound started.
    voice->Play();
    voice->Stop();
    EXPECT_TRUE(voice->IsScheduledToPlay());
    Frame();
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_EQ(Started(), std::vector<std::string>{SEAL});
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());
    Frame();
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(VoiceTest, WithoutAFreeSlotAVoiceWaitsSilently) {
    std::vector<Voice*> loops;
    // One looping voice per back-end slot fills them all, so no slot is free for the next voice.
    for (int i = 0; i < WiiSound::SAMPLE_COUNT; ++i) {
        loops.push_back(Hold(IDLE));
        loops.back()->Play();
    }
    Frame();
    Voice* late = Hold(SEAL);
    late->Play();
    Frames(3);
    EXPECT_FALSE(late->IsPlaying());
    EXPECT_TRUE(late->IsScheduledToPlay());
    // A voice that is still waiting for a slot reports no length.
    EXPECT_FLOAT_EQ(late->GetLength(), 0.0f);
    // A slot that frees up is taken at the next update.
    loops[4]->Stop();
    Frame();
    EXPECT_TRUE(late->IsPlaying());
    EXPECT_EQ(late->GetSample(), &Sound()->GetSample(4));
}
