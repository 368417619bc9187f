#pragma once
// Cases that run the program's own frame loop with the test scene as its
// start state: the sample disc's start-up folders on the case's disc, the
// start state switched to "SceneHost", and the host's set-up and the main
// loop's requests cleared afterwards.

#include <fstream>
#include <sstream>
#include <string>

#include "GameTest.h"
#include "Library/Main/wii/WiiMain.h"
#include "SceneHost.h"

class SceneRunTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ResetMainRequests();
        for (const char* folder : {"common", "common/settings", "common/misc/fonts", "common/misc/fonts/Textures",
                                   "common/misc_textures", "common/hud_textures", "common/Sfx", "wii", "wii/Sound"}) {
            UseSampleDisc(folder);
        }
        std::string config = ReadSampleDiscFile("common/config.xml");
        config.replace(config.find("StrapReminderState"), 18, SceneHost::NAME);
        disc.Write("common/config.xml", config);
    }
    void TearDown() override {
        SceneHost::ResetSetup();
        ResetMainRequests();
        GameTest::TearDown();
    }

    // A controller script of tests/play, whole.
    static std::string Script(const char* name) {
        std::ifstream in(std::string(ZORVELLO_FIXTURES) + "/../play/" + name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};
