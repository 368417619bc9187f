/*
 * Tests the pause overlay through a fresh SceneHost per scene. Enter sets the profile's scene and
 * the static mini-game flag, then builds the host and starts its overlays. Frame feeds one input
 * frame and steps the host; Wait repeats it over a span, and OpenPause presses the pause button
 * and waits out the slide. The last test instead runs the program's own frame loop from a
 * controller script, watching the overlay through the static SceneHost::onUpdate hook and checking
 * the report log afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console/Host/GXHost.h"
#include "Console/Host/Host.h"
#include "Game/GameData/GameData.h"
#include "Game/Hud/ControlExplanationItem.h"
#include "Game/Text/GameText.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Main/MainProgram.h"
#include "OverlayTest.h"
#include "SceneHost.h"
#include "SceneRunTest.h"

namespace {

// Alias used for BaseSceneState's enums and its static pauseOverlay.
typedef BaseSceneState Host;

// The buttons as "PauseOverlay.txt" and "OverlayMenus.txt" place them.
const Vector2 RESUME(400.0f, 260.0f);
const Vector2 EXIT(400.0f, 380.0f);
const Vector2 YES(336.0f, 360.0f);
const Vector2 NO(464.0f, 360.0f);
// A point off every button listed above, for frames where only buttons or time matter.
const Vector2 AWAY(100.0f, 100.0f);

class PauseOverlayTest : public OverlayTest {
protected:
    void TearDown() override {
        delete host;
        // The flag is static on SceneHost, so it is cleared for the next test.
        SceneHost::inMiniGame = false;
        OverlayTest::TearDown();
    }

    // A scene in a scene of the profile, inside a mini-game or not.
    void Enter(Scene::Id scene, bool inMiniGame) {
        // Null before the first Enter; each call replaces the previous host.
        delete host;
        // The second argument is true for every scene except ID_NONE.
        GameData::Instance()->SetInScene(scene, scene != Scene::ID_NONE);
        SceneHost::inMiniGame = inMiniGame;
        host = new SceneHost;
        host->StartOverlays();
    }
    void Frame(const Vector2& at, u32 tapped = 0) {
        Input(at, tapped);
        // Input comes before Step so the host sees this frame's pointer and buttons.
        host->Step(FRAME);
    }
    void Wait(float seconds, const Vector2& at = AWAY) {
        // The pointer stays at the given point with no buttons on every frame of the span.
        Run(seconds, [&](float) { Frame(at); });
    }
    // The pause button, then the panel's slide.
    void OpenPause() {
        // ASSERT in this void helper only leaves the helper; the calling test carries on.
        Frame(AWAY, KPAD_BUTTON_PLUS);
        Wait(0.4f);
        ASSERT_TRUE(pause->isOpen);
        ASSERT_EQ(pause->fadingState, Fadeable::FADED_IN);
    }

    SceneHost* host = nullptr;
};

}  // namespace

TEST_F(PauseOverlayTest, ThePanelSlidesInOnThePauseButtonAndIgnoresClicksUntilIn) {
    Enter(Scene::ID_MAIN_AREA, false);
    // loadLog is checked here once, for warnings from the overlay loads in SetUp.
    EXPECT_EQ(loadLog.find("Warning"), std::string::npos) << loadLog;
    EXPECT_EQ(pause->quitMiniGameReturnStateName, "MainAreaSceneState");
    Frame(AWAY, KPAD_BUTTON_PLUS);
    // The button only queues the overlay; the panel is open after the next frame.
    EXPECT_EQ(host->GetOverlayToOpen(), Host::OVERLAY_PAUSE);
    Frame(RESUME);
    ASSERT_TRUE(pause->isOpen);
    EXPECT_EQ(pause->state, PauseOverlay::STATE_MAIN);
    EXPECT_STREQ(pause->frameTitle->text.CStr(), "Paused");
    EXPECT_EQ(pause->GetExitButton(), pause->quitGameButton);
    // Sliding in: clicks on either button change nothing.
    for (int i = 0; i < 5; ++i) {
        Frame(RESUME, KPAD_BUTTON_A);
        Frame(EXIT, KPAD_BUTTON_A);
    }
    EXPECT_EQ(pause->state, PauseOverlay::STATE_MAIN);
    EXPECT_EQ(pause->targetState, PauseOverlay::STATE_NONE);
    EXPECT_LT(pause->fadingFactor, 1.0f);
    // Hovering Resume until the slide ends sets the cursor's frame to 1 and queues or shows the
    // next icon.
    Wait(0.3f, RESUME);
    EXPECT_EQ(Cursor::Instance()->GetFrame(), 1);
    EXPECT_EQ(pause->contextItem->queuedIcon == ContextItem::ICON_PDA_NEXT ||
                  pause->contextItem->currentIcon == ContextItem::ICON_PDA_NEXT,
              true);
    Frame(RESUME, KPAD_BUTTON_A);
    EXPECT_EQ(pause->state, PauseOverlay::STATE_CLOSING);
    Wait(0.4f);
    EXPECT_FALSE(pause->isOpen);
    EXPECT_EQ(pause->backItem, nullptr);
    EXPECT_EQ(host->GetOverlayFadingState(), Host::OVERLAY_FADING_STATE_GAME_ACTIVE);
    // An empty next game shows closing the panel requested no scene switch.
    EXPECT_EQ(MainProgram::Instance()->GetNextGame(), "");
}

TEST_F(PauseOverlayTest, TheExitAsksTheQuestionOfTheSituationAndNoLeadsBack) {
    // Each case pairs a scene and mini-game flag with the exit button expected, the confirmation
    // page it leads to and that page's question id.
    const struct {
        Scene::Id scene;
        bool inMiniGame;
        GameButton* PauseOverlay::*button;
        PauseOverlay::State page;
        int question;
    } cases[] = {
        {Scene::ID_OPEN_SEA, false, &PauseOverlay::exitOpenSeaButton, PauseOverlay::STATE_CONFIRM_EXIT_MINIGAME_TRAVEL, 2006},
        {Scene::ID_BOAT_BASIC_CONTROLS, false, &PauseOverlay::exitOpenSeaButton,
         PauseOverlay::STATE_CONFIRM_EXIT_MINIGAME_TRAVEL, 2006},
        {Scene::ID_BOAT_OBSTACLE_COURSE, false, &PauseOverlay::exitOpenSeaButton,
         PauseOverlay::STATE_CONFIRM_EXIT_MINIGAME_TRAVEL, 2006},
        {Scene::ID_BOAT_FIRST_EMERGENCY, false, &PauseOverlay::exitOpenSeaButton,
         PauseOverlay::STATE_CONFIRM_EXIT_MINIGAME_TRAVEL, 2006},
        {Scene::ID_OPEN_SEA, true, &PauseOverlay::exitMiniGameButton, PauseOverlay::STATE_CONFIRM_EXIT_MINIGAME_TRAVEL,
         2005},
        {Scene::ID_BEACH, true, &PauseOverlay::exitMiniGameButton, PauseOverlay::STATE_CONFIRM_EXIT_MINIGAME_TRAVEL, 2005},
        {Scene::ID_MAIN_AREA, false, &PauseOverlay::quitGameButton, PauseOverlay::STATE_CONFIRM_QUIT, 2004},
        {Scene::ID_NONE, false, &PauseOverlay::quitGameButton, PauseOverlay::STATE_CONFIRM_QUIT, 2004},
    };
    for (const auto& c : cases) {
        Enter(c.scene, c.inMiniGame);
        OpenPause();
        // The pointer-to-member picks from this overlay the button the case names.
        EXPECT_EQ(pause->GetExitButton(), pause->*c.button) << c.scene;
        Frame(EXIT, KPAD_BUTTON_A);
        // The target page is set at once while the state stays on the main page until the panel
        // has slid out.
        EXPECT_EQ(pause->targetState, c.page) << c.scene;
        EXPECT_EQ(pause->state, PauseOverlay::STATE_MAIN);
        // The panel slides out, the question slides in.
        Wait(0.7f);
        EXPECT_EQ(pause->state, c.page) << c.scene;
        EXPECT_EQ(pause->fadingState, Fadeable::FADED_IN);
        EXPECT_TRUE(menu->isOpen);
        EXPECT_EQ(menu->messageTextId, c.question) << c.scene;
        EXPECT_EQ(menu->style, ValidationMenu::STYLE_MAIN_MENU);
        EXPECT_STREQ(menu->option1[0]->text.CStr(), "Yes");
        // The frame title is blank while the question is up.
        EXPECT_STREQ(pause->frameTitle->text.CStr(), "");
        // "No": back to the main page.
        Wait(0.1f, NO);
        Frame(NO, KPAD_BUTTON_A);
        EXPECT_EQ(pause->targetState, PauseOverlay::STATE_MAIN);
        Wait(0.7f);
        EXPECT_EQ(pause->state, PauseOverlay::STATE_MAIN) << c.scene;
        EXPECT_FALSE(menu->isOpen);
        EXPECT_STREQ(pause->frameTitle->text.CStr(), "Paused");
        EXPECT_EQ(MainProgram::Instance()->GetNextGame(), "");
        // Leaving the scene with the panel open closes it quietly.
        host->StartOverlays();
        EXPECT_FALSE(pause->isOpen);
    }
}

TEST_F(PauseOverlayTest, YesInAMiniGameRequestsItsReturnSceneOnceThoughAskedEveryFrame) {
    Enter(Scene::ID_BEACH, true);
    // The return state's parameter is expected unchanged in the program's next parameters below.
    host->SetQuitMiniGameReturnState("BeachSceneState", {{"minutesToAdd", "30"}});
    OpenPause();
    Frame(EXIT, KPAD_BUTTON_A);
    Wait(0.7f);
    ASSERT_EQ(pause->state, PauseOverlay::STATE_CONFIRM_EXIT_MINIGAME_TRAVEL);
    EXPECT_EQ(menu->messageTextId, 2005);
    // Clears earlier reports so the count below covers only the frames after Yes.
    Reports();
    Wait(0.1f, YES);
    Frame(YES, KPAD_BUTTON_A);
    EXPECT_EQ(pause->targetState, PauseOverlay::STATE_SWITCH_TO_MINIGAME_RETURN);
    Wait(0.6f);
    const MainProgram* program = MainProgram::Instance();
    EXPECT_EQ(program->GetNextGame(), "BeachSceneState");
    ASSERT_EQ(program->nextParams.size(), 1u);
    EXPECT_EQ(program->nextParams[0].name, "minutesToAdd");
    EXPECT_EQ(program->nextParams[0].value, "30");
    // Still asking; the refused requests change nothing.
    EXPECT_EQ(pause->targetState, PauseOverlay::STATE_SWITCH_TO_MINIGAME_RETURN);
    // Over the 0.6 s the overlay stays in the switching state, yet the log holds one SetGame for
    // the scene.
    EXPECT_EQ(Count(Reports(), "SetGame: BeachSceneState"), 1);
}

TEST_F(PauseOverlayTest, BackAndPauseCloseOnlyWhileTheBackIconIsShownOrComing) {
    // The same checks run for the back button and the pause button.
    for (u32 button : {KPAD_BUTTON_B, KPAD_BUTTON_PLUS}) {
        Enter(Scene::ID_MAIN_AREA, false);
        OpenPause();
        BackItem* back = pause->backItem;
        ASSERT_TRUE(back->IsFadedIn());
        // After SwitchIcon(-1) the back item fades out; a press while it fades and once it is out
        // leaves the panel on its main page.
        back->SwitchIcon(-1);
        Frame(AWAY, button);
        EXPECT_EQ(pause->state, PauseOverlay::STATE_MAIN) << button;
        Wait(0.3f);
        ASSERT_TRUE(back->IsFadedOut());
        Frame(AWAY, button);
        EXPECT_EQ(pause->state, PauseOverlay::STATE_MAIN) << button;
        back->SwitchIcon(2);
        Frame(AWAY);
        // One frame after SwitchIcon(2) the item is fading in, which is enough for the press to
        // start closing.
        ASSERT_EQ(back->fadingState, HudItem::FADING_IN);
        Frame(AWAY, button);
        EXPECT_EQ(pause->state, PauseOverlay::STATE_CLOSING) << button;
        Wait(0.4f);
        EXPECT_FALSE(pause->isOpen);
    }
}

TEST_F(PauseOverlayTest, ThePanelSlidesUpFromBelowOverTheDarkenedScene) {
    Enter(Scene::ID_MAIN_AREA, false);
    Frame(AWAY, KPAD_BUTTON_PLUS);
    // The second frame opens the panel queued by the first.
    Frame(AWAY);
    // Forced halfway through the slide before drawing.
    pause->fadingFactor = 0.5f;
    const size_t before = HostGXGetDraws().size();
    SpriteManager::Instance()->BeginRender();
    host->Render2dOverlays();
    SpriteManager::Instance()->EndRender();
    EXPECT_GT(HostGXGetDraws().size(), before);
    // Drawing puts the sprites back where the settings have them.
    EXPECT_EQ(pause->frameSprite->GetPosition(), Vector2(200.0f, 120.0f));
    // The product pins OUT_OFFSET to (0, 600): with factor 0.5 the factor 1 - 0.5 halves it to (0,
    // 300).
    EXPECT_EQ(PauseOverlay::OUT_OFFSET * (1.0f - pause->fadingFactor), Vector2(0.0f, 300.0f));
}

// ---- The program's own frame loop over a scene with the pause overlay --------

typedef SceneRunTest PauseSceneRunTest;

TEST_F(PauseSceneRunTest, TheScriptPausesQuitsConfirmsAndRequestsTheMainMenuOnce) {
    std::string error;
    // The script text drives the remote for the run; the error text explains a failed load.
    ASSERT_TRUE(HostLoadControllerScriptText(Script("pause.txt"), error)) << error;
    bool slidIn = false;
    int question = 0;
    // Called on each host update; it records whether the panel ever finished sliding in and the
    // question shown on the quit page.
    SceneHost::onUpdate = [&](SceneHost&, float) {
        PauseOverlay* overlay = Host::pauseOverlay;
        slidIn = slidIn || (overlay->isOpen && overlay->fadingState == Fadeable::FADED_IN);
        const ValidationMenu* validation =
            static_cast<ValidationMenu*>(SceneOverlay::GetOverlayMenu(SceneOverlay::OVERLAY_MENU_VALIDATION));
        if (overlay->state == PauseOverlay::STATE_CONFIRM_QUIT && validation->isOpen) {
            question = validation->messageTextId;
        }
    };
    // The script's inputs must bring the program to a stop within RunMain(600).
    EXPECT_EQ(RunMain(600), MAINRUN_PROGRAM_STOPPED);
    EXPECT_TRUE(slidIn);
    EXPECT_EQ(question, 2004);
    const std::string log = Reports();
    size_t at = log.find("SetGame: MainMenuState");
    ASSERT_NE(at, std::string::npos) << log;
    // A second search from just past the first hit must find nothing, so the main menu was
    // requested once.
    EXPECT_EQ(log.find("SetGame: MainMenuState", at + 1), std::string::npos);
    at = log.find("Create GameState: MainMenuState", at);
    ASSERT_NE(at, std::string::npos);
    // The expected log shows MainMenuState being created after the request and then reported
    // unknown by SetGame.
    EXPECT_NE(log.find("***ERROR: MainProgram::SetGame Unknown GameState <MainMenuState>", at), std::string::npos);
    // Neither overlay settings file may fail to load, and no other settings complaint may appear
    // in the log.
    for (const char* file : {"OverlayMenus.txt", "PauseOverlay.txt"}) {
        EXPECT_EQ(log.find(std::string("Failed to load settings from '<CP>/settings/") + file), std::string::npos);
    }
    EXPECT_EQ(log.find("LoadSettings: Object"), std::string::npos);
    EXPECT_EQ(log.find("has no settings section"), std::string::npos);
    EXPECT_EQ(log.find("section not valid"), std::string::npos);
}
