/*
 * Tests how sound groups are built from sound lists. A list reader counts only lines with four
 * quotes and skips the rest of over-long lines. A registry gives each group an event list, one
 * sample reference per named line, an archive group and a heap level, then unloads newest first.
 * Settings files tune only the events a list already holds. StartOnSampleDisc copies the sample
 * disc's files before any group is created, while other cases call StartSound and write their own
 * lists. Checks read the newest list, reference counts, loaded groups, hook steps and the running
 * warning and error counters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Library/Debug/Debug.h"
#include "Library/File/FileSystem.h"
#include "Library/Sound/SoundListReader.h"
#include "SampleDiscFiles.h"
#include "SettingsText.h"
#include "SoundEventTest.h"

namespace {

class AudioRegistryTest : public SoundEventTest {
protected:
    // The sample disc's archive, sound lists and settings, with the back end
    // and the engine started on them.
    void StartOnSampleDisc() {
        // Exact file counts pin down the disc contents that the later expectations depend on.
        ASSERT_EQ(CopySampleDiscFolder(disc, "wii/Sound"), 2);
        ASSERT_EQ(CopySampleDiscFolder(disc, "common/Sfx"), 3);
        ASSERT_GT(CopySampleDiscFolder(disc, "common/settings"), 0);
        ASSERT_TRUE(Samples()->Init(nullptr));
        Engine()->Init();
        // The start-up output is discarded so each case sees only its own.
        Reports();
    }

    // The newest event list of the engine.
    static AudioEventList* Newest() {
        // Lists are indexed oldest first, so the last index is the list the latest Create added.
        // The result is null when no list exists.
        const int count = Engine()->GetAudioEventListCount();
        return count > 0 ? Engine()->GetAudioEventList(count - 1) : nullptr;
    }

    // The names of a list's events, in order.
    static std::vector<std::string> Names(const AudioEventList* list) {
        std::vector<std::string> names;
        for (int i = 0; i < list->GetCount(); ++i) {
            names.push_back(list->GetAudioEvent(i)->GetName());
        }
        return names;
    }

    // The names a list file's reader hands out.
    std::vector<std::string> ReadList(const std::string& text) {
        // Each call overwrites the same list file, so a case can read many texts in turn. The
        // reader's name, List.txt, is the prefix its warnings carry.
        disc.Write("common/Sfx/List.txt", text);
        File* file = Files()->Open("<CP>/Sfx/List.txt", "r", FileSystem::OPEN_STANDARD);
        std::vector<std::string> names;
        if (!file) {
            ADD_FAILURE() << "the list did not open";
            return names;
        }
        SoundListReader reader(file, "List.txt");
        String name;
        // Next fills name for each counted line and returns false at the end of the file.
        while (reader.Next(name)) {
            names.push_back(name.CStr());
        }
        FileSystem::Close(file);
        return names;
    }

    static std::vector<std::string> LoadedGroups() { return snd::HostSNDGetLoadedGroups(Player()); }
    // Both counters keep running across cases, so checks compare them before and after a step.
    static int Warnings() { return Debug::Instance()->warningCount; }
    static int Errors() { return Debug::Instance()->errorCount; }
};

}  // namespace

// ---- The sample disc's groups ---------------------------------------------------------

TEST_F(AudioRegistryTest, TheSampleDiscsSharedGroupLoadsWithItsCastAndTuning) {
    StartOnSampleDisc();
    SoundHooks hooks;
    // Creating Shared from the disc builds the cast SharedSFX in the persistent group. Its only
    // member, not dynamic, is the newest event list.
    Registry()->Create("Shared", "<CP>/settings/SharedSfx.txt", Cast::GROUP_PERSISTENT);

    Cast* cast = CastManager::Instance()->GetCast("SharedSFX");
    ASSERT_NE(cast, nullptr);
    EXPECT_EQ(cast->GetGroup(), Cast::GROUP_PERSISTENT);
    EXPECT_EQ(cast->GetPath(), String("<CP>/settings/SharedSfx.txt"));
    ASSERT_EQ(cast->GetMemberCount(), 1);
    EXPECT_STREQ(cast->GetMember(0)->object->GetName(), "SFX");
    EXPECT_FALSE(cast->GetMember(0)->dynamic);
    AudioEventList* list = Newest();
    EXPECT_EQ(cast->GetMember(0)->object, list);

    // One sample per line, the archive group and one loading step each.
    ASSERT_EQ(list->GetCount(), 54);
    for (const std::string& name : Names(list)) {
        EXPECT_EQ(RefCount(name.c_str()), 1) << name;
    }
    EXPECT_EQ(LoadedGroups(), std::vector<std::string>{"Shared"});
    EXPECT_EQ(Samples()->GetHeapLevel(), 1);
    // 54 sample steps plus one step for the archive group give 55.
    EXPECT_EQ(hooks.steps, 55);
    EXPECT_EQ(Registry()->GetRegistryCount(), 1);
    // The log names the group, its heap level and a timer. It holds no sound warning, since every
    // listed label is in the archive.
    const std::string log = Reports();
    EXPECT_TRUE(Contains(log, "Load AudioGroup: Shared ")) << log;
    EXPECT_TRUE(Contains(log, "Loadgroup1\nHeapLevel: 1\n")) << log;
    EXPECT_TRUE(Contains(log, "PERFORMANCE TIMER: Shared: ")) << log;
    EXPECT_FALSE(Contains(log, "SOUNDWARNING")) << log;

    // The settings tune events the list named; the others keep their defaults.
    CastManager::Instance()->LoadSettings(cast, nullptr);
    // Passing null makes LoadSettings read the cast's own path, SharedSfx.txt here. A clean read
    // raises no warning or error.
    EXPECT_EQ(Warnings() + Errors(), 0) << Reports();
    const AudioEvent* click = list->GetAudioEvent("WSD_BUTTON_CLICK");
    ASSERT_NE(click, nullptr);
    EXPECT_FLOAT_EQ(click->volume, 0.9f);
    EXPECT_FLOAT_EQ(click->pitchVariation, 0.05f);
    EXPECT_TRUE(list->GetAudioEvent("WSD_BG_BOAT_IDLE_STEREO")->isLooping);
    EXPECT_TRUE(list->GetAudioEvent("WSD_HEARTBEAT")->playRemote);
    const AudioEvent* cancel = list->GetAudioEvent("WSD_BUTTON_CANCEL");
    EXPECT_FLOAT_EQ(cancel->volume, 1.0f);
    EXPECT_FALSE(cancel->isLooping);
    EXPECT_FLOAT_EQ(cancel->maxDistance, 20.0f);
    EXPECT_EQ(cancel->soundGroup, 1);

    // Every line of the movement list is a label of the archive too.
    Registry()->Create("Movement", "<CP>/settings/MovementSfx.txt", Cast::GROUP_GAMESTATE);
    // Movement adds a second list of 8 events on top of Shared, and the loaded groups keep their
    // creation order.
    EXPECT_EQ(Newest()->GetCount(), 8);
    EXPECT_FALSE(Contains(Reports(), "SOUNDWARNING"));
    CastManager::Instance()->LoadSettings(CastManager::Instance()->GetCast("MovementSFX"), nullptr);
    EXPECT_EQ(Warnings() + Errors(), 0);
    EXPECT_FLOAT_EQ(Newest()->GetAudioEvent("WSD_FOOTSTEP_GRASS_01")->volumeVariation, 0.1f);
    EXPECT_EQ(LoadedGroups(), (std::vector<std::string>{"Shared", "Movement"}));
}

// ---- Sound lists --------------------------------------------------------------------

TEST_F(AudioRegistryTest, OnlyLinesWithFourQuotesCount) {
    EXPECT_EQ(ReadList("# \"WSD_COMMENTED\" \"x\"\n"       // a comment, whatever it holds
                       "\"WSD_THREE\" \"x\n"                 // three quotes
                       "\"\"\n"                              // shorter than 3 characters
                       "\n"
                       "  \"WSD_A\"\t\"a\" trailing\r\n"     // text around the quotes is ignored
                       "\"\" \"nameless\"\n"                 // an empty name counts
                       "\"WSD B\" \"b\" \"more\"\r"          // blanks belong to the name
                       "\"WSD_C\" \"c\"\n\r"                 // LF CR is one line end
                       "\"WSD_D\" \"d\""),                   // no line end at the end
              (std::vector<std::string>{"WSD_A", "", "WSD B", "WSD_C", "WSD_D"}));
    // None of the skipped lines warns; only over-long lines do.
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(AudioRegistryTest, TheRestOfAnOverLongLineIsSkippedWithAWarning) {
    // 250 blanks push a line well past the 198-character limit.
    const std::string pad(250, ' ');
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
        int warnings;
    };
    // The quotes, name and blank take 14 characters, so 184 'e' bring the line to exactly 198.
    const std::string exact = "\"WSD_EXACT\" \"" + std::string(198 - 14, 'e') + "\"";
    ASSERT_EQ(exact.size(), 198u);
    // Each case gives the names read and the warnings raised. There is one warning per over-long
    // line however many pieces it spans. There is none at exactly 198 characters, whether a CR LF
    // or the end of the file follows.
    const Case cases[] = {
        {"a commented line whose end would read as an event",
         "#" + pad + "\"WSD_HIDDEN\" \"h\"\n\"WSD_NEXT\" \"n\"\n", {"WSD_NEXT"}, 1},
        {"a counted line with more after it", "\"WSD_FIRST\" \"f\"" + pad + "\"WSD_REST\" \"r\"\r\n\"WSD_NEXT\" \"n\"\n",
         {"WSD_FIRST", "WSD_NEXT"}, 1},
        {"a line of exactly 198 characters", exact + "\n\"WSD_NEXT\" \"n\"\n", {"WSD_EXACT", "WSD_NEXT"}, 0},
        {"198 characters and a CR LF", exact + "\r\n\"WSD_NEXT\" \"n\"\n", {"WSD_EXACT", "WSD_NEXT"}, 0},
        {"198 characters at the end of the file", exact, {"WSD_EXACT"}, 0},
        {"a line of many pieces", "#" + std::string(1000, 'x') + "\"WSD_HIDDEN\" \"h\"\n\"WSD_NEXT\" \"n\"", {"WSD_NEXT"},
         1},
        {"an over-long last line", "\"WSD_NEXT\" \"n\"\n#" + pad + "\"WSD_HIDDEN\" \"h\"", {"WSD_NEXT"}, 1},
    };
    // Warnings are compared as a difference, since the counter keeps counting across cases.
    for (const Case& c : cases) {
        const int before = Warnings();
        EXPECT_EQ(ReadList(c.text), c.names) << c.what;
        EXPECT_EQ(Warnings() - before, c.warnings) << c.what;
    }
    EXPECT_TRUE(Contains(Reports(), "***WARNING: List.txt: a line longer than 198 characters, the rest of it is skipped"));
}

TEST_F(AudioRegistryTest, ListFilesOfAnyContentReadToTheirEnd) {
    // Binary bytes, lone quotes, zero bytes and line ends of every kind.
    std::string junk;
    // A fixed 4096-byte pattern holds lone quotes, zero bytes and stray line ends. Whatever it
    // holds, reading must stop at the end with no more names than bytes.
    for (int i = 0; i < 4096; ++i) {
        junk += static_cast<char>((i * 37 + i / 7) & 0xFF);
    }
    EXPECT_LE(ReadList(junk).size(), 4096u);
    // A zero byte inside the first name keeps that line from counting, while the next line still
    // reads as B.
    static const char WITH_ZERO[] = "\"A\0\" \"b\"\n\"B\" \"b\"";
    EXPECT_EQ(ReadList(std::string(WITH_ZERO, sizeof(WITH_ZERO) - 1)), (std::vector<std::string>{"B"}));
    // An empty file yields no names.
    EXPECT_EQ(ReadList(""), std::vector<std::string>{});
}

// ---- The registry --------------------------------------------------------------------

TEST_F(AudioRegistryTest, EveryCountedLineGetsAnEventAndASample) {
    StartSound();
    SoundHooks hooks;
    // WIND appears twice, then come a nameless line and a three-quote line. Only the last is not
    // counted, so four events are expected.
    WriteList("Scene", "# the scene's sounds\n" + Lines({"WSD_SCENE_WIND", "WSD_SCENE_GULL", "WSD_SCENE_WIND"}) +
                           "\"\" \"nameless\"\n\"WSD_THREE\" \"x\n");
    Registry()->Create("Scene", "<CP>/settings/SceneSfx.txt", Cast::GROUP_GAMESTATE);
    AudioEventList* list = Newest();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"WSD_SCENE_WIND", "WSD_SCENE_GULL", "WSD_SCENE_WIND", ""}));
    // A repeated line registers its sample twice; the nameless event gets none.
    EXPECT_EQ(RefCount("WSD_SCENE_WIND"), 2);
    EXPECT_EQ(RefCount("WSD_SCENE_GULL"), 1);
    EXPECT_FALSE(Samples()->IsRegistered(""));
    // Three named samples plus the group step give 4; the nameless line adds no step.
    EXPECT_EQ(hooks.steps, 3 + 1);
    // Both events of the repeated name are in the list; a lookup finds the first.
    EXPECT_EQ(list->GetAudioEvent("WSD_SCENE_WIND"), list->GetAudioEvent(0));
    EXPECT_EQ(list->audioEvents.GetSize(), 4);
    // Lookups are exact.
    EXPECT_EQ(list->GetAudioEvent("wsd_scene_wind"), nullptr);
    EXPECT_EQ(list->GetAudioEvent("WSD_SCENE_WIND "), nullptr);

    // Unloading releases both references and the group.
    Registry()->UnloadLast();
    EXPECT_FALSE(Samples()->IsRegistered("WSD_SCENE_WIND"));
    EXPECT_FALSE(Samples()->IsRegistered("WSD_SCENE_GULL"));
    // After the only group is unloaded, no list, heap level or registry entry remains.
    EXPECT_EQ(Engine()->GetAudioEventListCount(), 0);
    EXPECT_EQ(Samples()->GetHeapLevel(), 0);
    EXPECT_EQ(Registry()->GetRegistryCount(), 0);
}

TEST_F(AudioRegistryTest, EachSampleIsRegisteredOnceTheNextLineIsAdded) {
    StartSound();
    // The events the newest list holds at each loading step.
    class StepHooks : public SoundHooks {
    public:
        // Records the newest list's size at each step that reports an amount. -1 would mean no
        // list existed yet.
        void AddLoadingProgress(int amount, bool) override {
            if (amount > 0) {  // the disc's waits report none
                counts.push_back(Newest() ? Newest()->GetCount() : -1);
            }
        }
        std::vector<int> counts;
    } hooks;
    WriteList("Scene", Lines({"WSD_SCENE_WIND", "WSD_SCENE_GULL", "WSD_BUTTON_CLICK"}));
    // The first step sees 2 events, because a line's sample is registered only once the next line
    // has been added. The third sample's step and the group's step both see 3.
    Registry()->Create("Scene", "<CP>/settings/SceneSfx.txt", Cast::GROUP_GAMESTATE);
    // Three samples (the last after the end of the file), then the group.
    EXPECT_EQ(hooks.counts, (std::vector<int>{2, 3, 3, 3}));
}

TEST_F(AudioRegistryTest, ALabelTheArchiveLacksLeavesAnEventWithoutSample) {
    StartSound();
    WriteList("Scene", Lines({"WSD_SCENE_GULL", "WSD_NOT_IN_ARCHIVE"}));
    Registry()->Create("Scene", "<CP>/settings/SceneSfx.txt", Cast::GROUP_GAMESTATE);
    // A label the archive lacks warns and still gets its event, but no sample is registered for
    // it.
    EXPECT_TRUE(Contains(Reports(), "!!!SOUNDWARNING!!! COULDN't load sample: WSD_NOT_IN_ARCHIVE\n"));
    EXPECT_EQ(Newest()->GetCount(), 2);
    EXPECT_FALSE(Samples()->IsRegistered("WSD_NOT_IN_ARCHIVE"));
    // Its voice never sounds, and the engine's tidy-up takes it back.
    Engine()->PlaySfx("WSD_NOT_IN_ARCHIVE", 1.0f, 0.0f);
    Frame();
    EXPECT_TRUE(Started().empty());
    EXPECT_EQ(Engine()->GetVoicePool().size(), 1u);
}

TEST_F(AudioRegistryTest, AGroupTheArchiveLacksStillKeepsItsHeapLevel) {
    StartSound();
    WriteList("Nowhere", Lines({"WSD_SCENE_GULL"}));
    Registry()->Create("Nowhere", "<CP>/settings/NowhereSfx.txt", Cast::GROUP_GAMESTATE);
    // A group the archive lacks warns but still raises the heap level to 1, so UnloadLast lowers
    // it back to 0 and the levels stay balanced.
    EXPECT_TRUE(Contains(Reports(), "!!!WARNING!!! Couldn't load group: Nowhere\nHeapLevel: 1\n"));
    EXPECT_EQ(Registry()->GetRegistryCount(), 1);
    Registry()->UnloadLast();
    EXPECT_EQ(Samples()->GetHeapLevel(), 0);
}

TEST_F(AudioRegistryTest, AGroupWithoutSoundListPushesNothing) {
    StartSound();
    WriteList("Shared", Lines({"WSD_BUTTON_CLICK"}));
    Registry()->Create("Shared", "<CP>/settings/SharedSfx.txt", Cast::GROUP_PERSISTENT);
    Reports();

    // A group with no list file logs only its timer line and creates no cast or list. The heap
    // level and registry count stay where Shared left them.
    Registry()->Create("Silent", "<CP>/settings/SilentSfx.txt", Cast::GROUP_GAMESTATE);
    const std::string log = Reports();
    // rfind from position 0 checks that the log starts with the timer line.
    EXPECT_TRUE(log.rfind("PERFORMANCE TIMER: Silent: ", 0) == 0) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(CastManager::Instance()->GetCast("SilentSFX"), nullptr);
    EXPECT_EQ(Engine()->GetAudioEventListCount(), 1);
    EXPECT_EQ(Samples()->GetHeapLevel(), 1);
    EXPECT_EQ(Registry()->GetRegistryCount(), 1);

    // The next state's groups stack on "Shared"; unloading its newest takes
    // its own group, never an older one.
    WriteList("Scene", Lines({"WSD_SCENE_WIND"}));
    Registry()->Create("Scene", "<CP>/settings/SceneSfx.txt", Cast::GROUP_GAMESTATE);
    Registry()->UnloadLast();
    EXPECT_EQ(Registry()->GetGroups(), std::vector<String>{String("Shared")});
    EXPECT_FALSE(Samples()->IsRegistered("WSD_SCENE_WIND"));
    EXPECT_TRUE(Samples()->IsRegistered("WSD_BUTTON_CLICK"));
    EXPECT_EQ(snd::HostSNDGetLoadedGroups(Player()), std::vector<std::string>{"Shared"});
    EXPECT_EQ(Samples()->GetHeapLevel(), 1);
}

TEST_F(AudioRegistryTest, AListHoldsAtMost512Events) {
    StartSound();
    std::string text;
    // These are 513 identical lines, one more than the 512 the list accepts.
    for (int i = 0; i < AudioEventList::MAX_EVENTS + 1; ++i) {
        text += "\"WSD_BUTTON_CLICK\" \"click\"\n";
    }
    WriteList("Shared", text);
    Registry()->Create("Shared", "<CP>/settings/SharedSfx.txt", Cast::GROUP_PERSISTENT);
    EXPECT_EQ(Newest()->GetCount(), 512);
    EXPECT_EQ(Newest()->audioEvents.GetSize(), 512);
    // The refused line gets no sample, so unloading stays balanced.
    EXPECT_EQ(RefCount("WSD_BUTTON_CLICK"), 512);
    EXPECT_TRUE(Contains(Reports(), "***WARNING: AudioEventList: more than 512 events, WSD_BUTTON_CLICK is not added\n"));
    // Once the list is full, AddAudioEvent refuses any further name with null.
    EXPECT_EQ(Newest()->AddAudioEvent("WSD_MORE"), nullptr);
    // Exit unloads the group and drops all 512 references, so the sample is no longer registered.
    Registry()->Exit();
    EXPECT_FALSE(Samples()->IsRegistered("WSD_BUTTON_CLICK"));
    EXPECT_EQ(Registry()->GetRegistryCount(), 0);
}

TEST_F(AudioRegistryTest, ExitUnloadsEveryGroupNewestFirst) {
    StartSound();
    WriteList("Shared", Lines({"WSD_BUTTON_CLICK"}));
    WriteList("Scene", Lines({"WSD_SCENE_WIND"}));
    Registry()->Create("Shared", "<CP>/settings/SharedSfx.txt", Cast::GROUP_PERSISTENT);
    Registry()->Create("Scene", "<CP>/settings/SceneSfx.txt", Cast::GROUP_GAMESTATE);
    Reports();
    Registry()->Exit();
    // The log shows heap levels 1 and then 0 as the two groups go, newest first. Afterwards the
    // engine, the sample mapping and the player hold nothing.
    EXPECT_EQ(Reports(), "Unload HeapLevel: 1\nUnload HeapLevel: 0\n");
    EXPECT_EQ(Engine()->GetAudioEventListCount(), 0);
    EXPECT_EQ(Samples()->sampleMapping.GetSize(), 0);
    EXPECT_TRUE(snd::HostSNDGetLoadedGroups(Player()).empty());
}

// ---- Event settings -------------------------------------------------------------------

TEST_F(AudioRegistryTest, SettingsTuneEveryKeyOfTheEventsTheListNamed) {
    StartSound();
    // No LoadSettings call follows, so LoadGroup must leave the tuning applied. The gull block
    // sets all nine keys.
    LoadGroup("Scene", Lines({"WSD_SCENE_WIND", "WSD_SCENE_GULL", "WSD_SCENE_WIND"}),
              Tune("WSD_SCENE_GULL", "        \"isLooping\" 1\n        \"volume\" 0.25\n"
                                     "        \"volumeVariation\" 0.5\n        \"pitch\" 1.5\n"
                                     "        \"pitchVariation\" 0.125\n        \"priority\" 0.75\n"
                                     "        \"minDistance\" 2\n        \"maxDistance\" 40\n"
                                     "        \"playRemote\" 1\n") +
                  Tune("WSD_SCENE_WIND", "        \"volume\" 0.5\n") +
                  Tune("WSD_UNKNOWN", "        \"volume\" 0.1\n"));
    const AudioEventList* list = Newest();
    ASSERT_EQ(list->GetCount(), 3);
    const AudioEvent* gull = list->GetAudioEvent("WSD_SCENE_GULL");
    EXPECT_TRUE(gull->isLooping);
    EXPECT_FLOAT_EQ(gull->volume, 0.25f);
    EXPECT_FLOAT_EQ(gull->volumeVariation, 0.5f);
    EXPECT_FLOAT_EQ(gull->pitch, 1.5f);
    EXPECT_FLOAT_EQ(gull->pitchVariation, 0.125f);
    EXPECT_FLOAT_EQ(gull->priority, 0.75f);
    EXPECT_FLOAT_EQ(gull->minDistance, 2.0f);
    EXPECT_FLOAT_EQ(gull->maxDistance, 40.0f);
    EXPECT_TRUE(gull->playRemote);
    // Both events of a repeated name are tuned; a block for an event the list
    // does not name creates nothing.
    EXPECT_FLOAT_EQ(list->GetAudioEvent(0)->volume, 0.5f);
    EXPECT_FLOAT_EQ(list->GetAudioEvent(2)->volume, 0.5f);
    EXPECT_EQ(list->GetAudioEvent("WSD_UNKNOWN"), nullptr);
    // The list still holds three events; the unknown block added none.
    EXPECT_EQ(list->audioEvents.GetSize(), 3);
}

TEST_F(AudioRegistryTest, AListWritesItsEventsInNameOrder) {
    // A bare list with no group. Events are added as b, B, A, and A alone gets a volume other than
    // the default.
    AudioEventList list;
    list.AddAudioEvent("WSD_b");
    list.AddAudioEvent("WSD_B");
    list.AddAudioEvent("WSD_A")->volume = 0.5f;
    const std::string text = WriteSettings(list, "SFX");
    // The expected order is A, B, b, the order their byte values give.
    const size_t upperA = text.find("[AudioEvent] \"WSD_A\"");
    const size_t upperB = text.find("[AudioEvent] \"WSD_B\"");
    const size_t lowerB = text.find("[AudioEvent] \"WSD_b\"");
    ASSERT_NE(upperA, std::string::npos) << text;
    EXPECT_LT(upperA, upperB);
    EXPECT_LT(upperB, lowerB);
    EXPECT_TRUE(text.rfind("[AudioEvents] \"SFX\"", 0) == 0) << text;
    EXPECT_TRUE(Contains(text, "\"volume\" 0.500000")) << text;

    // Read back into a fresh list of the same names.
    AudioEventList copy;
    copy.AddAudioEvent("WSD_A");
    copy.AddAudioEvent("WSD_B");
    // The copy lacks WSD_b, yet reading still succeeds and tunes WSD_A.
    EXPECT_TRUE(ReadSettings(copy, text, "SFX"));
    EXPECT_FLOAT_EQ(copy.GetAudioEvent("WSD_A")->volume, 0.5f);
}

TEST_F(AudioRegistryTest, ADamagedSettingsFileTunesWhatItCanAndCreatesNothing) {
    StartSound();
    LoadGroup("Scene", Lines({"WSD_SCENE_WIND", "WSD_SCENE_GULL"}));
    Cast* cast = CastManager::Instance()->GetCast("SceneSFX");
    ASSERT_NE(cast, nullptr);
    const AudioEventList* list = Newest();
    const AudioEvent* gull = list->GetAudioEvent("WSD_SCENE_GULL");
    const AudioEvent* wind = list->GetAudioEvent("WSD_SCENE_WIND");
    // Each case resets both events, writes a damaged tuning, then checks both volumes and whether
    // a warning was raised.
    struct Case {
        const char* what;
        std::string events;
        float gullVolume;
        float windVolume;
        bool warns;
    };
    // A value that is no number, or an unknown key, is skipped without a warning and the default
    // stays. A missing or unclosed section warns, and values read before the break still apply,
    // such as gull's 0.25.
    const Case cases[] = {
        {"a value that is no number", Tune("WSD_SCENE_GULL", "        \"volume\" loud\n") +
                                          Tune("WSD_SCENE_WIND", "        \"volume\" 0.5\n"),
         1.0f, 0.5f, false},
        {"an unknown key", Tune("WSD_SCENE_GULL", "        \"loudness\" 3\n") + Tune("WSD_SCENE_WIND", ""), 1.0f, 1.0f,
         false},
        {"a missing section", Tune("WSD_SCENE_WIND", "        \"volume\" 0.5\n"), 1.0f, 0.5f, true},
        {"an unclosed section", "    [AudioEvent] \"WSD_SCENE_GULL\"\n    {\n        \"volume\" 0.25\n", 0.25f, 1.0f,
         true},
    };
    for (const Case& c : cases) {
        // A fresh AudioEvent puts volume back to 1, the value the untuned cases expect.
        for (AudioEvent* event : {list->GetAudioEvent(0), list->GetAudioEvent(1)}) {
            *event = AudioEvent();
        }
        WriteTuning("common/settings/SceneSfx.txt", c.events);
        const int before = Warnings();
        // Null makes LoadSettings read the cast's own file, the one WriteTuning has just written.
        CastManager::Instance()->LoadSettings(cast, nullptr);
        EXPECT_EQ(list->GetCount(), 2) << c.what;
        EXPECT_EQ(list->audioEvents.GetSize(), 2) << c.what;
        EXPECT_FLOAT_EQ(gull->volume, c.gullVolume) << c.what << "\n" << Reports();
        EXPECT_FLOAT_EQ(wind->volume, c.windVolume) << c.what << "\n" << Reports();
        EXPECT_EQ(Warnings() > before, c.warns) << c.what;
    }

    // Cut anywhere, a file reads as far as it goes; the list keeps its events.
    const std::string whole = "OBJECT START\n\"class AudioEventList\"\n\"SFX\"\n[AudioEvents] \"SFX\"\n{\n" +
                              Tune("WSD_SCENE_GULL", "        \"volume\" 0.25\n        \"playRemote\" 1\n") +
                              Tune("WSD_SCENE_WIND", "        \"isLooping\" 1\n") + "}\n";
    // Every prefix of the file is loaded, from empty to one byte short. Both events must stay at
    // the same addresses, so no cut adds, removes or replaces one.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        disc.Write("common/settings/Cut.txt", whole.substr(0, cut));
        CastManager::Instance()->LoadSettings(cast, "<CP>/settings/Cut.txt");
        ASSERT_EQ(list->GetCount(), 2) << cut;
        ASSERT_EQ(list->GetAudioEvent("WSD_SCENE_GULL"), gull) << cut;
        ASSERT_EQ(list->GetAudioEvent("WSD_SCENE_WIND"), wind) << cut;
    }
    // Values are not reset inside the loop, and the longer prefixes hold the whole gull block, so
    // its tuning is still in place.
    EXPECT_FLOAT_EQ(gull->volume, 0.25f);
    EXPECT_TRUE(gull->playRemote);
    // Discards the warnings the cut files raised.
    Reports();
}
