#pragma once
// A scene of the tests only: the scene base with the HUD items a case chooses
// switched on, running the host steps that every scene takes (the base
// state's frame, the HUD update with hovering and clicking, the HUD drawing).
// Like the walking scenes, it lights the PDA item while hovered, rumbles when
// it becomes hovered, hovers the event icon under the pointer, and shows
// cursor frame 1 over either. A case may also start it by name as the
// program's start state ("SceneHost") and give it, through the statics
// below, what a scene of its own would hold: a level folder whose objects
// file becomes the cast "Level_Objects", objects of its own that it creates
// before the settings load, updates every frame after the camera it lends is
// applied, draws in the 3D pass and deletes on exit.
// Later cases extend it with what their scenes need.

#include <functional>
#include <string>
#include <vector>

#include "Game/BaseSceneStates/BaseSceneState.h"
#include "Game/Hud/Cursor.h"
#include "Game/Hud/EventsItem.h"
#include "Game/Hud/PDAItem.h"
#include "Game/Input/ForceFeedback.h"
#include "Library/Base/Factory.h"
#include "Library/Graphics/Camera.h"

class SceneHost : public BaseSceneState {
public:
    static constexpr const char* NAME = "SceneHost";
    static constexpr const char* LEVEL_OBJECTS_CAST_NAME = "Level_Objects";

    typedef std::function<void(SceneHost&)> Hook;

    // The items that a host switches on in its Init.
    static inline std::vector<HudItemType> activeItems;
    // A folder under "<CP>/levels/": its "level_objects.txt" is read into the
    // cast "Level_Objects" with the state's other casts. None when empty.
    static inline std::string levelFolder;
    // In Init, before the settings files load (where a scene adds its objects
    // to the casts) and after.
    static inline Hook onInitBeforeLoadingSettings;
    static inline Hook onInitAfterLoadingSettings;
    // Called after every update of a host that the program runs, after the
    // HUD and the camera.
    static inline std::function<void(SceneHost&, float seconds)> onUpdate;
    // The 3D pass.
    static inline Hook onRender;
    // In Exit, before the state's casts go.
    static inline Hook onExit;

    // Every static above back to its start.
    static void ResetSetup() {
        activeItems.clear();
        levelFolder.clear();
        onInitBeforeLoadingSettings = nullptr;
        onInitAfterLoadingSettings = nullptr;
        onUpdate = nullptr;
        onRender = nullptr;
        onExit = nullptr;
    }

    const char* GetClassName() override { return NAME; }

    bool Init() override {
        BaseState::Init();
        if (!levelFolder.empty()) {
            const std::string path = "<CP>/levels/" + levelFolder + "/level_objects.txt";
            levelObjectsCast = CreateCast(LEVEL_OBJECTS_CAST_NAME, path.c_str(), Cast::GROUP_GAMESTATE);
        }
        InitHudBeforeLoadingSettings();
        for (HudItemType type : activeItems) {
            hudItemInfo[type].isActive = true;
        }
        if (onInitBeforeLoadingSettings) {
            onInitBeforeLoadingSettings(*this);
        }
        LoadAllSettings();
        InitHudAfterLoadingSettings();
        if (onInitAfterLoadingSettings) {
            onInitAfterLoadingSettings(*this);
        }
        return true;
    }

    bool Exit() override {
        if (onExit) {
            onExit(*this);
        }
        camera = nullptr;
        levelObjectsCast = nullptr;
        return BaseState::Exit();
    }

    // The base frame and the HUD; then, as a scene does with its active
    // camera, the lent camera is updated and applied, so that what the case
    // updates next sees this frame's view.
    bool Update(float seconds) override {
        if (!BaseState::Update(seconds)) {
            return false;
        }
        UpdateHud(seconds);
        if (camera) {
            camera->Update(seconds);
            camera->Apply();
        }
        if (onUpdate) {
            onUpdate(*this, seconds);
        }
        return true;
    }

    bool Render() override {
        if (onRender) {
            onRender(*this);
        }
        return true;
    }

    bool Render2d() override {
        RenderHud();
        return true;
    }

    // Null without a level folder.
    Cast* GetLevelObjectsCast() const { return levelObjectsCast; }
    // Not owned: the case keeps it alive while the host runs.
    void SetCamera(BaseCamera* lent) { camera = lent; }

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
    Cast* levelObjectsCast = nullptr;
    BaseCamera* camera = nullptr;
};

inline const FactoryRegister<GameState, SceneHost> registerSceneHost(SceneHost::NAME);
