/*
 * Tests the Cursor singleton. Each cursor type has its own animated sprite, called a look, which
 * Cursor::Settings registers in the "Cursor" cast. The tests cover the cross-fade in which a new
 * type waits in a queue until the current look has faded out, the none type, the accessors and
 * backups that act on the pending look, and the fade of the whole cursor while input is off. SetUp
 * creates the cast from the cursor settings file, initializes the settings, gives every look four
 * frames and enables input. DrawnQuads counts the draw calls that one render adds on the GX host.
 */
#include <gtest/gtest.h>

#include "Console/Host/GXHost.h"
#include "Game/Hud/Cursor.h"
#include "HudTest.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Input/InputController.h"

namespace {

// Compares all four channels exactly.
bool SameColor(const Color& a, const Color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

class CursorTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        CastManager::Instance()->CreateCast(Cursor::Settings::CAST_NAME, "<CP>/settings/Cursor.txt",
                                            Cast::GROUP_PERSISTENT, false);
        Cursor::Settings::Instance()->Init();
        for (AnimatedSprite* look : Cursor::Settings::Instance()->sprite) {
            // Four frames per look, so frames 2 and 3 set below are in range.
            look->numFrames = 4;
        }
        // With input disabled, the whole cursor fades out, which only one case wants.
        InputController::Instance()->enabled = true;
        cursor = Cursor::Instance();
    }

    void Update(float seconds) {
        Run(seconds, [this](float step) { cursor->Update(step); });
    }

    static AnimatedSprite* Look(Cursor::Type type) { return Cursor::GetSprite(type); }

    // The draws recorded for one drawing of the cursor.
    int DrawnQuads() {
        // The draw count is taken as the difference before and after, because the host's list
        // keeps earlier draws.
        SpriteManager* sprites = SpriteManager::Instance();
        const size_t before = HostGXGetDraws().size();
        sprites->BeginRender();
        cursor->Render();
        sprites->EndRender();
        return static_cast<int>(HostGXGetDraws().size() - before);
    }

    Cursor* cursor = nullptr;
};

}  // namespace

// The settings object and the looks are cast members under their type names. NONE and COUNT have
// no look. Exit empties the cast and leaves every type without a look.
TEST_F(CursorTest, SettingsJoinTheCastUnderTheTypeNamesAndLeaveIt) {
    Cast* cast = CastManager::Instance()->GetCast("Cursor");
    ASSERT_EQ(cast->GetMemberCount(), 14);
    EXPECT_EQ(cast->FindMember("Settings")->object, static_cast<Object*>(Cursor::Settings::Instance()));
    EXPECT_EQ(cast->FindMember("Normal")->object, static_cast<Object*>(Look(Cursor::TYPE_NORMAL)));
    EXPECT_EQ(cast->FindMember("CrossHair")->object, static_cast<Object*>(Look(Cursor::TYPE_CROSSHAIR)));
    EXPECT_EQ(Cursor::GetSprite(Cursor::TYPE_COUNT), nullptr);
    EXPECT_EQ(Cursor::GetSprite(Cursor::TYPE_NONE), nullptr);
    Cursor::Settings::Instance()->Exit();
    EXPECT_EQ(cast->GetMemberCount(), 0);
    EXPECT_EQ(Cursor::GetSprite(Cursor::TYPE_NORMAL), nullptr);
}

TEST_F(CursorTest, ACrossFadeQueuesTheNewLookUntilTheOldOneHasFadedOut) {
    // Asking twice for the same type starts the change only once.
    cursor->SetType(Cursor::TYPE_FEED, false);
    cursor->SetType(Cursor::TYPE_FEED, false);
    EXPECT_EQ(cursor->GetCurrentType(), Cursor::TYPE_NORMAL);
    EXPECT_EQ(cursor->GetType(), Cursor::TYPE_FEED);
    EXPECT_EQ(Look(Cursor::TYPE_NORMAL)->fadingState, Fadeable::FADING_OUT);
    EXPECT_EQ(Look(Cursor::TYPE_FEED)->fadingState, Fadeable::FADED_OUT);
    // NORMAL stays current until its fade-out ends. By 0.35 s, FEED has become current, the queue
    // is back to INVALID and FEED is fading in. By 0.7 s, FEED is fully in.
    Update(0.1f);
    EXPECT_EQ(cursor->GetCurrentType(), Cursor::TYPE_NORMAL);
    Update(0.25f);
    EXPECT_EQ(cursor->GetCurrentType(), Cursor::TYPE_FEED);
    EXPECT_EQ(cursor->GetQueuedType(), Cursor::TYPE_INVALID);
    EXPECT_EQ(Look(Cursor::TYPE_FEED)->fadingState, Fadeable::FADING_IN);
    Update(0.35f);
    EXPECT_EQ(Look(Cursor::TYPE_FEED)->fadingState, Fadeable::FADED_IN);
}

