// The program's life on the console: start-up, the frame loop, shut-down and
// the hand-off to the console.

#include "Console/DVD.h"
#include "Console/OS.h"
#include "Console/VI.h"
#include "Library/Debug/Debug.h"
#include "Library/File/wii/StdFile.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Input/InputController.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Main/MainProgram.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Platform/MemoryTracker.h"
#include "Library/Platform/wii/ErrorScreen.h"
#include "Library/Platform/wii/HomeButton.h"
#include "Library/Sound/SoundEngine.h"

namespace {

constexpr OSError OS_ERROR_PROTECTION = 2;
// A start-up longer than this, measured from after the callbacks are set to the end of
// MainProgram::Init, only logs a warning; nothing is cut short.
constexpr double STARTUP_LIMIT_SECONDS = 2.0;

// The host cannot follow the console past these: the loop ends on them. A
// restart or shut-down already carried out (the loading screen does so when
// the button is pressed during loading) is not handed back a second time.
bool ConsoleStopped() { return OSGetStopState() != OS_RUNNING; }

// The reset and power callbacks go in before any other set-up, so a button pressed while the
// slower Init calls run is already recorded in the flags the frame loop polls.
void StartUp() {
    OSSetErrorHandler(OS_ERROR_PROTECTION, ErrorHandler);
    OSSetResetCallback(ResetCallback);
    OSSetPowerCallback(PowerCallback);
    const OSTime start = OSGetTime();

    GetGameHooks().BuildVersionInit();
    VIInit();
    GraphicsManager::Instance()->SetFullScreen(true);
    GraphicsManager::Instance()->Init(nullptr);
    ErrorScreen::Instance()->Init();
    WiiInput::Instance()->Init();
    DVDInit();
    DVDSetAutoFatalMessaging(FALSE);
    // Parsed after DVDInit, Common section before Wii; the frame loop reads gameIsFixedFrameRate,
    // fixedFrameRate and gameSpeedFactor from these settings every frame.
    CommonSettings::Instance()->ParseFile("common/config.xml", "Common");
    CommonSettings::Instance()->ParseFile("common/config.xml", "Wii");
    HomeButton::Instance()->Init();
    MainProgram::Instance()->Init();

    OSReport("PERFORMANCE TIMER: %s: %f sec\n", "Startup", OSTicksToSeconds(OSGetTime() - start));
    if (OSTicksToSeconds(OSGetTime() - start) > STARTUP_LIMIT_SECONDS) {
        Warning("Startup time exceeds the recommended 2 seconds\n");
    }
}

// The frame count is reported from the render device before GraphicsManager::Exit runs.
void ShutDown() {
    HomeButton::Instance()->Exit();
    MainProgram::Instance()->Exit();
    ErrorScreen::Instance()->Exit();
    if (const RenderDevice* device = GraphicsManager::Instance()->GetRenderDevice()) {
        OSReport("Frames presented: %llu\n", static_cast<unsigned long long>(device->GetCurrentFrame()));
    }
    GraphicsManager::Instance()->Exit();
    WiiInput::Instance()->Exit();
    InputController::Instance()->Exit();
    VISetGamma(10);
    // The black setting is flushed and a retrace waited for, so it has reached the screen before
    // HandBack passes the console on.
    VISetBlack(TRUE);
    VIFlush();
    VIWaitForRetrace();
    MemoryTracker::ReportUnrecorded();
}

// Maps the exit code to the console call that leaves the program; EXIT_NONE, and any code not
// listed, goes to the menu.
void HandBack(ExitCode code) {
    switch (code) {
        case EXIT_RESET:
            OSReport("OSRestart\n");
            OSRestart(0);
            break;
        case EXIT_SHUTDOWN:
            OSReport("OSShutdownSystem\n");
            OSShutdownSystem();
            break;
        case EXIT_MENU:
            OSReport("OSReturnToMenu\n");
            OSReturnToMenu();
            break;
        case EXIT_DATA_MANAGER:
            OSReport("OSReturnToDataManager\n");
            OSReturnToDataManager();
            break;
        default:
            OSReport("Default: OSReturnToMenu\n");
            OSReturnToMenu();
            break;
    }
}

}  // namespace

