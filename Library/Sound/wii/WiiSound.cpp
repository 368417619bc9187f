#include "Library/Sound/wii/WiiSound.h"

#include "Console/OS.h"

bool WiiSound::Init() {
    if (playerEntryCount == 0) {
        AddPlayer(0);
    }
    OSReport("WiiSound::Init done!\n");
    return true;
}

void WiiSound::Exit() {
    while (playerEntryCount > 0) {
        RemovePlayer();
    }
}

void WiiSound::Update(float) {
    for (int i = 0; i < playerEntryCount; ++i) {
        playerEntries[i].soundArchivePlayer.Update();
    }
}

int WiiSound::AddPlayer(int) {
    if (playerEntryCount >= MAX_PLAYERS) {
        return -1;
    }
    OSReport("Init Player...!\n");
    playerEntries[playerEntryCount] = PlayerEntry();
    return playerEntryCount++;
}

void WiiSound::RemovePlayer() {
    if (playerEntryCount > 0) {
        --playerEntryCount;
    }
}
