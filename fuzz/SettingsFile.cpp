// "settings.sav" read from the internal memory by the save-game manager, as
// at start-up, then the loaded options used and saved again. The input is a
// save file as SaveInput.h reads it.

#include <vector>

#include "Game/GameSettings.h"
#include "Game/SaveGame/SaveGameManager.h"
#include "Library/File/wii/NandFileSystem.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/SaveInput.h"

FUZZ_TARGET(SettingsFile) {
    FuzzHost host;
    std::vector<unsigned char> file;
    if (!SaveFileFromInput(data, size, file)) {
        return;
    }
    host.WriteNand("settings.sav", file.data(), file.size());
    NandFileSystem::Instance()->Init();
    SaveGameManager* saves = SaveGameManager::Instance();
    saves->Init();
    if (saves->HasSettings()) {
        saves->LoadSettings();
    }
    GameSettings* settings = GameSettings::Instance();
    settings->GetGroundName(static_cast<GroundType>(settings->graphicsQuality));
    saves->SaveSettings();
    saves->Exit();
}
