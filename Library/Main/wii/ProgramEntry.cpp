// The executable: reads the host's command line into the console stand-in,
// runs the program and turns the way it ended into an exit status.

#include <cstdio>
#include <string>

#include "Console/Host.h"
#include "Console/OS.h"
#include "Library/Main/wii/HostOptions.h"

int main(int argc, char** argv) {
    HostOptions options;
    std::string error;
    if (!ParseHostOptions(argc, argv, HostGetConfig(), options, error)) {
        std::fprintf(stderr, "zorvello: %s\n%s", error.c_str(), GetHostUsage());
        return HOST_EXIT_USAGE;
    }
    if (options.showHelp) {
        std::fputs(GetHostUsage(), stdout);
        return 0;
    }
    OSReport("zorvello: disc %s, internal memory %s\n", HostGetConfig().discRoot.c_str(),
             HostGetConfig().nandRoot.c_str());
    OSReport("zorvello: the frame loop is not part of this build yet\n");
    return GetHostExitStatus(HostGetEnding());
}
