/*
 * Tests the game's Main application object: the loading screen chosen for each state, the
 * shuffling of loading backgrounds, and the controller message boxes driven by the main flags. It
 * also covers the engine hooks answered from GameSettings and the start-up and exit sequence of
 * OnInitCore, OnInit and OnExit. The fixture drives Main by hand: StartProgram puts a main state
 * on MainProgram, and Frame copies one pass of the main loop. TearDown requires that no error
 * overlay is left. Tests that set program->game to a state on their stack clear it again before
 * that state goes out of scope.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Game/Character/DialogSystem.h"
#include "Game/BaseSceneStates/BaseSceneState.h"
#include "Game/ErrorMessageState.h"
#include "Game/GameData/FixedTimeSettings.h"
#include "Game/GameData/GameData.h"
#include "Game/GameSettings.h"
#include "Game/Hud/Cursor.h"
#include "Game/Input/ForceFeedback.h"
#include "Game/LoadingScreen.h"
#include "Game/Main.h"
#include "Game/PhoneCallSettings.h"
#include "Game/SlideShowState.h"
#include "Game/Text/GameText.h"
#include "GameTest.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Base/Factory.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Input/InputController.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/MainProgram.h"
#include "Library/Text/TextDisplay.h"
#include "Library/Text/TextManager.h"

namespace {

// A plain 2D state that is not a logo state, so Main may show its messages while this state is in
// front.
class SceneState : public BaseState {
public:
    bool Render2d() override { return true; }
    const char* GetClassName() override { return "SceneState"; }
};

class MainTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Taken only after the base set-up has run.
        main = GetMain();
    }
    // Both the current overlay and the required overlay must be back to none. A test that leaves a
    // box open fails here.
    void TearDown() override {
        // The application object is left without a message, as it was found.
        EXPECT_EQ(main->GetErrorOverlay(), Main::EErrorOverlayNone);
        EXPECT_EQ(main->GetRequiredErrorOverlay(), Main::EErrorOverlayNone);
        program = nullptr;
        GameTest::TearDown();
    }

    void PrepareLoading(const char* name) {
        GameState::ParamList none;
        main->PrepareLoadingScreen(name, none);
    }

    // The main program with a main state of its own and the sample disc's texts.
    void StartProgram(GameState* state) {
        // The message texts compared below, sets 5 and 6, come from this disc's English texts.
        UseSampleDisc("common");
        TextManager::Instance()->Init(LANGUAGE_ENGLISH);
        program = MainProgram::Instance();
        program->game = state;
        // The flags are checked and a zero-length update runs before the first real frame.
        main->CheckMainFlags();
        main->OnUpdate(0.0f);
    }

    // One frame as the main program runs it: the application, then the
    // topmost state; an error state that has gone is removed.
    void Frame() {
        // Each frame is 1/30 s, so Frames(12) lets 0.4 s pass. That is long enough in these tests
        // for a closing box to fade.
        main->OnUpdate(1.0f / 30.0f);
        if (GameState* box = program->GetErrorState()) {
            box->Update(1.0f / 30.0f);
            // Once the overlay is no longer active, it is taken off the program. This is how
            // GetErrorState comes back to null.
            if (!static_cast<OverlayState*>(box)->IsActive()) {
                program->SetErrorState(nullptr, nullptr);
            }
        }
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    // The message box's text, or "" when none is shown.
    std::string Box() const {
        // A different kind of error state, or none at all, counts as no box.
        ErrorMessageState* box = dynamic_cast<ErrorMessageState*>(program->GetErrorState());
        return box ? box->GetMessageText().CStr() : "";
    }

    // The two main flags that Main turns into the "no controller" and "no Nunchuk" messages.
    void SetFlags(bool remoteLost, bool nunchukMissing) {
        program->SetMainFlag(MAINFLAG_REMOTE_LOST, remoteLost);
        program->SetMainFlag(MAINFLAG_NUNCHUK_MISSING, nunchukMissing);
    }

    Main* main = nullptr;
    MainProgram* program = nullptr;
};

struct LoadingCase {
    const char* state;
    LoadingScreen::Type type;
    int maxProgress;
};

}  // namespace

TEST_F(MainTest, EachStateGetsItsLoadingScreen) {
    // The scene states get a normal screen, each with its own progress maximum. The logo, reminder
    // and menu states, and a name that matches nothing, get a black screen with a maximum of 1.
    const LoadingCase cases[] = {
        {"mainareascenestate", LoadingScreen::TYPE_NORMAL, 243},
        {"CreditsState", LoadingScreen::TYPE_NORMAL, 5},
        {"CareSceneState", LoadingScreen::TYPE_NORMAL, 116},
        {"StrapReminderState", LoadingScreen::TYPE_BLACK, 1},
        {"LogoState", LoadingScreen::TYPE_BLACK, 1},
        {"MainMenuState", LoadingScreen::TYPE_BLACK, 1},
        {"NoSuchState", LoadingScreen::TYPE_BLACK, 1},
    };
    for (const LoadingCase& c : cases) {
        SCOPED_TRACE(c.state);
        PrepareLoading(c.state);
        const LoadingScreen* screen = LoadingScreen::Instance();
        EXPECT_TRUE(screen->IsActive());
        EXPECT_EQ(screen->GetType(), c.type);
        EXPECT_EQ(screen->GetMaxProgress(), c.maxProgress);
        // A black screen has no background. A normal one takes one of A to D.
        if (c.type == LoadingScreen::TYPE_BLACK) {
            EXPECT_EQ(screen->GetBackground(), LoadingScreen::BACKGROUND_NONE);
        } else {
            EXPECT_GE(screen->GetBackground(), LoadingScreen::BACKGROUND_A);
            EXPECT_LE(screen->GetBackground(), LoadingScreen::BACKGROUND_D);
        }
    }
}

TEST_F(MainTest, FourSwitchesShowTheFourBackgroundsOnceEach) {
    // A fixed seed makes the shuffle repeat on every run.
    Random::Seed(11);
    // With the shuffler set over all backgrounds, every run of four switches in a row must show
    // four different ones, round after round.
    main->GetLoadingBackgroundShuffler().SetMaxValue(LoadingScreen::BACKGROUND_COUNT, true);
    for (int round = 0; round < 3; ++round) {
        std::set<int> seen;
        for (const char* state : {"BeachSceneState", "OfficeSceneState", "FeedSceneState", "Island1SceneState"}) {
            PrepareLoading(state);
            seen.insert(LoadingScreen::Instance()->GetBackground());
        }
        EXPECT_EQ(seen.size(), 4u);
    }
}

TEST_F(MainTest, NoMessageDuringTheLogosButAfterTheNextSwitch) {
    LogoState logos;
    StartProgram(&logos);
    SetFlags(true, false);
    // The remote is lost while the logos play, but no box opens.
    Frames(3);
    EXPECT_EQ(Box(), "");
    SceneState scene;
    program->game = &scene;
    GameState::ParamList none;
    // The message comes only once the switch to a non-logo state has completed.
    main->OnStateSwitchComplete("SceneState", none);
    Frame();
    // Text 6,0 is the lost-remote message.
    EXPECT_EQ(Box(), TextManager::Instance()->GetText(6, 0).CStr());
    EXPECT_EQ(main->GetErrorOverlay(), Main::EErrorOverlayNoController);
    SetFlags(false, false);
    Frames(12);
    EXPECT_EQ(program->GetErrorState(), nullptr);
    // The scene lives on the stack and must not stay in the program after the test.
    program->game = nullptr;
}

TEST_F(MainTest, TheLostRemoteComesFirstThenTheNunchukAfterTheBoxHasGone) {
    SceneState scene;
    StartProgram(&scene);
    // Both are missing, but only the remote's message shows at first.
    SetFlags(true, true);
    Frame();
    EXPECT_EQ(Box(), TextManager::Instance()->GetText(6, 0).CStr());
    EXPECT_NE(Box().find("Wii Remote"), std::string::npos);
    // The remote is back, the Nunchuk still missing: the box closes on one frame...
    SetFlags(false, true);
    Frame();
    ErrorMessageState* closing = dynamic_cast<ErrorMessageState*>(program->GetErrorState());
    ASSERT_NE(closing, nullptr);
    // The box starts closing in the same frame that the remote comes back. The Nunchuk's box does
    // not replace it right away.
    EXPECT_EQ(closing->GetState(), ErrorMessageState::STATE_CLOSING_AFTER_MAIN);
    // ...and the Nunchuk's opens on a later one, once the old box has faded out.
    Frames(12);
    // Text 5,0 is the missing-Nunchuk message.
    EXPECT_EQ(Box(), TextManager::Instance()->GetText(5, 0).CStr());
    EXPECT_EQ(main->GetErrorOverlay(), Main::EErrorOverlayNoNunchuk);
    // Both back: closed and gone.
    SetFlags(false, false);
    Frames(12);
    EXPECT_EQ(program->GetErrorState(), nullptr);
    EXPECT_EQ(main->GetErrorOverlay(), Main::EErrorOverlayNone);
    program->game = nullptr;
}

// The engine's questions about the player's options are answered from the game settings.
TEST_F(MainTest, TheEnginesHooksFollowTheGameSettings) {
    // Main itself is the callbacks object that the engine reaches through GetGameHooks.
    ASSERT_EQ(&GetGameHooks(), static_cast<MainCallbacks*>(main));
    GameSettings* settings = GameSettings::Instance();
    settings->volumeMusic = 0.25f;
    settings->volumeSfx = 0.75f;
    EXPECT_EQ(GetGameHooks().GetMusicVolume(), 0.25f);
    EXPECT_EQ(GetGameHooks().GetSfxVolume(), 0.75f);
    EXPECT_EQ(GetGameHooks().GetGameSettings(), static_cast<Object*>(settings));
    // The graphics manager is set up before UseShadows is asked. Shadows are then off only at
    // quality 0.
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    for (int quality : {0, 1, 2}) {
        settings->graphicsQuality = quality;
        EXPECT_EQ(GetGameHooks().UseShadows(), quality != 0) << quality;
    }
}

TEST_F(MainTest, StartUpMountsLoadsAndRegistersInOrderAndExitLeavesNoFontBehind) {
    // These managers are set up first, because OnInitCore loads fonts, sprites and text into them.
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    SpriteManager::Instance()->Init();
    TextDisplay::Instance()->Init();
    UseSampleDisc("common/settings");
    UseSampleDisc("common/misc/fonts");
    UseSampleDisc("common/misc/fonts/Textures");
    UseSampleDisc("common/misc_textures");
    UseSampleDisc("wii");
    UseSampleDisc("common/Sfx");
    // Drains the log so the data-file order below comes from OnInitCore alone.
    Reports();
    main->OnInitCore();
    const std::string log = Reports();
    // The data files must be added in this order: Startup, Settings (the only one cached in
    // memory, mode 2), hud_menus, then wii.
    const size_t startup = log.find("AddDataFile: <PP>/Startup.dat (memory cached 0)");
    const size_t settings = log.find("AddDataFile: <PP>/Settings.dat (memory cached 2)");
    const size_t hud = log.find("AddDataFile: <PP>/hud_menus.dat (memory cached 0)");
    const size_t wii = log.find("AddDataFile: <PP>/wii.dat (memory cached 0)");
    ASSERT_NE(startup, std::string::npos);
    EXPECT_LT(startup, settings);
    EXPECT_LT(settings, hud);
    EXPECT_LT(hud, wii);
    EXPECT_NE(log.find("entries in datafile: 28"), std::string::npos);
    // OnInitCore limits the input to one active controller.
    EXPECT_EQ(WiiInput::Instance()->GetMaxActiveControllers(), 1);

    TextDisplay* display = TextDisplay::Instance();
    ASSERT_NE(display->GetFont("normal"), nullptr);
    // "default" is the same font object as "normal".
    EXPECT_EQ(display->GetFont("default"), display->GetFont("normal"));
    EXPECT_NE(display->GetFont("heading"), nullptr);
    EXPECT_NE(display->GetFont("symbols"), nullptr);
    Cast* loading = CastManager::Instance()->GetCast("LoadingScreen");
    ASSERT_NE(loading, nullptr);
    // The seventh member of the loading screen cast is the Home Button.
    EXPECT_EQ(loading->GetMemberCount(), 7);
    EXPECT_STREQ(loading->GetMember(6)->object->GetName(), "Home Button");
    EXPECT_TRUE(ForceFeedback::Instance()->IsInitialised());
    // Straight after start-up, this input reads as zero.
    EXPECT_EQ(InputController::Instance()->ReadInput(128, 0), 0.0f);

    // The global and misc casts are created by hand before OnInit, which then fills global with
    // its eight members.
    Cast* global = CastManager::Instance()->CreateCast("global", "<CP>\\settings\\global.txt", Cast::GROUP_PERSISTENT, false);
    CastManager::Instance()->CreateCast("misc", "<CP>\\settings\\misc.txt", Cast::GROUP_PERSISTENT, false);
    EXPECT_FALSE(GameData::HasInstance());
    // Asking before any GameData exists answers male and does not create the data.
    EXPECT_FALSE(main->IsAvatarFemale());
    EXPECT_FALSE(GameData::HasInstance());
    Reports();
    main->OnInit();
    EXPECT_EQ(Reports().find("section not valid"), std::string::npos);
    // A new game, the female character by default.
    ASSERT_TRUE(GameData::HasInstance());
    EXPECT_TRUE(GameData::Instance()->IsInitialized());
    // A new game's avatar is female. Setting the character to male changes the answer at once.
    EXPECT_TRUE(main->IsAvatarFemale());
    GameData::Instance()->GetAvatarData().character = AVATAR_CHARACTER_MALE;
    EXPECT_FALSE(main->IsAvatarFemale());
    // Members are expected in exactly this order.
    const char* const members[] = {"Game Settings",          "Force Feedback",       "GameData Parameters",
                                   "Animal Properties Settings", "Fixed Time Settings", "Event Manager Settings",
                                   "Phone Call Settings",     "Weather Data Settings"};
    ASSERT_EQ(global->GetMemberCount(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(global->GetMember(i)->object->GetName(), members[i]);
    }
    // These values are read from the settings files on the sample disc.
    EXPECT_EQ(FixedTimeSettings::Instance()->GetFixedTimeMinutes(FixedTimeSettings::FEED_MINI_GAME), 10);
    EXPECT_EQ(GameData::Instance()->GetWeatherData().GetSettings().dawnEndTime.GetRawTime(), 9.0f * 3600.0f);
    EXPECT_EQ(PhoneCallSettings::Instance()->GetDyingAnimalTimeOut(), 300);
    // The dialogs' panel: its settings, text box and sprites read from the file.
    Cast* dialogs = CastManager::Instance()->GetCast("Dialog System");
    ASSERT_NE(dialogs, nullptr);
    EXPECT_EQ(dialogs->GetGroup(), Cast::GROUP_PERSISTENT);
    ASSERT_EQ(dialogs->GetMemberCount(), 4);
    const DialogSystem::Settings* panel = DialogSystem::Settings::Instance();
    // The cast members are the very settings objects, not copies.
    EXPECT_EQ(dialogs->FindMember("Settings")->object, static_cast<const Object*>(panel));
    EXPECT_EQ(dialogs->FindMember("Dialog Text")->object, static_cast<Object*>(panel->dialogText));
    EXPECT_FLOAT_EQ(panel->slideDuration, 0.25f);
    EXPECT_FLOAT_EQ(panel->dialogText->size.x, 440.0f);
    EXPECT_FLOAT_EQ(panel->layoutMiddleSprite->GetBounds().x, 480.0f);
    EXPECT_EQ(ForceFeedback::Instance()->GetRumbleConfigs().size(), 10u);
    Cast* styles = CastManager::Instance()->GetCast("Font Styles");
    ASSERT_NE(styles, nullptr);
    EXPECT_NE(styles->FindMember("Heading"), nullptr);
    EXPECT_NE(CastManager::Instance()->GetCast("SharedSFX"), nullptr);
    // The cursor's looks, then the styles, then the HUD items, then the dialogs' panel.
    std::vector<std::string> order;
    // The casts are listed in creation order. The four named ones must come in the order that the
    // comment above gives.
    for (int i = 0; i < CastManager::Instance()->GetCastCount(); ++i) {
        const std::string name = CastManager::Instance()->GetCast(i)->GetName().CStr();
        if (name == "Cursor" || name == "Font Styles" || name == "Hud" || name == "Dialog System") {
            order.push_back(name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Cursor", "Font Styles", "Hud", "Dialog System"}));
    Cast* cursor = CastManager::Instance()->GetCast("Cursor");
    Cast* hudCast = CastManager::Instance()->GetCast("Hud");
    EXPECT_EQ(cursor->GetMemberCount(), 14);
    EXPECT_EQ(hudCast->GetMemberCount(), 11);
    ASSERT_EQ(BaseSceneState::hudItems.size(), 10u);
    EXPECT_FLOAT_EQ(Cursor::GetSprite(Cursor::TYPE_NORMAL)->GetBounds().x, 32.0f);

    // OnExit empties the HUD, cursor, loading-screen and dialog casts. It also drops the fonts,
    // the input mapper and the force feedback, while the casts themselves stay registered.
    main->OnExit();
    EXPECT_TRUE(BaseSceneState::hudItems.empty());
    EXPECT_EQ(BaseSceneState::miniGameProgressBarSettings, nullptr);
    EXPECT_EQ(hudCast->GetMemberCount(), 0);
    EXPECT_EQ(cursor->GetMemberCount(), 0);
    EXPECT_EQ(Cursor::GetSprite(Cursor::TYPE_NORMAL), nullptr);
    for (const char* name : {"normal", "default", "heading", "symbols"}) {
        EXPECT_EQ(display->GetFont(name), nullptr) << name;
    }
    EXPECT_EQ(main->GetInputMapper(), nullptr);
    EXPECT_FALSE(ForceFeedback::Instance()->IsInitialised());
    EXPECT_EQ(LoadingScreen::Instance()->GetBackgroundSprite(0), nullptr);
    EXPECT_EQ(loading->GetMemberCount(), 0);
    EXPECT_EQ(dialogs->GetMemberCount(), 0);
    EXPECT_EQ(panel->dialogText, nullptr);
    // As the main program's exit does: the styles created from the file go.
    CastManager::Instance()->DestroyGroup(Cast::GROUP_PERSISTENT);
}
