// Saving and loading one profile's worth of values through the save format,
// against the yardstick of one cipher pass over a whole save buffer plus a
// copy of it: writing (every value, the end marker, the fill and the
// scrambling) and reading (a copy of the stored file into the buffer, the
// descrambling, every value and the checks) should each stay within twice
// the yardstick.
//
// The profile has the sections and value counts of a saved game: general
// values, 22 first-played and 6 feature flags, four facilities, the clock, 3
// shelters and 32 animal slots with their care values, the avatar, four
// trigger managers of 10 triggers, goals, the outdoor position, the weather,
// 20 certificates and 115 statistics counters.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Console/Host/OSHost.h"
#include "Game/GameData/AvatarData.h"
#include "Game/GameData/BaseAvatarOutdoorSceneData.h"
#include "Game/GameData/GameTime.h"
#include "Game/SaveGame/SaveGame.h"
#include "Library/Base/String.h"
#include "Library/Math/Random.h"
#include "tests/support/SaveFiles.h"

namespace {

constexpr int TRIGGERS = 10;

// A care value: its amount, when it was last collected, and the clock then.
struct Property {
    float value = 0.5f;
    bool lastTimeCollected = true;
    GameTime lastTime = GameTime(2, 36000.0f);
    float lastRawTime = 36000.0f;

