#pragma once
// Host configuration of the console stand-in: where the disc and the internal
// memory live on this machine and what the console's system settings say.
// Set by the executable from its command line and directly by tests.

#include <string>

#include "Console/Types.h"

// The television's format.
enum HostVideoMode {
    HOST_VIDEO_NTSC = 0,
    HOST_VIDEO_PAL = 1,
    HOST_VIDEO_MPAL = 2,
    HOST_VIDEO_EURGB60 = 3,
    HOST_VIDEO_DEBUG = 4,  // a development unit's output, which the program does not support
};

// How the run ended; the executable turns this into its exit status.
enum HostEnding {
    HOST_ENDING_NONE = 0,
    HOST_ENDING_RESTART,
    HOST_ENDING_SHUTDOWN,
    HOST_ENDING_RETURN_TO_MENU,
    HOST_ENDING_DATA_MANAGER,
    HOST_ENDING_FATAL,
};

struct HostConfig {
    std::string discRoot = "data/sample-disc";
    std::string nandRoot = "build/nand";
    u8 systemLanguage = 1;  // the console's language code (1 English ... 6 Dutch)
    bool wideScreen = false;  // the console's 16:9 setting
    HostVideoMode videoMode = HOST_VIDEO_NTSC;
    bool euRgb60 = false;          // the console's setting for 60 Hz on a PAL television
    bool progressiveScan = false;  // the console's progressive-scan setting
    bool componentCable = false;   // a cable that carries progressive scan is attached
    u8 soundMode = 1;              // the console's sound setting: 0 mono, 1 stereo, 2 surround
    std::string controllerScript;
    bool realTimeClock = false;  // virtual clock unless asked otherwise
};

// The live configuration of the stand-in.
HostConfig& HostGetConfig();

// Puts every piece of stand-in state back to its start: configuration, clock,
// callbacks, recorded endings and captured reports. Tests call it between cases.
void HostReset();

// What ended the run, recorded instead of leaving the process.
HostEnding HostGetEnding();
const char* HostGetEndingName(HostEnding ending);
// The text of the last fatal message (OSFatal), empty when there was none.
std::string HostGetFatalText();
void HostRecordEnding(HostEnding ending);
void HostRecordFatal(const char* text);
