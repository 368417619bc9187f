/*
 * Exercises casts, which are named lists of member objects, and the cast manager that creates
 * them, reads their settings files and owns elements made from those files. A member is either
 * code-owned, added with AddMember and never deleted by a cast, or dynamic, created from a
 * "DYNAMIC OBJECT START" block and deleted with its cast or group. The fixture writes files to a
 * test disc, maps "<CP>" to "common", and reads back report text, debug counters and a
 * loading-progress hook. GaugeBlock and LampBlock build the static and dynamic blocks the reader
 * expects, so each case can vary one line of a block.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "DiscTest.h"
#include "Library/Base/CastManager.h"
#include "Library/Base/Factory.h"
#include "Library/Base/Object.h"
#include "Library/Debug/Debug.h"
#include "Library/Debug/DebugDisplay.h"
#include "Library/GameElements/GameElement.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Sound/SoundEngine.h"

namespace {

// A game element that cast files may name.
class TestLamp : public GameElement {
public:
    // Counts live instances so that cases can prove which created lamps were deleted and which
    // survived.
    TestLamp() { ++alive; }
    ~TestLamp() override { --alive; }
    void Serialize(Serializer* serializer, const char* name) override {
        serializer->Section("TestLamp", name);
        GameElement::Serialize(serializer, name);
        serializer->Update("Brightness", &brightness);
        serializer->Update("Label", label);
        serializer->SectionEnd();
    }
    void Render() override {}
    // Counts calls, showing that the manager's Update reaches elements it created.
    void Update(float) override { ++updates; }

    // Static, so it carries over between cases until SetUp resets it.
    static inline int alive = 0;
    float brightness = 1.0f;
    String label = "none";
    int updates = 0;
};

// Registers TestLamp with the game element factory at static initialisation; a dynamic block's
// class line must read "class TestLamp" for the reader to create one.
const FactoryRegister<GameElementBase, TestLamp> registerLamp("TestLamp");

// A settings object that code owns and adds to a cast.
class Gauge : public Object {
public:
    void Serialize(Serializer* serializer, const char* name) override {
        serializer->Section("Gauge", name);
        serializer->Update("Fade Time", &fadeTime);
        serializer->SectionEnd();
    }
    float fadeTime = 0.3f;
};

// Collects every progress report; the cases expect one step per settings file that was read, and
// none for a file that failed to load.
class LoadingHooks : public MainCallbacks {
public:
    void AddLoadingProgress(int amount, bool redraw) override {
        progress += amount;
        redrawn = redraw;
    }
    int progress = 0;
    // Starts true, so a false value shows that a report arrived with redraw false.
    bool redrawn = true;
};

// Builds a static block: marker, quoted class line, quoted name line, then a "[Gauge]" section
// carrying the same name. For example, GaugeBlock("G", 0.5f) writes "Fade Time" as 0.500000,
// because std::to_string prints six decimals.
std::string GaugeBlock(const char* name, float fadeTime) {
    return std::string("OBJECT START\n\"class Gauge\"\n\"") + name + "\"\n[Gauge] \"" + name + "\"\n{\n    \"Fade Time\" " +
           std::to_string(fadeTime) + "\n}\n\n";
}

// Builds a dynamic block whose marker and class line can be replaced to make bad input. The nested
// GameElement section is left empty and "Label" repeats the name, so a loaded lamp's label shows
// which block it came from.
std::string LampBlock(const char* name, float brightness, const char* marker = "DYNAMIC OBJECT START",
                      const char* className = "class TestLamp") {
    return std::string(marker) + "\n\"" + className + "\"\n\"" + name + "\"\n[TestLamp] \"" + name +
           "\"\n{\n    [GameElement] \"" + name + "\"\n    {\n    }\n    \"Brightness\" " +
           std::to_string(brightness) + "\n    \"Label\" \"" + name + "\"\n}\n\n";
}

class CastManagerTest : public DiscTest {
protected:
    // The console's setting as the render device reads it at start-up.
    static void SetWideScreen(bool wide) {
        // Writing the host setting alone is not enough; the render device takes the value only
        // when InitWideScreen runs again.
        HostGetConfig().wideScreen = wide;
        GraphicsManager::Instance()->GetRenderDevice()->InitWideScreen();
    }
    void SetUp() override {
        DiscTest::SetUp();
        TestLamp::alive = 0;
        // Lets "<CP>\\settings\\x.txt" resolve to the disc file "common/settings/x.txt".
        Files()->SetShortcut("<CP>", "common");
    }
    void TearDown() override {
        // Dynamic members belong to the casts: destroy them before the manager goes.
        for (Cast::Group group : {Cast::GROUP_GAMESTATE, Cast::GROUP_PERSISTENT}) {
            Manager()->DestroyGroup(group);
        }
        // Any lamp still alive here was created by a cast and not deleted when its group was
        // destroyed.
        EXPECT_EQ(TestLamp::alive, 0);
        DiscTest::TearDown();
    }

    static CastManager* Manager() { return CastManager::Instance(); }
    static GameElementContainer& Container() { return Manager()->GetContainer(); }
    // Returns null both when no member has that name and when the member is not a TestLamp.
    static TestLamp* Lamp(Cast* cast, const char* name) {
        CastMember* member = cast->FindMember(name);
        return member ? dynamic_cast<TestLamp*>(member->object) : nullptr;
    }
    static int Errors() { return Debug::Instance()->errorCount; }
    static int Warnings() { return Debug::Instance()->warningCount; }

    LoadingHooks hooks;
};

}  // namespace

// ---- Casts -----------------------------------------------------------------

TEST_F(CastManagerTest, MembersAreNamedFoundAndRemovedWithoutDeletion) {
    // Built directly rather than through the manager, so only the Cast's own member bookkeeping is
    // in play. All members are stack objects, and removing them must never delete them.
    Cast cast("hud", "<CP>\\settings\\hud.txt", Cast::GROUP_GAMESTATE, false);
    Gauge a;
    Gauge b;
    Gauge c;
    // AddMember gives the object the member name and returns the new member record.
    EXPECT_EQ(cast.AddMember(&a, "Hud|Bar", false)->object, &a);
    // A second member with the same name is allowed; FindMember's index argument picks the nth
    // match, counting from zero.
    cast.AddMember(&b, "Hud|Bar", false);
    cast.AddMember(&c, "Hud|Other", true);
    EXPECT_STREQ(a.GetName(), "Hud|Bar");
    EXPECT_EQ(cast.FindMember("Hud|Bar")->object, &a);
    EXPECT_EQ(cast.FindMember("Hud|Bar", 1)->object, &b);
    EXPECT_EQ(cast.FindMember("Hud|Bar", 2), nullptr);
    // Member lookup by name is case-sensitive at this level.
    EXPECT_EQ(cast.FindMember("hud|bar"), nullptr);
    EXPECT_TRUE(cast.FindMember(&c)->dynamic);

    Gauge inserted;
    // The new member goes directly after the reference member: order becomes a, inserted, b, c.
    EXPECT_TRUE(cast.InsertMember(&inserted, "Hud|Inserted", &a, false));
    EXPECT_EQ(cast.GetMember(1)->object, &inserted);
    Gauge stranger;
    const int messages = Debug::Instance()->messageCount;
    // A reference object that is not in the cast fails and produces exactly one debug message.
    EXPECT_FALSE(cast.InsertMember(&stranger, "Hud|Stranger", &stranger, false));
    EXPECT_EQ(Debug::Instance()->messageCount, messages + 1);
    EXPECT_EQ(cast.GetMemberCount(), 4);

    // After removing b and then index 0, only "Hud|Inserted" and "Hud|Other" remain, in that
    // order, which is what Dump is expected to list.
    EXPECT_TRUE(cast.RemoveMember(&b));
    EXPECT_FALSE(cast.RemoveMember(&b));
    EXPECT_TRUE(cast.RemoveMember(0));
    // An index past the end fails without changing the cast.
    EXPECT_FALSE(cast.RemoveMember(5));
    EXPECT_EQ(cast.GetMember(5), nullptr);
    cast.Dump();
    EXPECT_NE(Reports().find("    Cast Members:\n      Hud|Inserted\n      Hud|Other\n"), std::string::npos);
    cast.Clear();
    EXPECT_EQ(cast.GetMemberCount(), 0);
}

TEST_F(CastManagerTest, WideScreenCastsReadTheSixteenByNineVariant) {
    struct Case {
        const char* path;
        bool autoRatio;
        bool wideScreen;
        const char* expected;
    };
    // The "_16x9" path is chosen only when both autoRatio and wide screen are on. The first ".txt"
    // is matched without regard to case, even inside a directory name, and is replaced by
    // lowercase "_16x9.txt". Any other extension is left as it is.
    const Case cases[] = {
        {"<CP>\\settings\\Menu.txt", true, true, "<CP>\\settings\\Menu_16x9.txt"},
        {"<CP>\\settings\\Menu.TXT", true, true, "<CP>\\settings\\Menu_16x9.txt"},
        {"<CP>\\a.txt\\b.txt", true, true, "<CP>\\a_16x9.txt\\b.txt"},
        {"<CP>\\settings\\Menu.txt", false, true, "<CP>\\settings\\Menu.txt"},
        {"<CP>\\settings\\Menu.txt", true, false, "<CP>\\settings\\Menu.txt"},
        {"<CP>\\settings\\Menu.cfg", true, true, "<CP>\\settings\\Menu.cfg"},
    };
    for (const Case& c : cases) {
        SetWideScreen(c.wideScreen);
        const Cast cast("c", c.path, Cast::GROUP_GAMESTATE, c.autoRatio);
        // GetPath reports the path chosen from the wide-screen setting current when the cast was
        // constructed.
        EXPECT_STREQ(cast.GetPath(), c.expected) << c.path << " " << c.autoRatio << c.wideScreen;
    }

    disc.Write("common/settings/Menu.txt", GaugeBlock("Gauge", 1.0f));
    disc.Write("common/settings/Menu_16x9.txt", GaugeBlock("Gauge", 2.0f));
    // The upper-case ".TXT" still resolves to the lowercase "Menu_16x9.txt" written just above.
    Cast* wide = Manager()->CreateCast("wide", "<CP>\\settings\\Menu.TXT", Cast::GROUP_GAMESTATE, true);
    Cast* plain = Manager()->CreateCast("plain", "<CP>\\settings\\Menu.txt", Cast::GROUP_GAMESTATE, false);
    Gauge wideGauge;
    Gauge plainGauge;
    wide->AddMember(&wideGauge, "Gauge", false);
    plain->AddMember(&plainGauge, "Gauge", false);
    SetWideScreen(true);
    // Reads Menu_16x9.txt, giving 2.0; the plain cast ignores the variant and reads 1.0.
    Manager()->LoadSettings(wide, nullptr);
    Manager()->LoadSettings(plain, nullptr);
    EXPECT_FLOAT_EQ(wideGauge.fadeTime, 2.0f);
    EXPECT_FLOAT_EQ(plainGauge.fadeTime, 1.0f);
    // Decided on every load: back in 4:3 the same cast reads the plain file.
    SetWideScreen(false);
    Manager()->LoadSettings(wide, nullptr);
    EXPECT_FLOAT_EQ(wideGauge.fadeTime, 1.0f);
}

TEST_F(CastManagerTest, CastsAreFoundByExactName) {
    Cast* misc = Manager()->CreateCast("misc", "<CP>\\settings\\misc.txt", Cast::GROUP_PERSISTENT, false);
    // A second cast with an existing name is still created; lookup by name then returns the first
    // one, and Dump lists both.
    Cast* again = Manager()->CreateCast("misc", "<CP>\\settings\\other.txt", Cast::GROUP_PERSISTENT, false);
    Cast* global = Manager()->CreateCast("global", "<CP>\\settings\\global.txt", Cast::GROUP_PERSISTENT, false);
    EXPECT_EQ(Manager()->GetCastCount(), 3);
    EXPECT_EQ(Manager()->GetCast("misc"), misc);
    // Cast names are matched case-sensitively.
    EXPECT_EQ(Manager()->GetCast("Misc"), nullptr);
    EXPECT_FALSE(Manager()->HasCast("Misc"));
    EXPECT_TRUE(Manager()->HasCast("global"));
    EXPECT_EQ(Manager()->GetCast(1), again);
    // Indexes outside 0..count-1, including negatives, give null.
    EXPECT_EQ(Manager()->GetCast(3), nullptr);
    EXPECT_EQ(Manager()->GetCast(-1), nullptr);

    Gauge gauge;
    global->AddMember(&gauge, "Gauge", false);
    EXPECT_EQ(Manager()->FindCastFromObject(&gauge), global);
    Manager()->SetActiveCast("global");
    EXPECT_EQ(Manager()->GetActiveCast(), global);
    // An unknown name clears the active cast rather than keeping the previous one.
    Manager()->SetActiveCast("none");
    EXPECT_EQ(Manager()->GetActiveCast(), nullptr);

    Manager()->Dump();
    EXPECT_NE(Reports().find("Casts:\n  misc\n  misc\n  global\n"), std::string::npos);
    Manager()->SetActiveCast("global");
    // Destroying the active cast also clears the active pointer.
    Manager()->DestroyCast(global);
    EXPECT_EQ(Manager()->GetActiveCast(), nullptr);
    // The code-owned member outlives its cast and keeps the name the cast gave it.
    EXPECT_STREQ(gauge.GetName(), "Gauge");
}

// ---- Cast files ------------------------------------------------------------

TEST_F(CastManagerTest, LoadsMembersAndCreatesDynamicElementsOnce) {
    // Anything before the first marker line is skipped. The static block updates the existing
    // gauge, and the dynamic block creates a lamp.
    disc.Write("common/settings/scene.txt",
               "Text before the first block is ignored.\n" + GaugeBlock("Hud|Gauge", 0.75f) + LampBlock("Lamp A", 2.5f));
    Cast* cast = Manager()->CreateCast("scene", "<CP>\\settings\\scene.txt", Cast::GROUP_GAMESTATE, false);
    Gauge gauge;
    cast->AddMember(&gauge, "Hud|Gauge", false);
    Manager()->LoadSettings(cast, nullptr);

    EXPECT_FLOAT_EQ(gauge.fadeTime, 0.75f);
    TestLamp* lamp = Lamp(cast, "Lamp A");
    ASSERT_NE(lamp, nullptr);
    // Created lamps are marked dynamic, take their values from the block, and are also added to
    // the manager's element container.
    EXPECT_TRUE(cast->FindMember(lamp)->dynamic);
    EXPECT_FLOAT_EQ(lamp->brightness, 2.5f);
    EXPECT_STREQ(lamp->label, "Lamp A");
    EXPECT_EQ(Container().Find("Lamp A"), lamp);
    // One successful load reports a single progress step, and does so without a redraw.
    EXPECT_EQ(hooks.progress, 1);
    EXPECT_FALSE(hooks.redrawn);

    // A second load updates what the first one created.
    disc.Write("common/settings/scene.txt", GaugeBlock("Hud|Gauge", 0.5f) + LampBlock("Lamp A", 4.0f));
    Manager()->LoadSettings(cast, nullptr);
    // The second load finds "Lamp A" among the members and updates it instead of creating a second
    // lamp, so the same pointer now holds 4.0.
    EXPECT_EQ(TestLamp::alive, 1);
    EXPECT_EQ(cast->GetMemberCount(), 2);
    EXPECT_EQ(Container().GetOpaque().size(), 1u);
    EXPECT_FLOAT_EQ(lamp->brightness, 4.0f);
    EXPECT_EQ(hooks.progress, 2);

    // The manager's Update forwards to the container, which updates the created lamp once.
    Manager()->Update(0.1f);
    EXPECT_EQ(lamp->updates, 1);
    EXPECT_EQ(Errors() + Warnings(), 0);
}

TEST_F(CastManagerTest, MembersMatchWithoutCaseButTheirSectionMustMatchExactly) {
    // The member named "hud|gauge" matches the block "HUD|GAUGE", since nothing is reported as not
    // found. Its section header keeps the file's spelling, though, so no value is applied and 0.3
    // stays.
    disc.Write("common/settings/scene.txt", GaugeBlock("HUD|GAUGE", 0.9f) + GaugeBlock("Hud|Exact", 0.8f));
    Cast* cast = Manager()->CreateCast("scene", "<CP>\\settings\\scene.txt", Cast::GROUP_GAMESTATE, false);
    Gauge lower;
    Gauge exact;
    cast->AddMember(&lower, "hud|gauge", false);
    cast->AddMember(&exact, "Hud|Exact", false);
    Manager()->LoadSettings(cast, nullptr);
    EXPECT_FLOAT_EQ(lower.fadeTime, 0.3f);
    EXPECT_FLOAT_EQ(exact.fadeTime, 0.8f);
    EXPECT_EQ(Reports().find("not found"), std::string::npos);
}

TEST_F(CastManagerTest, ABadBlockIsReportedAndTheNextOneIsStillRead) {
    struct Case {
        const char* label;
        std::string block;
        const char* report;
        bool warning;
    };
    // Each case is followed by a good "After" block. Report "" always matches, so those cases
    // check only the warning flag. The two unclosed cases still read "Brightness" 7. A
    // 300-character quoted name is reported the same way as a name line without quotes.
    const Case cases[] = {
        {"unregistered class", LampBlock("Ghost", 9.0f, "DYNAMIC OBJECT START", "class NoSuchElement"),
         "LoadSettings: Object Ghost in cast: scene not found\n", false},
        {"class line without its prefix", LampBlock("Ghost", 9.0f, "DYNAMIC OBJECT START", "TestLamp"),
         "LoadSettings: Object Ghost in cast: scene not found\n", false},
        {"static block of no member", LampBlock("Ghost", 9.0f, "OBJECT START"),
         "LoadSettings: Object Ghost in cast: scene not found\n", false},
        {"no settings section", "DYNAMIC OBJECT START\n\"class TestLamp\"\n\"Bare\"\n\n", "has no settings section",
         true},
        {"unclosed section",
         "DYNAMIC OBJECT START\n\"class TestLamp\"\n\"Open\"\n[TestLamp] \"Open\"\n{\n    [GameElement] \"Open\"\n"
         "    {\n    }\n    \"Brightness\" 7\n\n",
         "", false},
        {"unclosed nested section",
         "DYNAMIC OBJECT START\n\"class TestLamp\"\n\"Open\"\n[TestLamp] \"Open\"\n{\n    [GameElement] \"Open\"\n"
         "    {\n    \"Brightness\" 7\n}\n\n",
         "", false},
        {"stray closing braces", "DYNAMIC OBJECT START\n\"class TestLamp\"\n\"Stray\"\n}\n}\n[TestLamp] \"Stray\"\n{\n}\n",
         "", true},
        {"name line without quotes", "DYNAMIC OBJECT START\n\"class TestLamp\"\nNoQuotes\n[TestLamp] \"NoQuotes\"\n{\n}\n",
         "name line without double quotes", true},
        {"marker right after a marker", "OBJECT START\n", "block without class and name lines", true},
        {"overlong lines",
         std::string(600, '#') + "\nDYNAMIC OBJECT START\n\"class TestLamp\"\n\"" + std::string(300, 'n') +
             "\"\n[TestLamp] \"x\"\n{\n}\n",
         "name line without double quotes", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh set of singletons gives each case its own manager and debug counters; the disc
        // and the "<CP>" shortcut must then be set up again.
        ReleaseSingletons();
        disc.Use();
        Files()->SetShortcut("<CP>", "common");
        // The good block after the bad one must still be read, which shows the reader recovers at
        // the next marker.
        disc.Write("common/settings/scene.txt", c.block + GaugeBlock("After", 0.6f));
        Cast* cast = Manager()->CreateCast("scene", "<CP>\\settings\\scene.txt", Cast::GROUP_GAMESTATE, false);
        Gauge after;
        cast->AddMember(&after, "After", false);
        Manager()->LoadSettings(cast, nullptr);
        EXPECT_FLOAT_EQ(after.fadeTime, 0.6f);
        EXPECT_NE(Reports().find(c.report), std::string::npos);
        EXPECT_EQ(Warnings() > 0, c.warning);
        EXPECT_EQ(Errors(), 0);
        // A created element that found no values keeps its defaults.
        for (int i = 0; i < cast->GetMemberCount(); ++i) {
            if (TestLamp* lamp = dynamic_cast<TestLamp*>(cast->GetMember(i)->object)) {
                // A lamp that was created keeps the default 1.0 unless its block still supplied
                // "Brightness" 7, and it is registered in the container under its name.
                EXPECT_TRUE(lamp->brightness == 1.0f || lamp->brightness == 7.0f);
                EXPECT_TRUE(Container().Find(lamp->GetName()) == lamp);
            }
        }
        // Destroying the cast deletes the lamps it created, bringing the live count back to zero.
        Manager()->DestroyCast(cast);
        EXPECT_EQ(TestLamp::alive, 0);
    }
}

TEST_F(CastManagerTest, AnUnregisteredClassIsReportedThroughTheFactory) {
    disc.Write("common/settings/scene.txt", LampBlock("Ghost", 1.0f, "DYNAMIC OBJECT START", "class NoSuchElement"));
    Cast* cast = Manager()->CreateCast("scene", "<CP>\\settings\\scene.txt", Cast::GROUP_GAMESTATE, false);
    const int messages = Debug::Instance()->messageCount;
    Manager()->LoadSettings(cast, nullptr);
    // The factory's report and "Could not create Dynamic Object".
    EXPECT_EQ(Debug::Instance()->messageCount, messages + 2);
    EXPECT_EQ(cast->GetMemberCount(), 0);
    EXPECT_EQ(Manager()->GetGameElementId(), 0);
}

TEST_F(CastManagerTest, UnusualFilesAreReadSafely) {
    const std::string lamp = LampBlock("Lamp", 3.0f);
    const std::string documents[] = {
        "",
        "DYNAMIC OBJECT START",                            // a marker at the end
        "DYNAMIC OBJECT START\n\"class TestLamp\"",        // cut after the class line
        "DYNAMIC OBJECT START\n\"class TestLamp\"\n\"Lamp\"\n[TestLamp] \"Lamp\"\n{\n    [GameElement] \"Lamp\"\n"
        "    {\n    }\n    \"Brightness\" 3",  // cut before the closing brace and the last line end
        "DYNAMIC OBJECT START\r\n\"class TestLamp\"\r\n\"Lamp\"\r\n[TestLamp] \"Lamp\"\r\n{\r\n"
        "    [GameElement] \"Lamp\"\r\n    {\r\n    }\r\n    \"Brightness\" 3\r\n}\r\n",
        " DYNAMIC OBJECT START\n\"class TestLamp\"\n\"Lamp\"\n",  // markers may not be indented
        std::string("\0\xff<>\"\"\n{}[]\n", 12) + lamp,
    };
    // Expected brightness per document, 0 meaning no lamp was created. A lamp appears only when
    // the whole name line was read. A block cut before its closing brace and last line end still
    // applies 3, as does a CRLF file. A marker with a leading space is not a marker, and a lamp
    // block after the leading junk bytes is still found.
    const float brightness[] = {0, 0, 0, 3.0f, 3.0f, 0, 3.0f};
    for (size_t i = 0; i < sizeof(documents) / sizeof(documents[0]); ++i) {
        SCOPED_TRACE(i);
        disc.Write("common/settings/odd.txt", documents[i]);
        Cast* cast = Manager()->CreateCast("odd", "<CP>\\settings\\odd.txt", Cast::GROUP_GAMESTATE, false);
        Manager()->LoadSettings(cast, nullptr);
        TestLamp* created = Lamp(cast, "Lamp");
        // A cast is created and destroyed on each pass, so no lamp carries over to the next
        // document.
        EXPECT_EQ(created ? created->brightness : 0.0f, brightness[i]);
        Manager()->DestroyCast(cast);
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(CastManagerTest, AMissingFileIsReportedAndLeavesDefaults) {
    Cast* cast = Manager()->CreateCast("none", "<CP>\\settings\\none.txt", Cast::GROUP_GAMESTATE, false);
    Gauge gauge;
    cast->AddMember(&gauge, "Gauge", false);
    Manager()->LoadSettings(cast, nullptr);
    // A file that cannot be opened produces this warning, leaves member defaults unchanged and
    // reports no progress.
    EXPECT_NE(Reports().find("!!Warning!! Failed to load settings from '<CP>\\settings\\none.txt'!\n"),
              std::string::npos);
    EXPECT_FLOAT_EQ(gauge.fadeTime, 0.3f);
    EXPECT_EQ(hooks.progress, 0);
}

TEST_F(CastManagerTest, LoadAllSettingsReadsEveryCastInOrder) {
    disc.Write("common/settings/one.txt", GaugeBlock("One", 1.5f));
    disc.Write("common/settings/two.txt", LampBlock("Two", 5.0f));
    Cast* one = Manager()->CreateCast("one", "<CP>\\settings\\one.txt", Cast::GROUP_PERSISTENT, false);
    Cast* two = Manager()->CreateCast("two", "<CP>\\settings\\two.txt", Cast::GROUP_GAMESTATE, false);
    Gauge gauge;
    one->AddMember(&gauge, "One", false);
    // Reads casts of both groups; the report order shows they are read in creation order, with one
    // progress step per file.
    Manager()->LoadAllSettings();
    EXPECT_FLOAT_EQ(gauge.fadeTime, 1.5f);
    ASSERT_NE(Lamp(two, "Two"), nullptr);
    EXPECT_FLOAT_EQ(Lamp(two, "Two")->brightness, 5.0f);
    const std::string reports = Reports();
    const size_t first = reports.find("LoadSetting: <CP>\\settings\\one.txt ");
    const size_t second = reports.find("LoadSetting: <CP>\\settings\\two.txt ");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_EQ(hooks.progress, 2);
}

TEST_F(CastManagerTest, TheSampleDiscSettingsReadCleanly) {
    HostGetConfig().discRoot = ZORVELLO_SAMPLE_DISC;
    CommonSettings* common = CommonSettings::Instance();
    // Non-default values are set first, so reading back 1.0 and QUALITY_HIGH proves the file's
    // values were applied.
    common->gameSpeedFactor = 3.0f;
    common->quality = QUALITY_LOW;
    Object gameSettings;
    // The game's settings (rumble patterns, game data, care values, fixed times, events, phone calls,
    // weather): read by the game.
    Object forceFeedback;
    Object gameDataParameters;
    Object careValues;
    Object fixedTimes;
    Object events;
    Object phoneCalls;
    Object weather;
    Cast* misc = Manager()->CreateCast("misc", "<CP>\\settings\\misc.txt", Cast::GROUP_PERSISTENT, false);
    misc->AddMember(SoundEngine::Instance(), "SoundEngine", false);
    misc->AddMember(DebugDisplay::Instance(), "Debug Display", false);
    Cast* global = Manager()->CreateCast("global", "<CP>\\settings\\global.txt", Cast::GROUP_PERSISTENT, false);
    global->AddMember(&gameSettings, "Game Settings", false);
    global->AddMember(common, "Common Settings", false);
    global->AddMember(&forceFeedback, "Force Feedback", false);
    global->AddMember(&gameDataParameters, "GameData Parameters", false);
    global->AddMember(&careValues, "Animal Properties Settings", false);
    global->AddMember(&fixedTimes, "Fixed Time Settings", false);
    global->AddMember(&events, "Event Manager Settings", false);
    global->AddMember(&phoneCalls, "Phone Call Settings", false);
    global->AddMember(&weather, "Weather Data Settings", false);
    Manager()->LoadAllSettings();
    EXPECT_FLOAT_EQ(common->gameSpeedFactor, 1.0f);
    EXPECT_EQ(common->quality, QUALITY_HIGH);
    EXPECT_EQ(Reports().find("not found"), std::string::npos);
    EXPECT_EQ(Errors() + Warnings(), 0);
    // Two files, misc.txt and global.txt, give two progress steps.
    EXPECT_EQ(hooks.progress, 2);
}

// ---- Ownership -------------------------------------------------------------

TEST_F(CastManagerTest, CreatedElementsAreNamedAfterTheirClassAndNumber) {
    Cast* cast = Manager()->CreateCast("scene", "", Cast::GROUP_GAMESTATE, false);
    // A null or empty name becomes the class name followed by "_" and the id. The id counts every
    // creation, named ones included: 1 for the first, 2 for "Porch", 3 for the third.
    GameElementBase* first = Manager()->CreateGameElement(cast, "TestLamp", nullptr);
    GameElementBase* named = Manager()->CreateGameElement(cast, "TestLamp", "Porch");
    GameElementBase* third = Manager()->CreateGameElement(cast, "TestLamp", "");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetName(), "TestLamp_1");
    EXPECT_STREQ(named->GetName(), "Porch");
    EXPECT_STREQ(third->GetName(), "TestLamp_3");
    // An unregistered class returns null without using an id, so the count stays at 3 and the cast
    // keeps three members.
    EXPECT_EQ(Manager()->CreateGameElement(cast, "NoSuchElement", nullptr), nullptr);
    // CreateDynamicObject returns null for "TestLamp", and it likewise does not advance the count.
    EXPECT_EQ(Manager()->CreateDynamicObject(cast, "TestLamp", "x"), nullptr);
    EXPECT_EQ(Manager()->GetGameElementId(), 3);
    EXPECT_EQ(cast->GetMemberCount(), 3);
    EXPECT_EQ(Container().GetOpaque().size(), 3u);

    // Without a cast the element is named and kept in the container only.
    GameElementBase* loose = Manager()->CreateGameElement(nullptr, "TestLamp", nullptr);
    EXPECT_STREQ(loose->GetName(), "TestLamp_4");
    EXPECT_EQ(Manager()->FindCastFromObject(loose), nullptr);
    Container().Delete(loose);
    delete loose;
}

TEST_F(CastManagerTest, DestroyingAGroupDeletesOnlyWhatItsCastsCreated) {
    Cast* state = Manager()->CreateCast("state", "", Cast::GROUP_GAMESTATE, false);
    Cast* persistent = Manager()->CreateCast("misc", "", Cast::GROUP_PERSISTENT, false);
    Gauge gauge;
    TestLamp codeLamp;
    state->AddMember(&gauge, "Gauge", false);
    state->AddMember(&codeLamp, "Code Lamp", false);
    Manager()->CreateGameElement(state, "TestLamp", "Made");
    GameElementBase* kept = Manager()->CreateGameElement(persistent, "TestLamp", "Kept");
    // Three lamps: the code-owned one, "Made" in the game-state cast and "Kept" in the persistent
    // cast.
    EXPECT_EQ(TestLamp::alive, 3);

    // Only "Made" is deleted. The game-state cast itself is removed, and its element is taken out
    // of the container, while code-owned members and the persistent group are untouched.
    Manager()->DestroyGroup(Cast::GROUP_GAMESTATE);
    EXPECT_EQ(TestLamp::alive, 2);
    EXPECT_EQ(Manager()->GetCast("state"), nullptr);
    EXPECT_EQ(Manager()->GetCast("misc"), persistent);
    EXPECT_EQ(Container().Find("Made"), nullptr);
    EXPECT_EQ(Container().Find("Kept"), kept);
    EXPECT_STREQ(gauge.GetName(), "Gauge");
}

TEST_F(CastManagerTest, DeleteObjectDeletesOnlyDynamicMembers) {
    Cast* cast = Manager()->CreateCast("scene", "", Cast::GROUP_GAMESTATE, false);
    TestLamp codeLamp;
    cast->AddMember(&codeLamp, "Code", false);
    GameElementBase* made = Manager()->CreateGameElement(cast, "TestLamp", "Made");

    // A code-owned member is neither deleted nor removed from its cast.
    Manager()->DeleteObject(&codeLamp);
    EXPECT_EQ(cast->FindMember(&codeLamp)->object, &codeLamp);

    // The element is taken out of the container first; DeleteObject then deletes the dynamic
    // member and removes it from the cast.
    Container().Delete(made);
    Manager()->DeleteObject(made);
    EXPECT_EQ(TestLamp::alive, 1);
    EXPECT_EQ(cast->GetMemberCount(), 1);

    TestLamp outsider;
    // An object in no cast is not deleted, so the stack lamps codeLamp and outsider remain, giving
    // 2.
    Manager()->DeleteObject(&outsider);
    EXPECT_EQ(TestLamp::alive, 2);
}

TEST_F(CastManagerTest, RenamingMovesDynamicMembersBetweenCasts) {
    Cast* scene = Manager()->CreateCast("scene", "", Cast::GROUP_GAMESTATE, false);
    Cast* boat = Manager()->CreateCast("Boat", "", Cast::GROUP_GAMESTATE, false);
    GameElementBase* wake = Manager()->CreateGameElement(scene, "TestLamp", "Wake");
    Gauge gauge;
    scene->AddMember(&gauge, "Gauge", false);

    // Renaming to its current name leaves the member where it is.
    Manager()->RenameObject(wake, wake->GetName());  // its own name, in place
    EXPECT_STREQ(wake->GetName(), "Wake");
    // A prefix naming an existing cast moves the dynamic member into that cast, still dynamic. The
    // prefix is stripped, leaving "Wake".
    Manager()->RenameObject(wake, "Boat|Wake");
    EXPECT_STREQ(wake->GetName(), "Wake");
    EXPECT_EQ(Manager()->FindCastFromObject(wake), boat);
    EXPECT_TRUE(boat->FindMember(wake)->dynamic);
    // Inside its own cast, the same prefix only renames the member; Boat still has one member.
    Manager()->RenameObject(wake, "Boat|Trail");
    EXPECT_STREQ(wake->GetName(), "Trail");
    EXPECT_EQ(boat->GetMemberCount(), 1);
    // With no cast named "Nowhere", the whole string becomes the name.
    Manager()->RenameObject(wake, "Nowhere|Trail");
    EXPECT_STREQ(wake->GetName(), "Nowhere|Trail");

    // Code-owned members are neither moved nor renamed.
    Manager()->RenameObject(&gauge, "Boat|Gauge");
    EXPECT_STREQ(gauge.GetName(), "Gauge");
    EXPECT_EQ(Manager()->FindCastFromObject(&gauge), scene);

    // A cast name counts only when followed by "|", and it is matched case-sensitively, so
    // "boat|x" and a bare "Boat" give null.
    EXPECT_EQ(Manager()->GetCastFromName("Boat|x"), boat);
    EXPECT_EQ(Manager()->GetCastFromName("boat|x"), nullptr);
    EXPECT_EQ(Manager()->GetCastFromName("Boat"), nullptr);
    String name = "Boat|Wake|Left";
    // Strips one leading "Boat|". The second call finds no such prefix in "Wake|Left" and changes
    // nothing.
    Manager()->TrimCastFromObjectName(boat, name);
    EXPECT_STREQ(name, "Wake|Left");
    Manager()->TrimCastFromObjectName(boat, name);
    EXPECT_STREQ(name, "Wake|Left");
}

TEST_F(CastManagerTest, MoveObjectReordersWithinTheCast) {
    Cast* cast = Manager()->CreateCast("scene", "", Cast::GROUP_GAMESTATE, false);
    GameElementBase* a = Manager()->CreateGameElement(cast, "TestLamp", "A");
    GameElementBase* b = Manager()->CreateGameElement(cast, "TestLamp", "B");
    Gauge c;
    cast->AddMember(&c, "C", false);

    // The moved member goes after the target: from A, B, C the order becomes B, C, A, and A keeps
    // its dynamic flag.
    Manager()->MoveObject(a, &c);
    EXPECT_EQ(cast->GetMember(0)->object, b);
    EXPECT_EQ(cast->GetMember(2)->object, a);
    EXPECT_TRUE(cast->GetMember(2)->dynamic);

    // A code-owned member stays code-owned when moved.
    Manager()->MoveObject(&c, b);
    EXPECT_EQ(cast->GetMember(1)->object, &c);
    EXPECT_FALSE(cast->GetMember(1)->dynamic);

    // A target outside the cast leaves everything in place.
    Gauge stranger;
    Manager()->MoveObject(a, &stranger);
    EXPECT_EQ(cast->GetMemberCount(), 3);
    EXPECT_EQ(cast->GetMember(2)->object, a);
}

TEST_F(CastManagerTest, ExitForgetsCastsAndElements) {
    Cast* cast = Manager()->CreateCast("scene", "", Cast::GROUP_PERSISTENT, false);
    TestLamp codeLamp;
    cast->AddMember(&codeLamp, "Code", false);
    Container().Add(&codeLamp);
    // Exit drops every cast and empties the container without deleting code-owned objects, so the
    // stack lamp is still alive.
    Manager()->Exit();
    EXPECT_EQ(Manager()->GetCastCount(), 0);
    EXPECT_EQ(Container().Find("Code"), nullptr);
    EXPECT_EQ(TestLamp::alive, 1);
}
