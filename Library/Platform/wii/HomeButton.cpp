/*
 * Runs the console's Home menu library over the game. Init reads the layout for the system
 * language, the speaker and menu sounds, the message table and the config file from the data
 * folder, and allocates work and sound memory. Every buffer goes into `tidyUp`, and any missing
 * file or failed allocation sets `isDataMissing`, which keeps the menu disabled. Show hands
 * `hbmInfo` to the library. Each frame, Update feeds it the remotes' states until a button is
 * picked, closes the menu and leaves the choice in `exitCode`. Render draws the menu over the
 * frame, and FreeBuffers releases all memory from Init, Exit or the destructor.
 */
#include "Library/Platform/wii/HomeButton.h"

#include <cstring>

#include "Console/OS.h"
#include "Console/VI.h"
#include "Console/WPAD.h"
#include "Library/Base/String.h"
#include "Library/Debug/Debug.h"
#include "Library/File/File.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/wii/RenderDevice.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Main/wii/WiiMain.h"
#include "Library/Math/Matrix4.h"
#include "Library/Sound/wii/WiiSound.h"

namespace {

// The layout of each language, in `Language` order.
const char* const LAYOUT_FILES[LANGUAGE_COUNT] = {
    "/homeBtn_ENG.arc", "/homeBtn_GER.arc", "/homeBtn_FRA.arc",
    "/homeBtn_SPA.arc", "/homeBtn_ITA.arc", "/homeBtn_NED.arc",
};

// The library's drawing code loads and stores through these conversions.
const u32 QUANTISATION_REGISTERS[][2] = {{2, 0x40004}, {3, 0x50005}, {4, 0x60006}, {5, 0x70007}};

// Equals FRAME_HALF_WIDTH_16X9 / FRAME_HALF_WIDTH_4X3 (416 / 304), so the menu drawn at 4:3 scale
// fills the wider projection that Render sets.
constexpr float WIDE_ADJUST = 1.3684211f;  // 832 / 608: the 4:3 layout across a 16:9 frame
constexpr float FRAME_HALF_HEIGHT = 228.0f;
constexpr float FRAME_HALF_WIDTH_4X3 = 304.0f;
constexpr float FRAME_HALF_WIDTH_16X9 = 416.0f;
constexpr float PAL_FRAME_DELTA = 2.4f;  // animation frames (1/60 s) per frame at 25 frames a second
constexpr float FRAME_DELTA = 2.0f;      // ... at 30

// Probe results of the remote library that pass: the remote keeps its last good state.
bool IsTransientProbe(s32 probe) { return probe == -2 || probe == -3 || probe == -4 || probe == -7; }

// Rounds up to a multiple of 32, e.g. 100 becomes 128 and 128 stays 128.
unsigned int RoundUp32(unsigned int value) { return (value + 31u) & ~31u; }

}  // namespace

// Zeroes the library's plain structures so that Show's null check on `layoutBuf` holds before any
// Init.
HomeButton::HomeButton() : exitCode(EXIT_NONE) {
    std::memset(&hbmInfo, 0, sizeof(hbmInfo));
    std::memset(&conData, 0, sizeof(conData));
    std::memset(sKpads, 0, sizeof(sKpads));
    std::memset(sKpadLast, 0, sizeof(sKpadLast));
}

HomeButton::~HomeButton() { FreeBuffers(); }

// Init can run more than once: it resets the state, frees the previous buffers and reads
// everything again.
void HomeButton::Init() {
    OSReport("HomeButton::Init!\n");
    isShown = false;
    exitCode = EXIT_NONE;
    // The registers are set before the library draws, since its drawing code relies on them.
    for (const auto& [index, value] : QUANTISATION_REGISTERS) {
        OSSetGQR(index, value);
    }
    // Without a render device, `pRMode` keeps whatever it held before.
    if (GraphicsManager::HasInstance() && GraphicsManager::Instance()->GetRenderDevice()) {
        pRMode = &GraphicsManager::Instance()->GetRenderDevice()->GetRenderMode();
    }
    // SetAdjustValue reads the TV format it stores here when it picks the animation speed.
    sTvmode = VIGetTvFormat();
    std::memset(sKpads, 0, sizeof(sKpads));
    std::memset(&hbmInfo, 0, sizeof(hbmInfo));
    std::memset(&conData, 0, sizeof(conData));
    std::memset(sKpadLast, 0, sizeof(sKpadLast));
    // `isDataMissing` is cleared only after the old buffers are gone, so that each read and
    // allocation below can set it again.
    FreeBuffers();
    isDataMissing = false;
    InitHomeButtonInfo();
    InitSound();
    InitControllerData();
    // Enable refuses too while `isDataMissing` holds, so the menu stays off until an Init
    // succeeds.
    if (isDataMissing) {
        iEnable = false;
        Error("HomeButton: the menu's data is incomplete; the Home button stays disabled");
    }
}

