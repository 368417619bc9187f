/*
 * Tests the start-up slide shows, the strap reminder and the logos, on the host-emulated console
 * with the sample disc. Start sets the display aspect and system language in the host config,
 * starts graphics and input, and adds the disc's start-up data file. The tests cover how the
 * states pick their slide pictures by language and aspect, how the logos fade in and out, how the
 * reminder waits for the loading screen and when it may be skipped.
 */
#include <gtest/gtest.h>

#include <string>

#include "Console/Host/Host.h"
#include "Console/Host/WPADHost.h"
#include "Console/KPAD.h"
#include "Game/Hud/Cursor.h"
#include "Game/Input/InputMapperGame.h"
#include "Game/LoadingScreen.h"
#include "Game/SlideShowState.h"
#include "GameTest.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Texture.h"
#include "Library/Input/InputController.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Main/MainProgram.h"

namespace {

class SlideShowStateTest : public GameTest {
protected:
    // The aspect and language are written into the config before graphics and input are started.
    void Start(bool wide, u8 language = 1) {
        HostGetConfig().wideScreen = wide;
        HostGetConfig().systemLanguage = language;
        ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
        WiiInput::Instance()->Init();
        UseSampleDisc("wii");
        FileSystem::Instance()->AddDataFile("<PP>/Startup.dat", FileSystem::LOAD_DATAFILE_NORMAL);
    }
};

}  // namespace

TEST_F(SlideShowStateTest, TheReminderShowsFourSlidesOfFiveSecondsInTheConsolesLanguage) {
    Start(false, 2);
    StrapReminderState reminder;
    const std::vector<SlideShowState::SlideData>& slides = reminder.GetSlides();
    // The reminder shows four slides; the language picks the picture names, here German for
    // language 2.
    ASSERT_EQ(slides.size(), 4u);
    EXPECT_STREQ(slides[0].texturePath.CStr(), "<CP>/StrapReminder/eu/strapA_640x480_German.tga");
    EXPECT_STREQ(slides[3].texturePath.CStr(), "<CP>/StrapReminder/eu/strapB_640x480_German.tga");
    EXPECT_FLOAT_EQ(slides[1].showTime, 5.0f);
    EXPECT_EQ(slides[1].fadeTime, 0.0f);
    // No pointer is enabled for the first controller while the reminder is built.
    EXPECT_FALSE(HostGetControllerLog().pointerEnabled[0]);
}

TEST_F(SlideShowStateTest, ALanguageOutsideTheSixShowsTheEnglishReminder) {
    Start(false, 0);
    StrapReminderState reminder;
    // A language value outside the six with pictures falls back to the English pictures.
    EXPECT_STREQ(reminder.GetSlides()[0].texturePath.CStr(), "<CP>/StrapReminder/eu/strapA_640x480_English.tga");
}

TEST_F(SlideShowStateTest, OnAWideDisplayTheWidePicturesAreStretchedAndCentred) {
    Start(true);
    StrapReminderState reminder;
    // On a wide display the reminder uses its 853x480 pictures and the logos use their 16x9
    // versions.
    EXPECT_STREQ(reminder.GetSlides()[0].texturePath.CStr(), "<CP>/StrapReminder/eu/strapA_853x480_English.tga");
    LogoState logos;
    EXPECT_STREQ(logos.GetSlides()[0].texturePath.CStr(), "<CP>/StartUp/VogLogo_16x9.tga");
    EXPECT_STREQ(logos.GetSlides()[1].texturePath.CStr(), "<CP>/StartUp/ValdrixLogo_16x9.tga");
    ASSERT_TRUE(logos.Init());
    const float factor = CommonSettings::GetAspectRatioStretchFactor();
    ASSERT_GT(factor, 1.0f);
    // The sprite spans 800 × factor and is shifted left by half of the overflow; with a factor of
    // 1.25, for instance, it would be 1000 wide at x −100, centred on the 800-wide screen.
    EXPECT_FLOAT_EQ(logos.GetSprite()->GetBounds().x, 800.0f * factor);
    EXPECT_FLOAT_EQ(logos.GetSprite()->GetPosition().x, -(800.0f * factor - 800.0f) * 0.5f);
    EXPECT_NE(logos.GetSprite()->GetTexture(), nullptr);
    EXPECT_EQ(logos.GetSprite()->GetTexture()->GetWidth(), 1024);
    logos.Exit();
}

