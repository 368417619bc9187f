#include "Console/SC.h"

#include "Console/Host.h"

u8 SCGetLanguage() { return HostGetConfig().systemLanguage; }
