// The HUD's and the cursor's settings files: the input read into the cast
// "Hud" with the ten items and into the cast "Cursor" with its looks, then a
// few frames of the items, the progress bar's positions and a blink, and the
// cursor drawn, so that whatever counts and sizes the file gave are used.

#include "Game/BaseSceneStates/BaseSceneState.h"
#include "Game/GameData/GameData.h"
#include "Game/Hud/Cursor.h"
#include "Game/Hud/EventsItem.h"
#include "Game/Hud/HudItem.h"
#include "Game/Hud/ProgressBar.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/SpriteManager.h"
#include "Library/Math/Vector2.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(HudSettings) {
    FuzzHost host;
    host.WriteDisc("common/settings/fuzz.txt", data, size);
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    GraphicsManager::Instance()->Init(nullptr);
    SpriteManager::Instance()->Init();
    GameData::Instance()->Init();
    CastManager* casts = CastManager::Instance();
    Cast* hud = casts->CreateCast(BaseSceneState::HUD_CAST_NAME, "<CP>/settings/fuzz.txt", Cast::GROUP_PERSISTENT,
                                  false);
    Cast* looks = casts->CreateCast(Cursor::Settings::CAST_NAME, "<CP>/settings/fuzz.txt", Cast::GROUP_PERSISTENT,
                                    false);
    BaseSceneState::CreateStaticHudItems();
    Cursor::Settings::Instance()->Init();
    casts->LoadSettings(hud, nullptr);
    casts->LoadSettings(looks, nullptr);

    ProgressBar* bar = BaseSceneState::GetHudItem<ProgressBar>(BaseSceneState::HUD_ITEM_MINI_GAME_PROGRESS_BAR);
    ProgressBar::BlinkSettings blink;
    bar->BlinkWithParticles(&blink);
    EventsItem* events = BaseSceneState::GetHudItem<EventsItem>(BaseSceneState::HUD_ITEM_EVENTS);
    events->AddEvent(EventManager::EVENT_TYPE_COMMISSION, 1);
    Cursor* cursor = Cursor::Instance();
    cursor->SetType(Cursor::TYPE_CROSSHAIR, false);
    SpriteManager* sprites = SpriteManager::Instance();
    for (int frame = 0; frame < 4; ++frame) {
        bar->SetProgress(1.5f * static_cast<float>(frame));
        bar->GetProgressPosition(bar->GetProgress());
        sprites->BeginRender();
        for (HudItem* item : BaseSceneState::hudItems) {
            item->InitAfterLoadingSettings();
            item->Update(0.25f);
            item->IsInside(Vector2(400.0f, 300.0f));
            item->Render();
        }
        cursor->Update(0.25f);
        cursor->Render();
        sprites->EndRender();
    }
    BaseSceneState::DestroyStaticHudItems();
    Cursor::Settings::Instance()->Exit();
}
