/*
 * Each setting is read from the host configuration on every call; aspect ratio, EuRGB60 and
 * progressive scan turn a host boolean into the console's constants.
 */
#include "Console/SC.h"

#include "Console/Host/Host.h"

u8 SCGetLanguage() { return HostGetConfig().systemLanguage; }

u8 SCGetAspectRatio() { return HostGetConfig().wideScreen ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3; }

u8 SCGetEuRgb60Mode() { return HostGetConfig().euRgb60 ? SC_EURGB60_MODE_ON : SC_EURGB60_MODE_OFF; }

u8 SCGetProgressiveMode() {
    return HostGetConfig().progressiveScan ? SC_PROGRESSIVE_MODE_ON : SC_PROGRESSIVE_MODE_OFF;
}

u8 SCGetSoundMode() { return HostGetConfig().soundMode; }
