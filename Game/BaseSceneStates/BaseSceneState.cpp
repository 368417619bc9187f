/*
 * Runs what every scene state shares: a HUD of ten items, the static overlays, and dialog
 * playback, all static and so shared across scene states. HUD items live in hudItems at the index
 * of their HudItemType. Per-type flags live in hudItemInfo, and UpdateHud refreshes them from the
 * pointer each frame. Overlays are requested with ShowOverlay, then opened, run and closed by the
 * state machine in UpdateOverlays. Its overlayFadingState also gates dialogs and new overlay
 * requests. The overlay that is updated and rendered is the active one with the highest enum
 * value.
 */
#include "Game/BaseSceneStates/BaseSceneState.h"

#include <cmath>

#include "Game/Character/DialogSystem.h"
#include "Game/Hud/ControlExplanationItem.h"
#include "Game/Hud/EventsItem.h"
#include "Game/Hud/InfoItem.h"
#include "Game/Hud/MissedGatesItem.h"
#include "Game/Hud/PDAItem.h"
#include "Game/Hud/TimerItem.h"
#include "Game/SceneOverlays/PauseOverlay.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/Base/FreeVector.h"
#include "Library/Debug/Debug.h"
#include "Library/Graphics/ExtendedSpriteManager.h"
#include "Library/Util/Color.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Input/InputController.h"
#include "Library/Main/MainProgram.h"
#include "Library/Math/MathUtil.h"
#include "Library/Math/Vector2.h"

namespace {

// Input ids read through InputController::ReadInput: the pointer position, and select as pressed
// this frame and as held.
constexpr int INPUT_POINTER_X = 68;
constexpr int INPUT_POINTER_Y = 69;
constexpr int INPUT_SELECT_PRESSED = 72;
constexpr int INPUT_SELECT_HELD = 73;
constexpr const char* PROGRESS_BAR_SETTINGS_NAME = "MiniGameProgressBarSettings";

}  // namespace

const char* const BaseSceneState::HUD_ITEM_NAMES[HUD_ITEM_COUNT] = {
    "CalendarItem", "ClockItem",  "MoneyItem", "PDAItem",         "ContextItem", "BackItem", "MiniGameProgressBarItem",
    "EventsItem",   "TimerItem", "MissedGatesItem",
};

// Indexed by HudItemType; CreateStaticHudItems fills it, and DestroyStaticHudItems empties it.
std::vector<HudItem*> BaseSceneState::hudItems;
BaseSceneState::HudItemInfo BaseSceneState::hudItemInfo[HUD_ITEM_COUNT] = {
    {false, false, false, false}, {false, false, false, false}, {false, false, false, false},
    {false, false, false, true},  {false, false, false, false}, {false, false, false, false},
    {false, false, false, false}, {false, false, false, true},  {false, false, false, false},
    {false, false, false, false},
};
ProgressBar::Settings* BaseSceneState::miniGameProgressBarSettings = nullptr;

// The pushes must follow HUD_ITEM_NAMES, since every lookup indexes hudItems by type. The settings
// are created before the progress bar that is built on them. Without the HUD cast the items still
// exist but are not added as cast members, so, as the warning says, they keep their defaults.
void BaseSceneState::CreateStaticHudItems() {
    hudItems.push_back(new CalendarItem);
    hudItems.push_back(new ClockItem);
    hudItems.push_back(new MoneyItem);
    hudItems.push_back(new PDAItem);
    hudItems.push_back(new ContextItem);
    hudItems.push_back(new BackItem);
    miniGameProgressBarSettings = new ProgressBar::Settings;
    hudItems.push_back(new ProgressBar(miniGameProgressBarSettings));
    hudItems.push_back(new EventsItem);
    hudItems.push_back(new TimerItem);
    hudItems.push_back(new MissedGatesItem);
    Cast* cast = CastManager::Instance()->GetCast(HUD_CAST_NAME);
    if (!cast) {
        Warning("BaseSceneState: no cast \"%s\", the HUD items keep their defaults", HUD_CAST_NAME);
        return;
    }
    for (int type = 0; type < HUD_ITEM_COUNT; ++type) {
        cast->AddMember(hudItems[static_cast<size_t>(type)], HUD_ITEM_NAMES[type], false);
    }
    cast->AddMember(miniGameProgressBarSettings, PROGRESS_BAR_SETTINGS_NAME, false);
}

