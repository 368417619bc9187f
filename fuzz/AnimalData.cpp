// The animal slots read from a profile's "Animal Data" section alone, then
// used as a day uses them: the clock runs over them, each animal moves to a
// shelter and out again, and each used slot becomes a scene element. The
// input is a save file as SaveInput.h reads it.

#include <memory>
#include <vector>

#include "Game/Animal/Species/Animal.h"
#include "Game/GameData/GameData.h"
#include "Game/SaveGame/SaveGame.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/SaveInput.h"

FUZZ_TARGET(AnimalData) {
    FuzzHost host;
    std::vector<unsigned char> file;
    if (!SaveFileFromInput(data, size, file)) {
        return;
    }
    GameData* game = GameData::Instance();
    game->Init();
    AnimalData& animals = game->GetAnimalData();
    SaveGame save;
    save.BeginRead(file.data(), static_cast<int>(file.size()));
    animals.ProcessLoadSave(save);
    save.EndRead();

    // A loaded clock may lie anywhere: catch every care value up over a long gap.
    game->GetGameTime().SetDay(GameTime::DAY_MAX / 2);
    game->Update(0.0f);
    for (Facility shelter : {FACILITY_SHELTER_PUFFINS, FACILITY_SHELTER_PENGUINS, FACILITY_SHELTER_DOLPHINS}) {
        game->SetFacilityLevel(shelter, 2);
    }
    for (int handle = 0; handle < AnimalData::MAX_ANIMALS; ++handle) {
        if (!animals.Exists(handle)) {
            continue;
        }
        const Scene::Id scene = animals.GetScene(handle);
        animals.SetScene(handle, Scene::ID_SHELTER_PENGUINS);
        animals.SetScene(handle, scene);
        std::unique_ptr<Animal> element(animals.Create(handle));
        animals.GetName(handle);
        animals.GetPropertyGroup(handle)->GetRoundedMean();
    }
    game->GetEventManager().Update(0.0f);
    animals.GetShelterAnimalInState(AnimalPropertyGroup::STATE_DYING);
    animals.Add(Animal::SPECIES_SEAL, DiseaseManager::DISEASE_ENVIRONMENT_ON_SITE);
}
