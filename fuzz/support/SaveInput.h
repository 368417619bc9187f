#pragma once
// A save file from a fuzz input, under the tests' own save key. The first byte says what the rest is: odd,
// the file as it lies descrambled (scrambled here first, so that mutations
// reach the sections and checksums); even, the file as stored.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Game/SaveGame/SaveGame.h"
#include "tests/support/SaveFiles.h"

// False for an empty input or one far beyond a save file (kept within an int).
inline bool SaveFileFromInput(const uint8_t* data, size_t size, std::vector<unsigned char>& file) {
    if (size == 0 || size > (1u << 20)) {
        return false;
    }
    SaveGame::SetMagicKey(TEST_SAVE_KEY);
    file.assign(data + 1, data + size);
    if (data[0] & 1) {
        SaveGame::Scramble(file.data(), static_cast<int>(file.size()), TEST_SAVE_KEY);
    }
    return true;
}