void HomeButton::InitHomeButtonInfo() {
    const Language language = CommonSettings::Instance()->systemLanguage;
    // A language outside the table falls back to English, and the library's region is the table
    // index plus one.
    const int index = language >= 0 && language < LANGUAGE_COUNT ? language : LANGUAGE_ENGLISH;
    unsigned int size = 0;
    hbmInfo.layoutBuf = ReadDvdFile(LAYOUT_FILES[index], HEAPHINT_MEM1, size);
    hbmInfo.spkSeBuf = ReadDvdFile("/SpeakerSe.arc", HEAPHINT_MEM1, size);
    hbmInfo.msgBuf = ReadDvdFile("/home.csv", HEAPHINT_MEM1, size);
    hbmInfo.configBuf = ReadDvdFile("/config.txt", HEAPHINT_MEM1, size);
    // `size` is overwritten by each read, so only the config file's size is kept. It is the length
    // rounded up to 32, or 0 when the file could not be read.
    hbmInfo.configBufSize = hbmInfo.configBuf ? size : 0;
    hbmInfo.region = index + 1;
    hbmInfo.sound_callback = &HomeButton::SoundCallback;
    hbmInfo.backFlag = 1;
    hbmInfo.cursor = 0;
    hbmInfo.messageFlag = 0;
    // Show sets both again for the display of the moment.
    hbmInfo.adjust.x = WIDE_ADJUST;
    hbmInfo.adjust.y = 1.0f;
    hbmInfo.frameDelta = 1.0f;
    unsigned char* work = static_cast<unsigned char*>(MemoryAlloc(WORK_MEMORY_SIZE));
    if (work) {
        tidyUp.push_back(work);
    } else {
        Error("HomeButton: no memory for the menu's %u bytes of work memory", WORK_MEMORY_SIZE);
        isDataMissing = true;
    }
    hbmInfo.mem = work;
    hbmInfo.memSize = work ? WORK_MEMORY_SIZE : 0;
    hbmInfo.pAllocator = nullptr;
}

void HomeButton::InitSound() {
    unsigned int size = 0;
    sound_data = ReadDvdFile("/HomeButtonSe.arc", HEAPHINT_MEM1, size);
    // The hint puts the sound buffer in MEM1, like the files. PopHint restores the previous hint
    // whether or not the allocation succeeds.
    PushHint(HEAPHINT_MEM1);
    sound_buf = static_cast<unsigned char*>(MemoryAlloc(SOUND_BUFFER_SIZE));
    PopHint();
    if (sound_buf) {
        tidyUp.push_back(sound_buf);
    } else {
        Error("HomeButton: no memory for the menu's sound");
        isDataMissing = true;
    }
}

void HomeButton::InitControllerData() {
    for (HBMKPadData& remote : conData.wiiCon) {
        remote.pos.x = 0.0f;
        remote.pos.y = 0.0f;
        remote.use_devtype = 0;
    }
}

// Answers a zero-padded buffer owned by `tidyUp`, with `size` set to the file length rounded up to
// 32. On a missing file or no memory it answers null with `size` 0, and it sets `isDataMissing` in
// both cases.
unsigned char* HomeButton::ReadDvdFile(const char* name, HeapHint hint, unsigned int& size) {
    size = 0;
    String path(DATA_FOLDER);
    path += name;
    OSReport("ReadFile: %s\n", path.CStr());
    FileSystem* fileSystem = FileSystem::Instance();
    File* file = fileSystem->Open(path.CStr(), "r", FileSystem::OPEN_DIRECT);
    if (!file) {
        Error("HomeButton: cannot read %s", path.CStr());
        isDataMissing = true;
        return nullptr;
    }
    const unsigned int length = file->Length();
    const unsigned int rounded = RoundUp32(length);
    // Room for a zero byte after the data: the library reads its text files up to it.
    const unsigned int room = RoundUp32(length + 1);
    PushHint(hint);
    unsigned char* buffer = static_cast<unsigned char*>(MemoryAlloc(room));
    PopHint();
    if (!buffer) {
        Error("HomeButton: no memory for %s (%u bytes)", path.CStr(), room);
        fileSystem->Close(file);
        isDataMissing = true;
        return nullptr;
    }
    std::memset(buffer, 0, room);
    // The buffer is listed before the read, so FreeBuffers frees it even when the read comes up
    // short.
    tidyUp.push_back(buffer);
    const unsigned int got = file->Read(buffer, rounded);
    fileSystem->Close(file);
    // A short read is reported and disables the menu, but the buffer is still answered and its
    // unread tail stays zero.
    if (got < length) {
        Error("HomeButton: %s ended after %u of %u bytes", path.CStr(), got, length);
        isDataMissing = true;
    }
    size = rounded;
    return buffer;
}

