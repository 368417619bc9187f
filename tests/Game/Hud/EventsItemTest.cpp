/*
 * Tests the HUD column of event icons: icons enter at a start point, slide down and stack up from
 * a floor, fade out when removed, let the icons above fall after a delay, pulse once landed, and
 * respond to hover, column fades and settings reading. Each test gets a fresh item whose icon
 * sprites are made 64 units square with two frames before Reset and InitAfterLoadingSettings run,
 * so expected positions can be written as fixed numbers. Time advances through the fixture's
 * Update, which splits seconds into 1/60 s frames. A few tests call the item's own Update frame by
 * frame to stop exactly at a change of state.
 */
#include <gtest/gtest.h>

#include "Game/Hud/EventsItem.h"
#include "Game/Input/ForceFeedback.h"
#include "HudTest.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Input/wii/WiiInput.h"
#include "Library/Sound/SoundEngine.h"
#include "SettingsText.h"

namespace {

// Short names for the three event types; a type also indexes eventIcons, so Y and Icon pick the
// icon of that type.
constexpr EventManager::EventType EMERGENCY = EventManager::EVENT_TYPE_EMERGENCY;
constexpr EventManager::EventType COMMISSION = EventManager::EVENT_TYPE_COMMISSION;
constexpr EventManager::EventType ANIMAL = EventManager::EVENT_TYPE_ANIMAL;
// Edge of every icon sprite; the expected stacking positions are built from half of it, the
// 15-unit spacing and a 1-unit gap.
constexpr float ICON_SIZE = 64.0f;

class EventsItemTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // Sprite size and frame count are set before Reset and InitAfterLoadingSettings are
        // called, so the item starts from these sizes.
        item = new EventsItem;
        for (EventsItem::EventIcon* icon : item->eventIcons) {
            icon->sprite->SetBounds(ICON_SIZE, ICON_SIZE);
            icon->sprite->numFrames = 2;
        }
        item->Reset();
        item->InitAfterLoadingSettings();
    }
    void TearDown() override {
        delete item;
        HudTest::TearDown();
    }

    // Advances the item in whole frames; with Run's rounding 1.0 s is 60 updates and 0.3 s is 18.
    void Update(float seconds) {
        Run(seconds, [this](float step) { item->Update(step); });
    }
    // Larger values are lower on screen: the floor at 550 gives the bottom icon the largest y of
    // the stack.
    float Y(EventManager::EventType type) const { return item->eventIcons[type]->GetPositionY(); }
    EventsItem::EventIcon& Icon(EventManager::EventType type) { return *item->eventIcons[type]; }

    EventsItem* item = nullptr;
};

}  // namespace

TEST_F(EventsItemTest, EventsStackFromTheBottomInTheOrderTheyCame) {
    // Voices counted before any event is added, so the later check counts only the sounds the
    // three additions start.
    const size_t voices = SoundEngine::Instance()->GetOwnedVoices().size();
    for (EventManager::EventType type : {EMERGENCY, COMMISSION, ANIMAL}) {
        // Handle is 10 plus the type, so each handle can be matched back to its type below.
        item->AddEvent(type, 10 + type);
        Update(1.0f);
    }
    // One "event added" sound per event.
    EXPECT_EQ(SoundEngine::Instance()->GetOwnedVoices().size(), voices + 3);
    // Landed one unit above the floor: the bottom, or the top of the icon
    // below less the spacing.
    const float bottom = 550.0f - 0.5f * ICON_SIZE - 1.0f;
    // With ICON_SIZE 64 the first icon rests at 550 - 32 - 1 = 517, and each icon above is 64 + 15
    // + 1 = 80 higher, at 437 and 357.
    EXPECT_FLOAT_EQ(Y(EMERGENCY), bottom);
    EXPECT_FLOAT_EQ(Y(COMMISSION), bottom - (ICON_SIZE + 15.0f + 1.0f));
    EXPECT_FLOAT_EQ(Y(ANIMAL), bottom - 2.0f * (ICON_SIZE + 15.0f + 1.0f));
    // COMMISSION was given 10 plus its type, so 11 shows the handle is kept per type.
    EXPECT_EQ(item->GetEventHandle(COMMISSION), 11);
    // A second after its addition the last icon has landed and is idle.
    EXPECT_EQ(Icon(ANIMAL).state, EventsItem::EventIcon::STATE_IDLE);
}