// Asking for the current type while it fades out drops the queued RADAR and fades NORMAL back in.
// With the immediate flag, the look jumps straight to fully faded in.
TEST_F(CursorTest, SettingTheCurrentTypeCancelsThePendingChangeAndFadesBackIn) {
    cursor->SetType(Cursor::TYPE_RADAR, false);
    Update(0.1f);
    cursor->SetType(Cursor::TYPE_NORMAL, false);
    EXPECT_EQ(cursor->GetType(), Cursor::TYPE_NORMAL);
    EXPECT_EQ(cursor->GetQueuedType(), Cursor::TYPE_INVALID);
    EXPECT_EQ(Look(Cursor::TYPE_NORMAL)->fadingState, Fadeable::FADING_IN);
    Update(0.5f);
    EXPECT_EQ(cursor->GetCurrentType(), Cursor::TYPE_NORMAL);
    EXPECT_FLOAT_EQ(Look(Cursor::TYPE_NORMAL)->fadingFactor, 1.0f);
    // With the immediate flag the look is shown fully at once.
    cursor->SetType(Cursor::TYPE_RADAR, false);
    Update(0.1f);
    cursor->SetType(Cursor::TYPE_NORMAL, true);
    EXPECT_EQ(Look(Cursor::TYPE_NORMAL)->fadingState, Fadeable::FADED_IN);
    EXPECT_FLOAT_EQ(Look(Cursor::TYPE_NORMAL)->fadingFactor, 1.0f);
}

// One quad is drawn at the start. After NONE has faded out, nothing is drawn. A look asked for
// from NONE becomes current after a single frame, with no fade-out to wait for.
TEST_F(CursorTest, NoneFadesTheLookOutAndShowsNothingAndALookFromNoneIsTakenAtOnce) {
    EXPECT_EQ(DrawnQuads(), 1);
    cursor->SetType(Cursor::TYPE_NONE, false);
    Update(0.5f);
    EXPECT_EQ(cursor->GetCurrentType(), Cursor::TYPE_NONE);
    EXPECT_EQ(DrawnQuads(), 0);
    cursor->SetType(Cursor::TYPE_BEAM, false);
    cursor->Update(FRAME);
    EXPECT_EQ(cursor->GetCurrentType(), Cursor::TYPE_BEAM);
    EXPECT_EQ(Look(Cursor::TYPE_BEAM)->fadingState, Fadeable::FADING_IN);
    EXPECT_EQ(DrawnQuads(), 1);
}

TEST_F(CursorTest, TheAccessorsAndABackupFollowThePendingLook) {
    // While NORMAL fades out, frame, colour and playing state go to the queued STROKE look, and
    // NORMAL keeps frame 0.
    cursor->SetType(Cursor::TYPE_STROKE, false);
    cursor->SetFrame(2);
    cursor->SetColor(Color::RED);
    cursor->SetPlaying(true);
    EXPECT_EQ(Look(Cursor::TYPE_STROKE)->frame, 2);
    EXPECT_EQ(Look(Cursor::TYPE_NORMAL)->frame, 0);
    EXPECT_EQ(cursor->GetFrame(), 2);
    EXPECT_TRUE(SameColor(cursor->GetColor(), Color::RED));
    EXPECT_TRUE(cursor->IsPlaying());
    cursor->SetCustomRender(true);
    // The backup records the pending type together with its frame and playing state.
    const Cursor::CursorBackup backup = cursor->GetCursorBackup();
    EXPECT_EQ(backup.type, Cursor::TYPE_STROKE);
    EXPECT_EQ(backup.frame, 2);
    EXPECT_TRUE(backup.playing);

    cursor->SetType(Cursor::TYPE_NORMAL, true);
    cursor->SetCustomRender(false);
    EXPECT_EQ(cursor->GetType(), Cursor::TYPE_NORMAL);
    // Restoring the backup brings back the type, frame, colour, playing state and the
    // custom-render flag.
    cursor->SetCursorBackup(backup, false);
    EXPECT_EQ(cursor->GetType(), Cursor::TYPE_STROKE);
    EXPECT_EQ(cursor->GetFrame(), 2);
    EXPECT_TRUE(SameColor(cursor->GetColor(), Color::RED));
    EXPECT_TRUE(cursor->IsPlaying());
    EXPECT_TRUE(cursor->IsCustomRender());
    // A change of look starts the new one from frame 0, white and paused.
    cursor->SetType(Cursor::TYPE_NORMAL, true);
    cursor->SetType(Cursor::TYPE_STROKE, true);
    EXPECT_EQ(cursor->GetFrame(), 0);
    EXPECT_TRUE(SameColor(cursor->GetColor(), Color::WHITE));
    EXPECT_FALSE(cursor->IsPlaying());
}

