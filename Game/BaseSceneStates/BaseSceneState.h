#pragma once
// The base of the scene states. For now its HUD half: the ten HUD items that
// every scene shares (created once at start-up, members of the cast "Hud"),
// which of them a scene uses, and how the pointer hovers and clicks them.

#include <vector>

#include "Game/BaseState.h"
#include "Game/Hud/ProgressBar.h"

class DialogSystem;
class HudItem;

class BaseSceneState : public BaseState {
public:
    enum HudItemType {
        HUD_ITEM_CALENDAR = 0,
        HUD_ITEM_CLOCK = 1,
        HUD_ITEM_MONEY = 2,
        HUD_ITEM_PDA = 3,
        HUD_ITEM_CONTEXT = 4,
        HUD_ITEM_BACK = 5,
        HUD_ITEM_MINI_GAME_PROGRESS_BAR = 6,
        HUD_ITEM_EVENTS = 7,
        HUD_ITEM_TIMER = 8,
        HUD_ITEM_MISSED_GATES = 9,
        HUD_ITEM_COUNT = 10,
    };

    // Per type: the scene uses the item (it updates and draws), the pointer is
    // over it, it was clicked this frame, and whether it can be clicked at all.
    struct HudItemInfo {
        bool isActive;
        bool isHovered;
        bool isClicked;
        bool IS_CLICKABLE;
    };

    static constexpr const char* HUD_CAST_NAME = "Hud";
    // The member names of the items in the cast "Hud", by type.
    static const char* const HUD_ITEM_NAMES[HUD_ITEM_COUNT];

    // The ten items in type order, and their settings object.
    static std::vector<HudItem*> hudItems;
    static HudItemInfo hudItemInfo[HUD_ITEM_COUNT];
    static ProgressBar::Settings* miniGameProgressBarSettings;

    // Once per program run, from the game's start-up and shut-down.
    static void CreateStaticHudItems();
    static void ResetStaticHudItems();
    static void DestroyStaticHudItems();

    // The item of a type as its class.
    template <class T>
    static T* GetHudItem(HudItemType type) {
        if (type < 0 || static_cast<size_t>(type) >= hudItems.size()) {
            return nullptr;
        }
        return static_cast<T*>(hudItems[static_cast<size_t>(type)]);
    }

    bool IsDialogPlaying() const;
    // Each active item in type order, while the HUD is visible.
    void RenderHud();

    // Inspection.
    bool IsMouseWithinHud() const { return mouseWithinHud; }
    bool IsMouseWithinClickableHud() const { return mouseWithinClickableHud; }
    bool IsSelectWentDownWithinClickableHud() const { return selectWentDownWithinClickableHud; }

protected:
    // Every item off, and hovered until the first HUD update says otherwise.
    void InitHudBeforeLoadingSettings();
    // The loaded settings applied; the control icons shown at fade value 0,
    // the progress bar at 0, the timer faded in and shown.
    void InitHudAfterLoadingSettings();
    // The active items' update, then hovering and clicking from the pointer.
    void UpdateHud(float seconds);
    // Hooks after each HUD update; empty here.
    virtual void UpdateHudHovering() {}
    virtual void UpdateHudClicking() {}

    bool mouseWithinHud = false;
    bool mouseWithinClickableHud = false;
    bool selectWentDownWithinClickableHud = false;
    bool isHudVisible = true;
    DialogSystem* dialogSystem = nullptr;
};
