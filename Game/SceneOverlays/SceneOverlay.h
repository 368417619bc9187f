#pragma once
// The base of the five scene overlays (end of day, sea map, PDA, pause,
// intervention report): panels that a scene opens one at a time over itself.
// The hosting scene drives the opening, the fades and the closing
// (BaseSceneState); an overlay advances its own fade in Update and asks to be
// closed by returning true. Also the owner of the three overlay menus that
// overlays and front-end screens share.

#include <vector>

#include "Game/Character/Dialog.h"
#include "Game/GameData/GameData.h"
#include "Game/Hud/Cursor.h"
#include "Game/Sound/SoundEffect.h"
#include "Library/Graphics/Fadeable.h"
#include "Library/Main/GameState.h"

class BaseSceneState;
class OverlayMenu;

class SceneOverlay : public Fadeable {
public:
    enum OverlayMenuType {
        OVERLAY_MENU_END_DAY_AND_SAVE = 0,
        OVERLAY_MENU_VALIDATION = 1,
        OVERLAY_MENU_STATISTICS = 2,
        OVERLAY_MENU_COUNT = 3,
    };

    // Shown, 0.3 s per fade.
    SceneOverlay() = default;

    virtual void Reset();
    virtual void LoadSettings() = 0;
    // The parameters of an open request, at request time.
    virtual void SetParameters(const std::vector<GameState::ParamEntry>& params) = 0;
    virtual void OnOpened();
    // `sceneLeft`: a scene's start closes an overlay the previous scene left
    // open; the cursor is then left alone.
    virtual void OnClosed(bool sceneLeft);
    // Advances the fade; a concrete overlay answers true to be closed.
    virtual bool Update(float seconds);
    virtual void Render() = 0;
    virtual void Render2d() = 0;

    // The hosting scene's operations; only while open.
    void PlaySfx(TSoundEffect effect) const;
    bool IsDialogPlaying() const;
    bool IsPlayDialogAllowed() const;
    void PlayDialog(Dialog::Id id);
    bool PlayDialogIfFirstPlayed(Dialog::Id id, FirstPlayedMessage message);

    // The shared menus, from the game's start-up to its shut-down.
    static void CreateStaticOverlayMenus();
    static void DestroyStaticOverlayMenus();
    // Each menu closed when open, then reset: a new game starts clean.
    static void ResetOverlayMenus();
    static OverlayMenu* GetOverlayMenu(OverlayMenuType type);

    // Null until created; OVERLAY_MENU_COUNT entries, empty slots null.
    static OverlayMenu** overlayMenus;

    BaseSceneState* sceneState = nullptr;  // the host while open; not owned
    Cursor::CursorBackup cursorBackup;     // the cursor when it opened
    bool isOpen = false;
};
