#pragma once
// The countdown of the timed boat courses: the whole seconds left beside an
// icon, with a tick sound each time the number drops.

#include "Game/Hud/HudItem.h"

class AnimatedSprite;
class GameText;

class TimerItem : public HudItem {
public:
    TimerItem();
    ~TimerItem() override;
    TimerItem(const TimerItem&) = delete;
    TimerItem& operator=(const TimerItem&) = delete;

    void InitAfterLoadingSettings() override;
    // Counts down while not frozen and time is left.
    void Update(float seconds) override;
    void Render() override;
    void ShowItem() override { isVisible = true; }
    void HideItem() override { isVisible = false; }
    void FadeIn() override { fadedIn = true; }
    void FadeOut() override { fadedIn = false; }
    bool IsVisible() const override { return isVisible; }
    bool IsReady() const override { return true; }
    // On the icon's rectangle, edges included.
    bool IsInside(const Vector2& point) const override;
    virtual bool IsFadedIn() const { return fadedIn; }
    virtual bool IsFadedOut() const { return !fadedIn; }
    // A section "TimerItem" with "Icon" and "Text".
    void Serialize(Serializer* serializer, const char* name) override;

    // The number shown: the whole seconds left, rounded up, never below 0.
    int GetShownSeconds() const;

    AnimatedSprite* iconSprite;  // owned
    GameText* timeText;          // owned
    bool isVisible = true;
    bool fadedIn = true;
    float timeLeft = -1.0f;  // seconds; -1: no countdown
    bool timeFrozen = false;
};
