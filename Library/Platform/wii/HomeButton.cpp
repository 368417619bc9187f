#include "Library/Platform/wii/HomeButton.h"

#include "Console/OS.h"

void HomeButton::Exit() { OSReport("HomeButton::Exit!\n"); }

void HomeButton::Show() {
    if (!iEnable || isShown) {
        return;
    }
    OSReport("HomeButton: the menu cannot open in this build\n");
}