// Calls Reset on every item, active or not.
void BaseSceneState::ResetStaticHudItems() {
    for (HudItem* item : hudItems) {
        item->Reset();
    }
}

void BaseSceneState::DestroyStaticHudItems() {
    // The cast outlives the items: it must not keep pointers to them.
    Cast* cast = CastManager::HasInstance() ? CastManager::Instance()->GetCast(HUD_CAST_NAME) : nullptr;
    // With no CastManager instance, cast is null and the items are only deleted.
    for (HudItem* item : hudItems) {
        if (cast) {
            cast->RemoveMember(item);
        }
        delete item;
    }
    FreeVector(hudItems);
    // The settings go after the items, since the progress bar was built on them.
    if (cast && miniGameProgressBarSettings) {
        cast->RemoveMember(miniGameProgressBarSettings);
    }
    delete miniGameProgressBarSettings;
    miniGameProgressBarSettings = nullptr;
}

// GetPlaying returns -1 when no dialog runs; a scene without a dialog system never counts as
// playing one.
bool BaseSceneState::IsDialogPlaying() const { return dialogSystem && dialogSystem->GetPlaying() != -1; }

// ---- The overlay half --------------------------------------------------------

BaseSceneState::OverlayInfo BaseSceneState::overlayInfo[OVERLAY_COUNT] = {
    {false, OVERLAY_FADING_SLIDE}, {false, OVERLAY_FADING_TO_BLACK}, {false, OVERLAY_FADING_SLIDE},
    {false, OVERLAY_FADING_SLIDE}, {false, OVERLAY_FADING_SLIDE},
};
SceneOverlay* BaseSceneState::pdaOverlay = nullptr;
SceneOverlay* BaseSceneState::seaMapOverlay = nullptr;
PauseOverlay* BaseSceneState::pauseOverlay = nullptr;
SceneOverlay* BaseSceneState::endDayAndSaveOverlay = nullptr;
SceneOverlay* BaseSceneState::interventionReportOverlay = nullptr;

void BaseSceneState::CreateStaticOverlays() {
    // In the order PDA, sea map, pause, end of day, intervention report; the
    // other four come with their own classes.
    pauseOverlay = new PauseOverlay;
}

// Overlays that were never created are null and skipped.
void BaseSceneState::LoadStaticOverlaySettings() {
    for (SceneOverlay* overlay :
         {pdaOverlay, seaMapOverlay, static_cast<SceneOverlay*>(pauseOverlay), endDayAndSaveOverlay,
          interventionReportOverlay}) {
        if (overlay) {
            overlay->LoadSettings();
        }
    }
}

void BaseSceneState::DestroyStaticOverlays() {
    delete pauseOverlay;
    pauseOverlay = nullptr;
}

// OVERLAY_NONE lands in default and logs an error, which is why callers test for it first.
SceneOverlay* BaseSceneState::GetSceneOverlay(Overlay overlay) {
    switch (overlay) {
        case OVERLAY_END_DAY_AND_SAVE:
            return endDayAndSaveOverlay;
        case OVERLAY_SEA_MAP:
            return seaMapOverlay;
        case OVERLAY_PDA:
            return pdaOverlay;
        case OVERLAY_PAUSE:
            return pauseOverlay;
        case OVERLAY_INTERVENTION_REPORT:
            return interventionReportOverlay;
        default:
            Error("Overlay enum value %i does not correspond to an object", static_cast<int>(overlay));
            return nullptr;
    }
}

// A pending request is replaced only by one with a higher enum value, matching the stacking order
// of GetLastActiveOverlay. A request for an overlay with no object is dropped. The parameters
// reach the overlay now, though it opens on a later UpdateOverlays.
void BaseSceneState::ShowOverlay(Overlay overlay, const std::vector<GameState::ParamEntry>& params) {
    if (overlayToOpenOnNextUpdate != OVERLAY_NONE && overlay <= overlayToOpenOnNextUpdate) {
        return;
    }
    SceneOverlay* object = GetSceneOverlay(overlay);
    if (!object) {
        return;
    }
    overlayToOpenOnNextUpdate = overlay;
    object->SetParameters(params);
}

// Requires no pending game switch, no dialog, and no overlay opening, open or closing.
bool BaseSceneState::IsShowOverlayAllowed() const {
    return MainProgram::Instance()->GetNextGame().IsEmpty() && !IsDialogPlaying() &&
           overlayFadingState == OVERLAY_FADING_STATE_GAME_ACTIVE;
}

