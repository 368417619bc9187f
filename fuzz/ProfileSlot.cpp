// A profile slot read from the internal memory by the save-game manager: the
// start-up check over a memory holding the input as the second profile, then
// the slot loaded and saved again. The input is a save file as SaveInput.h
// reads it.

#include <vector>

#include "Game/GameData/GameData.h"
#include "Game/SaveGame/SaveGameManager.h"
#include "Library/File/wii/NandFileSystem.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/ProfileManagers.h"
#include "fuzz/support/SaveInput.h"

FUZZ_TARGET(ProfileSlot) {
    FuzzHost host;
    std::vector<unsigned char> file;
    if (!SaveFileFromInput(data, size, file)) {
        return;
    }
    host.WriteNand("fnv21_2.sav", file.data(), file.size());
    NandFileSystem::Instance()->Init();
    GameData* game = GameData::Instance();
    game->GetTriggerData().AddManager<ProfileTriggerManager>(Scene::ID_BEACH);
    game->GetTriggerData().AddManager<ProfileTriggerManager>(Scene::ID_ISLAND_1);
    game->Init();
    SaveGameManager* saves = SaveGameManager::Instance();
    saves->Init();
    saves->PrepareProfiles();
    if (saves->LoadProfile(1)) {
        game->AddIncome(10);
        saves->SaveProfile(1);
    }
    int day = 0;
    int money = 0;
    Gender gender = GENDER_FEMALE;
    saves->GetProfileData(1, day, money, gender);
    saves->GetProfileName(1);
    saves->Exit();
}