// Runs StartUp, the frame loop and ShutDown in that order. The result starts as
// MAINRUN_HANDED_BACK and keeps that value when the loop ends through doGame.
MainRunResult RunMain(int maxFrames) {
    FrameClock clock;
    ExitCode homeButtonCode = EXIT_NONE;
    bool dimmingMute = false;
    bool doGame = true;
    MainRunResult result = MAINRUN_HANDED_BACK;

    StartUp();
    OSTick previousTick = OSGetTick();
    MainProgram* program = MainProgram::Instance();

    int frames = 0;
    while (doGame) {
        // Checked before each frame: maxFrames 3 runs frames 1 to 3 and stops at the fourth check,
        // 0 runs no frame at all, and any negative value never stops here.
        if (maxFrames >= 0 && frames >= maxFrames) {
            result = MAINRUN_FRAMES_DONE;
            break;
        }
        if (program->HasExited()) {
            result = MAINRUN_PROGRAM_STOPPED;
            break;
        }
        if (ConsoleStopped()) {
            result = OSGetStopState() == OS_STOPPED_FATAL ? MAINRUN_FATAL : MAINRUN_HANDED_BACK;
            break;
        }
        ++frames;

        // The raw time runs from the start of the previous frame to the start of this one. The
        // clock smooths it into the mean of the last three deltas, and that mean drives input,
        // sound, the Home-button menu and, unless the frame rate is fixed, the game.
        const OSTick tick = OSGetTick();
        const float raw = FrameClock::TicksToSeconds(tick, previousTick);
        previousTick = tick;
        Debug::Instance()->ClearOnScreenMessage();
        const float mean = clock.Advance(raw);

        bool rendered;
        RenderDevice* device = GraphicsManager::Instance()->GetRenderDevice();
        // With anti-aliasing the program renders twice, once per phase; only the second call's
        // result decides whether the frame is presented.
        if (device && device->IsAntiAliasing()) {
            device->SetPhase(RenderDevice::PHASE_TOP);
            program->Render();
            device->SetPhase(RenderDevice::PHASE_BOTTOM);
            rendered = program->Render();
        } else {
            rendered = program->Render();
        }

        // Input is read after rendering and before the game update below, so program->Update sees
        // input read in this same frame.
        WiiInput::Instance()->Update(mean);
        InputController::Instance()->Update(mean);

        HomeButton* home = HomeButton::Instance();
        SoundEngine* sound = SoundEngine::Instance();
        // While the Home-button menu is shown the game is not updated; only sound and the menu
        // advance. A reset or power request fades the menu out, and the loop ends once the menu
        // reports an exit code. Otherwise a pending request ends the frame before the game
        // advances.
        if (home->IsShown()) {
            sound->Update(mean);
            if (IsResetRequested() || IsShutDownRequested()) {
                home->FadeOut();
            }
            home->Update(mean);
            homeButtonCode = home->GetExitCode();
            if (homeButtonCode != EXIT_NONE) {
                doGame = false;
            }
        } else if (AnyExitRequested()) {
            doGame = false;
        } else {
            const CommonSettings* settings = CommonSettings::Instance();
            program->Update(FrameClock::GameDelta(mean, settings->gameIsFixedFrameRate, settings->fixedFrameRate,
                                                  settings->gameSpeedFactor));
            // Checked again after the update, to catch a request made during it.
            if (AnyExitRequested()) {
                doGame = false;
            }
        }

        if (rendered) {
            program->Present();
        } else {
            // Nothing drawn, nothing paced: on the virtual clock a frame still
            // takes a field, as the console's own clock would have moved on.
            VIWaitForRetrace();
        }

        // Sound is muted and disabled once when the dimming count reaches zero. dimmingMute
        // records that this code did it, so when the count leaves zero only a disable made here is
        // undone, and one set elsewhere stays.
        if (VIGetDimmingCount() == 0) {
            if (sound->isEnabled) {
                sound->SingleFrameMute(true);
                sound->isEnabled = false;
                dimmingMute = true;
            }
        } else if (dimmingMute) {
            sound->isEnabled = true;
            dimmingMute = false;
        }

        StdFile::CheckDvdDrive();
    }

    ShutDown();
    // A break on a stopped console also leaves MAINRUN_HANDED_BACK, but ConsoleStopped is then
    // true. So HandBack runs only when the loop ended on a request, with DecideExitCode merging
    // the menu's code and the request flags.
    if (result == MAINRUN_HANDED_BACK && !ConsoleStopped()) {
        HandBack(DecideExitCode(homeButtonCode));
    }
    return result;
}
