/*
 * Tests OverlayMenu's base contract on a bare subclass, and ValidationMenu, a two-button question
 * loaded from the sample settings in two looks, main menu and PDA. The fixture's Ask sets the text
 * ids and look and then opens the menu. Hold feeds pointer input at one point for a span of frames
 * and returns the last Update status. The tests trace how the hovered button grows over the look's
 * scale time while its label fades in at the same rate, how a click answers without closing the
 * menu, and how bad settings, a missing look and a reset are handled.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Hud/Cursor.h"
#include "Game/Text/GameText.h"
#include "Library/Graphics/GameSprite.h"
#include "OverlayTest.h"
#include "Console/Host/GXHost.h"

namespace {

// The main-menu look's buttons as "OverlayMenus.txt" places them.
const Vector2 OPTION_1(336.0f, 360.0f);
// AWAY is a point on neither button.
const Vector2 OPTION_2(464.0f, 360.0f);
const Vector2 AWAY(100.0f, 100.0f);

// The base's contract, on a menu of its own.
class PlainMenu : public OverlayMenu {
public:
    // These overrides do nothing, so only the base class's open, close, opacity and reset
    // behaviour is under test.
    void SetParameters(const std::vector<GameState::ParamEntry>&) override {}
    void Render() override {}
    void Render2d(const Vector2&) override {}
};

class ValidationMenuTest : public OverlayTest {
protected:
    // Asks the quit question in the main-menu look, or without a look.
    void Ask(bool withStyle = true, int option1 = 10003, int option2 = 10004) {
        // The text ids go in as decimal strings, just as a settings file would give them.
        std::vector<GameState::ParamEntry> params = {{"messageTextId", "2004"},
                                                     {"option1TextId", String::Create("%d", option1)},
                                                     {"option2TextId", String::Create("%d", option2)}};
        // Style "0" is the main-menu look; leaving it out makes the menu fall back to that look
        // with a warning.
        if (withStyle) {
            params.emplace_back("style", "0");
        }
        menu->SetParameters(params);
        menu->Open();
    }
    // Frames with the pointer held at a point; the last status.
    OverlayMenu::OverlayMenuStatus Hold(const Vector2& at, float seconds, u32 tapped = 0) {
        // Stays OPEN if the run never steps the menu.
        OverlayMenu::OverlayMenuStatus status = OverlayMenu::OVERLAY_MENU_STATUS_OPEN;
        Run(seconds, [&](float step) {
            // tapped 0 holds the pointer there without pressing anything.
            Input(at, tapped);
            status = menu->Update(step);
        });
        return status;
    }
    // The opacity of the main-menu look's first label, which tracks how far button 1 has grown.
    float Label1() const { return menu->option1[ValidationMenu::STYLE_MAIN_MENU]->opacity; }
};

}  // namespace

TEST(OverlayMenuTest, ANeverOpenedMenuReportsClosedAndOpacityOutlivesOpenButNotReset) {
    PlainMenu plain;
    // A menu that was never opened reports CLOSED, and its opacity starts at 1.
    EXPECT_EQ(plain.Update(0.5f), OverlayMenu::OVERLAY_MENU_STATUS_CLOSED);
    EXPECT_FALSE(plain.isOpen);
    EXPECT_FLOAT_EQ(plain.opacity, 1.0f);
    plain.SetOpacity(0.25f);
    plain.Open();
    EXPECT_EQ(plain.Update(0.5f), OverlayMenu::OVERLAY_MENU_STATUS_OPEN);
    // Opacity set before Open survives the opening; only Reset puts it back to 1.
    EXPECT_FLOAT_EQ(plain.opacity, 0.25f);
    plain.Close();
    EXPECT_EQ(plain.Update(0.5f), OverlayMenu::OVERLAY_MENU_STATUS_CLOSED);
    plain.Open();
    plain.Reset();
    EXPECT_FALSE(plain.isOpen);
    EXPECT_FLOAT_EQ(plain.opacity, 1.0f);
}

TEST_F(ValidationMenuTest, TheSampleSettingsGiveBothLooksTheirSixMembersWithoutAWarning) {
    // Each message is streamed with the whole load log so a failure shows what was logged.
    EXPECT_EQ(loadLog.find("Warning"), std::string::npos) << loadLog;
    EXPECT_EQ(loadLog.find("Failed to load"), std::string::npos) << loadLog;
    EXPECT_EQ(loadLog.find("not found"), std::string::npos) << loadLog;
    Cast* cast = CastManager::Instance()->GetCast(OverlayMenu::CAST_NAME);
    ASSERT_NE(cast, nullptr);
    EXPECT_STREQ(cast->GetPath().CStr(), "<CP>/settings/OverlayMenus.txt");
    // 12 members are six per look; members are named "Look|Member", with the main-menu look first.
    ASSERT_EQ(cast->GetMemberCount(), 12);
    EXPECT_STREQ(cast->GetMember(0)->object->GetName(), "ValidationMenuMainMenu|Message");
    EXPECT_STREQ(cast->GetMember(4)->object->GetName(), "ValidationMenuMainMenu|Option2 Sprite");
    EXPECT_STREQ(cast->GetMember(11)->object->GetName(), "ValidationMenuPDA|Settings");
    EXPECT_EQ(cast->FindMember("ValidationMenuPDA|Option1")->object, menu->option1[ValidationMenu::STYLE_PDA]);
    EXPECT_EQ(menu->option1Sprite[ValidationMenu::STYLE_MAIN_MENU]->GetPosition(), OPTION_1);
    EXPECT_FLOAT_EQ(menu->settings[ValidationMenu::STYLE_PDA].hoverScale, 1.2f);
    EXPECT_FLOAT_EQ(menu->settings[ValidationMenu::STYLE_PDA].scaleTime, 0.2f);

    // The shut-down takes the widgets out of the cast that outlives them.
    SceneOverlay::DestroyStaticOverlayMenus();
    // The cast outlives the menus, so shutting down must remove their widgets from it.
    EXPECT_EQ(cast->GetMemberCount(), 0);
    EXPECT_EQ(SceneOverlay::GetOverlayMenu(SceneOverlay::OVERLAY_MENU_VALIDATION), nullptr);
}

TEST_F(ValidationMenuTest, ParametersChooseTextsAndALookAndTheRestIsIgnored) {
    // The unknown key "colour" is ignored, and the missing option2TextId stays 0.
    menu->SetParameters({{"messageTextId", "2005"}, {"option1TextId", "10003"}, {"style", "1"}, {"colour", "9"}});
    EXPECT_EQ(menu->messageTextId, 2005);
    EXPECT_EQ(menu->option1TextId, 10003);
    EXPECT_EQ(menu->option2TextId, 0);
    EXPECT_EQ(menu->style, ValidationMenu::STYLE_PDA);
    menu->Open();
    EXPECT_STREQ(menu->message[ValidationMenu::STYLE_PDA]->text.CStr(), "Do you want to leave this task and return?");
    EXPECT_STREQ(menu->option1[ValidationMenu::STYLE_PDA]->text.CStr(), "Yes");
    // A new question starts from nothing: an unknown look is no look.
    menu->SetParameters({{"style", "2"}});
    // Each SetParameters call starts over: values from the earlier call are cleared, and style "2"
    // matches no look.
    EXPECT_EQ(menu->style, ValidationMenu::STYLE_NONE);
    EXPECT_EQ(menu->messageTextId, 0);
    EXPECT_EQ(menu->option1TextId, 0);
}

TEST_F(ValidationMenuTest, AButtonGrowsInTheScaleTimeAndShrinksBackWithItsLabel) {
    Ask();
    Reports();
    // The label starts hidden until its button is hovered.
    EXPECT_FLOAT_EQ(Label1(), 0.0f);
    Hold(OPTION_1, 0.1f);
    EXPECT_NEAR(menu->option1Scale, 1.1f, 1e-4f);
    // With scale 1 to 1.2 over 0.2 s, 0.1 s gives 1 + 0.2 × 0.1 / 0.2 = 1.1, and the label's
    // opacity is the same fraction, (1.1 − 1) / (1.2 − 1) = 0.5.
    EXPECT_NEAR(Label1(), 0.5f, 1e-3f);
    Hold(OPTION_1, 0.1f);
    EXPECT_NEAR(menu->option1Scale, 1.2f, 1e-5f);
    EXPECT_NEAR(Label1(), 1.0f, 1e-4f);
    EXPECT_EQ(menu->option1Sprite[ValidationMenu::STYLE_MAIN_MENU]->GetScale(), Vector2(menu->option1Scale, menu->option1Scale));
    Hold(OPTION_1, 0.5f);
    // Holding the pointer longer clamps the scale at the hover scale.
    EXPECT_FLOAT_EQ(menu->option1Scale, 1.2f);  // never beyond
    EXPECT_FLOAT_EQ(menu->option2Scale, 1.0f);
    // The cursor shows frame 1 while over a button and frame 0 elsewhere.
    EXPECT_EQ(Cursor::Instance()->GetFrame(), 1);

    Hold(AWAY, 0.1f);
    // Shrinking runs at the same rate, so 0.1 s away takes the button back from 1.2 to 1.1.
    EXPECT_NEAR(menu->option1Scale, 1.1f, 1e-4f);
    EXPECT_EQ(menu->hoveredOption, ValidationMenu::OPTION_NONE);
    EXPECT_EQ(Cursor::Instance()->GetFrame(), 0);
    Hold(AWAY, 0.1f);
    EXPECT_NEAR(menu->option1Scale, 1.0f, 1e-5f);
    EXPECT_NEAR(Label1(), 0.0f, 1e-4f);
    // The host's opacity scales the labels too.
    Hold(OPTION_1, 0.2f);
    menu->SetOpacity(0.5f);
    // The label's own opacity of 1 is multiplied by the host's opacity, 0.5.
    EXPECT_NEAR(Label1(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(menu->message[ValidationMenu::STYLE_MAIN_MENU]->opacity, 0.5f);
    // Hovering alone never answers.
    EXPECT_EQ(menu->lastResult, ValidationMenu::OPTION_NONE);
}

TEST_F(ValidationMenuTest, MovingFromOneButtonToTheOtherRumblesAgainAndKeepsTheHoverFrame) {
    ForceFeedback* rumble = ForceFeedback::Instance();
    Ask();
    Hold(OPTION_1, FRAME);
    EXPECT_EQ(rumble->GetActiveRumbles().size(), 1u);
    // A 0.2 s update lets the first rumble end, so later checks see only new rumbles.
    rumble->Update(0.2f);
    ASSERT_TRUE(rumble->GetActiveRumbles().empty());
    Hold(OPTION_1, 0.1f);
    EXPECT_TRUE(rumble->GetActiveRumbles().empty());  // still over it: no new rumble
    Hold(OPTION_2, FRAME);
    EXPECT_EQ(rumble->GetActiveRumbles().size(), 1u);
    EXPECT_EQ(menu->hoveredOption, ValidationMenu::OPTION_2);
    // The hover frame stays 1 while the pointer moves straight from one button to the other.
    EXPECT_EQ(Cursor::Instance()->GetFrame(), 1);
}

TEST_F(ValidationMenuTest, AClickAnswersEvenWithoutALabelAndOnlyTheFirstResetsTheCursor) {
    struct Case {
        int option1;
        int option2;
        Vector2 at;
        ValidationMenu::Option answer;
        int cursorFrame;
    } cases[] = {
        {10003, 10004, OPTION_1, ValidationMenu::OPTION_1, 0},
        {ValidationMenu::UNUSED_OPTION, 10004, OPTION_1, ValidationMenu::OPTION_1, 0},
        {10003, ValidationMenu::UNUSED_OPTION, OPTION_2, ValidationMenu::OPTION_2, 1},
    };
    for (const Case& c : cases) {
        Ask(true, c.option1, c.option2);
        // 0.1 s of hovering without a press leaves the menu open.
        EXPECT_EQ(Hold(c.at, 0.1f), OverlayMenu::OVERLAY_MENU_STATUS_OPEN);
        // UNUSED_OPTION removes only the label, so the button still takes the click; answering
        // option 1 sets the cursor back to frame 0, while answering option 2 leaves frame 1.
        EXPECT_EQ(Hold(c.at, FRAME, KPAD_BUTTON_A), OverlayMenu::OVERLAY_MENU_STATUS_CLOSED);
        EXPECT_EQ(menu->lastResult, c.answer);
        EXPECT_EQ(Cursor::Instance()->GetFrame(), c.cursorFrame);
        // The menu stays open for its host to close.
        EXPECT_TRUE(menu->isOpen);
        // Closing is the host's job, and the hold away then gives the button more than its 0.2 s
        // scale time to shrink before the next case asks again.
        menu->Close();
        Hold(AWAY, 0.3f);
    }
    // A click beside the buttons answers nothing.
    Ask();
    // A press off both buttons keeps the menu open with no result.
    EXPECT_EQ(Hold(AWAY, FRAME, KPAD_BUTTON_A), OverlayMenu::OVERLAY_MENU_STATUS_OPEN);
    EXPECT_EQ(menu->lastResult, ValidationMenu::OPTION_NONE);
}

TEST_F(ValidationMenuTest, WithoutALookTheMainMenusIsUsedWithOneWarningPerOpening) {
    Reports();
    for (int opening = 1; opening <= 2; ++opening) {
        Ask(false);
        // With no style given, the main-menu look is chosen, and its scales still reach 1.2.
        EXPECT_EQ(menu->style, ValidationMenu::STYLE_MAIN_MENU);
        Hold(OPTION_1, 0.2f);
        EXPECT_NEAR(menu->option1Scale, 1.2f, 1e-5f);
        // The warning is logged once for each opening that lacks a look, not once per frame.
        EXPECT_EQ(Count(Reports(), "Style not set, using default style: MainMenu"), 1) << opening;
    }
    // Opened again without new parameters the look is kept, silently.
    menu->Open();
    // Open without new parameters keeps the look chosen before and logs no warning.
    EXPECT_EQ(Count(Reports(), "Style not set"), 0);
}

TEST_F(ValidationMenuTest, SettingsWithoutUsableScalesStillDrawAndAnswer) {
    // The settings start without a file's values; a hover scale of 1 and a
    // scale time not above 0 would divide by zero.
    const struct {
        // Each case lists the settings text to read and the values expected after the read; the
        // last case is the only one whose values replace the defaults.
        const char* text;
        float hoverScale;
        float scaleTime;
    } cases[] = {
        {"", 1.2f, 0.2f},
        {"    \"Hover Scale\" 1\n    \"Scale Time\" 0\n", 1.2f, 0.2f},
        {"    \"Hover Scale\" 1.0000001\n    \"Scale Time\" -0.5\n", 1.2f, 0.2f},
        {"    \"Hover Scale\" 1.5\n    \"Scale Time\" 0.5\n", 1.5f, 0.5f},
    };
    for (const auto& c : cases) {
        ValidationMenu::Settings& settings = menu->settings[ValidationMenu::STYLE_MAIN_MENU];
        // Restores the defaults so that no value carries over from the case before.
        settings = ValidationMenu::Settings();
        // The case's lines are wrapped in a settings block named "S".
        ReadSettings(settings, std::string("[ValidationMenu::Settings] \"S\"\n{\n") + c.text + "}\n", "S");
        EXPECT_FLOAT_EQ(settings.hoverScale, c.hoverScale) << c.text;
        EXPECT_FLOAT_EQ(settings.scaleTime, c.scaleTime) << c.text;
        Ask();
        // Holding for exactly the scale time must reach the hover scale, with the label at full
        // opacity.
        Hold(OPTION_1, c.scaleTime);
        EXPECT_NEAR(menu->option1Scale, c.hoverScale, 1e-4f) << c.text;
        EXPECT_NEAR(Label1(), 1.0f, 1e-3f) << c.text;
        // The number of recorded draws before rendering; the menu must add to it.
        const size_t before = HostGXGetDraws().size();
        SpriteManager::Instance()->BeginRender();
        menu->Render2d(Vector2(0.0f, 0.0f));
        SpriteManager::Instance()->EndRender();
        EXPECT_GT(HostGXGetDraws().size(), before) << c.text;
        EXPECT_EQ(Hold(OPTION_1, FRAME, KPAD_BUTTON_A), OverlayMenu::OVERLAY_MENU_STATUS_CLOSED) << c.text;
        EXPECT_EQ(menu->lastResult, ValidationMenu::OPTION_1);
        // 0.6 s is more than the largest scale time among the cases.
        Hold(AWAY, 0.6f);
    }
}

TEST_F(ValidationMenuTest, ResettingTheMenusClosesAnOpenOneAndForgetsItsQuestion) {
    Ask();
    Hold(OPTION_1, 0.1f);
    menu->SetOpacity(0.3f);
    // The reset closes the open menu, sets opacity back to 1, and forgets the question's text ids,
    // the hover and the scale.
    SceneOverlay::ResetOverlayMenus();
    EXPECT_FALSE(menu->isOpen);
    EXPECT_FLOAT_EQ(menu->opacity, 1.0f);
    EXPECT_EQ(menu->messageTextId, 0);
    EXPECT_EQ(menu->hoveredOption, ValidationMenu::OPTION_NONE);
    EXPECT_FLOAT_EQ(menu->option1Scale, 1.0f);
    // After the reset the menu reports CLOSED, as one never opened does.
    EXPECT_EQ(menu->Update(FRAME), OverlayMenu::OVERLAY_MENU_STATUS_CLOSED);
}
