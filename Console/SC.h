#pragma once
// System configuration of the console stand-in: the console's settings as the
// host configuration gives them.

#include "Console/Types.h"

constexpr u8 SC_LANG_JAPANESE = 0;
constexpr u8 SC_LANG_ENGLISH = 1;
constexpr u8 SC_LANG_GERMAN = 2;
constexpr u8 SC_LANG_FRENCH = 3;
constexpr u8 SC_LANG_SPANISH = 4;
constexpr u8 SC_LANG_ITALIAN = 5;
constexpr u8 SC_LANG_DUTCH = 6;
constexpr u8 SC_LANG_SIMP_CHINESE = 7;
constexpr u8 SC_LANG_TRAD_CHINESE = 8;
constexpr u8 SC_LANG_KOREAN = 9;

constexpr u8 SC_ASPECT_RATIO_4x3 = 0;
constexpr u8 SC_ASPECT_RATIO_16x9 = 1;

constexpr u8 SC_EURGB60_MODE_OFF = 0;
constexpr u8 SC_EURGB60_MODE_ON = 1;

constexpr u8 SC_PROGRESSIVE_MODE_OFF = 0;
constexpr u8 SC_PROGRESSIVE_MODE_ON = 1;

constexpr u8 SC_SOUND_MODE_MONO = 0;
constexpr u8 SC_SOUND_MODE_STEREO = 1;
constexpr u8 SC_SOUND_MODE_SURROUND = 2;

u8 SCGetLanguage();
// The television's shape chosen in the console's settings.
u8 SCGetAspectRatio();
// Whether a PAL television is to be driven at 60 Hz.
u8 SCGetEuRgb60Mode();
// Whether progressive scan was chosen.
u8 SCGetProgressiveMode();
// The sound output chosen in the console's settings (the host configuration
// may hold any value, as a damaged setting would).
u8 SCGetSoundMode();