    void ProcessLoadSave(SaveGame& save) {
        save.Update(&value);
        save.Update(&lastTimeCollected);
        lastTime.ProcessLoadSave(save);
        save.Update(&lastRawTime);
    }
};

struct Animal {
    bool exists = true;
    int species = 3, texture = 1, disease = 7, nameTextId = 4021;
    float scale = 1.1f;
    int scene = 10;
    Property care[3];
    float releaseValue = 0.75f;
};

struct Profile {
    bool isInUse = true, isNewGame = false;
    String profileName = "Station Keeper";
    int money = 123456, totalIncome = 654321;
    bool firstPlayed[22] = {};
    bool featureLocked[6] = {};
    int facilities[4][3] = {};
    GameTime clock = GameTime(12, 50000.0f);
    Property shelters[3];
    Animal animals[32];
    AvatarData avatar;
    int triggersToEnable[4] = {};
    bool triggerFlags[4][TRIGGERS] = {};
    int ring[4][TRIGGERS] = {};
    int ringPosition[4] = {};
    int animalTriggers[3][TRIGGERS][2] = {};
    int goalIndex = 5;
    bool tasks[5][2] = {};
    int goalState = 1;
    BaseAvatarOutdoorSceneData outdoor;
    float forecast[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    bool certificates[20] = {};
    int statistics[115] = {};

    void ProcessLoadSave(SaveGame& save) {
        save.BeginSection("General");
        save.Update(&isInUse);
        save.Update(&isNewGame);
        save.Update(&profileName);
        save.Update(&money);
        save.Update(&totalIncome);
        save.EndSection();
        save.BeginSection("FirstPlayed");
        for (bool& flag : firstPlayed) {
            save.Update(&flag);
        }
        save.EndSection();
        save.BeginSection("LockedFeatures");
        for (bool& flag : featureLocked) {
            save.Update(&flag);
        }
        save.EndSection();
        for (auto& facility : facilities) {
            save.BeginSection("FacilityData");
            for (int& value : facility) {
                save.Update(&value);
            }
            save.EndSection();
        }
        save.BeginSection("Game Time");
        clock.ProcessLoadSave(save);
        save.EndSection();
        save.BeginSection("Animal Data");
        for (Property& shelter : shelters) {
            shelter.ProcessLoadSave(save);
        }
        for (Animal& animal : animals) {
            save.Update(&animal.exists);
            save.Update(&animal.species);
            save.Update(&animal.texture);
            save.Update(&animal.disease);
            save.Update(&animal.nameTextId);
            save.Update(&animal.scale);
            save.Update(&animal.scene);
            for (Property& property : animal.care) {
                property.ProcessLoadSave(save);
            }
            save.Update(&animal.releaseValue);
        }
        save.EndSection();
        avatar.ProcessLoadSave(save);
        for (int manager = 0; manager < 4; ++manager) {
            save.BeginSection("TriggerManager");
            save.Update(&triggersToEnable[manager]);
            for (bool& flag : triggerFlags[manager]) {
                save.Update(&flag);
            }
            for (int& entry : ring[manager]) {
                save.Update(&entry);
            }
            save.Update(&ringPosition[manager]);
            save.EndSection();
            if (manager > 0) {
                save.BeginSection("AnimalTriggerManager");
                for (auto& entry : animalTriggers[manager - 1]) {
                    save.Update(&entry[0]);
                    save.Update(&entry[1]);
                }
                save.EndSection();
            }
        }
        save.BeginSection("Goals");
        save.Update(&goalIndex);
        for (auto& task : tasks) {
            save.Update(&task[0]);
            save.Update(&task[1]);
        }
        save.Update(&goalState);
        save.EndSection();
        outdoor.ProcessLoadSave(save);
        save.BeginSection("Weather Data");
        for (float& value : forecast) {
            save.Update(&value);
        }
        save.EndSection();
        save.BeginSection("Animal Data");
        for (bool& flag : certificates) {
            save.Update(&flag);
        }
        save.EndSection();
        save.BeginSection("Statistics");
        for (int& counter : statistics) {
            save.Update(&counter);
        }
        save.EndSection();
    }
};

void BM_SaveGameCipherAndCopy(benchmark::State& state) {
    std::vector<unsigned char> buffer(SaveGame::BUFFER_LENGTH, 0x5A);
    std::vector<unsigned char> copy(SaveGame::BUFFER_LENGTH);
    for (auto _ : state) {
        SaveGame::Scramble(buffer.data(), SaveGame::BUFFER_LENGTH, TEST_SAVE_KEY);
        std::memcpy(copy.data(), buffer.data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SaveGame::BUFFER_LENGTH);
}
BENCHMARK(BM_SaveGameCipherAndCopy);

void BM_SaveGameWriteProfile(benchmark::State& state) {
    SaveGame::SetMagicKey(TEST_SAVE_KEY);
    HostSetReportEcho(false);
    Random::Seed(1);
    Profile profile;
    std::vector<unsigned char> buffer(SaveGame::BUFFER_LENGTH);
    int written = 0;
    for (auto _ : state) {
        SaveGame save;
        save.BeginWrite(buffer.data(), SaveGame::BUFFER_LENGTH);
        profile.ProcessLoadSave(save);
        written = save.EndWrite();
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = written;
    state.SetBytesProcessed(state.iterations() * SaveGame::BUFFER_LENGTH);
}
BENCHMARK(BM_SaveGameWriteProfile);

void BM_SaveGameReadProfile(benchmark::State& state) {
    SaveGame::SetMagicKey(TEST_SAVE_KEY);
    HostSetReportEcho(false);
    Random::Seed(1);
    Profile profile;
    std::vector<unsigned char> stored(SaveGame::BUFFER_LENGTH);
    SaveGame writer;
    writer.BeginWrite(stored.data(), SaveGame::BUFFER_LENGTH);
    profile.ProcessLoadSave(writer);
    writer.EndWrite();
    std::vector<unsigned char> buffer(SaveGame::BUFFER_LENGTH);
    bool failed = false;
    for (auto _ : state) {
        // The read descrambles in place: each pass copies the stored file in
        // first, as the game reads the file into its buffer.
        std::memcpy(buffer.data(), stored.data(), buffer.size());
        SaveGame save;
        save.BeginRead(buffer.data(), SaveGame::BUFFER_LENGTH);
        profile.ProcessLoadSave(save);
        save.EndRead();
        failed |= save.WasError();
        benchmark::DoNotOptimize(&profile);
    }
    if (failed) {
        state.SkipWithError("the profile did not read back");
    }
    state.SetBytesProcessed(state.iterations() * SaveGame::BUFFER_LENGTH);
}
BENCHMARK(BM_SaveGameReadProfile);

}  // namespace
