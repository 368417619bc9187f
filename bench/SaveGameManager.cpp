// A profile saved and loaded back through the save-game manager and the
// internal-memory stand-in (BM_SaveGameManagerSaveAndLoad: the game data
// written into a save buffer, the temporary file created, written and moved
// over the old one, then read and parsed back), beside its yardstick, a bare
// create, open, write, close, open, read and close of the same 5,120 bytes
// through the same stand-in (BM_SaveGameManagerBareFile). The budget is three
// times the yardstick.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "Console/Host/NANDHost.h"
#include "Console/Host/OSHost.h"
#include "Console/NAND.h"
#include "Game/GameData/GameData.h"
#include "Game/SaveGame/SaveGame.h"
#include "Game/SaveGame/SaveGameManager.h"
#include "Library/Base/Singleton.h"
#include "Library/File/wii/NandFileSystem.h"
#include "Library/Math/Random.h"
#include "tests/support/SaveFiles.h"

namespace {

// A fresh internal memory of its own, removed again at the end.
class BenchNand {
public:
    BenchNand() : root(std::filesystem::temp_directory_path() / "zorvello-bench-saves") {
        std::error_code error;
        std::filesystem::remove_all(root, error);
        HostReset();
        HostSetReportEcho(false);
        HostGetConfig().nandRoot = root.string();
    }
    ~BenchNand() {
        ReleaseSingletons();
        HostReset();
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    BenchNand(const BenchNand&) = delete;
    BenchNand& operator=(const BenchNand&) = delete;

private:
    std::filesystem::path root;
};

void BM_SaveGameManagerBareFile(benchmark::State& state) {
    BenchNand nand;
    std::vector<unsigned char> out(SaveGame::BUFFER_LENGTH, 0x5A);
    std::vector<unsigned char> in(SaveGame::BUFFER_LENGTH);
    const char* name = "bare.sav";
    bool failed = false;
    for (auto _ : state) {
        NANDFileInfo file;
        failed |= NANDCreate(name, NAND_PERM_OWNER_READ | NAND_PERM_OWNER_WRITE, 0) != NAND_RESULT_OK;
        failed |= NANDOpen(name, &file, NAND_ACCESS_WRITE) != NAND_RESULT_OK;
        failed |= NANDWrite(&file, out.data(), static_cast<u32>(out.size())) != SaveGame::BUFFER_LENGTH;
        failed |= NANDClose(&file) != NAND_RESULT_OK;
        failed |= NANDOpen(name, &file, NAND_ACCESS_READ) != NAND_RESULT_OK;
        failed |= NANDRead(&file, in.data(), static_cast<u32>(in.size())) != SaveGame::BUFFER_LENGTH;
        failed |= NANDClose(&file) != NAND_RESULT_OK;
        benchmark::DoNotOptimize(in.data());
        // Made anew in the next pass, as the manager makes its temporary file.
        state.PauseTiming();
        failed |= NANDDelete(name) != NAND_RESULT_OK;
        state.ResumeTiming();
    }
    if (failed) {
        state.SkipWithError("a call of the internal memory failed");
    }
    state.SetBytesProcessed(state.iterations() * 2 * SaveGame::BUFFER_LENGTH);
}
BENCHMARK(BM_SaveGameManagerBareFile);

void BM_SaveGameManagerSaveAndLoad(benchmark::State& state) {
    BenchNand nand;
    SaveGame::SetMagicKey(TEST_SAVE_KEY);
    Random::Seed(1);
    NandFileSystem::Instance()->Init();
    GameData* data = GameData::Instance();
    data->Init();
    data->SetProfileName(String("Station Keeper"));
    data->SetMoney(123456);
    SaveGameManager* saves = SaveGameManager::Instance();
    saves->Init();
    bool failed = false;
    for (auto _ : state) {
        failed |= !saves->SaveProfile(0);
        failed |= !saves->LoadProfile(0);
        benchmark::DoNotOptimize(data);
    }
    if (failed || data->GetMoney() != 123456) {
        state.SkipWithError("the profile did not save and load back");
    }
    SaveGame::ResetMagicKey();
    state.SetBytesProcessed(state.iterations() * 2 * SaveGame::BUFFER_LENGTH);
}
BENCHMARK(BM_SaveGameManagerSaveAndLoad);

}  // namespace