// Scans from the highest value down, so the topmost active overlay wins; returns OVERLAY_NONE when
// none is active.
BaseSceneState::Overlay BaseSceneState::GetLastActiveOverlay() const {
    for (int overlay = OVERLAY_COUNT - 1; overlay >= 0; --overlay) {
        if (overlayInfo[overlay].isActive) {
            return static_cast<Overlay>(overlay);
        }
    }
    return OVERLAY_NONE;
}

// Clears every active flag, closes any open overlay with OnClosed(true) and resets each existing
// one, so a new scene starts with none showing.
void BaseSceneState::InitOverlays() {
    for (OverlayInfo& info : overlayInfo) {
        info.isActive = false;
    }
    for (int overlay = 0; overlay < OVERLAY_COUNT; ++overlay) {
        SceneOverlay* object = GetSceneOverlay(static_cast<Overlay>(overlay));
        if (!object) {
            continue;
        }
        if (object->isOpen) {
            object->OnClosed(true);
        }
        object->Reset();
    }
    Cursor::Instance()->SetType(Cursor::TYPE_NORMAL, true);
}

// Opens the pending request. It marks the request active, so GetLastActiveOverlay now returns it,
// and points it back at this scene before OnOpened.
void BaseSceneState::OnOpenOverlay() {
    SceneOverlay* object = GetSceneOverlay(overlayToOpenOnNextUpdate);
    if (!object) {
        return;
    }
    overlayInfo[overlayToOpenOnNextUpdate].isActive = true;
    object->sceneState = this;
    object->OnOpened();
    // The control icons stop where their fades lead.
    for (HudItemType type : {HUD_ITEM_CONTEXT, HUD_ITEM_BACK}) {
        ControlExplanationItem* item = GetHudItem<ControlExplanationItem>(type);
        if (!item) {
            continue;
        }
        if (item->fadingState == HudItem::FADING_IN) {
            item->fadeValue = 1.0f;
            item->fadingState = HudItem::NOT_FADING;
        } else if (item->fadingState == HudItem::FADING_OUT) {
            item->fadeValue = 0.0f;
            item->fadingState = HudItem::NOT_FADING;
        }
    }
}

// Closes only the topmost active overlay.
void BaseSceneState::OnCloseOverlay() {
    const Overlay overlay = GetLastActiveOverlay();
    if (overlay == OVERLAY_NONE) {
        return;
    }
    overlayInfo[overlay].isActive = false;
    if (SceneOverlay* object = GetSceneOverlay(overlay)) {
        object->OnClosed(false);
    }
}

// The direction is set only while the factor is away from its end (1 for in, 0 for out), so a
// finished fade is not restarted; UpdateFading then runs either way.
void BaseSceneState::DriveBlackFade(Fadeable& overlay, Fadeable::FadingState direction, float seconds) {
    const float end = direction == Fadeable::FADING_IN ? 1.0f : 0.0f;
    if (std::fabs(overlay.fadingFactor - end) > Math::FLOAT_EPSILON) {
        overlay.fadingState = direction;
    }
    overlay.UpdateFading(seconds);
}