TEST_F(CursorTest, InputOffFadesTheWholeCursorOutOverAThirdOfASecondAndBackIn) {
    Look(Cursor::TYPE_NORMAL)->SetPosition(120.0f, 80.0f);
    // The fade starts in the update that sees input off.
    InputController::Instance()->enabled = false;
    Update(0.15f);
    EXPECT_NEAR(cursor->fadingFactor, 1.0f - (0.15f - FRAME) / 0.3f, 1e-3f);
    Update(0.2f);
    EXPECT_EQ(cursor->fadingState, Fadeable::FADED_OUT);
    EXPECT_FLOAT_EQ(cursor->fadingFactor, 0.0f);
    // It keeps its last position while input is off.
    EXPECT_EQ(Look(Cursor::TYPE_NORMAL)->GetPosition(), Vector2(120.0f, 80.0f));
    InputController::Instance()->enabled = true;
    // Fading back in follows the same timing in reverse.
    Update(0.15f);
    EXPECT_NEAR(cursor->fadingFactor, (0.15f - FRAME) / 0.3f, 1e-3f);
    Update(0.2f);
    EXPECT_EQ(cursor->fadingState, Fadeable::FADED_IN);
}

// With no looks, nothing is drawn. SetFrame and SetPlaying have no effect, and the getters answer
// frame 0, white and not playing.
TEST_F(CursorTest, WithoutLooksNothingIsDrawnAndTheAccessorsAnswerTheDefaults) {
    Cursor::Settings::Instance()->Exit();
    EXPECT_EQ(DrawnQuads(), 0);
    cursor->SetFrame(3);
    cursor->SetPlaying(true);
    EXPECT_EQ(cursor->GetFrame(), 0);
    EXPECT_TRUE(SameColor(cursor->GetColor(), Color::WHITE));
    EXPECT_FALSE(cursor->IsPlaying());
    // A change is still taken, though there is nothing to fade.
    cursor->SetType(Cursor::TYPE_RADAR, false);
    // The type change is still taken, so RADAR becomes current while nothing is drawn.
    Update(0.1f);
    EXPECT_EQ(cursor->GetCurrentType(), Cursor::TYPE_RADAR);
    EXPECT_EQ(DrawnQuads(), 0);
}

// Real types and NONE are valid, and COUNT and INVALID are not. TYPE_NAMES gives each type its
// display name.
TEST(CursorTypeTest, OnlyTheLooksAndNoneAreValid) {
    EXPECT_TRUE(Cursor::IsValidType(Cursor::TYPE_NORMAL));
    EXPECT_TRUE(Cursor::IsValidType(Cursor::TYPE_CROSSHAIR));
    EXPECT_TRUE(Cursor::IsValidType(Cursor::TYPE_NONE));
    EXPECT_FALSE(Cursor::IsValidType(Cursor::TYPE_COUNT));
    EXPECT_FALSE(Cursor::IsValidType(Cursor::TYPE_INVALID));
    EXPECT_STREQ(Cursor::TYPE_NAMES[Cursor::TYPE_PUSH_BUTTON], "PushButton");
    EXPECT_STREQ(Cursor::TYPE_NAMES[Cursor::TYPE_CLEAN_WOUND], "Clean Wound");
}
