#include "Library/Platform/wii/ErrorScreen.h"

#include <cstdio>

#include "Console/Host.h"
#include "Console/OS.h"
#include "Library/Main/wii/WiiMain.h"

void ErrorScreen::Render(WiiMessage message, bool handleResetAndPower) {
    lastMessage = message;
    ++framesShown;
    if (handleResetAndPower) {
        if (IsResetRequested()) {
            OSRestart(0);
        } else if (IsShutDownRequested()) {
            OSShutdownSystem();
        }
    }
}

void ErrorScreen::Die(WiiMessage message) {
    Render(message, false);
    char text[48];
    std::snprintf(text, sizeof(text), "system message %d", static_cast<int>(message));
    HostRecordFatal(text);
}
