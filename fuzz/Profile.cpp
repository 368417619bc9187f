// A profile read into the game data the way the main menu loads one: the
// game reset, the file read over it, then the day started and a few frames
// played on the loaded values. The first byte says what the rest is: odd, the
// file as it lies descrambled (scrambled here first, so that mutations reach
// the sections and checksums); even, the file as stored.

#include <vector>

#include "Game/GameData/GameData.h"
#include "Game/SaveGame/SaveGame.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/ProfileManagers.h"

FUZZ_TARGET(Profile) {
    FuzzHost host;
    // Far beyond a save file, and kept within an int.
    if (size == 0 || size > (1u << 20)) {
        return;
    }
    std::vector<unsigned char> file(data + 1, data + size);
    const int length = static_cast<int>(file.size());
    if (data[0] & 1) {
        SaveGame::Scramble(file.data(), length, SaveGame::MAGIC_KEY);
    }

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
