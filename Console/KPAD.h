#pragma once
// The remote controller stand-in, high level: buffered samples with buttons,
// pointer, acceleration and the Nunchuk's stick.

#include "Console/WPAD.h"

// Button masks as the samples carry them.
constexpr u32 KPAD_BUTTON_LEFT = 0x0001;
constexpr u32 KPAD_BUTTON_RIGHT = 0x0002;
constexpr u32 KPAD_BUTTON_DOWN = 0x0004;
constexpr u32 KPAD_BUTTON_UP = 0x0008;
constexpr u32 KPAD_BUTTON_PLUS = 0x0010;
constexpr u32 KPAD_BUTTON_2 = 0x0100;
constexpr u32 KPAD_BUTTON_1 = 0x0200;
constexpr u32 KPAD_BUTTON_B = 0x0400;
constexpr u32 KPAD_BUTTON_A = 0x0800;
constexpr u32 KPAD_BUTTON_MINUS = 0x1000;
constexpr u32 KPAD_BUTTON_Z = 0x2000;
constexpr u32 KPAD_BUTTON_C = 0x4000;
constexpr u32 KPAD_BUTTON_HOME = 0x8000;

constexpr u32 KPAD_MAX_READ_BUFS = 16;

struct KPADVec2 {
    f32 x;
    f32 y;
};

struct KPADVec3 {
    f32 x;
    f32 y;
    f32 z;
};

// The Nunchuk's part of a sample.
struct KPADNunchukStatus {
    KPADVec2 stick;
    KPADVec3 acc;
};

// One sample of one remote.
struct KPADStatus {
    u32 hold;     // buttons down
    u32 trig;     // newly pressed since the previous sample
    u32 release;  // newly released since the previous sample
    KPADVec3 acc;
    KPADVec2 pos;   // pointer, -1 to 1 on both axes
    s8 dpdValid;    // the pointer is on the screen
    u8 devType;
    s8 wpadErr;
    u8 dataFormat;
    KPADNunchukStatus nunchuk;
};

// The raw form of a sample.
struct WPADUnifiedStatus {
    u16 buttons;
    s16 accX, accY, accZ;
    u8 devType;
    s8 err;
    u8 fmt;
};

typedef void (*KPADControlDpdCallback)(s32 channel, s32 reason);

void KPADInit();
void KPADReset();
// Reads the samples since the last read, newest first; the count, or 0.
s32 KPADRead(s32 channel, KPADStatus* samples, u32 length);
void KPADSetControlDpdCallback(s32 channel, KPADControlDpdCallback callback);
void KPADEnableDPD(s32 channel);
void KPADDisableDPD(s32 channel);
void KPADEnableAimingMode(s32 channel);
void KPADDisableAimingMode(s32 channel);
void KPADEnableStickCrossClamp();
void KPADDisableStickCrossClamp();
void KPADSetNunchukStickClamp(s8 minimum, s8 maximum);
void KPADGetUnifiedWpadStatus(s32 channel, WPADUnifiedStatus* destination, u32 count);
