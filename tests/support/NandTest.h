#pragma once
// Engine tests over an internal memory of their own: a fresh temporary root
// per case (made the stand-in's root after the host reset) and what the
// console showed when a result ended the game.

#include <string>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "HostTest.h"
#include "Library/Platform/wii/ErrorScreen.h"
#include "TempNand.h"

class NandTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        nand.Use();
    }

    // Starts over inside one case: no singletons, a fresh host, the same memory.
    void Restart() {
        ReleaseSingletons();
        HostReset();
        HostSetReportEcho(false);
        HostBeginReportCapture();
        nand.Use();
    }

    // The message the error screen showed last; WIIMSG_END when none was shown.
    static WiiMessage Shown() {
        return ErrorScreen::HasInstance() ? ErrorScreen::Instance()->GetLastMessage() : WIIMSG_END;
    }
    static bool Died() { return HostGetEnding() == HOST_ENDING_FATAL; }

    static bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    TempNand nand;
};
