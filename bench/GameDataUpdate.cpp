// One frame of a profile's game data: GameData::Update with all 32 animal
// slots in use (some in the shelters, which share their cleanliness), the
// day's events running and four trigger managers of six triggers each, the
// clock at 60 game seconds per real second. The budget is 8 µs per call,
// 0.05 % of a 60 Hz frame (`budget_us`).

#include <benchmark/benchmark.h>

#include "Console/Host/Host.h"
#include "Console/Host/OSHost.h"
#include "Game/GameData/GameData.h"
#include "Library/Base/Singleton.h"
#include "fuzz/support/ProfileManagers.h"

namespace {

constexpr double BUDGET_US = 8.0;

void FillProfile(GameData& game) {
    TriggerData& triggers = game.GetTriggerData();
    triggers.AddManager<ProfileTriggerManager>(Scene::ID_BEACH);
    triggers.AddManager<ProfileTriggerManager>(Scene::ID_BEACH);
    triggers.AddManager<ProfileTriggerManager>(Scene::ID_ISLAND_1);
    triggers.AddManager<ProfileTriggerManager>(Scene::ID_ISLAND_2);
    game.Init();
    game.NextDay();
    game.SetFirstPlayed(FIRSTPLAYED_EMERGENCY, true);
    for (Facility shelter : {FACILITY_SHELTER_PUFFINS, FACILITY_SHELTER_PENGUINS, FACILITY_SHELTER_DOLPHINS}) {
        game.SetFacilityLevel(shelter, 2);
    }
    AnimalData& animals = game.GetAnimalData();
    for (int i = 0; i < AnimalData::MAX_ANIMALS; ++i) {
        const int handle = animals.Add(static_cast<Animal::Species>(i % Animal::SPECIES_COUNT),
                                       DiseaseManager::DISEASE_ENVIRONMENT_ON_SITE);
        const Animal::Species species = animals.GetSpecies(handle);
        const BaseShelterSceneState::Type shelter = AnimalData::GetShelterType(species);
        if (shelter == BaseShelterSceneState::TYPE_INVALID ||
            !animals.SetScene(handle, BaseShelterSceneState::GetScene(shelter))) {
            animals.SetScene(handle, Scene::ID_MAIN_AREA);
        }
    }
    game.GetGameTime().SetFactor(60.0f);
}

void BM_GameDataUpdate(benchmark::State& state) {
    HostReset();
    HostSetReportEcho(false);
    ReleaseSingletons();
    GameData& game = *GameData::Instance();
    FillProfile(game);
    for (auto _ : state) {
        game.Update(1.0f / 60.0f);
        // A day's end starts the next one, as the end-of-day overlay does.
        if (game.IsEndOfDay()) {
            game.OnEndDayAndSave();
            game.NextDay();
        }
    }
    state.counters["budget_us"] = BUDGET_US;
    state.counters["animals"] = game.GetAnimalData().GetCount();
    ReleaseSingletons();
    HostReset();
}
BENCHMARK(BM_GameDataUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
