/*
 * Tests small game utilities: NumberShuffler decks, Circle containment, SerializableFRect
 * defaults, GameButton zoom and caption, TutorialIconSystem with its cast, and the SafeArea bars
 * on a wide display. Tests that build sprites or buttons initialise GraphicsManager first. The
 * wide-display tests set the host's wideScreen flag before that Init, so the stretch factor and
 * the file choice see it. Deal draws rows of values from a shuffler so each row can be checked as
 * one deck.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Game/Util/Circle.h"
#include "Game/Util/GameButton.h"
#include "Game/Util/NumberShuffler.h"
#include "Game/Util/SafeArea.h"
#include "Game/Util/SerializableFRect.h"
#include "Game/Util/TutorialIconSystem.h"
#include "Console/Host/Host.h"
#include "GameTest.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Graphics/GameSprite.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Main/CommonSettings.h"
#include "Library/Util/Rect.h"
#include "SettingsText.h"

namespace {

class WidgetTest : public GameTest {};

// Deals n whole decks.
std::vector<std::vector<int>> Deal(NumberShuffler& deck, int size, int decks) {
    std::vector<std::vector<int>> dealt(static_cast<size_t>(decks));
    for (std::vector<int>& one : dealt) {
        for (int i = 0; i < size; ++i) {
            one.push_back(deck.GetValue());
        }
    }
    return dealt;
}

}  // namespace

TEST_F(WidgetTest, AShufflerDealsEachValueOncePerDeck) {
    NumberShuffler deck;
    // With a maximum of 1 the only value is 0, and the deck refills after each draw.
    deck.SetMaxValue(1, false);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(deck.GetValue(), 0);
    }
    // 200 is kept to 127: the values 0 to 126.
    deck.SetMaxValue(200, false);
    EXPECT_EQ(deck.GetMaxValue(), 127);
    // Three back-to-back decks each sort to exactly 0..126, so refilling between decks neither
    // repeats nor skips a value.
    for (const std::vector<int>& one : Deal(deck, 127, 3)) {
        std::vector<int> sorted = one;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 127; ++i) {
            ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
        }
    }
    // A fresh deck fills itself on the first deal.
    NumberShuffler fresh;
    EXPECT_EQ(fresh.GetValue(), 0);
}

TEST_F(WidgetTest, ASeededShufflerDealsTheSameEveryTimeAndShuffles) {
    // The shuffler is created after seeding, so the same seed gives the same six decks.
    auto dealFromSeed = [](int seed) {
        Random::Seed(seed);
        NumberShuffler deck;
        deck.SetMaxValue(4, false);
        return Deal(deck, 4, 6);
    };
    const std::vector<std::vector<int>> first = dealFromSeed(77);
    EXPECT_EQ(dealFromSeed(77), first);
    // Six decks of four all in order would mean no shuffling, so at least one must differ.
    bool reordered = false;
    for (const std::vector<int>& one : first) {
        reordered = reordered || one != std::vector<int>{0, 1, 2, 3};
    }
    EXPECT_TRUE(reordered);
    // The same maximum again does not reshuffle unless forced.
    Random::Seed(5);
    NumberShuffler deck;
    deck.SetMaxValue(4, false);
    const int firstValue = deck.GetValue();
    // Had this call refilled, the next draw could equal the first; continuing the same deck of
    // four makes it a different value.
    deck.SetMaxValue(4, false);
    const int secondValue = deck.GetValue();
    EXPECT_NE(firstValue, secondValue);
}

TEST_F(WidgetTest, CircleContainment) {
    const Circle circle(Vector2(0.0f, 0.0f), 10.0f);
    // A point exactly on the rim counts as inside; (7.1, 7.1) lies about 10.04 from the centre,
    // just beyond radius 10.
    EXPECT_TRUE(circle.Contains(Vector2(10.0f, 0.0f)));
    EXPECT_FALSE(circle.Contains(Vector2(7.1f, 7.1f)));
    EXPECT_TRUE(circle.Contains(circle));
    EXPECT_FALSE(circle.Contains(Circle(Vector2(0.0f, 0.0f), 11.0f)));
    // This rectangle's corners lie about 7.07 from the centre, inside radius 10.
    EXPECT_TRUE(circle.Contains(FRect(-5.0f, -5.0f, 10.0f, 10.0f)));
    EXPECT_FALSE(circle.Contains(FRect(-5.0f, -5.0f, 10.0f, 15.0f)));
    // Touching circles are not outside each other.
    EXPECT_FALSE(circle.IsOutside(Circle(Vector2(15.0f, 0.0f), 5.0f)));
    EXPECT_TRUE(circle.IsOutside(Circle(Vector2(15.1f, 0.0f), 5.0f)));
    for (int i = 0; i < 50; ++i) {
        // Each call draws a new point, and both points must lie within radius 4 of the centre and
        // therefore inside the circle.
        EXPECT_TRUE(circle.Contains(circle.GetRandomPositionInsideRadius(4.0f)) &&
                    circle.IsInRadius(circle.GetRandomPositionInsideRadius(4.0f), 4.0f));
    }
    // A fresh rectangle defaults to width 10 and hidden.
    const SerializableFRect rect;
    EXPECT_FLOAT_EQ(rect.width, 10.0f);
    EXPECT_FALSE(rect.isVisible);
}

TEST_F(WidgetTest, AButtonZoomsWhileHoveredAndCaptionsByItsTextMode) {
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    GameButton::GameButtonSettings settings;
    GameButton button(&settings);
    // Unhovered, zoom is 0 and the scale is its minimum of 0.8; at zoom 1 it reaches 1.2.
    EXPECT_FLOAT_EQ(button.GetScale(), 0.8f);
    button.hovered = true;
    // Three 0.1 s steps reach zoom 1.
    for (int i = 0; i < 3; ++i) {
        button.Update(0.1f);
    }
    EXPECT_FLOAT_EQ(button.zoomFactor, 1.0f);
    EXPECT_FLOAT_EQ(button.GetScale(), 1.2f);
    // The caption follows the zoom in hover mode.
    button.Render(Vector2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(button.text.opacity, 1.0f);
    button.hovered = false;
    // Once hover is lost, 0.15 s takes zoom from 1 to 0.5, half the way down, and the next 0.15 s
    // reaches 0.
    button.Update(0.15f);
    EXPECT_NEAR(button.zoomFactor, 0.5f, 1e-5f);
    button.Render(Vector2(0.0f, 0.0f));
    EXPECT_NEAR(button.text.opacity, 0.5f, 1e-5f);
    button.Update(0.15f);
    EXPECT_NEAR(button.zoomFactor, 0.0f, 1e-5f);
    // The settings are held by pointer, so changing them after construction changes the caption
    // mode on the next Render.
    settings.textMode = GameButton::TEXT_MODE_NONE;
    button.Render(Vector2(0.0f, 0.0f));
    EXPECT_EQ(button.text.opacity, 0.0f);

    // A disabled button stays at its minimum.
    button.SetEnabled(false);
    button.hovered = true;
    // Even hovered for a full 0.3 s, a disabled button's zoom stays 0.
    button.Update(0.3f);
    EXPECT_EQ(button.zoomFactor, 0.0f);
    button.SetVisible(false);
    // A hidden button reports no point inside, not even its own position.
    EXPECT_FALSE(button.IsInside(button.GetPosition()));
}

TEST_F(WidgetTest, AButtonWithTextIdZeroHasAnEmptyCaption) {
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    // The button accepts having no settings object here.
    GameButton button(nullptr);
    button.text.text = "before";
    // Id 0 clears the caption and is stored as -1.
    ReadSettings(button, "[GameButton] \"Ok\"\n{\n    \"Text ID\" 0\n}\n", "Ok");
    EXPECT_STREQ(button.text.text.CStr(), "");
    EXPECT_EQ(button.text.textId, -1);
}

TEST_F(WidgetTest, TutorialIconsLiveInTheRunningStatesCast) {
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    UseSampleDisc("common/settings");
    CastManager* casts = CastManager::Instance();
    {
        // Constructing the system creates its cast in the game-state group with nine members; the
        // sprites are filled only by LoadSettings.
        TutorialIconSystem icons;
        Cast* cast = casts->GetCast(TutorialIconSystem::CAST_NAME);
        ASSERT_NE(cast, nullptr);
        EXPECT_EQ(cast->GetGroup(), Cast::GROUP_GAMESTATE);
        EXPECT_STREQ(cast->GetPath().CStr(), "<CP>/settings/TutorialIconSystem.txt");
        ASSERT_EQ(cast->GetMemberCount(), 9);
        EXPECT_STREQ(cast->GetMember(8)->object->GetName(), "Microscope Icon");
        casts->LoadSettings(cast, nullptr);
        EXPECT_EQ(icons.icons[TutorialIconSystem::ID_X_RAY].sprite->numFrames, 2);

        // Fades in while asked for every frame, out once the requests stop.
        for (int i = 0; i < 3; ++i) {
            icons.ShowSingleFrame(TutorialIconSystem::ID_STROKE);
            icons.Update(0.1f);
        }
        EXPECT_NEAR(icons.opacity, 1.0f, 1e-5f);
        // Another icon switches at once, the old one back to its first frame.
        icons.icons[TutorialIconSystem::ID_STROKE].sprite->SetFrame(1);
        icons.ShowSingleFrame(TutorialIconSystem::ID_X_RAY);
        EXPECT_EQ(icons.icons[TutorialIconSystem::ID_STROKE].sprite->frame, 0);
        EXPECT_EQ(icons.lastShownId, TutorialIconSystem::ID_X_RAY);
        // The X-ray request made just before this update keeps opacity at 1; the next 0.15 s
        // without a request takes it from 1 to 0.5.
        icons.Update(0.1f);
        icons.Update(0.15f);
        EXPECT_NEAR(icons.opacity, 0.5f, 1e-5f);
        // The state's exit takes the cast; the icons stay the system's.
        casts->DestroyGroup(Cast::GROUP_GAMESTATE);
        EXPECT_EQ(casts->GetCast(TutorialIconSystem::CAST_NAME), nullptr);
    }
}

TEST_F(WidgetTest, TutorialIconsReadTheWideFileOnAWideDisplay) {
    // The flag is set before GraphicsManager::Init and before the system is built, so the system
    // reads the 16x9 file.
    HostGetConfig().wideScreen = true;
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    TutorialIconSystem wide;
    EXPECT_STREQ(CastManager::Instance()->GetCast(TutorialIconSystem::CAST_NAME)->GetPath().CStr(),
                 "<CP>/settings/TutorialIconSystem_16x9.txt");
}

TEST_F(WidgetTest, TheSafeAreaWidensItsBarsOutwardOnAWideDisplay) {
    HostGetConfig().wideScreen = true;
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    const float factor = CommonSettings::GetAspectRatioStretchFactor();
    ASSERT_GT(factor, 1.0f);
    const SafeArea* area = SafeArea::Instance();
    // Centred bars stay centred; the side bars move out by half their growth.
    EXPECT_FLOAT_EQ(area->upperBarSprite->GetBounds().x, 676.0f * factor);
    EXPECT_FLOAT_EQ(area->upperBarSprite->GetPosition().x, 62.0f - 676.0f * (factor - 1.0f) * 0.5f);
    EXPECT_FLOAT_EQ(area->lowerBarSprite->GetPosition().y, 542.0f);
    // The left bar grows and moves out left by half its growth, and the right bar at 738 moves
    // right by the same amount; the lower bar's y is unchanged.
    EXPECT_FLOAT_EQ(area->leftBarSprite->GetPosition().x, -62.0f * (factor - 1.0f) * 0.5f);
    EXPECT_FLOAT_EQ(area->rightBarSprite->GetPosition().x, 738.0f + 62.0f * (factor - 1.0f) * 0.5f);
    // The bars are drawn about 30 percent opaque: 77 of 255.
    EXPECT_NEAR(area->leftBarSprite->GetColor(0).alpha, 77.0f / 255.0f, 0.01f);
}

TEST_F(WidgetTest, AlwaysAndZoomScalesTheCaptionWithTheButton) {
    ASSERT_TRUE(GraphicsManager::Instance()->Init(nullptr));
    GameButton::GameButtonSettings settings;
    settings.textMode = GameButton::TEXT_MODE_ALWAYS_AND_ZOOM;
    settings.textArea.position = Vector2(0.0f, 50.0f);
    settings.textArea.size = Vector2(100.0f, 20.0f);
    GameButton button(&settings);
    button.SetPosition(Vector2(300.0f, 200.0f));
    button.hovered = true;
    // 0.3 s hovered brings zoom to 1 and scale to 1.2.
    button.Update(0.3f);
    button.Render(Vector2(0.0f, 0.0f));
    // The text area scales with the button: width 100 × 1.2 = 120, and its y offset of 50 becomes
    // 60, so y = 200 + 60 = 260.
    EXPECT_FLOAT_EQ(button.text.size.x, 120.0f);
    EXPECT_FLOAT_EQ(button.text.position.y, 260.0f);
    EXPECT_FLOAT_EQ(button.text.scale.x, 1.2f);
}
