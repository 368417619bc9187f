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
#include "tests/support/SaveFiles.h"

FUZZ_TARGET(SaveGame) {
    FuzzHost host;
    // Far beyond a save file, and kept within an int.
    if (size == 0 || size > (1u << 20)) {
        return;
    }
    SaveGame::SetMagicKey(TEST_SAVE_KEY);
    std::vector<unsigned char> file(data + 1, data + size);
    const int length = static_cast<int>(file.size());
    if (data[0] & 1) {
        SaveGame::Scramble(file.data(), length, TEST_SAVE_KEY);
    }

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