TEST_F(SlideShowStateTest, TheLogosFadeInShowAndFadeOut) {
    Start(false);
    LogoState logos;
    ASSERT_TRUE(logos.Init());
    // The slide shows hide the cursor at once; the logos ask for the arrow again as they end.
    EXPECT_EQ(Cursor::Instance()->GetCurrentType(), Cursor::TYPE_NONE);
    // The total is 0.3 s fading in, 2.0 s fully shown and 0.3 s fading out.
    EXPECT_FLOAT_EQ(logos.GetTotalShowTime(), 2.6f);
    EXPECT_FALSE(logos.IsSwitchOnClick());
    logos.Update(0.15f);
    // 0.15 s into the 0.3 s fade-in gives about half opacity.
    EXPECT_NEAR(logos.GetSprite()->GetColor(0).alpha, 0.5f, 0.01f);
    logos.Update(0.5f);
    EXPECT_FLOAT_EQ(logos.GetSprite()->GetColor(0).alpha, 1.0f);
    logos.Update(1.8f);
    // At 2.45 s the fade-out, which began at 2.3 s, is halfway done.
    EXPECT_NEAR(logos.GetSprite()->GetColor(0).alpha, 0.5f, 0.01f);
    logos.Update(0.15f);
    EXPECT_EQ(logos.GetShowTime(), 0.0f);
    // The next slide loads on the next frame.
    logos.Update(0.01f);
    EXPECT_EQ(logos.GetSpriteIndex(), 2);
    EXPECT_STREQ(logos.GetSlideData().texturePath.CStr(), "<CP>/StartUp/ValdrixLogo.tga");
    logos.Exit();
    // Exit sets the normal cursor and also queues it.
    EXPECT_EQ(Cursor::Instance()->GetType(), Cursor::TYPE_NORMAL);
    EXPECT_EQ(Cursor::Instance()->GetQueuedType(), Cursor::TYPE_NORMAL);
}

TEST_F(SlideShowStateTest, TheCountdownWaitsForTheLoadingScreen) {
    Start(false);
    StrapReminderState reminder;
    ASSERT_TRUE(reminder.Init());
    LoadingScreen::Instance()->BeginLoading(1, LoadingScreen::TYPE_BLACK, LoadingScreen::BACKGROUND_NONE);
    reminder.Update(1.0f);
    // While the loading screen is up the countdown stays at its full 5 s.
    EXPECT_FLOAT_EQ(reminder.GetShowTime(), 5.0f);
    LoadingScreen::Instance()->EndLoading();
    reminder.Update(1.0f);
    // Once loading has ended, a 1 s update takes 1 s off the countdown.
    EXPECT_FLOAT_EQ(reminder.GetShowTime(), 4.0f);
    // A slide without fades is fully shown.
    EXPECT_FLOAT_EQ(reminder.GetSprite()->GetColor(0).alpha, 1.0f);
    reminder.Exit();
}

TEST_F(SlideShowStateTest, TheReminderIsSkippedOnlyAfterItsFirstSecond) {
    Start(false);
    // The input controller is enabled and a game mapper registered so that a button press reaches
    // the state.
    InputController::Instance()->enabled = true;
    InputMapperGame mapper;
    InputController::Instance()->RegisterInputMapper(&mapper);
    StrapReminderState reminder;
    ASSERT_TRUE(reminder.Init());
    MainProgram* program = MainProgram::Instance();
    // A frame without the button, then one in which it goes down.
    auto press = [&](float seconds) {
        // An update without the button comes first, so the tap in the next update is a new press
        // rather than a held button.
        WiiInput::Instance()->Update(0.0f);
        HostGetRemote(0).tapped = KPAD_BUTTON_A;
        WiiInput::Instance()->Update(seconds);
        reminder.Update(seconds);
    };
    // At 0.5 s the reminder is still in its first second, so the press is ignored.
    press(0.5f);
    EXPECT_TRUE(program->GetNextGame().IsEmpty());
    // After 1.1 s in total the press switches to the logos.
    press(0.6f);
    EXPECT_STREQ(program->GetNextGame().CStr(), "LogoState");
    reminder.Exit();
    // The mapper lives on this test's stack, so it is unregistered before it goes out of scope.
    InputController::Instance()->UnregisterInputMapper(&mapper);
}
