#pragma once
// The executable's command line: where the disc and internal memory live on
// this host, how many frames to run and what the console's settings say.

#include <string>

#include "Console/Host/Host.h"

struct HostOptions {
    int frames = -1;  // -1: run until the program ends itself
    bool showHelp = false;
};

// Exit statuses of the executable, one per way a run can end.
enum HostExitStatus {
    HOST_EXIT_FRAMES_DONE = 0,
    HOST_EXIT_STARTUP_FAILED = 1,
    HOST_EXIT_USAGE = 2,
    HOST_EXIT_PROGRAM_STOPPED = 3,
    HOST_EXIT_RESTART = 10,
    HOST_EXIT_SHUTDOWN = 11,
    HOST_EXIT_RETURN_TO_MENU = 12,
    HOST_EXIT_DATA_MANAGER = 13,
    HOST_EXIT_FATAL = 20,
};

// Fills the configuration and options; false with a message on a bad command line.
bool ParseHostOptions(int argc, const char* const* argv, HostConfig& config, HostOptions& options,
                      std::string& error);
const char* GetHostUsage();
HostExitStatus GetHostExitStatus(HostEnding ending);