// Each call takes at most one step of the state machine. It returns true while the scene itself
// runs or a black fade plays, and false while an overlay fades in, runs or fades out.
bool BaseSceneState::UpdateOverlays(float seconds) {
    // A close flagged by the overlay's own Update is acted on one update later, which starts its
    // fade out.
    if (closeOverlayOnNextUpdate && overlayFadingState == OVERLAY_FADING_STATE_OVERLAY_ACTIVE) {
        overlayFadingState = OVERLAY_FADING_STATE_OVERLAY_DEACTIVATING;
        return false;
    }
    if (overlayToOpenOnNextUpdate != OVERLAY_NONE && overlayFadingState == OVERLAY_FADING_STATE_GAME_ACTIVE) {
        // ShowOverlay stores only requests whose object exists, so requested is non-null here.
        SceneOverlay* requested = GetSceneOverlay(overlayToOpenOnNextUpdate);
        // In fade to black, the overlay object itself serves as the black layer. Its factor starts
        // at 1, and Render2dOverlays draws black with alpha 1 - factor, so driving the factor to 0
        // darkens the screen; at factor 0.25, for example, the box is 0.75 opaque.
        if (overlayInfo[overlayToOpenOnNextUpdate].fadingMode == OVERLAY_FADING_TO_BLACK) {
            requested->fadingState = Fadeable::FADED_IN;
            requested->fadingFactor = 1.0f;
            overlayFadingState = OVERLAY_FADING_STATE_GAME_DEACTIVATING;
            overlayFadingToBlack = overlayToOpenOnNextUpdate;
        } else {
            // Sliding overlays open at once and fade in from factor 0.
            requested->fadingState = Fadeable::FADED_OUT;
            requested->fadingFactor = 0.0f;
            overlayFadingState = OVERLAY_FADING_STATE_OVERLAY_ACTIVATING;
            OnOpenOverlay();
            overlayToOpenOnNextUpdate = OVERLAY_NONE;
        }
        return true;
    }
    const Overlay current = GetLastActiveOverlay();
    SceneOverlay* overlay = current == OVERLAY_NONE ? nullptr : GetSceneOverlay(current);
    SceneOverlay* black = overlayFadingToBlack == OVERLAY_NONE ? nullptr : GetSceneOverlay(overlayFadingToBlack);
    switch (overlayFadingState) {
        case OVERLAY_FADING_STATE_GAME_DEACTIVATING:
            // Once the screen is black the overlay opens; its factor is 0 at that point, so its
            // own fade in also clears the black box.
            if (black) {
                DriveBlackFade(*black, Fadeable::FADING_OUT, seconds);
                if (black->fadingState == Fadeable::FADED_OUT) {
                    overlayFadingState = OVERLAY_FADING_STATE_OVERLAY_ACTIVATING;
                    OnOpenOverlay();
                    overlayToOpenOnNextUpdate = OVERLAY_NONE;
                }
            }
            return true;
        case OVERLAY_FADING_STATE_OVERLAY_ACTIVATING:
            // In black mode the box is still drawn until GAME_ACTIVATING clears
            // overlayFadingToBlack, but at factor 1 it is fully transparent.
            if (overlay) {
                if (std::fabs(overlay->fadingFactor - 1.0f) > Math::FLOAT_EPSILON) {
                    overlay->fadingState = Fadeable::FADING_IN;
                }
                overlay->Update(seconds);
                if (overlay->fadingState == Fadeable::FADED_IN) {
                    overlayFadingState = OVERLAY_FADING_STATE_OVERLAY_ACTIVE;
                }
            }
            return false;
        case OVERLAY_FADING_STATE_OVERLAY_ACTIVE:
            // A true return from the overlay's Update asks for it to be closed.
            if (overlay && overlay->Update(seconds)) {
                closeOverlayOnNextUpdate = true;
            }
            return false;
        case OVERLAY_FADING_STATE_OVERLAY_DEACTIVATING:
            if (overlay) {
                if (std::fabs(overlay->fadingFactor) > Math::FLOAT_EPSILON) {
                    overlay->fadingState = Fadeable::FADING_OUT;
                }
                overlay->Update(seconds);
                if (overlay->fadingState == Fadeable::FADED_OUT) {
                    // A black-mode overlay ends at factor 0, which leaves the screen black, so the
                    // scene comes back through GAME_ACTIVATING's fade; a sliding one hands back at
                    // once.
                    overlayFadingState = overlayInfo[current].fadingMode == OVERLAY_FADING_TO_BLACK
                                             ? OVERLAY_FADING_STATE_GAME_ACTIVATING
                                             : OVERLAY_FADING_STATE_GAME_ACTIVE;
                    OnCloseOverlay();
                    closeOverlayOnNextUpdate = false;
                }
            } else {
                // Nothing open any more: the scene runs again.
                overlayFadingState = OVERLAY_FADING_STATE_GAME_ACTIVE;
                closeOverlayOnNextUpdate = false;
            }
            return false;
        case OVERLAY_FADING_STATE_GAME_ACTIVATING:
            // Drives the factor back to 1, so the black box fades away, then stops tracking the
            // black overlay.
            if (black) {
                DriveBlackFade(*black, Fadeable::FADING_IN, seconds);
                if (black->fadingState == Fadeable::FADED_IN) {
                    overlayFadingState = OVERLAY_FADING_STATE_GAME_ACTIVE;
                    overlayFadingToBlack = OVERLAY_NONE;
                }
            } else {
                overlayFadingState = OVERLAY_FADING_STATE_GAME_ACTIVE;
            }
            return true;
        case OVERLAY_FADING_STATE_GAME_ACTIVE:
        default:
            return true;
    }
}

