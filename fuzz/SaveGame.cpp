// Save files read the way a profile's records read them: a section of every
// kind of value, the game time, the avatar's choice and its outdoor position,
// then the loaded clock used. The first byte says what the rest is: odd, the
// file as it lies descrambled (scrambled here first, so that mutations reach
// the sections and checksums); even, the file as stored.

#include <vector>

#include "Game/GameData/AvatarData.h"
#include "Game/GameData/BaseAvatarOutdoorSceneData.h"
#include "Game/GameData/GameTime.h"
#include "Game/SaveGame/SaveGame.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"
#include "fuzz/support/SaveInput.h"
#include "tests/support/SaveFiles.h"

FUZZ_TARGET(SaveGame) {
    FuzzHost host;
    std::vector<unsigned char> file;
    if (!SaveFileFromInput(data, size, file)) {
        return;
    }
    const int length = static_cast<int>(file.size());

    SaveSample sample;
    GameTime clock;
    AvatarData avatar;
    BaseAvatarOutdoorSceneData outdoor;

    SaveGame save;
    save.BeginRead(file.data(), length);
    sample.ProcessLoadSave(save);
    save.BeginSection("Game Time");
    clock.ProcessLoadSave(save);
    save.EndSection();
    avatar.ProcessLoadSave(save);
    outdoor.ProcessLoadSave(save);
    save.Update(&sample.rate);
    save.EndRead();

    // The loaded values as the game uses them.
    clock.GetString();
    clock.GetAsSeconds();
    clock.GetBoundedDay(1, 7);
    GameTime sum = clock + clock;
    sum -= clock;
    sum.AddHoursUpToEndOfDay(sample.money);
    sum.AddSeconds(sample.rate);
    avatar.GetModelFilename();
    avatar.GetModelName();
}
