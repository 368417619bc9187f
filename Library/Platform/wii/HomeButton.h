#pragma once
// The console's Home-button menu: opened when the player presses Home, it
// returns to the game, to the console's menu or resets the console. Its data
// files are read from the disc once at start-up and handed to the menu
// library; while the menu is shown it gets the remotes' state every frame,
// draws over a black screen, and its result becomes the program's exit code.

#include <vector>

#include "Console/GX.h"
#include "Console/HBM.h"
#include "Console/KPAD.h"
#include "Library/Base/Singleton.h"
#include "Library/Platform/Platform.h"

enum ExitCode : int;

class HomeButton : public Singleton<HomeButton> {
public:
    static constexpr int CONTROLLERS = 4;
    static constexpr int SAMPLES = 16;
    static constexpr unsigned int SOUND_BUFFER_SIZE = 100096;
    static constexpr unsigned int WORK_MEMORY_SIZE = 0x80000;
    // The disc folder of the menu's data files.
    static constexpr const char* DATA_FOLDER = "wii/homebutton";

    HomeButton();
    // Frees the buffers without the exit message.
    ~HomeButton() override;

    // Reads the data files and prepares the library's records. A missing
    // file keeps the menu disabled for good.
    void Init();
    // Frees every buffer the menu allocated.
    void Exit();
    // Refused (the menu stays disabled) when its data could not be read.
    void Enable();
    void Disable() { iEnable = false; }
    bool IsEnabled() const { return iEnable; }
    bool IsDisabled() const { return !iEnable; }
    // Opens the menu unless it is disabled or shown already.
    void Show();
    bool IsShown() const { return isShown; }
    // One frame of the menu while it is shown: the sound players, the
    // remotes, the library; a finished menu sets the exit code.
    void Update(float seconds);
    // Draws the menu while it is shown, then leaves the graphics state to be resent.
    void Render();
    // Starts the fade to black while the menu is shown (a reset or power request).
    void FadeOut();
    ExitCode GetExitCode() const { return exitCode; }
    // The library's sound callback.
    static int SoundCallback(int event, int id);

    // What the library sees.
    const HBMDataInfo& GetDataInfo() const { return hbmInfo; }
    const HBMControllerData& GetControllerData() const { return conData; }
    bool IsDataMissing() const { return isDataMissing; }

private:
    void InitHomeButtonInfo();
    void InitSound();
    void InitControllerData();
    void SetAdjustValue();
    // The file of the folder, whole, in a buffer of the hint's memory area
    // (recorded for Exit) with its size rounded up to 32 bytes; null when it
    // cannot be read.
    unsigned char* ReadDvdFile(const char* name, HeapHint hint, unsigned int& size);
    void FreeBuffers();

    bool isShown = false;
    ExitCode exitCode;
    int controllerCount = 4;
    bool iEnable = false;
    unsigned char* sound_buf = nullptr;
    unsigned char* sound_data = nullptr;
    std::vector<unsigned char*> tidyUp;
    HBMDataInfo hbmInfo;
    HBMControllerData conData;
    KPADStatus sKpads[CONTROLLERS][SAMPLES];
    KPADStatus sKpadLast[CONTROLLERS];
    const GXRenderModeObj* pRMode = nullptr;
    u32 sTvmode = 0;
    bool isDataMissing = false;
};
