#include "Console/Host/HostOptions.h"

#include <cstdlib>
#include <cstring>

#include "Console/Host/Host.h"
#include "Console/SC.h"

namespace {

struct LanguageName {
    const char* name;
    u8 code;
};

// Names are compared exactly, so only the lower-case spellings listed here are known; "English" is
// refused.
const LanguageName LANGUAGE_NAMES[] = {
    {"english", SC_LANG_ENGLISH}, {"german", SC_LANG_GERMAN},   {"french", SC_LANG_FRENCH},
    {"spanish", SC_LANG_SPANISH}, {"italian", SC_LANG_ITALIAN}, {"dutch", SC_LANG_DUTCH},
    {"japanese", SC_LANG_JAPANESE},
};

// Takes only a decimal number from 0 to 100000000 with nothing after it: "25" gives 25, while
// "25x" and "-1" fail and leave `frames` as it was.
bool ParseFrames(const char* text, int& frames) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || value < 0 || value > 100000000L) {
        return false;
    }
    frames = static_cast<int>(value);
    return true;
}

}  // namespace

const char* GetHostUsage() {
    return "usage: zorvello [options]\n"
           "  --disc DIR        the disc's root folder (default data/sample-disc)\n"
           "  --nand DIR        the internal memory's root folder (default build/nand)\n"
           "  --frames N        run N frames, then end (default: until the program ends)\n"
           "  --input FILE      controller script driving the remotes\n"
           "  --language NAME   console language: english, german, french, spanish, italian, dutch, japanese\n"
           "  --aspect 4:3|16:9 the console's display setting\n"
           "  --pal             50 Hz television (default 60 Hz)\n"
           "  --help            this text\n";
}

bool ParseHostOptions(int argc, const char* const* argv, HostConfig& config, HostOptions& options,
                      std::string& error) {
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        // Takes the next argument as the option's value and moves `i` past it, so the loop never
        // reads a value as an option; when the option is last, as in "--disc" alone, it sets
        // "missing value after --disc" and fails.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                error = std::string("missing value after ") + option;
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* text = nullptr;
        // Only sets the flag and parsing goes on, so a bad option after --help still fails the
        // whole command line.
        if (std::strcmp(option, "--help") == 0 || std::strcmp(option, "-h") == 0) {
            options.showHelp = true;
        } else if (std::strcmp(option, "--disc") == 0) {
            if (!value(text)) return false;
            config.discRoot = text;
        } else if (std::strcmp(option, "--nand") == 0) {
            if (!value(text)) return false;
            config.nandRoot = text;
        } else if (std::strcmp(option, "--frames") == 0) {
            if (!value(text)) return false;
            if (!ParseFrames(text, options.frames)) {
                error = std::string("bad frame count: ") + text;
                return false;
            }
        } else if (std::strcmp(option, "--input") == 0) {
            if (!value(text)) return false;
            config.controllerScript = text;
        } else if (std::strcmp(option, "--language") == 0) {
            if (!value(text)) return false;
            bool known = false;
            for (const LanguageName& language : LANGUAGE_NAMES) {
                if (std::strcmp(language.name, text) == 0) {
                    config.systemLanguage = language.code;
                    known = true;
                }
            }
            if (!known) {
                error = std::string("unknown language: ") + text;
                return false;
            }
        } else if (std::strcmp(option, "--aspect") == 0) {
            if (!value(text)) return false;
            if (std::strcmp(text, "4:3") == 0) {
                config.wideScreen = false;
            } else if (std::strcmp(text, "16:9") == 0) {
                config.wideScreen = true;
            } else {
                error = std::string("bad aspect ratio: ") + text + " (4:3 or 16:9)";
                return false;
            }
        } else if (std::strcmp(option, "--pal") == 0) {
            // Nothing on the command line sets the mode back to NTSC; without --pal the
            // configuration keeps the mode it already held.
            config.videoMode = HOST_VIDEO_PAL;
        } else {
            error = std::string("unknown option: ") + option;
            return false;
        }
    }
    return true;
}

// Each recorded ending has its own status; a value outside the enumeration falls through to the
// fatal status.
HostExitStatus GetHostExitStatus(HostEnding ending) {
    switch (ending) {
        case HOST_ENDING_NONE: return HOST_EXIT_FRAMES_DONE;
        case HOST_ENDING_RESTART: return HOST_EXIT_RESTART;
        case HOST_ENDING_SHUTDOWN: return HOST_EXIT_SHUTDOWN;
        case HOST_ENDING_RETURN_TO_MENU: return HOST_EXIT_RETURN_TO_MENU;
        case HOST_ENDING_DATA_MANAGER: return HOST_EXIT_DATA_MANAGER;
        case HOST_ENDING_FATAL: return HOST_EXIT_FATAL;
    }
    return HOST_EXIT_FATAL;
}
