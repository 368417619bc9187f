#pragma once
// The base of the ten HUD items drawn over the scenes: created once at
// start-up, members of the cast "Hud", shared by every scene. Visibility
// decides whether an item draws at all, fading decides its opacity. Points
// are in virtual-screen coordinates.

#include "Library/Base/Object.h"

class Vector2;

class HudItem : public Object {
public:
    // The fade of the items that fade over time (the control explanation
    // items and the events item); not Fadeable's four states.
    enum FadingState {
        FADING_IN = 0,
        FADING_OUT = 1,
        NOT_FADING = 2,
    };

    // Only the events item has anything to reset.
    virtual void Reset() {}
    // Applies loaded settings (animation frames, text styles).
    virtual void InitAfterLoadingSettings() = 0;
    virtual void Update(float seconds) = 0;
    virtual void Render() = 0;
    virtual void ShowItem() = 0;
    virtual void HideItem() = 0;
    virtual void FadeIn() = 0;
    virtual void FadeOut() = 0;
    virtual bool IsVisible() const = 0;
    // Every item answers true.
    virtual bool IsReady() const = 0;
    virtual bool IsInside(const Vector2& point) const = 0;
};
