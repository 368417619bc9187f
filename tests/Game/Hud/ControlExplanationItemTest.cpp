/*
 * Tests ContextItem and BackItem, HUD items that show one icon sprite at a time and fade between
 * icons. A switch fades the shown icon out, then makes the requested icon current and fades it in.
 * The fixture creates one ContextItem for each case and drives it through HudTest's Run, which
 * passes step lengths to the item's Update. The item is deleted before the base teardown. The
 * fades move fadeValue by 5 per second: 0.1 s gives 0.5, and 0.05 s adds 0.25.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Hud/ControlExplanationItem.h"
#include "HudTest.h"
#include "Library/Graphics/GameSprite.h"

namespace {

class ControlExplanationItemTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // A new item for each case, so fade state never carries over.
        item = new ContextItem;
    }
    // The item's sprites go before the texture manager.
    void TearDown() override {
        delete item;
        HudTest::TearDown();
    }

    // Spreads the given seconds over steps of Update.
    void Update(float seconds) {
        Run(seconds, [this](float step) { item->Update(step); });
    }

    ContextItem* item = nullptr;
};

}  // namespace

// Icon 1 is fully in after 0.25 s. Icon 2 is asked for, and icon 3 replaces it 0.05 s into the
// fade-out, so 2 must never become current and 3 ends up shown.
TEST_F(ControlExplanationItemTest, ASecondSwitchDuringTheFadeOutReplacesTheFirst) {
    item->SwitchIcon(1);
    EXPECT_EQ(item->currentIcon, 1);
    Update(0.25f);
    EXPECT_TRUE(item->IsFadedIn());
    item->SwitchIcon(2);
    Update(0.05f);
    item->SwitchIcon(3);
    int shown = -1;
    bool sawTwo = false;
    Run(0.5f, [&](float step) {
        item->Update(step);
        sawTwo = sawTwo || item->currentIcon == 2;
        shown = item->currentIcon;
    });
    EXPECT_FALSE(sawTwo);
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(item->IsFadedIn());
}

TEST_F(ControlExplanationItemTest, HidingThenAskingForTheSameIconFadesItBackIn) {
    item->SwitchIcon(ContextItem::ICON_BOAT);
    Update(0.25f);
    // -1 asks for no icon, which starts a fade-out.
    item->SwitchIcon(-1);
    Update(0.1f);
    EXPECT_EQ(item->fadingState, HudItem::FADING_OUT);
    // Asking again for the icon that is fading out turns the fade back to fading in, with no icon
    // change.
    item->SwitchIcon(ContextItem::ICON_BOAT);
    EXPECT_EQ(item->fadingState, HudItem::FADING_IN);
    Update(0.25f);
    EXPECT_TRUE(item->IsFadedIn());
    EXPECT_EQ(item->currentIcon, ContextItem::ICON_BOAT);
    // Asked again while shown: nothing changes.
    item->SwitchIcon(ContextItem::ICON_BOAT);
    EXPECT_EQ(item->fadingState, HudItem::NOT_FADING);
    // Hidden while faded out: nothing to do.
    item->SwitchIcon(-1);
    Update(0.25f);
    EXPECT_TRUE(item->IsFadedOut());
    item->SwitchIcon(-1);
    EXPECT_EQ(item->fadingState, HudItem::NOT_FADING);
}

// Hiding makes the item invisible without stopping its fade: after 0.1 s, fadeValue is near 0.5.
// Another 0.15 s after showing it finishes the fade-in.
TEST_F(ControlExplanationItemTest, AHiddenItemKeepsFading) {
    item->SwitchIcon(4);
    item->HideItem();
    Update(0.1f);
    EXPECT_NEAR(item->fadeValue, 0.5f, 0.01f);
    EXPECT_FALSE(item->IsVisible());
    item->ShowItem();
    Update(0.15f);
    EXPECT_TRUE(item->IsFadedIn());
}

// The copy gets its own icon sprites with the same positions, a name starting "ContextItem_copy_",
// and the source's fade progress. It then fades on its own: 0.05 s adds 0.25 to it alone, and
// changes to the source leave it fading in.
TEST_F(ControlExplanationItemTest, ACopyGoesOnFromTheSourcesFadeByItself) {
    item->iconSprites[7]->SetPosition(600.0f, 500.0f);
    item->SwitchIcon(7);
    Update(0.1f);
    ContextItem copy(*item);
    EXPECT_EQ(copy.currentIcon, 7);
    EXPECT_FLOAT_EQ(copy.fadeValue, item->fadeValue);
    EXPECT_EQ(copy.iconSprites[7]->GetPosition(), Vector2(600.0f, 500.0f));
    EXPECT_NE(copy.iconSprites[7], item->iconSprites[7]);
    EXPECT_EQ(std::string(copy.GetName()).rfind("ContextItem_copy_", 0), 0u);
    copy.Update(0.05f);
    EXPECT_NEAR(copy.fadeValue, item->fadeValue + 0.25f, 1e-4f);
    item->SwitchIcon(-1);
    EXPECT_EQ(copy.fadingState, HudItem::FADING_IN);

    // Assignment copies the same way; to itself it changes nothing.
    BackItem back;
    back.SwitchIcon(2);
    BackItem other;
    other = back;
    EXPECT_EQ(other.currentIcon, 2);
    const std::string name = other.GetName();
    // Assigning an item to itself leaves its name unchanged.
    other = other;
    EXPECT_EQ(name, other.GetName());
}

// Before any icon is chosen, no point is inside. A 64-unit sprite at (100, 100) counts (164, 164)
// as inside, so its far edge is included, and (99, 120) lies outside.
TEST_F(ControlExplanationItemTest, OnlyTheCurrentIconIsHitAndDrawn) {
    EXPECT_FALSE(item->IsInside(Vector2(0.0f, 0.0f)));
    item->iconSprites[2]->SetPosition(100.0f, 100.0f);
    item->iconSprites[2]->SetBounds(64.0f, 64.0f);
    item->SwitchIcon(2);
    EXPECT_TRUE(item->IsInside(Vector2(164.0f, 164.0f)));
    EXPECT_FALSE(item->IsInside(Vector2(99.0f, 120.0f)));
    Update(0.1f);
    SpriteManager* sprites = SpriteManager::Instance();
    sprites->BeginRender();
    item->Render();
    sprites->EndRender();
    // After 0.1 s of fading in, the drawn icon's alpha matches the 0.5 fade value.
    EXPECT_NEAR(item->iconSprites[2]->GetColor(0).alpha, 0.5f, 0.01f);
}

// Checks the names used in settings files, including the BackItem table, and that the ContextItem
// table has 55 entries.
TEST(ControlExplanationNamesTest, TheIconsCarryTheirSettingsNames) {
    EXPECT_STREQ(ContextItem::ICON_SERIALIZATION_NAMES[ContextItem::ICON_OFFICE_1], "Office Icon 1");
    EXPECT_STREQ(ContextItem::ICON_SERIALIZATION_NAMES[ContextItem::ICON_INC_SFX_VOLUME], "Increase SFX Volume Icon");
    EXPECT_STREQ(ContextItem::ICON_SERIALIZATION_NAMES[ContextItem::ICON_STETHOSCOPE], "Stethoscope Icon");
    EXPECT_EQ(ContextItem::ICON_COUNT, 55);
    EXPECT_STREQ(BackItem::ICON_SERIALIZATION_NAMES[1], "Building Exit Icon");
}
