/*
 * Tests IntroAction's settings. An empty section keeps the defaults: delay 10, the camera-change
 * command and its parameter. The three keys are read exactly as written, with no range check on
 * the command, they are written back in the order Delay, Command, Parameter, and the class can be
 * made by name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ConsoleTest.h"
#include "Library/Base/Factory.h"
#include "Library/GameElements/IntroAction.h"
#include "SettingsText.h"

namespace {

class IntroActionTest : public ConsoleTest {};

TEST_F(IntroActionTest, AnEmptySectionKeepsTheDefaults) {
    IntroAction action;
    ReadSettings(action, "[IntroAction] \"intro\"\n{\n}\n", "intro");
    EXPECT_EQ(action.delay, 10.0f);
    EXPECT_EQ(action.command, IntroAction::CHANGE_CAMERA);
    EXPECT_STREQ(action.parameter, "Introcam01 1.0");
}

TEST_F(IntroActionTest, KeysAreReadAsTheyStand) {
    IntroAction action;
    ASSERT_TRUE(ReadSettings(
        action, "[IntroAction] \"intro\"\n{\n\"Delay\" 2.5\n\"Command\" 8\n\"Parameter\" \"STRM_KORVAL_INTRO\"\n}\n",
        "intro"));
    EXPECT_EQ(action.delay, 2.5f);
    // The number 8 in the text reads back as the enum value NO_ACTION.
    EXPECT_EQ(action.command, IntroAction::NO_ACTION);
    EXPECT_STREQ(action.parameter, "STRM_KORVAL_INTRO");
    // No range test: a command beyond the list is kept too.
    ReadSettings(action, "[IntroAction] \"intro\"\n{\n\"Command\" 42\n}\n", "intro");
    EXPECT_EQ(action.command, 42);
}

TEST_F(IntroActionTest, WritesItsThreeKeysAndIsMadeByName) {
    IntroAction action;
    EXPECT_EQ(KeysOf(WriteSettings(action, "intro")), "Delay\nCommand\nParameter\n");
    std::unique_ptr<GameElementBase> made(GenericFactory<GameElementBase>::Instance().Create(String("IntroAction"), false));
    ASSERT_NE(dynamic_cast<IntroAction*>(made.get()), nullptr);
    // Update and Render are called only to show that they run on a factory-made action that has
    // read no settings.
    made->Update(1.0f);
    made->Render();
}

}  // namespace
