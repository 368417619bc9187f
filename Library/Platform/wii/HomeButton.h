#pragma once
// The console's Home-button menu: opened when the player presses Home, it
// returns to the game, to the console's menu or resets the console.
//
// The enabling and the exit code are here; the menu itself (its library, data
// files, drawing and input) comes with the rest of the Home-button menu.

#include "Library/Base/Singleton.h"
#include "Library/Main/wii/WiiMain.h"

class HomeButton : public Singleton<HomeButton> {
public:
    void Init() {}
    void Exit();
    void Enable() { iEnable = true; }
    void Disable() { iEnable = false; }
    bool IsEnabled() const { return iEnable; }
    bool IsDisabled() const { return !iEnable; }
    // Opening the menu needs its library; until then a request is logged only.
    void Show();
    bool IsShown() const { return isShown; }
    void FadeOut() {}
    void Update(float /*seconds*/) {}
    void Render() {}
    ExitCode GetExitCode() const { return exitCode; }

    bool isShown = false;
    ExitCode exitCode = EXIT_NONE;
    int controllerCount = 4;
    bool iEnable = false;
};