// In every other state the topmost active overlay renders, if there is one.
void BaseSceneState::RenderOverlays() {
    if (overlayFadingState == OVERLAY_FADING_STATE_GAME_ACTIVE) {
        return;
    }
    const Overlay current = GetLastActiveOverlay();
    if (SceneOverlay* overlay = current == OVERLAY_NONE ? nullptr : GetSceneOverlay(current)) {
        overlay->Render();
    }
}

// Draw order is overlay, then dialog, then the black box, so the black covers both while a fade to
// black runs.
void BaseSceneState::Render2dOverlays() {
    if (overlayFadingState != OVERLAY_FADING_STATE_GAME_ACTIVE) {
        const Overlay current = GetLastActiveOverlay();
        if (SceneOverlay* overlay = current == OVERLAY_NONE ? nullptr : GetSceneOverlay(current)) {
            overlay->Render2d();
        }
    }
    if (IsDialogSupported() && dialogSystem) {
        dialogSystem->Render2d();
    }
    if (overlayFadingToBlack != OVERLAY_NONE) {
        if (SceneOverlay* black = GetSceneOverlay(overlayFadingToBlack)) {
            SpriteManager::Instance()->RenderBox(ExtendedSpriteManager::Instance()->GetVirtualScreenExtent(),
                                                 Color(0.0f, 0.0f, 0.0f, 1.0f - black->fadingFactor));
        }
    }
}

// Does nothing while the pause overlay does not exist.
void BaseSceneState::SetQuitMiniGameReturnState(const String& name, const std::vector<GameState::ParamEntry>& params) {
    if (pauseOverlay) {
        pauseOverlay->quitMiniGameReturnStateName = name;
        pauseOverlay->quitMiniGameReturnStateParams = params;
    }
}

// Dialogs show only over the plain scene or the sea map.
bool BaseSceneState::IsDialogSupported() const {
    const Overlay overlay = GetLastActiveOverlay();
    return overlay == OVERLAY_NONE || overlay == OVERLAY_SEA_MAP;
}

// Unlike IsShowOverlayAllowed, a fully open overlay still allows a dialog; a fading overlay or a
// pending request does not.
bool BaseSceneState::IsPlayDialogAllowed() const {
    return (overlayFadingState == OVERLAY_FADING_STATE_GAME_ACTIVE ||
            overlayFadingState == OVERLAY_FADING_STATE_OVERLAY_ACTIVE) &&
           overlayToOpenOnNextUpdate == OVERLAY_NONE && !IsDialogPlaying();
}

// Blanks the context icon and hides the cursor, keeping the cursor's backup in dialogCursorBackup,
// flagged valid. The zero-second Update starts the dialog without advancing its time.
void BaseSceneState::PlayDialog(Dialog::Id id, const ParamString::ParamList& params) {
    if (ContextItem* context = GetHudItem<ContextItem>(HUD_ITEM_CONTEXT)) {
        context->SwitchIcon(-1);
    }
    Cursor* cursor = Cursor::Instance();
    dialogCursorBackup = cursor->GetCursorBackup();
    dialogCursorBackupValid = true;
    cursor->SetType(Cursor::TYPE_NONE, true);
    if (dialogSystem) {
        dialogSystem->Play(id, params);
        dialogSystem->Update(0.0f);
    }
}

void BaseSceneState::PlayDialog(Dialog::Id id) {
    const ParamString::ParamList none;
    PlayDialog(id, none);
}

// The message is marked before the dialog plays, so each message triggers its dialog once. Without
// game data nothing plays and false is returned.
bool BaseSceneState::PlayDialogIfFirstPlayed(Dialog::Id id, FirstPlayedMessage message,
                                             const ParamString::ParamList& params) {
    GameData* data = GameData::Instance();
    if (!usesGameData || data->IsFirstPlayed(message)) {
        return false;
    }
    data->SetFirstPlayed(message, true);
    PlayDialog(id, params);
    return true;
}

bool BaseSceneState::PlayDialogIfFirstPlayed(Dialog::Id id, FirstPlayedMessage message) {
    const ParamString::ParamList none;
    return PlayDialogIfFirstPlayed(id, message, none);
}

// Runs before the settings load, leaving every item inactive, marked hovered and with no click
// pending.
void BaseSceneState::InitHudBeforeLoadingSettings() {
    for (HudItemInfo& info : hudItemInfo) {
        info.isActive = false;
        info.isHovered = true;
        info.isClicked = false;
    }
}

