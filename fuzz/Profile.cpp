// A profile read into the game data the way the main menu loads one: the
// game reset, the file read over it, then the day started and a few frames
// played on the loaded values. The input is a save file as SaveInput.h reads it.

#include <vector>

#include "Game/GameData/GameData.h"
#include "Game/SaveGame/SaveGame.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/ProfileManagers.h"
#include "fuzz/support/SaveInput.h"

FUZZ_TARGET(Profile) {
    FuzzHost host;
    std::vector<unsigned char> file;
    if (!SaveFileFromInput(data, size, file)) {
        return;
    }
    const int length = static_cast<int>(file.size());

    GameData* game = GameData::Instance();
    game->GetTriggerData().AddManager<ProfileTriggerManager>(Scene::ID_BEACH);
    game->GetTriggerData().AddManager<ProfileTriggerManager>(Scene::ID_ISLAND_1);
    game->Init();
    SaveGame save;
    save.BeginRead(file.data(), length);
    game->ProcessLoadSave(save);
    save.EndRead();

    // The loaded values as the game uses them.
    game->NextDay();
    game->GetGameTime().SetFactor(600.0f);
    for (int frame = 0; frame < 4; ++frame) {
        game->Update(10.0f);
    }
    game->AddIncome(100);
    game->IncAnimalStatisticCount(6);
    game->GetTimesMiniGameFinishedAllSpecies(5);
    game->GetTotalAnimalsReleasedAllSpecies();
    game->IsTerrainElementVisible("ShelterPuffinsRoof", 2);
    game->GetWeatherData().GetLightFactor();
}
