/*
 * Supplies the shared base behaviour of scene overlays and the process-wide table of overlay
 * menus. Opening saves the cursor and forces the normal cursor, and closing restores that cursor
 * unless the scene was left. The host forwarding calls do nothing while no host is set. The menu
 * table is created once, reset between games and destroyed at shut-down; only the validation menu
 * is allocated here.
 */
#include "Game/SceneOverlays/SceneOverlay.h"

#include "Game/BaseSceneStates/BaseSceneState.h"
#include "Game/SceneOverlays/ValidationMenu.h"

// Shared by every overlay; stays null until CreateStaticOverlayMenus and again after
// DestroyStaticOverlayMenus.
OverlayMenu** SceneOverlay::overlayMenus = nullptr;

void SceneOverlay::Reset() {
    fadingFactor = 1.0f;
    isOpen = false;
    sceneState = nullptr;
}

void SceneOverlay::OnOpened() {
    isOpen = true;
    Cursor* cursor = Cursor::Instance();
    // The backup is taken before the type is forced, so OnClosed can bring back whatever cursor
    // the scene showed.
    cursorBackup = cursor->GetCursorBackup();
    cursor->SetType(Cursor::TYPE_NORMAL, false);
}

void SceneOverlay::OnClosed(bool sceneLeft) {
    isOpen = false;
    sceneState = nullptr;
    // A normal cursor comes back at frame 0, so a hover frame that was showing when the overlay
    // opened is not restored.
    if (cursorBackup.type == Cursor::TYPE_NORMAL) {
        cursorBackup.frame = 0;
    }
    if (!sceneLeft) {
        Cursor::Instance()->SetCursorBackup(cursorBackup, false);
    }
}

bool SceneOverlay::Update(float seconds) {
    UpdateFading(seconds);
    return false;
}

void SceneOverlay::PlaySfx(TSoundEffect effect) const {
    // Reset and OnClosed clear sceneState, so this call and the ones below do nothing on a closed
    // overlay.
    if (sceneState) {
        sceneState->PlaySfx(effect);
    }
}

bool SceneOverlay::IsDialogPlaying() const { return sceneState && sceneState->IsDialogPlaying(); }

bool SceneOverlay::IsPlayDialogAllowed() const { return sceneState && sceneState->IsPlayDialogAllowed(); }

void SceneOverlay::PlayDialog(Dialog::Id id) {
    if (sceneState) {
        sceneState->PlayDialog(id);
    }
}

bool SceneOverlay::PlayDialogIfFirstPlayed(Dialog::Id id, FirstPlayedMessage message) {
    return sceneState && sceneState->PlayDialogIfFirstPlayed(id, message);
}

void SceneOverlay::CreateStaticOverlayMenus() {
    // A second call keeps the existing menus instead of leaking them.
    if (overlayMenus) {
        return;
    }
    // The trailing () value-initialises the array, so every slot given no menu here reads as null.
    overlayMenus = new OverlayMenu*[OVERLAY_MENU_COUNT]();
    overlayMenus[OVERLAY_MENU_VALIDATION] = new ValidationMenu;
}

void SceneOverlay::DestroyStaticOverlayMenus() {
    if (!overlayMenus) {
        return;
    }
    // Slots that were never filled are null, and deleting null does nothing.
    for (OverlayMenuType type : {OVERLAY_MENU_STATISTICS, OVERLAY_MENU_VALIDATION, OVERLAY_MENU_END_DAY_AND_SAVE}) {
        delete overlayMenus[type];
        overlayMenus[type] = nullptr;
    }
    delete[] overlayMenus;
    overlayMenus = nullptr;
}

void SceneOverlay::ResetOverlayMenus() {
    if (!overlayMenus) {
        return;
    }
    for (int type = 0; type < OVERLAY_MENU_COUNT; ++type) {
        OverlayMenu* menu = overlayMenus[type];
        if (!menu) {
            continue;
        }
        // The menu is closed before the reset, so no menu is still open when it is reset.
        if (menu->isOpen) {
            menu->Close();
        }
        menu->Reset();
    }
}

OverlayMenu* SceneOverlay::GetOverlayMenu(OverlayMenuType type) {
    // Returns null before creation, after destruction, or for an out-of-range type.
    if (!overlayMenus || type < 0 || type >= OVERLAY_MENU_COUNT) {
        return nullptr;
    }
    return overlayMenus[type];
}
