#include "Console/SC.h"

#include "Console/Host.h"

u8 SCGetLanguage() { return HostGetConfig().systemLanguage; }

u8 SCGetAspectRatio() { return HostGetConfig().wideScreen ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3; }
