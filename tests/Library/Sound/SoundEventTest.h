#pragma once
// Tests of the sound front end (events, registry, engine, voices, music and
// the game's voice lines) on the back end and its stand-in: an archive with
// sounds in the groups "Shared", "Scene" and "Voices", sound lists written
// under "<CP>\Sfx", and the engine started as the main program starts it.

#include <initializer_list>
#include <string>

#include "Library/Base/CastManager.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Math/Random.h"
#include "Library/Sound/AudioEvent.h"
#include "Library/Sound/AudioEventList.h"
#include "Library/Sound/AudioRegistry.h"
#include "Library/Sound/MusicPlayer.h"
#include "Library/Sound/Voice.h"
#include "SoundTest.h"

// The player's volumes and the loading steps, as the game answers them.
class SoundHooks : public MainCallbacks {
public:
    float GetMusicVolume() override { return musicVolume; }
    float GetSfxVolume() override { return sfxVolume; }
    void AddLoadingProgress(int amount, bool) override { steps += amount; }

    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;
    int steps = 0;
};

class SoundEventTest : public SoundTest {
protected:
    static SoundArchiveWriter EventArchive() {
        SoundArchiveWriter writer = StandardArchive();
        writer.AddWave("WSD_BUTTON_CANCEL", 150)
            .AddWave("WSD_MG_TIMER_BEEPS", 1000, true)
            .AddWave("WSD_SCENE_WIND", 2000, true)
            .AddWave("WSD_SCENE_GULL", 400)
            .AddWave("EN_HELLO", 500)
            .AddWave("EN_THANKS", 700)
            .AddWave("EN_CUSTOMER_HI1", 500)
            .AddWave("EN_CUSTOMER_HI2", 500)
            .AddWave("EN_CUSTOMER_HI3", 500)
            .AddWave("EN_SHOP_WELCOME1", 900)
            .AddWave("EN_SHOP_WELCOME2", 900)
            .AddGroup("Shared", {"WSD_BUTTON_CANCEL", "WSD_MG_TIMER_BEEPS"})
            .AddGroup("Scene", {"WSD_SCENE_WIND", "WSD_SCENE_GULL"})
            .AddGroup("Voices", {"EN_HELLO", "EN_THANKS", "EN_CUSTOMER_HI1", "EN_CUSTOMER_HI2", "EN_CUSTOMER_HI3",
                                 "EN_SHOP_WELCOME1", "EN_SHOP_WELCOME2"});
        return writer;
    }

    void SetUp() override {
        SoundTest::SetUp();
        Files()->SetShortcut("<CP>", "common");
        Random::Seed(1);
    }

    void TearDown() override {
        Random::Seed(1);
        SoundTest::TearDown();
    }

    // The archive, the back end and the engine, as the program starts them;
    // the logs start empty.
    void StartSound(const SoundArchiveWriter& writer = EventArchive()) {
        Start(writer);
        Engine()->Init();
        Reports();
        snd::HostSNDClearLogs();
    }

    // A sound list line for each name.
    static std::string Lines(std::initializer_list<const char*> names) {
        std::string text;
        for (const char* name : names) {
            text += std::string("\"") + name + "\" \"" + name + ".wav\"\n";
        }
        return text;
    }

    // The group's sound list, "<CP>\Sfx\<group>.txt".
    void WriteList(const std::string& group, const std::string& text) { disc.Write("common/Sfx/" + group + ".txt", text); }

    // The group's settings: one "AudioEvent" block per event, inside the
    // list's "AudioEvents" section.
    void WriteTuning(const std::string& path, const std::string& events) {
        disc.Write(path, "OBJECT START\n\"class AudioEventList\"\n\"SFX\"\n[AudioEvents] \"SFX\"\n{\n" + events + "}\n");
    }
    static std::string Tune(const char* name, const std::string& keys) {
        return std::string("    [AudioEvent] \"") + name + "\"\n    {\n" + keys + "    }\n";
    }

    // A group with its list and (optional) tuning, loaded and tuned.
    void LoadGroup(const char* group, const std::string& list, const std::string& tuning = "") {
        WriteList(group, list);
        const std::string castPath = std::string("common/settings/") + group + "Sfx.txt";
        if (!tuning.empty()) {
            WriteTuning(castPath, tuning);
        }
        Registry()->Create(group, ("<CP>/settings/" + std::string(group) + "Sfx.txt").c_str(), Cast::GROUP_GAMESTATE);
        if (!tuning.empty()) {
            CastManager::Instance()->LoadSettings(CastManager::Instance()->GetCast((std::string(group) + "SFX").c_str()),
                                                  nullptr);
        }
    }

    // The live sound of a voice's slot; a default record when none.
    static snd::HostLiveSound LiveOf(const Voice* voice) {
        snd::HostLiveSound live{};
        if (voice && voice->GetSample()) {
            snd::HostSNDGetSoundState(voice->GetSample()->soundHandle, &live);
        }
        return live;
    }

    // The labels of the sounds started since the logs were cleared.
    static std::vector<std::string> Started() {
        std::vector<std::string> labels;
        for (const snd::HostStartedSound& sound : snd::HostSNDGetStartedSounds()) {
            labels.push_back(sound.label);
        }
        return labels;
    }

    static int RefCount(const char* name) {
        const SampleCollection* known = Samples()->sampleMapping.Get(String(name));
        return known ? known->refCount : 0;
    }

    static AudioRegistry* Registry() { return AudioRegistry::Instance(); }
    static MusicPlayer* Music() { return MusicPlayer::Instance(); }
};
