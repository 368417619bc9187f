/*
 * Each read clears all four controller records and marks every one as having no controller, so the
 * returned channel mask is always zero.
 */
#include "Console/PAD.h"

#include <cstring>

BOOL PADInit() { return TRUE; }

u32 PADRead(PADStatus* status) {
    if (!status) {
        return 0;
    }
    for (int i = 0; i < PAD_MAX_CONTROLLERS; ++i) {
        std::memset(&status[i], 0, sizeof(PADStatus));
        status[i].err = PAD_ERR_NO_CONTROLLER;
    }
    return 0;
}
