#pragma once
// The PDA button of the walking scenes: lit while hovered, ringing while a
// phone call waits, flashing when a task is completed. The scene drives it by
// writing its public fields.

#include <vector>

#include "Game/Hud/HudItem.h"

class AnimatedSprite;
class GameSprite;

class PDAItem : public HudItem {
public:
    enum Icon {
        ICON_IDLE = 0,
        ICON_LIT = 1,
        ICON_CALL = 2,
        ICON_GOAL_COMPLETED = 3,
        ICON_COUNT = 4,
    };

    PDAItem();
    ~PDAItem() override;
    PDAItem(const PDAItem&) = delete;
    PDAItem& operator=(const PDAItem&) = delete;

    void InitAfterLoadingSettings() override;
    void Update(float seconds) override;
    void Render() override;
    void ShowItem() override { isVisible = true; }
    void HideItem() override { isVisible = false; }
    void FadeIn() override { fadedIn = true; }
    void FadeOut() override { fadedIn = false; }
    bool IsVisible() const override { return isVisible; }
    bool IsReady() const override { return true; }
    // On the shown icon's rectangle, edges included.
    bool IsInside(const Vector2& point) const override;
    // A section "PDAItem": the background, the four icons and the flash's length.
    void Serialize(Serializer* serializer, const char* name) override;

    // The goal-completed flash, else the ringing phone, else currentIcon.
    AnimatedSprite* GetShownIcon() const;

    GameSprite* backgroundSprite;              // owned
    std::vector<AnimatedSprite*> iconSprites;  // owned, by Icon
    float goalCompletedAnimationTime = 0.5f;   // seconds
    Icon currentIcon = ICON_IDLE;              // idle or lit, set by the scene
    bool isVisible = true;
    bool fadedIn = true;
    float goalCompletedAnimationTimeLeft = 0.0f;
    // Set by the scene in every frame in which a call waits; cleared by Update.
    bool showPhoneCallAnimation = false;
};
