#pragma once
// A scene of the tests only: the scene base with the HUD items a case chooses
// switched on, running the host steps that every scene takes (the base
// state's frame, the HUD update with hovering and clicking, the HUD drawing).
// Like the walking scenes, it lights the PDA item while hovered, rumbles when
// it becomes hovered, hovers the event icon under the pointer, and shows
// cursor frame 1 over either. A case may also start it by name as the
// program's start state ("SceneHost") and watch every frame through onUpdate.
// It hosts the scene overlays as every scene does: it starts them in its
// Init, runs the overlay machine each frame (holding its own steps while an
// overlay holds the scene), asks for the pause overlay on the pause action,
// and draws the open overlay over its HUD.
// Later cases extend it with what their scenes need.

#include <functional>
#include <vector>

#include "Game/BaseSceneStates/BaseSceneState.h"
#include "Game/Hud/Cursor.h"
#include "Game/Hud/EventsItem.h"
#include "Game/Hud/PDAItem.h"
#include "Game/Input/ForceFeedback.h"
#include "Library/Base/Factory.h"
#include "Library/Input/InputController.h"

class SceneHost : public BaseSceneState {
public:
    static constexpr const char* NAME = "SceneHost";

    // The items that a host switches on in its Init.
    static inline std::vector<HudItemType> activeItems;
    // Called after every update of a host that the program runs.
    static inline std::function<void(SceneHost&)> onUpdate;
    // Handed to the pause overlay as "isInMiniGame".
    static inline bool inMiniGame = false;

    static constexpr int INPUT_PAUSE = 120;

    SceneHost() { isInMiniGame = inMiniGame; }

    const char* GetClassName() override { return NAME; }

    bool Init() override {
        BaseState::Init();
        InitHudBeforeLoadingSettings();
        for (HudItemType type : activeItems) {
            hudItemInfo[type].isActive = true;
        }
        LoadAllSettings();
        InitHudAfterLoadingSettings();
        InitOverlays();
        return true;
    }

    bool Update(float seconds) override {
        if (!BaseState::Update(seconds)) {
            return false;
        }
        const bool held = !Step(seconds);
        if (onUpdate) {
            onUpdate(*this);
        }
        return !held;
    }

    bool Render2d() override {
        RenderHud();
        Render2dOverlays();
        return true;
    }

    // The scene's own steps of a frame after the base state's: the overlay
    // machine, then, unless it holds the scene, the pause request and the
    // HUD. False while held.
    bool Step(float seconds) {
        if (!UpdateOverlays(seconds)) {
            return false;
        }
        if (isPauseMenuAllowed && InputController::Instance()->ReadInput(INPUT_PAUSE, 0) != 0.0f &&
            IsShowOverlayAllowed()) {
            ShowOverlay(OVERLAY_PAUSE, {{"isInMiniGame", isInMiniGame ? "true" : "false"}});
        }
        UpdateHud(seconds);
        return true;
    }
    void StartOverlays() { InitOverlays(); }

    // The scene's HUD step, for cases that drive a host themselves.
    void StepHud(float seconds) { UpdateHud(seconds); }
    void SetHudVisible(bool visible) { isHudVisible = visible; }
    // Not owned: a case that plays a dialog lends its dialog system.
    void SetDialogSystem(DialogSystem* system) { dialogSystem = system; }

protected:
    void UpdateHudHovering() override {
        bool overItem = false;
        if (PDAItem* pda = GetHudItem<PDAItem>(HUD_ITEM_PDA)) {
            const bool hovered = hudItemInfo[HUD_ITEM_PDA].isActive && hudItemInfo[HUD_ITEM_PDA].isHovered;
            if (hovered && !pdaHovered) {
                ForceFeedback::Instance()->PlayRumble("MenuButtonHover", 0, false, true);
            }
            pda->currentIcon = hovered ? PDAItem::ICON_LIT : PDAItem::ICON_IDLE;
            pdaHovered = hovered;
            overItem = hovered;
        }
        if (EventsItem* events = GetHudItem<EventsItem>(HUD_ITEM_EVENTS)) {
            if (hudItemInfo[HUD_ITEM_EVENTS].isActive && hudItemInfo[HUD_ITEM_EVENTS].isHovered) {
                events->SetHovered(true);
                overItem = overItem || events->IsAnyEventsIconHovered();
            } else if (events->IsAnyEventsIconHovered()) {
                events->SetHovered(false);
            }
        }
        Cursor::Instance()->SetFrame(overItem ? 1 : 0);
    }

private:
    bool pdaHovered = false;
};

inline const FactoryRegister<GameState, SceneHost> registerSceneHost(SceneHost::NAME);