TEST_F(EventsItemTest, TheIconsAboveFallOnceTheRemovedOneHasGoneAndTheDelayHasPassed) {
    for (EventManager::EventType type : {EMERGENCY, COMMISSION, ANIMAL}) {
        item->AddEvent(type, type);
        Update(1.0f);
    }
    // Rest place of the middle icon, which ANIMAL must reach once the stack closes up.
    const float commission = Y(COMMISSION);
    // Removal clears the event and its handle at once, before the icon has faded.
    item->RemoveEvent(EMERGENCY);
    EXPECT_FALSE(item->HasEvent(EMERGENCY));
    EXPECT_EQ(item->GetEventHandle(EMERGENCY), -1);
    // The removed icon holds the others up while it fades out (0.3 s).
    Update(0.3f);
    // After the 0.3 s fade the removed icon is back at its start height of 100.
    EXPECT_FLOAT_EQ(Y(EMERGENCY), 100.0f);
    EXPECT_FLOAT_EQ(Y(COMMISSION), commission);
    // Then they wait the gravity delay of 0.2 s before they fall.
    Update(0.2f - 2.0f * FRAME);
    // Ten frames after the fade, two short of the 12 frames of the 0.2 s delay, the icon has not
    // moved and is still idle.
    EXPECT_FLOAT_EQ(Y(COMMISSION), commission);
    EXPECT_EQ(Icon(COMMISSION).state, EventsItem::EventIcon::STATE_IDLE);
    Update(3.0f * FRAME);
    // Three more frames, 13 in all, pass the delay, so the icon has begun to fall.
    EXPECT_EQ(Icon(COMMISSION).state, EventsItem::EventIcon::STATE_FALLING);
    Update(1.0f);
    // A second later the stack has closed up: COMMISSION sits on the floor and ANIMAL where
    // COMMISSION was.
    EXPECT_FLOAT_EQ(Y(COMMISSION), 550.0f - 0.5f * ICON_SIZE - 1.0f);
    EXPECT_FLOAT_EQ(Y(ANIMAL), commission);
    EXPECT_TRUE(item->IsEventFadedOut(EMERGENCY));
}

TEST_F(EventsItemTest, ANewEventWaitsForTheDelayAfterEachAdditionOrRemoval) {
    EXPECT_TRUE(item->IsReadyToAddNewEvent());
    item->AddEvent(ANIMAL, 3);
    // 2.9 s after an addition is still too soon and 3.1 s is enough, so the wait lies between the
    // two.
    Update(2.9f);
    EXPECT_FALSE(item->IsReadyToAddNewEvent());
    Update(0.2f);
    EXPECT_TRUE(item->IsReadyToAddNewEvent());
    item->RemoveEvent(ANIMAL);
    // A removal starts the same wait again.
    EXPECT_FALSE(item->IsReadyToAddNewEvent());
    Update(3.1f);
    EXPECT_TRUE(item->IsReadyToAddNewEvent());
}

TEST_F(EventsItemTest, ALandedIconPulsesThreeHalfSecondCyclesThenStaysOpaque) {
    item->AddEvent(COMMISSION, 1);
    // Steps until the icon lands so the pulse is measured from its start.
    while (Icon(COMMISSION).state != EventsItem::EventIcon::STATE_IDLE) {
        item->Update(FRAME);
    }
    EXPECT_TRUE(Icon(COMMISSION).pulsing);
    float lowest = 1.0f;
    int frames = 0;
    // Capped at 600 frames, 10 s, so a pulse that never ends fails the test instead of hanging it.
    while (Icon(COMMISSION).pulsing && frames < 600) {
        item->Update(FRAME);
        lowest = std::min(lowest, Icon(COMMISSION).opacity);
        ++frames;
    }
    // 3 x 0.5 s, give or take the frame that crosses the end.
    EXPECT_NEAR(frames * FRAME, 1.5f, 1.5f * FRAME);
    // The faintest opacity reached during the pulses is about 0.33.
    EXPECT_NEAR(lowest, 0.33f, 0.01f);
    EXPECT_FLOAT_EQ(Icon(COMMISSION).opacity, 1.0f);
}

TEST_F(EventsItemTest, AnIconRemovedWhileSlidingInFadesFromWhereItWasAndGoesBackToTheStart) {
    item->AddEvent(EMERGENCY, 0);
    // A tenth of a second in, the icon is partly shown and has moved down from its start at 100.
    Update(0.1f);
    const float opacity = Icon(EMERGENCY).opacity;
    EXPECT_GT(opacity, 0.2f);
    EXPECT_GT(Y(EMERGENCY), 100.0f);
    item->RemoveEvent(EMERGENCY);
    item->Update(FRAME);
    // One frame of fade lowers opacity by FRAME / 0.3 from where it was, not from 1; an opacity of
    // 0.5 becomes about 0.444.
    EXPECT_NEAR(Icon(EMERGENCY).opacity, opacity - FRAME / 0.3f, 1e-4f);
    EXPECT_GT(Y(EMERGENCY), 100.0f);
    Update(0.3f);
    // The full 0.3 s fade ends with the icon back at the start.
    EXPECT_FLOAT_EQ(Y(EMERGENCY), 100.0f);
    EXPECT_TRUE(item->IsEventFadedOut(EMERGENCY));
}

