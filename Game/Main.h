#pragma once
// The game's application object: the one implementation of the main
// program's callbacks. It decides what the game loads at start, chooses the
// loading screen of every state switch, shows the lost-remote and
// missing-Nunchuk messages, and answers the engine's calls into the game's
// loading screen, rumble, titles and languages.

#include "Game/Util/NumberShuffler.h"
#include "Library/Main/MainCallbacks.h"

class Font;
class InputMapper;

class Main : public MainCallbacks {
public:
    enum TErrorOverlay {
        EErrorOverlayNone = -1,
        EErrorOverlayNoController = 0,
        EErrorOverlayNoNunchuk = 1,
        EErrorOverlayCount = 2,
    };

    // Text ids of the two controller messages, by TErrorOverlay.
    static const int ERROR_OVERLAY_TEXT_IDS[EErrorOverlayCount];

    Main() = default;
    ~Main() override;

    void OnInitCore() override;
    void OnInit() override;
    void OnExit() override;
    void OnStateSwitch(const char* name, GameState::ParamList& params) override;
    void OnStateSwitchComplete(const char* name, GameState::ParamList& params) override;
    void OnMainFlagsChanged() override { CheckMainFlags(); }
    void OnUpdate(float seconds) override;

    // The engine's calls into the game.
    bool IsLoadingScreenActive() override;
    void SetLoadingScreenOpacity(float opacity) override;
    void EndLoadingScreen() override;
    void AllowLoadingScreenHomeDisabledIcon(bool allow) override;
    void RenderLoadingScreen(bool force) override;
    void AddLoadingProgress(int amount, bool force) override;
    void UpdateCursor(float seconds) override;
    void RenderCursor() override;
    bool IsCursorCustomRender() override;
    void StopAllRumble() override;
    void EnableRumble(bool on) override;
    void BuildVersionInit() override;
    const char* GetGameLongTitle() override;
    const char* GetLanguageLowercaseString(Language language) override;
    void OnPauseMenu(GameState* mainState, bool open) override;
    // The avatar's gender picks the text table's female forms; false while no game data exists.
    bool IsAvatarFemale() override;
    // The player's volumes and shadow option from the game settings.
    float GetMusicVolume() override;
    float GetSfxVolume() override;
    bool UseShadows() override;
    Object* GetGameSettings() override;
    // The user blocks the last space check asked for.
    int GetNeededUserBlocks() override;

    void CheckMainFlags();
    void PrepareLoadingScreen(const char* name, const GameState::ParamList& params);
    // A font from the font folder, registered under the name; the caller owns it.
    Font* AddFont(const char* fileName, const char* name);
    void PreInitMemory();

    // Inspection.
    TErrorOverlay GetErrorOverlay() const { return errorOverlay; }
    TErrorOverlay GetRequiredErrorOverlay() const { return requiredErrorOverlay; }
    InputMapper* GetInputMapper() const { return inputMapper; }
    NumberShuffler& GetLoadingBackgroundShuffler() { return loadingBackgroundShuffler; }

private:
    Font* headingFont = nullptr;
    Font* symbolsFont = nullptr;
    Font* buttonsAltFont = nullptr;  // nothing sets it
    Font* buttonsFont = nullptr;     // nothing sets it
    InputMapper* inputMapper = nullptr;
    TErrorOverlay errorOverlay = EErrorOverlayNone;
    TErrorOverlay requiredErrorOverlay = EErrorOverlayNone;
    NumberShuffler loadingBackgroundShuffler;
};

// The global application object (null in a program without the game).
Main* GetMain();
