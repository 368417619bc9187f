// The executable: reads the host's command line into the console stand-in,
// runs the program and turns the way it ended into an exit status.

#include <cstdio>
#include <string>

#include "Console/Host/Host.h"
#include "Console/Host/HostOptions.h"
#include "Console/Host/KPADHost.h"
#include "Console/KPAD.h"
#include "Console/OS.h"
#include "Library/Main/wii/WiiMain.h"

// Returns HOST_EXIT_USAGE for bad options or a controller script that fails to load, 0 for help,
// and otherwise a status derived from how RunMain ended.
int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    // ParseHostOptions is handed the host configuration as well as options; the script, disc and
    // internal-memory paths below are read from that configuration.
    if (!ParseHostOptions(argc, argv, HostGetConfig(), options, error)) {
        std::fprintf(stderr, "zorvello: %s\n%s", error.c_str(), GetHostUsage());
        return HOST_EXIT_USAGE;
    }
    if (options.showHelp) {
        std::fputs(GetHostUsage(), stdout);
        return 0;
    }
    // A script is optional: only a named one is loaded, and a failure to load it counts as a usage
    // error.
    if (!HostGetConfig().controllerScript.empty()) {
        std::string scriptError;
        if (!HostLoadControllerScript(HostGetConfig().controllerScript, scriptError)) {
            std::fprintf(stderr, "zorvello: %s\n", scriptError.c_str());
            return HOST_EXIT_USAGE;
        }
    }
    OSReport("zorvello: disc %s, internal memory %s\n", HostGetConfig().discRoot.c_str(),
             HostGetConfig().nandRoot.c_str());

    // options.frames is the frame budget; any negative value runs without limit.
    const MainRunResult result = RunMain(options.frames);
    switch (result) {
        case MAINRUN_FRAMES_DONE:
            OSReport("zorvello: ran the %d frames asked for\n", options.frames);
            return HOST_EXIT_FRAMES_DONE;
        case MAINRUN_PROGRAM_STOPPED:
            OSReport("zorvello: the main program shut itself down; see the errors above\n");
            return HOST_EXIT_PROGRAM_STOPPED;
        case MAINRUN_FATAL:
            OSReport("zorvello: the console stopped with a fatal error: %s\n", HostGetFatalText().c_str());
            return HOST_EXIT_FATAL;
        case MAINRUN_HANDED_BACK:
            break;
    }
    // Reached only for MAINRUN_HANDED_BACK; the status then comes from the host's record of how
    // the console was left.
    OSReport("zorvello: the console was handed back (%s)\n", HostGetEndingName(HostGetEnding()));
    return GetHostExitStatus(HostGetEnding());
}
