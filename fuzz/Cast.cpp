// Cast files: the blocks of a settings file made into the cast's objects and
// game elements by class name, read, and destroyed with the cast.

#include "Library/Base/Cast.h"
#include "Library/Base/CastManager.h"
#include "Library/File/FileSystem.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(Cast) {
    FuzzHost host;
    host.WriteDisc("common/settings/fuzz.txt", data, size);
    FileSystem::Instance()->SetShortcut("<CP>", "common");
    CastManager* manager = CastManager::Instance();
    Cast* cast = manager->CreateCast("fuzz", "<CP>\\settings\\fuzz.txt", Cast::GROUP_GAMESTATE, false);
    manager->LoadSettings(cast, nullptr);
    manager->DestroyGroup(Cast::GROUP_GAMESTATE);
}
