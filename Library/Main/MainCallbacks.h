#pragma once
// How the game plugs into the engine. The game's application object is the
// one subclass; constructed statically, it installs itself before main runs.
//
// Besides the main program's hooks, the engine calls a few services of the
// game (its loading screen, cursor, rumble, titles and profile). The engine
// cannot name the game's classes, so the game answers them here too; without
// a game installed, the defaults leave them inert.

#include "Library/Main/GameState.h"
#include "Library/Platform/Platform.h"

class Object;

class MainCallbacks {
public:
    // Installs this object as the main program's callbacks.
    MainCallbacks();
    virtual ~MainCallbacks();

    virtual void OnInitCore() {}
    virtual void OnInit() {}
    virtual void OnExit() {}
    virtual void OnStateSwitch(const char* /*name*/, GameState::ParamList& /*params*/) {}
    virtual void OnStateSwitchComplete(const char* /*name*/, GameState::ParamList& /*params*/) {}
    virtual void OnMainFlagsChanged() {}
    virtual void OnUpdate(float /*seconds*/) {}

    // ---- Services of the game that the engine calls ----
    // The loading screen.
    virtual bool IsLoadingScreenActive() { return false; }
    virtual void SetLoadingScreenOpacity(float /*opacity*/) {}
    virtual void EndLoadingScreen() {}
    virtual void AllowLoadingScreenHomeDisabledIcon(bool /*allow*/) {}
    // True: a complete frame of its own; false: into the frame being drawn.
    virtual void RenderLoadingScreen(bool /*completeFrame*/) {}
    virtual void AddLoadingProgress(int /*amount*/, bool /*forceRedraw*/) {}
    // Rumble.
    virtual void StopAllRumble() {}
    virtual void EnableRumble(bool /*on*/) {}
    // The pointer cursor.
    virtual void UpdateCursor(float /*seconds*/) {}
    virtual void RenderCursor() {}
    virtual bool IsCursorCustomRender() { return false; }
    // Languages and titles.
    virtual void BuildVersionInit() {}
    virtual const char* GetGameLongTitle() { return nullptr; }
    virtual const char* GetLanguageLowercaseString(Language language);
    // The player's music and sound-effect volumes, 0 to 1.
    virtual float GetMusicVolume() { return 1.0f; }
    virtual float GetSfxVolume() { return 1.0f; }
    // The profile.
    virtual bool IsAvatarFemale() { return false; }
    virtual int GetNeededUserBlocks() { return 0; }
    // The game's settings object of the cast "global"; null when there is none.
    virtual Object* GetGameSettings() { return nullptr; }
    // The main state is told that the pause menu opened or closed (when it is a game state that cares).
    virtual void OnPauseMenu(GameState* /*mainState*/, bool /*open*/) {}
    // The terrain: whether an element placed for a facility upgrade level
    // exists (upgrades 0: always), and whether the projected shadow is drawn.
    virtual bool IsTerrainElementVisible(const char* /*name*/, int /*upgrades*/) { return true; }
    virtual bool UseShadows() { return true; }
};

// The installed callbacks, or inert defaults when no game is installed.
MainCallbacks& GetGameHooks();
// The installed callbacks; null when no game is installed.
MainCallbacks* GetInstalledMainCallbacks();
// Installs existing callbacks again: a test whose own callbacks replaced the
// game's puts the game's back before its own go.
void InstallMainCallbacks(MainCallbacks* callbacks);
