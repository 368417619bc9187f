/*
 * Checks that `ParseHostOptions` fills `HostConfig` and `HostOptions` from a command line, applies
 * defaults when options are absent, and refuses bad lines with an error message. It also checks
 * that every `HostEnding` maps to its own exit status, with `HOST_ENDING_NONE` mapping to 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/SC.h"
#include "Console/Host/HostOptions.h"

namespace {

struct Parsed {
    bool ok;
    HostConfig config;
    HostOptions options;
    std::string error;
};

// The program name is put in front because the parser receives an argv-style array whose first
// entry is not an option.
Parsed Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "zorvello");
    Parsed parsed{};
    parsed.ok = ParseHostOptions(static_cast<int>(arguments.size()), arguments.data(), parsed.config, parsed.options,
                                 parsed.error);
    return parsed;
}

}  // namespace

TEST(HostOptionsTest, ReadsEveryOption) {
    // "16:9" sets the wide-screen flag and "--pal" selects the PAL video mode.
    const Parsed parsed = Parse({"--disc", "d", "--nand", "n", "--frames", "120", "--input", "pad.txt", "--language",
                                 "german", "--aspect", "16:9", "--pal"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.config.discRoot, "d");
    EXPECT_EQ(parsed.config.nandRoot, "n");
    EXPECT_EQ(parsed.options.frames, 120);
    EXPECT_EQ(parsed.config.controllerScript, "pad.txt");
    EXPECT_EQ(parsed.config.systemLanguage, SC_LANG_GERMAN);
    EXPECT_TRUE(parsed.config.wideScreen);
    EXPECT_EQ(parsed.config.videoMode, HOST_VIDEO_PAL);
}

TEST(HostOptionsTest, DefaultsRunUntilTheProgramEnds) {
    const Parsed parsed = Parse({});
    ASSERT_TRUE(parsed.ok);
    // -1 frames means no frame limit.
    EXPECT_EQ(parsed.options.frames, -1);
    EXPECT_EQ(parsed.config.discRoot, "data/sample-disc");
    EXPECT_FALSE(parsed.config.wideScreen);
    EXPECT_FALSE(parsed.options.showHelp);
    EXPECT_TRUE(Parse({"--help"}).options.showHelp);
}

TEST(HostOptionsTest, RefusesBadCommandLines) {
    // Cases cover a missing value, a negative count, trailing characters, an unknown aspect, an
    // unknown language, an unknown option and a missing path.
    const std::vector<std::vector<const char*>> bad = {
        {"--frames"}, {"--frames", "-3"}, {"--frames", "12x"}, {"--aspect", "5:4"},
        {"--language", "klingon"}, {"--bogus"}, {"--disc"},
    };
    for (const auto& arguments : bad) {
        const Parsed parsed = Parse(arguments);
        EXPECT_FALSE(parsed.ok) << arguments[0];
        EXPECT_FALSE(parsed.error.empty());
    }
}

TEST(HostOptionsTest, EachEndingHasItsOwnStatus) {
    const HostEnding endings[] = {HOST_ENDING_NONE, HOST_ENDING_RESTART, HOST_ENDING_SHUTDOWN,
                                  HOST_ENDING_RETURN_TO_MENU, HOST_ENDING_DATA_MANAGER, HOST_ENDING_FATAL};
    std::vector<int> statuses;
    for (HostEnding ending : endings) {
        const int status = GetHostExitStatus(ending);
        // Each status is compared with all earlier ones, so any two endings that share a status
        // fail.
        for (int seen : statuses) {
            EXPECT_NE(seen, status);
        }
        statuses.push_back(status);
    }
    EXPECT_EQ(GetHostExitStatus(HOST_ENDING_NONE), 0);
}
