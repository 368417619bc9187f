#pragma once
// Host controls and inspection of the Home-button menu stand-in, for tests and the
// executable; the program's libraries call only Console/HBM.h.

#include <string>
#include <vector>

#include "Console/HBM.h"
#include "Console/Host/HostMemory.h"

enum HostHBMPhase {
    HOST_HBM_NONE = 0,   // not created
    HOST_HBM_CREATED,
    HOST_HBM_OPENING,
    HOST_HBM_SHOWN,
    HOST_HBM_CLOSING,
    HOST_HBM_BLACKOUT,
    HOST_HBM_FINISHED,
};

struct HostHBMButton {
    int number;
    f32 left, top, width, height;  // in the layout's frame
    HostString label;              // in the region's language
};
typedef HostVector<HostHBMButton> HostHBMButtons;

HostHBMPhase HostHBMGetPhase();
// The menu takes this button at its next calculation once it is shown.
void HostHBMSelect(int button);
const HostHBMButtons& HostHBMGetButtons();
// The button under the first remote's pointer, or -1.
int HostHBMGetHovered();
// The set-up record of the last HBMCreate, and the adjust flag.
const HBMDataInfo& HostHBMGetDataInfo();
bool HostHBMGetAdjustFlag();
// The names of the last sounds the menu started, oldest first; HBMUpdateSound calls.
constexpr size_t HOST_HBM_PLAYED_LIMIT = 64;
std::vector<std::string> HostHBMGetPlayedSounds();
u32 HostHBMGetSoundUpdates();
// Menus created since the reset.
int HostHBMGetCreateCount();
void HostResetHBM();
