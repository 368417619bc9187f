// Controller scripts: read, then played over ten seconds of the console's clock.

#include <string>

#include "Console/Host/KPADHost.h"
#include "Console/Host/OSHost.h"
#include "Console/KPAD.h"
#include "Console/OS.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(ControllerScript) {
    FuzzHost host;
    std::string error;
    // The input is read as script text; when the script fails to load, the run ends and the error
    // text goes unused.
    if (!HostLoadControllerScriptText(std::string(reinterpret_cast<const char*>(data), size), error)) {
        return;
    }
    KPADStatus status[16];
    // 100 steps of 100 ms make ten seconds. Each step advances the clock before running the
    // script, then reads up to 16 statuses from each of channels 0 to 3.
    for (int step = 0; step < 100; ++step) {
        HostAdvanceClock(OSMillisecondsToTicks(100));
        HostRunControllerScript();
        for (s32 channel = 0; channel < 4; ++channel) {
            KPADRead(channel, status, 16);
        }
    }
    HostClearControllerScript();
}
