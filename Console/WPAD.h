#pragma once
// The remote controller stand-in, low level: probing channels, rumble motors,
// disconnecting, the library's memory, the console's rumble setting.

#include "Console/Types.h"

constexpr s32 WPAD_MAX_CONTROLLERS = 4;

// Probe results.
constexpr s32 WPAD_ERR_NONE = 0;
constexpr s32 WPAD_ERR_NO_CONTROLLER = -1;
constexpr s32 WPAD_ERR_BUSY = -2;
constexpr s32 WPAD_ERR_TRANSFER = -3;

// Device types: what is plugged into the remote.
constexpr u32 WPAD_DEV_CORE = 0;
constexpr u32 WPAD_DEV_NUNCHUK = 1;
constexpr u32 WPAD_DEV_CLASSIC = 2;
constexpr u32 WPAD_DEV_FUTURE = 251;
constexpr u32 WPAD_DEV_NOT_SUPPORTED = 252;
constexpr u32 WPAD_DEV_NOT_FOUND = 253;
constexpr u32 WPAD_DEV_UNKNOWN = 255;

// Sample data formats; 3 to 5 carry the Nunchuk's state.
constexpr u8 WPAD_FMT_CORE_BTN = 0;
constexpr u8 WPAD_FMT_CORE_BTN_ACC = 1;
constexpr u8 WPAD_FMT_CORE_BTN_ACC_DPD = 2;
constexpr u8 WPAD_FMT_NUNCHUK_BTN = 3;
constexpr u8 WPAD_FMT_NUNCHUK_BTN_ACC = 4;
constexpr u8 WPAD_FMT_NUNCHUK_BTN_ACC_DPD = 5;

constexpr u32 WPAD_MOTOR_STOP = 0;
constexpr u32 WPAD_MOTOR_RUMBLE = 1;

// Bytes of work memory the library takes from the registered allocator.
constexpr u32 WPAD_WORK_MEMORY_SIZE = 4096;

typedef void* (*WPADAlloc)(u32 size);
typedef void (*WPADFree)(void* block);

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);
s32 WPADProbe(s32 channel, u32* deviceType);
void WPADDisconnect(s32 channel);
void WPADControlMotor(s32 channel, u32 command);
BOOL WPADIsMotorEnabled();
void WPADShutdown();
