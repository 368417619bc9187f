#pragma once
// The console-level life of the program: how it hands the console back, and
// the requests that end the frame loop.

#include "Console/OS.h"

enum ExitCode {
    EXIT_NONE = 0,
    EXIT_MENU = 1,
    EXIT_RESET = 2,
    EXIT_SHUTDOWN = 3,
    EXIT_DATA_MANAGER = 4,
};

bool IsResetRequested();
bool IsShutDownRequested();
void ReturnToMenu();
void ReturnToDataManager();

void ResetCallback();
void PowerCallback();
void ErrorHandler(u16 error, OSContext* context, u32, u32);
void PrintMemoryLeaks();

// The exit code of a run from the Home-button menu's code and the request
// flags: data manager beats menu, which beats power-off, which beats reset,
// which beats the menu's choice.
ExitCode DecideExitCode(ExitCode homeButtonCode);

// Clears the request flags (tests start every case from a fresh program).
void ResetMainRequests();
