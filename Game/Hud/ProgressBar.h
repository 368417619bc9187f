#pragma once
// A score as a row of star units: whole stars, at most one half star and empty
// units, each unit at its own position and angle so the row may take any
// shape. It can blink a number of times while particles burst from every
// unit. HUD item 6 is the mini-games' bar; the shelters and the prestige bar
// show their own.

#include <vector>

#include "Game/Hud/HudItem.h"
#include "Library/Math/Vector2.h"

class AnimatedSprite;
class SpriteParticleSystem;

class ProgressBar : public HudItem {
public:
    // The units' layout and looks, shared by the bars built on them.
    class Settings : public Object {
    public:
        Settings();
        ~Settings() override;
        Settings(const Settings&) = delete;
        Settings& operator=(const Settings&) = delete;

        // A section "Settings": "Count", a "Position %d" and "Angle %d" per
        // unit, "Unit Sprite" and "Half Sprite". A count is read into 1..100.
        void Serialize(Serializer* serializer, const char* name) override;

        int count = 5;
        std::vector<Vector2> positions;  // relative to the bar
        std::vector<float> angles;       // radians
        // Frame 0 empty, 1 full, k (when present) full in a total of k stars.
        AnimatedSprite* unitSprite;  // owned
        AnimatedSprite* halfSprite;  // owned
    };

    // One blinking: its length, number, alphas and the particles that burst
    // from every unit at the start of each blink.
    class BlinkSettings : public Object {
    public:
        BlinkSettings();
        ~BlinkSettings() override;
        BlinkSettings(const BlinkSettings&) = delete;
        BlinkSettings& operator=(const BlinkSettings&) = delete;

        // A section "BlinkSettings" ending with "Particles". A duration not
        // above Math::FLOAT_EPSILON is read as 0.75 and a negative number of
        // blinks as 0.
        void Serialize(Serializer* serializer, const char* name) override;

        float duration = 0.75f;  // seconds per blink
        int numBlinks = 7;
        float particleGenerationDuration = 0.125f;  // seconds at the start of each blink
        float alphaOn = 1.0f;
        float alphaOff = 0.25f;
        SpriteParticleSystem* particles;  // owned
    };

    explicit ProgressBar(const Settings* settings);

    void InitAfterLoadingSettings() override {}
    void Update(float seconds) override;
    void Render() override { Render(Vector2(0.0f, 0.0f), 1.0f); }
    virtual void Render(const Vector2& offset, float opacity);
    void ShowItem() override { isVisible = true; }
    void HideItem() override { isVisible = false; }
    void FadeIn() override { isVisible = true; }
    void FadeOut() override { isVisible = false; }
    bool IsVisible() const override { return isVisible; }
    bool IsReady() const override { return true; }
    // The bar cannot be hovered.
    bool IsInside(const Vector2&) const override { return false; }
    // A section "Progress Bar" with "Position".
    void Serialize(Serializer* serializer, const char* name) override;

    // Held to 0..count.
    void SetProgress(float value);
    float GetProgress() const { return progress; }
    // Whole stars of the value, and whether a half star follows.
    static int CalcUnitStarCount(float value, bool& half);
    int CalcUnitStarCount(bool& half) const { return CalcUnitStarCount(progress, half); }
    // Where the value lies on the bar: the last full unit, or the half one.
    Vector2 GetProgressPosition(float value) const;
    void BlinkWithParticles(BlinkSettings* blink);
    void StopBlinking();
    bool IsBlinking() const { return isBlinking; }
    float GetBlinkAlpha() const { return blinkAlpha; }

    const Settings* settings;                // not owned
    BlinkSettings* blinkSettings = nullptr;  // not owned; null when not blinking
    Vector2 position{0.0f, 0.0f};
    float progress = 0.0f;
    bool isVisible = true;
    bool isBlinking = false;
    float blinkTimer = 0.0f;
    float blinkAlpha = 1.0f;
    float opacity = 1.0f;
};
