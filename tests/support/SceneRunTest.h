#pragma once
// Base fixture of the runs of the program's own frame loop over the test
// scene: the sample disc's start-up files on the test's disc, the test scene
// (SceneHost) as the start state in place of the wrist-strap reminder, and
// the test scene's statics and the main loop's requests put back afterwards.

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
        SceneHost::activeItems.clear();
        SceneHost::onUpdate = nullptr;
        SceneHost::inMiniGame = false;
        ResetMainRequests();
        GameTest::TearDown();
    }

    // A controller script of tests/play/, whole.
    static std::string Script(const char* name) {
        std::ifstream in(std::string(ZORVELLO_FIXTURES) + "/../play/" + name);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};