void HomeButton::Exit() {
    OSReport("HomeButton::Exit!\n");
    FreeBuffers();
}

// Clearing the library pointers as well makes Show refuse to start on freed memory.
void HomeButton::FreeBuffers() {
    for (unsigned char* buffer : tidyUp) {
        MemoryFree(buffer);
    }
    tidyUp.clear();
    sound_buf = nullptr;
    sound_data = nullptr;
    hbmInfo.layoutBuf = nullptr;
    hbmInfo.spkSeBuf = nullptr;
    hbmInfo.msgBuf = nullptr;
    hbmInfo.configBuf = nullptr;
    hbmInfo.configBufSize = 0;
    hbmInfo.mem = nullptr;
    hbmInfo.memSize = 0;
}

void HomeButton::Enable() { iEnable = !isDataMissing; }

// Only one menu at a time; a second Show while it is open does nothing. The controller count saved
// here is restored when the menu closes through the Home button.
void HomeButton::Show() {
    if (!iEnable || isShown) {
        return;
    }
    if (!hbmInfo.layoutBuf) {
        // Enabled but never initialised: there is nothing to hand to the library.
        Error("HomeButton::Show: the menu's data has not been read");
        return;
    }
    isShown = true;
    GetGameHooks().StopAllRumble();
    GetGameHooks().EnableRumble(false);
    WiiInput* input = WiiInput::Instance();
    controllerCount = input->GetMaxActiveControllers();
    input->SetMaxActiveControllers(CONTROLLERS);
    // Pointing is switched on for the first remote when the game has it off; closing through the
    // Home button switches it off again.
    if (!input->IsPointerEnabled(0)) {
        OSReport("EnableKPAD\n");
        KPADEnableDPD(0);
    }
    // Seeds the first remote's last good state, so that a transient probe on the first Update has
    // a sample to reuse.
    if (const KPADStatus* newest = input->GetKPADStatusRaw(0, 0)) {
        sKpadLast[0] = *newest;
    }
    // Must come before HBMCreate so the library starts with the current aspect ratio and frame
    // speed.
    SetAdjustValue();
    HBMCreate(&hbmInfo);
    HBMInit();
    HBMSetAdjustFlag(TRUE);
    HBMCreateSound(sound_data, sound_buf, SOUND_BUFFER_SIZE);
}

void HomeButton::SetAdjustValue() {
    // At 16:9 the layout is stretched by 1.368; at 4:3 it is left unscaled.
    if (CommonSettings::GetAspectRatio() == EAspectRatio16x9) {
        hbmInfo.adjust.x = WIDE_ADJUST;
    } else {
        hbmInfo.adjust.x = 1.0f;
    }
    hbmInfo.adjust.y = 1.0f;
    hbmInfo.frameDelta = sTvmode == VI_PAL ? PAL_FRAME_DELTA : FRAME_DELTA;
}

