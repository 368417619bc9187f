#pragma once
// The HUD items that tell what the A or the B button does now: one icon at a
// time, faded in and out over a short time; a change of icon first fades the
// old one out. The context item (A) has 55 icons, the back item (B) three.
// Overlays and menus copy the cast members to get icons of their own.

#include <vector>

#include "Game/Hud/HudItem.h"

class GameSprite;

class ControlExplanationItem : public HudItem {
public:
    ~ControlExplanationItem() override;

    void InitAfterLoadingSettings() override {}
    void Update(float seconds) override;
    // The current icon at the fade value, when there is one and the item is visible.
    void Render() override;
    // A hidden item keeps fading, so it is right when shown again.
    void ShowItem() override { isVisible = true; }
    void HideItem() override { isVisible = false; }
    void FadeIn() override { fadingState = FADING_IN; }
    void FadeOut() override { fadingState = FADING_OUT; }
    bool IsVisible() const override { return isVisible; }
    bool IsReady() const override { return true; }
    // On the current icon's rectangle, edges included; false without an icon.
    bool IsInside(const Vector2& point) const override;
    // A section "ControlExplanationItem" with "Fade Time".
    void Serialize(Serializer* serializer, const char* name) override;

    bool IsFadedIn() const;
    bool IsFadedOut() const;
    // -1 hides; another icon comes up once the shown one has faded out.
    void SwitchIcon(int icon);

    int currentIcon = -1;
    int queuedIcon = -1;
    std::vector<GameSprite*> iconSprites;  // owned
    FadingState fadingState = NOT_FADING;
    bool isVisible = true;
    float fadeValue = 0.0f;
    float fadeTime = 0.2f;  // seconds for a whole fade

protected:
    ControlExplanationItem(const char* name, int iconCount);
    // The fields and the icons' looks; named "<source>_copy_<source address>".
    ControlExplanationItem(const ControlExplanationItem& other);
    ControlExplanationItem& operator=(const ControlExplanationItem& other);
    // The icons under their names, each after the hint "popup".
    void SerializeIcons(Serializer* serializer, const char* const* names);
};

// The A button's icon.
class ContextItem : public ControlExplanationItem {
public:
    enum Icon {
        ICON_NONE = -1,
        ICON_OFFICE_1 = 0,
        ICON_OFFICE_2,
        ICON_SHELTER_DOLPHINS_1,
        ICON_SHELTER_DOLPHINS_2,
        ICON_SHELTER_PENGUINS_1,
        ICON_SHELTER_PENGUINS_2,
        ICON_SHELTER_PUFFINS_1,
        ICON_SHELTER_PUFFINS_2,
        ICON_BOAT,
        ICON_NOACCESS,
        ICON_BEACH,
        ICON_MAIN_AREA,
        ICON_RUBBISH,
        ICON_ANIMAL,
        ICON_RESCUE,
        ICON_SCAN,
        ICON_ZOOM_IN,
        ICON_PDA_NEXT,
        ICON_HARD_NEXT,
        ICON_GRAB_RUBBISH,
        ICON_CLEAN,
        ICON_STROKE,
        ICON_HEAL,
        ICON_FEED,
        ICON_DROP_RUBBISH,
        ICON_SET_SAIL,
        ICON_GRAB_FISH,
        ICON_DROP_FISH,
        ICON_BUY_ITEM,
        ICON_PREV_ITEM,
        ICON_NEXT_ITEM,
        ICON_PLACE_TEMPERATURE_PROBE,
        ICON_PUSH_BUTTON,
        ICON_SYRINGE_1,
        ICON_SYRINGE_2,
        ICON_SYRINGE_3,
        ICON_DISINFECT_WOUND,
        ICON_PLACE_RESPIRATION_PROBE,
        ICON_GRAB_BUTTON,
        ICON_DELETE_PROFILE,
        ICON_INC_SFX_VOLUME,
        ICON_DEC_SFX_VOLUME,
        ICON_INC_MUSIC_VOLUME,
        ICON_DEC_MUSIC_VOLUME,
        ICON_TAKE_WEIGHT,
        ICON_DROP_WEIGHT,
        ICON_BLOOD_SYRINGE,
        ICON_REMOVE_SPLINTER,
        ICON_DROP_SPLINTER,
        ICON_OINTMENT_TUBE,
        ICON_ANOMALY,
        ICON_BACK,
        ICON_PREVIOUS_VIEW,
        ICON_NEXT_VIEW,
        ICON_STETHOSCOPE,
        ICON_COUNT,
    };
    static const char* const ICON_SERIALIZATION_NAMES[ICON_COUNT];

    ContextItem();
    ContextItem(const ContextItem& other) = default;
    ContextItem& operator=(const ContextItem& other) = default;
    // A section "ContextItem": the base, then the 55 icons.
    void Serialize(Serializer* serializer, const char* name) override;
};

// The B button's icon.
class BackItem : public ControlExplanationItem {
public:
    static constexpr int ICON_COUNT = 3;
    static const char* const ICON_SERIALIZATION_NAMES[ICON_COUNT];

    BackItem();
    BackItem(const BackItem& other) = default;
    BackItem& operator=(const BackItem& other) = default;
    // A section "BackItem": the base, then the three icons.
    void Serialize(Serializer* serializer, const char* name) override;
};
