#include "Console/Host.h"

#include "Console/DVD.h"
#include "Console/GX.h"
#include "Console/HBM.h"
#include "Console/KPAD.h"
#include "Console/NAND.h"
#include "Console/OS.h"
#include "Console/OSFont.h"
#include "Console/VI.h"

namespace {

HostConfig config;
HostEnding ending = HOST_ENDING_NONE;
std::string fatalText;

}  // namespace

HostConfig& HostGetConfig() { return config; }

void HostReset() {
    config = HostConfig();
    ending = HOST_ENDING_NONE;
    fatalText.clear();
    HostResetOS();
    HostResetFont();
    HostResetHBM();
    HostResetDVD();
    HostResetNAND();
    HostResetGX();
    HostClearControllerScript();
    HostResetControllers();
    HostResetVideo();
}

HostEnding HostGetEnding() { return ending; }

const char* HostGetEndingName(HostEnding value) {
    switch (value) {
        case HOST_ENDING_NONE: return "none";
        case HOST_ENDING_RESTART: return "restart";
        case HOST_ENDING_SHUTDOWN: return "shut-down";
        case HOST_ENDING_RETURN_TO_MENU: return "return to menu";
        case HOST_ENDING_DATA_MANAGER: return "data manager";
        case HOST_ENDING_FATAL: return "fatal error";
    }
    return "unknown";
}

const std::string& HostGetFatalText() { return fatalText; }

void HostRecordEnding(HostEnding value) {
    // A fatal stop is final: nothing the program does afterwards replaces it.
    if (ending != HOST_ENDING_FATAL) {
        ending = value;
    }
}

void HostRecordFatal(const char* text) {
    fatalText = text;
    ending = HOST_ENDING_FATAL;
}
