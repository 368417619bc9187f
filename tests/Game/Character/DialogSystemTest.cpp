/*
 * Tests the dialog system: it reads a dialogs XML file and a text table written to the test disc,
 * builds a linked list of cues for each dialog id, wraps each cue's text into pages at Play, and
 * steps a state machine of panel and portrait slides and letter-by-letter text on each Update. The
 * fixture's SetUp prepares graphics, sprites, the text display with a test font, an input mapper,
 * the dialog cast and round-numbered settings. Load writes both files and only then builds the
 * system. Box size and font are read again at each Play, so tests may change them between Load and
 * Play. A second fixture reads the sample disc's panel settings for both aspect ratios.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Character/DialogSystem.h"
#include "Game/GameData/GameData.h"
#include "Game/Sound/SoundEffect.h"
#include "Game/Text/GameText.h"
#include "Console/Host/Host.h"
#include "GameTest.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Graphics/Texture.h"
#include "Library/Input/InputController.h"
#include "Library/Input/InputMapper.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Text/TextManager.h"
#include "TestFont.h"
#include "tools/writers/TgaFile.h"

namespace {

// Answers the two A-button actions of the dialogs as the test sets them.
class ButtonMapper : public InputMapper {
public:
    bool StartInput(const char*) override { return false; }
    bool StopInput(const char*) override { return false; }
    // Only the finish and next-cue actions answer, with 1 while pressed and 0 otherwise; every
    // other id gets NOT_FOUND, and the second argument is ignored.
    float ReadInput(int id, int) override {
        if (id == DialogSystem::INPUT_FINISH_CUE || id == DialogSystem::INPUT_NEXT_CUE) {
            return pressed ? 1.0f : 0.0f;
        }
        return NOT_FOUND;
    }
    void Update(float) override {}
    // Mirrors the one flag, so the controller sees activity only during a pressed frame.
    bool AreAnyInputsActive() override { return pressed; }

    // Set by Frame for a single Update and cleared right after it.
    bool pressed = false;
};

// Texts of the test's own table. The test font makes "a" 6 wide and a blank
// 5, so in a box 60 wide two words "aaaa" fill a line.
const char* const TEXTS =
    "100;Hello there.\r\n"
    "101;First line\r\n"
    "101;second line\r\n"
    "102;abcdef\r\n"
    "103;%animal is weak.\r\n";

// Joins count copies of word with one blank between them: Words(3) is "aaaa aaaa aaaa", and a
// count of 0 gives an empty string.
std::string Words(int count, const char* word = "aaaa") {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // The blank goes before every word but the first, so there is never a leading or trailing
        // blank.
        text += i ? " " : "";
        text += word;
    }
    return text;
}

class DialogSystemTest : public GameTest {
protected:
    // Graphics are set up before sprites and text, and the dialog cast is created before the
    // settings are initialised. The settings are then overwritten with round numbers (0.125 s per
    // character, 0.5 s per slide) so the expected positions and texts below can be worked out by
    // hand.
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        SpriteManager::Instance()->Init();
        TextDisplay* display = TextDisplay::Instance();
        display->Init();
        display->AddFont("normal", font);
        display->SetFont("normal");
        InputController::Instance()->RegisterInputMapper(&buttons);
        InputController::Instance()->enabled = true;
        CastManager::Instance()->CreateCast(DialogSystem::CAST_NAME, "<CP>/settings/DialogSystem.txt",
                                            Cast::GROUP_PERSISTENT, true);
        settings = DialogSystem::Settings::Instance();
        settings->Init();
        settings->timePerCharacter = 0.125f;
        settings->slideDuration = 0.5f;
        settings->layoutOutPosition = Vector2(100.0f, 600.0f);
        settings->layoutInPosition = Vector2(100.0f, 400.0f);
        // Side 0 (left) slides between x -200 and 0 and side 1 (right) between 900 and 600. The
        // button offset is (200, 90) on the left and (300, 90) on the right.
        for (int side = 0; side < PORTRAITINDEX_COUNT; ++side) {
            settings->iconOutPosition[side] = Vector2(side ? 900.0f : -200.0f, 400.0f);
            settings->iconInPosition[side] = Vector2(side ? 600.0f : 0.0f, 400.0f);
            settings->layoutButtonOffset[side] = Vector2(side ? 300.0f : 200.0f, 90.0f);
        }
        // With "a" 6 wide and a blank 5, "aaaa aaaa" is 24 + 5 + 24 = 53 wide and fits in 60,
        // while a third word would need 82.
        settings->dialogText->size = Vector2(60.0f, 30.0f);  // three lines of 10
        // Resets the avatar, so each test starts from the default gender and outfit that the
        // avatar cues read.
        GameData::Instance()->GetAvatarData().Reset();
    }
    void TearDown() override {
        // The system is deleted before the settings, mapper and font it was built with are
        // released. Deleting nullptr does nothing when a test never loaded.
        delete dialogs;
        DialogSystem::Settings::Instance()->Exit();
        InputController::Instance()->UnregisterInputMapper(&buttons);
        TextDisplay::Instance()->DropFont("normal");
        delete font;
        GameTest::TearDown();
    }

    // The table, the dialogs file of the given elements, then the system.
    void Load(const std::string& elements, const std::string& texts = TEXTS) {
        // The table is written and the text manager initialised before the system exists, because
        // cue texts are looked up when the dialogs are read.
        disc.Write("common/text_english.csv", texts);
        TextManager::Instance()->Init(LANGUAGE_ENGLISH);
        // The given elements are wrapped in the single <Dialogs> root.
        disc.Write("common/dialogs.xml", "<Dialogs>\n" + elements + "</Dialogs>\n");
        // Drains the log, so the caller's next Reports() holds only what the constructor reported.
        Reports();
        dialogs = new DialogSystem;
    }

    static std::string Dialog(const char* name, const std::string& cues) {
        return std::string("<Dialog id=\"") + name + "\">" + cues + "</Dialog>\n";
    }
    // The emotion attribute is left out when none is given: Cue(100, "land_ranger", "sad") builds
    // <Cue text="100" character="land_ranger" emotion="sad"/>.
    static std::string Cue(int text, const char* character, const char* emotion = nullptr) {
        std::string cue = "<Cue text=\"" + std::to_string(text) + "\" character=\"" + character + "\"";
        if (emotion) {
            cue += std::string(" emotion=\"") + emotion + "\"";
        }
        return cue + "/>";
    }

    // The pages of the playing copy.
    std::vector<std::string> Pages() const {
        std::vector<std::string> pages;
        // Dereferences the playing dialog, which is nullptr when nothing plays, so call this only
        // after a Play that was accepted.
        for (const DialogSystem::Cue* cue = dialogs->GetPlayingDialog()->firstCue; cue; cue = cue->next) {
            pages.push_back(cue->text.CStr());
        }
        return pages;
    }

    void Frame(float seconds, bool press = false) {
        // The press lasts for exactly one Update and is released afterwards, so a held button is
        // never seen on later frames.
        buttons.pressed = press;
        dialogs->Update(seconds);
        buttons.pressed = false;
    }

    // Frames of the given time until the state changes (at most 100).
    void UntilStateChanges(float seconds = 0.25f) {
        const DialogSystem::State from = dialogs->GetState();
        // The cap of 100 frames ends the loop even if the state never changes.
        for (int i = 0; i < 100 && dialogs->GetState() == from; ++i) {
            Frame(seconds);
        }
    }

    // A portrait file for every speaker, gender, emotion and outfit, each
    // with a width of its own so the loaded one can be told apart.
    void WritePortrait(const std::string& name) {
        // The n-th portrait written is 2 + n pixels wide, for example 2 for the first and 3 for
        // the second. PortraitWidth reverses this, so a texture's width tells which file was
        // loaded.
        const int width = 2 + static_cast<int>(portraits.size());
        portraits.push_back(name);
        // Two rows of width pixels, all of one value.
        const std::vector<uint32_t> pixels(static_cast<size_t>(width) * 2, 0xFF808080u);
        disc.Write("common/dialogs_textures/" + name + ".tga", TgaFile::TrueColor(width, 2, pixels, 32, true, false).Build());
    }
    // Gives -1 for a name that was never written, which no texture width matches.
    int PortraitWidth(const std::string& name) const {
        for (size_t i = 0; i < portraits.size(); ++i) {
            if (portraits[i] == name) {
                return static_cast<int>(i) + 2;
            }
        }
        return -1;
    }

    // Created with the fixture and deleted in TearDown after its font entry is dropped. Its lines
    // are 10 high, so the 30-high box holds three lines.
    Font* font = TestFont::Create(10.0f);
    ButtonMapper buttons;
    DialogSystem::Settings* settings = nullptr;
    DialogSystem* dialogs = nullptr;
    std::vector<std::string> portraits;
};

// The file name of ID_LAND_RANGER_MALE_GREETINGS_1, as the first test checks.
const char* const GREETING = "landRangerMaleGreetings1";

}  // namespace

// The name table and the enumerators must agree at known points and for every id. Lookup by name
// is case-sensitive and reports unknown names.
TEST_F(DialogSystemTest, NamesAndEnumeratorsMatchTheFileNames) {
    EXPECT_STREQ(Dialog::ID_STRINGS[Dialog::ID_LAND_RANGER_MALE_GREETINGS_1], "landRangerMaleGreetings1");
    EXPECT_STREQ(Dialog::ID_STRINGS[Dialog::ID_MICROSCOPE_DIAGNOSIS_CONTROLS], "microscopeDiagnosisExplainControls");
    EXPECT_STREQ(Dialog::ID_STRINGS[Dialog::ID_X_RAY_DIAGNOSIS_CONTROLS], "xRayDiagnosisExplainControls");
    EXPECT_EQ(Dialog::ID_X_RAY_DIAGNOSIS_INTRODUCTION, 138);
    EXPECT_EQ(Dialog::ID_GOAL_START_1, 73);
    EXPECT_EQ(Dialog::ID_GOAL_END_30, 132);
    EXPECT_STREQ(Dialog::ID_STRINGS[140], "illnessNothingIntroduction");
    EXPECT_STREQ(Dialog::ID_STRINGS[Dialog::ID_ILLNESS_ASPERGILLOSIS_OUTRO], "illnessAspergillosisOutro");
    // Every id's name must map back to that same id, so the table has no duplicate names.
    for (int id = 0; id < Dialog::ID_COUNT; ++id) {
        EXPECT_EQ(Dialog::GetId(Dialog::ID_STRINGS[id]), id);
    }
    Reports();
    EXPECT_EQ(Dialog::GetId("DyingAnimal"), Dialog::ID_NONE);  // the case counts
    EXPECT_NE(Reports().find("No matching id found for DyingAnimal, update Id enum"), std::string::npos);
}

TEST_F(DialogSystemTest, CuesTakeTheirSpeakerSideAndLocalizedLines) {
    // Text 101 has two rows, which are expected joined by one blank. Text 999 has no row at all.
    Load(Dialog(GREETING, Cue(101, "avatar") + Cue(100, "land_ranger", "sad") + Cue(999, "varnhollow", "happy")));
    const std::string log = Reports();
    // The file defines fewer dialogs than the enum has ids, which is reported but not fatal.
    EXPECT_NE(log.find("Not enough dialogs found, update Dialog::Id enum to match dialogs XML file"), std::string::npos);
    const DialogSystem::DialogInternal& dialog = dialogs->GetDialog(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    ASSERT_TRUE(dialog.found);
    const DialogSystem::Cue* cue = dialog.firstCue;
    ASSERT_NE(cue, nullptr);
    EXPECT_STREQ(cue->text.CStr(), "First line second line");
    EXPECT_EQ(cue->character, CHARACTER_AVATAR);
    // Without an emotion attribute the cue is neutral. The avatar speaks from the left and is
    // female after the avatar reset in SetUp.
    EXPECT_EQ(cue->emotion, EMOTION_NEUTRAL);
    EXPECT_EQ(cue->portraitindex, PORTRAITINDEX_LEFT);
    EXPECT_EQ(cue->gender, GENDER_FEMALE);
    cue = cue->next;
    EXPECT_EQ(cue->textId, 100);
    EXPECT_EQ(cue->character, CHARACTER_LAND_RANGER);
    EXPECT_EQ(cue->emotion, EMOTION_SAD);
    // Every speaker other than the avatar is expected on the right.
    EXPECT_EQ(cue->portraitindex, PORTRAITINDEX_RIGHT);
    // A text id without text leaves the cue empty.
    cue = cue->next;
    EXPECT_STREQ(cue->text.CStr(), "");
    EXPECT_EQ(cue->next, nullptr);
    // A dialog absent from the file stays not found.
    EXPECT_FALSE(dialogs->GetDialog(Dialog::ID_DYING_ANIMAL).found);
}

TEST_F(DialogSystemTest, UnknownNamesAreWarnedAndNeverReadPastTheTables) {
    // An unknown character drops its cue and an unknown emotion falls back to neutral. An unknown
    // dialog name is skipped. dyingAnimal is found, but its only cue is dropped.
    Load(Dialog(GREETING, Cue(100, "captain") + Cue(100, "varnhollow", "furious")) +
         Dialog("noSuchDialog", Cue(100, "avatar")) + Dialog("dyingAnimal", Cue(100, "nobody")));
    const std::string log = Reports();
    EXPECT_NE(log.find("unknown character captain in landRangerMaleGreetings1, the cue is dropped"), std::string::npos);
    EXPECT_NE(log.find("unknown emotion furious in landRangerMaleGreetings1, neutral is shown"), std::string::npos);
    EXPECT_NE(log.find("No matching id found for noSuchDialog"), std::string::npos);
    const DialogSystem::Cue* cue = dialogs->GetDialog(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1).firstCue;
    ASSERT_NE(cue, nullptr);
    EXPECT_EQ(cue->character, CHARACTER_VARNHOLLOW);
    EXPECT_EQ(cue->emotion, EMOTION_NEUTRAL);
    // Only the varnhollow cue survives, so the list has one entry.
    EXPECT_EQ(cue->next, nullptr);
    // Found, but every cue was dropped.
    EXPECT_TRUE(dialogs->GetDialog(Dialog::ID_DYING_ANIMAL).found);
    EXPECT_EQ(dialogs->GetDialog(Dialog::ID_DYING_ANIMAL).firstCue, nullptr);
}

TEST_F(DialogSystemTest, PlayRefusesWhatTheFileDoesNotGiveAndChangesNothing) {
    Load(Dialog(GREETING, Cue(100, "avatar")) + Dialog("dyingAnimal", Cue(100, "nobody")));
    struct RefusalCase {
        Dialog::Id id;
        const char* warning;
    };
    // The four ways Play can refuse: ids below and at the end of the range, where the message
    // shows ID_COUNT as 224; a dialog missing from the file; and one whose cues were all dropped.
    const RefusalCase cases[] = {
        {Dialog::ID_NONE, "dialog id -1 does not exist"},
        {Dialog::ID_COUNT, "dialog id 224 does not exist"},
        {Dialog::ID_RELEASE_ANIMAL, "releaseAnimal is not in <CP>/dialogs.xml"},
        {Dialog::ID_DYING_ANIMAL, "dyingAnimal has no cues"},
    };
    for (const RefusalCase& refusal : cases) {
        // Drained per case, so each warning is checked against that case's own Play.
        Reports();
        dialogs->Play(refusal.id);
        EXPECT_NE(Reports().find(refusal.warning), std::string::npos) << refusal.warning;
        // A refused Play must leave the system ready with nothing playing and no playing copy.
        EXPECT_EQ(dialogs->GetPlaying(), Dialog::ID_NONE);
        EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_READY);
        EXPECT_EQ(dialogs->GetPlayingDialog(), nullptr);
    }
}

TEST_F(DialogSystemTest, AMissingFileLeavesEveryDialogNotFound) {
    // No dialogs.xml is written, so the constructor finds no file to read.
    disc.Write("common/text_english.csv", TEXTS);
    TextManager::Instance()->Init(LANGUAGE_ENGLISH);
    Reports();
    dialogs = new DialogSystem;
    EXPECT_NE(Reports().find("<CP>/dialogs.xml cannot be read, no dialog is found"), std::string::npos);
    // Every id must stay not found, not just the ones the file would have held.
    for (int id = 0; id < Dialog::ID_COUNT; ++id) {
        EXPECT_FALSE(dialogs->GetDialog(static_cast<Dialog::Id>(id)).found);
    }
}

TEST_F(DialogSystemTest, ADialogDefinedTwiceKeepsTheLaterOne) {
    // Both elements name the same dialog. The cues of the second, texts 102 then 100, are the ones
    // expected.
    Load(Dialog(GREETING, Cue(100, "avatar")) + Dialog(GREETING, Cue(102, "varnhollow") + Cue(100, "avatar")));
    const DialogSystem::Cue* cue = dialogs->GetDialog(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1).firstCue;
    EXPECT_EQ(cue->textId, 102);
    EXPECT_EQ(cue->next->textId, 100);
}

struct PagingCase {
    const char* what;
    std::string text;
    std::vector<std::string> pages;
};

TEST_F(DialogSystemTest, TextsAreWrappedToTheBoxAndSplitIntoPages) {
    // Each page but the last ends with "<br>" after its third line, and lines keep their trailing
    // blank. Seven words make three full lines and a fourth, so the last "aaaa" opens a second
    // page.
    const PagingCase cases[] = {
        {"three full lines stay one page", Words(6), {"aaaa aaaa <br>aaaa aaaa <br>aaaa aaaa"}},
        {"one line more makes a second page", Words(7), {"aaaa aaaa <br>aaaa aaaa <br>aaaa aaaa <br>", "aaaa"}},
        {"a word wider than the box stands alone", "aa WWW aa", {"aa <br>WWW <br>aa"}},
        {"a wide first word makes no empty line", "WWW aa", {"WWW <br>aa"}},
        {"an empty text is one empty page", "", {""}},
    };
    // The case texts get ids 200 upward, after the rows of the shared table.
    std::string texts = TEXTS;
    int id = 200;
    std::string elements;
    for (const PagingCase& paging : cases) {
        texts += std::to_string(id++) + ";" + paging.text + "\r\n";
    }
    // Each case's dialog takes the i-th name of the id table, so Play(i) plays case i with text
    // 200 + i.
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        elements += Dialog(Dialog::ID_STRINGS[i], Cue(200 + i, "water_ranger"));
    }
    Load(elements, texts);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        dialogs->Play(static_cast<Dialog::Id>(i));
        EXPECT_EQ(Pages(), cases[i].pages) << cases[i].what;
        // Every page becomes a cue of its own, and each must copy the character, side and text id
        // of the cue it came from.
        for (const DialogSystem::Cue* cue = dialogs->GetPlayingDialog()->firstCue; cue; cue = cue->next) {
            EXPECT_EQ(cue->character, CHARACTER_WATER_RANGER) << cases[i].what;
            EXPECT_EQ(cue->portraitindex, PORTRAITINDEX_RIGHT) << cases[i].what;
            EXPECT_EQ(cue->textId, 200 + i) << cases[i].what;
        }
    }
}

TEST_F(DialogSystemTest, ABoxWithoutRoomOrLineHeightStillShowsOneLinePerPage) {
    std::string texts = std::string(TEXTS) + "200;" + Words(3) + "\r\n";
    Load(Dialog(GREETING, Cue(200, "avatar")), texts);
    // Lower than one line.
    settings->dialogText->size = Vector2(60.0f, 5.0f);
    dialogs->Play(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    EXPECT_EQ(Pages(), (std::vector<std::string>{"aaaa aaaa <br>", "aaaa"}));
    // No line height at all: a font of height 0.
    Font flat;
    TextDisplay::Instance()->AddFont("flat", &flat);
    settings->dialogText->size = Vector2(60.0f, 1e30f);
    TextDisplay::Instance()->SetFont("flat");
    dialogs->Play(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    EXPECT_EQ(static_cast<int>(Pages().size()), 1);
    // The normal font is selected again before "flat" is dropped, so TearDown finds the font it
    // expects.
    TextDisplay::Instance()->SetFont("normal");
    TextDisplay::Instance()->DropFont("flat");
}

TEST_F(DialogSystemTest, ParametersArePutInAndTheListStaysTheCallers) {
    Load(Dialog("dyingAnimal", Cue(103, "varnhollow", "sad")));
    ParamString::Param animal("%animal", "Rosa");
    // Parameters are put into the playing copy's text at Play.
    dialogs->Play(Dialog::ID_DYING_ANIMAL, {&animal});
    EXPECT_EQ(Pages(), (std::vector<std::string>{"Rosa is <br>weak."}));
    // The caller's parameter is not linked into any list, since its next pointer stays nullptr.
    EXPECT_EQ(animal.next, nullptr);
    // The loaded text keeps its name for the next play.
    EXPECT_STREQ(dialogs->GetDialog(Dialog::ID_DYING_ANIMAL).firstCue->text.CStr(), "%animal is weak.");
}

// The state table, frame by frame: the panel slides in, the portrait slides
// in, the text shows, A moves on (same speaker and emotion: no slide), a
// change of emotion slides the portrait out and in, and the panel slides out.
TEST_F(DialogSystemTest, StatesAndPositionsFollowTheTableFrameByFrame) {
    // With no time per character each page shows at once, and the 200-wide box keeps every text on
    // one page.
    settings->timePerCharacter = 0.0f;
    settings->dialogText->size = Vector2(200.0f, 30.0f);
    Load(Dialog(GREETING, Cue(100, "land_ranger") + Cue(102, "land_ranger") + Cue(100, "land_ranger", "happy")));
    dialogs->Play(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_LAYOUT_SLIDE_IN);
    EXPECT_EQ(dialogs->GetPlaying(), Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    // No character is shown until the portrait starts sliding in.
    EXPECT_EQ(dialogs->GetCharacter(), CHARACTER_INVALID);

    // 0.25 s of a 0.5 s slide moves the panel halfway, from y 600 to 500.
    Frame(0.25f);  // half way
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_LAYOUT_SLIDE_IN);
    EXPECT_FLOAT_EQ(dialogs->GetLayoutPosition().y, 500.0f);
    Frame(0.25f);  // t = 1: not yet past
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_LAYOUT_SLIDE_IN);
    EXPECT_FLOAT_EQ(dialogs->GetLayoutPosition().y, 400.0f);
    // The third frame passes the slide's end. The portrait slide then starts at state time 0 from
    // the right side's out position.
    Frame(0.25f);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_ICON_SLIDE_IN);
    EXPECT_FLOAT_EQ(dialogs->GetStateTime(), 0.0f);
    EXPECT_FLOAT_EQ(dialogs->GetIconPosition().x, 900.0f);  // out on the right
    EXPECT_EQ(dialogs->GetCharacter(), CHARACTER_LAND_RANGER);

    Frame(0.25f);
    // Halfway from 900 to 600 is 750.
    EXPECT_FLOAT_EQ(dialogs->GetIconPosition().x, 750.0f);
    // The state time reaches 0.75 s, past the 0.5 s slide, so the portrait stops at its in
    // position of 600.
    Frame(0.5f);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_ICON_IN);
    EXPECT_FLOAT_EQ(dialogs->GetIconPosition().x, 600.0f);

    // No time per character: the page shows at once, then waits for A.
    Frame(0.0f);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_WAIT_NEXT);
    EXPECT_STREQ(dialogs->GetCurrentText().CStr(), "Hello there.");
    // Waiting for A has no time limit.
    Frame(1.0f);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_WAIT_NEXT);

    // Same character and emotion: the next cue at once, the portrait stays.
    Reports();
    // A press plays the select sound. The next cue has the same character and emotion, so it
    // starts in ICON_IN with no letters shown and no slide.
    Frame(0.1f, true);
    EXPECT_NE(Reports().find(GetSoundEffectName(ESoundEffectSelect)), std::string::npos);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_ICON_IN);
    EXPECT_FLOAT_EQ(dialogs->GetIconPosition().x, 600.0f);
    EXPECT_EQ(dialogs->GetCurrentLetter(), 0);
    Frame(0.1f);
    EXPECT_STREQ(dialogs->GetCurrentText().CStr(), "abcdef");

    // Happy now: the portrait slides out, the next cue slides in.
    Frame(0.1f, true);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_ICON_SLIDE_OUT);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(dialogs->GetIconPosition().x, 750.0f);
    // At the end of the slide out the next cue takes over and slides in again from x 900.
    Frame(0.5f);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_ICON_SLIDE_IN);
    EXPECT_FLOAT_EQ(dialogs->GetIconPosition().x, 900.0f);
    EXPECT_EQ(dialogs->GetEmotion(), EMOTION_HAPPY);
    // Two changes are awaited: slide in to ICON_IN, then ICON_IN to WAIT_NEXT.
    UntilStateChanges();
    UntilStateChanges();
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_WAIT_NEXT);

    // The last cue: out, then the panel.
    Frame(0.1f, true);
    UntilStateChanges();
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_LAYOUT_SLIDE_OUT);
    EXPECT_EQ(dialogs->GetCharacter(), CHARACTER_INVALID);
    EXPECT_EQ(dialogs->GetPlaying(), Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    // Halfway from y 400 back to 600 is 500.
    Frame(0.25f);
    EXPECT_FLOAT_EQ(dialogs->GetLayoutPosition().y, 500.0f);
    // The panel's slide out ends in READY, which clears the playing id and the playing copy.
    Frame(0.5f);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_READY);
    EXPECT_FLOAT_EQ(dialogs->GetLayoutPosition().y, 600.0f);
    EXPECT_EQ(dialogs->GetPlaying(), Dialog::ID_NONE);
    EXPECT_EQ(dialogs->GetPlayingDialog(), nullptr);
    // Nothing plays: updates change nothing.
    Frame(1.0f, true);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_READY);
    EXPECT_FLOAT_EQ(dialogs->GetStateTime(), 0.0f);
}

TEST_F(DialogSystemTest, ASecondPageOfOneCueMovesOnWithoutSliding) {
    settings->timePerCharacter = 0.0f;
    // Seven words make two pages of one cue.
    std::string texts = std::string(TEXTS) + "200;" + Words(7) + "\r\n";
    Load(Dialog(GREETING, Cue(200, "avatar")), texts);
    dialogs->Play(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    while (dialogs->GetState() != DialogSystem::STATE_WAIT_NEXT) {
        Frame(0.25f);
    }
    // The avatar speaks from the left, whose in position is x 0.
    EXPECT_FLOAT_EQ(dialogs->GetIconPosition().x, 0.0f);  // in on the left
    // The second page of the same cue goes straight to ICON_IN, and the portrait does not move.
    Frame(0.1f, true);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_ICON_IN);
    Frame(0.1f);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_WAIT_NEXT);
    EXPECT_STREQ(dialogs->GetCurrentText().CStr(), "aaaa");
    EXPECT_FLOAT_EQ(dialogs->GetIconPosition().x, 0.0f);
}

TEST_F(DialogSystemTest, CharactersAppearAsTheirTimeAccumulatesAndLineBreaksCostNothing) {
    std::string texts = std::string(TEXTS) + "200;aa bb\r\n";
    Load(Dialog(GREETING, Cue(102, "avatar")) + Dialog("dyingAnimal", Cue(200, "avatar")), texts);
    settings->slideDuration = 0.0f;  // every slide ends at once
    dialogs->Play(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    // With slides of 0 s, the first zero-length frame ends the panel slide and the second ends the
    // portrait slide.
    Frame(0.0f);
    Frame(0.0f);
    ASSERT_EQ(dialogs->GetState(), DialogSystem::STATE_ICON_IN);
    // 0.375 / 0.125 gives exactly three characters and leaves no letter time.
    Frame(0.375f);  // three character times
    EXPECT_STREQ(dialogs->GetCurrentText().CStr(), "abc");
    EXPECT_FLOAT_EQ(dialogs->GetLetterTime(), 0.0f);
    // 0.1875 s is 1.5 character times. One character shows and the leftover 0.0625 s is kept.
    Frame(0.1875f);  // one and a half: the half carries over
    EXPECT_STREQ(dialogs->GetCurrentText().CStr(), "abcd");
    EXPECT_FLOAT_EQ(dialogs->GetLetterTime(), 0.0625f);
    // The kept 0.0625 s plus 0.0625 s make one full character time.
    Frame(0.0625f);
    EXPECT_STREQ(dialogs->GetCurrentText().CStr(), "abcde");
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_ICON_IN);
    // Surplus time stops at the page's end, and WAIT_NEXT is reached in that same frame.
    Frame(10.0f);  // far more time than characters
    EXPECT_STREQ(dialogs->GetCurrentText().CStr(), "abcdef");
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_WAIT_NEXT);

    // "aa <br>bb" in a box 20 wide: the marker is passed with the next character.
    settings->dialogText->size = Vector2(20.0f, 30.0f);
    Frame(0.0f, true);  // the slide out ends at once
    // The next frame ends the panel slide out and the one after reaches READY.
    Frame(0.0f);
    Frame(0.0f);
    ASSERT_EQ(dialogs->GetPlaying(), Dialog::ID_NONE);
    dialogs->Play(Dialog::ID_DYING_ANIMAL);
    // Two zero frames end both slides of the new Play, as above.
    Frame(0.0f);
    Frame(0.0f);
    ASSERT_EQ(Pages(), (std::vector<std::string>{"aa <br>bb"}));
    // Three character times show "a", "a" and the blank.
    Frame(0.375f);
    EXPECT_STREQ(dialogs->GetCurrentText().CStr(), "aa ");
    // One more character time shows "b", and the "<br>" marker before it comes along at no cost.
    Frame(0.125f);
    EXPECT_STREQ(dialogs->GetCurrentText().CStr(), "aa <br>b");
}

TEST_F(DialogSystemTest, TheFinishActionShowsThePageAndTheMarkerFollowsNextFrame) {
    Load(Dialog(GREETING, Cue(102, "land_ranger")));
    settings->slideDuration = 0.0f;
    dialogs->Play(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    Frame(0.0f);
    Frame(0.0f);
    // One character time shows the first letter.
    Frame(0.125f);
    EXPECT_STREQ(dialogs->GetCurrentText().CStr(), "a");
    Reports();
    // The press during typing plays the finish sound and shows the whole page. It stays in ICON_IN
    // for this one frame.
    Frame(0.0f, true);
    EXPECT_NE(Reports().find(GetSoundEffectName(ESoundEffectFinishDialogCue)), std::string::npos);
    EXPECT_STREQ(dialogs->GetCurrentText().CStr(), "abcdef");
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_ICON_IN);

    // Drawn now: panel and text, no marker yet.
    GameSprite* marker = settings->layoutButtonSprite;
    // An impossible position shows whether Render2d moved the marker, which it should not do
    // before WAIT_NEXT.
    marker->SetPosition(-1.0f, -1.0f);
    dialogs->Render2d();
    EXPECT_FLOAT_EQ(marker->GetPosition().x, -1.0f);
    EXPECT_FLOAT_EQ(settings->layoutMiddleSprite->GetPosition().y, 400.0f);
    EXPECT_STREQ(settings->dialogText->text.CStr(), "abcdef");
    // The text box gets the page text itself, with text id -1 rather than an id from the table.
    EXPECT_EQ(settings->dialogText->textId, -1);
    // The right-hand portrait is mirrored beside its place, its scale put back.
    GameSprite* portrait = dialogs->GetIconSprite();
    // The right-hand portrait is drawn one width beyond its x of 600, and its x scale is 1 again
    // after drawing.
    EXPECT_FLOAT_EQ(portrait->GetPosition().x, 600.0f + portrait->GetBounds().x);
    EXPECT_FLOAT_EQ(portrait->GetScale().x, 1.0f);

    Frame(0.0f);
    EXPECT_EQ(dialogs->GetState(), DialogSystem::STATE_WAIT_NEXT);
    dialogs->Render2d();
    // The marker sits at the panel's in position plus the right side's offset: (100 + 300, 400 +
    // 90) = (400, 490).
    EXPECT_FLOAT_EQ(marker->GetPosition().x, 400.0f);
    EXPECT_FLOAT_EQ(marker->GetPosition().y, 490.0f);
}

struct OutfitCase {
    AvatarOutfit outfit;
    AvatarCharacter character;
    const char* happyAvatar;  // the file shown for the happy avatar
};

TEST_F(DialogSystemTest, PortraitsFollowTheOutfitGenderAndFallBackToNeutral) {
    for (const char* gender : {"female", "male"}) {
        for (const char* emotion : {"happy", "neutral", "sad"}) {
            // The empty outfit suffix is the file the veterinary outfit uses, as the first case
            // shows.
            for (const char* outfit : {"", "_wetsuit", "_outdoor"}) {
                WritePortrait(std::string("avatar_") + gender + outfit + "_" + emotion);
            }
            // The water ranger has no sad portrait.
            WritePortrait(std::string("land_ranger_") + gender + "_" + emotion);
            if (std::string(emotion) != "sad") {
                WritePortrait(std::string("water_ranger_") + gender + "_" + emotion);
            }
        }
    }
    // Varnhollow's files have no gender in their names.
    for (const char* emotion : {"happy", "neutral", "sad"}) {
        WritePortrait(std::string("varnhollow_") + emotion);
    }
    const OutfitCase cases[] = {
        {AVATAR_OUTFIT_VETERINARY, AVATAR_CHARACTER_FEMALE, "avatar_female_happy"},
        {AVATAR_OUTFIT_LIFE_VEST, AVATAR_CHARACTER_FEMALE, "avatar_female_wetsuit_happy"},
        {AVATAR_OUTFIT_OUTDOOR, AVATAR_CHARACTER_MALE, "avatar_male_outdoor_happy"},
    };
    AvatarData& avatar = GameData::Instance()->GetAvatarData();
    for (const OutfitCase& outfitCase : cases) {
        avatar.outfit = outfitCase.outfit;
        avatar.character = outfitCase.character;
        // The avatar's outfit and gender are set before the system is rebuilt, and the textures of
        // the rebuilt system are checked.
        delete dialogs;
        Load(Dialog(GREETING, Cue(100, "avatar", "happy") + Cue(100, "water_ranger", "sad")));
        const std::string log = Reports();
        // Every file asked for was written, so no load failure may be reported.
        EXPECT_EQ(log.find("Failed to load '<CP>/dialogs_textures"), std::string::npos) << log;
        const Texture* happy = dialogs->GetIconTexture(CHARACTER_AVATAR, avatar.GetGender(), EMOTION_HAPPY);
        EXPECT_EQ(happy->GetWidth(), PortraitWidth(outfitCase.happyAvatar)) << outfitCase.happyAvatar;
        // The water ranger has no sad file, so its sad texture is expected to be the neutral one.
        EXPECT_EQ(dialogs->GetIconTexture(CHARACTER_WATER_RANGER, GENDER_MALE, EMOTION_SAD)->GetWidth(),
                  PortraitWidth("water_ranger_male_neutral"));
        // Varnhollow has one texture per emotion, whatever the gender.
        EXPECT_EQ(dialogs->GetIconTexture(CHARACTER_VARNHOLLOW, GENDER_MALE, EMOTION_SAD),
                  dialogs->GetIconTexture(CHARACTER_VARNHOLLOW, GENDER_FEMALE, EMOTION_SAD));

        // The avatar's cue shows the player's gender.
        dialogs->Play(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
        // The avatar's cue takes the gender given by the avatar data.
        EXPECT_EQ(dialogs->GetPlayingDialog()->firstCue->gender, avatar.GetGender());
    }
    // Varnhollow's path ignores gender and outfit. The land ranger's path, checked next, ignores
    // the outfit.
    EXPECT_STREQ(DialogSystem::GetTexturePath(CHARACTER_VARNHOLLOW, GENDER_MALE, EMOTION_HAPPY, AVATAR_OUTFIT_LIFE_VEST)
                     .CStr(),
                 "<CP>/dialogs_textures/varnhollow_happy.tga");
    EXPECT_STREQ(DialogSystem::GetTexturePath(CHARACTER_LAND_RANGER, GENDER_MALE, EMOTION_SAD, AVATAR_OUTFIT_OUTDOOR)
                     .CStr(),
                 "<CP>/dialogs_textures/land_ranger_male_sad.tga");
}

TEST_F(DialogSystemTest, RangersTakeTheGenderTheSceneSets) {
    Load(Dialog(GREETING, Cue(100, "land_ranger") + Cue(100, "water_ranger")));
    // Genders set before Play are given to the cues of the playing copy.
    dialogs->SetCharacterGender(CHARACTER_LAND_RANGER, GENDER_MALE);
    dialogs->SetCharacterGender(CHARACTER_AVATAR, GENDER_MALE);  // overwritten by the player's at the start
    dialogs->Play(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    const DialogSystem::Cue* cue = dialogs->GetPlayingDialog()->firstCue;
    EXPECT_EQ(cue->gender, GENDER_MALE);
    // The water ranger was not set and is expected to be female.
    EXPECT_EQ(cue->next->gender, GENDER_FEMALE);
}

TEST_F(DialogSystemTest, TheSampleDiscDefinesEveryDialogWithTextsInBothTables) {
    UseSampleDisc("common");
    UseSampleDisc("common/dialogs_textures");
    UseSampleDisc("common/misc_textures");
    // Each language's table is checked against the same dialogs file.
    for (Language language : {LANGUAGE_ENGLISH, LANGUAGE_GERMAN}) {
        TextManager::Instance()->Init(language);
        Reports();
        DialogSystem sample;
        const std::string log = Reports();
        EXPECT_EQ(log.find("Not enough dialogs"), std::string::npos);
        EXPECT_EQ(log.find("Failed to load '<CP>/dialogs_textures"), std::string::npos) << log;
        for (int id = 0; id < Dialog::ID_COUNT; ++id) {
            const DialogSystem::DialogInternal& dialog = sample.GetDialog(static_cast<Dialog::Id>(id));
            ASSERT_TRUE(dialog.found) << Dialog::ID_STRINGS[id];
            ASSERT_NE(dialog.firstCue, nullptr) << Dialog::ID_STRINGS[id];
            for (const DialogSystem::Cue* cue = dialog.firstCue; cue; cue = cue->next) {
                // Every cue of every dialog must have a row in the current language's table.
                EXPECT_TRUE(TextManager::Instance()->HasText(cue->textId, 0)) << Dialog::ID_STRINGS[id];
            }
        }
        // The text manager is exited before the next language is initialised.
        TextManager::Instance()->Exit();
    }
}

TEST_F(DialogSystemTest, KerningAcrossTheSeamOfALineCounts) {
    // " b" pulls the b 10 to the left: "aa bb " is 24 wide, not 34, so "cccc"
    // (24) still fits a box of 50.
    font->kerningInfo[" b"] = -10.0f;
    std::string texts = std::string(TEXTS) + "200;aa bb cccc\r\n";
    Load(Dialog(GREETING, Cue(200, "avatar")), texts);
    settings->dialogText->size = Vector2(50.0f, 30.0f);
    dialogs->Play(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    EXPECT_EQ(Pages(), (std::vector<std::string>{"aa bb cccc"}));
    font->kerningInfo.clear();
    dialogs->Play(Dialog::ID_LAND_RANGER_MALE_GREETINGS_1);
    // Without kerning, "aa bb cccc" is too wide for 50, so "cccc" moves down a line.
    EXPECT_EQ(Pages(), (std::vector<std::string>{"aa bb <br>cccc"}));
}

class DialogPanelTest : public GameTest {
protected:
    // The sample disc's panel file of the aspect ratio, read as Main reads it.
    void ReadPanel(bool wide) {
        // Set before the cast is created, since the cast path is chosen by the aspect ratio.
        HostGetConfig().wideScreen = wide;
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        UseSampleDisc("common/settings");
        UseSampleDisc("common/misc_textures");
        Cast* cast = CastManager::Instance()->CreateCast(DialogSystem::CAST_NAME, "<CP>/settings/DialogSystem.txt",
                                                         Cast::GROUP_PERSISTENT, true);
        EXPECT_STREQ(cast->GetPath().CStr(),
                     wide ? "<CP>/settings/DialogSystem_16x9.txt" : "<CP>/settings/DialogSystem.txt");
        DialogSystem::Settings* settings = DialogSystem::Settings::Instance();
        settings->Init();
        Reports();
        // Any invalid, missing or unloadable entry would show up in the drained log.
        CastManager::Instance()->LoadSettings(cast, nullptr);
        const std::string log = Reports();
        EXPECT_EQ(log.find("not valid"), std::string::npos) << log;
        EXPECT_EQ(log.find("not found"), std::string::npos) << log;
        EXPECT_EQ(log.find("Failed to load"), std::string::npos) << log;
        // Known values of the sample panel files. Only the portrait's left in position differs
        // between the two ratios.
        EXPECT_FLOAT_EQ(settings->timePerCharacter, 0.03f);
        EXPECT_FLOAT_EQ(settings->iconInPosition[PORTRAITINDEX_LEFT].x, wide ? -90.0f : 24.0f);
        EXPECT_STREQ(settings->dialogText->fontStyleName.CStr(), "Normal");
        EXPECT_FLOAT_EQ(settings->layoutButtonSprite->GetBounds().x, 32.0f);
        // Exit must release every member the settings put into the cast.
        settings->Exit();
        EXPECT_EQ(cast->GetMemberCount(), 0);
    }
};

TEST_F(DialogPanelTest, TheSampleDiscPanelReadsCleanly) { ReadPanel(false); }

TEST_F(DialogPanelTest, TheSampleDiscPanelReadsCleanlyOnAWideDisplay) { ReadPanel(true); }
