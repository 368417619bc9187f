#pragma once
// The console-level life of the program: how it hands the console back, and
// the requests that end the frame loop.

#include "Console/OS.h"

// A fixed underlying type, so that headers can name the type without this one.
enum ExitCode : int {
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
// Any of the four requests that end the frame loop.
bool AnyExitRequested();
// Where the program draws on its own (an error screen, the loading screen):
// when the reset or power button was pressed, blacks the screen and restarts
// or turns off the console, which the frame loop then ends on. True when it did.
bool BlackOutOnResetOrPower();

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

// The frame-time arithmetic of the loop: a ring of the last three deltas
// (1/60 s at start), each cut to 0.1 s, a non-positive time reusing the
// previous delta, and their mean.
struct FrameClock {
    static constexpr float START_DELTA = 1.0f / 60.0f;
    static constexpr float MAX_DELTA = 0.1f;

    FrameClock();
    // Stores the frame's delta from the raw seconds since the previous frame
    // and returns the mean of the last three.
    float Advance(float rawSeconds);
    // The seconds between two ticks, taken as a signed 32-bit difference.
    static float TicksToSeconds(OSTick now, OSTick previous);
    // The state machine's delta: the fixed frame time when fixed, else the
    // mean, times the game-speed factor.
    static float GameDelta(float mean, bool isFixedFrameRate, float fixedFrameRate, float gameSpeedFactor);

    float lastDeltas[3];
    int lastDeltasIndex = 0;
};

// How a run of the frame loop ended.
enum MainRunResult {
    MAINRUN_HANDED_BACK = 0,     // the console was restarted, turned off or left
    MAINRUN_FRAMES_DONE = 1,     // the host's frame budget ran out
    MAINRUN_PROGRAM_STOPPED = 2, // the main program shut itself down (unknown state)
    MAINRUN_FATAL = 3,           // the console stopped with a fatal message
};

// The program's life on the console: start-up, the frame loop, shut-down and
// the hand-off. maxFrames limits a headless run (-1: no limit).
MainRunResult RunMain(int maxFrames);