TEST_F(EventsItemTest, HoveringFindsInvisibleIconsButHoversOnlyAShownOneWithOneRumble) {
    WiiInput::Instance()->Init();
    ForceFeedback* rumble = ForceFeedback::Instance();
    rumble->Init();
    // One rumble named MenuButtonHover lasting 0.1 s, so a single hover can be seen to start
    // exactly one rumble.
    ASSERT_TRUE(ReadSettings(*rumble,
                             "[Rumble] \"Force Feedback\"\n{\n    \"Count\" 1\n    \"name  1\" \"MenuButtonHover\"\n"
                             "    \"pulse  1\" 0.05\n    \"pause  1\" 0.05\n    \"time  1\" 0.1\n}\n",
                             "Force Feedback"));
    // Every icon waits invisible at the start; the first in type order is found.
    const Vector2 start(750.0f + 10.0f, 100.0f + 10.0f);
    // A point 10 units inside the start corner at (750, 100); every icon waits there invisible, so
    // the first type, EMERGENCY, is found.
    EXPECT_TRUE(item->IsInside(start));
    EXPECT_EQ(item->GetLastHoveredEvent(), EMERGENCY);
    // Hover asked for over an invisible icon hovers nothing and starts no rumble.
    item->SetHovered(true);
    EXPECT_FALSE(item->IsAnyEventsIconHovered());
    EXPECT_TRUE(rumble->GetActiveRumbles().empty());

    item->AddEvent(ANIMAL, 5);
    Update(1.0f);
    // x 760 lies inside the column whose left edge the start point puts at 750.
    const Vector2 over(760.0f, Y(ANIMAL) + 10.0f);
    ASSERT_TRUE(item->IsInside(over));
    EXPECT_EQ(item->GetLastHoveredEvent(), ANIMAL);
    item->SetHovered(true);
    EXPECT_TRUE(Icon(ANIMAL).IsHovered());
    // Hovering stops the landing pulse.
    EXPECT_FALSE(Icon(ANIMAL).pulsing);
    EXPECT_EQ(rumble->GetActiveRumbles().size(), 1u);
    // Lets the 0.1 s rumble end, so a second one would show up as active.
    rumble->Update(0.2f);
    item->SetHovered(true);
    EXPECT_TRUE(rumble->GetActiveRumbles().empty());  // still hovered: no second rumble
    item->SetHovered(false);
    EXPECT_FALSE(item->IsAnyEventsIconHovered());
    // Once unhovered the sprite is back on frame 0.
    EXPECT_EQ(Icon(ANIMAL).sprite->frame, 0);
    EXPECT_FALSE(item->IsInside(Vector2(10.0f, 10.0f)));
    // A miss resets the last hovered event to invalid.
    EXPECT_EQ(item->GetLastHoveredEvent(), EventManager::EVENT_TYPE_INVALID);
}

TEST_F(EventsItemTest, TheColumnFadesAndResetGoesBackToTheStart) {
    item->AddEvent(EMERGENCY, 0);
    // The column fade starts while the new icon is still entering.
    item->FadeOut();
    Update(0.15f);
    // About half way after 0.15 s, which puts the column fade at about 0.3 s.
    EXPECT_NEAR(item->opacity, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(Icon(EMERGENCY).masterOpacity, item->opacity);
    Update(0.2f);
    EXPECT_FLOAT_EQ(item->opacity, 0.0f);
    // The state stays FADING_OUT once opacity has reached zero.
    EXPECT_EQ(item->fadingState, HudItem::FADING_OUT);
    // Reset restores full opacity, drops every event, hides the icons, clears the wait for new
    // events and ends the fade.
    item->Reset();
    EXPECT_FLOAT_EQ(item->opacity, 1.0f);
    EXPECT_FALSE(item->HasEvent(EMERGENCY));
    EXPECT_FLOAT_EQ(Icon(EMERGENCY).opacity, 0.0f);
    EXPECT_TRUE(item->IsReadyToAddNewEvent());
    EXPECT_EQ(item->fadingState, HudItem::NOT_FADING);
}

TEST_F(EventsItemTest, SettingsAndIconsAreReadUnderTheEventNames) {
    // Writes the item's settings as text, then checks the section names the settings and the
    // per-event icons are kept under.
    const std::string text = WriteSettings(*item, "EventsItem");
    EXPECT_NE(text.find("[EventsItem::Settings] \"Settings\""), std::string::npos);
    EXPECT_NE(text.find("[EventsItem::EventIcon] \"EmergencyIcon\""), std::string::npos);
    EXPECT_NE(text.find("[EventsItem::EventIcon] \"AnimalIcon\""), std::string::npos);
    std::string changed = text;
    // Replaces the 16 characters of the spacing key and its value in place, then reads the text
    // back.
    changed.replace(changed.find("\"iconSpacing\" 15"), 16, "\"iconSpacing\" 20");
    ASSERT_TRUE(ReadSettings(*item, changed, "EventsItem"));
    EXPECT_FLOAT_EQ(item->settings.iconSpacing, 20.0f);
}
