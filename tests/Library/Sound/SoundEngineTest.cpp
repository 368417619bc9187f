/*
 * Tests the sound engine that plays named voices from event lists loaded per group. It covers 3D
 * volume and pan, voices the engine owns and recycles into a pool, voices held by callers and
 * later handed over, fades, group volumes and mutes, and how unloading the newest list stops
 * voices and frees its samples. The fixture starts sound, and LoadShared and LoadScene load a
 * group with its waves and per-wave tuning keys, the optional argument adding keys to the click.
 * Static helpers read the engine's owned voices and pool and set a listener.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "SettingsText.h"
#include "SoundEventTest.h"

namespace {

// The lengths noted here set how many frames a test runs before a one-shot ends. The click is
// listed in both groups, so tests can see which list wins and how its reference count drops.
constexpr const char* CLICK = "WSD_BUTTON_CLICK";   // 150 ms, in "Shared"
constexpr const char* SEAL = "WSD_SEAL_HAPPY0";     // 600 ms, in "Shared"
constexpr const char* IDLE = "WSD_BG_BOAT_IDLE_STEREO";  // a loop, in "Shared"
constexpr const char* WIND = "WSD_SCENE_WIND";      // a loop, in "Scene"
constexpr const char* GULL = "WSD_SCENE_GULL";      // 400 ms, in "Scene"

class SoundEngineTest : public SoundEventTest {
protected:
    void SetUp() override {
        SoundEventTest::SetUp();
        StartSound();
    }

    // "Shared" with the boat's idle sound looping.
    void LoadShared(const std::string& clickKeys = "") {
        // Lines lists the group's waves and Tune adds keys to one wave. The idle wave is marked
        // looping, so it never ends on its own.
        LoadGroup("Shared", Lines({CLICK, SEAL, IDLE}),
                  Tune(IDLE, "        \"isLooping\" 1\n") + Tune(CLICK, clickKeys) + Tune(SEAL, ""));
    }

    // "Scene" with the wind looping.
    void LoadScene(const std::string& clickKeys = "") {
        LoadGroup("Scene", Lines({WIND, GULL, CLICK}),
                  Tune(CLICK, clickKeys) + Tune(GULL, "") + Tune(WIND, "        \"isLooping\" 1\n"));
    }

    // The newest voice the engine owns.
    static Voice* NewestOwned() {
        // The test reads the back of the owned list as the voice just created; null entries left
        // by missing names count as entries too.
        const std::vector<Voice*>& owned = Engine()->GetOwnedVoices();
        return owned.empty() ? nullptr : owned.back();
    }

    static void Listen(const Vector3& position, const Vector3& direction) {
        // hasListener is set directly because SetListenerPosition alone does not allow 3D
        // playback.
        Engine()->hasListener = true;
        Engine()->SetListenerPosition(position, direction);
    }

    static bool InPool(const Voice* voice) {
        const std::vector<Voice*>& pool = Engine()->GetVoicePool();
        return std::find(pool.begin(), pool.end(), voice) != pool.end();
    }
};

}  // namespace

// ---- 3D one-shots ---------------------------------------------------------------

TEST_F(SoundEngineTest, A3dSoundFallsOffWithItsDistanceFromTheListener) {
    LoadShared();
    Listen(Vector3(2.0f, 1.0f, -4.0f), Vector3(0.0f, 0.0f, 1.0f));
    struct Case {
        Vector3 offset;
        float volume;
        float expected;
    };
    // The expected volumes fit volume / (1 + distance): distance 1 gives 0.5 and 9 gives 0.1. The
    // 3-4 offset is distance 5, giving 1/6, and volume 0.5 at distance 1 gives 0.25.
    const Case cases[] = {
        {Vector3(0.0f, 0.0f, 0.0f), 1.0f, 1.0f},
        {Vector3(1.0f, 0.0f, 0.0f), 1.0f, 0.5f},
        {Vector3(0.0f, -1.0f, 0.0f), 1.0f, 0.5f},
        {Vector3(0.0f, 0.0f, 9.0f), 1.0f, 0.1f},
        {Vector3(3.0f, 0.0f, 4.0f), 1.0f, 1.0f / 6.0f},
        {Vector3(0.0f, 0.0f, 1.0f), 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        Engine()->PlaySfx3d(SEAL, Vector3(2.0f, 1.0f, -4.0f) + c.offset, true, c.volume);
        Voice* voice = NewestOwned();
        Frame();
        const snd::HostLiveSound live = LiveOf(voice);
        EXPECT_EQ(live.label, SEAL);
        EXPECT_NEAR(live.volume, c.expected, 1e-6f) << c.offset.x << " " << c.offset.y << " " << c.offset.z;
        // Each case passes centerPan true, so pan stays 0 even for the sideways offset.
        EXPECT_FLOAT_EQ(live.pan, 0.0f);
    }
}

TEST_F(SoundEngineTest, A3dSoundPansToTheSideItLiesOn) {
    LoadShared();
    struct Case {
        Vector3 listener;
        Vector3 direction;
        Vector3 position;
        bool centerPan;
        float pan;
    };
    const Vector3 forward(0.0f, 0.0f, 1.0f);
    // Pan is the sound's unit direction along the listener's right. Facing +Z, (2,0,2) gives
    // 0.7071, and ahead, behind and at the listener's own position all give 0.
    const Case cases[] = {
        {Vector3::ZERO, forward, Vector3(-3.0f, 0.0f, 0.0f), false, -1.0f},  // on the left
        {Vector3::ZERO, forward, Vector3(3.0f, 0.0f, 0.0f), false, 1.0f},    // on the right
        {Vector3::ZERO, forward, Vector3(2.0f, 0.0f, 2.0f), false, 0.70710677f},
        {Vector3::ZERO, forward, Vector3(-1.0f, 0.0f, -1.0f), false, -0.70710677f},
        {Vector3::ZERO, forward, Vector3(0.0f, 0.0f, 5.0f), false, 0.0f},   // ahead
        {Vector3::ZERO, forward, Vector3(0.0f, 0.0f, -5.0f), false, 0.0f},  // behind
        {Vector3::ZERO, forward, Vector3(-3.0f, 0.0f, 0.0f), true, 0.0f},   // centred on request
        {Vector3::ZERO, forward, Vector3::ZERO, false, 0.0f},               // at the listener
        // Looking along +X the right lies towards -Z.
        {Vector3(10.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(10.0f, 0.0f, -2.0f), false, 1.0f},
        {Vector3(10.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector3(10.0f, 0.0f, 2.0f), false, -1.0f},
    };
    for (const Case& c : cases) {
        Listen(c.listener, c.direction);
        Engine()->PlaySfx3d(SEAL, c.position, c.centerPan, 1.0f);
        Voice* voice = NewestOwned();
        Frame();
        EXPECT_NEAR(LiveOf(voice).pan, c.pan, 1e-6f) << c.position.x << " " << c.position.z;
    }
    // The group's pan is added and the sum clamped.
    Engine()->GetGroupSettings(1).pan = 0.5f;
    Listen(Vector3::ZERO, forward);
    Engine()->PlaySfx3d(SEAL, Vector3(3.0f, 0.0f, 0.0f), false, 1.0f);
    Voice* voice = NewestOwned();
    Frame();
    EXPECT_FLOAT_EQ(LiveOf(voice).pan, 1.0f);
}

TEST_F(SoundEngineTest, Nothing3dPlaysBeforeTheListenerIsSet) {
    LoadShared();
    // Without hasListener, PlaySfx3d creates no owned voice and nothing starts.
    Engine()->SetListenerPosition(Vector3::ZERO, Vector3(0.0f, 0.0f, 1.0f));
    Engine()->PlaySfx3d(SEAL, Vector3::ZERO, false, 1.0f);
    Frame();
    EXPECT_TRUE(Engine()->GetOwnedVoices().empty());
    EXPECT_TRUE(Started().empty());
    // Reset forgets the listener again.
    Listen(Vector3::ZERO, Vector3(0.0f, 0.0f, 1.0f));
    Engine()->Reset();
    EXPECT_FALSE(Engine()->hasListener);
}

// ---- Playing by name ---------------------------------------------------------------

TEST_F(SoundEngineTest, AMissingEventIsReportedOnEveryCallAndPlaysNothing) {
    LoadShared();
    Reports();
    // Each call on an unknown name reports again and appends a null to the owned voices. Reset
    // later destroys each null with its own report.
    Engine()->PlaySfx("WSD_NOPE", 1.0f, 0.0f);
    Engine()->PlaySfx("WSD_NOPE", 1.0f, 0.0f);
    Engine()->FadeIn("WSD_NOPE");
    EXPECT_EQ(Engine()->CreateSfx("wsd_button_click"), nullptr);  // names are case-sensitive
    EXPECT_EQ(Reports(), "voice is missing: WSD_NOPE\nvoice is missing: WSD_NOPE\nvoice is missing: WSD_NOPE\n"
                         "voice is missing: wsd_button_click\n");
    // Null entries stay until Clear or Reset.
    EXPECT_EQ(Engine()->GetOwnedVoices(), (std::vector<Voice*>{nullptr, nullptr, nullptr}));
    Frames(3);
    EXPECT_EQ(Engine()->GetOwnedVoices().size(), 3u);
    EXPECT_TRUE(Started().empty());
    Engine()->Reset();
    EXPECT_EQ(Reports(), "Destroying NULL voice pointer!!!\nDestroying NULL voice pointer!!!\n"
                         "Destroying NULL voice pointer!!!\n");
    EXPECT_TRUE(Engine()->GetOwnedVoices().empty());
}

TEST_F(SoundEngineTest, AFireAndForgetVoiceIsRecycledOnceItEnds) {
    LoadShared();
    // PlaySfx only queues the voice; the sound starts at the next Frame with the given 0.5 volume
    // and -0.25 pan.
    Engine()->PlaySfx(CLICK, 0.5f, -0.25f);
    Voice* voice = NewestOwned();
    EXPECT_TRUE(Started().empty());  // the slot is bound at the next update
    Frame();
    const snd::HostLiveSound live = LiveOf(voice);
    EXPECT_FLOAT_EQ(live.volume, 0.5f);
    EXPECT_FLOAT_EQ(live.pan, -0.25f);
    EXPECT_TRUE(Engine()->IsSfxPlaying(CLICK));
    // Once the click has ended, the voice leaves the owned and update lists for the pool, and the
    // next PlaySfx takes it back under the new name.
    Frames(8);  // past its 150 ms
    EXPECT_FALSE(Engine()->IsSfxPlaying(CLICK));
    EXPECT_TRUE(Engine()->GetOwnedVoices().empty());
    EXPECT_TRUE(Engine()->GetVoicesToUpdate().empty());
    EXPECT_EQ(Engine()->GetVoicePool(), std::vector<Voice*>{voice});
    // The next voice comes from the pool.
    Engine()->PlaySfx(SEAL, 1.0f, 0.0f);
    EXPECT_EQ(NewestOwned(), voice);
    EXPECT_TRUE(Engine()->GetVoicePool().empty());
    EXPECT_STREQ(voice->GetName(), SEAL);
}

TEST_F(SoundEngineTest, IsSfxPlayingLooksAtTheEnginesOwnVoicesOnly) {
    LoadShared();
    // CreateSfx gives the caller a voice the engine does not own, so IsSfxPlaying ignores it until
    // ReleaseSfx hands it over and nulls the caller's pointer.
    Voice* held = Engine()->CreateSfx(SEAL);
    ASSERT_NE(held, nullptr);
    held->Play();
    Frame();
    EXPECT_TRUE(held->IsPlaying());
    EXPECT_FALSE(Engine()->IsSfxPlaying(SEAL));
    Engine()->ReleaseSfx(held);
    EXPECT_EQ(held, nullptr);
    EXPECT_TRUE(Engine()->IsSfxPlaying(SEAL));
    EXPECT_FALSE(Engine()->IsSfxPlaying("wsd_seal_happy0"));
    EXPECT_FALSE(Engine()->IsSfxPlaying(CLICK));
    Voice* none = nullptr;
    // Releasing a null pointer adds nothing, leaving one owned voice.
    Engine()->ReleaseSfx(none);  // nothing to take over
    EXPECT_EQ(Engine()->GetOwnedVoices().size(), 1u);
}

TEST_F(SoundEngineTest, AReleasedLoopPlaysUntilItsGroupIsUnloaded) {
    LoadShared();
    LoadScene();
    Voice* wind = Engine()->CreateSfx(WIND);
    wind->Play();
    Frame();
    // Once released, the looping wind plays on past the end of its wave; only UnloadLast on the
    // Scene list stops it and returns it to the pool.
    Engine()->ReleaseSfx(wind);
    Frames(150);  // 5 s, longer than the wave
    EXPECT_TRUE(Engine()->IsSfxPlaying(WIND));
    Voice* owned = NewestOwned();
    EXPECT_EQ(LiveOf(owned).label, WIND);
    Registry()->UnloadLast();
    EXPECT_FALSE(Engine()->IsSfxPlaying(WIND));
    EXPECT_TRUE(InPool(owned));
    EXPECT_TRUE(snd::HostSNDGetLiveSounds().empty());
}

TEST_F(SoundEngineTest, ClearStopsAReleasedLoopAndDropsTheEventLists) {
    LoadShared();
    Voice* idle = Engine()->CreateSfx(IDLE);
    idle->Play();
    Frame();
    Engine()->ReleaseSfx(idle);
    Voice* held = Engine()->CreateSfx(SEAL);
    held->Play();
    Frame();
    // Clear stops the released loop, empties the owned, pool and update lists, and drops every
    // event list.
    Engine()->Clear();
    EXPECT_EQ(EventTexts().back(), std::string("stop ") + IDLE);
    EXPECT_TRUE(Engine()->GetOwnedVoices().empty());
    EXPECT_TRUE(Engine()->GetVoicePool().empty());
    EXPECT_TRUE(Engine()->GetVoicesToUpdate().empty());
    EXPECT_EQ(Engine()->GetAudioEventListCount(), 0);
    // A caller-held voice stays its caller's, no longer updated.
    EXPECT_TRUE(held->IsPlaying());
    EXPECT_TRUE(std::find(Engine()->GetVoicesToUpdate().begin(), Engine()->GetVoicesToUpdate().end(), held) ==
                Engine()->GetVoicesToUpdate().end());
    Engine()->ReleaseSfx(held);
}

TEST_F(SoundEngineTest, FadingVoicesComeInAndGoOutOverASecond) {
    LoadShared();
    // A fade spans 30 frames. Update(0.0f) starts the voice at volume 0, 15 frames reach 0.5, and
    // 40 frames end at 1 with the fade cleared.
    Engine()->FadeIn(IDLE);
    Voice* ambience = NewestOwned();
    Engine()->Update(0.0f);
    EXPECT_FLOAT_EQ(LiveOf(ambience).volume, 0.0f);
    Frames(15);
    EXPECT_NEAR(LiveOf(ambience).volume, 0.5f, 1e-5f);

    Voice* held = Engine()->FadeCreateSfx(IDLE);
    Frames(40);
    EXPECT_FLOAT_EQ(LiveOf(held).volume, 1.0f);
    EXPECT_EQ(held->GetFade(), Voice::FADE_NONE);
    // The voice is handed to the engine and fades out the same way: half volume after 15 frames,
    // then stopped and pooled by 35.
    Engine()->FadeReleaseSfx(held);
    EXPECT_EQ(held, nullptr);
    Voice* released = NewestOwned();
    Frames(15);
    EXPECT_NEAR(LiveOf(released).volume, 0.5f, 1e-5f);
    Frames(20);
    EXPECT_FALSE(released->IsPlaying());
    EXPECT_TRUE(InPool(released));
}

// ---- Volumes and mutes ---------------------------------------------------------------

TEST_F(SoundEngineTest, ApplyVolumeGivesEveryGroupThePlayersVolume) {
    // ApplyVolume sets group 0 to the hooks' music volume and every other group to the sfx volume,
    // with pitch 1 and pan 0. The group volume of 9.0 set here shows that a live voice follows its
    // group's volume.
    SoundHooks hooks;
    hooks.musicVolume = 0.5f;
    hooks.sfxVolume = 0.25f;
    for (int group = 0; group < SoundEngine::GROUP_COUNT; ++group) {
        Engine()->GetGroupSettings(group).volume = 9.0f;
        Engine()->GetGroupSettings(group).pitch = 3.0f;
        Engine()->GetGroupSettings(group).pan = -1.0f;
    }
    LoadShared();
    Voice* held = Engine()->CreateSfx(IDLE);
    held->Play();
    Frame();
    EXPECT_FLOAT_EQ(LiveOf(held).volume, 9.0f);
    Engine()->ApplyVolume();
    for (int group = 0; group < SoundEngine::GROUP_COUNT; ++group) {
        const SoundEngine::GroupSettings& settings = Engine()->GetGroupSettings(group);
        EXPECT_FLOAT_EQ(settings.volume, group == 0 ? 0.5f : 0.25f) << group;
        EXPECT_FLOAT_EQ(settings.pitch, 1.0f) << group;
        EXPECT_FLOAT_EQ(settings.pan, 0.0f) << group;
    }
    // Live voices follow at once.
    EXPECT_FLOAT_EQ(LiveOf(held).volume, 0.25f);
    Engine()->ReleaseSfx(held);
}

TEST_F(SoundEngineTest, NothingIsAudibleBeforeInit) {
    // A fresh engine starts every group silent, refuses SingleFrameMute, has no listener, and is
    // enabled.
    SoundEngine fresh;
    for (int group = 0; group < SoundEngine::GROUP_COUNT; ++group) {
        EXPECT_FLOAT_EQ(fresh.GetGroupSettings(group).volume, 0.0f);
    }
    fresh.SingleFrameMute(true);
    EXPECT_FALSE(fresh.iSingleFrameMute);
    EXPECT_FALSE(fresh.hasListener);
    EXPECT_TRUE(fresh.isEnabled);
}

TEST_F(SoundEngineTest, ADisabledEngineUpdatesNothing) {
    LoadShared();
    // The voice is queued, but three disabled frames start nothing and SingleFrameMute is refused;
    // one enabled frame then starts the queued voice.
    Engine()->PlaySfx(SEAL, 1.0f, 0.0f);
    Engine()->isEnabled = false;
    Frames(3);
    EXPECT_TRUE(Started().empty());
    Engine()->SingleFrameMute(true);
    EXPECT_FALSE(Engine()->iSingleFrameMute);
    Engine()->isEnabled = true;
    Frame();
    EXPECT_EQ(Started(), std::vector<std::string>{SEAL});
}

// ---- Event lists and groups ----------------------------------------------------------

TEST_F(SoundEngineTest, OfTwoListsWithOneNameTheOlderWins) {
    // Both lists tune the click, and CreateSfx takes Shared's 0.3 because Shared was loaded first.
    LoadShared("        \"volume\" 0.3\n");
    LoadScene("        \"volume\" 0.8\n");
    Voice* click = Engine()->CreateSfx(CLICK);
    EXPECT_FLOAT_EQ(click->GetBaseVolume(), 0.3f);
    Engine()->ReleaseSfx(click);
}

TEST_F(SoundEngineTest, UnloadingTheNewestGroupStopsEveryVoiceAndFreesOnlyItsSamples) {
    LoadShared();
    LoadScene();
    // Wind (Scene) and seal (Shared) are engine-owned and the gull (Scene) is held. UnloadLast
    // stops all three and pools both owned voices, even the seal whose list stays; the held gull
    // reaches the pool only once it is released.
    Engine()->PlaySfx(WIND, 1.0f, 0.0f);
    Voice* wind = NewestOwned();
    Engine()->PlaySfx(SEAL, 1.0f, 0.0f);
    Voice* seal = NewestOwned();
    Voice* gull = Engine()->CreateSfx(GULL);
    gull->Play();
    Frame();
    ASSERT_EQ(snd::HostSNDGetLiveSounds().size(), 3u);

    Registry()->UnloadLast();
    EXPECT_TRUE(snd::HostSNDGetLiveSounds().empty());
    EXPECT_TRUE(InPool(wind));
    EXPECT_TRUE(InPool(seal));
    EXPECT_FALSE(InPool(gull));
    EXPECT_TRUE(Engine()->GetVoicesToUpdate().empty());
    // The scene's samples go; the click stays registered once, for "Shared".
    EXPECT_FALSE(Samples()->IsRegistered(WIND));
    EXPECT_FALSE(Samples()->IsRegistered(GULL));
    // The click counted one reference for each list, so dropping Scene leaves 1.
    EXPECT_EQ(RefCount(CLICK), 1);
    EXPECT_TRUE(Engine()->Contains(SEAL));
    EXPECT_EQ(Engine()->GetAudioEventListCount(), 1);
    EXPECT_EQ(snd::HostSNDGetLoadedGroups(Player()), std::vector<std::string>{"Shared"});
    // The held voice is still its holder's to hand back.
    Engine()->ReleaseSfx(gull);
    Frame();
    EXPECT_EQ(Engine()->GetVoicePool().size(), 3u);
    // Unloading with no list left touches only the heap level.
    Registry()->UnloadLast();
    Engine()->UnloadGroup();
    EXPECT_EQ(Samples()->GetHeapLevel(), 0);
}

TEST_F(SoundEngineTest, LoadingCountsOneStepPerSampleAndGroup) {
    SoundHooks hooks;
    // One step is counted for the single sample load and one for the group load. The sample is
    // known by its alias, not by its label.
    Engine()->LoadSfx("click", CLICK, SoundEngine::SAMPLE_FLAGS);
    Engine()->LoadGroup("Shared");
    EXPECT_EQ(hooks.steps, 2);
    EXPECT_TRUE(Engine()->Contains("click"));
    EXPECT_FALSE(Engine()->Contains(CLICK));
}

TEST_F(SoundEngineTest, TheEnginesSettingsAreTwoEmptySections) {
    // An engine section wrapping one empty group section is written, and the same text reads back.
    EXPECT_EQ(WriteSettings(*Engine(), "SoundEngine"),
              "[SoundEngine] \"SoundEngine\"\n{\n    [SoundGroup] \"SoundEngine\"\n    {\n    }\n\n}\n\n");
    EXPECT_TRUE(ReadSettings(*Engine(), "[SoundEngine] \"SoundEngine\"\n{\n    [SoundGroup] \"SoundEngine\"\n    {\n    }\n}\n",
                             "SoundEngine"));
}
