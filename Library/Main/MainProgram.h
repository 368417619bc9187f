#pragma once
// The frame driver: owns the main game state, the overlay states drawn over
// it and one error state drawn over everything; switches main states by class
// name behind the loading screen's fades; keeps the two controller flags; and
// starts and stops the engine's managers in a fixed order.

#include <vector>

#include "Library/Base/Singleton.h"
#include "Library/Base/String.h"
#include "Library/Main/GameState.h"
#include "Library/Message/MessageListener.h"

class Font;
class MainCallbacks;

enum MainFlag {
    MAINFLAG_REMOTE_LOST = 0,
    MAINFLAG_NUNCHUK_MISSING = 1,
    MAINFLAG_COUNT = 2,
};

class MainProgram : public Singleton<MainProgram>, public MessageListener {
public:
    // How long the remote-lost flag stays raised after the remote is back.
    static constexpr float KWiiRemoteNunchukReconnectTimeOut = 0.9f;
    // Input action of the Home button.
    static constexpr int INPUT_HOME = 92;

    MainProgram();
    ~MainProgram() override;

    bool Init();
    bool Update(float seconds);
    bool Render();
    bool Present();
    bool Exit();

    // Refused while a switch is pending or the loading screen is up.
    void RequestSwitch(const char* name, GameState::ParamList& params);
    // Replaces a pending switch.
    void Switch(const char* name, GameState::ParamList& params);
    void SwitchImmediately(const char* name, GameState::ParamList& params);

    OverlayState* PushOverlay(const char* name, GameState::ParamList& params);
    void PopOverlay(GameState* state);
    void PopOverlay(const char* name);
    OverlayState* GetOverlay(const char* name) const;

    // A name creates and sets the error state; null removes it.
    GameState* SetErrorState(const char* name, GameState::ParamList* params);
    GameState* GetErrorState() const { return errorState; }

    void SetMainFlag(MainFlag flag, bool value);
    bool GetMainFlag(MainFlag flag) const { return mainFlags[flag]; }

    bool IsEditMode() const { return false; }
    bool IsInitialized();
    bool SystemMessage(const char* name, void* a, void* b);
    int OnMessage(int message, void* data) override;
    void OnPauseMenu(bool open);
    void Resize(int width, int height);

    GameState* GetGame() const { return game; }
    const std::vector<OverlayState*>& GetOverlayStates() const { return overlayStates; }
    const String& GetNextGame() const { return nextGame; }
    // True once Exit has run: the frame loop has nothing left to update.
    bool HasExited() const { return hasExited; }

    bool delayedInit = false;
    MainCallbacks* mainCallbacks = nullptr;
    GameState* game = nullptr;
    std::vector<OverlayState*> overlayStates;
    GameState* errorState = nullptr;
    String nextGame;
    GameState::ParamList nextParams;
    float switchTimer = 0.3f;
    float fadeTime = 0.3f;
    void* handle = nullptr;
    Font* debugFont = nullptr;
    bool isFading = true;
    bool mainFlags[MAINFLAG_COUNT] = {false, false};
    float iWiiRemoteNunchukReconnectTime = 0.0f;

private:
    void UpdateStates(float seconds);
    void DeleteOverlayStates();
    void SetInputEnabled(bool enabled);
    void SetLoadingOpacity(float opacity);

    bool hasExited = false;
};
