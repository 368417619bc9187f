// The settings of the animals' care values and of the day's events read from
// a cast file under their member names, then used: a care value catches up
// over an hour, a day and a long gap, a group evaluates its state, and the
// events run through a day.

#include "Game/Animal/Property/AnimalPropertyGroup.h"
#include "Game/Animal/Property/AnimalPropertySettings.h"
#include "Game/GameData/EventManager.h"
#include "Game/GameData/GameData.h"
#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/File/FileSystem.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(AnimalSettings) {
    FuzzHost host;
    host.WriteDisc("common/settings/fuzz.txt", data, size);
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    CastManager* manager = CastManager::Instance();
    Cast* cast = manager->CreateCast("fuzz", "<CP>\\settings\\fuzz.txt", Cast::GROUP_GAMESTATE, false);
    cast->AddMember(AnimalPropertySettings::Instance(), "Animal Properties Settings", false);
    cast->AddMember(EventManager::Settings::Instance(), "Event Manager Settings", false);
    manager->LoadSettings(cast, nullptr);

    GameData* game = GameData::Instance();
    game->Init();
    game->SetFirstPlayed(FIRSTPLAYED_EMERGENCY, true);
    AnimalPropertyGroup group;
    GameTime& clock = game->GetGameTime();
    for (int step = 0; step < 12; ++step) {
        clock.AddHours(1);
        group.Update(0.0f);
        game->GetEventManager().Update(0.0f);
    }
    clock.AddDays(3);
    group.Update(0.0f);
    clock.SetDay(GameTime::DAY_MAX);
    group.Update(0.0f);
    clock.SetDay(0);
    group.Update(0.0f);
    group.FillAndGetDelayedReleaseValue(AnimalProperty::TYPE_FOOD);
    group.GetRoundedMean();
    manager->DestroyGroup(Cast::GROUP_GAMESTATE);
}