// The frame time is unused; the library advances by `frameDelta` instead.
void HomeButton::Update(float) {
    if (!isShown) {
        return;
    }
    WiiSound* sound = WiiSound::Instance();
    for (int i = 0; i < sound->GetPlayerCount(); ++i) {
        sound->GetPlayer(i).soundArchivePlayer.Update();
    }

    WiiInput* input = WiiInput::Instance();
    // Reads no more channels than both the input layer and the library's table hold.
    const int controllers = input->GetMaxControllers() < CONTROLLERS ? input->GetMaxControllers() : CONTROLLERS;
    for (int channel = 0; channel < controllers; ++channel) {
        u32 padType = input->GetPadTypeRaw(channel);
        const s32 probe = input->GetProbeResultRaw(channel);
        // `fresh` counts the new samples. Only a positive count replaces the last good state, with
        // the newest sample in slot 0.
        const s32 fresh = input->GetKPADStatusRaw(channel, sKpads[channel], SAMPLES);
        if (fresh > 0) {
            sKpadLast[channel] = sKpads[channel][0];
        }
        // The library is told a classic controller is a plain remote.
        if (padType == WPAD_DEV_CLASSIC) {
            padType = WPAD_DEV_CORE;
        }
        HBMKPadData& remote = conData.wiiCon[channel];
        // On a transient probe the remote keeps its last good state. On any other error the
        // library gets no data for that channel and its cursor keeps its place.
        if (IsTransientProbe(probe)) {
            sKpads[channel][0] = sKpadLast[channel];
        } else if (probe != WPAD_ERR_NONE) {
            remote.kpad = nullptr;
            continue;
        }
        remote.kpad = &sKpads[channel][0];
        remote.use_devtype = padType;
        // The cursor moves only while the pointer sees the sensor bar, so it stays where it was
        // when pointing is lost.
        if (sKpads[channel][0].dpdValid > 0) {
            remote.pos.x = sKpads[channel][0].pos.x;
            remote.pos.y = sKpads[channel][0].pos.y;
        }
    }

    HBMUpdateSound();
    // While HBMCalc answers negative the menu stays open, and the next Update feeds it again.
    if (HBMCalc(&conData) < 0) {
        return;
    }
    const int button = HBMGetSelectBtnNum();
    OSReport("HBM %d\n", button);
    OSReport("HBM Reassigned:%d\n", HBMIsReassignedControllers());
    // Only the Home button restores the game's rumble, pointing and controller count. The two menu
    // choices leave `exitCode` for the caller and stop the first remote's motor.
    switch (button) {
        case HBM_SELECT_HOMEBTN:
            GetGameHooks().EnableRumble(true);
            if (!input->IsPointerEnabled(0)) {
                OSReport("DisableKPAD\n");
                KPADDisableDPD(0);
            }
            input->SetMaxActiveControllers(controllerCount);
            break;
        case HBM_SELECT_BTN1:
            OSReport("HBM Return to WiiMenu.\n");
            input->DisableMotor(0);
            exitCode = EXIT_MENU;
            break;
        case HBM_SELECT_BTN2:
            OSReport("HBM Reset.\n");
            input->DisableMotor(0);
            exitCode = EXIT_RESET;
            break;
        default: break;
    }
    // Every choice closes the menu and deletes the library's state, so only a new Show opens it
    // again.
    isShown = false;
    HBMDelete();
    HBMDeleteSound();
}

// Draws with identity world and view matrices under an orthographic projection the size of the
// frame, e.g. 832 by 456 at 16:9. The game's matrices are pushed first and popped after.
void HomeButton::Render() {
    if (!isShown || !GraphicsManager::HasInstance()) {
        return;
    }
    GraphicsManager* graphics = GraphicsManager::Instance();
    for (int stack = MATRIXSTACK_WORLD; stack < MATRIXSTACK_COUNT; ++stack) {
        graphics->PushMatrix(static_cast<MatrixStack>(stack));
        graphics->SetMatrix(Matrix4::IDENTITY, static_cast<MatrixStack>(stack));
    }
    const float halfWidth =
        CommonSettings::GetAspectRatio() == EAspectRatio16x9 ? FRAME_HALF_WIDTH_16X9 : FRAME_HALF_WIDTH_4X3;
    graphics->SetMatrix(Matrix4::CreateOrthogonal(2.0f * halfWidth, 2.0f * FRAME_HALF_HEIGHT, 0.0f, 500.0f),
                        MATRIXSTACK_PROJECTION);
    graphics->ApplyMatrices();

    // Sets up untextured, vertex-coloured quads with 2D float positions, one colour stage, no
    // blending and depth testing, before the library draws.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, GX_LIGHT_NULL, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO, GX_LO_CLEAR);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCurrentMtx(GX_PNMTX0);

    HBMDraw();
    GXFlush();

    for (int stack = MATRIXSTACK_WORLD; stack < MATRIXSTACK_COUNT; ++stack) {
        graphics->PopMatrix(static_cast<MatrixStack>(stack));
    }
    // The device is marked lost because the GX state set here does not pass through it.
    if (RenderDevice* device = graphics->GetRenderDevice()) {
        device->SetLost(true);
    }
    // Turns off indirect texturing on every stage, so the game's drawing does not inherit the
    // library's settings.
    GXSetNumIndStages(0);
    for (int stage = 0; stage < GX_MAX_TEVSTAGE; ++stage) {
        GXSetTevDirect(static_cast<GXTevStageID>(stage));
    }
    for (int stage = 0; stage < GX_MAX_INDTEXSTAGE; ++stage) {
        GXSetIndTexCoordScale(static_cast<GXIndTexStageID>(stage), GX_ITS_1, GX_ITS_1);
    }
}

// Does nothing while the menu is closed.
void HomeButton::FadeOut() {
    if (isShown) {
        HBMStartBlackOut();
    }
}

// Menu sound events are ignored, and every event answers 0.
int HomeButton::SoundCallback(int, int) { return 0; }
