/*
 * Checks that CommonSettings reads the "Common" node of common/config.xml and then the "Wii" node,
 * that a settings section is read through AsciiSerializer, that the aspect ratio comes from the
 * render device, and that Exit empties the start values and paths. Reading Common before Wii lets
 * Wii's values replace Common's, while the start-state parameters of both nodes add up. The
 * fixture turns the parameter list into a single string, so a whole list is compared at once.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console/Host/Host.h"
#include "DiscTest.h"
#include "Library/Base/AsciiSerializer.h"
#include "Library/Debug/Debug.h"
#include "Library/File/MemFile.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Main/CommonSettings.h"

namespace {

const char CONFIG[] = "common/config.xml";

class CommonSettingsTest : public DiscTest {
protected:
    static CommonSettings* Settings() { return CommonSettings::Instance(); }

    // What main does at start-up.
    static void ReadConfiguration() {
        Settings()->ParseFile(CONFIG, "Common");
        Settings()->ParseFile(CONFIG, "Wii");
    }

    // Gives one "(name,value)" pair per start parameter, in the order they were stored. For
    // example, a=1 then b=2 gives "(a,1)(b,2)".
    static std::string Params() {
        std::string list;
        for (const GameState::ParamEntry& entry : Settings()->startStateParams) {
            list += "(" + std::string(entry.name.CStr()) + "," + entry.value.CStr() + ")";
        }
        return list;
    }

    // Reads one block of settings text into the object.
    static void ReadSettings(Object* object, const char* name, const std::string& text) {
        // Fills a memory file with the text and rewinds it to 0, so the serializer reads from the
        // start. The serializer sits in its own scope, so it is destroyed before the file is
        // closed and deleted.
        MemFile* file = MemFile::CreateOwned(static_cast<unsigned int>(text.size()), 1);
        file->Write(text.data(), static_cast<unsigned int>(text.size()));
        file->Seek(0, 0);
        {
            AsciiSerializer serializer(file, false);
            serializer.Update(name, object);
        }
        file->Close();
        delete file;
    }
};

}  // namespace

// The values a fresh instance holds before any file has been read.
TEST_F(CommonSettingsTest, DefaultsBeforeAnyFile) {
    const CommonSettings* settings = Settings();
    EXPECT_TRUE(settings->startState.IsEmpty());
    EXPECT_TRUE(settings->startStateParams.empty());
    EXPECT_EQ(settings->screenWidth, 1024);
    EXPECT_EQ(settings->screenHeight, 768);
    EXPECT_FLOAT_EQ(settings->minGameElemDisplayDist, 300.0f);
    EXPECT_EQ(settings->quality, QUALITY_HIGH);
    EXPECT_STREQ(settings->fontTexturePath, "<CP>\\misc\\fonts\\<TP>\\");
    EXPECT_EQ(settings->gameLanguage, LANGUAGE_ENGLISH);
    EXPECT_FLOAT_EQ(settings->gameSpeedFactor, 1.0f);
    EXPECT_TRUE(settings->physicsActive);
    EXPECT_FALSE(settings->gameIsFixedFrameRate);
    EXPECT_FLOAT_EQ(settings->fixedFrameRate, 1.0f / 60.0f);
    EXPECT_EQ(settings->breakPoint, 0);
}

// Wii's GameState name and ProjectPath replace Common's. CommonPath and BreakPoint, which Wii does
// not set, keep Common's values, and the parameters a, b and c collect from both nodes. The value
// [x] comes back as <x>.
TEST_F(CommonSettingsTest, WiiReplacesCommonWhileStartParametersAccumulate) {
    disc.Write(CONFIG,
               "<Config>\n"
               "  <Common>\n"
               "    <GameState name=\"StrapReminderState\" a=\"1\"/>\n"
               "    <ProjectPath name=\"pc\"/>\n"
               "    <CommonPath name=\"common\"/>\n"
               "    <BreakPoint value=\"7\"/>\n"
               "  </Common>\n"
               "  <Wii>\n"
               "    <GameState b=\"2\" name=\"MainMenuState\" c=\"[x]\"/>\n"
               "    <ProjectPath name=\"wii\"/>\n"
               "  </Wii>\n"
               "</Config>\n");
    ReadConfiguration();
    EXPECT_STREQ(Settings()->startState, "MainMenuState");
    EXPECT_EQ(Params(), "(a,1)(b,2)(c,<x>)");
    EXPECT_STREQ(Settings()->projectPath, "wii");
    EXPECT_STREQ(Settings()->commonPath, "common");
    EXPECT_EQ(Settings()->breakPoint, 7);
}

TEST_F(CommonSettingsTest, ElementsAndAttributesOfANode) {
    struct Case {
        const char* node;
        const char* startState;
        const char* params;
        const char* projectPath;
        int breakPoint;
    };
    const Case cases[] = {
        // Any case of "name" is left out of the parameters, but only "name" names the state.
        {"<GameState NAME=\"Upper\" x=\"1\"/>", "", "(x,1)", "", 0},
        // Only the first element of a name counts, and names match exactly.
        {"<GameState name=\"First\"/><GameState name=\"Second\"/><gamestate name=\"Lower\"/>", "First", "", "", 0},
        // Missing attributes give empty texts and 0.
        {"<ProjectPath/><BreakPoint/>", "", "", "", 0},
        {"<ProjectPath name=\"p\"/><BreakPoint value=\"12abc\"/>", "", "", "p", 12},
        {"<BreakPoint value=\"none\"/>", "", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // Drops the instance, so each case starts from the defaults rather than from the case
        // before.
        ReleaseSingletons();
        disc.Write(CONFIG, std::string("<Config><Common>") + c.node + "</Common></Config>");
        ReadConfiguration();
        EXPECT_STREQ(Settings()->startState, c.startState);
        EXPECT_EQ(Params(), c.params);
        EXPECT_STREQ(Settings()->projectPath, c.projectPath);
        EXPECT_EQ(Settings()->breakPoint, c.breakPoint);
    }
}

TEST_F(CommonSettingsTest, AGameStateWithoutNameUnderWiiEmptiesTheStartState) {
    disc.Write(CONFIG,
               "<Config><Common><GameState name=\"LogoState\"/></Common>"
               "<Wii><GameState skip=\"true\"/></Wii></Config>");
    ReadConfiguration();
    EXPECT_TRUE(Settings()->startState.IsEmpty());
    EXPECT_EQ(Params(), "(skip,true)");
}

TEST_F(CommonSettingsTest, MissingOrUnusableFilesLeaveEveryValue) {
    Settings()->startState = "Kept";
    Settings()->projectPath = "kept";
    ReadConfiguration();  // no file at all
    disc.Write(CONFIG, "<Config><Other><GameState name=\"X\"/></Other></Config>");
    ReadConfiguration();  // neither node
    disc.Write(CONFIG, "<Config><Common><GameState name=\"X\"");
    ReadConfiguration();  // refused: it ends inside a tag
    EXPECT_STREQ(Settings()->startState, "Kept");
    EXPECT_STREQ(Settings()->projectPath, "kept");
    EXPECT_TRUE(Settings()->startStateParams.empty());
}

// Unlike a file that ends inside a tag, which is refused as a whole, a file that ends after
// complete elements still applies everything read before the cut.
TEST_F(CommonSettingsTest, AFileCutShortAppliesWhatWasRead) {
    disc.Write(CONFIG, "<Config><Common><GameState name=\"X\"/><CommonPath name=\"common\"/>\n  ");
    ReadConfiguration();
    EXPECT_STREQ(Settings()->startState, "X");
    EXPECT_STREQ(Settings()->commonPath, "common");
}

// The sample disc's own config gives these values, and reading it raises no error or warning.
TEST_F(CommonSettingsTest, TheSampleDiscStartsWithTheStrapReminder) {
    HostGetConfig().discRoot = ZORVELLO_SAMPLE_DISC;
    ReadConfiguration();
    EXPECT_STREQ(Settings()->startState, "StrapReminderState");
    EXPECT_TRUE(Settings()->startStateParams.empty());
    EXPECT_STREQ(Settings()->projectPath, "wii");
    EXPECT_STREQ(Settings()->commonPath, "common");
    EXPECT_EQ(Debug::Instance()->errorCount + Debug::Instance()->warningCount, 0);
}

TEST_F(CommonSettingsTest, SettingsSectionReadsItsKeysAndNothingElse) {
    // Set first, so the check below holds whatever an earlier step left in the field.
    Settings()->fixedFrameRate = 1.0f / 60.0f;
    ReadSettings(Settings(), "Common Settings",
                 "[CommonSettings] \"Common Settings\"\n"
                 "{\n"
                 "    \"minGameElemDisplayDist\" 150.5\n"
                 "    \"quality\" 0\n"
                 "    \"gameSpeedFactor\" 2\n"
                 "    \"gameIsPaused\" 1\n"
                 "    \"gameIsFixedFrameRate\" 1\n"
                 "    \"fixedFrameRate\" 0.5\n"
                 "    \"screenWidth\" 640\n"
                 "}\n");
    EXPECT_FLOAT_EQ(Settings()->minGameElemDisplayDist, 150.5f);
    EXPECT_EQ(Settings()->quality, QUALITY_LOW);
    EXPECT_FLOAT_EQ(Settings()->gameSpeedFactor, 2.0f);
    EXPECT_TRUE(Settings()->gameIsPaused);
    // No physicsActive key appears in the text, so its default of true is kept.
    EXPECT_TRUE(Settings()->physicsActive);  // missing: kept
    EXPECT_TRUE(Settings()->gameIsFixedFrameRate);
    // No file changes the fixed frame time or the display size.
    EXPECT_FLOAT_EQ(Settings()->fixedFrameRate, 1.0f / 60.0f);
    EXPECT_EQ(Settings()->screenWidth, 1024);
}

// Before the graphics manager has started, the ratio is 4:3 whatever the configuration says. After
// Init the ratio is fixed by the configuration read at that moment. 16:9 gives a stretch factor of
// 4/3 and a HUD offset of 55, and 4:3 gives 1 and 0.
TEST_F(CommonSettingsTest, AspectRatioFollowsTheRenderDevice) {
    HostGetConfig().wideScreen = true;
    // Before the device has started it knows no setting.
    EXPECT_EQ(CommonSettings::GetAspectRatio(), EAspectRatio4x3);
    ReleaseSingletons();

    HostGetConfig().wideScreen = false;
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    EXPECT_EQ(CommonSettings::GetAspectRatio(), EAspectRatio4x3);
    EXPECT_EQ(CommonSettings::GetAspectRatioStretchFactor(), 1.0f);
    EXPECT_EQ(CommonSettings::GetAspectRatioHudOffset(), 0.0f);
    // The device keeps what it read at start-up.
    HostGetConfig().wideScreen = true;
    EXPECT_EQ(CommonSettings::GetAspectRatio(), EAspectRatio4x3);
    ReleaseSingletons();

    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    EXPECT_EQ(CommonSettings::GetAspectRatio(), EAspectRatio16x9);
    EXPECT_EQ(CommonSettings::GetAspectRatioStretchFactor(), 4.0f / 3.0f);
    EXPECT_EQ(CommonSettings::GetAspectRatioHudOffset(), 55.0f);
}

// Exit also empties the font texture path, which held its default before any file was read.
TEST_F(CommonSettingsTest, ExitEmptiesTheStartValuesAndPaths) {
    disc.Write(CONFIG,
               "<Config><Common><GameState name=\"S\" p=\"1\"/><ProjectPath name=\"wii\"/>"
               "<CommonPath name=\"common\"/></Common></Config>");
    ReadConfiguration();
    Settings()->Exit();
    EXPECT_TRUE(Settings()->startState.IsEmpty());
    EXPECT_TRUE(Settings()->startStateParams.empty());
    EXPECT_TRUE(Settings()->projectPath.IsEmpty());
    EXPECT_TRUE(Settings()->commonPath.IsEmpty());
    EXPECT_TRUE(Settings()->fontTexturePath.IsEmpty());
}
