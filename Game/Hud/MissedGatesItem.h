#pragma once
// The missed-gates counter of the boat obstacle course: one gate icon drawn
// three times, frame 1 for each gate missed.

#include "Game/Hud/HudItem.h"
#include "Library/Math/Vector2.h"

class AnimatedSprite;

class MissedGatesItem : public HudItem {
public:
    static constexpr int NUM_GATES = 3;

    MissedGatesItem();
    ~MissedGatesItem() override;
    MissedGatesItem(const MissedGatesItem&) = delete;
    MissedGatesItem& operator=(const MissedGatesItem&) = delete;

    void InitAfterLoadingSettings() override;
    void Update(float seconds) override;
    void Render() override;
    void ShowItem() override { isVisible = true; }
    void HideItem() override { isVisible = false; }
    void FadeIn() override { fadedIn = true; }
    void FadeOut() override { fadedIn = false; }
    bool IsVisible() const override { return isVisible; }
    bool IsReady() const override { return true; }
    // On the icon's rectangle at its last drawn position, edges included.
    bool IsInside(const Vector2& point) const override;
    virtual bool IsFadedIn() const { return fadedIn; }
    virtual bool IsFadedOut() const { return !fadedIn; }
    // A section "MissedGatesItem": "Position00" to "Position02", then "Icon".
    void Serialize(Serializer* serializer, const char* name) override;

    AnimatedSprite* iconSprite;  // owned
    bool isVisible = true;
    bool fadedIn = true;
    int gatesMissed = 0;  // written by the obstacle course
    Vector2 iconPositions[NUM_GATES];
};
