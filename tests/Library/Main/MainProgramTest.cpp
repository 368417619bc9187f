/*
 * Drives the MainProgram singleton through state switches, overlays, error states, rendering,
 * messages, and Home and remote handling. Each test checks the order of events through one shared
 * journal of strings. Every LoggedState and the TestGame callbacks append one line per call, so
 * assertions either look for a line with Logged or compare first positions with IndexOf. The
 * fixture creates a fresh TestGame, registers HomeMapper with the input controller and resets the
 * overlay's active flag before each test. It exits the program and unregisters the mapper
 * afterwards. Start puts the start state into CommonSettings before Init, and Frames updates the
 * Wii input layer before the program in every frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Console/Host/WPADHost.h"
#include "Console/KPAD.h"
#include "HostTest.h"
#include "Library/Base/Factory.h"
#include "Library/Debug/Debug.h"
#include "Library/Input/InputController.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Main/MainProgram.h"
#include "Library/Platform/wii/HomeButton.h"

namespace {

// Every test state writes what happens to it into one shared log.
std::vector<std::string> journal;

void Note(const std::string& line) { journal.push_back(line); }

// Records every lifecycle call as "<name>.<event>". Every hook reports success (true, or 0 for
// messages), so the program never takes a failure path because of these states.
class LoggedState : public GameState {
public:
    explicit LoggedState(const char* stateName) : name(stateName) {}
    ~LoggedState() override { Note(name + ".delete"); }
    int OnMessage(int message, void*) override {
        Note(name + ".message " + std::to_string(message));
        return 0;
    }
    void SetInitParameters(const ParamList& params) override {
        std::string text = name + ".params";
        for (const ParamEntry& entry : params) {
            // Parameters are appended as " key=value" pairs in list order, for example
            // "MenuState.params level=beach".
            text += std::string(" ") + entry.name.CStr() + "=" + entry.value.CStr();
        }
        Note(text);
    }
    bool Init() override {
        isInitialized = true;
        Note(name + ".init");
        return true;
    }
    bool Exit() override {
        Note(name + ".exit");
        return true;
    }
    bool Update(float seconds) override {
        // Seconds are logged as rounded milliseconds. A 0.1 s frame gives 0.1*1000+0.5 = 100.5,
        // which truncates to 100. The zero-length first update gives 0. The tests look for exactly
        // these as "MenuState.update 100" and "MenuState.update 0".
        Note(name + ".update " + std::to_string(static_cast<int>(seconds * 1000.0f + 0.5f)));
        return true;
    }
    bool Render() override {
        Note(name + ".render");
        return true;
    }
    bool Render2d() override {
        Note(name + ".render2d");
        return true;
    }
    bool RenderDebug() override {
        Note(name + ".renderdebug");
        return true;
    }
    // Returns the stored name's buffer, which stays valid as long as the state exists.
    const char* GetClassName() override { return name.c_str(); }

    std::string name;
};

class StrapReminderState : public LoggedState {
public:
    StrapReminderState() : LoggedState("StrapReminderState") {}
};
class MenuState : public LoggedState {
public:
    MenuState() : LoggedState("MenuState") {}
};
class PlainErrorState : public LoggedState {
public:
    PlainErrorState() : LoggedState("PlainErrorState") {}
};

// An overlay that stays active until told otherwise.
class TestOverlay : public OverlayState {
public:
    ~TestOverlay() override { Note("TestOverlay.delete"); }
    bool Update(float seconds) override {
        Note("TestOverlay.update");
        return OverlayState::Update(seconds);
    }
    bool Exit() override {
        Note("TestOverlay.exit");
        return OverlayState::Exit();
    }
    bool Render2d() override {
        Note("TestOverlay.render2d");
        return true;
    }
    // The program removes this overlay after an update in which this returns false. Tests end the
    // overlay by clearing the flag.
    bool IsActive() const override { return active; }
    const char* GetClassName() override { return "TestOverlay"; }
    // Static, so it also controls overlays the factory creates. SetUp sets it back to true because
    // a test may leave it false.
    static inline bool active = true;
};

// Registers each test state under the name the program looks up, so Start, RequestSwitch,
// PushOverlay and SetErrorState can create states from strings. "NoSuchState" is deliberately left
// out to reach the unknown-state path.
FactoryRegister<GameState, StrapReminderState> registerStrap("StrapReminderState");
FactoryRegister<GameState, MenuState> registerMenu("MenuState");
FactoryRegister<GameState, PlainErrorState> registerPlainError("PlainErrorState");
FactoryRegister<GameState, TestOverlay> registerOverlay("TestOverlay");

// The game's side, recorded.
class TestGame : public MainCallbacks {
public:
    void OnInitCore() override { Note("game.initcore"); }
    void OnInit() override { Note("game.init"); }
    void OnExit() override { Note("game.exit"); }
    // Each switch raises loadingActive, the way a game would begin a load. EndLoadingScreen lowers
    // it again, so the flag follows whether the program considers the loading screen up.
    void OnStateSwitch(const char* name, GameState::ParamList&) override {
        Note(std::string("game.switch ") + name);
        loadingActive = true;
    }
    void OnStateSwitchComplete(const char* name, GameState::ParamList&) override {
        Note(std::string("game.switchcomplete ") + name);
    }
    void OnMainFlagsChanged() override { ++flagChanges; }
    bool IsLoadingScreenActive() override { return loadingActive; }
    // Starts at -1 so a test can tell whether the program ever set an opacity.
    void SetLoadingScreenOpacity(float value) override { opacity = value; }
    void EndLoadingScreen() override {
        loadingActive = false;
        Note("game.endloading");
    }
    // Counts only calls with completeFrame false; tests reset this and read it to see whether
    // Render drew the loading screen.
    void RenderLoadingScreen(bool completeFrame) override {
        if (!completeFrame) {
            ++loadingDrawnInFrame;
        }
    }
    void UpdateCursor(float) override { ++cursorUpdates; }
    void StopAllRumble() override { Note("game.stoprumble"); }

    bool loadingActive = false;
    float opacity = -1.0f;
    int loadingDrawnInFrame = 0;
    int cursorUpdates = 0;
    int flagChanges = 0;
};

// Answers the Home action while told to.
class HomeMapper : public InputMapper {
public:
    bool StartInput(const char*) override { return false; }
    bool StopInput(const char*) override { return false; }
    // Only INPUT_HOME is answered: 1 while homePressed is set, 0 otherwise. Every other id reads
    // 0.
    float ReadInput(int id, int) override { return id == MainProgram::INPUT_HOME ? (homePressed ? 1.0f : 0.0f) : 0.0f; }
    void Update(float) override {}
    bool AreAnyInputsActive() override { return false; }
    bool homePressed = false;
};

// Counts the resets of the input layer.
class ResetCounter : public InputMapper {
public:
    bool StartInput(const char*) override { return false; }
    bool StopInput(const char*) override { return false; }
    // Answers NOT_FOUND for every input, so this mapper only counts Reset calls and affects no
    // reading.
    float ReadInput(int, int) override { return NOT_FOUND; }
    void Update(float) override {}
    bool AreAnyInputsActive() override { return false; }
    void Reset() override { ++resets; }
    int resets = 0;
};

class MainProgramTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        journal.clear();
        TestOverlay::active = true;
        game = new TestGame;
        InputController::Instance()->RegisterInputMapper(&mapper);
        WiiInput::Instance()->Init();
    }
    void TearDown() override {
        // The program is exited before the game is deleted, because Exit may still call the game.
        // A second Exit on a program that has already shut down must not call game.exit again.
        MainProgram::Instance()->Exit();
        InputController::Instance()->UnregisterInputMapper(&mapper);
        delete game;
        HostTest::TearDown();
    }

    // Init reads the start state and its parameters from CommonSettings and runs the first switch
    // at once. The new state is therefore initialised and updated once with 0 s before Start
    // returns.
    MainProgram* Start(const char* state, GameState::ParamList params = {}) {
        CommonSettings::Instance()->startState = state;
        CommonSettings::Instance()->startStateParams = params;
        MainProgram* program = MainProgram::Instance();
        program->Init();
        return program;
    }

    // Runs frames of the given length, with the input layer updated first.
    void Frames(int count, float seconds = 0.1f) {
        // Input is updated first so the program sees this frame's buttons and connection state.
        // Five default frames cover 0.5 s.
        for (int i = 0; i < count; ++i) {
            WiiInput::Instance()->Update(seconds);
            MainProgram::Instance()->Update(seconds);
        }
    }

    bool Logged(const std::string& line) const {
        for (const std::string& entry : journal) {
            if (entry == line) return true;
        }
        return false;
    }
    // Returns the first match, or -1 when absent. Because -1 sorts before every index, tests
    // assert presence first where an ordering check alone could pass by accident.
    int IndexOf(const std::string& line) const {
        for (size_t i = 0; i < journal.size(); ++i) {
            if (journal[i] == line) return static_cast<int>(i);
        }
        return -1;
    }

    TestGame* game = nullptr;
    HomeMapper mapper;
};

}  // namespace

// Expects this order: the game's core init, then the game's init, then the state's parameters,
// then the state's Init, then the zero-length first update. Only after all of that does the game
// hear of the completed switch.
TEST_F(MainProgramTest, FirstSwitchGivesParametersThenInitThenUpdateZero) {
    GameState::ParamList params = {GameState::ParamEntry("level", "beach")};
    Start("MenuState", params);
    const int paramsAt = IndexOf("MenuState.params level=beach");
    const int initAt = IndexOf("MenuState.init");
    const int firstUpdate = IndexOf("MenuState.update 0");
    const int complete = IndexOf("game.switchcomplete MenuState");
    ASSERT_GE(paramsAt, 0);
    EXPECT_LT(paramsAt, initAt);
    EXPECT_LT(initAt, firstUpdate);
    EXPECT_LT(firstUpdate, complete);
    EXPECT_LT(IndexOf("game.initcore"), IndexOf("game.init"));
    EXPECT_LT(IndexOf("game.init"), paramsAt);
    EXPECT_TRUE(HomeButton::Instance()->IsEnabled());
    EXPECT_TRUE(MainProgram::Instance()->IsInitialized());
}

// Starting on StrapReminderState holds back the game's OnInit and keeps the Home button disabled
// until the program switches away from that state.
TEST_F(MainProgramTest, StrapReminderDefersTheGamesInit) {
    MainProgram* program = Start("StrapReminderState");
    EXPECT_FALSE(Logged("game.init"));
    EXPECT_FALSE(HomeButton::Instance()->IsEnabled());
    Frames(4);  // fade-out of the first switch
    EXPECT_FALSE(Logged("game.init"));

    GameState::ParamList none;
    program->RequestSwitch("MenuState", none);
    // The states go on updating under the fade-in; the game's init waits for
    // the frame in which the fade-in ends and comes just before the switch.
    int frames = 0;
    while (!Logged("MenuState.init") && frames < 10) {
        EXPECT_FALSE(Logged("game.init"));
        Frames(1);
        ++frames;
    }
    // The loop allows up to ten frames. The fade-in must take at least four of them, as many as
    // the first switch's fade-out.
    EXPECT_GE(frames, 4);
    ASSERT_TRUE(Logged("game.init"));
    EXPECT_LT(IndexOf("game.init"), IndexOf("MenuState.init"));
    EXPECT_LT(IndexOf("StrapReminderState.exit"), IndexOf("MenuState.init"));
    EXPECT_TRUE(HomeButton::Instance()->IsEnabled());
}

// While a request is pending, a second RequestSwitch leaves GetNextGame unchanged, but Switch
// overwrites it.
TEST_F(MainProgramTest, SecondRequestIsRefusedButASecondSwitchWins) {
    MainProgram* program = Start("MenuState");
    Frames(5);
    GameState::ParamList none;
    program->RequestSwitch("StrapReminderState", none);
    program->RequestSwitch("PlainErrorState", none);
    EXPECT_STREQ(program->GetNextGame(), "StrapReminderState");
    program->Switch("PlainErrorState", none);
    EXPECT_STREQ(program->GetNextGame(), "PlainErrorState");
}

// RequestSwitch is refused while the game reports its loading screen as active, so no next game is
// set.
TEST_F(MainProgramTest, RequestWhileTheLoadingScreenIsUpIsRefused) {
    MainProgram* program = Start("MenuState");
    game->loadingActive = true;
    GameState::ParamList none;
    program->RequestSwitch("StrapReminderState", none);
    EXPECT_TRUE(program->GetNextGame().IsEmpty());
}

TEST_F(MainProgramTest, FadeOutEndsTheLoadingScreenAndTurnsInputOn) {
    Start("MenuState");
    EXPECT_TRUE(game->loadingActive);
    Frames(3);  // timer 0 -> 0.1 -> 0.2 -> 0.3 while fading out
    EXPECT_FALSE(InputController::Instance()->enabled);
    EXPECT_TRUE(game->loadingActive);
    // Opacity is already 0 after the third frame, yet the loading screen stays up and input stays
    // off until the following frame.
    EXPECT_NEAR(game->opacity, 0.0f, 1e-5f);
    Frames(1);
    EXPECT_FALSE(game->loadingActive);
    EXPECT_TRUE(InputController::Instance()->enabled);
    EXPECT_TRUE(Logged("game.endloading"));
    // UpdateCursor ran in each of the four frames, during the fade as well.
    EXPECT_EQ(game->cursorUpdates, 4);
}

TEST_F(MainProgramTest, LoadingScreenIsDrawnUntilTheFadeOutHasEnded) {
    MainProgram* program = Start("MenuState");
    game->loadingDrawnInFrame = 0;
    program->switchTimer = program->fadeTime;  // lands exactly on the end
    program->Render();
    EXPECT_EQ(game->loadingDrawnInFrame, 1);
    // Just past fadeTime nothing is drawn, while exactly fadeTime above still drew once. The
    // boundary belongs to the fade.
    program->switchTimer = program->fadeTime + 0.01f;
    program->Render();
    EXPECT_EQ(game->loadingDrawnInFrame, 1);
}

// While an overlay is active only it is updated. Once it reports inactive, it still gets that
// frame's update and is then exited and removed in the same frame.
TEST_F(MainProgramTest, InactiveOverlayIsRemovedAfterItsUpdate) {
    MainProgram* program = Start("MenuState");
    Frames(5);
    GameState::ParamList none;
    ASSERT_NE(program->PushOverlay("TestOverlay", none), nullptr);
    journal.clear();
    Frames(1);
    EXPECT_TRUE(Logged("TestOverlay.update"));
    EXPECT_FALSE(Logged("MenuState.update 100"));  // only the topmost runs
    TestOverlay::active = false;
    journal.clear();
    Frames(1);
    EXPECT_LT(IndexOf("TestOverlay.update"), IndexOf("TestOverlay.exit"));
    EXPECT_TRUE(program->GetOverlayStates().empty());
}

// With an error state set, neither the overlay nor the main state is updated. An overlay that has
// gone inactive is still deleted. The plain error state stays until SetErrorState(nullptr) exits
// it.
TEST_F(MainProgramTest, ErrorStateHoldsTheUpdateButInactiveOverlaysStillGo) {
    MainProgram* program = Start("MenuState");
    Frames(5);
    GameState::ParamList none;
    program->PushOverlay("TestOverlay", none);
    program->SetErrorState("PlainErrorState", nullptr);
    TestOverlay::active = false;
    journal.clear();
    Frames(3);
    EXPECT_FALSE(Logged("TestOverlay.update"));
    EXPECT_TRUE(Logged("TestOverlay.delete"));
    // An error state that is not an overlay is never removed by the update.
    EXPECT_NE(program->GetErrorState(), nullptr);
    program->SetErrorState(nullptr, nullptr);
    EXPECT_EQ(program->GetErrorState(), nullptr);
    EXPECT_TRUE(Logged("PlainErrorState.exit"));
}

// A new error state exits and deletes the previous one. An overlay used as the error state is
// dropped by the update once it is inactive.
TEST_F(MainProgramTest, ReplacedErrorStateIsExitedAndDeleted) {
    MainProgram* program = Start("MenuState");
    program->SetErrorState("PlainErrorState", nullptr);
    journal.clear();
    program->SetErrorState("TestOverlay", nullptr);
    EXPECT_TRUE(Logged("PlainErrorState.exit"));
    EXPECT_TRUE(Logged("PlainErrorState.delete"));
    // An inactive overlay error state is removed by the update.
    TestOverlay::active = false;
    Frames(1);
    EXPECT_EQ(program->GetErrorState(), nullptr);
}

// Home held while the Home menu is disabled skips the whole frame: no state update, no cursor
// update, the reconnect timer set to 0 and no Home menu shown. The lost-remote flag clears in the
// next frame after Home is released.
TEST_F(MainProgramTest, HomeWithTheMenuDisabledSkipsTheFrameAndClearsTheHold) {
    MainProgram* program = Start("StrapReminderState");
    Frames(5);
    HostGetRemote(0).connected = false;
    Frames(1);
    EXPECT_TRUE(program->GetMainFlag(MAINFLAG_REMOTE_LOST));
    HostGetRemote(0).connected = true;
    mapper.homePressed = true;
    journal.clear();
    const int cursorBefore = game->cursorUpdates;
    Frames(1);
    // Uses the member's name as the program defines it.
    EXPECT_EQ(program->iWiiRemoteNunchukReconnectTime, 0.0f);
    EXPECT_TRUE(journal.empty());  // no state update
    EXPECT_EQ(game->cursorUpdates, cursorBefore);
    EXPECT_FALSE(HomeButton::Instance()->IsShown());
    mapper.homePressed = false;
    Frames(1);
    EXPECT_FALSE(program->GetMainFlag(MAINFLAG_REMOTE_LOST));
}

// After the remote reconnects, MAINFLAG_REMOTE_LOST is still set at 0.8 s and gone by 1.0 s.
// flagChanges is 2: one change for setting the flag and one for clearing it.
TEST_F(MainProgramTest, RemoteLostFlagHoldsForNineTenths) {
    MainProgram* program = Start("MenuState");
    Frames(5);
    EXPECT_FALSE(program->GetMainFlag(MAINFLAG_REMOTE_LOST));
    HostGetRemote(0).connected = false;
    Frames(1);
    EXPECT_TRUE(program->GetMainFlag(MAINFLAG_REMOTE_LOST));
    HostGetRemote(0).connected = true;
    Frames(8);  // 0.8 s since the remote came back
    EXPECT_TRUE(program->GetMainFlag(MAINFLAG_REMOTE_LOST));
    Frames(2);
    EXPECT_FALSE(program->GetMainFlag(MAINFLAG_REMOTE_LOST));
    EXPECT_EQ(game->flagChanges, 2);
}

// Switching the remote's device type to WPAD_DEV_CORE sets MAINFLAG_NUNCHUK_MISSING by the next
// frame.
TEST_F(MainProgramTest, NunchukFlagFollowsTheDeviceType) {
    MainProgram* program = Start("MenuState");
    Frames(1);
    EXPECT_FALSE(program->GetMainFlag(MAINFLAG_NUNCHUK_MISSING));
    HostGetRemote(0).deviceType = WPAD_DEV_CORE;
    Frames(1);
    EXPECT_TRUE(program->GetMainFlag(MAINFLAG_NUNCHUK_MISSING));
}

// An unregistered start state reports an error, leaves no game and shuts the program down with
// exactly one game.exit. Afterwards Update, Render and Present return false, and a later Exit does
// not call the game again.
TEST_F(MainProgramTest, UnknownStartStateShutsTheProgramDownOnce) {
    MainProgram* program = Start("NoSuchState");
    EXPECT_NE(Reports().find("***ERROR: MainProgram::SetGame Unknown GameState <NoSuchState>"), std::string::npos);
    EXPECT_TRUE(program->HasExited());
    EXPECT_EQ(program->GetGame(), nullptr);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "game.exit"), 1);
    EXPECT_FALSE(program->Update(0.1f));
    EXPECT_FALSE(program->Render());
    EXPECT_FALSE(program->Present());
    program->Exit();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "game.exit"), 1);
}

// PushOverlay creates the state by name. When that state is no OverlayState, it is deleted, null
// is returned and the program shuts down.
TEST_F(MainProgramTest, PushingAStateThatIsNoOverlayFails) {
    MainProgram* program = Start("MenuState");
    GameState::ParamList none;
    journal.clear();
    EXPECT_EQ(program->PushOverlay("PlainErrorState", none), nullptr);
    EXPECT_TRUE(Logged("PlainErrorState.delete"));
    EXPECT_TRUE(program->HasExited());
}

TEST_F(MainProgramTest, RenderOrderOfTheTwoPasses) {
    MainProgram* program = Start("MenuState");
    GameState::ParamList none;
    program->PushOverlay("TestOverlay", none);
    program->SetErrorState("PlainErrorState", nullptr);
    journal.clear();
    ASSERT_TRUE(program->Render());
    // The 3D pass renders the main state, then the error state. The 2D pass renders the main
    // state, the overlays, the main state's debug pass, and finally the error state, over
    // everything else.
    const std::vector<std::string> expected = {"MenuState.render",         "PlainErrorState.render",
                                               "MenuState.render2d",       "TestOverlay.render2d",
                                               "MenuState.renderdebug",    "PlainErrorState.render2d"};
    EXPECT_EQ(journal, expected);
}

TEST_F(MainProgramTest, MessagesReachOverlaysThenTheMainState) {
    MainProgram* program = Start("MenuState");
    GameState::ParamList none;
    program->PushOverlay("TestOverlay", none);
    journal.clear();
    // TestOverlay does not log messages, so only the main state's line can appear here.
    program->OnMessage(4100, nullptr);
    EXPECT_EQ(journal, std::vector<std::string>{"MenuState.message 4100"});
    EXPECT_EQ(program->GetOverlay("TestOverlay"), program->GetOverlayStates()[0]);
    // Overlay lookup by name is case-sensitive.
    EXPECT_EQ(program->GetOverlay("testoverlay"), nullptr);
    program->PopOverlay("TestOverlay");
    EXPECT_TRUE(program->GetOverlayStates().empty());
}

TEST_F(MainProgramTest, ExitTearsDownInOrder) {
    MainProgram* program = Start("MenuState");
    GameState::ParamList none;
    program->PushOverlay("TestOverlay", none);
    program->SetErrorState("PlainErrorState", nullptr);
    journal.clear();
    // Teardown order is error state, overlays, main state, then the game's OnExit.
    program->Exit();
    const int error = IndexOf("PlainErrorState.exit");
    const int overlay = IndexOf("TestOverlay.exit");
    const int main = IndexOf("MenuState.exit");
    const int gameExit = IndexOf("game.exit");
    EXPECT_LT(error, overlay);
    EXPECT_LT(overlay, main);
    EXPECT_LT(main, gameExit);
}

// frameRate is set only once the accumulated time passes one second. Eight updates of 0.125 s sum
// to exactly 1.0 and leave it at 0. The ninth update (1.125 s) stores the nine frames counted,
// restarts the count and keeps the 0.125 s beyond the second as frameTime.
TEST(OverlayStateTest, FrameRateCountsWholeSeconds) {
    class Plain : public OverlayState {
    public:
        bool Render2d() override { return true; }
        const char* GetClassName() override { return "Plain"; }
    } overlay;
    // Exactly one second is not past it: the ninth eighth is.
    for (int i = 0; i < 8; ++i) {
        overlay.Update(0.125f);
    }
    EXPECT_EQ(overlay.frameRate, 0);
    overlay.Update(0.125f);
    EXPECT_EQ(overlay.frameRate, 9);
    EXPECT_EQ(overlay.frameCount, 0);
    EXPECT_FLOAT_EQ(overlay.frameTime, 0.125f);
}

// An overlay that stays active leaves the input alone. Ending it resets the input controller's
// mappers, which shows as one Reset on the counter.
TEST_F(MainProgramTest, AnOverlayThatEndsResetsTheInput) {
    MainProgram* program = Start("MenuState");
    ResetCounter counter;
    InputController::Instance()->RegisterInputMapper(&counter);
    GameState::ParamList params;
    ASSERT_NE(program->PushOverlay("TestOverlay", params), nullptr);
    Frames(1);
    EXPECT_EQ(counter.resets, 0);
    TestOverlay::active = false;
    Frames(1);
    EXPECT_TRUE(Logged("TestOverlay.exit"));
    EXPECT_EQ(counter.resets, 1);
    InputController::Instance()->UnregisterInputMapper(&counter);
}

TEST_F(MainProgramTest, HomeIsNotHeardWhileTheLoadingScreenIsUp) {
    Start("MenuState");
    Frames(5);  // the first switch's fade-out ends the loading screen and turns input on
    ASSERT_FALSE(game->loadingActive);
    game->loadingActive = true;  // a long load of the game's own
    mapper.homePressed = true;
    // Drains earlier reports so the searches below see only this test's output.
    Reports();
    journal.clear();
    Frames(1);
    EXPECT_EQ(Reports().find("Home pressed!"), std::string::npos);
    // While the game's own loading screen is up, Home is not reported and the main state updates
    // normally.
    EXPECT_TRUE(Logged("MenuState.update 100"));
    game->loadingActive = false;
    journal.clear();
    Frames(1);
    EXPECT_NE(Reports().find("Home pressed!\n"), std::string::npos);
    // With the loading screen down, Home is reported and that frame's state update is skipped.
    EXPECT_FALSE(Logged("MenuState.update 100"));
}

// Setting an error state stops all rumble before the error state's Init. Clearing the error state
// does not stop rumble again.
TEST_F(MainProgramTest, AnErrorStateStopsTheRumbleBeforeItStarts) {
    MainProgram* program = Start("MenuState");
    journal.clear();
    GameState::ParamList params;
    ASSERT_NE(program->SetErrorState("PlainErrorState", &params), nullptr);
    ASSERT_GE(IndexOf("game.stoprumble"), 0);
    EXPECT_LT(IndexOf("game.stoprumble"), IndexOf("PlainErrorState.init"));
    journal.clear();
    program->SetErrorState(nullptr, nullptr);
    EXPECT_TRUE(Logged("PlainErrorState.exit"));
    EXPECT_FALSE(Logged("game.stoprumble"));
}
