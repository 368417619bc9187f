#pragma once
// The console's Home-button menu library, as a stand-in: a state machine that
// opens (fades in), waits for the player's choice, fades out (or to black)
// and reports the choice, and draws itself through the graphics stand-in.
//
// Its data files are our own text formats (the files in the disc folder
// "wii/homebutton" of the sample disc):
// - the layout ("homeBtn_<language>.arc"): "HBMLAYOUT 1", then one line per
//   button "button <number> <left> <top> <width> <height> <message id>" in
//   the menu's 608 x 456 frame (origin at the centre, y down), then "end";
// - the messages ("home.csv"): "<message id>;<English>;<German>;<French>;
//   <Spanish>;<Italian>;<Dutch>" per line, UTF-8; the region picks the column;
// - the configuration ("config.txt"): "<key> <value>" lines: "fade_in",
//   "fade_out", "blackout" (animation frames of 1/60 s) and "cursor_size";
// - the sounds ("HomeButtonSe.arc"): "HBMSOUND 1", lines "<event> <name>"
//   (events open, select, close, blackout), "end"; the speaker sounds
//   ("SpeakerSe.arc"): "HBMSPEAKER 1", lines "<event> <name>", "end".
// Buffers without a size are read up to their "end" line or a zero byte.
//
// Button numbers are the choices: 0 returns to the game (also the Home
// button pressed again), 1 leaves to the console's menu, 2 resets. The
// player chooses by pointing at a button and pressing A, or a test or the
// host chooses with HostHBMSelect. A pointer at (px, py) in the remote's
// -1 to 1 range lies at (px x 304, py x 228) in the layout's frame, in 4:3
// and in 16:9 alike.

#include "Console/KPAD.h"
#include "Console/Types.h"

enum HBMSelectBtnNum {
    HBM_SELECT_NULL = -1,    // the menu is still open
    HBM_SELECT_HOMEBTN = 0,  // back to the game
    HBM_SELECT_BTN1 = 1,     // the console's menu
    HBM_SELECT_BTN2 = 2,     // reset
};

// What the menu tells the program's sound callback.
enum HBMSoundEvent {
    HBM_SOUND_OPEN = 0,
    HBM_SOUND_SELECT = 1,
    HBM_SOUND_CLOSE = 2,
    HBM_SOUND_BLACKOUT = 3,
};

struct HBMVec2 {
    f32 x;
    f32 y;
};

// One remote as the menu sees it.
struct HBMKPadData {
    KPADStatus* kpad;  // its newest sample; null when the remote is not there
    HBMVec2 pos;       // the pointer, -1 to 1 on both axes
    u32 use_devtype;   // what is plugged into the remote
};

struct HBMControllerData {
    HBMKPadData wiiCon[4];
};

typedef int (*HBMSoundCallback)(int event, int num);

// The library's set-up record.
struct HBMDataInfo {
    void* layoutBuf;   // the layout in the console's language
    void* spkSeBuf;    // the remote speaker's sounds
    void* msgBuf;      // the messages
    void* configBuf;   // the configuration
    u32 configBufSize;
    void* mem;         // work memory
    u32 memSize;
    void* pAllocator;  // null: the library uses `mem`
    HBMSoundCallback sound_callback;
    int backFlag;     // the menu offers the way back to the game
    int region;       // 1 English, 2 German, 3 French, 4 Spanish, 5 Italian, 6 Dutch
    int cursor;       // the pointer cursor's look
    int messageFlag;
    HBMVec2 adjust;   // horizontal and vertical stretch of the layout
    f32 frameDelta;   // animation frames (1/60 s) per calculated frame
};

// Work memory the menu needs at least.
constexpr u32 HBM_MEM_SIZE = 0x80000;

void HBMCreate(const HBMDataInfo* info);
// Starts opening; the menu's input counts from the next calculation.
void HBMInit();
// With the flag set the layout is stretched horizontally by `adjust.x`.
void HBMSetAdjustFlag(BOOL flag);
void HBMCreateSound(void* soundData, void* memBuf, u32 memSize);
void HBMUpdateSound();
// One frame: HBM_SELECT_NULL while the menu runs, the chosen button once it
// has closed.
HBMSelectBtnNum HBMCalc(const HBMControllerData* controller);
int HBMGetSelectBtnNum();
// Whether the player reassigned the remotes in the menu (the stand-in has no
// such page: always FALSE).
BOOL HBMIsReassignedControllers();
// Fades the menu and the screen to black; the menu then reports the choice
// made so far (HBM_SELECT_HOMEBTN when there was none).
void HBMStartBlackOut();
// Draws with the vertex format the program set: a 2D float position and a
// packed RGBA colour, both direct.
void HBMDraw();
void HBMDelete();
void HBMDeleteSound();
