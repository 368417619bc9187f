#include "Console/Host/Host.h"

#include <cstdio>
#include <cstdlib>

#include "Console/Host/DVDHost.h"
#include "Console/Host/GXHost.h"
#include "Console/Host/HBMHost.h"
#include "Console/Host/HostMemory.h"
#include "Console/Host/KPADHost.h"
#include "Console/Host/NANDHost.h"
#include "Console/Host/OSFontHost.h"
#include "Console/Host/OSHost.h"
#include "Console/Host/SNDHost.h"
#include "Console/Host/VIHost.h"
#include "Console/Host/WPADHost.h"

namespace {

HostConfig config;
HostEnding ending = HOST_ENDING_NONE;
HostString fatalText;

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
    snd::HostResetSND();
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
    // Reached only by values outside the listed cases.
    return "unknown";
}

std::string HostGetFatalText() { return std::string(fatalText.begin(), fatalText.end()); }

void HostRecordEnding(HostEnding value) {
    // A fatal stop is final: nothing the program does afterwards replaces it.
    if (ending != HOST_ENDING_FATAL) {
        ending = value;
    }
}

// Unlike HostRecordEnding, this always takes effect and replaces any earlier fatal text.
void HostRecordFatal(const char* text) {
    fatalText = text;
    ending = HOST_ENDING_FATAL;
}

void HostOutOfMemory(size_t bytes) {
    // The host itself has no memory left: no console call could report it.
    std::fprintf(stderr, "zorvello: the host is out of memory (%zu bytes)\n", bytes);
    std::abort();
}