// The context and back icons are shown but start fully faded (fadeValue 0) and not fading. The
// progress bar restarts empty, and the timer fades in.
void BaseSceneState::InitHudAfterLoadingSettings() {
    for (HudItem* item : hudItems) {
        item->InitAfterLoadingSettings();
    }
    for (HudItemType type : {HUD_ITEM_CONTEXT, HUD_ITEM_BACK}) {
        if (ControlExplanationItem* item = GetHudItem<ControlExplanationItem>(type)) {
            item->ShowItem();
            item->fadeValue = 0.0f;
            item->fadingState = HudItem::NOT_FADING;
        }
    }
    if (ProgressBar* bar = GetHudItem<ProgressBar>(HUD_ITEM_MINI_GAME_PROGRESS_BAR)) {
        bar->ShowItem();
        bar->SetProgress(0.0f);
    }
    if (TimerItem* timer = GetHudItem<TimerItem>(HUD_ITEM_TIMER)) {
        timer->FadeIn();
        timer->ShowItem();
    }
}

// The latch that select went down over a clickable item lasts until select is no longer held, even
// if the pointer leaves the item.
void BaseSceneState::UpdateHud(float seconds) {
    InputController* input = InputController::Instance();
    const bool wentDown = input->ReadInput(INPUT_SELECT_PRESSED, 0) > 0.0f;
    if (selectWentDownWithinClickableHud && std::fabs(input->ReadInput(INPUT_SELECT_HELD, 0)) <= Math::FLOAT_EPSILON) {
        selectWentDownWithinClickableHud = false;
    }
    // Reset every frame, so a hidden HUD reports the pointer as outside it.
    mouseWithinHud = false;
    mouseWithinClickableHud = false;
    if (!isHudVisible) {
        return;
    }
    const size_t count = hudItems.size();
    // Items are updated by index, which relies on hudItems following HudItemType order.
    for (size_t type = 0; type < count; ++type) {
        if (hudItemInfo[type].isActive) {
            hudItems[type]->Update(seconds);
        }
    }
    const bool dialog = IsDialogPlaying();
    // During a dialog the HUD takes no pointer input, and all hover and click flags are cleared.
    if (dialog) {
        mouseWithinClickableHud = false;
        for (HudItemInfo& info : hudItemInfo) {
            info.isHovered = false;
            info.isClicked = false;
        }
    } else {
        const bool pressed = std::fabs(input->ReadInput(INPUT_SELECT_PRESSED, 0)) > Math::FLOAT_EPSILON;
        Vector2 pointer(input->ReadInput(INPUT_POINTER_X, 0), input->ReadInput(INPUT_POINTER_Y, 0));
        SpriteManager::Instance()->TransformPointerToVirtualScreenCoordinates(pointer);
        // Types with no item are cleared like inactive ones, for example all of them before
        // CreateStaticHudItems, when count is 0.
        for (size_t type = 0; type < HUD_ITEM_COUNT; ++type) {
            HudItemInfo& info = hudItemInfo[type];
            if (!info.isActive || type >= count) {
                info.isHovered = false;
                info.isClicked = false;
                continue;
            }
            info.isHovered = hudItems[type]->IsInside(pointer);
            if (info.isHovered) {
                mouseWithinHud = true;
                if (info.IS_CLICKABLE) {
                    mouseWithinClickableHud = true;
                    if (wentDown) {
                        selectWentDownWithinClickableHud = true;
                    }
                }
            }
            // A click needs a clickable item under the pointer in the frame that select is
            // pressed.
            info.isClicked = info.IS_CLICKABLE && info.isHovered && pressed;
        }
    }
    // The events item fades out while a dialog plays and fades back in afterwards.
    if (EventsItem* events = GetHudItem<EventsItem>(HUD_ITEM_EVENTS)) {
        if (dialog) {
            events->FadeOut();
        } else {
            events->FadeIn();
        }
    }
    // The hover and click handlers run only after the flags above are final for this frame.
    UpdateHudHovering();
    UpdateHudClicking();
}

void BaseSceneState::RenderHud() {
    if (!isHudVisible) {
        return;
    }
    const size_t count = hudItems.size();
    // Bounded by both sizes, since hudItemInfo has HUD_ITEM_COUNT entries.
    for (size_t type = 0; type < count && type < HUD_ITEM_COUNT; ++type) {
        if (hudItemInfo[type].isActive) {
            hudItems[type]->Render();
        }
    }
}
