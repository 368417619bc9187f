// The overlay menus' and the pause overlay's settings files: the input read
// into the cast "OverlayMenus" with the validation menu's two looks and into
// the cast "PauseOverlay", then the validation menu asked in each look and the
// pause panel opened, run and drawn for a few frames, so that whatever
// positions, sizes and scales the file gave are used.

#include "Game/BaseSceneStates/BaseSceneState.h"
#include "Game/GameData/GameData.h"
#include "Game/SceneOverlays/OverlayMenu.h"
#include "Game/SceneOverlays/PauseOverlay.h"
#include "Game/SceneOverlays/ValidationMenu.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Math/Vector2.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(OverlaySettings) {
    FuzzHost host;
    host.WriteDisc("common/settings/fuzz.txt", data, size);
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    GraphicsManager::Instance()->Init(nullptr);
    SpriteManager::Instance()->Init();
    GameData::Instance()->Init();
    CastManager* casts = CastManager::Instance();
    Cast* menus = casts->CreateCast(OverlayMenu::CAST_NAME, "<CP>/settings/fuzz.txt", Cast::GROUP_PERSISTENT, false);
    Cast* pause = casts->CreateCast(PauseOverlay::CAST_NAME, "<CP>/settings/fuzz.txt", Cast::GROUP_PERSISTENT, false);
    SceneOverlay::CreateStaticOverlayMenus();
    BaseSceneState::CreateStaticOverlays();
    casts->LoadSettings(menus, nullptr);
    casts->LoadSettings(pause, nullptr);

    SpriteManager* sprites = SpriteManager::Instance();
    ValidationMenu* menu =
        static_cast<ValidationMenu*>(SceneOverlay::GetOverlayMenu(SceneOverlay::OVERLAY_MENU_VALIDATION));
    for (const char* style : {"0", "1"}) {
        menu->SetParameters({{"messageTextId", "2004"}, {"option1TextId", "10003"}, {"style", style}});
        menu->Open();
        for (int frame = 0; frame < 3; ++frame) {
            menu->SetOpacity(0.5f);
            menu->Update(0.25f);
            sprites->BeginRender();
            menu->Render2d(Vector2(0.0f, 100.0f));
            sprites->EndRender();
        }
        menu->Close();
    }
    PauseOverlay* overlay = BaseSceneState::pauseOverlay;
    overlay->Reset();
    overlay->OnOpened();
    for (PauseOverlay::State state : {PauseOverlay::STATE_MAIN, PauseOverlay::STATE_CONFIRM_QUIT,
                                      PauseOverlay::STATE_CONFIRM_EXIT_MINIGAME_TRAVEL, PauseOverlay::STATE_CLOSING}) {
        overlay->SetState(state);
        overlay->fadingFactor = 0.5f;
        overlay->Update(0.25f);
        sprites->BeginRender();
        overlay->Render2d();
        sprites->EndRender();
    }
    overlay->OnClosed(true);
    BaseSceneState::DestroyStaticOverlays();
    SceneOverlay::DestroyStaticOverlayMenus();
}
