#pragma once
// The pause menu of every scene that allows it: a panel that slides up over
// the darkened scene with a resume button and one exit (leave the mini-game,
// leave the open sea, or quit the game). An exit is confirmed with the
// validation menu; a confirmed exit switches to the main menu or to the
// scene set as the mini-game's return. B or the pause button resume.

#include "Game/SceneOverlays/SceneOverlay.h"
#include "Game/Util/GameButton.h"
#include "Library/Base/String.h"
#include "Library/Math/Vector2.h"

class BackItem;
class ContextItem;
class GameSprite;
class GameText;

class PauseOverlay : public SceneOverlay {
public:
    enum State {
        STATE_NONE = -1,
        STATE_MAIN = 0,
        STATE_CONFIRM_QUIT = 1,
        STATE_CONFIRM_EXIT_MINIGAME_TRAVEL = 2,
        STATE_CLOSING = 3,
        STATE_SWITCH_TO_MAIN_MENU = 4,
        STATE_SWITCH_TO_MINIGAME_RETURN = 5,
        STATE_COUNT = 6,
    };

    static constexpr const char* CAST_NAME = "PauseOverlay";
    static constexpr const char* SETTINGS_PATH = "<CP>/settings/PauseOverlay.txt";
    // The panel's offset when fully out.
    static const Vector2 OUT_OFFSET;
    static constexpr float BACKGROUND_OPACITY = 0.5f;
    static constexpr int TEXT_TITLE = 1000;
    static constexpr int TEXT_QUESTION_QUIT = 2004;
    static constexpr int TEXT_QUESTION_EXIT_MINI_GAME = 2005;
    static constexpr int TEXT_QUESTION_EXIT_OPEN_SEA = 2006;
    static constexpr int TEXT_ANSWER_CONFIRM = 10003;
    static constexpr int TEXT_ANSWER_DECLINE = 10004;
    static constexpr const char* DEFAULT_RETURN_STATE = "MainAreaSceneState";

    // Joins its widgets to the cast "PauseOverlay" (created when missing).
    PauseOverlay();
    virtual ~PauseOverlay();

    void Reset() override;
    void LoadSettings() override;
    // "isInMiniGame".
    void SetParameters(const std::vector<GameState::ParamEntry>& params) override;
    void OnOpened() override;
    void OnClosed(bool sceneLeft) override;
    bool Update(float seconds) override;
    void Render() override {}
    void Render2d() override;

    void SetState(State newState);
    // The exit offered here: leave the mini-game, the open sea, or quit.
    GameButton* GetExitButton() const;

    State state = STATE_NONE;
    State targetState = STATE_NONE;
    GameSprite* frameSprite;
    GameSprite* frameTitleSprite;
    GameText* frameTitle;
    BackItem* backItem = nullptr;        // owned while open
    ContextItem* contextItem = nullptr;  // owned while open
    GameButton::GameButtonSettings* buttonSettings;
    GameButton* resumeButton;
    GameButton* quitGameButton;
    GameButton* exitMiniGameButton;
    GameButton* exitOpenSeaButton;
    bool isInMiniGame = false;
    String quitMiniGameReturnStateName;
    std::vector<GameState::ParamEntry> quitMiniGameReturnStateParams;
    bool anyButtonPreviouslyHovered = false;

private:
    void ResetButtons();
    void DeleteItems();
    // STATE_MAIN's frame: the two buttons, back and pause.
    void UpdateMain(float seconds);
    // A confirmation page: the answer leads to `confirmed` or back to the main page.
    void UpdateConfirmation(float seconds, State confirmed);
};
