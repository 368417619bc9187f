/*
 * Drives three HUD items, the timer, the missed-gates row and the PDA icon, through the HudTest
 * fixture. Each test sets public fields directly, advances time with the fixture's Run in steps,
 * and renders with Draw. What was drawn is then read back through SpriteBufferVertex and
 * HostGXGetDraws. Sounds are counted as the growth of the sound engine's owned voices, so each
 * check takes a difference against a count taken beforehand.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Hud/MissedGatesItem.h"
#include "Game/Hud/PDAItem.h"
#include "Game/Hud/TimerItem.h"
#include "Game/Text/GameText.h"
#include "HudTest.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Sound/SoundEngine.h"
#include "SettingsText.h"
#include "SpriteDraws.h"

namespace {

class SmallItemsTest : public HudTest {
protected:
    // A tick shows up as one more voice owned by the sound engine, so callers compare this count
    // before and after.
    static size_t Sounds() { return SoundEngine::Instance()->GetOwnedVoices().size(); }

    // The frame's quads drawn by one Render of the item.
    template <class Item>
    static void Draw(Item& item) {
        // Render must run between BeginRender and EndRender, so that the item's quads are in the
        // sprite buffer the checks read afterwards.
        SpriteManager* sprites = SpriteManager::Instance();
        sprites->BeginRender();
        item.Render();
        sprites->EndRender();
    }
};

// One timer run: the starting time, whether it is frozen, the seconds to run, the text expected
// afterwards and the ticks expected.
struct TimerCase {
    const char* name;
    float timeLeft;
    bool frozen;
    float run;
    const char* shownAfter;
    int ticks;
};

}  // namespace

TEST_F(SmallItemsTest, TheTimerShowsTheSecondsLeftRoundedUpAndTicksOncePerChange) {
    // Traced: 3.2 s minus 0.1 leaves 3.1, shown rounded up as 4, with no tick. After 0.25 s, 2.95
    // shows as 3, and the change from 4 to 3 ticks once. Running past the end passes through 3, 2,
    // 1 and 0 for four ticks. A frozen timer stays at 4, and a negative time shows 0 without
    // ticking.
    const TimerCase cases[] = {
        {"3.2 s, a little", 3.2f, false, 0.1f, "4", 0},
        {"3.2 s, below 3 s", 3.2f, false, 0.25f, "3", 1},
        {"3.2 s, to the end and beyond", 3.2f, false, 5.0f, "0", 4},
        {"frozen", 3.2f, true, 2.0f, "4", 0},
        {"no countdown", -1.0f, false, 2.0f, "0", 0},
    };
    for (const TimerCase& c : cases) {
        TimerItem timer;
        timer.timeLeft = c.timeLeft;
        timer.timeFrozen = c.frozen;
        const size_t before = Sounds();
        Run(c.run, [&](float step) { timer.Update(step); });
        Draw(timer);
        EXPECT_STREQ(timer.timeText->text.CStr(), c.shownAfter) << c.name;
        // The digits are set as literal text, and the text id stays at -1.
        EXPECT_EQ(timer.timeText->textId, -1) << c.name;
        EXPECT_EQ(Sounds() - before, static_cast<size_t>(c.ticks)) << c.name;
    }
}

TEST_F(SmallItemsTest, TheGatesShowOneIconPerGateMissedOrNot) {
    MissedGatesItem gates;
    // The icon sheet has two frames: frame 1 is drawn for a missed gate and frame 0 for a clear
    // one. Their u coordinates must differ, or the readout below could not tell them apart.
    gates.iconSprite->SetBounds(32.0f, 32.0f);
    gates.iconSprite->numFrames = 2;
    const Vector2 places[MissedGatesItem::NUM_GATES] = {{300.0f, 90.0f}, {340.0f, 90.0f}, {380.0f, 90.0f}};
    for (int gate = 0; gate < MissedGatesItem::NUM_GATES; ++gate) {
        gates.iconPositions[gate] = places[gate];
    }
    gates.iconSprite->SetFrame(1);
    const float missedU = gates.iconSprite->GetTextureCoordinates().x;
    gates.iconSprite->SetFrame(0);
    const float clearU = gates.iconSprite->GetTextureCoordinates().x;
    ASSERT_NE(missedU, clearU);
    // gatesMissed acts as a count, not a bit mask. 1 marks only the first gate, 3 marks all three,
    // and 7, past NUM_GATES, still marks only three.
    for (const auto& [missed, expected] : {std::pair{0, "000"}, {1, "100"}, {3, "111"}, {7, "111"}}) {
        gates.gatesMissed = missed;
        Draw(gates);
        std::string shown;
        for (int gate = 0; gate < MissedGatesItem::NUM_GATES; ++gate) {
            // Each gate is four vertices in the sprite buffer. Vertex 4 * gate is its first corner
            // and sits at the gate's position.
            const Mesh2d::Vertex corner = SpriteBufferVertex(4 * gate);
            EXPECT_EQ(Vector2(corner.position.x, corner.position.y), places[gate]) << missed;
            shown += corner.uvs.x == missedU ? '1' : '0';
        }
        EXPECT_EQ(shown, expected) << missed;
    }
    // The hit test uses the last drawn gate.
    EXPECT_TRUE(gates.IsInside(Vector2(400.0f, 100.0f)));
    EXPECT_FALSE(gates.IsInside(Vector2(310.0f, 100.0f)));
    gates.FadeOut();
    EXPECT_TRUE(gates.IsFadedOut());
    // Once faded out, a further Draw adds no draw call.
    const size_t draws = HostGXGetDraws().size();
    Draw(gates);
    EXPECT_EQ(HostGXGetDraws().size(), draws);
}

TEST_F(SmallItemsTest, ThePDAFlashOutranksTheRingingWhichOutranksTheLight) {
    PDAItem pda;
    pda.InitAfterLoadingSettings();
    pda.currentIcon = PDAItem::ICON_LIT;
    EXPECT_EQ(pda.GetShownIcon(), pda.iconSprites[PDAItem::ICON_LIT]);
    // Starting the goal-completed flash at its full time.
    pda.goalCompletedAnimationTimeLeft = pda.goalCompletedAnimationTime;
    // The scene flags the waiting call every frame; the flash wins while it lasts.
    Run(0.3f, [&](float step) {
        pda.showPhoneCallAnimation = true;
        EXPECT_EQ(pda.GetShownIcon(), pda.iconSprites[PDAItem::ICON_GOAL_COMPLETED]);
        pda.Update(step);
    });
    // After 0.6 s in all, the flash has run out.
    Run(0.3f, [&](float step) {
        pda.showPhoneCallAnimation = true;
        pda.Update(step);
    });
    EXPECT_FLOAT_EQ(pda.goalCompletedAnimationTimeLeft, 0.0f);
    pda.showPhoneCallAnimation = true;
    // With the flash over, the call flag picks the call icon. Update then clears the flag, so the
    // lit icon returns unless the flag is set again each frame.
    EXPECT_EQ(pda.GetShownIcon(), pda.iconSprites[PDAItem::ICON_CALL]);
    pda.Update(FRAME);
    EXPECT_FALSE(pda.showPhoneCallAnimation);
    EXPECT_EQ(pda.GetShownIcon(), pda.iconSprites[PDAItem::ICON_LIT]);

    // Hidden, the item loses a running flash.
    pda.goalCompletedAnimationTimeLeft = 0.5f;
    pda.HideItem();
    pda.Update(FRAME);
    EXPECT_FLOAT_EQ(pda.goalCompletedAnimationTimeLeft, 0.0f);
}

TEST_F(SmallItemsTest, ThePDAIsHitOnTheShownIconAndDrawsItFaded) {
    PDAItem pda;
    for (AnimatedSprite* icon : pda.iconSprites) {
        icon->SetBounds(64.0f, 64.0f);
    }
    // The idle icon at 700,20 with 64-unit bounds reaches 764,84, and that far corner counts as
    // inside. The call icon sits at the origin, so once the call flag selects it, the same point
    // misses.
    pda.iconSprites[PDAItem::ICON_IDLE]->SetPosition(700.0f, 20.0f);
    pda.iconSprites[PDAItem::ICON_CALL]->SetPosition(0.0f, 0.0f);
    EXPECT_TRUE(pda.IsInside(Vector2(764.0f, 84.0f)));
    pda.showPhoneCallAnimation = true;
    EXPECT_FALSE(pda.IsInside(Vector2(764.0f, 84.0f)));
    // After FadeOut, a single Draw already leaves the shown icon at alpha 0.
    pda.FadeOut();
    Draw(pda);
    EXPECT_EQ(pda.iconSprites[PDAItem::ICON_CALL]->GetColor(0).alpha, 0.0f);
    // The written settings must quote every sprite key and carry the default flash time of 0.5.
    const std::string text = WriteSettings(pda, "PDAItem");
    for (const char* key : {"Background Sprite", "Idle Icon", "Lit Icon", "Call Icon", "Goal Completed Icon"}) {
        EXPECT_NE(text.find(std::string("\"") + key + "\""), std::string::npos) << key;
    }
    EXPECT_NE(text.find("\"Goal Completed Anim Time\" 0.5"), std::string::npos);
}
