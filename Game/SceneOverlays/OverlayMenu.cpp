/*
 * Default open and closed bookkeeping for the overlay menus, plus lookup of the shared settings
 * cast.
 */
#include "Game/SceneOverlays/OverlayMenu.h"

#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"

void OverlayMenu::Reset() {
    isOpen = false;
    opacity = 1.0f;
}

// The elapsed time is ignored: the result follows isOpen alone.
OverlayMenu::OverlayMenuStatus OverlayMenu::Update(float) {
    return isOpen ? OVERLAY_MENU_STATUS_OPEN : OVERLAY_MENU_STATUS_CLOSED;
}

Cast* OverlayMenu::GetOverlayMenusCast() {
    CastManager* casts = CastManager::Instance();
    if (Cast* cast = casts->GetCast(CAST_NAME)) {
        return cast;
    }
    return casts->CreateCast(CAST_NAME, SETTINGS_PATH, Cast::GROUP_PERSISTENT, false);
}

void OverlayMenu::LoadSettings() { CastManager::Instance()->LoadSettings(GetOverlayMenusCast(), nullptr); }
