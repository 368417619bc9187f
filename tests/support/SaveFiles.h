#pragma once
// Save files in tests and fuzz targets: a record with a value of every kind,
// one sequence of ProcessLoadSave calls written into a fresh save buffer or
// read from a file, and a stored file descrambled to look at its bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "Game/SaveGame/SaveGame.h"
#include "Library/Base/String.h"
#include "tools/writers/DiscSaveKey.h"

// A key of the tests' own, for saves that never meet a disc (fuzz inputs and
// their seeds, benchmarks).
inline constexpr char TEST_SAVE_KEY[] = "test-only save key, never a disc's: 0123456789abcdefghijklmnopq";
static_assert(sizeof(TEST_SAVE_KEY) == SaveGame::MAGIC_KEY_LENGTH + 1);

// The buffer as stored after `process` wrote into it; `written` gets what
// EndWrite returned.
template <class Process>
std::vector<uint8_t> WriteSave(Process process, int* written = nullptr) {
    std::vector<uint8_t> buffer(SaveGame::BUFFER_LENGTH);
    SaveGame save;
    save.BeginWrite(buffer.data(), static_cast<int>(buffer.size()));
    process(save);
    const int length = save.EndWrite();
    if (written) {
        *written = save.WasError() ? -1 : length;
    }
    return buffer;
}

// Whether `process` read the file without an error.
template <class Process>
bool ReadSave(std::vector<uint8_t> file, Process process) {
    SaveGame save;
    save.BeginRead(file.data(), static_cast<int>(file.size()));
    process(save);
    save.EndRead();
    return !save.WasError();
}

inline std::vector<uint8_t> Descrambled(std::vector<uint8_t> bytes) {
    SaveGame::Scramble(bytes.data(), static_cast<int>(bytes.size()), SaveGame::GetMagicKey());
    return bytes;
}

// A record with a value of every kind, in one section.
struct SaveSample {
    bool inUse = false;
    bool newGame = false;
    String name;
    int money = 0;
    float rate = 0.0f;

    void ProcessLoadSave(SaveGame& save) {
        save.BeginSection("General");
        save.Update(&inUse);
        save.Update(&newGame);
        save.Update(&name);
        save.Update(&money);
        save.Update(&rate);
        save.EndSection();
    }
};
