#pragma once
// The base of the scene states. For now its HUD half: the ten HUD items that
// every scene shares (created once at start-up, members of the cast "Hud"),
// which of them a scene uses, and how the pointer hovers and clicks them;
// and its overlay half: the five scene overlays that every scene shares, the
// requests to open one, the machine that fades it in and out while the scene
// holds, and the dialog operations the overlays reach through their host.

#include <vector>

#include "Game/BaseState.h"
#include "Game/Character/Dialog.h"
#include "Game/GameData/GameData.h"
#include "Game/Hud/Cursor.h"
#include "Game/Hud/ProgressBar.h"
#include "Game/Text/ParamString.h"
#include "Library/Base/String.h"

class DialogSystem;
class HudItem;
class PauseOverlay;
class SceneOverlay;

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

    // Also the priority of a request: the higher wins.
    enum Overlay {
        OVERLAY_END_DAY_AND_SAVE = 0,
        OVERLAY_SEA_MAP = 1,
        OVERLAY_PDA = 2,
        OVERLAY_PAUSE = 3,
        OVERLAY_INTERVENTION_REPORT = 4,
        OVERLAY_COUNT = 5,
        OVERLAY_NONE = 6,
    };
    enum OverlayFadingState {
        OVERLAY_FADING_STATE_GAME_ACTIVE = 0,
        OVERLAY_FADING_STATE_GAME_ACTIVATING = 1,
        OVERLAY_FADING_STATE_GAME_DEACTIVATING = 2,
        OVERLAY_FADING_STATE_OVERLAY_ACTIVE = 3,
        OVERLAY_FADING_STATE_OVERLAY_ACTIVATING = 4,
        OVERLAY_FADING_STATE_OVERLAY_DEACTIVATING = 5,
    };
    enum OverlayFadingMode {
        // The scene fades to black, then the overlay fades in from black.
        OVERLAY_FADING_TO_BLACK = 0,
        // The overlay comes in over the scene, which stays drawn but holds.
        OVERLAY_FADING_SLIDE = 1,
    };
    struct OverlayInfo {
        bool isActive;
        OverlayFadingMode fadingMode;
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

    // Per overlay: open in this scene, and how it fades (fixed).
    static OverlayInfo overlayInfo[OVERLAY_COUNT];
    // The five overlays. The slots whose overlay is not built yet stay null
    // (a test may lend one).
    static SceneOverlay* pdaOverlay;
    static SceneOverlay* seaMapOverlay;
    static PauseOverlay* pauseOverlay;
    static SceneOverlay* endDayAndSaveOverlay;
    static SceneOverlay* interventionReportOverlay;

    // Once per program run, from the game's start-up and shut-down.
    static void CreateStaticOverlays();
    static void LoadStaticOverlaySettings();
    static void DestroyStaticOverlays();
    // Null, with a logged error, for a value that names no overlay.
    static SceneOverlay* GetSceneOverlay(Overlay overlay);

    // A request to open an overlay at the next update; of several pending
    // requests the highest wins. A request taken hands its parameters over at
    // once; a dropped one does not.
    void ShowOverlay(Overlay overlay, const std::vector<GameState::ParamEntry>& params);
    // No switch pending, no dialog, no overlay under way.
    bool IsShowOverlayAllowed() const;
    Overlay GetLastActiveOverlay() const;
    // The overlay machine's step; false while the scene holds this frame.
    bool UpdateOverlays(float seconds);
    void RenderOverlays();
    // The open overlay, the dialogs, then the black of a fade through black.
    void Render2dOverlays();
    // Where the pause overlay leads when a mini-game or boat course is left.
    void SetQuitMiniGameReturnState(const String& name, const std::vector<GameState::ParamEntry>& params);

    bool IsDialogPlaying() const;
    // The dialog system runs and draws only without an overlay or under the sea map.
    bool IsDialogSupported() const;
    bool IsPlayDialogAllowed() const;
    // Hides the cursor and the context icon and shows the dialog this frame;
    // callers check IsPlayDialogAllowed.
    void PlayDialog(Dialog::Id id, const ParamString::ParamList& params);
    void PlayDialog(Dialog::Id id);
    // Once per profile: false (nothing played) when already played or
    // without the game data.
    bool PlayDialogIfFirstPlayed(Dialog::Id id, FirstPlayedMessage message, const ParamString::ParamList& params);
    bool PlayDialogIfFirstPlayed(Dialog::Id id, FirstPlayedMessage message);
    // Each active item in type order, while the HUD is visible.
    void RenderHud();

    // Inspection.
    Overlay GetOverlayToOpen() const { return overlayToOpenOnNextUpdate; }
    OverlayFadingState GetOverlayFadingState() const { return overlayFadingState; }
    Overlay GetOverlayFadingToBlack() const { return overlayFadingToBlack; }
    bool IsMouseWithinHud() const { return mouseWithinHud; }
    bool IsMouseWithinClickableHud() const { return mouseWithinClickableHud; }
    bool IsSelectWentDownWithinClickableHud() const { return selectWentDownWithinClickableHud; }

protected:
    // Every overlay flag cleared; an overlay the previous scene left open is
    // closed without its closing effects; all reset; the arrow at once.
    void InitOverlays();
    virtual void OnOpenOverlay();
    virtual void OnCloseOverlay();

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
    Cursor::CursorBackup dialogCursorBackup;
    bool dialogCursorBackupValid = false;
    bool usesGameData = true;
    bool isInMiniGame = false;
    bool isPauseMenuAllowed = true;
    bool closeOverlayOnNextUpdate = false;
    Overlay overlayToOpenOnNextUpdate = OVERLAY_NONE;
    OverlayFadingState overlayFadingState = OVERLAY_FADING_STATE_GAME_ACTIVE;
    Overlay overlayFadingToBlack = OVERLAY_NONE;

private:
    // The fade of the overlay behind the black screen, driven by the host.
    void DriveBlackFade(Fadeable& overlay, Fadeable::FadingState direction, float seconds);
};
